// The pointer input base, the standalone (mouse and keys) module and the touch module.
#include "ScriptApi/UI/PointerInputModules.h"

#include <limits>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/ExecuteEvents.h"

namespace api::ui
{
namespace
{
using Button = PointerEventData::InputButton;
using PressState = PointerEventData::FramePressState;

// Presses of one object counted as one series when closer together than this, in seconds.
constexpr float kDoubleClickTime = 0.3f;

// Drops the z component; pointer positions here are two-dimensional.
api::Vector2 MousePosition2D()
{
    const api::Vector3 p = api::Input::get_mousePosition();
    return api::Vector2(p.x, p.y);
}

zx::Ref<BaseEventData> AsBase(const zx::Ref<PointerEventData>& data) { return zx::Ref<BaseEventData>(data); }
} // namespace

// ---- Mouse state ------------------------------------------------------------------------------------------

bool MouseButtonEventData::PressedThisFrame()
{
    // A button that went down and up within one frame counts as pressed here and as released in
    // ReleasedThisFrame, so ProcessPress runs both of its halves for it.
    return buttonState == PressState::Pressed || buttonState == PressState::PressedAndReleased;
}

bool MouseButtonEventData::ReleasedThisFrame()
{
    return buttonState == PressState::Released || buttonState == PressState::PressedAndReleased;
}

void MouseButtonEventData::Describe(zx::ClassBuilder<MouseButtonEventData>& b)
{
    b.Field("buttonState", &MouseButtonEventData::buttonState).Public();
    b.Field("buttonData", &MouseButtonEventData::buttonData).Public();
    b.Method<&MouseButtonEventData::PressedThisFrame>("PressedThisFrame");
    b.Method<&MouseButtonEventData::ReleasedThisFrame>("ReleasedThisFrame");
}

void ButtonState::Describe(zx::ClassBuilder<ButtonState>& b)
{
    b.Field("m_Button", &ButtonState::m_Button);
    b.Field("m_EventData", &ButtonState::m_EventData);
    b.Method<&ButtonState::get_button>("get_button");
    b.Method<&ButtonState::get_eventData>("get_eventData");
}

void MouseState::Describe(zx::ClassBuilder<MouseState>& b)
{
    b.Field("m_TrackedButtons", &MouseState::m_TrackedButtons);
    b.Method<&MouseState::AnyPressesThisFrame>("AnyPressesThisFrame");
    b.Method<&MouseState::AnyReleasesThisFrame>("AnyReleasesThisFrame");
    b.Method<&MouseState::GetButtonState>("GetButtonState");
    b.Method<&MouseState::SetButtonState>("SetButtonState");
}

bool MouseState::AnyPressesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if ((*m_TrackedButtons)[i]->m_EventData->PressedThisFrame())
            return true;
    return false;
}

bool MouseState::AnyReleasesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if ((*m_TrackedButtons)[i]->m_EventData->ReleasedThisFrame())
            return true;
    return false;
}

// Adds an entry the first time a button is asked for, so callers can use the result without a null
// check. The linear search is over the few buttons in use.
zx::Ref<ButtonState> MouseState::GetButtonState(Button button)
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if ((*m_TrackedButtons)[i]->m_Button == button)
            return (*m_TrackedButtons)[i];
    zx::Ref<ButtonState> state = zx::New<ButtonState>();
    state->m_Button = button;
    state->m_EventData = zx::New<MouseButtonEventData>();
    m_TrackedButtons->Add(state);
    return state;
}

// Writes into the existing entry instead of replacing it, so a reference to a button's event data
// taken earlier sees the new frame's values.
void MouseState::SetButtonState(Button button, PressState stateForMouseButton, zx::Ref<PointerEventData> data)
{
    zx::Ref<ButtonState> state = GetButtonState(button);
    state->m_EventData->buttonState = stateForMouseButton;
    state->m_EventData->buttonData = data;
}

// ---- Pointer input base -----------------------------------------------------------------------------------

void PointerInputModule::Ctor()
{
    BaseInputModule::Ctor();
    m_PointerData = zx::New<PointerMap>();
    // One state object serves every frame; GetMousePointerEventData refills and returns it.
    m_MouseState = zx::New<MouseState>();
}

void PointerInputModule::DescribeMembers(zx::ClassBuilder<PointerInputModule>& b)
{
    b.Constant("kMouseLeftId", kMouseLeftId);
    b.Constant("kMouseRightId", kMouseRightId);
    b.Constant("kMouseMiddleId", kMouseMiddleId);
    b.Constant("kFakeTouchesId", kFakeTouchesId);
    b.Field("m_PointerData", &PointerInputModule::m_PointerData).Protected();
    b.Field("m_MouseState", &PointerInputModule::m_MouseState);
    b.Method<&PointerInputModule::GetMousePointerEventData>("GetMousePointerEventData").Virtual();
    b.Method<&PointerInputModule::ProcessMove>("ProcessMove").Virtual();
    b.Method<&PointerInputModule::ProcessDrag>("ProcessDrag").Virtual();
    b.Method<&PointerInputModule::RemovePointerData>("RemovePointerData");
    b.Method<&PointerInputModule::GetLastPointerEventData>("GetLastPointerEventData");
    b.Method<&PointerInputModule::StateForMouseButton>("StateForMouseButton");
    b.Method<&PointerInputModule::ClearSelection>("ClearSelection");
    b.Method<&PointerInputModule::DeselectIfSelectionChanged>("DeselectIfSelectionChanged");
}

// The result says whether an entry was created, not whether one was found. It is false both for an
// existing entry and for a missing one with create off, and in the latter case data is null.
// Callers use a true result to give a new pointer its starting position.
bool PointerInputModule::GetPointerData(int32_t id, zx::Ref<PointerEventData>& data, bool create)
{
    if (m_PointerData->TryGetValue(id, data))
        return false;
    if (!create)
    {
        data = nullptr;
        return false;
    }
    data = zx::New<PointerEventData>(get_eventSystem());
    data->pointerId = id;
    m_PointerData->Add(id, data);
    return true;
}

void PointerInputModule::RemovePointerData(zx::Ref<PointerEventData> data)
{
    m_PointerData->Remove(data->pointerId);
}

// Turns one touch into the pointer data kept under its finger id, which carries press and drag
// state from frame to frame. It refreshes position, delta and the object hit, and reports through
// the two flags whether the touch started or ended.
zx::Ref<PointerEventData> PointerInputModule::GetTouchPointerEventData(api::Touch input, bool& pressed, bool& released)
{
    zx::Ref<PointerEventData> data;
    const bool created = GetPointerData(input.get_fingerId(), data, true);
    data->Reset();
    // A finger seen for the first time counts as pressed even if its phase is not Began, so a
    // press is still delivered when that phase was missed.
    pressed = created || input.get_phase() == api::TouchPhase::Began;
    // A cancelled touch is released just like one that ended, so presses and drags in progress are
    // closed.
    released = input.get_phase() == api::TouchPhase::Canceled || input.get_phase() == api::TouchPhase::Ended;
    if (created)
        data->position = input.get_position();
    // The delta is taken against the stored position, so it has to be worked out before that is
    // overwritten below. From (100, 200) to (110, 195) it is (10, -5).
    if (pressed)
        data->delta = api::Vector2(0.0f, 0.0f);
    else
        data->delta = api::Vector2(input.get_position().x - data->position.x, input.get_position().y - data->position.y);
    data->position = input.get_position();
    data->button = Button::Left;
    // The raycast reads the position just stored. The result list is shared by all pointers of the
    // module, so it is cleared once the first hit has been taken from it.
    get_eventSystem()->RaycastAll(data, m_RaycastResultCache);
    data->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache->Clear();
    return data;
}

// Looks up without creating; the result is null for an id that has no entry.
zx::Ref<PointerEventData> PointerInputModule::GetLastPointerEventData(int32_t id)
{
    zx::Ref<PointerEventData> data;
    GetPointerData(id, data, false);
    return data;
}

// Both edges are tested before either one alone; otherwise a click that fits in one frame would be
// reported as a press and its release lost.
PressState PointerInputModule::StateForMouseButton(int32_t buttonId)
{
    const bool down = api::Input::GetMouseButtonDown(buttonId);
    const bool up = api::Input::GetMouseButtonUp(buttonId);
    if (down && up)
        return PressState::PressedAndReleased;
    if (down)
        return PressState::Pressed;
    if (up)
        return PressState::Released;
    return PressState::NotChanged;
}

// Copies what the mouse buttons have in common: where the pointer is, how it moved and what it is
// over. Press, click and drag state is left alone because each button keeps its own.
void PointerInputModule::CopyFromTo(const zx::Ref<PointerEventData>& from, const zx::Ref<PointerEventData>& to)
{
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->pointerEnter = from->pointerEnter;
}

// Reads the mouse once per call, builds the left button's data in full and derives the right and
// middle buttons from it, so a single raycast serves all three.
zx::Ref<MouseState> PointerInputModule::GetMousePointerEventData()
{
    zx::Ref<PointerEventData> left;
    const bool created = GetPointerData(kMouseLeftId, left, true);
    left->Reset();
    const api::Vector2 position = MousePosition2D();
    if (created)
        left->position = position;
    // A new entry was given the current position just above, so its first delta is zero instead of
    // a jump from the origin. Later, going from (300, 200) to (304, 197) gives (4, -3).
    left->delta = api::Vector2(position.x - left->position.x, position.y - left->position.y);
    left->position = position;
    const api::Vector3 scroll = api::Input::get_mouseScrollDelta();
    left->scrollDelta = api::Vector2(scroll.x, scroll.y);
    left->button = Button::Left;
    get_eventSystem()->RaycastAll(left, m_RaycastResultCache);
    left->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache->Clear();

    zx::Ref<PointerEventData> right;
    GetPointerData(kMouseRightId, right, true);
    // The button is set after the copy on every call, and it is the one thing besides press and
    // drag state that tells the three data objects apart.
    CopyFromTo(left, right);
    right->button = Button::Right;
    zx::Ref<PointerEventData> middle;
    GetPointerData(kMouseMiddleId, middle, true);
    CopyFromTo(left, middle);
    middle->button = Button::Middle;

    // The input system numbers the buttons 0 left, 1 right and 2 middle.
    m_MouseState->SetButtonState(Button::Left, StateForMouseButton(0), left);
    m_MouseState->SetButtonState(Button::Right, StateForMouseButton(1), right);
    m_MouseState->SetButtonState(Button::Middle, StateForMouseButton(2), middle);
    return m_MouseState;
}

// True when the pointer has an entry and that entry has an entered object; an unknown id gives
// false.
bool PointerInputModule::IsPointerOverGameObject(int32_t pointerId)
{
    zx::Ref<PointerEventData> data = GetLastPointerEventData(pointerId);
    return data && data->pointerEnter;
}

void PointerInputModule::ProcessMove(zx::Ref<PointerEventData> pointerEvent)
{
    HandlePointerExitAndEnter(pointerEvent, pointerEvent->pointerCurrentRaycast.m_GameObject);
}

// Compares squared lengths, which saves a square root. With a threshold of 5, a move of (3, 4)
// gives 25 >= 25 and starts the drag, while (3, 3) gives 18 and does not. With useDragThreshold
// off, the distance is not looked at.
bool PointerInputModule::ShouldStartDrag(api::Vector2 pressPos, api::Vector2 currentPos, float threshold,
                                         bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    const float dx = pressPos.x - currentPos.x;
    const float dy = pressPos.y - currentPos.y;
    return dx * dx + dy * dy >= threshold * threshold;
}

// Carries on what ProcessPress prepared: pointerDrag names the target found at press time. The
// first moving frame beyond the threshold sends the begin event, and that frame and later moving
// ones send the drag event. A frame without movement sends nothing.
void PointerInputModule::ProcessDrag(zx::Ref<PointerEventData> pointerEvent)
{
    if (!pointerEvent->IsPointerMoving())
        return;
    if (pointerEvent->pointerDrag && !pointerEvent->dragging &&
        ShouldStartDrag(pointerEvent->pressPosition, pointerEvent->position,
                        static_cast<float>(get_eventSystem()->get_pixelDragThreshold()), pointerEvent->useDragThreshold))
    {
        ExecuteEvents::Execute<IBeginDragHandler>(pointerEvent->pointerDrag, AsBase(pointerEvent),
                                                  ExecuteEvents::get_beginDragHandler());
        pointerEvent->dragging = true;
    }
    // Tested anew and not as an else branch, so the frame that begins the drag also delivers its
    // first drag event.
    if (pointerEvent->dragging && pointerEvent->pointerDrag)
    {
        // The press belongs to another object than the drag, as with a button inside a scrolling
        // list. That object gets its pointer-up now and loses its claim to a click. When one
        // object handles both, the press stays and a click can still follow on release.
        if (pointerEvent->get_pointerPress() != pointerEvent->pointerDrag)
        {
            ExecuteEvents::Execute<IPointerUpHandler>(pointerEvent->get_pointerPress(), AsBase(pointerEvent),
                                                      ExecuteEvents::get_pointerUpHandler());
            pointerEvent->eligibleForClick = false;
            pointerEvent->set_pointerPress(nullptr);
            pointerEvent->rawPointerPress = nullptr;
        }
        ExecuteEvents::Execute<IDragHandler>(pointerEvent->pointerDrag, AsBase(pointerEvent), ExecuteEvents::get_dragHandler());
    }
}

// Only ever clears the selection. If the nearest select handler at or above the object under the
// pointer is already selected, nothing changes; any other result, including none, deselects.
void PointerInputModule::DeselectIfSelectionChanged(zx::Ref<api::GameObject> currentOverGo,
                                                    zx::Ref<BaseEventData> pointerEvent)
{
    zx::Ref<api::GameObject> selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (selectHandler != get_eventSystem()->get_currentSelectedGameObject())
        get_eventSystem()->SetSelectedGameObject(nullptr, pointerEvent);
}

void PointerInputModule::ClearSelection()
{
    zx::Ref<BaseEventData> baseEventData = GetBaseEventData();
    // The exits need the pointers' stored hover state, so they are sent before the map is emptied.
    // Press and drag state goes with the entries, and the next input starts with new ones.
    for (auto entry : *m_PointerData)
        HandlePointerExitAndEnter(entry.Value, nullptr);
    m_PointerData->Clear();
    get_eventSystem()->SetSelectedGameObject(nullptr, baseEventData);
}

zx::Ref<zx::String> PointerInputModule::ToString()
{
    std::string text = "<b>Pointer Input Module of type: </b>" + GetClass()->FullName() + "\n";
    zx::Ref<zx::String> result = zx::Str(text);
    for (auto entry : *m_PointerData)
    {
        // Entries without data are left out of the text.
        if (!entry.Value)
            continue;
        result = zx::String::Concat({result, zx::Str("<B>Pointer:</b> "), zx::Box(entry.Key), zx::Str("\n"),
                                     entry.Value->ToString(), zx::Str("\n")});
    }
    return result;
}

// The shared press and release sequence for mouse buttons and touches. With hoverOnlyWhileDown, as
// for a touch, the pointer enters an object on press and leaves it on release; otherwise hover
// outlives the press. When both flags are set, the press half finishes first, so the release half
// finds the pressed object and the drag target already stored.
void PointerInputModule::ProcessPress(zx::Ref<PointerEventData> pointerEvent, bool pressed, bool released,
                                      bool hoverOnlyWhileDown)
{
    zx::Ref<api::GameObject> currentOverGo = pointerEvent->pointerCurrentRaycast.m_GameObject;
    if (pressed)
    {
        pointerEvent->eligibleForClick = true;
        pointerEvent->delta = api::Vector2(0.0f, 0.0f);
        pointerEvent->dragging = false;
        pointerEvent->useDragThreshold = true;
        pointerEvent->pressPosition = pointerEvent->position;
        pointerEvent->pointerPressRaycast = pointerEvent->pointerCurrentRaycast;
        // Comes before the pointer-down event, so an object that selects itself in its handler is
        // not deselected again by this same press.
        DeselectIfSelectionChanged(currentOverGo, AsBase(pointerEvent));
        // A touch has had no hover before it lands, so the enter event is sent now and arrives
        // before pointer-down.
        if (hoverOnlyWhileDown && pointerEvent->pointerEnter != currentOverGo)
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);

        // The pressed object is the one in the hierarchy that takes pointer-down. If none does,
        // the nearest click handler stands in, so that an object handling only clicks can still
        // match on release and be clicked.
        zx::Ref<api::GameObject> newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            currentOverGo, AsBase(pointerEvent), ExecuteEvents::get_pointerDownHandler());
        if (!newPressed)
            newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // Unscaled time, so that pausing or slowing the game does not change what counts as a
        // double click.
        const float time = api::Time::get_unscaledTime();
        if (newPressed == pointerEvent->lastPress)
        {
            // Measured before clickTime is overwritten. For presses of the same object at 1.0, 1.2
            // and 1.6 seconds, the gaps of 0.2 and 0.4 against a limit of 0.3 give the counts 1,
            // 2, 1.
            const float diffTime = time - pointerEvent->clickTime;
            pointerEvent->clickCount = diffTime < kDoubleClickTime ? pointerEvent->clickCount + 1 : 1;
            pointerEvent->clickTime = time;
        }
        else
            pointerEvent->clickCount = 1;
        pointerEvent->set_pointerPress(newPressed);
        pointerEvent->rawPointerPress = currentOverGo;
        pointerEvent->clickTime = time;

        // Looked up separately from the pressed object, since a parent may take the drag while a
        // child takes the press. Null means that ProcessDrag will do nothing for this press.
        pointerEvent->pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
        // Sent at once, before any movement. useDragThreshold was set to true above, so a handler
        // that turns it off here lets the drag begin on the first move.
        if (pointerEvent->pointerDrag)
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(pointerEvent->pointerDrag, AsBase(pointerEvent),
                                                                    ExecuteEvents::get_initializePotentialDrag());
    }
    if (released)
    {
        // Pointer-up goes to the object that was pressed, even if the pointer is over something
        // else by now. If a drag has already taken over, pointerPress is null because ProcessDrag
        // sent this event earlier.
        ExecuteEvents::Execute<IPointerUpHandler>(pointerEvent->get_pointerPress(), AsBase(pointerEvent),
                                                  ExecuteEvents::get_pointerUpHandler());
        zx::Ref<api::GameObject> upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // A click needs the click handler under the pointer to be the pressed object and the press
        // to be still eligible. Otherwise, if there is a drag target, the object under the pointer
        // is offered a drop. One release never yields both.
        if (pointerEvent->get_pointerPress() == upHandler && pointerEvent->eligibleForClick)
            ExecuteEvents::Execute<IPointerClickHandler>(pointerEvent->get_pointerPress(), AsBase(pointerEvent),
                                                         ExecuteEvents::get_pointerClickHandler());
        else if (pointerEvent->pointerDrag)
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOverGo, AsBase(pointerEvent), ExecuteEvents::get_dropHandler());
        pointerEvent->eligibleForClick = false;
        pointerEvent->set_pointerPress(nullptr);
        pointerEvent->rawPointerPress = nullptr;
        // The end event follows the drop, and pointerDrag and dragging are cleared only
        // afterwards, so handlers of both events can still read them.
        if (pointerEvent->pointerDrag && pointerEvent->dragging)
            ExecuteEvents::Execute<IEndDragHandler>(pointerEvent->pointerDrag, AsBase(pointerEvent),
                                                    ExecuteEvents::get_endDragHandler());
        pointerEvent->dragging = false;
        pointerEvent->pointerDrag = nullptr;
        // A lifted finger is over nothing, so its hover ends with the release and pointerEnter is
        // emptied.
        if (hoverOnlyWhileDown)
        {
            ExecuteEvents::ExecuteHierarchy<IPointerExitHandler>(pointerEvent->pointerEnter, AsBase(pointerEvent),
                                                                 ExecuteEvents::get_pointerExitHandler());
            pointerEvent->pointerEnter = nullptr;
        }
        else if (currentOverGo != pointerEvent->pointerEnter)
        {
            // The press step runs before ProcessMove, so pointerEnter may still name an earlier
            // object. Leaving everything first and then entering the current object brings the
            // hover up to date from a clean start.
            HandlePointerExitAndEnter(pointerEvent, nullptr);
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        }
    }
}

// ---- Standalone module ------------------------------------------------------------------------------------

void StandaloneInputModule::Ctor()
{
    PointerInputModule::Ctor();
    // These names must exist as axes and buttons in the project's input settings. They are
    // serialized, so a component can be set to use others.
    m_HorizontalAxis = zx::Str("Horizontal");
    m_VerticalAxis = zx::Str("Vertical");
    m_SubmitButton = zx::Str("Submit");
    m_CancelButton = zx::Str("Cancel");
    // Ten actions a second means a held direction repeats about every 0.1 seconds.
    m_InputActionsPerSecond = 10.0f;
}

void StandaloneInputModule::Describe(zx::ClassBuilder<StandaloneInputModule>& b)
{
    using S = StandaloneInputModule;
    b.Attribute<api::AddComponentMenu>("Event/Standalone Input Module");
    b.Field("m_NextAction", &S::m_NextAction);
    b.Field("m_LastMousePosition", &S::m_LastMousePosition);
    b.Field("m_MousePosition", &S::m_MousePosition);
    b.Field("m_HorizontalAxis", &S::m_HorizontalAxis).SerializeField();
    b.Field("m_VerticalAxis", &S::m_VerticalAxis).SerializeField();
    b.Field("m_SubmitButton", &S::m_SubmitButton).SerializeField();
    b.Field("m_CancelButton", &S::m_CancelButton).SerializeField();
    b.Field("m_InputActionsPerSecond", &S::m_InputActionsPerSecond).SerializeField();
    b.Field("m_AllowActivationOnMobileDevice", &S::m_AllowActivationOnMobileDevice).SerializeField();
    b.Method<&S::get_inputMode>("get_inputMode");
    b.Method<&S::get_inputActionsPerSecond>("get_inputActionsPerSecond");
    b.Method<&S::set_inputActionsPerSecond>("set_inputActionsPerSecond");
    b.Method<&S::get_allowActivationOnMobileDevice>("get_allowActivationOnMobileDevice");
    b.Method<&S::set_allowActivationOnMobileDevice>("set_allowActivationOnMobileDevice");
}

// Keeps the last two mouse positions; ShouldActivateModule compares them to tell whether the mouse
// moved.
void StandaloneInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition2D();
}

bool StandaloneInputModule::IsModuleSupported()
{
    return m_AllowActivationOnMobileDevice || api::Input::get_mousePresent();
}

// Any sign of use is enough: submit or cancel, a direction on either axis, mouse movement of any
// length, or a left press. The squared distance is only compared with zero, so no root is needed.
bool StandaloneInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    const float dx = m_MousePosition.x - m_LastMousePosition.x;
    const float dy = m_MousePosition.y - m_LastMousePosition.y;
    return api::Input::GetButtonDown(m_SubmitButton) || api::Input::GetButtonDown(m_CancelButton) ||
           !api::Mathf::Approximately(api::Input::GetAxisRaw(m_HorizontalAxis), 0.0f) ||
           !api::Mathf::Approximately(api::Input::GetAxisRaw(m_VerticalAxis), 0.0f) || dx * dx + dy * dy > 0.0f ||
           api::Input::GetMouseButtonDown(0);
}

void StandaloneInputModule::ActivateModule()
{
    BaseInputModule::ActivateModule();
    // Both positions start out equal, so movement made while the module was inactive is not taken
    // for fresh movement.
    m_MousePosition = MousePosition2D();
    m_LastMousePosition = m_MousePosition;
    zx::Ref<EventSystem> system = get_eventSystem();
    // Gives keyboard and gamepad users a starting point: the current selection if there is one,
    // then the last one, then the configured first object. If all three are missing, the selection
    // is set to null.
    zx::Ref<api::GameObject> toSelect = system->get_currentSelectedGameObject();
    if (!toSelect)
        toSelect = system->get_lastSelectedGameObject();
    if (!toSelect)
        toSelect = system->get_firstSelectedGameObject();
    system->SetSelectedGameObject(toSelect, GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule()
{
    BaseInputModule::DeactivateModule();
    ClearSelection();
}

// The selected object is served first, and an event it marks as used holds back the navigation
// steps after it. A text field that consumes a key in its update event thus does not also move the
// selection. The mouse is processed in every case.
void StandaloneInputModule::Process()
{
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (get_eventSystem()->get_sendNavigationEvents())
    {
        if (!usedEvent)
            usedEvent = SendMoveEventToSelectedObject();
        if (!usedEvent)
            SendSubmitEventToSelectedObject();
    }
    ProcessMouseEvent();
}

// Returns whether the handler used the event, which Process takes as the sign to skip navigation;
// false when nothing is selected.
bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    zx::Ref<api::GameObject> selected = get_eventSystem()->get_currentSelectedGameObject();
    if (!selected)
        return false;
    zx::Ref<BaseEventData> data = GetBaseEventData();
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, data, ExecuteEvents::get_updateSelectedHandler());
    return data->get_used();
}

// A fresh press of either axis passes at once, while a held one waits for m_NextAction. At 10
// actions a second, an action at 2.0 lets the next held one through after 2.1.
bool StandaloneInputModule::AllowMoveEventProcessing(float time)
{
    return api::Input::GetButtonDown(m_HorizontalAxis) || api::Input::GetButtonDown(m_VerticalAxis) || time > m_NextAction;
}

api::Vector2 StandaloneInputModule::GetRawMoveVector()
{
    api::Vector2 move(api::Input::GetAxisRaw(m_HorizontalAxis), api::Input::GetAxisRaw(m_VerticalAxis));
    // On the frame of the press, the axis is snapped to a full step: 0.3 becomes 1 and -0.2
    // becomes -1, while 0 stays 0. A first tap therefore counts fully even if the raw value is
    // still small.
    if (api::Input::GetButtonDown(m_HorizontalAxis))
        move.x = move.x < 0.0f ? -1.0f : (move.x > 0.0f ? 1.0f : 0.0f);
    if (api::Input::GetButtonDown(m_VerticalAxis))
        move.y = move.y < 0.0f ? -1.0f : (move.y > 0.0f ? 1.0f : 0.0f);
    return move;
}

bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    const float time = api::Time::get_unscaledTime();
    if (!AllowMoveEventProcessing(time))
        return false;
    const api::Vector2 move = GetRawMoveVector();
    zx::Ref<AxisEventData> axisEventData = GetAxisEventData(move.x, move.y, 0.6f);
    // A zero vector sends no event, but m_NextAction is moved on below in either case.
    if (!api::Mathf::Approximately(axisEventData->moveVector.x, 0.0f) ||
        !api::Mathf::Approximately(axisEventData->moveVector.y, 0.0f))
        ExecuteEvents::Execute<IMoveHandler>(get_eventSystem()->get_currentSelectedGameObject(),
                                             zx::Ref<BaseEventData>(axisEventData), ExecuteEvents::get_moveHandler());
    // A rate of 0 never repeats: the next action lies at infinity.
    m_NextAction = m_InputActionsPerSecond == 0.0f ? std::numeric_limits<float>::infinity()
                                                    : time + 1.0f / m_InputActionsPerSecond;
    return axisEventData->get_used();
}

// Submit and cancel share one event data object, so the result is true if either handler used it.
// The selection is read again for cancel, because a submit handler may have changed it.
bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    if (!get_eventSystem()->get_currentSelectedGameObject())
        return false;
    zx::Ref<BaseEventData> data = GetBaseEventData();
    if (api::Input::GetButtonDown(m_SubmitButton))
        ExecuteEvents::Execute<ISubmitHandler>(get_eventSystem()->get_currentSelectedGameObject(), data,
                                               ExecuteEvents::get_submitHandler());
    if (api::Input::GetButtonDown(m_CancelButton))
        ExecuteEvents::Execute<ICancelHandler>(get_eventSystem()->get_currentSelectedGameObject(), data,
                                               ExecuteEvents::get_cancelHandler());
    return data->get_used();
}

// Decides whether the frame holds anything for the mouse: a press or release of any tracked
// button, movement or scrolling.
bool StandaloneInputModule::UseMouse(bool pressed, bool released, zx::Ref<PointerEventData> pointerData)
{
    return pressed || released || pointerData->IsPointerMoving() || pointerData->IsScrolling();
}

void StandaloneInputModule::ProcessMouseEvent()
{
    zx::Ref<MouseState> mouseData = GetMousePointerEventData();
    const bool pressed = mouseData->AnyPressesThisFrame();
    const bool released = mouseData->AnyReleasesThisFrame();
    zx::Ref<MouseButtonEventData> leftButtonData = mouseData->GetButtonState(Button::Left)->m_EventData;
    // An idle mouse ends here, which spares the handlers below. The pointer data has been
    // refreshed all the same, so its positions stay current.
    if (!UseMouse(pressed, released, leftButtonData->buttonData))
        return;
    // The press comes first because it sets the drag target and press position that ProcessDrag
    // relies on. A press and a large move in one frame still start from the right place.
    ProcessMousePress(leftButtonData);
    ProcessMove(leftButtonData->buttonData);
    ProcessDrag(leftButtonData->buttonData);
    // No ProcessMove for these two: all three buttons share one pointer, so the left button's data
    // handles hover, and the copies receive pointerEnter from it on the next read.
    for (Button other : {Button::Right, Button::Middle})
    {
        zx::Ref<MouseButtonEventData> data = mouseData->GetButtonState(other)->m_EventData;
        ProcessMousePress(data);
        ProcessDrag(data->buttonData);
    }
    const api::Vector2 scroll = leftButtonData->buttonData->scrollDelta;
    // The squared length is enough to tell whether there was any scrolling. The event goes to the
    // nearest scroll handler at or above the object under the pointer, so a list scrolls even when
    // the pointer is over one of its items.
    if (!api::Mathf::Approximately(scroll.x * scroll.x + scroll.y * scroll.y, 0.0f))
    {
        zx::Ref<api::GameObject> scrollHandler = ExecuteEvents::GetEventHandler<IScrollHandler>(
            leftButtonData->buttonData->pointerCurrentRaycast.m_GameObject);
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(scrollHandler, AsBase(leftButtonData->buttonData),
                                                        ExecuteEvents::get_scrollHandler());
    }
}

void StandaloneInputModule::ProcessMousePress(zx::Ref<MouseButtonEventData> data)
{
    // False because a mouse hovers without a button held, so releasing one must not end the hover.
    ProcessPress(data->buttonData, data->PressedThisFrame(), data->ReleasedThisFrame(), false);
}

// ---- Touch module -----------------------------------------------------------------------------------------

void TouchInputModule::Describe(zx::ClassBuilder<TouchInputModule>& b)
{
    using T = TouchInputModule;
    b.Attribute<api::AddComponentMenu>("Event/Touch Input Module");
    b.Field("m_LastMousePosition", &T::m_LastMousePosition);
    b.Field("m_MousePosition", &T::m_MousePosition);
    b.Field("m_AllowActivationOnStandalone", &T::m_AllowActivationOnStandalone).SerializeField();
    b.Method<&T::get_allowActivationOnStandalone>("get_allowActivationOnStandalone");
    b.Method<&T::set_allowActivationOnStandalone>("set_allowActivationOnStandalone");
}

// Without touch support, the left mouse button plays the part of a single finger.
bool TouchInputModule::UseFakeInput() { return !api::Input::get_touchSupported(); }

void TouchInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition2D();
}

bool TouchInputModule::IsModuleSupported()
{
    // With the option set, the module can also run on a device without touch, where Process falls
    // back to the mouse.
    return m_AllowActivationOnStandalone || api::Input::get_touchSupported();
}

bool TouchInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    if (UseFakeInput())
    {
        const float dx = m_MousePosition.x - m_LastMousePosition.x;
        const float dy = m_MousePosition.y - m_LastMousePosition.y;
        return api::Input::GetMouseButtonDown(0) || dx * dx + dy * dy > 0.0f;
    }
    for (int32_t i = 0; i < api::Input::get_touchCount(); ++i)
    {
        const api::TouchPhase phase = api::Input::GetTouch(i).get_phase();
        // A touch that is only ending or cancelled does not activate the module, as it has no
        // press left to begin.
        if (phase == api::TouchPhase::Began || phase == api::TouchPhase::Moved || phase == api::TouchPhase::Stationary)
            return true;
    }
    return false;
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

void TouchInputModule::FakeTouches()
{
    zx::Ref<MouseButtonEventData> data = GetMousePointerEventData()->GetButtonState(Button::Left)->m_EventData;
    // A real touch starts with a zero delta, and the mouse may have travelled since the last
    // frame, so its delta is dropped on press.
    if (data->PressedThisFrame())
        data->buttonData->delta = api::Vector2(0.0f, 0.0f);
    ProcessTouchPress(data->buttonData, data->PressedThisFrame(), data->ReleasedThisFrame());
    // Hover and drag follow only while the button is held, since a finger that is not down has no
    // position. On release, ProcessTouchPress has already ended the hover.
    if (api::Input::GetMouseButton(0))
    {
        ProcessMove(data->buttonData);
        ProcessDrag(data->buttonData);
    }
}

// Handles each current touch on its own, so several fingers can press and drag different objects
// at the same time.
void TouchInputModule::ProcessTouchEvents()
{
    for (int32_t i = 0; i < api::Input::get_touchCount(); ++i)
    {
        const api::Touch touch = api::Input::GetTouch(i);
        bool pressed = false;
        bool released = false;
        zx::Ref<PointerEventData> pointer = GetTouchPointerEventData(touch, pressed, released);
        ProcessTouchPress(pointer, pressed, released);
        // A finished touch gets no more move or drag events, and its entry is dropped. When the
        // same finger id comes back, GetTouchPointerEventData creates a new entry and reports a
        // press.
        if (!released)
        {
            ProcessMove(pointer);
            ProcessDrag(pointer);
        }
        else
            RemovePointerData(pointer);
    }
}

void TouchInputModule::ProcessTouchPress(zx::Ref<PointerEventData> pointerEvent, bool pressed, bool released)
{
    // True because a finger has no hover of its own: it enters an object when it lands and leaves
    // it when it lifts.
    ProcessPress(pointerEvent, pressed, released, true);
}

void TouchInputModule::DeactivateModule()
{
    BaseInputModule::DeactivateModule();
    // Sends exits for the remaining pointers and forgets them, so that no half-finished press
    // survives until the module is activated again.
    ClearSelection();
}

zx::Ref<zx::String> TouchInputModule::ToString()
{
    if (UseFakeInput())
    {
        // Looked up without creating, so asking for the text does not add a mouse pointer. Until
        // one exists, the last two parts are passed as empty references.
        zx::Ref<PointerEventData> mouse = GetLastPointerEventData(kMouseLeftId);
        return zx::String::Concat({zx::Str("Input: Faked\n"), mouse ? zx::Ref<zx::Object>(mouse->ToString()) : zx::Ref<zx::Object>(),
                                   mouse ? zx::Ref<zx::Object>(zx::Str("\n")) : zx::Ref<zx::Object>()});
    }
    zx::Ref<zx::String> result = zx::Str("Input: Touch\n");
    for (auto entry : *m_PointerData)
        result = zx::String::Concat({result, zx::Str("["), zx::Box(entry.Key), zx::Str(", "),
                                     entry.Value ? zx::Ref<zx::Object>(entry.Value->ToString()) : zx::Ref<zx::Object>(),
                                     zx::Str("]\n")});
    return result;
}
} // namespace api::ui

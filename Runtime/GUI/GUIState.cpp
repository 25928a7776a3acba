// GUIState: control ids, keyboard focus, the per-pass state, the keyboard state kept between dispatches
// and the event-type filters.
#include "Runtime/GUI/GUIState.h"

#include "Runtime/GUI/GUIWindows.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
// Hands out control ids that stay the same from event to event, tracks the keyboard focus and
// decides which event type a control sees. An id comes from the object's IDList, read by a cursor
// that BeginOnGUI rewinds, so a GUI function has to request its controls in the same order with
// the same hints. On a key press the same walk notes the neighbours of the focused control, which
// CycleKeyboardFocus reads afterwards. Windows and named controls belong to GUIKeyboardState
// between dispatches and are lent to the GUIState from LoadIntoGUIState to SaveFromGUIState.
GUIState* s_GUIState = nullptr;
} // namespace

EternalGUIState& GetEternalGUIState()
{
    // Kept apart from GUIState and not freed with it, so the id counter and hot control outlast
    // CleanupGUIState.
    static EternalGUIState* s_Eternal = new EternalGUIState();
    return *s_Eternal;
}

// ---- IDList ----

void IDList::BeginOnGUI()
{
    // Only the cursor and the Tab notes are reset; the stored ids remain, which is what lets
    // controls find them again. -1 means no such control.
    m_Idx = 0;
    m_FirstKeyControl = m_LastKeyControl = m_PreviousKeyControl = m_NextKeyControl = -1;
    m_HasKeyboardControl = false;
    m_TabControlSearchStatus = kFocusNotMet;
}

int IDList::CalculateNextFromHintList(GUIState& state, int hint, bool isKeyboard)
{
    int id = 0;
    const int count = int(m_IDs.size());
    // Searches forward from the cursor only. With stored hints A, B, C and ids 5, 6, 7, a pass
    // that leaves out B still gets 7 for C; a later request for B in that pass finds nothing and
    // receives a new id.
    for (int i = m_Idx; i < count; ++i)
        if (m_IDs[size_t(i)].hint == hint)
        {
            m_Idx = i + 1;
            id = m_IDs[size_t(i)].id;
            break;
        }
    // 0 stands for not found here and for no control in the focus fields, so a real id must not be
    // 0.
    if (id == 0)
    {
        id = state.m_EternalGUIState->GetNextUniqueID();
        m_IDs.push_back(ID{hint, id, isKeyboard, Rectf(-1.0f, -1.0f, -1.0f, -1.0f)});
        // The cursor moves past the new entry, so older entries that were jumped over are not
        // matched again in this pass.
        m_Idx = int(m_IDs.size());
    }
    // Tab neighbours are noted only on a key press and only for enabled controls that accept
    // keyboard focus.
    if (state.m_CurrentEvent->type == InputEvent::kKeyDown && state.m_OnGUIState.m_Enabled == 1 && isKeyboard)
    {
        // With ids 4, 5, 6 and the focus on 5: 4 becomes first and previous, 5 marks the focus as
        // met, 6 becomes next and last. With the focus on 4, previous stays -1, which sends a
        // backward step to another list.
        if (m_TabControlSearchStatus == kFocusJustMet)
        {
            m_NextKeyControl = id;
            m_TabControlSearchStatus = kNextKnown;
        }
        else if (m_TabControlSearchStatus == kFocusNotMet)
        {
            if (m_FirstKeyControl == -1)
                m_FirstKeyControl = id;
            if (id == state.m_MultiFrameGUIState.m_KeyboardControl)
            {
                m_TabControlSearchStatus = kFocusJustMet;
                m_HasKeyboardControl = true;
            }
            else
                m_PreviousKeyControl = id;
        }
        m_LastKeyControl = id;
    }
    return id;
}

int IDList::GetNext(GUIState& state, int hint, FocusType focusType)
{
    // Once the event is used the remaining controls get -1 and the cursor stands still.
    if (state.m_CurrentEvent->type == InputEvent::kUsed)
        return -1;
    const bool isKeyboard = focusType != kFocusTypeNative && focusType != kFocusTypePassive;
    return CalculateNextFromHintList(state, hint, isKeyboard);
}

int IDList::GetNext(GUIState& state, int hint, FocusType focusType, const Rectf& rect)
{
    if (state.m_CurrentEvent->type == InputEvent::kUsed)
        return -1;
    const bool isKeyboard = focusType != kFocusTypeNative && focusType != kFocusTypePassive;
    const int id = CalculateNextFromHintList(state, hint, isKeyboard);
    const int type = state.m_CurrentEvent->type;
    // The cursor is one past the entry just returned, found or new, so index - 1 is this control.
    // Layout is left out, so rectangles passed during it are not stored.
    if (type != InputEvent::kLayout && type != InputEvent::kUsed && isKeyboard && m_Idx > 0)
        m_IDs[size_t(m_Idx - 1)].rect = rect;
    return id;
}

// ---- MultiFrameGUIState and OnGUIState ----

MultiFrameGUIState::~MultiFrameGUIState()
{
    // Non-null only while a dispatch has them on loan; SaveFromGUIState clears both.
    delete m_NamedKeyControlList;
    delete m_Windows;
}

void MultiFrameGUIState::AddNamedControl(const std::string& name, int id, IMGUI::GUIWindow* window)
{
    // Created on first use. A name used twice keeps the latest id, and -1 records that the control
    // is in no window.
    if (m_NamedKeyControlList == nullptr)
        m_NamedKeyControlList = new IMGUI::NamedKeyControlList();
    (*m_NamedKeyControlList)[name] = IMGUI::NamedControl{id, window != nullptr ? window->m_ID : -1};
}

void OnGUIState::BeginOnGUI()
{
    m_Color = m_BackgroundColor = m_ContentColor = ColorRGBAf(1, 1, 1, 1);
    m_Enabled = 1;
    m_Changed = 0;
    // The default depth of 1 puts a behaviour that sets none behind the windows.
    m_Depth = 1;
}

void OnGUIState::EndOnGUI()
{
    // Names and tooltips end with the pass; depth is left alone because the manager reads it
    // afterwards.
    m_NameOfNextKeyboardControl.reset();
    m_MouseTooltip.reset();
    m_KeyTooltip.reset();
}

// ---- GUIState ----

GUIState::GUIState() : m_EternalGUIState(&GetEternalGUIState()), m_OwnedEvent(new InputEvent())
{
    m_CurrentEvent = m_OwnedEvent.get();
}

GUIState::~GUIState() = default;

void GUIState::SetEvent(const InputEvent& event)
{
    // The script master event becomes current and points this state at its native event, so scripts
    // reading Event.current see what is dispatched and their Use marks it.
    if (MonoManager* manager = GetMonoManagerPtr())
    {
        const ScriptingMethodZentrix method = manager->GetCommonClasses().internalMakeMasterEventCurrent;
        if (!(method == ScriptingMethodZentrix::Null))
        {
            // The event is copied only after this call, since the call may redirect m_CurrentEvent
            // and an earlier copy would land in the old target.
            ScriptingInvocation invocation(method);
            invocation.Invoke();
        }
    }
    *m_CurrentEvent = event;
}

void GUIState::Internal_SetManagedEvent(InputEvent* event)
{
    // The given event is not owned and must stay alive while it is current; null goes back to the
    // state's own event.
    m_CurrentEvent = event != nullptr ? event : m_OwnedEvent.get();
}

void GUIState::BeginOnGUI(ObjectGUIState& objectState)
{
    // Held as a bare pointer until EndOnGUI, so the object state must outlive the pass.
    m_ObjectGUIState = &objectState;
    m_OnGUIState.BeginOnGUI();
    objectState.m_IDList.BeginOnGUI();
    ++m_OnGUIDepth;
}

void GUIState::EndOnGUI()
{
    m_OnGUIState.EndOnGUI();
    m_ObjectGUIState = nullptr;
    --m_OnGUIDepth;
}

int GUIState::GetControlID(int hint, FocusType focusType)
{
    // Outside a pass there is no list to remember ids, so each request gets a new one.
    if (m_ObjectGUIState == nullptr)
        return m_EternalGUIState->GetNextUniqueID();
    const int id = m_ObjectGUIState->m_IDList.GetNext(*this, hint, focusType);
    // The pending name goes to the next control that is not passive; passive ones leave it
    // waiting.
    if (focusType != kFocusTypePassive && m_OnGUIState.m_NameOfNextKeyboardControl)
    {
        IMGUI::GUIWindow* window = IMGUI::GetCurrentWindow(*this);
        m_MultiFrameGUIState.AddNamedControl(*m_OnGUIState.m_NameOfNextKeyboardControl, id, window);
        m_OnGUIState.ClearNameOfNextKeyboardControl();
    }
    return id;
}

int GUIState::GetControlID(int hint, FocusType focusType, const Rectf& rect)
{
    if (m_ObjectGUIState == nullptr)
        return m_EternalGUIState->GetNextUniqueID();
    const int id = m_ObjectGUIState->m_IDList.GetNext(*this, hint, focusType, rect);
    if (focusType != kFocusTypePassive && m_OnGUIState.m_NameOfNextKeyboardControl)
    {
        IMGUI::GUIWindow* window = IMGUI::GetCurrentWindow(*this);
        m_MultiFrameGUIState.AddNamedControl(*m_OnGUIState.m_NameOfNextKeyboardControl, id, window);
        m_OnGUIState.ClearNameOfNextKeyboardControl();
    }
    return id;
}

void GUIState::FocusKeyboardControl(const std::string& name)
{
    if (IMGUI::NamedKeyControlList* list = m_MultiFrameGUIState.m_NamedKeyControlList)
    {
        const auto found = list->find(name);
        if (found != list->end())
        {
            m_MultiFrameGUIState.m_KeyboardControl = found->second.ID;
            IMGUI::FocusWindow(*this, found->second.windowID);
            return;
        }
    }
    // An unknown name is not ignored: it takes the focus away from both control and window.
    m_MultiFrameGUIState.m_KeyboardControl = 0;
    IMGUI::FocusWindow(*this, -1);
}

void GUIState::CycleKeyboardFocus(std::vector<IDList*>& lists, bool forward)
{
    m_MultiFrameGUIState.m_KeyboardControl = GetNextKeyboardControlID(lists, forward);
}

int GUIState::GetNextKeyboardControlID(std::vector<IDList*>& lists, bool forward)
{
    const int count = int(lists.size());
    if (count == 0)
        return 0;
    // The first list that met the focused control during the key press; -1 if none did.
    int focused = -1;
    for (int i = 0; i < count; ++i)
        if (lists[size_t(i)]->HasKeyboardControl())
        {
            focused = i;
            break;
        }
    if (forward)
    {
        if (focused != -1 && lists[size_t(focused)]->GetNextKeyboardControlID() != -1)
            return lists[size_t(focused)]->GetNextKeyboardControlID();
        // Begins after the focused list and wraps round to it last. With three lists and the focus
        // in list 2 the order is 0, 1, 2, so Tab on the last control returns to the first.
        const int start = focused == -1 ? 0 : (focused + 1) % count;
        for (int k = 0; k < count; ++k)
        {
            const int id = lists[size_t((start + k) % count)]->GetFirstKeyboardControlID();
            if (id != -1)
                return id;
        }
        return 0;
    }
    if (focused != -1 && lists[size_t(focused)]->GetPreviousKeyboardControlID() != -1)
        return lists[size_t(focused)]->GetPreviousKeyboardControlID();
    // The mirror image: with the focus in list 0 of three the order is 2, 1, 0. Adding count keeps
    // the remainder from going negative.
    const int start = focused == -1 ? count - 1 : (focused - 1 + count) % count;
    for (int k = 0; k < count; ++k)
    {
        const int id = lists[size_t((start - k + count) % count)]->GetLastKeyboardControlID();
        if (id != -1)
            return id;
    }
    return 0;
}

void InitGUIState()
{
    if (s_GUIState == nullptr)
        s_GUIState = new GUIState();
}

void CleanupGUIState()
{
    delete s_GUIState;
    s_GUIState = nullptr;
}

GUIState& GetGUIState()
{
    // Creates the state on demand, unlike GetGUIStatePtr, which can return null.
    InitGUIState();
    return *s_GUIState;
}

GUIState* GetGUIStatePtr()
{
    return s_GUIState;
}

// ---- GUIKeyboardState ----

GUIKeyboardState::~GUIKeyboardState()
{
    delete m_Windows;
    delete m_NamedKeyControlList;
}

void GUIKeyboardState::LoadIntoGUIState(GUIState& state)
{
    MultiFrameGUIState& multi = state.m_MultiFrameGUIState;
    multi.m_KeyboardControl = m_KeyboardControl;
    // Whatever the GUIState still holds is freed before being replaced, unless it is the very list
    // about to be installed.
    if (multi.m_NamedKeyControlList != m_NamedKeyControlList)
        delete multi.m_NamedKeyControlList;
    multi.m_NamedKeyControlList = m_NamedKeyControlList;
    if (multi.m_Windows != m_Windows)
        delete multi.m_Windows;
    multi.m_Windows = m_Windows;
    state.m_OnGUIState.m_ShowKeyboardControl = m_ShowKeyboardControl;
    // The GUI state holds both during the dispatch; they come back with SaveFromGUIState.
    m_Windows = nullptr;
    // Cleared so that each object has one owner; otherwise both destructors could free it.
    m_NamedKeyControlList = nullptr;
}

void GUIKeyboardState::SaveFromGUIState(GUIState& state)
{
    MultiFrameGUIState& multi = state.m_MultiFrameGUIState;
    m_KeyboardControl = multi.m_KeyboardControl;
    // The windows may have been created or replaced during the dispatch, so the pointer is taken
    // back from the GUIState instead of being assumed unchanged.
    if (m_Windows != multi.m_Windows)
        delete m_Windows;
    m_Windows = multi.m_Windows;
    if (m_NamedKeyControlList != multi.m_NamedKeyControlList)
        delete m_NamedKeyControlList;
    m_NamedKeyControlList = multi.m_NamedKeyControlList;
    m_ShowKeyboardControl = state.m_OnGUIState.m_ShowKeyboardControl;
    // Ownership is back here, and the GUIState must not free these as well.
    multi.m_Windows = nullptr;
    multi.m_NamedKeyControlList = nullptr;
}

void GUIKeyboardState::EndFrame()
{
    if (m_Windows != nullptr)
        m_Windows->ReleaseScriptingObjects();
}

// ---- Event-type filters ----

namespace IMGUI
{
int GetEventType(const GUIState& state, const InputEvent& event)
{
    const int type = event.type;
    // A disabled GUI still lays out and draws, but any input reads as Ignore.
    if (state.m_OnGUIState.m_Enabled == 0)
        return type == InputEvent::kRepaint || type == InputEvent::kLayout || type == InputEvent::kUsed
                   ? type
                   : int(InputEvent::kIgnore);
    // Outside the top clip, presses, releases and drag-and-drop are hidden, while the other types
    // pass unchanged.
    if (!state.m_CanvasGUIState.GetEnabled() &&
        (type == InputEvent::kMouseDown || type == InputEvent::kMouseUp || type == InputEvent::kDragUpdated ||
         type == InputEvent::kDragPerform))
        return InputEvent::kIgnore;
    return type;
}

int GetEventTypeForControl(const GUIState& state, const InputEvent& event, int controlID)
{
    const int hot = state.m_EternalGUIState->m_HotControl;
    // With nothing pressed, all controls share the general filter.
    if (hot == 0)
        return GetEventType(state, event);
    const int type = event.type;
    // These comparisons depend on the numeric order of the event types: mouse types up to
    // MouseDrag, then the key types and ScrollWheel. Later types pass even for a disabled control.
    if (type > InputEvent::kScrollWheel)
        return type;
    if (state.m_OnGUIState.m_Enabled == 0)
        return InputEvent::kIgnore;
    if (state.m_CanvasGUIState.GetEnabled())
        return type;
    // Lets a press end outside the clip: with hot control 12, a release there reaches 12 as
    // MouseUp and reads as Ignore for 13.
    if (type <= InputEvent::kMouseDrag)
        return controlID == hot ? type : int(InputEvent::kIgnore);
    // KeyDown, KeyUp and ScrollWheel.
    return controlID == hot || controlID == state.m_MultiFrameGUIState.m_KeyboardControl ? type
                                                                                       : int(InputEvent::kIgnore);
}
} // namespace IMGUI

// The scroll bar: the stored and quantised value, the driven handle anchors, handle drags, the click
// repeat that pages towards a press beside the handle, and moves along its axis.
#include "ScriptApi/UI/Scrollbar.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/ControlHelpers.h"
#include "ScriptApi/UI/Utilities.h"

namespace api::ui
{
using controls::AxisComponent;

// The base constructor method is called explicitly and first, so the inherited selectable state is
// set before the bar's own. The defaults give a handle one fifth of the track long, resting at the
// far end (value 1), with no quantising.
void Scrollbar::Ctor()
{
    Selectable::Ctor();
    m_Direction = Direction::LeftToRight;
    m_Value = 1.0f;
    m_Size = 0.2f;
    m_NumberOfSteps = 0;
    m_OnValueChanged = zx::New<ScrollEvent>();
    m_Offset = api::Vector2(0, 0);
    isPointerDownAndNotDragging = false;
}

void Scrollbar::set_handleRect(zx::Ref<api::RectTransform> value)
{
    // SetClass reports whether the reference changed, and an unchanged handle ends the call. After
    // a change the container has to be looked up before the visuals, because UpdateVisuals places
    // the handle only when the container is known.
    if (!SetPropertyUtility::SetClass(m_HandleRect, value))
        return;
    UpdateCachedReferences();
    UpdateVisuals();
}

void Scrollbar::set_direction(Direction value)
{
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

float Scrollbar::get_value()
{
    // Fewer than two steps means a continuous value, which also keeps `last` from being zero in
    // the division below.
    if (m_NumberOfSteps < 2)
        return m_Value;
    const float last = float(m_NumberOfSteps - 1);
    // Rounds to the nearest of the evenly spaced stops. With 5 steps `last` is 4, so a stored 0.3
    // becomes round(1.2) / 4 = 0.25. The stored value itself isn't changed.
    return std::round(m_Value * last) / last;
}

void Scrollbar::set_size(float value)
{
    if (SetPropertyUtility::SetStruct(m_Size, api::Mathf::Clamp01(value)))
        UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (!SetPropertyUtility::SetStruct(m_NumberOfSteps, value))
        return;
    // Set returns early when the value comes out the same, so the visuals are refreshed separately
    // below. With a new step count the quantised value, and with it the handle's place, can differ
    // although `m_Value` doesn't.
    Set(m_Value);
    UpdateVisuals();
}

// Every change of the value passes through here: drags, paging, steps and the property. Input
// outside 0..1 is clamped, so callers can add or subtract a step without checking the ends.
void Scrollbar::Set(float input, bool sendCallback)
{
    const float old = m_Value;
    m_Value = api::Mathf::Clamp01(input);
    // The previous stored value is compared with the new quantised one. With 5 steps and a stored
    // 0.5, an input of 0.55 is stored but still reads as 0.5, so neither the handle nor the
    // listeners are touched.
    if (old == get_value())
        return;
    UpdateVisuals();
    // Listeners receive the quantised value, not the stored one, and they run after the handle has
    // been moved. OnEnable passes false to settle the loaded value silently.
    if (sendCallback && m_OnValueChanged)
        m_OnValueChanged->Invoke(get_value());
}

void Scrollbar::UpdateCachedReferences()
{
    // Cleared first so that a missing handle, a missing parent or a parent without a RectTransform
    // leaves the container null. Drawing and dragging both test for that and then do nothing.
    m_ContainerRect = nullptr;
    if (Alive(m_HandleRect))
        if (zx::Ref<api::Transform> parent = m_HandleRect->get_transform()->get_parent())
            m_ContainerRect = parent->GetComponent<api::RectTransform>();
}

void Scrollbar::UpdateVisuals()
{
    // The tracker is emptied before the early return, so a handle that is no longer usable isn't
    // kept marked as driven.
    m_Tracker.Clear();
    if (!Alive(m_ContainerRect) || !Alive(m_HandleRect))
        return;
    m_Tracker.Add(zx::Ref<api::Object>(this), m_HandleRect, api::DrivenTransformProperties::Anchors);
    // Both anchors start out covering the whole container, and only the component along the bar's
    // axis is overwritten. Across the axis the handle therefore stays stretched from 0 to 1.
    api::Vector2 anchorMin(0, 0), anchorMax(1, 1);
    // The handle can travel only over the part of the track it doesn't cover. With value 0.25 and
    // size 0.2 the movement is 0.25 * 0.8 = 0.2, which gives anchors 0.2 to 0.4, or 0.6 to 0.8
    // when the direction is reversed.
    const float movement = get_value() * (1.0f - m_Size);
    const int axis = int(get_axis());
    if (get_reverseValue())
    {
        AxisComponent(anchorMin, axis) = 1.0f - movement - m_Size;
        AxisComponent(anchorMax, axis) = 1.0f - movement;
    }
    else
    {
        AxisComponent(anchorMin, axis) = movement;
        AxisComponent(anchorMax, axis) = movement + m_Size;
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

// Shared gate for presses and drags: the bar must be active and interactable, and the button must
// be the left one.
bool Scrollbar::MayDrag(zx::Ref<PointerEventData> eventData)
{
    return IsActive() && IsInteractable() && eventData->button == PointerEventData::InputButton::Left;
}

void Scrollbar::OnBeginDrag(zx::Ref<PointerEventData> eventData)
{
    // Cleared before any test, so the click repeat ends as soon as a drag begins, even if this bar
    // then declines the drag.
    isPointerDownAndNotDragging = false;
    if (!MayDrag(eventData) || !Alive(m_ContainerRect))
        return;
    // The offset is the distance from the handle's centre to the grab point, and UpdateDrag
    // subtracts it so the handle doesn't jump on being grabbed. A drag that starts beside the
    // handle keeps zero, which brings the handle's centre to the pointer.
    m_Offset = api::Vector2(0, 0);
    api::Vector2 local(0, 0);
    if (api::RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                                eventData->get_enterEventCamera()) &&
        api::RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position,
                                                                      eventData->get_pressEventCamera(), local))
        m_Offset = local - m_HandleRect->get_rect().get_center();
}

void Scrollbar::OnDrag(zx::Ref<PointerEventData> eventData)
{
    if (MayDrag(eventData) && Alive(m_ContainerRect))
        UpdateDrag(eventData);
}

void Scrollbar::UpdateDrag(zx::Ref<PointerEventData> eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left || !Alive(m_ContainerRect))
        return;
    api::Vector2 local(0, 0);
    if (!api::RectTransformUtility::ScreenPointToLocalPointInRectangle(m_ContainerRect, eventData->position,
                                                                       eventData->get_pressEventCamera(), local))
        return;
    // Subtracting the container's own rectangle position makes the pointer relative to its lower
    // corner, so the result no longer depends on the container's pivot.
    const api::Rect container = m_ContainerRect->get_rect();
    const api::Vector2 handleCentre = local - m_Offset - container.get_position();
    // Size minus sizeDelta is the part of the handle that its anchors span, and half of it leads
    // from centre to lower edge. On a 200 wide track with size 0.2 that part is 40, so a centre at
    // 60 gives a corner at 40.
    const api::Vector2 handleCorner =
        handleCentre - (m_HandleRect->get_rect().get_size() - m_HandleRect->get_sizeDelta()) * 0.5f;
    const float length = get_axis() == Axis::Horizontal ? container.get_width() : container.get_height();
    const float remaining = length * (1.0f - m_Size);
    // A handle that fills the track has no room to move. Leaving here keeps the current value and
    // avoids dividing by zero below.
    if (remaining <= 0.0f)
        return;
    // The corner's distance becomes a fraction of the free track. A corner at 40 with 160
    // remaining gives 0.25 from left to right and 0.75 from right to left. Positions past either
    // end are clamped in Set.
    switch (m_Direction)
    {
    case Direction::LeftToRight: Set(handleCorner.x / remaining); break;
    case Direction::RightToLeft: Set(1.0f - handleCorner.x / remaining); break;
    case Direction::BottomToTop: Set(handleCorner.y / remaining); break;
    case Direction::TopToBottom: Set(1.0f - handleCorner.y / remaining); break;
    }
}

// Lets a drag start without the pointer first having to travel the threshold distance, so small
// handle movements count at once.
void Scrollbar::OnInitializePotentialDrag(zx::Ref<PointerEventData> eventData) { eventData->useDragThreshold = false; }

void Scrollbar::OnPointerDown(zx::Ref<PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Has to be set before the coroutine starts, because ClickRepeat tests it on entering its loop
    // and would otherwise finish straight away.
    isPointerDownAndNotDragging = true;
    m_PointerDownRepeat =
        StartCoroutine(zx::Ref<zx::IEnumerator>(ClickRepeat(zx::Ref<Scrollbar>(this), eventData).Get()));
}

void Scrollbar::OnPointerUp(zx::Ref<PointerEventData> eventData)
{
    Selectable::OnPointerUp(eventData);
    isPointerDownAndNotDragging = false;
}

// Runs until the flag is cleared by a release or by the start of a drag. Both references are taken
// by value, so the coroutine keeps its own copies of them between frames.
zx::Routine Scrollbar::ClickRepeat(zx::Ref<Scrollbar> bar, zx::Ref<PointerEventData> eventData)
{
    while (bar->isPointerDownAndNotDragging)
    {
        zx::Ref<api::RectTransform> handle = bar->m_HandleRect;
        api::Vector2 local(0, 0);
        // A press on the handle itself doesn't page. The test is repeated on each pass, so paging
        // pauses once the handle lies under the press position while the loop itself goes on.
        if (Alive(handle) &&
            !api::RectTransformUtility::RectangleContainsScreenPoint(handle, eventData->position,
                                                                     eventData->get_enterEventCamera()) &&
            api::RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, eventData->position,
                                                                          eventData->get_pressEventCamera(), local))
        {
            // Pages towards the press whatever the direction.
            const float along = bar->get_axis() == Axis::Horizontal ? local.x : local.y;
            bar->Set(along < 0.0f ? bar->get_value() - bar->m_Size : bar->get_value() + bar->m_Size);
        }
        // One pass per frame: without this yield the loop would never hand control back, and the
        // flag that ends it could not change.
        co_yield zx::New<api::WaitForEndOfFrame>();
    }
    // Released or dragging: the repeat ends here, which is what stopping it would do.
    bar->m_PointerDownRepeat = nullptr;
}

void Scrollbar::OnMove(zx::Ref<AxisEventData> eventData)
{
    // Left empty when the bar is inactive or not interactable, or when SteppedValue yields no
    // step. An empty result hands the move to the base class, which looks for a neighbour to
    // select instead.
    std::optional<float> stepped;
    if (IsActive() && IsInteractable())
        stepped = controls::SteppedValue(*this, eventData->get_moveDir(), get_axis() == Axis::Horizontal,
                                         get_reverseValue(), get_value(), get_stepSize());
    if (stepped)
        Set(*stepped);
    else
        Selectable::OnMove(eventData);
}

zx::Ref<Selectable> Scrollbar::FindSelectableOnLeft()
{
    // The search is suppressed for a move along the bar's own axis when AutomaticAlongAxis says
    // so, since such a move is meant to change the value. The right, up and down versions follow
    // the same pattern, the vertical pair with the vertical axis.
    if (controls::AutomaticAlongAxis(m_Navigation, get_axis() == Axis::Horizontal))
        return nullptr;
    return Selectable::FindSelectableOnLeft();
}
zx::Ref<Selectable> Scrollbar::FindSelectableOnRight()
{
    if (controls::AutomaticAlongAxis(m_Navigation, get_axis() == Axis::Horizontal))
        return nullptr;
    return Selectable::FindSelectableOnRight();
}
zx::Ref<Selectable> Scrollbar::FindSelectableOnUp()
{
    if (controls::AutomaticAlongAxis(m_Navigation, get_axis() == Axis::Vertical))
        return nullptr;
    return Selectable::FindSelectableOnUp();
}
zx::Ref<Selectable> Scrollbar::FindSelectableOnDown()
{
    if (controls::AutomaticAlongAxis(m_Navigation, get_axis() == Axis::Vertical))
        return nullptr;
    return Selectable::FindSelectableOnDown();
}

void Scrollbar::SetDirection(Direction direction, bool includeRectLayouts)
{
    // Both are read before the direction changes, because they are computed from `m_Direction`.
    // From LeftToRight to BottomToTop only the axis differs; from LeftToRight to RightToLeft only
    // the reversal does.
    const Axis oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(direction);
    if (includeRectLayouts)
        controls::FlipLayoutForDirection(*this, get_axis() != oldAxis, get_reverseValue() != oldReverse,
                                         int32_t(get_axis()));
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    // The container isn't part of the serialized fields, so it is looked up again on each enable,
    // before anything tries to place the handle.
    UpdateCachedReferences();
    // Stored content may hold any size; the handle's share of the track is kept within 0..1 as the
    // property keeps it.
    m_Size = api::Mathf::Clamp01(m_Size);
    // Clamps the loaded value without notifying listeners. The call below is still needed, because
    // Set skips the visuals when the value is unchanged.
    Set(m_Value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    // Gives up the hold on the handle's anchors while the bar is disabled. OnEnable takes it again
    // through UpdateVisuals.
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange() { UpdateVisuals(); }

void Scrollbar::Describe(zx::ClassBuilder<Scrollbar>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Scrollbar", 32);
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::RectTransform>());
    b.Implements<IBeginDragHandler>();
    b.Implements<IDragHandler>();
    b.Implements<IInitializePotentialDragHandler>();
    b.Implements<ICanvasElement>();
    b.Field("m_HandleRect", &Scrollbar::m_HandleRect).SerializeField();
    b.Field("m_Direction", &Scrollbar::m_Direction).SerializeField();
    b.Field("m_Value", &Scrollbar::m_Value).SerializeField().Attribute<api::RangeAttribute>(0.0f, 1.0f);
    b.Field("m_Size", &Scrollbar::m_Size).SerializeField().Attribute<api::RangeAttribute>(0.0f, 1.0f);
    // The range is metadata on the field. set_numberOfSteps doesn't clamp, so code can set a count
    // beyond 11.
    b.Field("m_NumberOfSteps", &Scrollbar::m_NumberOfSteps).SerializeField().Attribute<api::RangeAttribute>(0.0f, 11.0f);
    b.Field("m_OnValueChanged", &Scrollbar::m_OnValueChanged).SerializeField().Attribute<api::SpaceAttribute>(6.0f);
    // From here on the fields are registered without SerializeField: they are working state,
    // rebuilt on enable or during a press.
    b.Field("m_ContainerRect", &Scrollbar::m_ContainerRect);
    b.Field("m_Offset", &Scrollbar::m_Offset);
    b.Field("m_PointerDownRepeat", &Scrollbar::m_PointerDownRepeat);
    b.Field("isPointerDownAndNotDragging", &Scrollbar::isPointerDownAndNotDragging);
    b.Method<&Scrollbar::get_handleRect>("get_handleRect");
    b.Method<&Scrollbar::set_handleRect>("set_handleRect");
    b.Method<&Scrollbar::get_direction>("get_direction");
    b.Method<&Scrollbar::set_direction>("set_direction");
    b.Method<&Scrollbar::get_value>("get_value");
    b.Method<&Scrollbar::set_value>("set_value");
    b.Method<&Scrollbar::get_size>("get_size");
    b.Method<&Scrollbar::set_size>("set_size");
    b.Method<&Scrollbar::get_numberOfSteps>("get_numberOfSteps");
    b.Method<&Scrollbar::set_numberOfSteps>("set_numberOfSteps");
    b.Method<&Scrollbar::get_onValueChanged>("get_onValueChanged");
    b.Method<&Scrollbar::set_onValueChanged>("set_onValueChanged");
    b.Method<&Scrollbar::get_stepSize>("get_stepSize");
    b.Method<&Scrollbar::get_axis>("get_axis");
    b.Method<&Scrollbar::get_reverseValue>("get_reverseValue");
    b.Method<&Scrollbar::SetDirection>("SetDirection");
    b.Method<&Scrollbar::Rebuild>("Rebuild").Virtual();
    b.Method<&Scrollbar::OnBeginDrag>("OnBeginDrag").Virtual();
    b.Method<&Scrollbar::OnDrag>("OnDrag").Virtual();
    b.Method<&Scrollbar::OnInitializePotentialDrag>("OnInitializePotentialDrag").Virtual();
    b.Method<&Scrollbar::IsDestroyed>("IsDestroyed").Virtual();
    b.Method<&Scrollbar::get_transform>("get_transform").Virtual();
}

void RegisterScrollbarClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    // The name and number pairs repeat the enum in Scrollbar.h by hand, so a new or renumbered
    // direction has to be changed in both places.
    zx::RegisterEnum<Scrollbar::Direction>(image, ns, "Scrollbar/Direction",
                                           {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    zx::RegisterEnum<Scrollbar::Axis>(image, ns, "Scrollbar/Axis", {{"Horizontal", 0}, {"Vertical", 1}});
    zx::RegisterClass<Scrollbar::ScrollEvent, api::VeltoEvent<float>>(image, ns, "Scrollbar/ScrollEvent");
    zx::RegisterClass<Scrollbar, Selectable>(image, ns, "Scrollbar");
}
} // namespace api::ui

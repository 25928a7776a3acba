// The slider: value clamping and rounding, the driven fill and handle anchors, pointer presses and drags
// along the track, moves along its axis, and direction changes that can flip its rect layout.
#include "ScriptApi/UI/Slider.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/ControlHelpers.h"
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/Utilities.h"

namespace api::ui
{
using controls::AxisComponent;

// Fields are assigned directly and not through the setters, so construction neither moves anchors
// nor raises the event. The value starts at the top of the default range 0 to 1, which shows as a
// full slider.
void Slider::Ctor()
{
    Selectable::Ctor();
    m_Direction = Direction::LeftToRight;
    m_MinValue = 0.0f;
    m_MaxValue = 1.0f;
    m_WholeNumbers = false;
    m_Value = 1.0f;
    m_OnValueChanged = zx::New<SliderEvent>();
}

void Slider::set_fillRect(zx::Ref<api::RectTransform> value)
{
    // SetClass stores the new reference and reports whether it changed; an unchanged one needs no
    // further work.
    if (!SetPropertyUtility::SetClass(m_FillRect, value))
        return;
    // The order matters: UpdateVisuals reads the container rect and fill image cached by this
    // call, so drawing first would use those of the previous rect.
    UpdateCachedReferences();
    UpdateVisuals();
}

void Slider::set_handleRect(zx::Ref<api::RectTransform> value)
{
    if (!SetPropertyUtility::SetClass(m_HandleRect, value))
        return;
    UpdateCachedReferences();
    UpdateVisuals();
}

void Slider::set_direction(Direction value)
{
    // Turns the fill and handle anchors to the new direction but leaves the slider's own rect
    // layout alone; SetDirection is the entry point that can flip that as well.
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

void Slider::set_minValue(float value)
{
    if (!SetPropertyUtility::SetStruct(m_MinValue, value))
        return;
    // Passing the current value through Set again fits it to the new limit. With value 2 and a
    // minimum raised from 0 to 5, it becomes 5 and listeners can be told.
    Set(m_Value);
    UpdateVisuals();
}

void Slider::set_maxValue(float value)
{
    if (!SetPropertyUtility::SetStruct(m_MaxValue, value))
        return;
    Set(m_Value);
    // Needed even though Set also draws, because Set returns early when the value is unchanged.
    // With range 0 to 10 and value 3, lowering the maximum to 5 keeps 3, yet the normalized
    // position moves from 0.3 to 0.6.
    UpdateVisuals();
}

void Slider::set_wholeNumbers(bool value)
{
    if (!SetPropertyUtility::SetStruct(m_WholeNumbers, value))
        return;
    // The flag is already stored, so Set rounds: 2.7 becomes 3. Switching whole numbers off later
    // leaves 3, since the fraction is not kept anywhere.
    Set(m_Value);
    UpdateVisuals();
}

// Rounds on reading as well, which covers a fractional m_Value that has not been through Set since
// it was loaded.
float Slider::get_value() { return m_WholeNumbers ? api::Mathf::Round(m_Value) : m_Value; }

float Slider::get_normalizedValue()
{
    // Equal limits give no span to divide by, so the position is defined as 0. Otherwise a value
    // of 15 in the range 10 to 20 gives 0.5.
    if (api::Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return api::Mathf::InverseLerp(m_MinValue, m_MaxValue, get_value());
}

// The fraction is mapped onto the range and then goes through Set, so whole-number rounding still
// applies: 0.27 on a range of 0 to 10 gives 2.7, stored as 3 when whole numbers are on.
void Slider::set_normalizedValue(float value) { Set(api::Mathf::Lerp(m_MinValue, m_MaxValue, value)); }

// The common route for value changes: clamp, round, compare, store, draw, notify. The setters for
// limits and position, dragging and axis moves all end here, so a new rule for values belongs in
// this method.
void Slider::Set(float input, bool sendCallback)
{
    float result = input;
    if (result < m_MinValue)
        result = m_MinValue;
    else if (result > m_MaxValue)
        result = m_MaxValue;
    if (m_WholeNumbers)
        result = api::Mathf::Round(result);
    // Compares the adjusted result, not the input. With the value at a maximum of 10, an input of
    // 12 clamps to 10 and ends here, so dragging past the end does not raise repeated events.
    if (result == m_Value)
        return;
    // Store and draw before notifying, so a listener that reads the slider sees the new value and
    // matching anchors.
    m_Value = result;
    UpdateVisuals();
    if (sendCallback && m_OnValueChanged)
        m_OnValueChanged->Invoke(result);
}

// Looks up what UpdateVisuals and UpdateDrag rely on: the parents of the fill and handle rects,
// which act as their tracks, and the fill's Image if it has one. It has to run again whenever
// either rect is replaced.
void Slider::UpdateCachedReferences()
{
    if (Alive(m_FillRect))
    {
        m_FillTransform = m_FillRect->get_transform();
        m_FillImage = m_FillRect->GetComponent<Image>();
        if (zx::Ref<api::Transform> parent = m_FillTransform->get_parent())
            m_FillContainerRect = parent->GetComponent<api::RectTransform>();
    }
    else
    {
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (Alive(m_HandleRect))
    {
        m_HandleTransform = m_HandleRect->get_transform();
        if (zx::Ref<api::Transform> parent = m_HandleTransform->get_parent())
            m_HandleContainerRect = parent->GetComponent<api::RectTransform>();
    }
    else
        m_HandleContainerRect = nullptr;
}

// Places fill and handle purely through anchors, as fractions of their parents, so no pixel sizes
// are involved. It can be repeated freely because everything is derived from the current value and
// direction.
void Slider::UpdateVisuals()
{
    // Releases the earlier claims on driven anchors before making new ones, so a rect that is no
    // longer used does not stay marked as driven.
    m_Tracker.Clear();
    // Horizontal is 0 and Vertical is 1, which serves as the index of the vector component to
    // change.
    const int axis = int(get_axis());
    if (Alive(m_FillContainerRect) && Alive(m_FillRect))
    {
        m_Tracker.Add(zx::Ref<api::Object>(this), m_FillRect, api::DrivenTransformProperties::Anchors);
        // Start from a full stretch and pull in one edge. At a normalized value of 0.3 the fill
        // spans 0 to 0.3, or 0.7 to 1 when reversed. An image of type Filled keeps the full
        // stretch and shows the value through its fill amount instead.
        api::Vector2 anchorMin(0, 0), anchorMax(1, 1);
        if (Alive(m_FillImage) && m_FillImage->get_type() == Image::Type::Filled)
            m_FillImage->set_fillAmount(get_normalizedValue());
        else if (get_reverseValue())
            AxisComponent(anchorMin, axis) = 1.0f - get_normalizedValue();
        else
            AxisComponent(anchorMax, axis) = get_normalizedValue();
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (Alive(m_HandleContainerRect) && Alive(m_HandleRect))
    {
        m_Tracker.Add(zx::Ref<api::Object>(this), m_HandleRect, api::DrivenTransformProperties::Anchors);
        api::Vector2 anchorMin(0, 0), anchorMax(1, 1);
        const float at = get_reverseValue() ? 1.0f - get_normalizedValue() : get_normalizedValue();
        // Both anchors get the same position along the axis, so the handle sits at a point there
        // while it stays stretched between 0 and 1 across it. At 0.3 that point is 0.3, or 0.7
        // when reversed.
        AxisComponent(anchorMin, axis) = at;
        AxisComponent(anchorMax, axis) = at;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

bool Slider::MayDrag(zx::Ref<PointerEventData> eventData)
{
    return IsActive() && IsInteractable() && eventData->button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(zx::Ref<PointerEventData> eventData, zx::Ref<api::Camera> camera)
{
    // The handle's track is preferred for measuring; the fill's track serves sliders that have no
    // handle container.
    zx::Ref<api::RectTransform> clickRect = m_HandleContainerRect ? m_HandleContainerRect : m_FillContainerRect;
    if (!Alive(clickRect))
        return;
    const int axis = int(get_axis());
    api::Vector2 size = clickRect->get_rect().get_size();
    // Guards the division below against a track without length. Written as a negated comparison,
    // it also rejects NaN.
    if (!(AxisComponent(size, axis) > 0.0f))
        return;
    api::Vector2 local(0, 0);
    if (!api::RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData->position, camera, local))
        return;
    // Makes the point relative to the rect's minimum corner and takes off the grab offset. On a
    // track 200 wide starting at x = -100, a local x of 50 gives 150, hence 0.75. With an offset
    // of 10 it gives 140, hence 0.7.
    api::Vector2 along = local - clickRect->get_rect().get_position() - m_Offset;
    const float fraction = api::Mathf::Clamp01(AxisComponent(along, axis) / AxisComponent(size, axis));
    // A reversed slider counts from the other end, so 0.75 along the track is stored as 0.25. This
    // mirrors the 1 - value used when the anchors are placed.
    set_normalizedValue(get_reverseValue() ? 1.0f - fraction : fraction);
}

void Slider::OnPointerDown(zx::Ref<PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Clear the offset of the previous press, or a click on the bare track would land shifted by
    // the earlier grab.
    m_Offset = api::Vector2(0, 0);
    if (Alive(m_HandleContainerRect) && Alive(m_HandleRect) &&
        api::RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                                eventData->get_enterEventCamera()))
    {
        api::Vector2 local(0, 0);
        if (api::RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position,
                                                                          eventData->get_pressEventCamera(), local))
            m_Offset = local;
        // Pressing the handle records where it was grabbed and leaves the value alone, so the
        // handle does not jump to centre itself under the pointer. A press elsewhere falls through
        // and moves the value there at once.
        return;
    }
    UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnDrag(zx::Ref<PointerEventData> eventData)
{
    // The conditions are checked on each drag event, so a slider that stops being interactable in
    // mid-drag stops following the pointer.
    if (MayDrag(eventData))
        UpdateDrag(eventData, eventData->get_pressEventCamera());
}

// Without the threshold a drag begins with the first movement, which lets small adjustments
// register.
void Slider::OnInitializePotentialDrag(zx::Ref<PointerEventData> eventData) { eventData->useDragThreshold = false; }

void Slider::OnMove(zx::Ref<AxisEventData> eventData)
{
    // Stays empty when the slider is inactive, not interactable, or the helper offers no step. The
    // move is then handled as ordinary navigation; otherwise Set limits the step to the range.
    std::optional<float> stepped;
    if (IsActive() && IsInteractable())
        stepped = controls::SteppedValue(*this, eventData->get_moveDir(), get_axis() == Axis::Horizontal,
                                         get_reverseValue(), get_value(), get_stepSize());
    if (stepped)
        Set(*stepped);
    else
        Selectable::OnMove(eventData);
}

zx::Ref<Selectable> Slider::FindSelectableOnLeft()
{
    // The flag says whether the slider runs along this direction. Null is returned before the base
    // lookup when the helper reports automatic navigation on the slider's own axis, so the move is
    // left for changing the value. The other three lookups follow the same pattern, with up and
    // down testing for Vertical.
    if (controls::AutomaticAlongAxis(m_Navigation, get_axis() == Axis::Horizontal))
        return nullptr;
    return Selectable::FindSelectableOnLeft();
}
zx::Ref<Selectable> Slider::FindSelectableOnRight()
{
    if (controls::AutomaticAlongAxis(m_Navigation, get_axis() == Axis::Horizontal))
        return nullptr;
    return Selectable::FindSelectableOnRight();
}
zx::Ref<Selectable> Slider::FindSelectableOnUp()
{
    if (controls::AutomaticAlongAxis(m_Navigation, get_axis() == Axis::Vertical))
        return nullptr;
    return Selectable::FindSelectableOnUp();
}
zx::Ref<Selectable> Slider::FindSelectableOnDown()
{
    if (controls::AutomaticAlongAxis(m_Navigation, get_axis() == Axis::Vertical))
        return nullptr;
    return Selectable::FindSelectableOnDown();
}

void Slider::SetDirection(Direction direction, bool includeRectLayouts)
{
    // Axis and reversal must be read before set_direction, because they are compared with the new
    // ones to decide which flips the layout needs.
    const Axis oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(direction);
    if (includeRectLayouts)
        controls::FlipLayoutForDirection(*this, get_axis() != oldAxis, get_reverseValue() != oldReverse,
                                         int32_t(get_axis()));
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    // The cached references are not serialized, so they are rebuilt before anything is drawn.
    UpdateCachedReferences();
    // Fits a loaded value to its limits without raising the event, so enabling a slider is not
    // reported as a change. The separate UpdateVisuals covers the case where the value already
    // fits and Set returns early.
    Set(m_Value, false);
    UpdateVisuals();
}

void Slider::OnDisable()
{
    // Gives up the claim on the fill and handle anchors while the slider is disabled; OnEnable
    // makes it again through UpdateVisuals.
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    UpdateVisuals();
}

void Slider::Describe(zx::ClassBuilder<Slider>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Slider", 34);
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::RectTransform>());
    b.Implements<IDragHandler>();
    b.Implements<IInitializePotentialDragHandler>();
    b.Implements<ICanvasElement>();
    b.Field("m_FillRect", &Slider::m_FillRect).SerializeField();
    b.Field("m_HandleRect", &Slider::m_HandleRect).SerializeField();
    b.Field("m_Direction", &Slider::m_Direction).SerializeField().Attribute<api::SpaceAttribute>(6.0f);
    b.Field("m_MinValue", &Slider::m_MinValue).SerializeField();
    b.Field("m_MaxValue", &Slider::m_MaxValue).SerializeField();
    b.Field("m_WholeNumbers", &Slider::m_WholeNumbers).SerializeField();
    b.Field("m_Value", &Slider::m_Value).SerializeField();
    b.Field("m_OnValueChanged", &Slider::m_OnValueChanged).SerializeField().Attribute<api::SpaceAttribute>(6.0f);
    // From here on the fields are registered without SerializeField. They are working state:
    // UpdateCachedReferences refills the references and a press resets m_Offset.
    b.Field("m_FillImage", &Slider::m_FillImage);
    b.Field("m_FillTransform", &Slider::m_FillTransform);
    b.Field("m_FillContainerRect", &Slider::m_FillContainerRect);
    b.Field("m_HandleTransform", &Slider::m_HandleTransform);
    b.Field("m_HandleContainerRect", &Slider::m_HandleContainerRect);
    b.Field("m_Offset", &Slider::m_Offset);
    b.Method<&Slider::get_fillRect>("get_fillRect");
    b.Method<&Slider::set_fillRect>("set_fillRect");
    b.Method<&Slider::get_handleRect>("get_handleRect");
    b.Method<&Slider::set_handleRect>("set_handleRect");
    b.Method<&Slider::get_direction>("get_direction");
    b.Method<&Slider::set_direction>("set_direction");
    b.Method<&Slider::get_minValue>("get_minValue");
    b.Method<&Slider::set_minValue>("set_minValue");
    b.Method<&Slider::get_maxValue>("get_maxValue");
    b.Method<&Slider::set_maxValue>("set_maxValue");
    b.Method<&Slider::get_wholeNumbers>("get_wholeNumbers");
    b.Method<&Slider::set_wholeNumbers>("set_wholeNumbers");
    b.Method<&Slider::get_value>("get_value");
    b.Method<&Slider::set_value>("set_value");
    b.Method<&Slider::get_normalizedValue>("get_normalizedValue");
    b.Method<&Slider::set_normalizedValue>("set_normalizedValue");
    b.Method<&Slider::get_onValueChanged>("get_onValueChanged");
    b.Method<&Slider::set_onValueChanged>("set_onValueChanged");
    b.Method<&Slider::SetDirection>("SetDirection");
    b.Method<&Slider::Rebuild>("Rebuild").Virtual();
    b.Method<&Slider::OnDrag>("OnDrag").Virtual();
    b.Method<&Slider::OnInitializePotentialDrag>("OnInitializePotentialDrag").Virtual();
    b.Method<&Slider::IsDestroyed>("IsDestroyed").Virtual();
    b.Method<&Slider::get_transform>("get_transform").Virtual();
}

void RegisterSliderClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    // These numbers have to match the C++ enumerators. m_Direction is serialized, so renumbering
    // would make saved sliders load with a different direction.
    zx::RegisterEnum<Slider::Direction>(image, ns, "Slider/Direction",
                                        {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    zx::RegisterEnum<Slider::Axis>(image, ns, "Slider/Axis", {{"Horizontal", 0}, {"Vertical", 1}});
    // The event is registered with its float event base, and the slider below with Selectable,
    // matching the C++ inheritance.
    zx::RegisterClass<Slider::SliderEvent, api::VeltoEvent<float>>(image, ns, "Slider/SliderEvent");
    zx::RegisterClass<Slider, Selectable>(image, ns, "Slider");
}
} // namespace api::ui

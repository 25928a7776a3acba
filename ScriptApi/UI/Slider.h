// `Slider` (namespace VeltoEngine.UI): the draggable value control. It holds a value between a minimum and a
// maximum (optionally whole numbers) and shows it by driving the anchors of a fill rectangle (or the fill
// amount of a filled fill image) and of a handle rectangle, in one of four directions. Presses, drags and
// moves along its axis change the value; each change that is not silent fires its value event.
#pragma once

#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"
#include "Runtime/UI/ScriptApi/RectTransform.h"
#include "ScriptApi/UI/CanvasUpdateRegistry.h"
#include "ScriptApi/UI/Selectable.h"

namespace api::ui
{
class Image;

class Slider : public Selectable,
               public IDragHandler,
               public IInitializePotentialDragHandler,
               public ICanvasElement
{
public:
    // The choice packs two independent facts that get_axis() and get_reverseValue() take apart
    // again: the axis and whether the value runs backwards along it. TopToBottom, for example,
    // reads as Vertical and reversed, RightToLeft as Horizontal and reversed. A new direction
    // would have to be added to both tests, because a value they don't name counts as horizontal
    // and not reversed.
    enum class Direction : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    // Gives the float event a concrete type of its own that can be described as serializable. The
    // argument stays a float even when the slider is set to whole numbers.
    class SliderEvent : public api::VeltoEvent<float>
    {
    public:
        static void Describe(zx::ClassBuilder<SliderEvent>& b) { b.Serializable(); }
    };

    static void Describe(zx::ClassBuilder<Slider>& b);
    void Ctor();

    zx::Ref<api::RectTransform> get_fillRect() { return m_FillRect; }
    void set_fillRect(zx::Ref<api::RectTransform> value);
    zx::Ref<api::RectTransform> get_handleRect() { return m_HandleRect; }
    void set_handleRect(zx::Ref<api::RectTransform> value);
    Direction get_direction() { return m_Direction; }
    void set_direction(Direction value);
    float get_minValue() { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    float get_value();
    // Goes through the one-argument Set, so assigning a value from code asks for the callback just
    // as Set(value, true) does.
    void set_value(float value) { Set(value); }
    float get_normalizedValue();
    void set_normalizedValue(float value);
    zx::Ref<SliderEvent> get_onValueChanged() { return m_OnValueChanged; }
    // Swaps the whole event object; listeners added to the previous one do not move over to the
    // new one.
    void set_onValueChanged(zx::Ref<SliderEvent> value) { m_OnValueChanged = value; }

    void SetDirection(Direction direction, bool includeRectLayouts);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnPointerDown(zx::Ref<PointerEventData> eventData) override;
    void OnMove(zx::Ref<AxisEventData> eventData) override;
    zx::Ref<Selectable> FindSelectableOnLeft() override;
    zx::Ref<Selectable> FindSelectableOnRight() override;
    zx::Ref<Selectable> FindSelectableOnUp() override;
    zx::Ref<Selectable> FindSelectableOnDown() override;
    // The canvas element interface needs this method, but the slider has no work in any rebuild
    // phase, so the argument is left unnamed.
    void Rebuild(CanvasUpdate) override {}
    void OnDrag(zx::Ref<PointerEventData> eventData) override;
    void OnInitializePotentialDrag(zx::Ref<PointerEventData> eventData) override;
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    zx::Ref<api::Transform> get_transform() override { return api::Component::get_transform(); }

    zx::Ref<api::RectTransform> m_FillRect;
    zx::Ref<api::RectTransform> m_HandleRect;
    Direction m_Direction;
    float m_MinValue;
    float m_MaxValue;
    bool m_WholeNumbers;
    // The setter reaches this through Set. Writing the field directly bypasses that path,
    // including its callback request.
    float m_Value;
    zx::Ref<SliderEvent> m_OnValueChanged;
    zx::Ref<Image> m_FillImage;
    zx::Ref<api::Transform> m_FillTransform;
    zx::Ref<api::RectTransform> m_FillContainerRect;
    zx::Ref<api::Transform> m_HandleTransform;
    zx::Ref<api::RectTransform> m_HandleContainerRect;
    api::Vector2 m_Offset;
    api::DrivenRectTransformTracker m_Tracker;

private:
    Axis get_axis() { return m_Direction == Direction::BottomToTop || m_Direction == Direction::TopToBottom ? Axis::Vertical : Axis::Horizontal; }
    bool get_reverseValue() { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }
    // One step is 1 for whole numbers, otherwise a tenth of the range: bounds of 0 and 5 give 0.5,
    // and equal bounds give 0.
    float get_stepSize() { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }
    // Shorthand for a change that should be announced; a silent change has to call the
    // two-argument form with false.
    void Set(float input) { Set(input, true); }
    void Set(float input, bool sendCallback);
    void UpdateCachedReferences();
    void UpdateVisuals();
    void UpdateDrag(zx::Ref<PointerEventData> eventData, zx::Ref<api::Camera> camera);
    bool MayDrag(zx::Ref<PointerEventData> eventData);
};

void RegisterSliderClasses(const char* image);
} // namespace api::ui

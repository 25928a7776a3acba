// `Scrollbar` (namespace VeltoEngine.UI): a selectable whose handle slides along its parent rectangle. Its
// value (0..1) is the handle's place, its size (0..1) the handle's share of the track, optionally quantised
// into steps. Drags move the handle, a press beside it pages by one handle size per frame while held, and
// moves along its axis step it.
#pragma once

#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"
#include "Runtime/UI/ScriptApi/RectTransform.h"
#include "ScriptApi/UI/CanvasUpdateRegistry.h"
#include "ScriptApi/UI/Selectable.h"

namespace api::ui
{
class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler,
                  public ICanvasElement
{
public:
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
    class ScrollEvent : public api::VeltoEvent<float>
    {
    public:
        static void Describe(zx::ClassBuilder<ScrollEvent>& b) { b.Serializable(); }
    };

    static void Describe(zx::ClassBuilder<Scrollbar>& b);
    void Ctor();

    zx::Ref<api::RectTransform> get_handleRect() { return m_HandleRect; }
    void set_handleRect(zx::Ref<api::RectTransform> value);
    Direction get_direction() { return m_Direction; }
    void set_direction(Direction value);
    // The stored value quantised to the steps.
    float get_value();
    void set_value(float value) { Set(value); }
    float get_size() { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    zx::Ref<ScrollEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(zx::Ref<ScrollEvent> value) { m_OnValueChanged = value; }
    float get_stepSize() { return m_NumberOfSteps > 1 ? 1.0f / float(m_NumberOfSteps - 1) : 0.1f; }
    Axis get_axis() { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? Axis::Horizontal : Axis::Vertical; }
    bool get_reverseValue() { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }

    void SetDirection(Direction direction, bool includeRectLayouts);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnPointerDown(zx::Ref<PointerEventData> eventData) override;
    void OnPointerUp(zx::Ref<PointerEventData> eventData) override;
    void OnMove(zx::Ref<AxisEventData> eventData) override;
    zx::Ref<Selectable> FindSelectableOnLeft() override;
    zx::Ref<Selectable> FindSelectableOnRight() override;
    zx::Ref<Selectable> FindSelectableOnUp() override;
    zx::Ref<Selectable> FindSelectableOnDown() override;
    void Rebuild(CanvasUpdate) override {}
    void OnBeginDrag(zx::Ref<PointerEventData> eventData) override;
    void OnDrag(zx::Ref<PointerEventData> eventData) override;
    void OnInitializePotentialDrag(zx::Ref<PointerEventData> eventData) override;
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    zx::Ref<api::Transform> get_transform() override { return api::Component::get_transform(); }

    zx::Ref<api::RectTransform> m_HandleRect;
    Direction m_Direction;
    float m_Value;
    float m_Size;
    int32_t m_NumberOfSteps;
    zx::Ref<ScrollEvent> m_OnValueChanged;
    zx::Ref<api::RectTransform> m_ContainerRect;
    api::Vector2 m_Offset;
    api::DrivenRectTransformTracker m_Tracker;
    zx::Ref<api::Coroutine> m_PointerDownRepeat;
    bool isPointerDownAndNotDragging;

private:
    void Set(float input) { Set(input, true); }
    void Set(float input, bool sendCallback);
    void UpdateCachedReferences();
    void UpdateVisuals();
    void UpdateDrag(zx::Ref<PointerEventData> eventData);
    bool MayDrag(zx::Ref<PointerEventData> eventData);
    // The routine holds its bar and the press's record, as the coroutine's state object does.
    static zx::Routine ClickRepeat(zx::Ref<Scrollbar> bar, zx::Ref<PointerEventData> eventData);
};

void RegisterScrollbarClasses(const char* image);
} // namespace api::ui

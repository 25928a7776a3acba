// `ScrollRect` (namespace VeltoEngine.UI): turns its own rectangle into a viewport over a content rectangle.
// Drags and scroll-wheel steps move the content's anchored position; after release the content coasts with
// inertia, springs back elastically or stays clamped inside the view, and two optional scroll bars follow
// it and can move it. It is a canvas element rebuilt after layout, when the bounds are first known.
#pragma once

#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"
#include "Runtime/UI/ScriptApi/RectTransform.h"
#include "ScriptApi/UI/CanvasUpdateRegistry.h"
#include "ScriptApi/UI/EventData.h"
#include "ScriptApi/UI/EventInterfaces.h"
#include "ScriptApi/UI/UIBehaviour.h"

namespace api::ui
{
// A forward declaration is enough here because this header only holds and passes
// `zx::Ref<Scrollbar>`. Code that calls into the bar needs Scrollbar.h itself.
class Scrollbar;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IEndDragHandler,
                   public IDragHandler,
                   public IScrollHandler,
                   public ICanvasElement
{
public:
    // The underlying type is fixed to 32 bits and the values are written out, so reordering the
    // names doesn't change the stored number of a mode.
    enum class MovementType : int32_t
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };
    // A named, non-template class over `VeltoEvent<Vector2>`, so that the event can have its own
    // class description and be marked serializable. Its argument is a two-axis value, unlike the
    // single float of a scroll bar's event.
    class ScrollRectEvent : public api::VeltoEvent<api::Vector2>
    {
    public:
        static void Describe(zx::ClassBuilder<ScrollRectEvent>& b) { b.Serializable(); }
    };

    static void Describe(zx::ClassBuilder<ScrollRect>& b);
    // None of the fields below has an initialiser in this header, so starting values have to come
    // from here or from loaded data. A new field needs its default set there too.
    void Ctor();

    zx::Ref<api::RectTransform> get_content() { return m_Content; }
    // Only the reference is replaced here. The cached bounds, the velocity and the drag start
    // position still describe the previous content until they are next written.
    void set_content(zx::Ref<api::RectTransform> value) { m_Content = value; }
    bool get_horizontal() { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType get_movementType() { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float get_elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    zx::Ref<Scrollbar> get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(zx::Ref<Scrollbar> value);
    zx::Ref<Scrollbar> get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(zx::Ref<Scrollbar> value);
    zx::Ref<ScrollRectEvent> get_onValueChanged() { return m_OnValueChanged; }
    // Replaces the whole event object, so listeners added to the previous one aren't carried over
    // to the new one.
    void set_onValueChanged(zx::Ref<ScrollRectEvent> value) { m_OnValueChanged = value; }
    zx::Ref<api::RectTransform> get_viewRect();
    api::Vector2 get_velocity() { return m_Velocity; }
    void set_velocity(api::Vector2 value) { m_Velocity = value; }
    api::Vector2 get_normalizedPosition();
    void set_normalizedPosition(api::Vector2 value);
    float get_horizontalNormalizedPosition();
    // Axis 0 is horizontal and axis 1 vertical wherever an `int axis` is passed in this class.
    // This setter and SetHorizontalNormalizedPosition below are two names for the same call.
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float get_verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    void OnEnable() override;
    void OnDisable() override;
    bool IsActive() override;
    void Rebuild(CanvasUpdate executing) override;
    // Clears the velocity alone. The content stays where it is, and a drag in progress isn't ended
    // because `m_Dragging` is left as it was.
    virtual void StopMovement() { m_Velocity = api::Vector2(0, 0); }
    void OnScroll(zx::Ref<PointerEventData> data) override;
    void OnInitializePotentialDrag(zx::Ref<PointerEventData> eventData) override;
    void OnBeginDrag(zx::Ref<PointerEventData> eventData) override;
    void OnEndDrag(zx::Ref<PointerEventData> eventData) override;
    void OnDrag(zx::Ref<PointerEventData> eventData) override;
    virtual void SetContentAnchoredPosition(api::Vector2 position);
    virtual void LateUpdate();
    // UIBehaviour and the canvas element interface both declare this function. The override gives
    // them one shared answer and keeps an unqualified call from being ambiguous.
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    // Needed for the same reason as IsDestroyed: the interface's version is answered by the
    // component's own transform.
    zx::Ref<api::Transform> get_transform() override { return api::Component::get_transform(); }

    // Static because the result depends on the two lengths passed in and on no state of the scroll
    // view.
    static float RubberDelta(float overStretching, float viewSize);

    zx::Ref<api::RectTransform> m_Content;
    bool m_Horizontal;
    bool m_Vertical;
    MovementType m_MovementType;
    float m_Elasticity;
    bool m_Inertia;
    float m_DecelerationRate;
    float m_ScrollSensitivity;
    // The bar fields are public like the rest, but a direct write skips the out-of-line setter.
    // Change them through set_horizontalScrollbar and set_verticalScrollbar.
    zx::Ref<Scrollbar> m_HorizontalScrollbar;
    zx::Ref<Scrollbar> m_VerticalScrollbar;
    zx::Ref<ScrollRectEvent> m_OnValueChanged;
    api::Vector2 m_PointerStartLocalCursor;
    api::Vector2 m_ContentStartPosition;
    zx::Ref<api::RectTransform> m_ViewRect;
    api::Bounds m_ContentBounds;
    api::Bounds m_ViewBounds;
    api::Vector2 m_Velocity;
    bool m_Dragging;
    // This and the two `m_Prev` bounds below are counterparts of the content position,
    // `m_ContentBounds` and `m_ViewBounds`. Keep the three in step, since one refreshed alone
    // would mix two moments.
    api::Vector2 m_PrevPosition;
    api::Bounds m_PrevContentBounds;
    api::Bounds m_PrevViewBounds;
    bool m_HasRebuiltLayout;
    zx::Ref<zx::Array<api::Vector3>> m_Corners;

private:
    void UpdateBounds();
    api::Bounds GetBounds();
    api::Vector2 CalculateOffset(api::Vector2 delta);
    void UpdateScrollbars(api::Vector2 offset);
    void UpdatePrevData();
    void EnsureLayoutHasRebuilt();
    void SetNormalizedPosition(float value, int axis);
    void AddScrollbarListener(const zx::Ref<Scrollbar>& bar, int axis);
    void RemoveScrollbarListener(const zx::Ref<Scrollbar>& bar, int axis);
};

void RegisterScrollRectClasses(const char* image);
} // namespace api::ui

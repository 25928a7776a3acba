// The scroll rect: content and view bounds in view space, drags with rubber banding, wheel scrolling, the
// per-frame spring-back, coasting and clamping, the normalized position, and the scroll bars it drives.
#include "ScriptApi/UI/ScrollRect.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/ControlHelpers.h"
#include "ScriptApi/UI/Scrollbar.h"
#include "ScriptApi/UI/Utilities.h"

namespace api::ui
{
using controls::AxisComponent;
using PositionAction = api::VeltoAction<float>;

// Moves a content rectangle behind a view rectangle and keeps scroll bars and listeners informed.
// Input handlers and the normalized setters change the content's position, while LateUpdate
// applies spring-back and coasting, measures speed during a drag, and reports changes. Nearly all
// the arithmetic rests on two cached boxes in the view's local space, so UpdateBounds has to run
// after anything moves or resizes the content and before an offset or normalized value is worked
// out. Values saved by UpdatePrevData let LateUpdate tell whether something changed since the last
// report. Positions are meaningful only after a layout pass, which EnsureLayoutHasRebuilt forces
// when none has happened since enabling.
void ScrollRect::Ctor()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_MovementType = MovementType::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_OnValueChanged = zx::New<ScrollRectEvent>();
    m_Corners = zx::Array<api::Vector3>::New(4);
}

// Hooks the bar's value change to the setter for one axis, 0 for horizontal and 1 for vertical, so
// moving the bar moves the content. A missing bar or event is skipped, which lets callers pass an
// unset field.
void ScrollRect::AddScrollbarListener(const zx::Ref<Scrollbar>& bar, int axis)
{
    if (!Alive(bar) || !bar->get_onValueChanged())
        return;
    zx::Ref<ScrollRect> self(this);
    bar->get_onValueChanged()->AddListener(axis == 0 ? PositionAction::Bind<&ScrollRect::SetHorizontalNormalizedPosition>(self)
                                                     : PositionAction::Bind<&ScrollRect::SetVerticalNormalizedPosition>(self));
}

void ScrollRect::RemoveScrollbarListener(const zx::Ref<Scrollbar>& bar, int axis)
{
    if (!Alive(bar) || !bar->get_onValueChanged())
        return;
    zx::Ref<ScrollRect> self(this);
    // Builds a new callback from the same target and method as the one added, so removal relies on
    // callbacks being matched by these and not by object identity. The axis must be the one used
    // when adding.
    bar->get_onValueChanged()->RemoveListener(
        axis == 0 ? PositionAction::Bind<&ScrollRect::SetHorizontalNormalizedPosition>(self)
                  : PositionAction::Bind<&ScrollRect::SetVerticalNormalizedPosition>(self));
}

void ScrollRect::set_horizontalScrollbar(zx::Ref<Scrollbar> value)
{
    // The old bar has to be unhooked before the field is overwritten; afterwards nothing here
    // refers to it and it would go on driving this content.
    RemoveScrollbarListener(m_HorizontalScrollbar, 0);
    m_HorizontalScrollbar = value;
    AddScrollbarListener(m_HorizontalScrollbar, 0);
}

void ScrollRect::set_verticalScrollbar(zx::Ref<Scrollbar> value)
{
    RemoveScrollbarListener(m_VerticalScrollbar, 1);
    m_VerticalScrollbar = value;
    AddScrollbarListener(m_VerticalScrollbar, 1);
}

zx::Ref<api::RectTransform> ScrollRect::get_viewRect()
{
    // Falls back to this object's own rectangle, looked up on first use and again if the cached
    // one is no longer alive.
    if (!Alive(m_ViewRect))
        m_ViewRect = zx::Cast<api::RectTransform>(get_transform());
    return m_ViewRect;
}

// Also requires live content, which is why the drag and wheel handlers can use m_Content without a
// further check once this returns true.
bool ScrollRect::IsActive() { return UIBehaviour::IsActive() && Alive(m_Content); }

void ScrollRect::OnEnable()
{
    UIBehaviour::OnEnable();
    AddScrollbarListener(m_HorizontalScrollbar, 0);
    AddScrollbarListener(m_VerticalScrollbar, 1);
    // Asks for a layout rebuild so that Rebuild gets called and takes the first valid
    // measurements.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(zx::Ref<ICanvasElement>(this));
}

void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(zx::Ref<ICanvasElement>(this));
    RemoveScrollbarListener(m_HorizontalScrollbar, 0);
    RemoveScrollbarListener(m_VerticalScrollbar, 1);
    // Makes the next enabling wait for a fresh layout pass instead of relying on sizes from
    // before.
    m_HasRebuiltLayout = false;
    UIBehaviour::OnDisable();
}

void ScrollRect::Rebuild(CanvasUpdate executing)
{
    // Earlier stages are ignored because sizes may still change until layout is done.
    if (executing != CanvasUpdate::PostLayout)
        return;
    UpdateBounds();
    UpdateScrollbars(api::Vector2(0, 0));
    // Recording the state here means the next LateUpdate does not report the layout's own result
    // as a scroll, unless something moves in between.
    UpdatePrevData();
    m_HasRebuiltLayout = true;
}

void ScrollRect::EnsureLayoutHasRebuilt()
{
    // Skipped while a layout rebuild is running, since forcing a canvas update from inside one
    // would re-enter it.
    if (!m_HasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout())
        api::Canvas::ForceUpdateCanvases();
}

// Measures the content as an axis-aligned box in the view's local space. All four corners are
// converted and their extremes taken, so rotated content is still fully enclosed. Without live
// content the result is a default box.
api::Bounds ScrollRect::GetBounds()
{
    if (!Alive(m_Content))
        return api::Bounds();
    // The corner array is reused between calls to avoid an allocation on each measurement, and
    // replaced only if it is missing or too short.
    if (m_Corners.IsNull() || m_Corners->GetLength() < 4)
        m_Corners = zx::Array<api::Vector3>::New(4);
    m_Content->GetWorldCorners(m_Corners);
    const api::Matrix4x4 toLocal = get_viewRect()->get_worldToLocalMatrix();
    api::Vector3 lo = toLocal.MultiplyPoint3x4((*m_Corners)[0]);
    // Both extremes start from the first corner, not from zero, which would wrongly stretch the
    // box to the origin.
    api::Vector3 hi = lo;
    for (int32_t i = 1; i < 4; ++i)
    {
        const api::Vector3 p = toLocal.MultiplyPoint3x4((*m_Corners)[i]);
        lo = api::Vector3::Min(p, lo);
        hi = api::Vector3::Max(p, hi);
    }
    api::Bounds bounds;
    bounds.SetMinMax(lo, hi);
    return bounds;
}

// Refreshes both boxes from the current transforms. Once content is present, its box is at least
// as large as the view on both axes, which CalculateOffset and the normalized getters build on.
void ScrollRect::UpdateBounds()
{
    const api::Rect view = get_viewRect()->get_rect();
    const api::Vector2 centre = view.get_center(), size = view.get_size();
    m_ViewBounds = api::Bounds(api::Vector3(centre.x, centre.y, 0), api::Vector3(size.x, size.y, 0));
    m_ContentBounds = GetBounds();
    if (!Alive(m_Content))
        return;
    // Content smaller than the view is widened to it, the added room shared out by the content's pivot.
    api::Vector3 contentSize = m_ContentBounds.get_size();
    api::Vector3 contentCentre = m_ContentBounds.get_center();
    const api::Vector3 excess = m_ViewBounds.get_size() - contentSize;
    const api::Vector2 pivot = m_Content->get_pivot();
    if (excess.x > 0.0f)
    {
        // Keeps the pivot point in place while widening. With a view 100 wide, content spanning 0
        // to 60 and pivot 0, the excess is 40 and the centre moves from 30 to 50, giving 0 to 100:
        // the left edge stays. With pivot 1 the right edge stays instead.
        contentCentre.x -= excess.x * (pivot.x - 0.5f);
        contentSize.x = m_ViewBounds.get_size().x;
    }
    if (excess.y > 0.0f)
    {
        contentCentre.y -= excess.y * (pivot.y - 0.5f);
        contentSize.y = m_ViewBounds.get_size().y;
    }
    m_ContentBounds.set_size(contentSize);
    m_ContentBounds.set_center(contentCentre);
}

// Returns the correction that would close any gap between content and view edges after the content
// moves by delta. Zero means no gap, or unrestricted movement. It reads the cached boxes, so they
// must match the content's current position.
api::Vector2 ScrollRect::CalculateOffset(api::Vector2 delta)
{
    api::Vector2 offset(0, 0);
    if (m_MovementType == MovementType::Unrestricted)
        return offset;
    const api::Vector3 contentMin = m_ContentBounds.get_min(), contentMax = m_ContentBounds.get_max();
    const api::Vector3 viewMin = m_ViewBounds.get_min(), viewMax = m_ViewBounds.get_max();
    if (m_Horizontal)
    {
        const float min = contentMin.x + delta.x, max = contentMax.x + delta.x;
        // With the view at 0 to 100, content at 0 to 300 and a delta of 30, the left edge would
        // land at 30 and the correction is -30. Both edges cannot show a gap at once, because the
        // content box is never narrower than the view.
        if (min > viewMin.x)
            offset.x = viewMin.x - min;
        else if (max < viewMax.x)
            offset.x = viewMax.x - max;
    }
    if (m_Vertical)
    {
        const float min = contentMin.y + delta.y, max = contentMax.y + delta.y;
        if (max < viewMax.y)
            offset.y = viewMax.y - max;
        else if (min > viewMin.y)
            offset.y = viewMin.y - min;
    }
    return offset;
}

// Turns a distance past the edge into a smaller visible one that grows ever more slowly and stays
// below the view size. With a view of 200, an overshoot of 100 gives (1 - 1 / 1.275) * 200, about
// 43. The sign of the overshoot is kept.
float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           api::Mathf::Sign(overStretching);
}

// Single route by which drags, the wheel and LateUpdate move the content. An axis that is switched
// off keeps its current value whatever the caller asks for. Needs live content, which the callers
// have checked.
void ScrollRect::SetContentAnchoredPosition(api::Vector2 position)
{
    const api::Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    // The write and the new measurement are skipped when nothing moves; otherwise the cached boxes
    // are brought up to date for the caller.
    if (position != current)
    {
        m_Content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

// A press stops coasting at once, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(zx::Ref<PointerEventData>) { m_Velocity = api::Vector2(0, 0); }

void ScrollRect::OnBeginDrag(zx::Ref<PointerEventData> eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left || !IsActive())
        return;
    UpdateBounds();
    m_PointerStartLocalCursor = api::Vector2(0, 0);
    // The cursor is stored in the view's space, not the content's, so that moving the content does
    // not shift the reference point.
    api::RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->position,
                                                                  eventData->get_pressEventCamera(),
                                                                  m_PointerStartLocalCursor);
    // Together with the start cursor this is the base for the whole drag.
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnEndDrag(zx::Ref<PointerEventData> eventData)
{
    // There is no IsActive check here, so a drag also ends when the content has gone or the object
    // became inactive meanwhile. The velocity is left alone for LateUpdate to coast on.
    if (eventData->button != PointerEventData::InputButton::Left)
        return;
    m_Dragging = false;
}

void ScrollRect::OnDrag(zx::Ref<PointerEventData> eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left || !IsActive())
        return;
    api::Vector2 local(0, 0);
    if (!api::RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->position,
                                                                       eventData->get_pressEventCamera(), local))
        return;
    UpdateBounds();
    // Works from the start of the drag rather than from the last event, so rounding does not add
    // up. Content that began at 5 with the cursor at 10 goes to 35 when the cursor reaches 40.
    api::Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
    // The cached boxes describe the content where it is now, so the wanted position is passed as a
    // difference from the current one.
    const api::Vector2 offset = CalculateOffset(position - m_Content->get_anchoredPosition());
    // This puts the content exactly on the edge. Clamped movement stops here, while elastic
    // movement gives part of the overshoot back below.
    position = position + offset;
    if (m_MovementType == MovementType::Elastic)
    {
        const api::Vector3 viewSize = m_ViewBounds.get_size();
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, viewSize.y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(zx::Ref<PointerEventData> data)
{
    if (!IsActive())
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    api::Vector2 delta = data->scrollDelta;
    // The wheel reports down as positive.
    delta.y *= -1.0f;
    if (m_Vertical && !m_Horizontal)
    {
        // With one axis enabled, the larger of the two wheel movements drives it, so a sideways
        // wheel can scroll a vertical list: a delta of (3, -1) becomes (0, 3).
        if (std::abs(delta.x) > std::abs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::abs(delta.y) > std::abs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    api::Vector2 position = m_Content->get_anchoredPosition() + delta * m_ScrollSensitivity;
    // Other movement types may pass the edge here. For elastic content LateUpdate then pulls it
    // back.
    if (m_MovementType == MovementType::Clamped)
        position = position + CalculateOffset(position - m_Content->get_anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// Runs the motion that needs no input, then reports changes. The order matters: bounds first, then
// movement, then the speed measurement against the previous position, and last the update of that
// previous position.
void ScrollRect::LateUpdate()
{
    if (!Alive(m_Content))
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float deltaTime = api::Time::get_unscaledDeltaTime();
    api::Vector2 offset = CalculateOffset(api::Vector2(0, 0));
    // During a drag OnDrag alone decides the position, so spring and coasting wait until it ends.
    // Content at rest within its edges skips this work.
    if (!m_Dragging && (offset != api::Vector2(0, 0) || m_Velocity != api::Vector2(0, 0)))
    {
        api::Vector2 position = m_Content->get_anchoredPosition();
        for (int axis = 0; axis < 2; ++axis)
        {
            // A reference into m_Velocity: the spring and the decay below both store the new speed
            // there for the next frame.
            float& speed = AxisComponent(m_Velocity, axis);
            if (m_MovementType == MovementType::Elastic && AxisComponent(offset, axis) != 0.0f)
            {
                const float current = AxisComponent(position, axis);
                // Springs towards the position at which the gap is closed. The speed left over
                // from a drag feeds into the spring, so the content turns round smoothly.
                AxisComponent(position, axis) = api::Mathf::SmoothDamp(current, current + AxisComponent(offset, axis), speed,
                                                                m_Elasticity, api::Mathf::Infinity, deltaTime);
            }
            else if (m_Inertia)
            {
                // A stored rate outside 0..1 would speed the content up for ever or make the speed not a
                // number.
                speed *= std::pow(api::Mathf::Clamp01(m_DecelerationRate), deltaTime);
                // Decay alone would only approach zero, so speeds under 1 unit per second are cut
                // to end the motion.
                if (std::abs(speed) < 1.0f)
                    speed = 0.0f;
                AxisComponent(position, axis) += speed * deltaTime;
            }
            else
                speed = 0.0f;
        }
        // Tests the speeds just computed: if both came out as zero, the position is not written.
        if (m_Velocity != api::Vector2(0, 0))
        {
            if (m_MovementType == MovementType::Clamped)
            {
                // Coasting may have carried the content past an edge, so the new position is
                // corrected before it is applied. The new offset is also the one handed to the
                // scroll bars below.
                offset = CalculateOffset(position - m_Content->get_anchoredPosition());
                position = position + offset;
            }
            SetContentAnchoredPosition(position);
        }
    }
    // A frame that took no time (the first on a virtual clock) teaches nothing about the speed: dividing
    // by it would make the velocity not a number.
    if (m_Dragging && m_Inertia && deltaTime > 0.0f)
    {
        const api::Vector2 newVelocity = (m_Content->get_anchoredPosition() - m_PrevPosition) * (1.0f / deltaTime);
        // Blends towards the measured speed so that one jerky frame does not decide the throw.
        // Moving 10 units in 0.02 s measures 500, and a velocity of 0 then rises by a fifth of
        // that, to 100.
        m_Velocity = api::Vector2::Lerp(m_Velocity, newVelocity, deltaTime * 10.0f);
    }
    // Compares the boxes as well as the position, so a resize of view or content updates the bars
    // and raises the event too.
    if (m_ViewBounds != m_PrevViewBounds || m_ContentBounds != m_PrevContentBounds ||
        m_Content->get_anchoredPosition() != m_PrevPosition)
    {
        UpdateScrollbars(offset);
        if (m_OnValueChanged)
            m_OnValueChanged->Invoke(get_normalizedPosition());
        // Comes after the speed measurement above, which needs the position from the earlier
        // frame.
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData()
{
    // Rebuild can get here without content, hence the zero position.
    m_PrevPosition = Alive(m_Content) ? m_Content->get_anchoredPosition() : api::Vector2(0, 0);
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

void ScrollRect::UpdateScrollbars(api::Vector2 offset)
{
    const api::Vector3 contentSize = m_ContentBounds.get_size(), viewSize = m_ViewBounds.get_size();
    if (Alive(m_HorizontalScrollbar))
    {
        m_HorizontalScrollbar->set_size(
            contentSize.x > 0.0f ? api::Mathf::Clamp01((viewSize.x - std::abs(offset.x)) / contentSize.x) : 1.0f);
        m_HorizontalScrollbar->set_value(get_horizontalNormalizedPosition());
    }
    if (Alive(m_VerticalScrollbar))
    {
        m_VerticalScrollbar->set_size(
            contentSize.y > 0.0f ? api::Mathf::Clamp01((viewSize.y - std::abs(offset.y)) / contentSize.y) : 1.0f);
        m_VerticalScrollbar->set_value(get_verticalNormalizedPosition());
    }
}

api::Vector2 ScrollRect::get_normalizedPosition()
{
    return api::Vector2(get_horizontalNormalizedPosition(), get_verticalNormalizedPosition());
}

void ScrollRect::set_normalizedPosition(api::Vector2 value)
{
    // The axes are set one after the other, and each call measures again, so the second sees the
    // move made by the first.
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

// Gives the share of the hidden width lying left of the view: 0 shows the left end, 1 the right.
// Content from -150 to 150 in a view from -50 to 50 gives 100 / 200 = 0.5. The result is not
// clamped, so overstretched content reads below 0 or above 1. Calling it also refreshes the cached
// boxes.
float ScrollRect::get_horizontalNormalizedPosition()
{
    UpdateBounds();
    const float contentSize = m_ContentBounds.get_size().x, viewSize = m_ViewBounds.get_size().x;
    const float contentMin = m_ContentBounds.get_min().x, viewMin = m_ViewBounds.get_min().x;
    if (contentSize > viewSize)
        return (viewMin - contentMin) / (contentSize - viewSize);
    // With no hidden width there is nothing to divide by, so the answer is one of the two ends,
    // depending on whether the content starts before the view.
    return viewMin > contentMin ? 1.0f : 0.0f;
}

// Same calculation on the y axis, measured from the bottom: 0 shows the bottom of the content and
// 1 the top.
float ScrollRect::get_verticalNormalizedPosition()
{
    UpdateBounds();
    const float contentSize = m_ContentBounds.get_size().y, viewSize = m_ViewBounds.get_size().y;
    const float contentMin = m_ContentBounds.get_min().y, viewMin = m_ViewBounds.get_min().y;
    if (contentSize > viewSize)
        return (viewMin - contentMin) / (contentSize - viewSize);
    return viewMin > contentMin ? 1.0f : 0.0f;
}

// Inverse of the normalized getters for one axis. The value is not clamped, and the content is
// moved directly, without SetContentAnchoredPosition, so an axis switched off for scrolling can
// still be set here.
void ScrollRect::SetNormalizedPosition(float value, int axis)
{
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    if (!Alive(m_Content))
        return;
    const float hidden = AxisComponent(m_ContentBounds.get_size(), axis) - AxisComponent(m_ViewBounds.get_size(), axis);
    const float contentMin = AxisComponent(m_ContentBounds.get_min(), axis);
    const float viewMin = AxisComponent(m_ViewBounds.get_min(), axis);
    api::Vector3 local = m_Content->get_localPosition();
    const float current = AxisComponent(local, axis);
    // Shifts the content so that its lower edge lies value * hidden before the view's. With 200
    // hidden, view edge -50, content edge -150, position 0 and value 0.25, the target is 0 + (-50
    // - 50) + 150 = 50. The content edge is then at -100, which reads back as 0.25.
    const float target = current + (viewMin - value * hidden) - contentMin;
    // Tiny differences are ignored, so a request for the position already held, such as one echoed
    // by a scroll bar, neither moves the content nor stops its coasting.
    if (std::abs(target - current) > 0.01f)
    {
        if (axis == 0)
            local.x = target;
        else
            local.y = target;
        m_Content->set_localPosition(local);
        // A position set from outside cancels coasting on this axis only.
        AxisComponent(m_Velocity, axis) = 0.0f;
        UpdateBounds();
    }
}

// Fields marked SerializeField are the settings; the rest is working state registered without that
// mark. Names are plain strings, so renaming a member means changing its text here as well.
void ScrollRect::Describe(zx::ClassBuilder<ScrollRect>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Scroll Rect", 33);
    b.Attribute<api::SelectionBaseAttribute>();
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::RectTransform>());
    b.Implements<IInitializePotentialDragHandler>();
    b.Implements<IBeginDragHandler>();
    b.Implements<IEndDragHandler>();
    b.Implements<IDragHandler>();
    b.Implements<IScrollHandler>();
    b.Implements<ICanvasElement>();
    b.Field("m_Content", &ScrollRect::m_Content).SerializeField();
    b.Field("m_Horizontal", &ScrollRect::m_Horizontal).SerializeField();
    b.Field("m_Vertical", &ScrollRect::m_Vertical).SerializeField();
    b.Field("m_MovementType", &ScrollRect::m_MovementType).SerializeField();
    b.Field("m_Elasticity", &ScrollRect::m_Elasticity).SerializeField();
    b.Field("m_Inertia", &ScrollRect::m_Inertia).SerializeField();
    b.Field("m_DecelerationRate", &ScrollRect::m_DecelerationRate).SerializeField();
    b.Field("m_ScrollSensitivity", &ScrollRect::m_ScrollSensitivity).SerializeField();
    b.Field("m_HorizontalScrollbar", &ScrollRect::m_HorizontalScrollbar).SerializeField();
    b.Field("m_VerticalScrollbar", &ScrollRect::m_VerticalScrollbar).SerializeField();
    b.Field("m_OnValueChanged", &ScrollRect::m_OnValueChanged).SerializeField();
    b.Field("m_PointerStartLocalCursor", &ScrollRect::m_PointerStartLocalCursor);
    b.Field("m_ContentStartPosition", &ScrollRect::m_ContentStartPosition);
    b.Field("m_ViewRect", &ScrollRect::m_ViewRect);
    b.Field("m_ContentBounds", &ScrollRect::m_ContentBounds);
    b.Field("m_ViewBounds", &ScrollRect::m_ViewBounds);
    b.Field("m_Velocity", &ScrollRect::m_Velocity);
    b.Field("m_Dragging", &ScrollRect::m_Dragging);
    b.Field("m_PrevPosition", &ScrollRect::m_PrevPosition);
    b.Field("m_PrevContentBounds", &ScrollRect::m_PrevContentBounds);
    b.Field("m_PrevViewBounds", &ScrollRect::m_PrevViewBounds);
    // Kept out of serialization, as a restored true would make EnsureLayoutHasRebuilt skip the
    // layout pass it is there to force.
    b.Field("m_HasRebuiltLayout", &ScrollRect::m_HasRebuiltLayout).NonSerialized();
    b.Field("m_Corners", &ScrollRect::m_Corners);
    b.Method<&ScrollRect::get_content>("get_content");
    b.Method<&ScrollRect::set_content>("set_content");
    b.Method<&ScrollRect::get_horizontal>("get_horizontal");
    b.Method<&ScrollRect::set_horizontal>("set_horizontal");
    b.Method<&ScrollRect::get_vertical>("get_vertical");
    b.Method<&ScrollRect::set_vertical>("set_vertical");
    b.Method<&ScrollRect::get_movementType>("get_movementType");
    b.Method<&ScrollRect::set_movementType>("set_movementType");
    b.Method<&ScrollRect::get_elasticity>("get_elasticity");
    b.Method<&ScrollRect::set_elasticity>("set_elasticity");
    b.Method<&ScrollRect::get_inertia>("get_inertia");
    b.Method<&ScrollRect::set_inertia>("set_inertia");
    b.Method<&ScrollRect::get_decelerationRate>("get_decelerationRate");
    b.Method<&ScrollRect::set_decelerationRate>("set_decelerationRate");
    b.Method<&ScrollRect::get_scrollSensitivity>("get_scrollSensitivity");
    b.Method<&ScrollRect::set_scrollSensitivity>("set_scrollSensitivity");
    b.Method<&ScrollRect::get_horizontalScrollbar>("get_horizontalScrollbar");
    b.Method<&ScrollRect::set_horizontalScrollbar>("set_horizontalScrollbar");
    b.Method<&ScrollRect::get_verticalScrollbar>("get_verticalScrollbar");
    b.Method<&ScrollRect::set_verticalScrollbar>("set_verticalScrollbar");
    b.Method<&ScrollRect::get_onValueChanged>("get_onValueChanged");
    b.Method<&ScrollRect::set_onValueChanged>("set_onValueChanged");
    b.Method<&ScrollRect::get_viewRect>("get_viewRect");
    b.Method<&ScrollRect::get_velocity>("get_velocity");
    b.Method<&ScrollRect::set_velocity>("set_velocity");
    b.Method<&ScrollRect::get_normalizedPosition>("get_normalizedPosition");
    b.Method<&ScrollRect::set_normalizedPosition>("set_normalizedPosition");
    b.Method<&ScrollRect::get_horizontalNormalizedPosition>("get_horizontalNormalizedPosition");
    b.Method<&ScrollRect::set_horizontalNormalizedPosition>("set_horizontalNormalizedPosition");
    b.Method<&ScrollRect::get_verticalNormalizedPosition>("get_verticalNormalizedPosition");
    b.Method<&ScrollRect::set_verticalNormalizedPosition>("set_verticalNormalizedPosition");
    // This and the next method are the targets bound to the scroll bars in AddScrollbarListener.
    b.Method<&ScrollRect::SetHorizontalNormalizedPosition>("SetHorizontalNormalizedPosition").Private();
    b.Method<&ScrollRect::SetVerticalNormalizedPosition>("SetVerticalNormalizedPosition").Private();
    b.Method<&ScrollRect::Rebuild>("Rebuild").Virtual();
    b.Method<&ScrollRect::StopMovement>("StopMovement").Virtual();
    b.Method<&ScrollRect::OnScroll>("OnScroll").Virtual();
    b.Method<&ScrollRect::OnInitializePotentialDrag>("OnInitializePotentialDrag").Virtual();
    b.Method<&ScrollRect::OnBeginDrag>("OnBeginDrag").Virtual();
    b.Method<&ScrollRect::OnEndDrag>("OnEndDrag").Virtual();
    b.Method<&ScrollRect::OnDrag>("OnDrag").Virtual();
    b.Method<&ScrollRect::SetContentAnchoredPosition>("SetContentAnchoredPosition").Virtual();
    b.Method<&ScrollRect::LateUpdate>("LateUpdate").Virtual();
    b.Method<&ScrollRect::IsDestroyed>("IsDestroyed").Virtual();
    b.Method<&ScrollRect::get_transform>("get_transform").Virtual();
    b.Method<&ScrollRect::RubberDelta>("RubberDelta").Private();
}

void RegisterScrollRectClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    // The names and numbers are written out by hand, so a change to the enum has to be repeated
    // here.
    zx::RegisterEnum<ScrollRect::MovementType>(image, ns, "ScrollRect/MovementType",
                                               {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    // The event carries a Vector2 because LateUpdate passes both normalized positions at once.
    zx::RegisterClass<ScrollRect::ScrollRectEvent, api::VeltoEvent<api::Vector2>>(image, ns, "ScrollRect/ScrollRectEvent");
    zx::RegisterClass<ScrollRect, UIBehaviour>(image, ns, "ScrollRect");
}
} // namespace api::ui

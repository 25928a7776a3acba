// The drag behaviours: moving a target with the finger, resizing a widget by a handle, and forwarding an
// item's input to its scroll view.
#include "WidgetKit/Interaction/UIDragObject.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Tweens/SpringPosition.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRect.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
namespace
{
const api::Vector3 kDragBack(0.0f, 0.0f, -1.0f);

// Each component is checked separately: (NaN, 2, 0) becomes (0, 2, 0). A NaN left in the momentum
// would fail the "small enough to stop" test on every frame and spread into the target's position.
api::Vector3 DragFinite(api::Vector3 v)
{
    return api::Vector3(std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f, std::isfinite(v.z) ? v.z : 0.0f);
}
} // namespace

// ---- UIDragObject ----------------------------------------------------------------------------------------

void UIDragObject::Describe(zx::ClassBuilder<UIDragObject>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Drag Object");
    b.Field("target", &UIDragObject::target).Public();
    b.Field("panelRegion", &UIDragObject::panelRegion).Public();
    b.Field("scrollMomentum", &UIDragObject::scrollMomentum).Public();
    b.Field("restrictWithinPanel", &UIDragObject::restrictWithinPanel).Public();
    b.Field("contentRect", &UIDragObject::contentRect).Public();
    b.Field("dragEffect", &UIDragObject::dragEffect).Public();
    b.Field("momentumAmount", &UIDragObject::momentumAmount).Public();
    b.Field("scale", &UIDragObject::scale).Protected().SerializeField();
    // Hidden in the inspector but still serialized, because OnEnable folds a stored value into
    // scrollMomentum.
    b.Field("scrollWheelFactor", &UIDragObject::scrollWheelFactor).Private().SerializeField().Attribute<api::HideInInspector>();
    b.Field("mPlane", &UIDragObject::mPlane);
    b.Field("mTargetPos", &UIDragObject::mTargetPos);
    b.Field("mLastPos", &UIDragObject::mLastPos);
    b.Field("mMomentum", &UIDragObject::mMomentum);
    b.Field("mScroll", &UIDragObject::mScroll);
    b.Field("mBounds", &UIDragObject::mBounds);
    b.Field("mTouchID", &UIDragObject::mTouchID);
    b.Field("mStarted", &UIDragObject::mStarted);
    b.Field("mPressed", &UIDragObject::mPressed);
    b.Method<&UIDragObject::get_dragMovement>("get_dragMovement");
    b.Method<&UIDragObject::set_dragMovement>("set_dragMovement");
    b.Method<&UIDragObject::CancelMovement>("CancelMovement");
    b.Method<&UIDragObject::CancelSpring>("CancelSpring");
}

void UIDragObject::Ctor()
{
    dragEffect = DragEffect::MomentumAndSpring;
    momentumAmount = 35.0f;
    // With z at 0, a drag has no effect along the target's own z axis.
    scale = api::Vector3(1.0f, 1.0f, 0.0f);
}

bool UIDragObject::IsActive()
{
    return ZUDATools::GetActive(zx::Ref<api::Behaviour>(this));
}

void UIDragObject::OnEnable()
{
    if (scrollWheelFactor != 0.0f)
    {
        // With scale (1, 1, 0) and a factor of 0.5, scrollMomentum becomes (0.5, 0.5, 0),
        // replacing what it held. Zeroing the factor keeps later enables from overwriting it
        // again.
        scrollMomentum = scale * scrollWheelFactor;
        scrollWheelFactor = 0.0f;
    }
    if (!contentRect && target && api::Application::get_isPlaying())
        contentRect = target->GetComponent<UIWidget>();
}

void UIDragObject::OnDisable()
{
    // Makes the next drag event count as a first one, so it does not measure its offset from a
    // stale mLastPos.
    mStarted = false;
}

void UIDragObject::FindPanel()
{
    // The search starts at the target's parent, so a panel on the target itself is not picked.
    // When none is found, restrictWithinPanel is switched off, and callers have to test it again
    // afterwards.
    panelRegion = target ? UIPanel::Find(target->get_parent()) : zx::Ref<UIPanel>();
    if (!panelRegion)
        restrictWithinPanel = false;
}

void UIDragObject::UpdateBounds()
{
    if (!panelRegion)
        return;
    zx::Ref<api::Transform> pt = panelRegion->get_cachedTransform();
    if (contentRect)
    {
        zx::Ref<zx::Array<api::Vector3>> corners = contentRect->get_worldCorners();
        api::Vector3 first = pt->InverseTransformPoint(corners->Data()[0]);
        // The box, in the panel's local space, is seeded with the first corner rather than left at
        // the origin. Corners from (10, 10) to (90, 50) give a centre of (50, 30) and a size of
        // (80, 40); starting from zero would stretch it to include (0, 0).
        mBounds = api::Bounds(first, api::Vector3(0.0f, 0.0f, 0.0f));
        for (int i = 1; i < 4; ++i)
            mBounds.Encapsulate(pt->InverseTransformPoint(corners->Data()[i]));
    }
    else
        mBounds = ZUDAMath::CalculateRelativeWidgetBounds(pt, target);
}

void UIDragObject::CancelMovement()
{
    if (target)
    {
        api::Vector3 p = target->get_localPosition();
        // Comes to rest on whole local units: (12.4, -7.6, 0) becomes (12, -8, 0). mTargetPos is
        // read after this, so the next Move continues from the rounded place.
        target->set_localPosition(api::Vector3(api::Mathf::Round(p.x), api::Mathf::Round(p.y), api::Mathf::Round(p.z)));
    }
    mTargetPos = target ? target->get_position() : api::Vector3(0.0f, 0.0f, 0.0f);
    mMomentum = api::Vector3(0.0f, 0.0f, 0.0f);
    mScroll = api::Vector3(0.0f, 0.0f, 0.0f);
}

void UIDragObject::CancelSpring()
{
    if (!target)
        return;
    if (zx::Ref<SpringPosition> sp = target->GetComponent<SpringPosition>())
        sp->set_enabled(false);
}

void UIDragObject::OnPress(bool pressed)
{
    if (!IsActive() || !target)
        return;
    if (pressed)
    {
        // The first touch keeps the target; further presses are ignored until it lets go.
        if (mPressed)
            return;
        mTouchID = UICamera::currentTouchID;
        mPressed = true;
        mStarted = false;
        CancelMovement();
        // The panel must be known before the bounds can be measured in its space. FindPanel may
        // clear restrictWithinPanel, hence the second test below.
        if (restrictWithinPanel && !panelRegion)
            FindPanel();
        if (restrictWithinPanel)
            UpdateBounds();
        CancelSpring();
        api::Quaternion rot = panelRegion ? panelRegion->get_cachedTransform()->get_rotation()
                                          : (UICamera::currentCamera ? UICamera::currentCamera->get_transform()->get_rotation()
                                                                     : api::Quaternion::get_identity());
        // The drag plane passes through the pressed point and faces along the panel's backward
        // axis, or the camera's when there is no panel. OnDrag meets the finger's ray with this
        // plane, so the target keeps up with the finger at that depth.
        mPlane = api::Plane(rot * kDragBack, UICamera::lastWorldPosition);
        return;
    }
    if (!mPressed || mTouchID != UICamera::currentTouchID)
        return;
    mPressed = false;
    // With MomentumAndSpring the target may be dragged past the panel's edge, and this is where it
    // is brought back, not immediately. The other effects are already held inside during OnDrag.
    if (restrictWithinPanel && panelRegion && dragEffect == DragEffect::MomentumAndSpring &&
        panelRegion->ConstrainTargetToBounds(target, mBounds, false))
        CancelMovement();
}

void UIDragObject::OnDrag(api::Vector2)
{
    if (!mPressed || mTouchID != UICamera::currentTouchID || !IsActive() || !target)
        return;
    zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch;
    zx::Ref<api::Camera> cam = UICamera::currentCamera;
    if (!touch || !cam)
        return;
    touch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    const api::Ray ray = cam->ScreenPointToRay(api::Vector3(touch->pos.x, touch->pos.y, 0.0f));
    float dist = 0.0f;
    if (!mPlane.Raycast(ray, dist))
        return;
    const api::Vector3 hit = ray.GetPoint(dist);
    api::Vector3 offset = hit - mLastPos;
    mLastPos = hit;
    // The distance travelled before the drag was recognised is not applied.
    if (!mStarted)
    {
        mStarted = true;
        offset = api::Vector3(0.0f, 0.0f, 0.0f);
    }
    // The scale acts along the target's own axes. With scale (1, 0, 0) and the target turned 90
    // degrees about z, a world drag of (0, 5, 0) is (5, 0, 0) locally and is kept, while (5, 0, 0)
    // becomes (0, -5, 0) and is dropped.
    if (offset.x != 0.0f || offset.y != 0.0f)
        offset = target->TransformDirection(api::Vector3::Scale(target->InverseTransformDirection(offset), scale));
    // Each event adds offset * 0.01 * momentumAmount * 0.67 to the momentum: at the default 35, a
    // movement of 10 adds about 2.35.
    if (dragEffect != DragEffect::None)
        mMomentum = api::Vector3::Lerp(mMomentum, mMomentum + offset * (0.01f * momentumAmount), 0.67f);
    const api::Vector3 before = target->get_localPosition();
    Move(offset);
    if (restrictWithinPanel && panelRegion)
    {
        // The bounds are shifted by the distance the target really moved, after Move's rounding,
        // instead of being measured again on each event.
        mBounds.set_center(mBounds.get_center() + (target->get_localPosition() - before));
        if (dragEffect != DragEffect::MomentumAndSpring && panelRegion->ConstrainTargetToBounds(target, mBounds, true))
            CancelMovement();
    }
}

void UIDragObject::Move(api::Vector3 worldDelta)
{
    if (panelRegion)
    {
        // mTargetPos collects the unrounded position while the target shows a rounded one, so slow
        // drags are not lost. In local units, three steps of 0.4 from 0 show 0, 1, 1; rounding the
        // target's own position each time would leave it at 0.
        mTargetPos = mTargetPos + worldDelta;
        target->set_position(mTargetPos);
        api::Vector3 p = target->get_localPosition();
        p.x = api::Mathf::Round(p.x);
        p.y = api::Mathf::Round(p.y);
        target->set_localPosition(p);
        if (zx::Ref<UIScrollView> sv = panelRegion->GetComponent<UIScrollView>())
            sv->UpdateScrollbars(true);
    }
    else
    {
        // Kept in step, so a panel found later (momentum looks one up) moves on from here, not from where the
        // press began.
        target->set_position(target->get_position() + worldDelta);
        mTargetPos = target->get_position();
    }
}

void UIDragObject::LateUpdate()
{
    if (!target)
        return;
    const float delta = UIScrollView::UnscaledDeltaTime();
    // Wheel input reaches the target through the momentum: what OnScroll put in mScroll is handed
    // over frame by frame while mScroll itself fades to zero.
    mMomentum = DragFinite(mMomentum - mScroll);
    mScroll = ZUDAMath::SpringLerp(mScroll, api::Vector3(0.0f, 0.0f, 0.0f), 20.0f, delta);
    if (mMomentum.get_magnitude() < 0.0001f)
        return;
    if (mPressed)
    {
        // While the finger holds the target, OnDrag does the moving. The returned step is ignored
        // and the call just wears the momentum down, so a finger that pauses before letting go
        // throws the target less far.
        ZUDAMath::SpringDampen(mMomentum, 9.0f, delta);
        return;
    }
    // Looked up even when no restriction is set, because Move also depends on the panel for its
    // rounding and scroll bar updates.
    if (!panelRegion)
        FindPanel();
    Move(ZUDAMath::SpringDampen(mMomentum, 9.0f, delta));
    if (restrictWithinPanel && panelRegion)
    {
        // Coasting has moved the target, so the bounds are measured afresh. If the panel had to
        // constrain it, the remaining momentum is dropped so as not to push against the
        // correction; otherwise a leftover spring is stopped.
        UpdateBounds();
        if (panelRegion->ConstrainTargetToBounds(target, mBounds, dragEffect == DragEffect::None))
            CancelMovement();
        else
            CancelSpring();
    }
    // The second damping in a coasting frame, after the one that produced the step, so the target
    // slows faster than a single pass would give.
    ZUDAMath::SpringDampen(mMomentum, 9.0f, delta);
    // The early return above skips later frames once the momentum is this small, so the final snap
    // to whole units has to happen here.
    if (mMomentum.get_magnitude() < 0.0001f)
        CancelMovement();
}

void UIDragObject::OnScroll(float delta)
{
    if (IsActive())
        mScroll = mScroll - scrollMomentum * (delta * 0.05f);
}

// ---- UIDragResize ----------------------------------------------------------------------------------------

void UIDragResize::Describe(zx::ClassBuilder<UIDragResize>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Drag-Resize Widget");
    b.Field("target", &UIDragResize::target).Public();
    b.Field("pivot", &UIDragResize::pivot).Public();
    b.Field("minWidth", &UIDragResize::minWidth).Public();
    b.Field("minHeight", &UIDragResize::minHeight).Public();
    b.Field("maxWidth", &UIDragResize::maxWidth).Public();
    b.Field("maxHeight", &UIDragResize::maxHeight).Public();
    b.Field("mPlane", &UIDragResize::mPlane);
    b.Field("mRayPos", &UIDragResize::mRayPos);
    b.Field("mLocalPos", &UIDragResize::mLocalPos);
    b.Field("mWidth", &UIDragResize::mWidth);
    b.Field("mHeight", &UIDragResize::mHeight);
    b.Field("mDragging", &UIDragResize::mDragging);
}

void UIDragResize::Ctor()
{
    pivot = Pivot::BottomRight;
    minWidth = 100;
    minHeight = 100;
    maxWidth = 100000;
    maxHeight = 100000;
}

void UIDragResize::OnDragStart()
{
    if (!target)
        return;
    zx::Ref<zx::Array<api::Vector3>> corners = target->get_worldCorners();
    const api::Vector3* c = corners->Data();
    // Three corners of the widget define its own plane, so the drag is measured on its surface
    // even when it is tilted. If the ray misses, mDragging stays false and OnDrag ignores the
    // gesture.
    mPlane = api::Plane(c[0], c[1], c[3]);
    const api::Ray ray = UICamera::get_currentRay();
    float dist = 0.0f;
    if (!mPlane.Raycast(ray, dist))
        return;
    mRayPos = ray.GetPoint(dist);
    mLocalPos = target->get_cachedTransform()->get_localPosition();
    mWidth = target->get_width();
    mHeight = target->get_height();
    mDragging = true;
}

void UIDragResize::OnDrag(api::Vector2)
{
    if (!mDragging || !target)
        return;
    const api::Ray ray = UICamera::get_currentRay();
    float dist = 0.0f;
    if (!mPlane.Raycast(ray, dist))
        return;
    zx::Ref<api::Transform> t = target->get_cachedTransform();
    // Every event resizes from the state at the drag's start, so rounding never accumulates.
    t->set_localPosition(mLocalPos);
    target->set_width(mWidth);
    target->set_height(mHeight);
    // The transform does the conversion: the widget is moved by the world drag, its local position
    // is read back, and then it is returned to its start. This accounts for the parents' rotation
    // and scale.
    t->set_position(t->get_position() + (ray.GetPoint(dist) - mRayPos));
    // Undoing the widget's rotation turns the movement into its width and height directions.
    // Turned 90 degrees about z, a movement of (0, 30) in the parent's space becomes (30, 0), a
    // change along the width.
    const api::Vector3 local = api::Quaternion::Inverse(t->get_localRotation()) * (t->get_localPosition() - mLocalPos);
    t->set_localPosition(mLocalPos);
    ZUDAMath::ResizeWidget(target, pivot, local.x, local.y, minWidth, minHeight, maxWidth, maxHeight);
}

void UIDragResize::OnDragEnd()
{
    mDragging = false;
}

// ---- UIDragScrollView ------------------------------------------------------------------------------------

void UIDragScrollView::Describe(zx::ClassBuilder<UIDragScrollView>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Drag Scroll View");
    b.Field("scrollView", &UIDragScrollView::scrollView).Public();
    b.Field("draggablePanel", &UIDragScrollView::draggablePanel).Private().SerializeField().Attribute<api::HideInInspector>();
    b.Field("mTrans", &UIDragScrollView::mTrans);
    b.Field("mScroll", &UIDragScrollView::mScroll);
    b.Field("mAutoFind", &UIDragScrollView::mAutoFind);
    b.Field("mStarted", &UIDragScrollView::mStarted);
}

bool UIDragScrollView::IsActive()
{
    return ZUDATools::GetActive(zx::Ref<api::Behaviour>(this));
}

void UIDragScrollView::OnEnable()
{
    mTrans = get_transform();
    if (!scrollView && draggablePanel)
    {
        scrollView = draggablePanel;
        draggablePanel = nullptr;
    }
    // Before Start has run the search is left to Start. On a later enable it is repeated if the
    // view was found automatically or is missing, since the item may have a new parent by then.
    if (mStarted && (mAutoFind || !mScroll))
        FindScrollView();
}

void UIDragScrollView::Start()
{
    mStarted = true;
    FindScrollView();
}

void UIDragScrollView::FindScrollView()
{
    zx::Ref<UIScrollView> sv = ZUDATools::FindInParents<UIScrollView>(get_gameObject());
    // A view found automatically follows the item's parents. One set by hand stays if it differs
    // from the parents' view, but if the two are the same it counts as automatic from then on.
    // mScroll remembers the result, so OnPress can notice a change made elsewhere.
    if (!scrollView || (mAutoFind && sv.Get() != scrollView.Get()))
    {
        scrollView = sv;
        mAutoFind = true;
    }
    else if (scrollView.Get() == sv.Get())
        mAutoFind = true;
    mScroll = scrollView;
}

void UIDragScrollView::OnPress(bool pressed)
{
    // Changed by hand since it was found: keep the hand-set view.
    if (mAutoFind && mScroll.Get() != scrollView.Get())
    {
        mScroll = scrollView;
        mAutoFind = false;
    }
    if (!scrollView || !IsActive())
        return;
    // The press goes to the current view before any new search, so the view that was being dragged
    // is the one told of the release.
    scrollView->Press(pressed);
    if (!pressed && mAutoFind)
    {
        // The item may have moved to another list meanwhile.
        scrollView = ZUDATools::FindInParents<UIScrollView>(get_gameObject());
        mScroll = scrollView;
    }
}

void UIDragScrollView::OnDrag(api::Vector2)
{
    // The delta is not passed on; the scroll view gets just the signal that the drag moved.
    if (scrollView && IsActive())
        scrollView->Drag();
}

void UIDragScrollView::OnScroll(float delta)
{
    if (scrollView && IsActive())
        scrollView->Scroll(delta);
}
} // namespace kit

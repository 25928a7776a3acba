// The scroll view's input half: presses, drags and wheel scrolls forwarded by its items, momentum after the
// finger lifts, the spring back inside the limits, scroll-bar fading and the four notifications.
#include <cmath>

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UICenterOnChild.h"
#include "WidgetKit/Interaction/UIProgressBar.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Tweens/SpringPanel.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace kit
{
namespace
{
// Damaged momentum or scroll amounts must not spread NaN through the content's position.
float ViewFinite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}
} // namespace

void UIScrollView::Notify(const zx::Ref<OnDragNotification>& n)
{
    if (!n.IsNull())
        n->Invoke();
}

void UIScrollView::Recenter()
{
    if (centerOnChild)
        centerOnChild->Recenter();
}

api::Vector3 UIScrollView::MaskLocal(api::Vector3 v)
{
    switch (movement)
    {
    case Movement::Horizontal: return api::Vector3(v.x, 0.0f, 0.0f);
    case Movement::Vertical: return api::Vector3(0.0f, v.y, 0.0f);
    case Movement::Unrestricted: return api::Vector3(v.x, v.y, 0.0f);
    case Movement::Custom: return api::Vector3(v.x * customMovement.x, v.y * customMovement.y, 0.0f);
    }
    // Reached only when movement holds a number outside the enum; the view then does not move on
    // any axis.
    return api::Vector3(0.0f, 0.0f, 0.0f);
}

void UIScrollView::Press(bool pressed)
{
    if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
        return;
    // Cleared before the activity and fit tests below, so each press starts without the previous
    // drag's state even when the method then returns early.
    if (smoothDragStart && pressed)
    {
        mDragStarted = false;
        mDragStartOffset = api::Vector2(0.0f, 0.0f);
    }
    if (!IsActive())
        return;
    // Only the touch that claimed the view in Drag gives it up; lifting another finger leaves the
    // drag's owner unchanged.
    if (!pressed && mDragID == UICamera::currentTouchID)
        mDragID = kNoDrag;
    // The content may have changed since the last measurement, so it is measured again before
    // deciding whether the view can move.
    mCalculatedBounds = false;
    mShouldMove = get_shouldMove();
    if (!mShouldMove)
        return;
    mPressed = pressed;
    if (pressed)
    {
        // A press halts whatever is under way: momentum, wheel amount and spring.
        mMomentum = api::Vector3(0.0f, 0.0f, 0.0f);
        mScroll = 0.0f;
        DisableSpring();
        mLastPos = UICamera::lastWorldPosition;
        // The plane passes through the pressed point and faces along the view's own z axis. Drag
        // casts its rays against it, so the content follows the finger in a tilted view too.
        mPlane = api::Plane(mTrans->get_rotation() * api::Vector3(0.0f, 0.0f, -1.0f), mLastPos);
        if (mPanel)
        {
            // Clip offset and position are both rounded, so a glide interrupted between whole
            // units leaves the content on a whole position.
            api::Vector2 co = mPanel->get_clipOffset();
            co.x = api::Mathf::Round(co.x);
            co.y = api::Mathf::Round(co.y);
            mPanel->set_clipOffset(co);
        }
        api::Vector3 pos = mTrans->get_localPosition();
        pos.x = api::Mathf::Round(pos.x);
        pos.y = api::Mathf::Round(pos.y);
        mTrans->set_localPosition(pos);
        // Without smooth starting, the drag counts as begun at the press itself; with it, the
        // first Drag call begins it and sends the notification.
        if (!smoothDragStart)
        {
            mDragStarted = true;
            mDragStartOffset = api::Vector2(0.0f, 0.0f);
            Notify(onDragStarted);
        }
        return;
    }
    // A centring component decides where the content comes to rest, so the limit check and the
    // notifications below are skipped.
    if (centerOnChild)
    {
        Recenter();
        return;
    }
    // The instant form is requested only for None, but RestrictWithinBounds springs only for
    // MomentumAndSpring, so Momentum is corrected at once as well.
    if (restrictWithinPanel && mPanel && mPanel->get_clipping() != Clipping::None)
        RestrictWithinBounds(dragEffect == DragEffect::None, get_canMoveHorizontally(), get_canMoveVertically());
    if (mDragStarted)
        Notify(onDragFinished);
    if (!mShouldMove)
        Notify(onStoppedMoving);
}

void UIScrollView::Drag()
{
    if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
        return;
    if (!IsActive() || !mShouldMove || !mPanel)
        return;
    // The first touch to drag becomes the owner, which Press and the fading of the bars check
    // later.
    if (mDragID == kNoDrag)
        mDragID = UICamera::currentTouchID;
    zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch;
    if (touch)
        touch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    if (smoothDragStart && !mDragStarted)
    {
        mDragStarted = true;
        // The distance covered before the drag began is taken off every later position, so the
        // content does not jump. If the finger has gone from 100 to 112, the drag starts at 100,
        // and a finger at 115 counts as 103.
        mDragStartOffset = touch ? touch->totalDelta : api::Vector2(0.0f, 0.0f);
        Notify(onDragStarted);
    }
    zx::Ref<api::Camera> cam = UICamera::currentCamera;
    if (!cam || !touch)
        return;
    const api::Vector2 at = smoothDragStart ? touch->pos - mDragStartOffset : touch->pos;
    const api::Ray ray = cam->ScreenPointToRay(api::Vector3(at.x, at.y, 0.0f));
    float dist = 0.0f;
    // A ray that misses the plane moves nothing. mLastPos is left alone, so the next hit covers
    // the whole distance since the last one.
    if (!mPlane.Raycast(ray, dist))
        return;
    const api::Vector3 hit = ray.GetPoint(dist);
    api::Vector3 offset = hit - mLastPos;
    mLastPos = hit;
    // The mask works on local axes, so the offset is turned into local space and back. A rotated
    // view is thus locked along its own axes, not the world's.
    if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f)
        offset = mTrans->TransformDirection(MaskLocal(mTrans->InverseTransformDirection(offset)));
    if (dragEffect == DragEffect::None)
        mMomentum = api::Vector3(0.0f, 0.0f, 0.0f);
    else
        mMomentum = api::Vector3::Lerp(mMomentum, mMomentum + offset * (0.01f * ViewFinite(momentumAmount)), 0.67f);
    // Resistance past the limits matters only for MomentumAndSpring: with the other effects the
    // check at the end of this method pulls restricted content back at once.
    if (!iOSDragEmulation || dragEffect != DragEffect::MomentumAndSpring)
        MoveAbsolute(offset);
    else
    {
        const api::Bounds b = get_bounds();
        const api::Vector3 constraint = mPanel->CalculateConstrainOffset(api::Vector2(b.get_min().x, b.get_min().y),
                                                                         api::Vector2(b.get_max().x, b.get_max().y));
        // Pulled past its limit already: the content follows the finger at half speed.
        if (constraint.get_magnitude() > 1.0f)
        {
            MoveAbsolute(offset * 0.5f);
            mMomentum = mMomentum * 0.5f;
        }
        else
            MoveAbsolute(offset);
    }
    if (restrictWithinPanel && mPanel->get_clipping() != Clipping::None && dragEffect != DragEffect::MomentumAndSpring)
        RestrictWithinBounds(true, get_canMoveHorizontally(), get_canMoveVertically());
}

void UIScrollView::Scroll(float delta)
{
    if (!IsActive() || scrollWheelFactor == 0.0f)
        return;
    DisableSpring();
    // Once true, the flag is kept and the fit test is skipped; LateUpdate clears it when the view
    // has come to rest.
    mShouldMove = mShouldMove || get_shouldMove();
    // Turning the wheel the other way drops what is left of the earlier scroll. With 0.5 pending,
    // a delta of -1 at a factor of 0.25 gives -0.25, not 0.25. A delta of 0 counts as positive
    // here.
    if ((mScroll < 0.0f) != (delta < 0.0f))
        mScroll = 0.0f;
    mScroll = ViewFinite(mScroll + delta * scrollWheelFactor);
}

void UIScrollView::FadeScrollBars(float delta)
{
    // False only in the WhenDragging mode with no touch owning the view and almost no momentum. In
    // the other modes, a bar's visibility depends just on whether its axis overflows.
    const bool dragging = !(showScrollBars == ShowCondition::WhenDragging && mDragID == kNoDrag &&
                            mMomentum.get_magnitude() <= 0.01f);
    const auto fade = [delta](const zx::Ref<UIProgressBar>& bar, bool wished) {
        if (!bar)
            return;
        const float before = bar->get_alpha();
        // Fading in takes about a sixth of a second and fading out a third. A frame of 0.02
        // seconds adds 0.12 or takes away 0.06.
        float alpha = before + (wished ? delta * 6.0f : -delta * 3.0f);
        alpha = alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0f;
        if (before != alpha)
            bar->set_alpha(alpha);
    };
    fade(verticalScrollBar, dragging && get_shouldMoveVertically());
    fade(horizontalScrollBar, dragging && get_shouldMoveHorizontally());
}

void UIScrollView::LateUpdate()
{
    if (!api::Application::get_isPlaying())
        return;
    const float delta = UnscaledDeltaTime();
    // Comes before the mShouldMove test, because the bars of a view at rest still have to finish
    // fading.
    if (showScrollBars != ShowCondition::Always && (verticalScrollBar || horizontalScrollBar))
        FadeScrollBars(delta);
    if (!mShouldMove)
        return;
    mMomentum = api::Vector3(ViewFinite(mMomentum.x), ViewFinite(mMomentum.y), ViewFinite(mMomentum.z));
    if (mPressed)
    {
        mScroll = 0.0f;
        // While the view is pressed, Drag moves the content, so the travel returned here is
        // dropped and only the damping of the momentum counts. Holding the finger still before
        // lifting it therefore weakens the glide.
        ZUDAMath::SpringDampen(mMomentum, 9.0f, delta);
        return;
    }
    if (mMomentum.get_magnitude() > 0.0001f || mScroll != 0.0f)
    {
        if (!mTrans)
            mTrans = get_transform();
        // The wheel amount acts as a local push along the allowed axes. A pending 0.25 takes
        // 0.0125 off the momentum each frame while it eases towards 0.
        const api::Vector3 wheel = MaskLocal(api::Vector3(mScroll * 0.05f, mScroll * 0.05f, 0.0f));
        mMomentum = mMomentum - mTrans->TransformDirection(wheel);
        mScroll = ZUDAMath::SpringLerp(mScroll, 0.0f, 20.0f, delta);
        // Returns this frame's travel and damps the momentum itself, so the glide slows down from
        // frame to frame.
        const api::Vector3 d = ZUDAMath::SpringDampen(mMomentum, 9.0f, delta);
        MoveAbsolute(d);
        if (restrictWithinPanel && mPanel && mPanel->get_clipping() != Clipping::None)
        {
            // An active centring component takes the place of the limit check, so the two do not
            // pull the content towards different positions.
            if (centerOnChild && ZUDATools::GetActive(zx::Ref<api::Behaviour>(centerOnChild)))
            {
                // A paging centring waits for the release to choose the next item: the swipe alone moves it.
                if (centerOnChild->nextPageThreshold != 0.0f)
                {
                    mMomentum = api::Vector3(0.0f, 0.0f, 0.0f);
                    mScroll = 0.0f;
                }
                else
                    Recenter();
            }
            else
                RestrictWithinBounds(false, get_canMoveHorizontally(), get_canMoveVertically());
        }
        Notify(onMomentumMove);
        return;
    }
    mScroll = 0.0f;
    mMomentum = api::Vector3(0.0f, 0.0f, 0.0f);
    zx::Ref<SpringPanel> sp = GetComponent<SpringPanel>();
    // A spring that is still running counts as movement, so the stop is not reported until it has
    // been disabled.
    if (sp && sp->get_enabled())
        return;
    // With the flag down, later frames return early, and onStoppedMoving is sent once for each
    // time the view comes to rest here.
    mShouldMove = false;
    Notify(onStoppedMoving);
}
} // namespace kit

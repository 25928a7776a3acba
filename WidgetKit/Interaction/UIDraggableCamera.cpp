// Panning a camera by dragging: the drag, momentum and wheel scrolling, the view kept over the widgets under
// its root, and the forwarding component on the colliders it sees.
#include "WidgetKit/Interaction/UIDraggableCamera.h"

#include <cmath>

#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Tweens/SpringPosition.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace kit
{
namespace
{
// Damaged momentum or scroll amounts must not spread NaN through the camera's position.
api::Vector2 CameraFinite(api::Vector2 v)
{
    // Each axis is tested on its own, so a NaN in x becomes 0 while a good y is kept.
    return api::Vector2(std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f);
}
} // namespace

// The public fields are the stored settings. The private ones are marked NonSerialized, so
// momentum, bounds and press state are never saved with the component.
void UIDraggableCamera::Describe(zx::ClassBuilder<UIDraggableCamera>& b)
{
    // Start takes the Camera from this same object, and CalculateConstrainOffset gives zero
    // without one.
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::Camera>());
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Draggable Camera");
    b.Field("rootForBounds", &UIDraggableCamera::rootForBounds).Public();
    b.Field("scale", &UIDraggableCamera::scale).Public();
    b.Field("scrollWheelFactor", &UIDraggableCamera::scrollWheelFactor).Public();
    b.Field("dragEffect", &UIDraggableCamera::dragEffect).Public();
    b.Field("smoothDragStart", &UIDraggableCamera::smoothDragStart).Public();
    b.Field("momentumAmount", &UIDraggableCamera::momentumAmount).Public();
    b.Field("mCam", &UIDraggableCamera::mCam).Private().NonSerialized();
    b.Field("mTrans", &UIDraggableCamera::mTrans).Private().NonSerialized();
    b.Field("mPressed", &UIDraggableCamera::mPressed).Private().NonSerialized();
    b.Field("mMomentum", &UIDraggableCamera::mMomentum).Private().NonSerialized();
    b.Field("mBounds", &UIDraggableCamera::mBounds).Private().NonSerialized();
    b.Field("mScroll", &UIDraggableCamera::mScroll).Private().NonSerialized();
    b.Field("mRoot", &UIDraggableCamera::mRoot).Private().NonSerialized();
    b.Field("mDragStarted", &UIDraggableCamera::mDragStarted).Private().NonSerialized();
    b.Method<&UIDraggableCamera::get_currentMomentum>("get_currentMomentum");
    b.Method<&UIDraggableCamera::set_currentMomentum>("set_currentMomentum");
    b.Method<&UIDraggableCamera::CalculateConstrainOffset>("CalculateConstrainOffset");
    b.Method<&UIDraggableCamera::ConstrainToBounds>("ConstrainToBounds");
    b.Method<&UIDraggableCamera::Press>("Press");
    b.Method<&UIDraggableCamera::Drag>("Drag");
    b.Method<&UIDraggableCamera::Scroll>("Scroll");
}

void UIDraggableCamera::Ctor()
{
    // A scale of 0 on one axis locks it for both dragging and the wheel, since each multiplies by
    // scale.
    scale = api::Vector2(1.0f, 1.0f);
    dragEffect = UIDragObject::DragEffect::MomentumAndSpring;
    smoothDragStart = true;
    momentumAmount = 35.0f;
}

// Caches what the other methods use. Drag and ConstrainToBounds return early until mTrans is set
// here.
void UIDraggableCamera::Start()
{
    mCam = GetComponent<api::Camera>();
    mTrans = get_transform();
    // The root is optional: without one, Drag applies its delta unadjusted.
    mRoot = ZUDATools::FindInParents<UIRoot>(get_gameObject());
    if (!rootForBounds)
    {
        api::Debug::LogError(zx::Str(zx::ToUtf8(ZUDATools::GetHierarchy(get_gameObject())) +
                                     " needs the 'Root For Bounds' parameter to be set"),
                             zx::Ref<api::Object>(this));
        set_enabled(false);
    }
}

// Stops the spring that ConstrainToBounds may have started, so it does not pull against the
// finger. Without a SpringPosition on the object nothing happens.
void UIDraggableCamera::DisableSpring()
{
    if (zx::Ref<SpringPosition> sp = GetComponent<SpringPosition>())
        sp->set_enabled(false);
}

// Works from mBounds as last measured and does not refresh it, so callers must do that first:
// Press measures once for the whole drag, Update after each momentum step.
api::Vector3 UIDraggableCamera::CalculateConstrainOffset()
{
    if (!rootForBounds || rootForBounds->get_childCount() == 0 || !mCam)
        return api::Vector3(0.0f, 0.0f, 0.0f);
    const api::Rect rect = mCam->get_rect();
    const float w = static_cast<float>(api::Screen::get_width());
    const float h = static_cast<float>(api::Screen::get_height());
    // The camera's rect holds fractions of the screen, while ScreenToWorldPoint takes pixels. A
    // rect from 0.5 to 1 across an 800 pixel wide screen gives 400 and 800.
    const api::Vector3 bottomLeft = mCam->ScreenToWorldPoint(api::Vector3(rect.get_xMin() * w, rect.get_yMin() * h, 0.0f));
    const api::Vector3 topRight = mCam->ScreenToWorldPoint(api::Vector3(rect.get_xMax() * w, rect.get_yMax() * h, 0.0f));
    const api::Vector3 min = mBounds.get_min(), max = mBounds.get_max();
    const api::Vector2 offset = ZUDAMath::ConstrainRect(api::Vector2(min.x, min.y), api::Vector2(max.x, max.y),
                                                        api::Vector2(bottomLeft.x, bottomLeft.y),
                                                        api::Vector2(topRight.x, topRight.y));
    // z stays 0, so constraining never changes the camera's depth.
    return api::Vector3(offset.x, offset.y, 0.0f);
}

bool UIDraggableCamera::ConstrainToBounds(bool immediate)
{
    if (!mTrans || !rootForBounds)
        return false;
    const api::Vector3 offset = CalculateConstrainOffset();
    // NaN from damaged widgets fails this test as well: nothing to constrain.
    if (!(offset.get_sqrMagnitude() > 0.0f))
        return false;
    // The offset says how far the widgets would have to shift. The camera moves instead, so it is
    // subtracted: widgets needing +30 in x put the camera 30 lower in x.
    if (immediate)
        mTrans->set_position(mTrans->get_position() - offset);
    else if (zx::Ref<SpringPosition> sp = SpringPosition::Begin(get_gameObject(), mTrans->get_position() - offset, 13.0f))
    {
        // The spring's goal was computed from get_position, a world position, so the spring has to
        // work in world space too.
        sp->worldSpace = true;
        // Matches the unscaled time used by Update, so the view also settles while the game's time
        // is stopped.
        sp->ignoreTimeScale = true;
    }
    return true;
}

// Begins or ends a drag. A press measures the widgets and halts all leftover motion; a release
// starts the spring back only for MomentumAndSpring, since Drag already holds the view in bounds
// for the other effects.
void UIDraggableCamera::Press(bool isPressed)
{
    // Reset on every press, so that smoothDragStart applies again to each new drag.
    if (isPressed)
        mDragStarted = false;
    if (!rootForBounds)
        return;
    mPressed = isPressed;
    if (isPressed)
    {
        // Measured before any Drag call, because Drag constrains against these bounds without
        // measuring again.
        mBounds = ZUDAMath::CalculateAbsoluteWidgetBounds(rootForBounds);
        mMomentum = api::Vector2(0.0f, 0.0f);
        mScroll = 0.0f;
        DisableSpring();
    }
    else if (dragEffect == UIDragObject::DragEffect::MomentumAndSpring)
        ConstrainToBounds(false);
}

// Moves the camera at once by the adjusted delta and builds up the momentum that Update spends
// after release.
void UIDraggableCamera::Drag(api::Vector2 delta)
{
    zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch;
    if (!touch || !mTrans)
        return;
    // With smoothDragStart the first drag event of a press is swallowed: its delta moves nothing
    // and adds no momentum.
    if (smoothDragStart && !mDragStarted)
    {
        mDragStarted = true;
        return;
    }
    touch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    // Turns screen pixels into the root's units: with an adjustment of 2, a 10 pixel drag counts
    // as 20.
    if (mRoot)
        delta = delta * mRoot->get_pixelSizeAdjustment();
    // Negated because the camera moves, not the widgets: it goes left when the finger goes right,
    // so the content follows the finger.
    const api::Vector2 offset(-delta.x * scale.x, -delta.y * scale.y);
    mTrans->set_localPosition(mTrans->get_localPosition() + api::Vector3(offset.x, offset.y, 0.0f));
    // The new momentum is the old plus 0.67 of the weighted offset. At the default amount of 35 an
    // offset of 10 weighs 3.5, so a drag from rest gives 2.345.
    mMomentum = CameraFinite(api::Vector2::Lerp(mMomentum, mMomentum + offset * (0.01f * momentumAmount), 0.67f));
    // None and Momentum are kept in bounds during the drag itself, and hitting the edge drops the
    // momentum so the camera does not push on after release. MomentumAndSpring may overshoot until
    // then.
    if (dragEffect != UIDragObject::DragEffect::MomentumAndSpring && ConstrainToBounds(true))
    {
        mMomentum = api::Vector2(0.0f, 0.0f);
        mScroll = 0.0f;
    }
}

// Only stores the wheel amount; Update turns it into momentum and movement.
void UIDraggableCamera::Scroll(float delta)
{
    if (!ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)))
        return;
    // Turning the wheel the other way discards what is left of the old direction, so the reversal
    // takes effect immediately.
    if ((mScroll < 0.0f) != (delta < 0.0f))
        mScroll = 0.0f;
    mScroll += delta * scrollWheelFactor;
    if (!std::isfinite(mScroll))
        mScroll = 0.0f;
}

// While pressed, Drag owns the position and this only fades momentum, so holding the finger still
// before release reduces the glide. Otherwise wheel input is added to momentum, momentum moves the
// camera, and the result is constrained.
void UIDraggableCamera::Update()
{
    const float dt = UIScrollView::UnscaledDeltaTime();
    if (mPressed)
        DisableSpring();
    else
    {
        // With a scale of 1, a stored scroll of 0.1 adds 2 to the momentum in this update; the
        // next line then eases the scroll towards 0.
        mMomentum = CameraFinite(mMomentum + scale * (mScroll * 20.0f));
        mScroll = ZUDAMath::SpringLerp(mScroll, 0.0f, 20.0f, dt);
        if (mMomentum.get_magnitude() > 0.01f && mTrans)
        {
            // SpringDampen returns the distance for this frame and also reduces mMomentum.
            const api::Vector2 step = ZUDAMath::SpringDampen(mMomentum, 9.0f, dt);
            mTrans->set_localPosition(mTrans->get_localPosition() + api::Vector3(step.x, step.y, 0.0f));
            // Measured again because widgets may have moved since the press, and ConstrainToBounds
            // relies on mBounds.
            if (rootForBounds)
                mBounds = ZUDAMath::CalculateAbsoluteWidgetBounds(rootForBounds);
            // Nothing to correct means the view is in bounds, so a spring started in an earlier
            // frame must not keep pulling.
            if (!ConstrainToBounds(dragEffect == UIDragObject::DragEffect::None))
                DisableSpring();
            return;
        }
    }
    // Reached while pressed or when momentum is too small to move anything; leftover wheel input
    // is dropped rather than released later.
    mScroll = 0.0f;
    // The returned step is ignored on purpose: only the damping of mMomentum is wanted.
    ZUDAMath::SpringDampen(mMomentum, 9.0f, dt);
}

// ---- UIDragCamera ------------------------------------------------------------------------------------------

void UIDragCamera::Describe(zx::ClassBuilder<UIDragCamera>& b)
{
    // Lets Awake run in the editor as well, so the camera reference is filled in there.
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Drag Camera");
    b.Field("draggableCamera", &UIDragCamera::draggableCamera).Public();
}

// A camera assigned by hand is kept; otherwise the search goes up through the parents.
void UIDragCamera::Awake()
{
    if (!draggableCamera)
        draggableCamera = ZUDATools::FindInParents<UIDraggableCamera>(get_gameObject());
}

// The presses forwarded here must reach the camera before its drags, since Press measures the
// bounds that Drag uses.
void UIDragCamera::OnPress(bool isPressed)
{
    if (ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)) && draggableCamera)
        draggableCamera->Press(isPressed);
}

void UIDragCamera::OnDrag(api::Vector2 delta)
{
    if (ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)) && draggableCamera)
        draggableCamera->Drag(delta);
}

// Needs no press first: the wheel amount is picked up by the camera's next Update.
void UIDragCamera::OnScroll(float delta)
{
    if (ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)) && draggableCamera)
        draggableCamera->Scroll(delta);
}
} // namespace kit

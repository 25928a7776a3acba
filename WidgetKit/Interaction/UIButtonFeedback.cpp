// The transform feedbacks: one set of handlers shared by the three, each class giving its rest value, how an
// offset combines with it and the tween that moves there.
#include "WidgetKit/Interaction/UIButtonFeedback.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Tweens/TransformTweens.h"

namespace kit
{
namespace
{
// Runs three transform feedbacks through one set of templates: the templates decide when to move,
// and the class passed in supplies Rest, Combine, ReadRest, TweenTo and SnapToRest. The rest value
// is read from the target once, by Start or by an earlier hover or press. Goals are computed from
// that stored value and not from where the target stands, so interrupted tweens do not add up.
// Disabling the component snaps the target back to rest.
template<class F> void FeedbackStart(F& f)
{
    if (f.mStarted)
        return;
    // Guards against a second read: taken during a tween, it would store a displaced value as the
    // rest.
    f.mStarted = true;
    if (!f.tweenTarget)
        f.tweenTarget = f.get_transform();
    // ReadRest dereferences tweenTarget, so the fallback to the component's own transform has to
    // come first.
    f.ReadRest();
}

template<class F> void FeedbackHover(F& f, bool isOver)
{
    if (!f.get_enabled())
        return;
    if (!f.mStarted)
        FeedbackStart(f);
    f.TweenTo(isOver ? f.Combine(f.hover) : f.Rest());
}

template<class F> void FeedbackPress(F& f, bool isPressed)
{
    if (!f.get_enabled())
        return;
    if (!f.mStarted)
        FeedbackStart(f);
    // With a rest position of (10, 20, 0) and the default offset (2, -2, 0) the press goal is (12,
    // 18, 0). On release the goal is the hover value if the object is still highlighted, otherwise
    // the rest.
    if (isPressed)
        f.TweenTo(f.Combine(f.pressed));
    else
        f.TweenTo(UICamera::IsHighlighted(f.get_gameObject()) ? f.Combine(f.hover) : f.Rest());
}

template<class F> void FeedbackSelect(F& f, bool isSelected)
{
    if (!f.get_enabled())
        return;
    // Losing selection ends the hover look under any control scheme, while gaining it counts as
    // hover just for a controller.
    if (!isSelected || UICamera::currentScheme == UICamera::ControlScheme::Controller)
        f.OnHover(isSelected);
}

template<class F> void FeedbackEnable(F& f)
{
    // Before the first start no rest value exists to tween from or back to, so the first enabling
    // does nothing.
    if (f.mStarted)
        f.OnHover(UICamera::IsHighlighted(f.get_gameObject()));
}

template<class F> void FeedbackDisable(F& f)
{
    if (f.mStarted && f.tweenTarget)
        f.SnapToRest();
}

// A running tween of kind T on the target: back to `rest` at once and off.
template<class T, class V> void SnapTween(const zx::Ref<api::Transform>& target, V rest)
{
    if (zx::Ref<T> tween = target->GetComponent<T>())
    {
        // The value is set as well as the tween stopped; stopping alone would leave the target
        // partway.
        tween->set_value(rest);
        tween->set_enabled(false);
    }
}

template<class T, class V> void StartTween(const zx::Ref<api::Transform>& target, float duration, V goal)
{
    if (zx::Ref<T> tween = T::Begin(target->get_gameObject(), duration, goal))
        tween->method = UITweener::Method::EaseInOut;
}

template<class F> void DescribeFeedback(zx::ClassBuilder<F>& b, const char* menu)
{
    // The `template` keyword is required because the type of `b` depends on F; without it the `<`
    // would parse as a comparison.
    b.template Attribute<api::AddComponentMenu>(menu);
    b.Field("tweenTarget", &F::tweenTarget).Public();
    b.Field("hover", &F::hover).Public();
    b.Field("pressed", &F::pressed).Public();
    b.Field("duration", &F::duration).Public();
    b.Field("mStarted", &F::mStarted).Private().NonSerialized();
}
} // namespace

// ---- UIButtonOffset ------------------------------------------------------------------------------------

void UIButtonOffset::Describe(zx::ClassBuilder<UIButtonOffset>& b)
{
    DescribeFeedback(b, "ZUDA/Interaction/Button Offset");
    b.Field("mPos", &UIButtonOffset::mPos).Private().NonSerialized();
}

void UIButtonOffset::Ctor()
{
    // A zero offset makes the hover goal equal to the rest position, so by default just a press
    // moves the target.
    hover = api::Vector3::get_zero();
    pressed = api::Vector3(2.0f, -2.0f, 0.0f);
    duration = 0.2f;
}

// Read once: if other code moves the target later, the next tween still works from the position
// stored here.
void UIButtonOffset::ReadRest() { mPos = tweenTarget->get_localPosition(); }
void UIButtonOffset::TweenTo(api::Vector3 goal) { StartTween<TweenPosition>(tweenTarget, duration, goal); }
void UIButtonOffset::SnapToRest() { SnapTween<TweenPosition>(tweenTarget, mPos); }
void UIButtonOffset::Start() { FeedbackStart(*this); }
void UIButtonOffset::OnEnable() { FeedbackEnable(*this); }
void UIButtonOffset::OnDisable() { FeedbackDisable(*this); }
void UIButtonOffset::OnPress(bool isPressed) { FeedbackPress(*this, isPressed); }
void UIButtonOffset::OnHover(bool isOver) { FeedbackHover(*this, isOver); }
void UIButtonOffset::OnSelect(bool isSelected) { FeedbackSelect(*this, isSelected); }

// ---- UIButtonRotation ----------------------------------------------------------------------------------

void UIButtonRotation::Describe(zx::ClassBuilder<UIButtonRotation>& b)
{
    DescribeFeedback(b, "ZUDA/Interaction/Button Rotation");
    b.Field("mRot", &UIButtonRotation::mRot).Private().NonSerialized();
}

void UIButtonRotation::Ctor()
{
    // Zero angles give the identity rotation, so this feedback shows nothing until angles are set.
    hover = api::Vector3::get_zero();
    pressed = api::Vector3::get_zero();
    duration = 0.2f;
    // Identity is a valid rotation, which an all-zero quaternion is not.
    mRot = api::Quaternion::get_identity();
}

void UIButtonRotation::ReadRest() { mRot = tweenTarget->get_localRotation(); }
void UIButtonRotation::TweenTo(api::Quaternion goal) { StartTween<TweenRotation>(tweenTarget, duration, goal); }
void UIButtonRotation::SnapToRest() { SnapTween<TweenRotation>(tweenTarget, mRot); }
void UIButtonRotation::Start() { FeedbackStart(*this); }
void UIButtonRotation::OnEnable() { FeedbackEnable(*this); }
void UIButtonRotation::OnDisable() { FeedbackDisable(*this); }
void UIButtonRotation::OnPress(bool isPressed) { FeedbackPress(*this, isPressed); }
void UIButtonRotation::OnHover(bool isOver) { FeedbackHover(*this, isOver); }
void UIButtonRotation::OnSelect(bool isSelected) { FeedbackSelect(*this, isSelected); }

// ---- UIButtonScale -------------------------------------------------------------------------------------

void UIButtonScale::Describe(zx::ClassBuilder<UIButtonScale>& b)
{
    DescribeFeedback(b, "ZUDA/Interaction/Button Scale");
    b.Field("mScale", &UIButtonScale::mScale).Private().NonSerialized();
}

void UIButtonScale::Ctor()
{
    // These are factors of the rest scale: a target resting at 2 goes to 2.2 on hover and 2.1 on
    // press, so pressing a hovered button shrinks it slightly.
    hover = api::Vector3(1.1f, 1.1f, 1.1f);
    pressed = api::Vector3(1.05f, 1.05f, 1.05f);
    duration = 0.2f;
}

void UIButtonScale::ReadRest() { mScale = tweenTarget->get_localScale(); }
void UIButtonScale::TweenTo(api::Vector3 goal) { StartTween<TweenScale>(tweenTarget, duration, goal); }
void UIButtonScale::SnapToRest() { SnapTween<TweenScale>(tweenTarget, mScale); }
void UIButtonScale::Start() { FeedbackStart(*this); }
void UIButtonScale::OnEnable() { FeedbackEnable(*this); }
void UIButtonScale::OnDisable() { FeedbackDisable(*this); }
void UIButtonScale::OnPress(bool isPressed) { FeedbackPress(*this, isPressed); }
void UIButtonScale::OnHover(bool isOver) { FeedbackHover(*this, isOver); }
void UIButtonScale::OnSelect(bool isSelected) { FeedbackSelect(*this, isSelected); }
} // namespace kit

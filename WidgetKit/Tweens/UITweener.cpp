// The tween clock, easing and finish notifications.
#include "WidgetKit/Tweens/UITweener.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "WidgetKit/Internal/RealTime.h"

namespace kit
{
namespace
{
// The single-precision constants the easing is defined with.
constexpr float kTweenHalfPi = 1.5707964f;
constexpr float kTweenTwoPi = 6.2831855f;

float TweenClamp01(float v)
{
    // NaN stays out: a damaged factor samples the start.
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

float TweenSine(float x)
{
    // The sine is taken in double and rounded once to float.
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
} // namespace

// Set only while Finish sends notifications. It tells callbacks which tween ended and also serves
// as the guard against nested notifications.
zx::Ref<UITweener> UITweener::current;

void UITweener::Describe(zx::ClassBuilder<UITweener>& b)
{
    b.Static("current", &UITweener::current);
    b.Field("method", &UITweener::method).Public().HideInInspector();
    b.Field("style", &UITweener::style).Public().HideInInspector();
    b.Field("animationCurve", &UITweener::animationCurve).Public().HideInInspector();
    b.Field("ignoreTimeScale", &UITweener::ignoreTimeScale).Public().HideInInspector();
    b.Field("delay", &UITweener::delay).Public().HideInInspector();
    b.Field("duration", &UITweener::duration).Public().HideInInspector();
    b.Field("steeperCurves", &UITweener::steeperCurves).Public().HideInInspector();
    b.Field("tweenGroup", &UITweener::tweenGroup).Public().HideInInspector();
    b.Field("onFinished", &UITweener::onFinished).Public().HideInInspector();
    b.Field("eventReceiver", &UITweener::eventReceiver).Public().HideInInspector();
    b.Field("callWhenFinished", &UITweener::callWhenFinished).Public().HideInInspector();
    // From here on the fields are the state of a run, kept out of stored data so that no
    // half-played tween is saved.
    b.Field("mStarted", &UITweener::mStarted).NonSerialized();
    b.Field("mStartTime", &UITweener::mStartTime).NonSerialized();
    b.Field("mDuration", &UITweener::mDuration).NonSerialized();
    b.Field("mAmountPerDelta", &UITweener::mAmountPerDelta).NonSerialized();
    b.Field("mFactor", &UITweener::mFactor).NonSerialized();
    b.Field("mTemp", &UITweener::mTemp).NonSerialized();
    b.Field("mLinearCurve", &UITweener::mLinearCurve).NonSerialized();
    b.Method<&UITweener::get_amountPerDelta>("get_amountPerDelta");
    b.Method<&UITweener::get_tweenFactor>("get_tweenFactor");
    b.Method<&UITweener::set_tweenFactor>("set_tweenFactor");
    b.Method<&UITweener::Sample>("Sample");
    b.Method<&UITweener::Play>("Play");
    b.Method<&UITweener::PlayForward>("PlayForward");
    b.Method<&UITweener::PlayReverse>("PlayReverse");
    b.Method<&UITweener::ResetToBeginning>("ResetToBeginning");
    b.Method<&UITweener::Toggle>("Toggle");
    b.Method<&UITweener::SetStartToCurrentValue>("SetStartToCurrentValue").Virtual();
    b.Method<&UITweener::SetEndToCurrentValue>("SetEndToCurrentValue").Virtual();
}

// The slope leaving the first key and the one entering the second are both 1, which makes a
// straight line from (0, 0) to (1, 1). Each call makes a new curve, so tweens do not share one.
zx::Ref<api::AnimationCurve> UITweener::DefaultCurve()
{
    zx::Ref<zx::Array<api::Keyframe>> keys = zx::Array<api::Keyframe>::New(2);
    keys->Data()[0] = api::Keyframe{0.0f, 0.0f, 0.0f, 1.0f};
    keys->Data()[1] = api::Keyframe{1.0f, 1.0f, 1.0f, 0.0f};
    return zx::New<api::AnimationCurve>(keys);
}

void UITweener::Ctor()
{
    method = Method::Linear;
    style = Style::Once;
    animationCurve = DefaultCurve();
    ignoreTimeScale = true;
    delay = 0.0f;
    duration = 1.0f;
    steeperCurves = false;
    tweenGroup = 0;
    onFinished = zx::New<EventDelegate::List>();
    // The positive sign means forward, and get_amountPerDelta keeps it when it derives the size.
    // If duration and mDuration are both 0 nothing is derived and 1000 stands, the same rate a
    // derivation would give.
    mAmountPerDelta = 1000.0f;
}

float UITweener::UnscaledDeltaTime()
{
    const TestClock& clock = Clock();
    return clock.active ? clock.unscaledDeltaTime : RealTime::get_deltaTime();
}

// A leftover current would silence the finish notifications of every later tween.
void UITweener::ResetForTests()
{
    Clock() = TestClock();
    current = nullptr;
}

// Only stores the factor; the object does not change until the next sample.
void UITweener::set_tweenFactor(float value)
{
    mFactor = TweenClamp01(value);
}

void UITweener::Reset()
{
    if (!mStarted)
    {
        SetStartToCurrentValue();
        SetEndToCurrentValue();
    }
}

// Takes the first clock step at once, which fixes the start time; with a delay still to run,
// nothing is sampled.
void UITweener::Start()
{
    Update();
}

// Both values must come from the same clock: time is compared with the start time while delta
// moves the factor.
void UITweener::EngineClock(bool unscaled, float& delta, float& time)
{
    delta = unscaled ? RealTime::get_deltaTime() : api::Time::get_deltaTime();
    time = unscaled ? RealTime::get_time() : api::Time::get_time();
}

bool UITweener::Settle(float factor)
{
    const Style tweenStyle = style;
    if (tweenStyle == Style::Loop)
    {
        // A factor of 1.25 goes on at 0.25; exactly 1 is kept, so the end itself is shown.
        if (factor > 1.0f)
            factor -= std::floor(factor);
    }
    else if (tweenStyle == Style::PingPong)
    {
        if (factor > 1.0f)
        {
            // Overshoot is reflected and whole turns dropped: 1.25 becomes 0.75, and so does 2.25
            // after a long frame. The negated rate then runs back towards 0.
            factor = 1.0f - (factor - std::floor(factor));
            mAmountPerDelta = -mAmountPerDelta;
        }
        else if (factor < 0.0f)
        {
            factor = -factor;
            factor -= std::floor(factor);
            mAmountPerDelta = -mAmountPerDelta;
        }
    }
    // Stored before the end test because Finish reads mFactor.
    mFactor = factor;

    // The comparisons are strict, so a play landing exactly on 1 is sampled normally and ends on
    // its next step.
    if (tweenStyle == Style::Once && (duration == 0.0f || factor > 1.0f || factor < 0.0f))
    {
        Finish();
        return false;
    }
    return true;
}

void UITweener::Update()
{
    float factor;
    // Advance may leave factor unset when it returns Nothing, so it must not be read then.
    if (Advance(factor) != Stepped::Nothing)
        Sample(factor, false);
}

void UITweener::Finish()
{
    // Overshoot such as 1.04 becomes exactly 1, which the equality tests below rely on. The
    // closing sample and the disabling come before the notifications, so a callback sees the final
    // value and may start the tween again without being switched off afterwards.
    mFactor = TweenClamp01(mFactor);
    Sample(mFactor, true);
    if (duration == 0.0f || (mFactor == 1.0f && mAmountPerDelta > 0.0f) || (mFactor == 0.0f && mAmountPerDelta < 0.0f))
        set_enabled(false);

    // A tween that ends while another sends its notifications sends none.
    if (!current.IsNull())
        return;
    current = zx::Ref<UITweener>(this);
    struct ClearCurrentTween
    {
        // Clears the guard on every way out of the function, an exception included.
        ~ClearCurrentTween() { UITweener::current = nullptr; }
    } clear;
    if (!onFinished.IsNull())
    {
        // The list is moved aside before it runs, so delegates added by a callback land in the new
        // list and wait for the next finish.
        mTemp = onFinished;
        onFinished = zx::New<EventDelegate::List>();
        EventDelegate::Execute(mTemp);
        for (int32_t i = 0; !mTemp.IsNull() && i < mTemp->Count(); ++i)
        {
            zx::Ref<EventDelegate> ed = (*mTemp)[i];
            // Repeating delegates go back for the next play; one-shot ones are dropped with mTemp.
            if (!ed.IsNull() && !ed->oneShot)
                EventDelegate::Add(onFinished, ed, ed->oneShot);
        }
        mTemp = nullptr;
    }
    // Read after the callbacks have run, so one that begins this tween anew, which clears both
    // fields, also cancels this message.
    if (eventReceiver && !zx::String::IsNullOrEmpty(callWhenFinished))
        eventReceiver->SendMessage(callWhenFinished, zx::Ref<zx::Object>(this), api::SendMessageOptions::DontRequireReceiver);
}

// Four parabolas that meet at about 1. The first climbs from 0 to 1 at 0.363636; the others dip to
// 0.75, 0.9375 and 0.984375 and return to 1.
float UITweener::BounceLogic(float v)
{
    if (v < 0.363636f)
        return 7.5625f * v * v;
    if (v < 0.727272f)
    {
        v -= 0.545454f;
        return 7.5625f * v * v + 0.75f;
    }
    if (v < 0.90909f)
    {
        v -= 0.818181f;
        return 7.5625f * v * v + 0.9375f;
    }
    v -= 0.9545454f;
    return 7.5625f * v * v + 0.984375f;
}

float UITweener::Ease(Method easing, bool steeper, float factor)
{
    float v = TweenClamp01(factor);
    switch (easing)
    {
    case Method::EaseIn:
        // Slow start: 0.5 gives about 0.293, and 0.086 when steeper.
        v = 1.0f - TweenSine(kTweenHalfPi * (1.0f - v));
        if (steeper)
            v *= v;
        break;
    case Method::EaseOut:
        v = TweenSine(kTweenHalfPi * v);
        if (steeper)
        {
            // Squares the distance left to the end: 0.707 leaves 0.293, squared 0.086, giving
            // 0.914.
            v = 1.0f - v;
            v = 1.0f - v * v;
        }
        break;
    case Method::EaseInOut:
        // The sine term is 0 at both ends and in the middle, so 0, 0.5 and 1 stay put while 0.25
        // drops to about 0.091.
        v -= TweenSine(kTweenTwoPi * v) / kTweenTwoPi;
        if (steeper)
        {
            // Moves the range to -1..1 so both halves share one formula, squares the distance to
            // the nearer end, then moves back: 0.091 becomes about 0.017.
            v = v * 2.0f - 1.0f;
            const float sign = v < 0.0f ? -1.0f : 1.0f;
            v = 1.0f - std::fabs(v);
            v = 1.0f - v * v;
            v = sign * v * 0.5f + 0.5f;
        }
        break;
    case Method::BounceIn:
        v = BounceLogic(v);
        break;
    case Method::BounceOut:
        // The same bounce mirrored in time and value, so the small bounces come first.
        v = 1.0f - BounceLogic(1.0f - v);
        break;
    default:
        // Linear, and stored values outside the enumeration.
        break;
    }
    return v;
}

// Works on the factor passed in and leaves mFactor alone, so sampling does not move the play.
void UITweener::Sample(float factor, bool isFinished)
{
    // Most tweens are linear: their easing is the clamp alone, without the call.
    float v = method == Method::Linear ? TweenClamp01(factor) : Ease(method, steeperCurves, factor);
    // Keys (0, 0) and (1, 1) with unit slopes make the segment's cubic u * 1 + 0 with u = v - 0, which is
    // v + 0 to the bit (a negative zero comes out positive); the end and anything outside go to the curve.
    if (!animationCurve.IsNull() && animationCurve.Get() == mLinearCurve.Get() && v >= 0.0f && v < 1.0f)
        v = v + 0.0f;
    else if (!animationCurve.IsNull())
        v = animationCurve->Evaluate(v);
    OnUpdate(v, isFinished);
}

// Direction is the sign of the rate. The factor and start are kept, so a running tween turns round
// where it is, and the step at the end may already finish it.
void UITweener::Play(bool forward)
{
    mAmountPerDelta = std::fabs(get_amountPerDelta());
    if (!forward)
        mAmountPerDelta = -mAmountPerDelta;
    set_enabled(true);
    Update();
}

void UITweener::ResetToBeginning()
{
    ClearStart();
    // The beginning depends on direction: a reverse play starts from 1. With the start cleared,
    // the delay counts again.
    mFactor = get_amountPerDelta() < 0.0f ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

void UITweener::Toggle()
{
    // Anywhere past 0 the direction flips; at 0 the only way is forward. Unlike Play, no step is
    // taken here.
    if (mFactor > 0.0f)
        mAmountPerDelta = -get_amountPerDelta();
    else
        mAmountPerDelta = std::fabs(get_amountPerDelta());
    set_enabled(true);
}

void UITweener::OnDisable()
{
    // The delay counts again after enabling, while the factor is kept.
    ClearStart();
}

// Searches both lists because a callback may remove a delegate while Finish has the list in mTemp;
// otherwise it would be put back afterwards. The first match in each list goes.
void UITweener::RemoveOnFinished(zx::Ref<EventDelegate> del)
{
    if (!onFinished.IsNull())
        for (int32_t i = 0; i < onFinished->Count(); ++i)
        {
            zx::Ref<EventDelegate> ed = (*onFinished)[i];
            if (!ed.IsNull() && ed->Equals(zx::Ref<zx::Object>(del.GetObject())))
            {
                onFinished->RemoveAt(i);
                break;
            }
        }
    if (!mTemp.IsNull())
        for (int32_t i = 0; i < mTemp->Count(); ++i)
        {
            zx::Ref<EventDelegate> ed = (*mTemp)[i];
            if (!ed.IsNull() && ed->Equals(zx::Ref<zx::Object>(del.GetObject())))
            {
                mTemp->RemoveAt(i);
                break;
            }
        }
}

void UITweener::PrepareBegin(float newDuration)
{
    ClearStart();
    duration = newDuration;
    mFactor = 0.0f;
    // Needs the new duration already set, since the rate derives from it; the absolute value drops
    // a reverse direction left by an earlier play.
    mAmountPerDelta = std::fabs(get_amountPerDelta());
    style = Style::Once;
    animationCurve = DefaultCurve();
    // Sample recognises the linear curve by this identity, so assigning another curve turns its
    // shortcut off.
    mLinearCurve = animationCurve;
    // The legacy receiver is cleared, but onFinished keeps its delegates across plays.
    eventReceiver = nullptr;
    callWhenFinished = nullptr;
    set_enabled(true);
}
} // namespace kit

// UITweener: the base of the kit's tweens. It runs a factor from 0 to 1 (or back) over a duration after an
// optional delay, in real or scaled time, once, looping or ping-ponging; shapes it by an easing method and an
// animation curve; and hands the result to the tween's OnUpdate. A one-time play that ends notifies its
// finish list and the legacy finish message.
#pragma once

#include <cstdint>
#include <limits>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Animation/ScriptApi/AnimationCurve.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace kit
{
// The direction type of the animation and tween triggers.
enum class Direction : int32_t
{
    Reverse = -1,
    Toggle = 0,
    Forward = 1,
};

class UITweener : public api::DuruZizezodov
{
public:
    enum class Method : int32_t
    {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        BounceIn = 4,
        BounceOut = 5,
    };
    enum class Style : int32_t
    {
        Once = 0,
        Loop = 1,
        PingPong = 2,
    };

    static void Describe(zx::ClassBuilder<UITweener>& b);
    void Ctor();

    inline float get_amountPerDelta();
    float get_tweenFactor() { return mFactor; }
    void set_tweenFactor(float value);
    Direction get_direction() { return get_amountPerDelta() < 0.0f ? Direction::Reverse : Direction::Forward; }

    void Reset();
    virtual void Start();
    void Update();
    void OnDisable();

    void Sample(float factor, bool isFinished);
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void ResetToBeginning();
    void Toggle();

    void SetOnFinished(zx::Ref<EventDelegate::Callback> del) { EventDelegate::Set(onFinished, del); }
    void SetOnFinished(zx::Ref<EventDelegate> del) { EventDelegate::Set(onFinished, del); }
    void AddOnFinished(zx::Ref<EventDelegate::Callback> del) { EventDelegate::Add(onFinished, del); }
    void AddOnFinished(zx::Ref<EventDelegate> del) { EventDelegate::Add(onFinished, del); }
    void RemoveOnFinished(zx::Ref<EventDelegate> del);

    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

    // The group-0 tween of class T on `go` (added when there is none), prepared for a new one-time play.
    template<class T> static zx::Ref<T> Begin(zx::Ref<api::GameObject> go, float duration);

    // The easing of `factor` (clamped to 0..1) by a method, before the curve.
    static float Ease(Method method, bool steeper, float factor);
    static float BounceLogic(float v);

    // A clock that stands in for the engine's in tests: both times advance only when the test says so.
    struct TestClock
    {
        bool active = false;
        float time = 0.0f, deltaTime = 0.0f, unscaledTime = 0.0f, unscaledDeltaTime = 0.0f;
    };
    static TestClock& Clock() { return s_TestClock; }
    // The unscaled frame time: the test clock's when a test drives it, else the engine's.
    static float UnscaledDeltaTime();
    static void ResetForTests();

    static zx::Ref<UITweener> current;

protected:
    virtual void OnUpdate(float factor, bool isFinished) = 0;
    static zx::Ref<api::AnimationCurve> DefaultCurve();
    void PrepareBegin(float newDuration);
    // What Update's clock step leaves to sample.
    enum class Stepped : uint8_t
    {
        Nothing, // the delay runs, or a one-time play has ended (Finish sampled it)
        Inside,  // a factor strictly between 0 and 1
        Settled, // any other factor: an end, or wrapped
    };
    // Update's clock step, in line so that a tween's own Update can sample without the virtual call: the
    // advanced and wrapped factor, already stored, for the caller to sample.
    [[gnu::always_inline]] inline Stepped Advance(float& factor);

    // The fields. Their order here places them in memory only (the describe block's order is how they are
    // stored): what a frame's step does not read first, then what it reads, together and next to the fields
    // of a subclass, so that a step touches two cache lines of its tween.
public:
    float delay;
    int32_t tweenGroup;
    zx::Ref<EventDelegate::List> onFinished;
    zx::Ref<api::GameObject> eventReceiver;
    zx::Ref<zx::String> callWhenFinished;

protected:
    zx::Ref<EventDelegate::List> mTemp;

public:
    Method method;
    Style style;
    float duration;

protected:
    float mStartTime;
    float mDuration;
    float mAmountPerDelta;
    float mFactor;
    // The duration a subclass's quick step may rely on: while duration equals it (NaN never does), the tween
    // has started and its per-delta amount is derived from that duration, which is not 0 (so no one-time play
    // ends inside the range). NaN until a subclass sets it; whatever clears the start or derives the amount
    // again puts NaN back.
    float mSteadyDuration = std::numeric_limits<float>::quiet_NaN();
    void DisarmSteadyStep() { mSteadyDuration = std::numeric_limits<float>::quiet_NaN(); }

public:
    bool ignoreTimeScale;
    bool steeperCurves;

protected:
    bool mStarted;
    // Clears the start, and with it the steady step that rests on it.
    void ClearStart()
    {
        mStarted = false;
        DisarmSteadyStep();
    }

public:
    zx::Ref<api::AnimationCurve> animationCurve;

protected:
    // The linear curve Begin made, whose keys nothing can change afterwards (data is only ever read into new
    // components, and a curve's keys are set when it is made): over [0, 1) it gives back its input exactly.
    zx::Ref<api::AnimationCurve> mLinearCurve;

    // The engine's scaled or unscaled frame time and time.
    static void EngineClock(bool unscaled, float& delta, float& time);

private:
    // Advance's end for a factor outside (0, 1) or NaN, out of its line: a looping factor past 1, or a
    // ping-ponging one past either end, brought back (a ping-pong turns) and stored; false when a one-time
    // play ended.
    [[gnu::noinline]] bool Settle(float factor);
    void Finish();

    static TestClock s_TestClock;
};

inline UITweener::TestClock UITweener::s_TestClock;

float UITweener::get_amountPerDelta()
{
    // NaN never equals itself: a damaged duration is derived once per read, to the same 1000.
    if (duration != mDuration) [[unlikely]]
    {
        mDuration = duration;
        DisarmSteadyStep();
        const float magnitude = duration > 0.0f ? 1.0f / duration : 1000.0f;
        mAmountPerDelta = mAmountPerDelta < 0.0f ? -magnitude : magnitude;
    }
    return mAmountPerDelta;
}

UITweener::Stepped UITweener::Advance(float& factor)
{
    const TestClock& clock = s_TestClock;
    float delta;
    float time;
    if (!clock.active)
        EngineClock(ignoreTimeScale, delta, time);
    else if (ignoreTimeScale)
    {
        delta = clock.unscaledDeltaTime;
        time = clock.unscaledTime;
    }
    else
    {
        delta = clock.deltaTime;
        time = clock.time;
    }
    if (!mStarted) [[unlikely]]
    {
        mStarted = true;
        mStartTime = time + delay;
    }
    if (time < mStartTime)
        return Stepped::Nothing;

    // The object sees the factor once. Between the ends no style wraps and only a one-time play of no
    // duration ends; the rest is Settle's.
    factor = mFactor + get_amountPerDelta() * delta;
    if (!(factor > 0.0f && factor < 1.0f)) [[unlikely]]
    {
        if (!Settle(factor))
            return Stepped::Nothing;
        factor = mFactor;
        return Stepped::Settled;
    }
    mFactor = factor;
    if (style == Style::Once && duration == 0.0f) [[unlikely]]
    {
        Finish();
        return Stepped::Nothing;
    }
    return Stepped::Inside;
}

template<class T> zx::Ref<T> UITweener::Begin(zx::Ref<api::GameObject> go, float newDuration)
{
    if (!go)
        return nullptr;
    zx::Ref<T> comp = go->GetComponent<T>();
    // Only a tween of group 0 is reused: another group belongs to a trigger.
    if (comp && comp->tweenGroup != 0)
    {
        comp = nullptr;
        zx::Ref<zx::Array<zx::Ref<T>>> all = go->GetComponents<T>();
        for (int32_t i = 0; !all.IsNull() && i < all->GetLength() && !comp; ++i)
            if (all->Data()[i] && all->Data()[i]->tweenGroup == 0)
                comp = all->Data()[i];
    }
    if (!comp)
    {
        comp = go->AddComponent<T>();
        if (!comp)
        {
            api::Debug::LogError(zx::Ref<zx::Object>(zx::Str("Unable to add " + zx::ClassOf<T>()->FullName() + " to " +
                                                             zx::ToUtf8(ZUDATools::GetHierarchy(go)))
                                                         .Get()),
                                 zx::Ref<api::Object>(go.Get()));
            return nullptr;
        }
    }
    comp->PrepareBegin(newDuration);
    return comp;
}
} // namespace kit

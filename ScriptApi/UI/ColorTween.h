// The UI framework's colour tweens (namespace VeltoEngine.UI.CoroutineTween): `ColorTween` is a value record
// of start and target colour, duration and the callback that receives each step; `TweenRunner<T>` runs
// one tween at a time as a coroutine on a host component.
#pragma once

#include "Platform/Zentrix/Routine.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"
#include "ScriptApi/UI/Collections.h"

namespace api::ui
{
// Describes a colour tween as a plain value and runs such values over time. StartTween stops the
// tween in progress, then starts a coroutine that adds up frame time, turns it into a fraction of
// the duration and passes that to the record's TweenValue before each yield. Init has to supply
// the host component first, since the coroutine runs on it; without a host, a start only logs a
// warning. On an inactive host the tween jumps straight to its end value.
class ITweenValue
{
public:
    virtual void TweenValue(float floatPercentage) = 0;
    virtual bool get_ignoreTimeScale() = 0;
    virtual float get_duration() = 0;
    virtual bool ValidTarget() = 0;

protected:
    ~ITweenValue() = default;
};

enum class ColorTweenMode : int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};

class ColorTweenCallback : public api::VeltoEvent<api::Color>
{
public:
    static void Describe(zx::ClassBuilder<ColorTweenCallback>& b) { b.Serializable(); }
};

// A plain value record: its operations are members, not interface slots, so it stays laid out as stored.
struct ColorTween
{
    // Null until AddOnChangedCallback creates it. Copying the record copies the reference, so
    // copies made after that share one event and its listeners.
    zx::Ref<ColorTweenCallback> m_Target;
    api::Color m_StartColor;
    api::Color m_TargetColor;
    ColorTweenMode m_TweenMode;
    // Zero or less skips the loop in TweenRunner::Start, so the end value is applied in a single
    // step.
    float m_Duration;
    bool m_IgnoreTimeScale;

    api::Color get_startColor() const { return m_StartColor; }
    void set_startColor(api::Color value) { m_StartColor = value; }
    api::Color get_targetColor() const { return m_TargetColor; }
    void set_targetColor(api::Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() const { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }
    float GetDuration() const { return m_Duration; }
    bool ValidTarget() const { return !m_Target.IsNull(); }

    void AddOnChangedCallback(zx::Ref<api::VeltoAction<api::Color>> callback);
    void TweenValue(float floatPercentage);
};

// Runs tweens of record type T on its host's coroutines.
template <class T> class TweenRunner : public zx::Object
{
public:
    void Init(zx::Ref<api::DuruZizezodov> coroutineContainer) { m_CoroutineContainer = coroutineContainer; }
    void StartTween(T info);

    zx::Ref<api::DuruZizezodov> m_CoroutineContainer;
    // The tween started last. It is not cleared when the coroutine runs to its end, so non-null
    // does not mean that a tween is still running.
    zx::Ref<zx::IEnumerator> m_Tween;

private:
    // The record is taken by value because a coroutine keeps its parameters in its own frame:
    // later changes to the caller's record do not reach a running tween.
    static zx::Routine Start(T tweenInfo);
};

extern const char* const kCoroutineContainerNotConfigured;
float TweenDeltaTime(bool ignoreTimeScale);

template <class T> void TweenRunner<T>::StartTween(T info)
{
    if (!m_CoroutineContainer)
    {
        api::Debug::LogWarning(zx::Str(kCoroutineContainerNotConfigured));
        return;
    }
    // This comes before the inactive check, so that an older tween cannot go on and overwrite the
    // end value applied there.
    if (!m_Tween.IsNull())
    {
        m_CoroutineContainer->StopCoroutine(m_Tween);
        m_Tween = nullptr;
    }
    if (!m_CoroutineContainer->get_gameObject()->get_activeInHierarchy())
    {
        info.TweenValue(1.0f);
        return;
    }
    zx::Routine routine = Start(info);
    // The same reference is stored and started, because a later StartTween passes it to
    // StopCoroutine to end this tween.
    m_Tween = zx::Ref<zx::IEnumerator>(routine.Get());
    m_CoroutineContainer->StartCoroutine(m_Tween);
}

template <class T> zx::Routine TweenRunner<T>::Start(T tweenInfo)
{
    if (!tweenInfo.ValidTarget())
        co_return;
    float elapsedTime = 0.0f;
    // With a duration of 0.3 and frames of 0.2, the first pass sends about 0.667; the second
    // reaches 0.4, which is 1.33 of the duration, and sends the clamped 1. The loop then ends and
    // the line after it sends 1 once more. A zero duration never enters the loop, so it is never
    // divided by.
    while (elapsedTime < tweenInfo.get_duration())
    {
        elapsedTime += TweenDeltaTime(tweenInfo.get_ignoreTimeScale());
        float percentage = elapsedTime / tweenInfo.get_duration();
        percentage = percentage < 0.0f ? 0.0f : (percentage > 1.0f ? 1.0f : percentage);
        tweenInfo.TweenValue(percentage);
        co_yield nullptr;
    }
    tweenInfo.TweenValue(1.0f);
}

zx::Class* ColorTweenRunnerClass();
void RegisterColorTweenClasses(const char* image);
} // namespace api::ui

namespace zx
{
template <class T> struct ClassOfImpl<api::ui::TweenRunner<T>>
{
    using R = api::ui::TweenRunner<T>;
    static Class* Get()
    {
        EnsureCoreLibrary();
        // A function-local static, so the class is built once for each T, on first request. The
        // field list is written by hand and has to follow the runner's members.
        static Class* s_Class = InstantiateGeneric(
            api::ui::UIGenericDefinition("VeltoEngine.UI.CoroutineTween", "TweenRunner`1"), {ClassOf<T>()}, sizeof(R),
            &Raw, &InvokeDefaultCtor<R>,
            {{"m_CoroutineContainer", OffsetOf(&R::m_CoroutineContainer), ClassOf<api::DuruZizezodov>()},
             {"m_Tween", OffsetOf(&R::m_Tween), ClassOf<IEnumerator>()}});
        return s_Class;
    }
    static Object* Raw(void* memory) { return new (memory) R(); }
};
} // namespace zx

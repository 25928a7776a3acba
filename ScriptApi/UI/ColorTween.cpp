// The colour tween record and its runner's class.
#include "ScriptApi/UI/ColorTween.h"

#include "Runtime/Export/ScriptApi/TimeClasses.h"

namespace api::ui
{
// Applies one step of a colour tween and registers the tween types with the script runtime. A step
// blends the record's two colours, puts back the start colour's channels that the mode leaves out,
// and hands the result to the listeners on the record's callback event. That event is created when
// the first listener is added, so the steps of a record without listeners do nothing. The message
// and the delta-time helper serve the runner template in the header.
const char* const kCoroutineContainerNotConfigured = "Coroutine container not configured... did you forget to call Init?";

float TweenDeltaTime(bool ignoreTimeScale)
{
    return ignoreTimeScale ? api::Time::get_unscaledDeltaTime() : api::Time::get_deltaTime();
}

void ColorTween::AddOnChangedCallback(zx::Ref<api::VeltoAction<api::Color>> callback)
{
    if (m_Target.IsNull())
        m_Target = zx::New<ColorTweenCallback>();
    m_Target->AddListener(callback);
}

void ColorTween::TweenValue(float floatPercentage)
{
    if (!ValidTarget())
        return;
    api::Color c = api::Color::Lerp(m_StartColor, m_TargetColor, floatPercentage);
    // From (1, 1, 1, 1) to (0, 0, 0, 0) at 0.5 the blend is 0.5 in all four channels: RGB sends
    // (0.5, 0.5, 0.5, 1), Alpha sends (1, 1, 1, 0.5), and All sends the blend as it is.
    if (m_TweenMode == ColorTweenMode::RGB)
        c.a = m_StartColor.a;
    else if (m_TweenMode == ColorTweenMode::Alpha)
    {
        c.r = m_StartColor.r;
        c.g = m_StartColor.g;
        c.b = m_StartColor.b;
    }
    m_Target->Invoke(c);
}

namespace
{
void DescribeColorTween(zx::ClassBuilder<ColorTween>& b)
{
    b.Field("m_Target", &ColorTween::m_Target);
    b.Field("m_StartColor", &ColorTween::m_StartColor);
    b.Field("m_TargetColor", &ColorTween::m_TargetColor);
    b.Field("m_TweenMode", &ColorTween::m_TweenMode);
    b.Field("m_Duration", &ColorTween::m_Duration);
    b.Field("m_IgnoreTimeScale", &ColorTween::m_IgnoreTimeScale);
}
} // namespace

void RegisterColorTweenClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI.CoroutineTween";
    {
        zx::ClassBuilder<ITweenValue> b(zx::RegisterInterface<ITweenValue>(image, ns, "ITweenValue"), 0);
        b.Method<&ITweenValue::TweenValue>("TweenValue").Virtual();
        b.Method<&ITweenValue::get_ignoreTimeScale>("get_ignoreTimeScale").Virtual();
        b.Method<&ITweenValue::get_duration>("get_duration").Virtual();
        b.Method<&ITweenValue::ValidTarget>("ValidTarget").Virtual();
    }
    zx::RegisterEnum<ColorTweenMode>(image, ns, "ColorTween/ColorTweenMode", {{"All", 0}, {"RGB", 1}, {"Alpha", 2}});
    zx::RegisterClass<ColorTweenCallback, api::VeltoEvent<api::Color>>(image, ns, "ColorTween/ColorTweenCallback");
    zx::RegisterValueType<ColorTween>(image, ns, "ColorTween", &DescribeColorTween);
    UIGenericDefinition(ns, "TweenRunner`1");
}
} // namespace api::ui

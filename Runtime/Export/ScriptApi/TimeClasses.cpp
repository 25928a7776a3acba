// The script-facing Time and Random classes: stubs of their internal calls and their registration.
#include "Runtime/Export/ScriptApi/TimeClasses.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Forwards the script-facing Time and Random members to engine internal calls and registers both
// classes with the runtime. Each static member owns one ScriptCall, built from the call's full
// script signature, asks it for a function pointer of the matching C++ type and calls that. No
// time value or random state is kept here. The name string and the C++ type are written apart and
// the compiler cannot compare them, so change both together.
ScriptCall s_Time("VeltoEngine.Time::get_time()");
ScriptCall s_DeltaTime("VeltoEngine.Time::get_deltaTime()");
ScriptCall s_UnscaledTime("VeltoEngine.Time::get_unscaledTime()");
ScriptCall s_UnscaledDeltaTime("VeltoEngine.Time::get_unscaledDeltaTime()");
ScriptCall s_FixedDeltaTime("VeltoEngine.Time::get_fixedDeltaTime()");
ScriptCall s_GetTimeScale("VeltoEngine.Time::get_timeScale()");
ScriptCall s_SetTimeScale("VeltoEngine.Time::set_timeScale(System.Single)");
ScriptCall s_FrameCount("VeltoEngine.Time::get_frameCount()");
ScriptCall s_Realtime("VeltoEngine.Time::get_realtimeSinceStartup()");
ScriptCall s_SetSeed("VeltoEngine.Random::set_seed(System.Int32)");
ScriptCall s_Value("VeltoEngine.Random::get_value()");
ScriptCall s_RangeFloat("VeltoEngine.Random::Range(System.Single,System.Single)");
// Named RandomRangeInt, not Range: the int overload of Range in the header is a C++ forwarder that
// ends up here.
ScriptCall s_RangeInt("VeltoEngine.Random::RandomRangeInt(System.Int32,System.Int32)");
ScriptCall s_InsideUnitSphere("VeltoEngine.Random::get_insideUnitSphere()");

using FloatGetter = float (*)();
} // namespace

// The first pair of parentheses fetches the typed pointer, the second calls it. No object is
// passed, since the members are static.
float Time::get_time() { return s_Time.Get<FloatGetter>()(); }
float Time::get_deltaTime() { return s_DeltaTime.Get<FloatGetter>()(); }
float Time::get_unscaledTime() { return s_UnscaledTime.Get<FloatGetter>()(); }
float Time::get_unscaledDeltaTime() { return s_UnscaledDeltaTime.Get<FloatGetter>()(); }
float Time::get_fixedDeltaTime() { return s_FixedDeltaTime.Get<FloatGetter>()(); }
float Time::get_timeScale() { return s_GetTimeScale.Get<FloatGetter>()(); }
void Time::set_timeScale(float value) { s_SetTimeScale.Get<void (*)(float)>()(value); }
int32_t Time::get_frameCount() { return s_FrameCount.Get<int32_t (*)()>()(); }
float Time::get_realtimeSinceStartup() { return s_Realtime.Get<FloatGetter>()(); }

void Time::Describe(zx::ClassBuilder<Time>& b)
{
    b.Sealed();
    b.Method<&Time::get_time>("get_time");
    b.Method<&Time::get_deltaTime>("get_deltaTime");
    b.Method<&Time::get_unscaledTime>("get_unscaledTime");
    b.Method<&Time::get_unscaledDeltaTime>("get_unscaledDeltaTime");
    b.Method<&Time::get_fixedDeltaTime>("get_fixedDeltaTime");
    b.Method<&Time::get_timeScale>("get_timeScale");
    b.Method<&Time::set_timeScale>("set_timeScale");
    b.Method<&Time::get_frameCount>("get_frameCount");
    b.Method<&Time::get_realtimeSinceStartup>("get_realtimeSinceStartup");
}

void Random::set_seed(int32_t value) { s_SetSeed.Get<void (*)(int32_t)>()(value); }
float Random::get_value() { return s_Value.Get<FloatGetter>()(); }
float Random::Range(float min, float max) { return s_RangeFloat.Get<float (*)(float, float)>()(min, max); }
// Passes both bounds on unchanged, in any order. Range(3, 7) can give 3 to 6, Range(7, 3) gives 4
// to 7, and Range(5, 5) gives 5.
int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    return s_RangeInt.Get<int32_t (*)(int32_t, int32_t)>()(min, max);
}
Vector3 Random::get_insideUnitSphere() { return s_InsideUnitSphere.Get<Vector3 (*)()>()(); }

void Random::Describe(zx::ClassBuilder<Random>& b)
{
    b.Sealed();
    b.Method<&Random::set_seed>("set_seed");
    b.Method<&Random::get_value>("get_value");
    // The casts pick one overload each; a bare &Random::Range would be ambiguous as a template
    // argument.
    b.Method<static_cast<float (*)(float, float)>(&Random::Range)>("Range");
    b.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Random::Range)>("Range");
    b.Method<&Random::RandomRangeInt>("RandomRangeInt").Private();
    b.Method<&Random::get_insideUnitSphere>("get_insideUnitSphere");
}

void RegisterScriptClasses_TimeRandom()
{
    zx::RegisterClass<Time, zx::Object>(zx::kEngineImageName, kEngineNamespace, "Time");
    zx::RegisterClass<Random, zx::Object>(zx::kEngineImageName, kEngineNamespace, "Random");
}
} // namespace api

// The script AnimationCurve handle: stubs of its internal calls and its registration; the AnimationEvent
// handle's fields (its members come with the rest of the animation scripting).
#include "Runtime/Animation/ScriptApi/AnimationCurve.h"
#include "Runtime/Animation/ScriptApi/AnimationEvent.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
ScriptCall s_CurveInit("VeltoEngine.AnimationCurve::Init()");
ScriptCall s_CurveCleanup("VeltoEngine.AnimationCurve::Cleanup()");
} // namespace

void AnimationCurve::Init() { s_CurveInit.Get<void (*)(zx::Object*)>()(this); }
void AnimationCurve::Cleanup() { s_CurveCleanup.Get<void (*)(zx::Object*)>()(this); }

void AnimationCurve::Describe(zx::ClassBuilder<AnimationCurve>& b)
{
    b.Sealed();
    b.Field("m_Ptr", &AnimationCurve::m_Ptr);
    b.Method<&AnimationCurve::Ctor>(".ctor");
    b.Method<&AnimationCurve::Init>("Init").Private();
    b.Method<&AnimationCurve::Cleanup>("Cleanup").Private();
    b.Finalizer<&AnimationCurve::Finalize>();
}

void AnimationEvent::Describe(zx::ClassBuilder<AnimationEvent>& b)
{
    b.Sealed();
    b.Field("m_Ptr", &AnimationEvent::m_Ptr);
    b.Field("m_OwnsData", &AnimationEvent::m_OwnsData);
}

void RegisterScriptClasses_Animation()
{
    zx::RegisterClass<AnimationCurve, zx::Object>(zx::kEngineImageName, kEngineNamespace, "AnimationCurve");
    zx::RegisterClass<AnimationEvent, zx::Object>(zx::kEngineImageName, kEngineNamespace, "AnimationEvent");
}
} // namespace api

// Registration of the yield instructions and the `Coroutine` handle, whose finalizer releases the
// engine's record through an internal call.
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
constexpr const char* kNs = "VeltoEngine";
ScriptCall s_ReleaseCoroutine("VeltoEngine.Coroutine::ReleaseCoroutine()");
} // namespace

void WaitForSeconds::Describe(zx::ClassBuilder<WaitForSeconds>& b)
{
    b.Field("m_Seconds", &WaitForSeconds::m_Seconds);
    b.Method<&WaitForSeconds::Ctor>(".ctor");
}

void Coroutine::Describe(zx::ClassBuilder<Coroutine>& b)
{
    b.Field("m_Ptr", &Coroutine::m_Ptr);
    b.Finalizer<&Coroutine::Finalize>();
}

void Coroutine::Finalize()
{
    // The root class has no finalizer of its own, so an exception from the release simply passes on.
    s_ReleaseCoroutine.Get<void (*)(zx::Object*)>()(this);
}

void RegisterCoroutineClasses()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterClass<YieldInstruction, zx::Object>(image, kNs, "YieldInstruction");
    zx::RegisterClass<WaitForSeconds, YieldInstruction>(image, kNs, "WaitForSeconds");
    zx::RegisterClass<WaitForFixedUpdate, YieldInstruction>(image, kNs, "WaitForFixedUpdate");
    zx::RegisterClass<WaitForEndOfFrame, YieldInstruction>(image, kNs, "WaitForEndOfFrame");
    zx::RegisterClass<Coroutine, YieldInstruction>(image, kNs, "Coroutine");
}
} // namespace api

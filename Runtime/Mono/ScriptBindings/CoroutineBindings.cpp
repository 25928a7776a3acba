// Native bindings of the script `Coroutine` handle: releasing the engine's record when the handle goes.
#include "Runtime/Mono/ScriptBindings/CoroutineBindings.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptApi/CoroutineClasses.h"

namespace
{
void Coroutine_CUSTOM_ReleaseCoroutine(zx::Object* self)
{
    if (!self)
        return;
    Coroutine::CleanupCoroutineGC(static_cast<api::Coroutine*>(self)->m_Ptr);
}
} // namespace

void RegisterCoroutineBindings()
{
    mono_add_internal_call("VeltoEngine.Coroutine::ReleaseCoroutine", (const void*)&Coroutine_CUSTOM_ReleaseCoroutine);
}

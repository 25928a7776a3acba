// Native binding of the script `Coroutine` handle: releasing the engine's record when the handle goes.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Mono/Coroutine.h"

static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<Coroutine>>);

namespace
{
void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObjectWithIntPtrField<Coroutine> self)
{
    if (!self.IsNull())
        Coroutine::CleanupCoroutineGC(self.GetPtr());
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/CoroutineInternalCalls.inc"
#undef INTERNAL_CALL

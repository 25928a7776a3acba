// Native bindings of the script `Coroutine` handle (releasing the engine's record when the handle goes)
// and, until the object class brings its own, whether a wrapper's native object is still usable.
#include "Runtime/BaseClasses/ScriptingObjectEquality.h"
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

bool Object_CUSTOM_IsNativeObjectAlive(zx::Object* self)
{
    return Scripting::IsValidObjectReference(self);
}
} // namespace

#define INTERNAL_CALL(klass, member, function)                                                              \
    void Register_VeltoEngine_##klass##_##member()                                                           \
    {                                                                                                        \
        mono_add_internal_call("VeltoEngine." #klass "::" #member, (const void*)&function);                  \
    }
#include "Runtime/Export/ScriptBindings/CoroutineInternalCalls.inc"
#undef INTERNAL_CALL

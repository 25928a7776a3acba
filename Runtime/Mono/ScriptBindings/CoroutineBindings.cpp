// Native bindings of the script `Coroutine` handle (releasing the engine's record when the handle goes)
// and of the `Object` wrapper (whether its native object is still usable).
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstring>

#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/BaseClasses/ScriptingObjectEquality.h"
#include "Runtime/Mono/Coroutine.h"

namespace
{
// The handle's record pointer, read through the class's field table: the engine does not see the
// script-facing classes.
void* CoroutineRecordOf(zx::Object* handle)
{
    ZentrixField* field = zentrix_class_get_field_from_name(zentrix_object_get_class(handle), "m_Ptr");
    if (!field)
        return nullptr;
    void* record = nullptr;
    std::memcpy(&record, reinterpret_cast<char*>(handle) + zentrix_field_get_offset(field), sizeof(record));
    return record;
}

void Coroutine_CUSTOM_ReleaseCoroutine(zx::Object* self)
{
    if (!self)
        return;
    Coroutine::CleanupCoroutineGC(CoroutineRecordOf(self));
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
#include "Runtime/Mono/ScriptBindings/MonoInternalCalls.inc"
#undef INTERNAL_CALL

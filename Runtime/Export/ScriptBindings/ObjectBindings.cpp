// Native bindings of `VeltoEngine.Object`: equality, names, flags, text form, cloning, destroying and
// finding objects.
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Mono/ScriptingObjectServices.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

// Gives scripts the basic operations on engine objects. A binding receives a script wrapper in a
// pointer-sized argument, resolves it to the native object on use and calls the engine; an object
// result goes back as a wrapper, a name or text as a script string. Those that go through -> or *
// raise the script's null exception for a null or destroyed object, while those that use GetPtr or
// the wrapper itself let null through.
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Object>>);
static_assert(kIsSinglePointerArgument<ScriptingObjectOfType<Object>>);
static_assert(kIsSinglePointerArgument<ICallString>);

namespace
{
ScriptingBool Object_CUSTOM_CompareBaseObjectsInternal(ScriptingObjectOfType<Object> lhs, ScriptingObjectOfType<Object> rhs)
{
    // Takes the wrappers unresolved, since two destroyed objects with different instance IDs must
    // compare equal: both count as null, and the IDs decide only when neither does.
    return CompareScriptingWrappers(lhs.GetScriptingObject(), rhs.GetScriptingObject());
}

ScriptingObjectPtr Object_CUSTOM_Internal_CloneSingle(ReadOnlyScriptingObjectOfType<Object> data)
{
    // The dereference raises the null exception first, so CloneObject gets a real object.
    return Scripting::ScriptingWrapperFor(CloneObject(*data));
}

ScriptingObjectPtr Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ReadOnlyScriptingObjectOfType<Object> data,
                                                                        const Vector3f& pos, const Quaternionf& rot)
{
    return Scripting::ScriptingWrapperFor(InstantiateObject(*data, pos, rot));
}

void Object_CUSTOM_Destroy(ReadOnlyScriptingObjectOfType<Object> obj, float t)
{
    Scripting::DestroyObjectFromScripting(obj, t);
}

void Object_CUSTOM_DestroyImmediate(ReadOnlyScriptingObjectOfType<Object> obj, ScriptingBool allowDestroyingAssets)
{
    // GetPtr passes a null or destroyed object on as a null pointer without raising here.
    Scripting::DestroyObjectFromScriptingImmediate(obj.GetPtr(), allowDestroyingAssets != 0);
}

ScriptingArrayPtr Object_CUSTOM_FindObjectsOfType(ScriptingObjectPtr type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindActiveSceneObjects);
}

ScriptingStringPtr Object_Get_Custom_PropName(ReadOnlyScriptingObjectOfType<Object> self)
{
    return scripting_string_new(self->GetName());
}

void Object_Set_Custom_PropName(ReadOnlyScriptingObjectOfType<Object> self, ICallString value)
{
    // A null string arrives as the empty name.
    self->SetName(value.AsUTF8().c_str());
}

void Object_CUSTOM_DontDestroyOnLoad(ReadOnlyScriptingObjectOfType<Object> target)
{
    // A null or destroyed target is skipped silently, unlike in the name and flag bindings, which
    // raise.
    if (Object* object = target.GetPtr())
        DontDestroyOnLoad(object);
}

void Object_Set_Custom_PropHideFlags(ReadOnlyScriptingObjectOfType<Object> self, int value)
{
    self->SetHideFlags(value);
}

ScriptingStringPtr Object_CUSTOM_ToString(ReadOnlyScriptingObjectOfType<Object> self)
{
    return scripting_string_new(VeltoObjectToString(self.GetPtr()));
}
} // namespace

// The bindings have internal linkage, so their registration has to be expanded in this same file,
// after them.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/ObjectInternalCalls.inc"
#undef INTERNAL_CALL

// `VeltoEngine.Object`: members computed here and the stubs of its internal calls.
#include "Runtime/Export/ScriptApi/Object.h"

#include "Platform/Zentrix/Exception.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Each signature is text the compiler cannot check: the function type given to `Get` at the call
// must agree with it by hand. `MarkWrapperlessInternalCalls` also parses this form, so the class,
// the `::`, the method name and the comma-separated parameters have to match the registered
// method.
ScriptCall s_CompareBaseObjectsInternal("VeltoEngine.Object::CompareBaseObjectsInternal(VeltoEngine.Object,VeltoEngine.Object)");
ScriptCall s_GetName("VeltoEngine.Object::get_name()");
ScriptCall s_SetName("VeltoEngine.Object::set_name(System.String)");
ScriptCall s_SetHideFlags("VeltoEngine.Object::set_hideFlags(VeltoEngine.HideFlags)");
ScriptCall s_ToString("VeltoEngine.Object::ToString()");
ScriptCall s_CloneSingle("VeltoEngine.Object::Internal_CloneSingle(VeltoEngine.Object)");
ScriptCall s_InstantiateSingle("VeltoEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(VeltoEngine.Object,"
                               "VeltoEngine.Vector3&,VeltoEngine.Quaternion&)");
ScriptCall s_Destroy("VeltoEngine.Object::Destroy(VeltoEngine.Object,System.Single)");
ScriptCall s_DestroyImmediate("VeltoEngine.Object::DestroyImmediate(VeltoEngine.Object,System.Boolean)");
ScriptCall s_DontDestroyOnLoad("VeltoEngine.Object::DontDestroyOnLoad(VeltoEngine.Object)");
ScriptCall s_FindObjectsOfType("VeltoEngine.Object::FindObjectsOfType(System.Type)");

// Script references to engine objects test null the way the engine does: a destroyed object is null.
bool WrapperIsNullLike(const zx::Object* object)
{
    // A wrapper that holds its engine object is never null: the engine's test answers the same without a call.
    if (static_cast<const Object*>(object)->m_VeltoRuntimeReferenceData.cachedPtr != 0)
        return false;
    // Reached only with a zero `cachedPtr`, as for a wrapper that is unconnected or whose native
    // object is gone; the engine then decides by comparing it with null.
    return s_CompareBaseObjectsInternal.Get<bool (*)(const zx::Object*, zx::Object*)>()(object, nullptr);
}
} // namespace

// The one comparison behind `Equals`, `op_Equality`, `op_Inequality` and `op_Implicit`, so a
// change here changes all four. Either side may be a null reference: `op_Implicit` passes one on
// the right to ask whether the object is dead.
bool Object::CompareBaseObjectsInternal(zx::Ref<Object> lhs, zx::Ref<Object> rhs)
{
    return s_CompareBaseObjectsInternal.Get<bool (*)(zx::Object*, zx::Object*)>()(lhs.GetObject(), rhs.GetObject());
}

// `zx::As` turns an argument of another class into null, so a live object differs from a string,
// while a destroyed one compares equal to it, just as it does to null.
bool Object::Equals(zx::Ref<zx::Object> other)
{
    return CompareBaseObjectsInternal(zx::Ref<Object>(this), zx::As<Object>(other));
}

// An instance call passes `this` as the first native argument, although the signature lists no
// parameter for it. The raw string pointer that comes back is wrapped in a reference.
zx::Ref<zx::String> Object::ToString()
{
    return zx::Ref<zx::String>(s_ToString.Get<zx::String* (*)(zx::Object*)>()(this));
}

zx::Ref<zx::String> Object::get_name()
{
    return zx::Ref<zx::String>(s_GetName.Get<zx::String* (*)(zx::Object*)>()(this));
}

void Object::set_name(zx::Ref<zx::String> value)
{
    s_SetName.Get<void (*)(zx::Object*, zx::String*)>()(this, value.Get());
}

// The enum crosses as its 32-bit integer, so combined flags pass through unchanged.
void Object::set_hideFlags(HideFlags value)
{
    s_SetHideFlags.Get<void (*)(zx::Object*, int32_t)>()(this, static_cast<int32_t>(value));
}

// Throws before any native call is made, so both `Instantiate` overloads stop here on a null
// original.
void Object::CheckNullArgument(zx::Ref<zx::Object> arg, const char* message)
{
    if (arg.IsNull())
        zx::Throw<zx::ArgumentException>(message);
}

zx::Ref<Object> Object::Instantiate(zx::Ref<Object> original)
{
    CheckNullArgument(original, "The thing you want to instantiate is null.");
    return Internal_CloneSingle(original);
}

zx::Ref<Object> Object::Instantiate(zx::Ref<Object> original, Vector3 position, Quaternion rotation)
{
    CheckNullArgument(original, "The thing you want to instantiate is null.");
    return Internal_InstantiateSingle(original, position, rotation);
}

// `pos` and `rot` are copies by value, which gives the reference-taking stub below locals to point
// at: nothing written through them can reach the caller's variables.
zx::Ref<Object> Object::Internal_InstantiateSingle(zx::Ref<Object> data, Vector3 pos, Quaternion rot)
{
    return INTERNAL_CALL_Internal_InstantiateSingle(data, pos, rot);
}

// Passes the two structs on by address, so both must outlive the call; the result is turned from a
// plain object pointer into a typed reference.
zx::Ref<Object> Object::INTERNAL_CALL_Internal_InstantiateSingle(zx::Ref<Object> data, Vector3& pos, Quaternion& rot)
{
    return RefFrom<Object>(
        s_InstantiateSingle.Get<zx::Object* (*)(zx::Object*, Vector3&, Quaternion&)>()(data.GetObject(), pos, rot));
}

zx::Ref<Object> Object::Internal_CloneSingle(zx::Ref<Object> data)
{
    return RefFrom<Object>(s_CloneSingle.Get<zx::Object* (*)(zx::Object*)>()(data.GetObject()));
}

// The one-argument overload arrives here with `t` as 0.
void Object::Destroy(zx::Ref<Object> obj, float t)
{
    s_Destroy.Get<void (*)(zx::Object*, float)>()(obj.GetObject(), t);
}

// The one-argument overload arrives here with `allowDestroyingAssets` false.
void Object::DestroyImmediate(zx::Ref<Object> obj, bool allowDestroyingAssets)
{
    s_DestroyImmediate.Get<void (*)(zx::Object*, bool)>()(obj.GetObject(), allowDestroyingAssets);
}

void Object::DontDestroyOnLoad(zx::Ref<Object> target)
{
    s_DontDestroyOnLoad.Get<void (*)(zx::Object*)>()(target.GetObject());
}

zx::Ref<zx::ArrayBase> Object::FindObjectsOfType(zx::Ref<zx::SystemType> type)
{
    return RefFrom<zx::ArrayBase>(s_FindObjectsOfType.Get<zx::Object* (*)(zx::Object*)>()(type.GetObject()));
}

// Builds the whole array of matches and keeps its first element, so it costs as much as
// `FindObjectsOfType`; no match gives null.
zx::Ref<Object> Object::FindObjectOfType(zx::Ref<zx::SystemType> type)
{
    zx::Ref<zx::ArrayBase> found = FindObjectsOfType(type);
    // A refused type gives null, and reading its length throws, as script code does.
    if (found->GetLength() == 0)
        return nullptr;
    // `Elements()` is untyped storage holding object pointers, so the first slot is read as one.
    // The length test above has to come first, as an empty array has no slot to read.
    return RefFrom<Object>(*static_cast<zx::Object**>(found->Elements()));
}

// Describes the field alone. Methods are added separately by `DescribeMembers`, because their
// signatures name classes that are registered later.
void Object::Describe(zx::ClassBuilder<Object>& b)
{
    b.Field("m_VeltoRuntimeReferenceData", &Object::m_VeltoRuntimeReferenceData);
}

// The names given here are what `FindDeclared` searches for, so renaming one silently drops its
// metadata. The casts pick one C++ overload each; both forms go under the same script name and are
// told apart by their parameters.
void Object::DescribeMembers(zx::ClassBuilder<Object>& b)
{
    using R = zx::Ref<Object>;
    b.Method<&Object::GetInstanceID>("GetInstanceID");
    b.Method<&Object::op_Equality>("op_Equality");
    b.Method<&Object::op_Inequality>("op_Inequality");
    b.Method<&Object::op_Implicit>("op_Implicit");
    b.Method<&Object::CompareBaseObjectsInternal>("CompareBaseObjectsInternal").Private();
    b.Method<&Object::get_name>("get_name");
    b.Method<&Object::set_name>("set_name");
    b.Method<&Object::set_hideFlags>("set_hideFlags");
    b.Method<static_cast<zx::Ref<Object> (*)(R)>(&Object::Instantiate)>("Instantiate");
    b.Method<static_cast<zx::Ref<Object> (*)(R, Vector3, Quaternion)>(&Object::Instantiate)>("Instantiate");
    b.Method<&Object::Internal_CloneSingle>("Internal_CloneSingle").Private();
    b.Method<&Object::Internal_InstantiateSingle>("Internal_InstantiateSingle").Private();
    b.Method<&Object::INTERNAL_CALL_Internal_InstantiateSingle>("INTERNAL_CALL_Internal_InstantiateSingle").Private();
    b.Method<static_cast<void (*)(R, float)>(&Object::Destroy)>("Destroy");
    b.Method<static_cast<void (*)(R)>(&Object::Destroy)>("Destroy");
    b.Method<static_cast<void (*)(R, bool)>(&Object::DestroyImmediate)>("DestroyImmediate");
    b.Method<static_cast<void (*)(R)>(&Object::DestroyImmediate)>("DestroyImmediate");
    b.Method<&Object::DontDestroyOnLoad>("DontDestroyOnLoad");
    // Declared as returning Object[] (script arrays are covariant), which no C++ type names here.
    b.AddMethod("FindObjectsOfType", {zx::TypeFor<zx::Ref<zx::SystemType>>()},
                &zx::ArrayBase::GetArrayClass(zx::ClassOf<Object>(), 1)->m_Type, true,
                zx::InvokerOf<&Object::FindObjectsOfType>);
    b.Method<static_cast<zx::Ref<Object> (*)(zx::Ref<zx::SystemType>)>(&Object::FindObjectOfType)>("FindObjectOfType");
}

// `ReferenceData` is registered ahead of `Object`, which has a field of that type.
void RegisterObjectClasses()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterValueType<ReferenceData>(image, kEngineNamespace, "ReferenceData", [](zx::ClassBuilder<ReferenceData>& b) {
        b.Field("instanceID", &ReferenceData::instanceID).Public();
        b.Field("cachedPtr", &ReferenceData::cachedPtr).Public();
    });
    // `HideAndDontSave` is a combination: 1 + 4 + 8 = 13, that is `HideInHierarchy`, `DontSave`
    // and `NotEditable`, without `HideInInspector`.
    zx::RegisterEnum<HideFlags>(image, kEngineNamespace, "HideFlags",
                                {{"None", 0}, {"HideInHierarchy", 1}, {"HideInInspector", 2}, {"DontSave", 4},
                                 {"NotEditable", 8}, {"HideAndDontSave", 13}});
    zx::Class* object = zx::RegisterClass<Object, zx::Object>(image, kEngineNamespace, "Object");
    // `WrapperIsNullLike` casts its argument to `Object` without a check, so it may only be
    // installed on this class or classes derived from it.
    object->m_NullLike = &WrapperIsNullLike;
}
} // namespace api

// The asset and handle classes: the stubs of their internal calls, the members computed in script and
// their registration with the metadata their members carry.
#include "Runtime/Export/ScriptApi/AssetClasses.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;
using Str = zx::String*;

// Each stub names one native function by its full script signature, and the wrappers below fetch
// it with Get as a plain function pointer. The pointer type given to Get must match the native
// function, as the name says nothing to the C++ compiler. For an instance method the receiver is
// the extra first argument: AssetBundle::Load(System.String,System.Type) is called as Obj(Obj,
// Str, Obj).
ScriptCall s_CreateScriptableObject(
    "VeltoEngine.ScriptableObject::Internal_CreateScriptableObject(VeltoEngine.ScriptableObject)");
ScriptCall s_CreateInstance("VeltoEngine.ScriptableObject::CreateInstance(System.String)");
ScriptCall s_CreateInstanceFromType("VeltoEngine.ScriptableObject::CreateInstanceFromType(System.Type)");
ScriptCall s_ResourcesLoad("VeltoEngine.Resources::Load(System.String,System.Type)");
ScriptCall s_FindObjectsOfTypeAll("VeltoEngine.Resources::FindObjectsOfTypeAll(System.Type)");
ScriptCall s_GetBuiltinResource("VeltoEngine.Resources::GetBuiltinResource(System.Type,System.String)");
ScriptCall s_InternalDestroy("VeltoEngine.AsyncOperation::InternalDestroy()");
ScriptCall s_CreateRequestBundle("VeltoEngine.AssetBundleCreateRequest::get_assetBundle()");
ScriptCall s_DisableCompatibilityChecks("VeltoEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()");
ScriptCall s_AssetBundleLoad("VeltoEngine.AssetBundle::Load(System.String,System.Type)");
ScriptCall s_GetText("VeltoEngine.TextAsset::get_text()");
ScriptCall s_GetBytes("VeltoEngine.TextAsset::get_bytes()");

// A TrackedReference without a native pointer counts as null.
bool TrackedReferenceIsNullLike(const zx::Object* object)
{
    // The cast is unchecked, so the object must be a non-null TrackedReference.
    // RegisterAssetClasses installs this test on that class alone.
    return static_cast<const TrackedReference*>(object)->m_Ptr == nullptr;
}
} // namespace

// Ctor passes the object under construction, so the script object exists before its native side is
// connected.
void ScriptableObject::Internal_CreateScriptableObject(zx::Ref<ScriptableObject> self)
{
    s_CreateScriptableObject.Get<void (*)(Obj)>()(self.GetObject());
}

zx::Ref<ScriptableObject> ScriptableObject::CreateInstance(StringRef className)
{
    return RefFrom<ScriptableObject>(s_CreateInstance.Get<Obj (*)(Str)>()(className.Get()));
}

// CreateInstance<T>() comes here by way of the TypeRef overload and then narrows the result with
// StrictCast<T>, so a change to what this returns reaches both of them.
zx::Ref<ScriptableObject> ScriptableObject::CreateInstanceFromType(TypeRef type)
{
    return RefFrom<ScriptableObject>(s_CreateInstanceFromType.Get<Obj (*)(Obj)>()(type.GetObject()));
}

// The other Load overloads end here, as does each read of ResourceRequest::get_asset. The
// one-argument form passes the type of api::Object, and Load<T> passes that of T and casts the
// result.
zx::Ref<api::Object> Resources::Load(StringRef path, TypeRef systemTypeInstance)
{
    return RefFrom<api::Object>(s_ResourcesLoad.Get<Obj (*)(Str, Obj)>()(path.Get(), systemTypeInstance.GetObject()));
}

// Typed as ArrayBase because the element class is known only from the argument at run time.
zx::Ref<zx::ArrayBase> Resources::FindObjectsOfTypeAll(TypeRef type)
{
    return RefFrom<zx::ArrayBase>(s_FindObjectsOfTypeAll.Get<Obj (*)(Obj)>()(type.GetObject()));
}

// The type comes first here and the path second, the reverse of Load. The inference rule given in
// Describe depends on that order.
zx::Ref<api::Object> Resources::GetBuiltinResource(TypeRef type, StringRef path)
{
    return RefFrom<api::Object>(s_GetBuiltinResource.Get<Obj (*)(Obj, Str)>()(type.GetObject(), path.Get()));
}

void AsyncOperation::InternalDestroy()
{
    s_InternalDestroy.Get<void (*)(Obj)>()(this);
}

// Unlike get_asset of the other two requests, which loads in script through a stored path and
// type, this read hands the request itself to the native side.
zx::Ref<AssetBundle> AssetBundleCreateRequest::get_assetBundle()
{
    return RefFrom<AssetBundle>(s_CreateRequestBundle.Get<Obj (*)(Obj)>()(this));
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    s_DisableCompatibilityChecks.Get<void (*)(Obj)>()(this);
}

zx::Ref<Object> AssetBundle::Load(StringRef name, TypeRef type)
{
    return RefFrom<Object>(s_AssetBundleLoad.Get<Obj (*)(Obj, Str, Obj)>()(this, name.Get(), type.GetObject()));
}

// The stub already returns a typed string pointer, so it is wrapped directly and not through
// RefFrom. ToString forwards here, so it makes the native call too.
StringRef TextAsset::get_text()
{
    return StringRef(s_GetText.Get<Str (*)(Obj)>()(this));
}

zx::Ref<zx::Array<uint8_t>> TextAsset::get_bytes()
{
    return RefFrom<zx::Array<uint8_t>>(s_GetBytes.Get<Obj (*)(Obj)>()(this));
}

// A null reference and a handle whose m_Ptr is null both reduce to a null pointer and so compare
// equal. Two separate handle objects that hold the same pointer are equal as well. Equals and
// op_Inequality both rest on this method.
bool TrackedReference::op_Equality(zx::Ref<TrackedReference> x, zx::Ref<TrackedReference> y)
{
    void* left = x.Get() ? x.Get()->m_Ptr : nullptr;
    void* right = y.Get() ? y.Get()->m_Ptr : nullptr;
    // GetHashCode is computed from the same pointer, so equal handles hash alike. A change to what
    // is compared here has to be made there too.
    return left == right;
}

void ScriptableObject::DescribeMembers(zx::ClassBuilder<ScriptableObject>& b)
{
    b.Method<&ScriptableObject::Internal_CreateScriptableObject>("Internal_CreateScriptableObject")
        .Private()
        .Attribute<WrapperlessIcall>()
        .ParamAttribute<WritableAttribute>(0);
    // CreateInstance is overloaded, so the cast selects which function is registered. Only the
    // string form is an internal call and carries WrapperlessIcall; the type form has a script
    // body that forwards to CreateInstanceFromType.
    b.Method<static_cast<zx::Ref<ScriptableObject> (*)(StringRef)>(&ScriptableObject::CreateInstance)>("CreateInstance")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<zx::Ref<ScriptableObject> (*)(TypeRef)>(&ScriptableObject::CreateInstance)>("CreateInstance");
    b.Method<&ScriptableObject::CreateInstanceFromType>("CreateInstanceFromType").Private().Attribute<WrapperlessIcall>();
}

void Resources::Describe(zx::ClassBuilder<Resources>& b)
{
    b.Method<static_cast<zx::Ref<api::Object> (*)(StringRef)>(&Resources::Load)>("Load");
    // The rule makes the result's static type follow the second argument: a call with the type of
    // TextAsset is inferred to return TextAsset, not Object.
    b.Method<static_cast<zx::Ref<api::Object> (*)(StringRef, TypeRef)>(&Resources::Load)>("Load")
        .Attribute<WrapperlessIcall>()
        .Attribute<TypeInferenceRuleAttribute>(TypeInferenceRules::TypeReferencedBySecondArgument);
    // Declared as returning Object[] (script arrays are covariant).
    b.AddMethod("FindObjectsOfTypeAll", {zx::TypeFor<TypeRef>()},
                &zx::ArrayBase::GetArrayClass(zx::ClassOf<api::Object>(), 1)->m_Type, true,
                zx::InvokerOf<&Resources::FindObjectsOfTypeAll>)
        ->attributes = {zx::MakeAttribute<WrapperlessIcall>(),
                        zx::MakeAttribute<TypeInferenceRuleAttribute>(TypeInferenceRules::ArrayOfTypeReferencedByFirstArgument)};
    b.Method<&Resources::GetBuiltinResource>("GetBuiltinResource")
        .Attribute<WrapperlessIcall>()
        .Attribute<TypeInferenceRuleAttribute>(TypeInferenceRules::TypeReferencedByFirstArgument);
}

void AsyncOperation::Describe(zx::ClassBuilder<AsyncOperation>& b)
{
    b.Field("m_Ptr", &AsyncOperation::m_Ptr).Attribute<NotRenamedAttribute>();
    b.Method<&AsyncOperation::InternalDestroy>("InternalDestroy").Private().Attribute<WrapperlessIcall>();
    // The finalizer is Finalize and not InternalDestroy, so that m_Ptr is tested before anything
    // is released. The request classes derived from this one describe no finalizer of their own.
    b.Finalizer<&AsyncOperation::Finalize>();
}

void ResourceRequest::Describe(zx::ClassBuilder<ResourceRequest>& b)
{
    b.Field("m_Path", &ResourceRequest::m_Path);
    b.Field("m_Type", &ResourceRequest::m_Type);
    // No WrapperlessIcall here, because the getter is a script body that calls Resources::Load
    // with the two fields above.
    b.Method<&ResourceRequest::get_asset>("get_asset");
}

void AssetBundleCreateRequest::Describe(zx::ClassBuilder<AssetBundleCreateRequest>& b)
{
    b.Method<&AssetBundleCreateRequest::get_assetBundle>("get_assetBundle").Attribute<WrapperlessIcall>();
    b.Method<&AssetBundleCreateRequest::DisableCompatibilityChecks>("DisableCompatibilityChecks").Attribute<WrapperlessIcall>();
}

void AssetBundleRequest::Describe(zx::ClassBuilder<AssetBundleRequest>& b)
{
    // get_asset goes through m_AssetBundle without a null test, so the bundle has to be set before
    // the asset is read.
    b.Field("m_AssetBundle", &AssetBundleRequest::m_AssetBundle);
    b.Field("m_Path", &AssetBundleRequest::m_Path);
    b.Field("m_Type", &AssetBundleRequest::m_Type);
    b.Method<&AssetBundleRequest::get_asset>("get_asset");
}

void AssetBundle::DescribeMembers(zx::ClassBuilder<AssetBundle>& b)
{
    // The rule counts the declared parameters and leaves out the receiver: in Load(name, type) the
    // second argument is the type, although the stub passes it third.
    b.Method<&AssetBundle::Load>("Load")
        .Attribute<WrapperlessIcall>()
        .Attribute<TypeInferenceRuleAttribute>(TypeInferenceRules::TypeReferencedBySecondArgument);
}

void TextAsset::DescribeMembers(zx::ClassBuilder<TextAsset>& b)
{
    b.Method<&TextAsset::get_text>("get_text").Attribute<WrapperlessIcall>();
    b.Method<&TextAsset::get_bytes>("get_bytes").Attribute<WrapperlessIcall>();
}

void TrackedReference::Describe(zx::ClassBuilder<TrackedReference>& b)
{
    b.Field("m_Ptr", &TrackedReference::m_Ptr).Attribute<NotRenamedAttribute>();
    // op_Equality and op_Inequality are the standard metadata names of the == and != operators, by
    // which script compilers find them, so the spelling matters.
    b.Method<&TrackedReference::op_Equality>("op_Equality");
    b.Method<&TrackedReference::op_Inequality>("op_Inequality");
}

// Base classes come before the classes derived from them: AsyncOperation is registered ahead of
// its three request classes. Keep that order when adding a class.
void RegisterAssetClasses()
{
    const char* image = zx::kEngineImageName;
    const char* ns = kEngineNamespace;
    zx::RegisterClass<ScriptableObject, Object>(image, ns, "ScriptableObject");
    zx::RegisterClass<Resources, zx::Object>(image, ns, "Resources");
    zx::RegisterClass<AsyncOperation, YieldInstruction>(image, ns, "AsyncOperation");
    zx::RegisterClass<ResourceRequest, AsyncOperation>(image, ns, "ResourceRequest");
    zx::RegisterClass<AssetBundle, Object>(image, ns, "AssetBundle");
    zx::RegisterClass<AssetBundleCreateRequest, AsyncOperation>(image, ns, "AssetBundleCreateRequest");
    zx::RegisterClass<AssetBundleRequest, AsyncOperation>(image, ns, "AssetBundleRequest");
    zx::RegisterClass<TextAsset, Object>(image, ns, "TextAsset");
    zx::Class* tracked = zx::RegisterClass<TrackedReference, zx::Object>(image, ns, "TrackedReference");
    // The hook belongs to the class object, which is why this registration alone keeps its result.
    // It gives the runtime this class's own test for handles that count as null.
    tracked->m_NullLike = &TrackedReferenceIsNullLike;
}

// The three classes handled here offer DescribeMembers in place of Describe, so their members are
// added in this separate step and not by a Describe of their own. A new class written that way
// needs a line here.
void DescribeAssetClassMembers()
{
    DescribeMembersOf<ScriptableObject>();
    DescribeMembersOf<AssetBundle>();
    DescribeMembersOf<TextAsset>();
}
} // namespace api

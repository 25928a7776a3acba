// Native bindings of the asset and handle classes: creating scriptable objects, loading from the
// Resources table, built-in resources and asset bundles, text assets, and releasing async operations.
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Misc/Loading/AssetBundle.h"
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Misc/Resources/ResourceManager.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectServices.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/TextAsset.h"

// Connects the script asset classes to the native loaders: a load turns the script type into a
// class, asks the resource manager or the bundle for a native object and returns that object's
// script wrapper. Async operations work by handle instead: the script object carries a native
// pointer whose reference InternalDestroy gives back. The assertions stop the build if a wrapper
// type outgrows the single pointer in which an instance arrives, as an added field would change
// how arguments are passed.
static_assert(kIsSinglePointerArgument<ScriptingObjectOfType<DuruZizezodov>>);
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<TextAsset>>);
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<AssetBundle>>);
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<AsyncOperation>>);
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<AssetBundleCreateRequest>>);

namespace
{
bool IsOfClass(ScriptingObjectPtr wrapper, ScriptingClassPtr klass)
{
    return wrapper && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass);
}

void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObjectOfType<DuruZizezodov> self)
{
    Scripting::CreateEngineScriptableObject(self.GetScriptingObject());
}

ScriptingObjectPtr ScriptableObject_CUSTOM_CreateInstance(ICallString className)
{
    return Scripting::CreateScriptableObject(className.AsUTF8());
}

ScriptingObjectPtr ScriptableObject_CUSTOM_CreateInstanceFromType(ScriptingObjectPtr type)
{
    return Scripting::CreateScriptableObjectWithType(type);
}

ScriptingObjectPtr Resources_CUSTOM_Load(ICallString path, ScriptingObjectPtr systemTypeInstance)
{
    // A null type throws, while a type without a class or an absent resource manager just gives
    // null.
    Scripting::RaiseIfNull(systemTypeInstance);
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(systemTypeInstance);
    ResourceManager* resources = GetResourceManagerPtr();
    if (!klass || !resources)
        return nullptr;
    ResourceManager::Range range = resources->GetPathRange(path.AsUTF8());
    // One path can lead to several objects, say a texture and a text asset of the same name; the
    // first that fits the type wins.
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
    {
        Object* object = it->second;
        if (!object)
            continue;
        // Runs before the type test, so dependencies are also loaded for candidates that are then
        // rejected.
        resources->PreloadDependencies(object->GetInstanceID());
        ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(object);
        if (IsOfClass(wrapper, klass))
            return wrapper;
        // A game object also stands for its components: asked for a Transform, the class test on
        // the GameObject wrapper fails and the component query finds the Transform. Without a
        // match the loop goes on to the next object.
        if (object->IsDerivedFrom(kGameObjectClassID))
            if (ScriptingObjectPtr component = ScriptingGetComponentOfType(*static_cast<Velto::GameObject*>(object), klass))
                return component;
    }
    return nullptr;
}

ScriptingArrayPtr Resources_CUSTOM_FindObjectsOfTypeAll(ScriptingObjectPtr type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindEverything);
}

ScriptingObjectPtr Resources_CUSTOM_GetBuiltinResource(ScriptingObjectPtr type, ICallString path)
{
    Scripting::RaiseIfNull(type);
    return GetScriptingBuiltinResource(scripting_class_from_systemtypeinstance(type), path.AsUTF8());
}

ScriptingStringPtr TextAsset_Get_Custom_PropText(ReadOnlyScriptingObjectOfType<TextAsset> self)
{
    // The text ends at its first zero byte.
    return scripting_string_new(self->GetScript().c_str());
}

ScriptingArrayPtr TextAsset_Get_Custom_PropBytes(ReadOnlyScriptingObjectOfType<TextAsset> self)
{
    const std::string& script = self->GetScript();
    // Takes the whole content, zero bytes included: the five bytes a, b, 0, c, d give five
    // elements here, where the text property gives "ab".
    ScriptingArrayPtr bytes = scripting_array_new(GetMonoManager().GetCommonClasses().systemByte, 1, script.size());
    // An empty array has no element 0 to point at, so the copy is skipped and the empty array
    // returned.
    if (!script.empty())
        std::memcpy(scripting_array_element_ptr(bytes, 0, 1), script.data(), script.size());
    return bytes;
}

void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObjectWithIntPtrField<AsyncOperation> self)
{
    AsyncOperation& operation = self.GetReference();
    // Cleared first: the handle never releases twice.
    self.SetPtr(nullptr);
    // Has to come last, since the operation may be gone once this reference is given up.
    operation.Release();
}

ScriptingObjectPtr AssetBundleCreateRequest_Get_Custom_PropAssetBundle(ScriptingObjectWithIntPtrField<AssetBundleCreateRequest> self)
{
    return Scripting::ScriptingWrapperFor(self.GetReference().GetAssetBundle());
}

void AssetBundleCreateRequest_CUSTOM_DisableCompatibilityChecks(ScriptingObjectWithIntPtrField<AssetBundleCreateRequest> self)
{
    self.GetReference().DisableCompatibilityChecks();
}

ScriptingObjectPtr AssetBundle_CUSTOM_Load(ReadOnlyScriptingObjectOfType<AssetBundle> self, ICallString name,
                                           ScriptingObjectPtr type)
{
    Scripting::RaiseIfNull(type);
    // Resolved after the type check, so a null type is what gets reported when both are bad.
    AssetBundle& bundle = *self;
    return Scripting::ScriptingWrapperFor(
        LoadNamedObjectFromAssetBundle(bundle, name.AsUTF8(), scripting_class_from_systemtypeinstance(type)));
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/AssetInternalCalls.inc"
#undef INTERNAL_CALL

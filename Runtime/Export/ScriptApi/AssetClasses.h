// Script classes that create or fetch assets and hold native handles: `ScriptableObject`, `Resources`,
// the asynchronous operations (`AsyncOperation`, `ResourceRequest`, the asset-bundle requests),
// `AssetBundle`, `TextAsset` and `TrackedReference`, the base of handles that compare by native pointer.
#pragma once

#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/Object.h"
#include "Runtime/Export/ScriptApi/ScriptCasts.h"

namespace api
{
using TypeRef = zx::Ref<zx::SystemType>;
using StringRef = zx::Ref<zx::String>;

// Script data objects without a game object; natively script behaviours of scriptable-object kind.
class ScriptableObject : public Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<ScriptableObject>& b);
    // Made with `new`: warns, then connects a native object all the same.
    void Ctor() { Internal_CreateScriptableObject(this); }
    static void Internal_CreateScriptableObject(zx::Ref<ScriptableObject> self);
    // Null with a logged error when no script of that name derives from ScriptableObject.
    static zx::Ref<ScriptableObject> CreateInstance(StringRef className);
    static zx::Ref<ScriptableObject> CreateInstance(TypeRef type) { return CreateInstanceFromType(type); }
    static zx::Ref<ScriptableObject> CreateInstanceFromType(TypeRef type);
    template<class T>
    static zx::Ref<T> CreateInstance()
    {
        return StrictCast<T>(CreateInstance(TypeOf<T>()));
    }
};

// Synchronous loading from the player's resources, built-in resources, and every loaded object.
class Resources : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Resources>& b);
    static zx::Ref<api::Object> Load(StringRef path) { return Load(path, TypeOf<api::Object>()); }
    // The first entry under the path (ASCII case ignored) of the type, or a prefab's component of it.
    static zx::Ref<api::Object> Load(StringRef path, TypeRef systemTypeInstance);
    template<class T>
    static zx::Ref<T> Load(StringRef path)
    {
        return StrictCast<T>(Load(path, TypeOf<T>()));
    }
    // Every loaded object of the type, assets and inactive and DontSave objects included; an array of
    // the requested class.
    static zx::Ref<zx::ArrayBase> FindObjectsOfTypeAll(TypeRef type);
    static zx::Ref<api::Object> GetBuiltinResource(TypeRef type, StringRef path);
};

// A handle on one native asynchronous operation, holding one reference of it.
class AsyncOperation : public YieldInstruction
{
public:
    static void Describe(zx::ClassBuilder<AsyncOperation>& b);
    // Releases the reference; the operation lives on while something else holds it.
    void InternalDestroy();
    // A handle the engine never filled (one made with `new`) has nothing to release: the finalizer
    // would otherwise log a "GetRef" exception for every such request.
    void Finalize()
    {
        if (m_Ptr)
            InternalDestroy();
    }
    void* m_Ptr;
};

class ResourceRequest : public AsyncOperation
{
public:
    static void Describe(zx::ClassBuilder<ResourceRequest>& b);
    // Loads again at every read.
    zx::Ref<api::Object> get_asset() { return Resources::Load(m_Path, m_Type); }
    StringRef m_Path;
    TypeRef m_Type;
};

class AssetBundle : public Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<AssetBundle>& b);
    zx::Ref<Object> Load(StringRef name, TypeRef type);
};

class AssetBundleCreateRequest : public AsyncOperation
{
public:
    static void Describe(zx::ClassBuilder<AssetBundleCreateRequest>& b);
    zx::Ref<AssetBundle> get_assetBundle();
    void DisableCompatibilityChecks();
};

class AssetBundleRequest : public AsyncOperation
{
public:
    static void Describe(zx::ClassBuilder<AssetBundleRequest>& b);
    // Loads again at every read; nothing is cached.
    zx::Ref<api::Object> get_asset() { return m_AssetBundle->Load(m_Path, m_Type); }
    zx::Ref<AssetBundle> m_AssetBundle;
    StringRef m_Path;
    TypeRef m_Type;
};

class TextAsset : public Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<TextAsset>& b);
    // UTF-8 up to the first zero byte.
    StringRef get_text();
    // Every byte of the text, zero bytes included.
    zx::Ref<zx::Array<uint8_t>> get_bytes();
    StringRef ToString() override { return get_text(); }
};

// A handle on a native object that is not an engine object; equal handles share their pointer, and one
// without a pointer equals null.
class TrackedReference : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<TrackedReference>& b);
    static bool op_Equality(zx::Ref<TrackedReference> x, zx::Ref<TrackedReference> y);
    static bool op_Inequality(zx::Ref<TrackedReference> x, zx::Ref<TrackedReference> y) { return !op_Equality(x, y); }
    bool Equals(zx::Ref<zx::Object> other) override { return op_Equality(zx::Ref<TrackedReference>(this), zx::As<TrackedReference>(other)); }
    int32_t GetHashCode() override { return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_Ptr)); }
    void* m_Ptr;
};

void RegisterAssetClasses();
void DescribeAssetClassMembers();
} // namespace api

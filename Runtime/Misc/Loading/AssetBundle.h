// AssetBundle: the object that names the assets of its data file: a container from lower-case names to
// assets, a preload table listing what each named asset needs loaded with it, the main asset and the
// compatibility records of scripts and classes.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Serialize/SerializeTraits.h"

struct AssetBundleScriptInfo
{
    DECLARE_SERIALIZE(AssetBundleScriptInfo)
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    uint32_t hash = 0;
};

class AssetBundle : public NamedObject
{
public:
    typedef NamedObject Super;

    struct AssetInfo
    {
        DECLARE_SERIALIZE(AssetInfo)
        int32_t preloadIndex = 0; // first entry of the asset's run in the preload table
        int32_t preloadSize = 0;  // entries in the run
        PPtr<Object> asset;
    };
    // Names compare byte-wise; equal names keep their stored order.
    typedef std::multimap<std::string, AssetInfo> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    AssetBundle(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kAssetBundleClassID; }
    int GetClassIDVirtualInternal() const override { return kAssetBundleClassID; }
    // The unused-asset collection does not follow a bundle's references.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // The entries whose name equals the name lower-cased (A-Z only).
    Range GetPathRange(const std::string& name) const;
    // Loads the entry's run of the preload table. A run that leaves the table is corrupt data: it is
    // logged, and only what lies inside the table is loaded.
    void ForcePreload(const AssetInfo& info) const;

    uint32_t m_RuntimeCompatibility;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int32_t, uint32_t>> m_ClassCompatibility;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;
};

// The operation behind a script `AssetBundleCreateRequest`: the bundle it made (loaded on demand) and
// whether the bundle's compatibility records are checked. Nothing in the player creates bundles from
// downloads yet, so the operation is done when it is made.
class AssetBundleCreateRequest : public AsyncOperation
{
public:
    explicit AssetBundleCreateRequest(PPtr<AssetBundle> bundle) : m_AssetBundle(bundle) {}
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }
    AssetBundle* GetAssetBundle() const { return m_AssetBundle; }
    void DisableCompatibilityChecks() { m_EnableCompatibilityChecks = false; }
    bool GetEnableCompatibilityChecks() const { return m_EnableCompatibilityChecks; }

private:
    PPtr<AssetBundle> m_AssetBundle;
    bool m_EnableCompatibilityChecks = true;
};

// The first object stored under the name (lower-cased) whose script object is of `type` or derives from
// it, or the first such component of a game object stored there; its preload run is loaded first. Null
// when nothing matches.
Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name, ScriptingClassPtr type);

void RegisterClass_AssetBundle();

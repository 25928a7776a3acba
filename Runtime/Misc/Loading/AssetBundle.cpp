// AssetBundle: its stored form, the name lookup and preloading of an entry's run.
#include "Runtime/Misc/Loading/AssetBundle.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

template<class TransferFunction>
void AssetBundleScriptInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(className, "className");
    transfer.Transfer(nameSpace, "nameSpace");
    transfer.Transfer(assemblyName, "assemblyName");
    transfer.Transfer(hash, "hash");
}

// Index and size are taken as stored; ForcePreload checks them against the table when the entry is
// used.
template<class TransferFunction>
void AssetBundle::AssetInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(preloadIndex, "preloadIndex");
    transfer.Transfer(preloadSize, "preloadSize");
    transfer.Transfer(asset, "asset");
}

AssetBundle::AssetBundle(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_RuntimeCompatibility(1)
{
    SetHideFlags(kHideFlagsDontSave);
}

// The same body serves reading and writing, so the field names and their order define the stored
// form. The base class part comes first.
template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // A file without the field would keep 0, never the default of a new bundle.
    if (transfer.IsReading())
        m_RuntimeCompatibility = 0;
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
}

IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

AssetBundle::Range AssetBundle::GetPathRange(const std::string& name) const
{
    // Only the requested name is lower-cased, so a stored key containing A-Z can never be found.
    // An unknown name gives an empty range, not an error.
    return m_Container.equal_range(ToLowerASCII(name));
}

void AssetBundle::ForcePreload(const AssetInfo& info) const
{
    const int64_t tableSize = static_cast<int64_t>(m_PreloadTable.size());
    // Widened to 64 bits so that index plus size cannot overflow before the check. With a table of
    // 10, index 8 and size 5 end at 13: the error is logged and entries 8 and 9 are still loaded.
    // A negative size clamps to an empty run.
    int64_t begin = info.preloadIndex;
    int64_t end = begin + static_cast<int64_t>(info.preloadSize);
    if (begin < 0 || info.preloadSize < 0 || end > tableSize)
    {
        VELTO_LOG(Format("The asset bundle '%s' is corrupted: a preload run (index %d, size %d) leaves its "
                         "preload table of %d entries.",
                         GetName(), info.preloadIndex, info.preloadSize, static_cast<int>(tableSize)),
                  kError, GetInstanceID());
        begin = std::clamp<int64_t>(begin, 0, tableSize);
        end = std::clamp<int64_t>(end, begin, tableSize);
    }
    // Converting the PPtr to a pointer is what loads the object; the result itself is not needed.
    for (int64_t i = begin; i < end; ++i)
        (void)static_cast<Object*>(m_PreloadTable[static_cast<size_t>(i)]);
}

// Walks the entries sharing the name in stored order and stops at the first match. For each entry
// the asset's own script object is tried before its components, so asking for the game object type
// returns the game object itself.
Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name, ScriptingClassPtr type)
{
    if (!type)
        return nullptr;
    AssetBundle::Range range = bundle.GetPathRange(name);
    for (AssetBundle::Container::const_iterator it = range.first; it != range.second; ++it)
    {
        Object* asset = it->second.asset;
        // An entry whose asset does not resolve is passed over, so a later one of the same name
        // can still match.
        if (!asset)
            continue;
        ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(asset);
        if (wrapper && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), type))
        {
            bundle.ForcePreload(it->second);
            return asset;
        }
        if (asset->IsDerivedFrom(kGameObjectClassID))
        {
            ScriptingObjectPtr component = ScriptingGetComponentOfType(*static_cast<Velto::GameObject*>(asset), type);
            if (component)
            {
                // The run belongs to the container entry, so a component is preloaded through the
                // game object's entry. The native object behind the script wrapper is returned,
                // not the game object.
                bundle.ForcePreload(it->second);
                return static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(component));
            }
        }
    }
    return nullptr;
}

void RegisterClass_AssetBundle()
{
    RegisterInitializeClassCallback(kAssetBundleClassID, &RegisterClassWithSuper<AssetBundle>, nullptr, nullptr, nullptr);
}

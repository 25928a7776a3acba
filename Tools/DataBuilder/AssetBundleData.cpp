// Writing asset bundles from a recipe.
#include "Tools/DataBuilder/AssetBundleData.h"

#include "Runtime/Export/ScriptObjectCreation.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/StringUtility.h"

std::string AssetBundleVersionText()
{
    return std::string(kVeltoEngineVersion) + "\n" + kAssetBundleVersion;
}

AssetBundle* AddAssetBundle(DataFileBuilder& builder, const std::string& fileName, const AssetBundleRecipe& recipe)
{
    AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
    bundle->m_RuntimeCompatibility = recipe.runtimeCompatibility;
    builder.AddObject(fileName, *bundle, 1);
    for (const AssetBundleRecipe::Entry& entry : recipe.entries)
    {
        AssetBundle::AssetInfo info;
        info.preloadIndex = static_cast<int32_t>(bundle->m_PreloadTable.size());
        info.preloadSize = static_cast<int32_t>(entry.preload.size());
        info.asset = PPtr<Object>(entry.asset);
        for (Object* object : entry.preload)
        {
            bundle->m_PreloadTable.push_back(PPtr<Object>(object));
            builder.AddObject(fileName, *object); // 0 when already added: fine
        }
        if (entry.asset)
            builder.AddObject(fileName, *entry.asset);
        bundle->m_Container.insert({ToLowerASCII(entry.name), info});
        if (entry.asset == recipe.mainAsset)
            bundle->m_MainAsset = info;
    }
    DataFileBuilder::FileOptions options;
    options.engineVersion = AssetBundleVersionText();
    builder.SetFileOptions(fileName, options);
    return bundle;
}

// Writing asset bundles from a recipe.
#include "Tools/DataBuilder/AssetBundleData.h"

#include "Runtime/Export/ScriptObjectCreation.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/StringUtility.h"

// Turns a recipe of named assets into a bundle object and the file that holds it, and describes a
// sample bundle of a checker texture and a quad. Each entry's preload objects are appended to one
// shared table, and the entry keeps only its start and length in that table. The version text
// built here marks the file as a bundle and is set once the objects are in.
std::string AssetBundleVersionText()
{
    return std::string(kVeltoEngineVersion) + "\n" + kAssetBundleVersion;
}

AssetBundle* AddAssetBundle(DataFileBuilder& builder, const std::string& fileName, const AssetBundleRecipe& recipe)
{
    AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
    bundle->m_RuntimeCompatibility = recipe.runtimeCompatibility;
    // Added before the assets so that identifier 1 is still free. The tables are filled after this
    // call, so the builder must not write the bundle until the recipe has run.
    builder.AddObject(fileName, *bundle, 1);
    for (const AssetBundleRecipe::Entry& entry : recipe.entries)
    {
        AssetBundle::AssetInfo info;
        // The table's size before the pushes below is where this entry's run starts. In the
        // sample, Checker preloads nothing and gets index 0, size 0; Quad then gets index 0, size
        // 1. An object preloaded by two entries appears twice in the table but once in the file.
        info.preloadIndex = static_cast<int32_t>(bundle->m_PreloadTable.size());
        info.preloadSize = static_cast<int32_t>(entry.preload.size());
        info.asset = PPtr<Object>(entry.asset);
        for (Object* object : entry.preload)
        {
            bundle->m_PreloadTable.push_back(PPtr<Object>(object));
            builder.AddObject(fileName, *object); // 0 when already added: fine
        }
        // An entry may have a null asset and still gets its container row; the preload objects are
        // dereferenced and must not be null.
        if (entry.asset)
            builder.AddObject(fileName, *entry.asset);
        bundle->m_Container.insert({ToLowerASCII(entry.name), info});
        // If several entries share the main asset, the last one wins.
        if (entry.asset == recipe.mainAsset)
            bundle->m_MainAsset = info;
    }
    DataFileBuilder::FileOptions options;
    options.engineVersion = AssetBundleVersionText();
    builder.SetFileOptions(fileName, options);
    return bundle;
}

const char* const kSampleBundleFile = "sample.bundle";

void DescribeSampleBundle(DataFileBuilder& builder)
{
    // An 8 x 8 checker of two blues.
    Texture2D* checker = CreateObjectFromCode<Texture2D>();
    checker->Reset();
    checker->SetName("Checker");
    checker->InitTexture(8, 8, kTexFormatRGBA32, 0, 1);
    uint8_t* texels = checker->GetRawImageData();
    for (int i = 0; i < 64; ++i)
    {
        // Column plus row decides the shade: texel 0 gives 0 + 0, dark; texel 1 gives 1 and texel
        // 8 gives 0 + 1, both light.
        const bool dark = ((i % 8) + (i / 8)) % 2 == 0;
        const uint8_t texel[4] = {uint8_t(dark ? 30 : 90), uint8_t(dark ? 60 : 140), 220, 255};
        std::copy(texel, texel + 4, texels + i * 4);
    }
    // A unit quad facing -z.
    Mesh* quad = CreateObjectFromCode<Mesh>();
    quad->SetName("Quad");
    const Vector3f positions[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                   Vector3f(-0.5f, 0.5f, 0)};
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    // For 0, 2, 1 the edges are (1, 1, 0) and (1, 0, 0), whose cross product is (0, 0, -1), so the
    // face looks towards -z.
    const uint32_t indices[6] = {0, 2, 1, 0, 3, 2};
    quad->SetVertices(positions, 4);
    quad->SetUv(0, uvs, 4);
    quad->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    quad->RecalculateBounds();

    AssetBundleRecipe recipe;
    recipe.entries = {{"Checker", checker, {}}, {"Quad", quad, {checker}}};
    recipe.mainAsset = checker;
    AddAssetBundle(builder, kSampleBundleFile, recipe)->SetName("sample");
}

bool BuildSampleBundleFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeSampleBundle);
}

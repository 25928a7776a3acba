// Asset-bundle files: a recipe names the assets under their names with the objects each needs loaded
// with it; the builder fills the bundle's preload table and lower-cased container and writes it, with
// the assets, into a file whose version text has the bundle form.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Misc/Loading/AssetBundle.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

struct AssetBundleRecipe
{
    struct Entry
    {
        std::string name;             // lower-cased in the container
        Object* asset = nullptr;
        std::vector<Object*> preload; // the entry's run of the preload table
    };
    std::vector<Entry> entries;
    Object* mainAsset = nullptr;
    uint32_t runtimeCompatibility = 1;
};

// The version text of bundle files: the engine version, a newline, the bundle version.
std::string AssetBundleVersionText();

// Adds a new bundle (local identifier 1) and every asset and preload object not yet added to the file,
// and gives the file the bundle form of the version text. Returns the bundle.
AssetBundle* AddAssetBundle(DataFileBuilder& builder, const std::string& fileName, const AssetBundleRecipe& recipe);

// The bundle `velto-data bundle OUT` writes: "sample.bundle" holding a checker texture ("checker", the main
// asset) and a quad mesh ("quad", with the checker in its preload run).
extern const char* const kSampleBundleFile;
void DescribeSampleBundle(DataFileBuilder& builder);
// Brings up the object registry, writes the bundle into `folder` (created when missing) and takes the
// registry down again. False when the file could not be written.
bool BuildSampleBundleFolder(const std::string& folder);

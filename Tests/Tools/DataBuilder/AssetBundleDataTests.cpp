// Asset-bundle files from the builder: the bundle form of the version text, the lower-cased container
// with each entry's preload run, the stored runtime compatibility, and a file with a corrupt count.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/AssetBundleData.h"

namespace
{
const char* const kBundle = "hero.bundle";

class AssetBundleDataTest : public DataFileFixture
{
protected:
    // Each asset is named because two of them share a container path after lower-casing, and the
    // object name still tells them apart.
    OtherAsset* Asset(const char* name)
    {
        OtherAsset* asset = Create<OtherAsset>();
        asset->SetName(name);
        return asset;
    }
    // Hero needs its two parts loaded with it; the parts are named entries of their own.
    void WriteBundle()
    {
        DataFileBuilder builder;
        OtherAsset* hero = Asset("hero");
        OtherAsset* skin = Asset("skin");
        OtherAsset* cape = Asset("cape");
        AssetBundleRecipe recipe;
        // The three runs hold 2, 0 and 1 assets, which makes the preload table of three entries
        // checked below. "Hero" and "hero" differ only in case, so they fall under one path with
        // two entries, while "CAPE" lists itself as its own preload.
        recipe.entries = {{"Hero", hero, {skin, cape}}, {"hero", skin, {}}, {"CAPE", cape, {cape}}};
        recipe.mainAsset = hero;
        recipe.runtimeCompatibility = 5;
        AssetBundle* bundle = AddAssetBundle(builder, kBundle, recipe);
        bundle->SetName("bndl");
        WriteAndForget(builder);
    }
    // Tells whether an object of the bundle file is in memory, without loading it: the identifier
    // within the file is mapped to an instance ID, and only objects that already exist are looked
    // up. Loading through a reference here would make the checks before ForcePreload meaningless.
    static bool Loaded(int localIdentifier)
    {
        return Object::IDToPointerNoThreadCheck(GetPersistentManager().GetInstanceIDFromPathAndFileID(kBundle, localIdentifier));
    }
    std::string FilePath() const { return m_Folder.Path() + "/" + kBundle; }
};

TEST_F(AssetBundleDataTest, ABuiltBundleLoadsWithItsContainerRunsAndStoredCompatibility)
{
    WriteBundle();
    // The raw file is searched before anything loads it, so the version text is checked as bytes
    // on disk and not as the reader understood it.
    std::ifstream in(FilePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, bytes.find(AssetBundleVersionText()));

    AssetBundle* bundle = Load<AssetBundle>(kBundle, 1);
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(5u, bundle->m_RuntimeCompatibility);
    EXPECT_EQ(kHideFlagsDontSave, bundle->GetHideFlags() & kHideFlagsDontSave);
    ASSERT_EQ(3u, bundle->m_PreloadTable.size());
    // Asked for in a spelling that neither entry used, so a match shows that case is ignored in
    // the lookup as well as in the stored path.
    AssetBundle::Range heroes = bundle->GetPathRange("HERO");
    ASSERT_EQ(2, std::distance(heroes.first, heroes.second));
    // Both entries share the key, and the one added first comes first: "Hero", whose run starts at
    // 0 and has length 2. The "hero" entry after it has an empty run.
    const AssetBundle::AssetInfo first = heroes.first->second;
    EXPECT_EQ(0, first.preloadIndex);
    EXPECT_EQ(2, first.preloadSize);
    EXPECT_EQ(0, std::next(heroes.first)->second.preloadSize);
    // Instance IDs are compared instead of resolved pointers, since resolving would load the hero
    // and spoil the check below that it is still absent.
    EXPECT_EQ(first.asset.GetInstanceID(), bundle->m_MainAsset.asset.GetInstanceID());
    EXPECT_EQ(1, std::distance(bundle->GetPathRange("cape").first, bundle->GetPathRange("cape").second));

    // Preloading the hero's run loads its parts (added first: 2 and 3), which nothing had asked for yet,
    // and not the hero itself (4).
    EXPECT_FALSE(Loaded(2));
    EXPECT_FALSE(Loaded(3));
    bundle->ForcePreload(first);
    EXPECT_TRUE(Loaded(2));
    EXPECT_TRUE(Loaded(3));
    EXPECT_FALSE(Loaded(4));
}

TEST_F(AssetBundleDataTest, TheSampleBundleHoldsItsCheckerAndQuad)
{
    {
        // The block ends the builder's life before the bundle is loaded, so what follows can only
        // come from the file.
        DataFileBuilder builder;
        DescribeSampleBundle(builder);
        WriteAndForget(builder);
    }
    AssetBundle* bundle = Load<AssetBundle>(kSampleBundleFile, 1);
    ASSERT_NE(nullptr, bundle);
    // The cast gives null for an asset of another class as well as for a missing one, so the
    // assertion covers both.
    Texture2D* checker = dynamic_cast<Texture2D*>(bundle->m_MainAsset.asset.Resolve());
    ASSERT_NE(nullptr, checker);
    EXPECT_EQ(8, checker->GetDataWidth());
    const AssetBundle::Range quads = bundle->GetPathRange("quad");
    ASSERT_EQ(1, std::distance(quads.first, quads.second));
    Mesh* quad = dynamic_cast<Mesh*>(quads.first->second.asset.Resolve());
    ASSERT_NE(nullptr, quad);
    EXPECT_EQ(4u, quad->GetVertexCount());
    EXPECT_EQ(1, quads.first->second.preloadSize);
}

TEST_F(AssetBundleDataTest, ACorruptCountGetsTheReadersMessageAndTheBundleFindsNothing)
{
    WriteBundle();
    // Opened for reading and writing without truncation, so the four bytes written below replace
    // four in place and the rest of the file keeps its size and offsets.
    std::fstream file(FilePath(), std::ios::binary | std::ios::in | std::ios::out);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The bundle was named "bndl" to give a marker that the file name "hero.bundle" does not
    // contain. Its four letters also end on a four-byte boundary, so the count comes straight
    // after them with no padding.
    const size_t name = bytes.find("bndl");
    ASSERT_NE(std::string::npos, name);
    // The preload table's count follows the bundle's name.
    file.seekp(static_cast<std::streamoff>(name + 4));
    // Little-endian 0x7fffffff, or 2147483647: the largest positive signed count, far more entries
    // than the file could hold.
    file.write("\xff\xff\xff\x7f", 4);
    // Closing flushes the change to disk, which must happen before the loader opens the same file.
    file.close();

    // The capture has to exist before the load, as the message is logged while the record is read.
    LogCapture log;
    AssetBundle* bundle = Load<AssetBundle>(kBundle, 1);
    EXPECT_TRUE(log.Contains("is corrupted")) << log.All();
    // Either outcome is accepted: no bundle at all, or one whose table and container are empty.
    if (bundle)
    {
        EXPECT_TRUE(bundle->m_PreloadTable.empty());
        EXPECT_TRUE(bundle->m_Container.empty());
    }
}
} // namespace

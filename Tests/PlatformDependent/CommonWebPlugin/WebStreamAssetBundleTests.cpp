// A bundle file that arrived in a web stream is read where it was decoded: a memory-block stream over the
// stream's blocks, whose asset bundle answers a script's Load.
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/Misc/Loading/AssetBundle.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/PlatformDependent/CommonWebPlugin/WebStreamFixture.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tools/DataBuilder/AssetBundleData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

using namespace webtest;

namespace
{
// Adds the path-name persistent manager to the script fixture. It goes up after the base set-up
// and comes down before the base tear-down, so objects it loaded are still backed by a working
// script environment while it is cleaned up.
class WebStreamBundle : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        InitPathNamePersistentManager();
    }
    void TearDown() override
    {
        CleanupPersistentManager();
        ScriptApiFixture::TearDown();
    }
};
} // namespace

TEST_F(WebStreamBundle, ADecodedBundleFileOpensAsAMemoryStreamAndAnswersLoad)
{
    std::vector<uint8_t> bundleBytes;
    {
        // The source text and bundle live only in this scope and are destroyed at its end. The
        // text found after loading therefore has to come from the bundle's bytes, not from the
        // object made here.
        TextAsset* text = Create<TextAsset>();
        text->SetName("hero text");
        text->SetScript("hello from the web");
        DataFileBuilder builder;
        AssetBundleRecipe recipe;
        recipe.entries = {{"Hero", text, {}}};
        recipe.mainAsset = text;
        AssetBundle* bundle = AddAssetBundle(builder, "hero.bundle", recipe);
        TemporaryFolder folder;
        ASSERT_TRUE(builder.WriteFile("hero.bundle", folder.Path()));
        bundleBytes = ReadAll(folder.Path() + "/hero.bundle");
        DestroySingleObject(bundle);
        DestroySingleObject(text);
    }
    // Behind a file of more than one block, so the bundle starts inside a block.
    std::vector<uint8_t> container;
    uint32_t crc = 0;
    std::string error;
    // Fills in the CRC that the stream's constructor takes below, so the container has to be built
    // before the stream.
    ASSERT_TRUE(BuildWebStreamContainer({{"padding", Noise(150000, 4)}, {"hero.bundle", bundleBytes}},
        WebStreamContainerOptions(), container, crc, error));

    StreamRun run(nullptr, 0, crc);
    // An odd piece size keeps the feeds from lining up with power-of-two buffer or block sizes, so
    // data is also split in the middle of them.
    run.FeedAllAndWait(container, 4093);
    ASSERT_FALSE(run.stream->IsFailed()) << run.stream->GetError();
    // Index 1 because the padding was listed first; at() throws if the stream holds fewer files.
    const FileStream::Data file = run.stream->GetFileStream()->GetFiles().at(1);
    ASSERT_EQ("hero.bundle", file.name);

    const std::string path = "archive:/web/hero.bundle";
    PersistentManager& manager = GetPersistentManager();
    // The start and end are offsets into the whole block table, not into the file, so the start is
    // not zero here. The path is only a key: the same string must serve the lookup below and the
    // unload.
    ASSERT_TRUE(manager.LoadMemoryBlockStream(path, file.blocks, size_t(file.start), size_t(file.end)));
    AssetBundle* loaded = dynamic_cast<AssetBundle*>(PPtrToObject(manager.GetInstanceIDFromPathAndFileID(path, 1)));
    ASSERT_NE(nullptr, loaded);
    // The entry was recorded as "Hero" and is asked for as "hero", so the lookup has to ignore
    // case.
    zx::Ref<api::Object> asset = Handle<api::AssetBundle>(loaded)->Load(zx::Str("hero"), api::TypeOf<api::TextAsset>());
    ASSERT_FALSE(asset.IsNull());
    TextAsset* text = dynamic_cast<TextAsset*>(Object::IDToPointerNoThreadCheck(asset->GetInstanceID()));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("hello from the web", text->GetScript());
    // Unloaded while run still holds its reference to the stream whose blocks are being read; run
    // releases it only when the test body ends.
    manager.UnloadStream(path);
}

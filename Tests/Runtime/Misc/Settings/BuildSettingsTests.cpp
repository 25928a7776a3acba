// BuildSettings: level data file names and level names after loading, lookups out of range, and the
// stored form.
#include <gtest/gtest.h>

#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/StringUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
class BuildSettingsTest : public ObjectModelFixture
{
protected:
    void TearDown() override
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            DestroySingleObject(o);
        ObjectModelFixture::TearDown();
    }
};

TEST_F(BuildSettingsTest, LevelsMapToTheMainDataAndNumberedLevelFiles)
{
    BuildSettings* settings = Create<BuildSettings>();
    settings->levels = {"Assets/Scenes/Menu.scene", "Assets/Scenes/Game.scene", "Bonus"};
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(3, settings->GetLevelCount());
    EXPECT_EQ("mainData", settings->GetLevelPathName(0));
    EXPECT_EQ("level0", settings->GetLevelPathName(1));
    EXPECT_EQ("level1", settings->GetLevelPathName(2));
    EXPECT_EQ("Menu", settings->GetLevelName(0));
    EXPECT_EQ("Game", settings->GetLevelName(1));
    EXPECT_EQ(1, settings->GetLevelIndex("game"));
    EXPECT_EQ(2, settings->GetLevelIndex("BONUS"));

    for (int index : {3, -1})
    {
        EXPECT_EQ("", settings->GetLevelPathName(index));
        EXPECT_EQ("", settings->GetLevelName(index));
    }
    EXPECT_EQ(-1, settings->GetLevelIndex("Credits"));
}

TEST_F(BuildSettingsTest, NoStoredLevelsLeaveTheMainDataAsTheOnlyLevel)
{
    BuildSettings* settings = Create<BuildSettings>();
    EXPECT_EQ("1.6.0", settings->m_Version);
    EXPECT_EQ(GetNumericVersion("1.6.0"), settings->numericVersion);
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(1, settings->GetLevelCount());
    EXPECT_EQ("mainData", settings->GetLevelPathName(0));
    EXPECT_EQ("", settings->GetLevelName(0));
    EXPECT_EQ("", settings->GetLevelPathName(1));
}

TEST_F(BuildSettingsTest, StoredFormRoundTrips)
{
    BuildSettings* source = Create<BuildSettings>();
    source->levels = {"Menu", "Game"};
    source->enableDynamicBatching = false;
    source->hasOculusPlugin = true;
    source->m_Version = "2.1.0f3";
    source->m_AuthToken = "token";
    source->runtimeClassHashes = {{114, 0xDEADBEEFu}, {-5, 7u}};
    std::vector<uint8_t> data;
    WriteObjectToVector(*source, &data);
    // levels (count, two 4-byte names), 15 flags and a pad byte, version and token (padded), two pairs
    EXPECT_EQ(20u + 16u + 12u + 12u + 20u, data.size());

    BuildSettings* copy = Create<BuildSettings>();
    ReadObjectFromVector(copy, data);
    copy->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(source->levels, copy->levels);
    EXPECT_FALSE(copy->enableDynamicBatching);
    EXPECT_TRUE(copy->isDebugBuild);
    EXPECT_TRUE(copy->usesOnMouseEvents);
    EXPECT_TRUE(copy->hasOculusPlugin);
    EXPECT_EQ("2.1.0f3", copy->m_Version);
    EXPECT_EQ(GetNumericVersion("2.1.0f3"), copy->numericVersion);
    EXPECT_EQ("token", copy->m_AuthToken);
    EXPECT_EQ(source->runtimeClassHashes, copy->runtimeClassHashes);
    EXPECT_EQ("level0", copy->GetLevelPathName(1));
}
}  // namespace

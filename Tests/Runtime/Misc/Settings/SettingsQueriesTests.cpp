// What the settings module answers the mesh renderer, skinning and particles: each value read from its own
// manager, and the plain defaults where that manager or its current level is missing.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Filters/Mesh/MeshRenderingSettings.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Settings/CameraSettingsPlayer.h"
#include "Runtime/Misc/Settings/MeshRenderingSettingsQuery.h"
#include "Runtime/Misc/Settings/ParticleSettingsQuery.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
class SettingsQueriesTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        // Both earlier pointers are read before the Install calls replace them, so TearDown can
        // put them back.
        m_PreviousParticleQuery = GetParticleSettingsQuery();
        m_PreviousCameraSettings = GetCameraSettings();
        // With these three slots empty, the first answers in each test are the plain defaults,
        // whatever an earlier fixture put there.
        for (int slot : {int(kBuildSettings), int(kQualitySettings), int(kPlayerSettings)})
            SetManagerPtrInContext(slot, nullptr);
        InstallMeshRenderingSettingsQuery();
        InstallParticleSettingsQuery();
        InstallCameraSettings();
    }
    void TearDown() override
    {
        // Unlike the other two, the mesh query has no remembered predecessor and simply goes back
        // to null.
        SetMeshRenderingSettingsQuery(nullptr);
        SetParticleSettingsQuery(m_PreviousParticleQuery);
        SetCameraSettings(m_PreviousCameraSettings);
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            DestroySingleObject(o);
        ObjectModelFixture::TearDown();
    }

    ParticleSettingsQuery* m_PreviousParticleQuery = nullptr;
    CameraSettings* m_PreviousCameraSettings = nullptr;
};

TEST_F(SettingsQueriesTest, EachAnswerComesFromItsManager)
{
    // With no managers at all: batching on, one blend weight, no GPU skinning and a raycast budget
    // of 0. The result is a copy, so it has to be fetched again after each change below.
    const MeshRenderingSettings none = GetMeshRenderingSettings();
    EXPECT_TRUE(none.enableDynamicBatching);
    EXPECT_EQ(1, none.blendWeights);
    EXPECT_FALSE(none.gpuSkinning);
    EXPECT_EQ(0, GetParticleSettingsQuery()->GetParticleRaycastBudget());

    BuildSettings* build = Create<BuildSettings>();
    build->Reset();
    build->enableDynamicBatching = false;
    SetManagerPtrInContext(kBuildSettings, build);
    QualitySettings* quality = Create<QualitySettings>();
    quality->Reset();
    QualitySetting& level = quality->GetLevelsForEditing()[size_t(quality->GetCurrentIndex())];
    // The values differ from the fallbacks of 1 and 0, and 64 also differs from the 256 that Reset
    // gives this level, so a right answer can only come from the edited current level.
    level.blendWeights = 4;
    level.particleRaycastBudget = 64;
    quality->GetLevelsForEditing()[0].blendWeights = 2; // another level's value must not answer
    SetManagerPtrInContext(kQualitySettings, quality);
    PlayerSettings* player = Create<PlayerSettings>();
    player->Reset();
    player->gpuSkinning = true;
    SetManagerPtrInContext(kPlayerSettings, player);

    const MeshRenderingSettings all = GetMeshRenderingSettings();
    EXPECT_FALSE(all.enableDynamicBatching);
    EXPECT_EQ(4, all.blendWeights);
    EXPECT_TRUE(all.gpuSkinning);
    EXPECT_EQ(64, GetParticleSettingsQuery()->GetParticleRaycastBudget());

    // Switched back, each answer follows.
    build->enableDynamicBatching = true;
    player->gpuSkinning = false;
    // Moving the index to 0 makes the 2 stored there the right answer, which shows that the level
    // is looked up at each call and not remembered from the first one.
    quality->SetCurrentIndexForTests(0);
    const MeshRenderingSettings back = GetMeshRenderingSettings();
    EXPECT_TRUE(back.enableDynamicBatching);
    EXPECT_EQ(2, back.blendWeights);
    EXPECT_FALSE(back.gpuSkinning);

    // Quality settings without a level answer the defaults.
    quality->GetLevelsForEditing().clear();
    // The settings are still in their slot, but index 0 now points into an empty list. The query
    // has to notice that and fall back to the same answers as with no manager.
    EXPECT_EQ(1, GetMeshRenderingSettings().blendWeights);
    EXPECT_EQ(0, GetParticleSettingsQuery()->GetParticleRaycastBudget());
}
TEST_F(SettingsQueriesTest, CamerasTakeThePlayersRenderingPath)
{
    // Forward without player settings.
    EXPECT_EQ(1, GetCameraSettings()->GetPlayerRenderingPath());
    PlayerSettings* player = Create<PlayerSettings>();
    player->Reset();
    SetManagerPtrInContext(kPlayerSettings, player);
    // Path 1 is also the answer without player settings, so it comes last: after 0 and 2 it shows
    // that the field is read again.
    for (int path : {0, 2, 1})
    {
        player->m_MobileRenderingPath = path;
        EXPECT_EQ(path, GetCameraSettings()->GetPlayerRenderingPath()) << path;
    }
}

} // namespace

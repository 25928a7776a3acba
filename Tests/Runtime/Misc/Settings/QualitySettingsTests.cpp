// QualitySettings: the six default levels, range checks, the stored form, the preference that picks
// the level, and what applying a level pushes to the texture, LOD and screen modules.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Interfaces/IQualityTargets.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/UserDefaultsPlayerPrefs.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"

namespace
{
// Searches depth first and tests a node before its children, so a name that occurs more than once
// resolves to the earliest node in tree order. The result points into the tree passed in and is
// good only while that tree lives; an unknown name gives null, which callers must check before
// reading it.
const TypeTree* FindNode(const TypeTree& tree, const std::string& name)
{
    if (tree.m_FieldName == name)
        return &tree;
    for (const TypeTree& child : tree.m_Children)
        if (const TypeTree* found = FindNode(child, name))
            return found;
    return nullptr;
}

// What the modules were last told. The fields start at -100, a value no test expects, so a push
// that never happened shows up as a mismatch instead of passing by accident. Only the request
// counter starts at zero, because it is counted up.
struct Applied
{
    int aniso = -100;
    int textureLimit = -100;
    float lodBias = -100.0f;
    int maximumLOD = -100;
    int resolutionRequests = 0;
};
// Shared by every RecordingTargets call and read directly by the tests. SetUp resets it once per
// test, so within one test the values carry over from one apply to the next unless the test clears
// them itself.
Applied s_Applied;

// The texture, LOD and screen modules as one fake behind their interface.
class RecordingTargets : public IQualityTargets
{
public:
    void SetAnisoLimit(int limit) override { s_Applied.aniso = limit; }
    // The second argument is dropped, so these tests say nothing about it.
    void SetMasterTextureLimit(int limit, bool) override { s_Applied.textureLimit = limit; }
    void SetLODBias(float bias) override { s_Applied.lodBias = bias; }
    void SetMaximumLODLevel(int level) override { s_Applied.maximumLOD = level; }
    // Counted rather than flagged, so a test can tell one request from several.
    void RequestCurrentResolution() override { ++s_Applied.resolutionRequests; }
};

class QualitySettingsTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        s_Applied = Applied();
        // The targets in place are remembered before they are replaced; in the other order
        // TearDown would put the fixture's own fake back.
        m_PreviousTargets = GetIQualityTargets();
        SetIQualityTargets(&m_Targets);
    }
    void TearDown() override
    {
        // m_Targets is a member and dies with the fixture, so the global pointer has to go back to
        // the earlier targets or it would dangle after the test.
        SetIQualityTargets(m_PreviousTargets);
        // The objects are gathered into a list first and destroyed afterwards, so the search is
        // finished before destruction begins. This runs ahead of the base TearDown, while the
        // object model is still up.
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            DestroySingleObject(o);
        ObjectModelFixture::TearDown();
    }

    // Create alone gives settings without levels; Reset fills in the six defaults and selects
    // index 3. Tests that need an empty list call Create directly.
    QualitySettings* CreateWithDefaults()
    {
        QualitySettings* settings = Create<QualitySettings>();
        settings->Reset();
        return settings;
    }

    UserDefaultsTestHome m_Home;
    RecordingTargets m_Targets;
    IQualityTargets* m_PreviousTargets = nullptr;
};

TEST_F(QualitySettingsTest, ResetGivesTheSixDefaultLevelsAndGood)
{
    QualitySettings* settings = CreateWithDefaults();
    ASSERT_EQ(6, settings->GetQualitySettingsCount());
    EXPECT_EQ(3, settings->GetCurrentIndex());
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    // Each budget is four times the one before: 4, 16, 64 and so on up to 4096, in the same order
    // as the names.
    const int budgets[] = {4, 16, 64, 256, 1024, 4096};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(names[i], settings->GetLevels()[i].name);
        EXPECT_EQ(budgets[i], settings->GetLevels()[i].particleRaycastBudget);
    }
    // Index 3 is "Good" in the table above, so these values pin down that level in detail, while
    // the other five are checked by name and budget only.
    const QualitySetting& good = settings->GetCurrent();
    EXPECT_EQ(2, good.pixelLightCount);
    EXPECT_EQ(2, good.shadowCascades);
    EXPECT_FLOAT_EQ(40.0f, good.shadowDistance);
    EXPECT_TRUE(good.softVegetation);
    EXPECT_FALSE(good.softParticles);
    EXPECT_EQ(1, good.vSyncCount);
    EXPECT_FLOAT_EQ(1.0f, good.lodBias);
    EXPECT_FLOAT_EQ(40.0f, settings->GetShadowDistanceForRendering());
}

TEST_F(QualitySettingsTest, StoredLevelsRoundTripAndAnEmptyListBecomesGood)
{
    QualitySettings* source = CreateWithDefaults();
    // Two fields of the last level move away from their defaults, so the copy cannot pass just by
    // holding default levels. The softParticles and lodBias checks further down cover neighbours
    // that were left alone.
    source->GetLevelsForEditing()[5].name = "Ultra";
    source->GetLevelsForEditing()[5].softVegetation = false;
    source->m_StrippedMaximumLODLevel = 2;
    std::vector<uint8_t> data;
    WriteObjectToVector(*source, &data);

    // The copy is never Reset, so the six levels and index 3 it ends up with can only come from
    // the stored data.
    QualitySettings* copy = Create<QualitySettings>();
    ReadObjectFromVector(copy, data);
    ASSERT_EQ(6, copy->GetQualitySettingsCount());
    EXPECT_EQ(3, copy->GetCurrentIndex());
    EXPECT_EQ("Ultra", copy->GetLevels()[5].name);
    EXPECT_FALSE(copy->GetLevels()[5].softVegetation);
    EXPECT_TRUE(copy->GetLevels()[5].softParticles);
    EXPECT_FLOAT_EQ(2.0f, copy->GetLevels()[5].lodBias);
    EXPECT_EQ(2, copy->m_StrippedMaximumLODLevel);

    QualitySettings* empty = Create<QualitySettings>();
    // Index 4 points past a list that will hold a single level. The consistency check has to do
    // two things: add the "Good" level with its budget of 256, and bring the index back to 0, or
    // GetCurrent would read beyond the list.
    empty->SetCurrentIndexForTests(4);
    empty->CheckConsistency();
    ASSERT_EQ(1, empty->GetQualitySettingsCount());
    EXPECT_EQ("Good", empty->GetCurrent().name);
    EXPECT_EQ(256, empty->GetCurrent().particleRaycastBudget);
    EXPECT_EQ(0, empty->GetCurrentIndex());
}

TEST_F(QualitySettingsTest, DescribedLayoutCarriesVersionsAndMetaFlags)
{
    QualitySettings* settings = CreateWithDefaults();
    TypeTree tree;
    GenerateTypeTree(*settings, &tree);
    EXPECT_EQ(5, tree.m_Version);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_FieldName);
    // The whole list is compared, so the order and number of the stored fields are fixed too:
    // adding, renaming or moving a field fails here.
    EXPECT_EQ((std::vector<std::string>{"m_CurrentQuality", "m_QualitySettings", "m_StrippedMaximumLODLevel"}), fields);
    struct Case
    {
        const char* field;
        int flags;
    };
    const Case cases[] = {
        {"m_CurrentQuality", 0x800}, {"m_StrippedMaximumLODLevel", 0}, {"name", 0x800},
        {"softVegetation", 0x801},   {"lodBias", 0x800},                {"particleRaycastBudget", 0x800},
    };
    for (const Case& c : cases)
    {
        const TypeTree* node = FindNode(tree, c.field);
        ASSERT_NE(nullptr, node) << c.field;
        // The mask keeps the low twelve bits and ignores flags above them. softVegetation is the
        // one case with a further bit: 0x801 is the 0x800 of its neighbours plus 0x001.
        EXPECT_EQ(c.flags, node->m_MetaFlags & 0xFFF) << c.field;
    }
    // The search returns the first "name" in the tree, which sits inside the level type, so its
    // parent is the node that describes one level. The six cases above have already shown that the
    // name is found.
    const TypeTree* level = FindNode(tree, "name")->m_Parent;
    EXPECT_EQ("QualitySetting", level->m_TypeName);
    EXPECT_EQ(2, level->m_Version);
    EXPECT_EQ(17u, level->m_Children.size());
}

TEST_F(QualitySettingsTest, ConsistencyKeepsEveryFieldInRange)
{
    struct Case
    {
        int cascades, blendWeights, antiAliasing;
        int cascadesAfter, blendWeightsAfter, antiAliasingAfter;
    };
    // Cascades and blend weights end as 1, 2 or 4, anti-aliasing as 0, 2, 4 or 8. A value between
    // two steps drops to the lower one (3 becomes 2, 5 becomes 4, anti-aliasing 1 becomes 0), and
    // one beyond the ends goes to the nearest end (0 cascades become 1, anti-aliasing 16 becomes
    // 8).
    const Case cases[] = {
        {3, 3, 3, 2, 2, 2}, {0, 0, 1, 1, 1, 0}, {9, 5, 5, 4, 4, 4}, {4, 2, 16, 4, 2, 8}, {1, 4, 8, 1, 4, 8},
    };
    QualitySettings* settings = CreateWithDefaults();
    for (const Case& c : cases)
    {
        // Level 0 is not the current one, so this also shows that checking the settings reaches
        // levels other than the selected one.
        QualitySetting& level = settings->GetLevelsForEditing()[0];
        level.shadowCascades = c.cascades;
        level.blendWeights = c.blendWeights;
        level.antiAliasing = c.antiAliasing;
        settings->CheckConsistency();
        EXPECT_EQ(c.cascadesAfter, level.shadowCascades) << c.cascades;
        EXPECT_EQ(c.blendWeightsAfter, level.blendWeights) << c.blendWeights;
        EXPECT_EQ(c.antiAliasingAfter, level.antiAliasing) << c.antiAliasing;
    }

    // A level on its own, with every field but the last pushed just outside its range. Each comes
    // back to the nearer end, such as textureQuality 11 to 10 and maximumLODLevel 8 to 7, while a
    // raycast budget of 100000 passes unchanged.
    QualitySetting level;
    level.pixelLightCount = -2;
    level.shadows = 5;
    level.shadowResolution = -1;
    level.shadowProjection = 2;
    level.shadowDistance = -3.0f;
    level.textureQuality = 11;
    level.anisotropicTextures = 4;
    level.vSyncCount = 3;
    level.lodBias = -1.0f;
    level.maximumLODLevel = 8;
    level.particleRaycastBudget = 100000;
    level.CheckConsistency();
    EXPECT_EQ(0, level.pixelLightCount);
    EXPECT_EQ(2, level.shadows);
    EXPECT_EQ(0, level.shadowResolution);
    EXPECT_EQ(1, level.shadowProjection);
    EXPECT_EQ(0.0f, level.shadowDistance);
    EXPECT_EQ(10, level.textureQuality);
    EXPECT_EQ(3, level.anisotropicTextures);
    EXPECT_EQ(2, level.vSyncCount);
    EXPECT_EQ(0.0f, level.lodBias);
    EXPECT_EQ(7, level.maximumLODLevel);
    EXPECT_EQ(100000, level.particleRaycastBudget);

    // Shadow projection (0..1), shadows (0..2) and shadow resolution (0..3), each set to the same value: each
    // keeps a value inside its range, its low end among them, and is brought to the nearer end from outside.
    const struct
    {
        int value, projection, shadows, resolution;
    } edges[] = {{-1, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {2, 1, 2, 2}, {3, 1, 2, 3}, {4, 1, 2, 3}};
    for (const auto& e : edges)
    {
        QualitySetting edge;
        edge.shadowProjection = edge.shadows = edge.shadowResolution = e.value;
        edge.CheckConsistency();
        EXPECT_EQ(e.projection, edge.shadowProjection) << e.value;
        EXPECT_EQ(e.shadows, edge.shadows) << e.value;
        EXPECT_EQ(e.resolution, edge.shadowResolution) << e.value;
    }
}

TEST_F(QualitySettingsTest, ThePreferencePicksTheLevelWithinRange)
{
    struct Case
    {
        bool stored;
        int preference;
        int level;
    };
    // Preference 9 is brought down to the last index, 5, and -2 up to 0; 1 is taken as it is. In
    // the last row nothing is stored, so the default index 3 stays, and the 0 there only appears
    // in the failure message.
    const Case cases[] = {{true, 9, 5}, {true, -2, 0}, {true, 1, 1}, {false, 0, 3}};
    for (const Case& c : cases)
    {
        // The stored value outlives one round of the loop, so the last case must delete the key or
        // it would still see the 1 written before it.
        if (c.stored)
            PlayerPrefs::SetInt("VeltoGraphicsQuality", c.preference);
        else
            PlayerPrefs::DeleteKey("VeltoGraphicsQuality");
        QualitySettings* settings = CreateWithDefaults();
        // This is the step that reads the preference and pushes the chosen level; after Reset
        // alone the index is 3 in every case.
        settings->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_EQ(c.level, settings->GetCurrentIndex()) << c.preference;
        EXPECT_EQ(settings->GetCurrent().anisotropicTextures, s_Applied.aniso);
        EXPECT_EQ(settings->GetCurrent().textureQuality, s_Applied.textureLimit);
        EXPECT_FLOAT_EQ(settings->GetCurrent().lodBias, s_Applied.lodBias);
        // The record is not cleared between cases, so zero here means that no load so far has
        // asked for a resolution change.
        EXPECT_EQ(0, s_Applied.resolutionRequests);
        DestroySingleObject(settings);
    }
    // Text under the key is not an integer: the stored index stays.
    PlayerPrefs::SetString("VeltoGraphicsQuality", "5");
    QualitySettings* settings = CreateWithDefaults();
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(3, settings->GetCurrentIndex());
}

TEST_F(QualitySettingsTest, StrippedLODFloorAppliesWhilePlaying)
{
    QualitySettings* settings = CreateWithDefaults();
    settings->ApplySettings();
    EXPECT_EQ(0, s_Applied.maximumLOD);  // no floor until the build strips levels
    // The default level's own limit is 0, so the pushed value becomes 2. Further down the level
    // asks for 5, which is above the floor, and 5 is pushed: the larger of the two wins.
    settings->m_StrippedMaximumLODLevel = 2;
    settings->ApplySettings();
    EXPECT_EQ(2, s_Applied.maximumLOD);  // the world is always playing in the player
    settings->GetLevelsForEditing()[3].maximumLODLevel = 5;
    settings->ApplySettings();
    EXPECT_EQ(5, s_Applied.maximumLOD);
}

TEST_F(QualitySettingsTest, ExpensiveSettingsReapplyOnlyWhenAntiAliasingOrVSyncChange)
{
    QualitySettings* settings = CreateWithDefaults();
    std::vector<QualitySetting>& levels = settings->GetLevelsForEditing();
    // Level 2 becomes a copy of the current level that differs only in pixelLightCount, so its
    // anti-aliasing and vSync match. Assigning to elements does not resize the list, which keeps
    // the reference above valid.
    levels[2] = levels[3];
    levels[2].pixelLightCount = 7;
    levels[0] = levels[3];  // the first level is a known one too
    levels[0].pixelLightCount = 1;
    struct Case
    {
        int previous;
        bool expensive;
        int requests;
    };
    // Coming from 2 or 0 nothing expensive differs, so no request. Defaults 4 and 1 do differ from
    // level 3 and cause one, unless expensive changes are turned off, as in the fifth case. With
    // -1 or 99 there is no previous level to compare with, so the settings are applied in full.
    const Case cases[] = {{2, true, 0}, {0, true, 0}, {4, true, 1}, {1, true, 1}, {4, false, 0}, {-1, true, 1}, {99, true, 1}};
    for (const Case& c : cases)
    {
        s_Applied.resolutionRequests = 0;
        settings->ApplySettings(c.previous, c.expensive);
        EXPECT_EQ(c.requests, s_Applied.resolutionRequests) << c.previous;
    }
}
}  // namespace

// Cameras and the render loop read the current level; without settings, or with no level, every option
// reads off instead of reading a level that is not there.
TEST_F(QualitySettingsTest, CamerasAndTheRenderLoopReadOffWithoutACurrentLevel)
{
    CameraSettings* cameras = GetCameraSettings();
    RenderMaterials* materials = GetRenderMaterials();
    ASSERT_NE(nullptr, cameras);
    ASSERT_NE(nullptr, materials);
    // One flag stands for both soft answers, the camera's and the render option bit, so the test
    // has to switch softParticles and softVegetation together.
    auto expectOptions = [&](int antiAliasing, bool soft, const char* when) {
        EXPECT_EQ(antiAliasing, cameras->GetQualityAntiAliasing()) << when;
        EXPECT_EQ(soft, cameras->GetQualitySoftParticles()) << when;
        EXPECT_EQ(soft ? 1u : 0u, materials->GetCurrentRenderOptions()) << when;
    };
    SetManagerPtrInContext(kQualitySettings, nullptr);
    expectOptions(0, false, "no settings");
    QualitySettings* settings = CreateWithDefaults();
    QualitySetting& level = settings->GetLevelsForEditing()[size_t(settings->GetCurrentIndex())];
    level.antiAliasing = 4;
    level.softParticles = true;
    level.softVegetation = true;
    SetManagerPtrInContext(kQualitySettings, settings);
    expectOptions(4, true, "the current level");
    // Clearing the list leaves the current index at 3, so a reader that trusted the index alone
    // would run past the end. The level reference taken above is dead from here on.
    settings->GetLevelsForEditing().clear();
    expectOptions(0, false, "no levels");
    // The slot is emptied before TearDown destroys the settings, so the context is not left
    // pointing at a destroyed object.
    SetManagerPtrInContext(kQualitySettings, nullptr);
}

// Scene settings and LOD selection: occlusion bytes through the occlusion kit (baked data loads, foreign
// or damaged data gets one warning and the level culls by frustum), the stored form with its aligned
// byte image, damaged stored forms, and per-camera LOD masks and fades.
#include <cstring>

#include <gtest/gtest.h>

#include "Platform/OcclusionKit/OcclusionData.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The damaged-bytes test counts log lines containing this text, so it has to match the logged
// warning character for character.
const char kDeprecatedOcclusion[] =
    "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.";

// Occlusion data of one cell and two objects (neither listed renderer is loaded: both get placeholders).
std::vector<uint8_t> BakedBytes()
{
    // The first argument of AddObject is the object's user id, which picks the entry of the
    // settings' PVS object list that it stands for. The boxes span x 0 to 1 and 2 to 3, so
    // unit-sized renderers at x 0 and x 2 fit them.
    Occlusion::TomeBuilder builder;
    builder.AddCell({Vector3f(-5, -5, -5), Vector3f(5, 5, 5)});
    builder.AddObject(0, {Vector3f(0, 0, 0), Vector3f(1, 1, 1)});
    builder.AddObject(1, {Vector3f(2, 0, 0), Vector3f(3, 1, 1)});
    return builder.Build();
}

// Tests of this fixture work on the one global scene. A test that registers settings follows a
// fixed order: read the stored form, set the manager pointer, call AwakeFromLoad, then begin a
// camera render before looking at the scene. At the end it clears the manager pointer before
// destroying the settings, so the context never points at a dead object.
class SceneSettingsTest : public CameraFixture
{
protected:
    // Three cells in a row, the middle one joined to each neighbour by a door: gate user ids 0 (east), 1 (west).
    static std::vector<uint8_t> TwoDoorTome()
    {
        // Cells are numbered in the order they are added: 0 is the middle, 1 the east and 2 the
        // west, and AddPortal names them by these numbers. Each door box reaches 0.1 to both sides
        // of the shared face, such as x 4.9 to 5.1 around the face at x 5. The last argument is
        // the user id, an index into the settings' portal list.
        Occlusion::TomeBuilder builder;
        builder.AddCell({Vector3f(-5, -5, -5), Vector3f(5, 5, 5)});
        builder.AddCell({Vector3f(5, -5, -5), Vector3f(15, 5, 5)});
        builder.AddCell({Vector3f(-15, -5, -5), Vector3f(-5, 5, 5)});
        builder.AddPortal(0, 1, {Vector3f(4.9f, -1, -1), Vector3f(5.1f, 1, 1)}, 0);
        builder.AddPortal(0, 2, {Vector3f(-5.1f, -1, -1), Vector3f(-4.9f, 1, 1)}, 1);
        return builder.Build();
    }
    // Two doors, each a game object of its own with its portal.
    static void MakeDoors(OcclusionPortal* (&doors)[2])
    {
        // The loop variable is a reference to the array's pointer, so the assignment fills the
        // caller's array; a copy would leave it uninitialised.
        for (OcclusionPortal*& door : doors)
            door = static_cast<OcclusionPortal*>(CreateGameObject("Door", "Transform", "OcclusionPortal", nullptr)
                                                     ->QueryComponentImplementation(kOcclusionPortalClassID));
    }
    // The stored form of settings whose occlusion bytes are `bytes` (whatever they are).
    std::vector<uint8_t> StoredWithBytes(const std::vector<uint8_t>& bytes)
    {
        // Splices the bytes into the image of freshly made settings, so that the rest of the form
        // comes from the real writer. Nothing checks the bytes here, which lets tests store data
        // that the kit refuses.
        SceneSettings* empty = Create<SceneSettings>();
        std::vector<uint8_t> image;
        WriteObjectToVector(*empty, &image);
        DestroySingleObject(empty);
        // An empty settings' image is the byte count 0 and two empty arrays.
        EXPECT_EQ(12u, image.size());
        std::vector<uint8_t> patched(4, 0);
        // The count is the true length without padding. Five bytes give a count of 5, three zero
        // bytes after the data to reach offset 12, and 20 bytes in all with the two empty arrays.
        const uint32_t count = uint32_t(bytes.size());
        std::memcpy(patched.data(), &count, 4);
        patched.insert(patched.end(), bytes.begin(), bytes.end());
        while (patched.size() % 4 != 0)
            patched.push_back(0);
        // Skips the old zero count, which the patched head replaces, and keeps the two empty
        // arrays behind it.
        patched.insert(patched.end(), image.begin() + 4, image.end());
        return patched;
    }
};
} // namespace

TEST_F(SceneSettingsTest, StoredFormRoundTripsWithItsByteImageAligned)
{
    std::vector<uint8_t> bytes = BakedBytes();
    const std::vector<uint8_t> stored = StoredWithBytes(bytes);
    // Byte count, data and two empty array counts. The sum has no padding term, so it also
    // requires the baked data to be a multiple of four bytes long.
    ASSERT_EQ(4u + bytes.size() + 4u + 4u, stored.size());
    SceneSettings* copy = Create<SceneSettings>();
    ReadObjectFromVector(copy, stored);
    ASSERT_NE(nullptr, copy->GetUmbraTome().tome);
    EXPECT_EQ(2, copy->GetUmbraTome().tome->getObjectCount());
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, &again);
    // Comparing whole images covers the count, the data and the arrays at once; the settings are
    // never registered, so the scene plays no part.
    EXPECT_EQ(stored, again);
    DestroySingleObject(copy);
}

TEST_F(SceneSettingsTest, BakedDataMakesStaticPlaceholdersUntilTheSettingsGo)
{
    Velto::Scene& scene = Velto::GetScene();
    SceneSettings* settings = Create<SceneSettings>();
    // The stored object list is empty, so neither of the two occlusion objects can find a
    // renderer.
    ReadObjectFromVector(settings, StoredWithBytes(BakedBytes()));
    SetManagerPtrInContext(kSceneSettings, settings);
    settings->AwakeFromLoad(kDidLoadFromDisk);
    scene.BeginCameraRender();
    EXPECT_EQ(2, scene.GetStaticObjectCount());
    EXPECT_EQ(settings->GetUmbraTome().tome, scene.GetUmbraTome().tome);
    EXPECT_NE(nullptr, scene.GetUmbraQuery());
    // A placeholder keeps its place in the static range without a renderer, so code walking the
    // static nodes has to expect null here.
    EXPECT_EQ(nullptr, scene.GetRendererNode(0).renderer);
    EXPECT_EQ(1, scene.GetRendererNode(1).occlusionIndex);
    scene.EndCameraRender();
    // Registration ends before the object does; the checks below then show that the scene holds no
    // pointer into the destroyed settings' data.
    SetManagerPtrInContext(kSceneSettings, nullptr);
    DestroySingleObject(settings);
    // The scene let go of the data with the settings, placeholders and all.
    EXPECT_EQ(nullptr, scene.GetUmbraTome().tome);
    EXPECT_EQ(0, scene.GetStaticObjectCount());
    EXPECT_EQ(0, scene.GetNodeCount());
}

// Listed renderers that are loaded take the static nodes of their occlusion objects, and each one a
// camera sees hears that it became visible: the first static node as well as the others.
TEST_F(SceneSettingsTest, EveryStaticRendererACameraSeesHearsItBecameVisible)
{
    Velto::Scene& scene = Velto::GetScene();
    Mesh* mesh = Create<Mesh>();
    const Vector3f corners[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(corners, 3);
    const uint32_t triangle[3] = {0, 1, 2};
    mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    // The triangle covers one unit in x and y, so A at x 0 lies in the box of object 0 and B at x
    // 2 in that of object 1.
    MeshRenderer* listed[2] = {MakeMeshObject("A", mesh, Vector3f(0, 0, 0), 1.0f),
                               MakeMeshObject("B", mesh, Vector3f(2, 0, 0), 1.0f)};
    SceneSettings* settings = Create<SceneSettings>();
    ReadObjectFromVector(settings, StoredWithBytes(BakedBytes()));
    // The order of the list matters: entry 0 answers user id 0 and entry 1 user id 1, which is why
    // the asserts below expect A in node 0 and B in node 1.
    for (MeshRenderer* renderer : listed)
        settings->GetPVSObjects().push_back(PPtr<Renderer>(renderer));
    RenderManager::UpdateAllRenderers();
    SetManagerPtrInContext(kSceneSettings, settings);
    settings->AwakeFromLoad(kDidLoadFromDisk);
    scene.BeginCameraRender();
    ASSERT_EQ(2, scene.GetStaticObjectCount());
    ASSERT_EQ(listed[0], scene.GetRendererNode(0).renderer);
    ASSERT_EQ(listed[1], scene.GetRendererNode(1).renderer);
    // A hand-made visible list replaces a real cull, so the test depends on no camera or frustum.
    // Index 0 is in it on purpose, as it must count as a node like the others. The list borrows
    // this local array, so the output must not go to DestroyCullingOutput.
    int32_t seen[2] = {0, 1};
    CullingOutput output;
    output.visible[kStaticRenderers] = {seen, 2, 2};
    EXPECT_TRUE(scene.NotifyVisible(output));
    scene.EndCameraRender();
    EXPECT_TRUE(listed[0]->IsVisibleInScene());
    EXPECT_TRUE(listed[1]->IsVisibleInScene());
    SetManagerPtrInContext(kSceneSettings, nullptr);
    DestroySingleObject(settings);
}

// A level's portals start as they were stored: the gate of a door saved closed starts closed, the others
// open.
TEST_F(SceneSettingsTest, PortalsStoredClosedStartWithTheirGatesClosed)
{
    Velto::Scene& scene = Velto::GetScene();
    OcclusionPortal* doors[2];
    MakeDoors(doors);
    // The door is shut before the level loads, while no gate is tied to it yet, so the closed
    // state can reach the gate only through the load.
    doors[0]->SetIsOpen(false);
    SceneSettings* settings = Create<SceneSettings>();
    ReadObjectFromVector(settings, StoredWithBytes(TwoDoorTome()));
    for (OcclusionPortal* door : doors)
        settings->GetPVSPortals().push_back(PPtr<OcclusionPortal>(door));
    SetManagerPtrInContext(kSceneSettings, settings);
    settings->AwakeFromLoad(kDidLoadFromDisk);
    scene.BeginCameraRender();
    const Occlusion::Tome* tome = scene.GetUmbraTome().tome;
    ASSERT_NE(nullptr, tome);
    ASSERT_EQ(2, tome->getGateCount());
    // Gate indices need not follow the order of the user ids, so the expectation goes by id: the
    // gate with id 0 belongs to the shut door and must be closed, the one with id 1 must be open.
    for (int gate = 0; gate < 2; ++gate)
        EXPECT_EQ(tome->getGateUserID(gate) == 1, scene.GetGateState(gate)) << "gate " << gate;
    scene.EndCameraRender();
    SetManagerPtrInContext(kSceneSettings, nullptr);
    DestroySingleObject(settings);
}

// A gate whose identifier lies past the portal list belongs to no portal: it keeps its closed start and no
// portal takes its index, even one whose stale entry still sits in the list's storage past its end.
TEST_F(SceneSettingsTest, AGateNumberedPastThePortalListIsLeftAlone)
{
    Velto::Scene& scene = Velto::GetScene();
    OcclusionPortal* doors[2];
    MakeDoors(doors);
    SceneSettings* settings = Create<SceneSettings>();
    ReadObjectFromVector(settings, StoredWithBytes(TwoDoorTome()));
    for (OcclusionPortal* door : doors)
        settings->GetPVSPortals().push_back(PPtr<OcclusionPortal>(door));
    // Leaves a list of size 1, so user id 1 is just out of range, while the removed entry for the
    // second door may still lie in the storage behind it. A lookup without a check against the
    // size would find that door.
    settings->GetPVSPortals().pop_back();
    SetManagerPtrInContext(kSceneSettings, settings);
    settings->AwakeFromLoad(kDidLoadFromDisk);
    scene.BeginCameraRender();
    const Occlusion::Tome* tome = scene.GetUmbraTome().tome;
    ASSERT_NE(nullptr, tome);
    ASSERT_EQ(2, tome->getGateCount());
    for (int gate = 0; gate < 2; ++gate)
    {
        const bool listed = tome->getGateUserID(gate) == 0;
        EXPECT_EQ(listed, scene.GetGateState(gate)) << "gate " << gate;
        if (listed)
        {
            // The portal stores the gate's index in the data, not its user id.
            EXPECT_EQ(gate, doors[0]->GetPortalIndex());
        }
    }
    // The value -1 means that no gate was given to this door.
    EXPECT_EQ(-1, doors[1]->GetPortalIndex());
    scene.EndCameraRender();
    SetManagerPtrInContext(kSceneSettings, nullptr);
    DestroySingleObject(settings);
}

TEST_F(SceneSettingsTest, ForeignOrDamagedOcclusionBytesGetOneWarningAndTheLevelCullsByFrustum)
{
    std::vector<uint8_t> damaged = BakedBytes();
    // Flips a single bit near the end and leaves the length as it was, so the damage can't be
    // noticed by size.
    damaged[damaged.size() - 2] ^= 1;
    const std::vector<uint8_t> cases[] = {{9, 9, 9, 9}, damaged};
    Velto::Scene& scene = Velto::GetScene();
    for (const std::vector<uint8_t>& bytes : cases)
    {
        // Built before the log capture starts, so that nothing logged while making the stored form
        // is counted.
        const std::vector<uint8_t> stored = StoredWithBytes(bytes);
        LogCapture log;
        SceneSettings* settings = Create<SceneSettings>();
        ReadObjectFromVector(settings, stored);
        EXPECT_EQ(1u, log.CountContaining(kDeprecatedOcclusion));
        // Together with the line above, this shows that the deprecation warning is the only
        // message of the load.
        EXPECT_EQ(1u, log.Count());
        EXPECT_EQ(nullptr, settings->GetUmbraTome().tome);
        SetManagerPtrInContext(kSceneSettings, settings);
        settings->AwakeFromLoad(kDidLoadFromDisk);
        scene.BeginCameraRender();
        EXPECT_EQ(0, scene.GetStaticObjectCount());
        EXPECT_EQ(nullptr, scene.GetUmbraTome().tome);
        scene.EndCameraRender();
        SetManagerPtrInContext(kSceneSettings, nullptr);
        DestroySingleObject(settings);
    }
    // No bytes: no warning, every node dynamic.
    LogCapture log;
    SceneSettings* plain = Create<SceneSettings>();
    std::vector<uint8_t> image;
    WriteObjectToVector(*plain, &image);
    ReadObjectFromVector(plain, image);
    EXPECT_FALSE(log.Contains(kDeprecatedOcclusion));
    EXPECT_EQ(0, scene.GetStaticObjectCount());
    DestroySingleObject(plain);
}

// Occlusion bytes the kit refuses are kept as they came and written back unchanged, so saving the level
// again loses nothing; bytes handed in directly are refused without the level's warning. New bytes, or
// none, replace what was kept.
TEST_F(SceneSettingsTest, RefusedOcclusionBytesAreKeptAndWrittenBackUnchanged)
{
    // Five bytes need three of padding, so an equal image also shows that the kept length is 5 and
    // not the padded 8.
    const std::vector<uint8_t> foreign = {9, 9, 9, 9, 7};
    const std::vector<uint8_t> stored = StoredWithBytes(foreign);
    SceneSettings* settings = Create<SceneSettings>();
    {
        // This capture has its own scope, so the expected warning is not in the count of the
        // capture made further down.
        LogCapture log;
        ReadObjectFromVector(settings, stored);
    }
    std::vector<uint8_t> image;
    WriteObjectToVector(*settings, &image);
    EXPECT_EQ(stored, image);

    LogCapture log;
    const std::vector<uint8_t> other = {1, 2, 3};
    settings->SetOcclusionData(other.data(), other.size());
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ(nullptr, settings->GetUmbraTome().tome);
    // The same vector is written again each time; the comparisons hold only if the writer replaces
    // its earlier contents.
    WriteObjectToVector(*settings, &image);
    EXPECT_EQ(StoredWithBytes(other), image);

    const std::vector<uint8_t> baked = BakedBytes();
    // Accepted data takes the place of the refused bytes kept before, and the next image must show
    // only the new data.
    settings->SetOcclusionData(baked.data(), baked.size());
    ASSERT_NE(nullptr, settings->GetUmbraTome().tome);
    WriteObjectToVector(*settings, &image);
    EXPECT_EQ(StoredWithBytes(baked), image);
    // A null pointer with size 0 is the way to clear the data; the image is then that of empty
    // settings.
    settings->SetOcclusionData(nullptr, 0);
    EXPECT_EQ(nullptr, settings->GetUmbraTome().tome);
    WriteObjectToVector(*settings, &image);
    EXPECT_EQ(StoredWithBytes({}), image);
    DestroySingleObject(settings);
}

TEST_F(SceneSettingsTest, DamagedStoredFormsLoadNoOcclusionData)
{
    const std::vector<uint8_t> stored = StoredWithBytes(BakedBytes());
    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
    };
    std::vector<uint8_t> huge = stored;
    // Claims about 2 GiB while only the original bytes follow. The value is still positive as a
    // signed 32-bit number and a multiple of four, so neither a sign test nor rounding up for
    // alignment exposes it; only a comparison with the remaining data does.
    const uint32_t hugeCount = 0x7FFFFFF0u;
    std::memcpy(huge.data(), &hugeCount, 4);
    // The first case keeps seven bytes: the whole count and three bytes of the data it promises.
    const Case cases[] = {
        {"cut inside the bytes", std::vector<uint8_t>(stored.begin(), stored.begin() + 7)},
        {"byte count past the end", huge},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        SceneSettings* settings = Create<SceneSettings>();
        ReadObjectFromVector(settings, c.data);
        EXPECT_EQ(nullptr, settings->GetUmbraTome().tome) << c.name;
        // Asks only that something is logged, since the two kinds of damage need not give the same
        // message.
        EXPECT_GT(log.Count(), 0u) << c.name;
        DestroySingleObject(settings);
    }
}

// ---- LOD selection ---------------------------------------------------------------------------------------

namespace
{
class LODSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Parameters.lodFieldOfView = 90.0f;  // tan(45°) = 1, so the fudge is 2 / bias
        m_Parameters.lodPosition = Vector3f(0, 0, 0);
        m_Manager.SetLODBias(2.0f);  // fudge 1: relative distance = world distance
    }

    // A group at distance `distance` with switch distances 10, 20, 30, 40.
    LODSelectionData Group(float distance, float fade = 0.0f, int force = 0)
    {
        // The camera sits at the origin, so the z coordinate is the distance. The squared limit of
        // 1e6 stands for a distance of 1000, well past the last switch at 40, and a force mask of
        // 0 leaves the choice to the distance.
        LODSelectionData group;
        group.worldReferencePoint = Vector3f(0, 0, distance);
        group.maxDistanceSqr = 1e6f;
        group.lodCount = 4;
        for (int i = 0; i < 4; ++i)
            group.lodDistances[i] = 10.0f * float(i + 1);
        group.fadeDistance = fade;
        group.forceLODMask = force;
        return group;
    }

    void Calculate()
    {
        m_Manager.CalculateLODMasks(m_Parameters, m_Masks, m_Fades);
    }

    LODGroupManager m_Manager;
    CullingParameters m_Parameters;
    // Masks and fades run parallel and are indexed by group index. Entry 0 is reserved, so the
    // first group added has index 1.
    dynamic_array<uint8_t> m_Masks;
    dynamic_array<float> m_Fades;
};
} // namespace

TEST_F(LODSelectionTest, OnlyTheReservedEntryGetsZeroMaskAndFade)
{
    // Two stale entries go in first, to show that the result is cut down to one entry and that
    // entry 0 is overwritten.
    m_Masks.push_back(7);
    m_Masks.push_back(7);
    Calculate();
    ASSERT_EQ(1u, m_Masks.size());
    EXPECT_EQ(0, m_Masks[0]);
    EXPECT_EQ(0.0f, m_Fades[0]);
}

TEST_F(LODSelectionTest, LevelsFadesForcedMasksAndTheMaximumLevel)
{
    struct Case
    {
        const char* name;
        LODSelectionData group;
        int maximumLevel;
        bool orthographic;
        uint8_t mask;
        float fade;
    };
    // At distance 15 this group would show level 1, but its limit of 10, stored squared as 100,
    // culls it first.
    LODSelectionData far = Group(15.0f);
    far.maxDistanceSqr = 100.0f;
    // A mask has bit n set for level n. In the fade case the band of 4 before the switch at 20
    // starts at 16, so distance 18 gives (20 - 18) / 4 = 0.5 and levels 1 and 2 make 2 + 4 = 6.
    // With maximum level 1, distance 5 would pick level 0 but is raised to level 1, mask 2.
    const Case cases[] = {
        {"near: level 0", Group(5.0f), 0, false, 1, 1.0f},
        {"between 10 and 20: level 1", Group(15.0f), 0, false, 2, 1.0f},
        {"fade 0 never cross-fades", Group(19.9f, 0.0f), 0, false, 2, 1.0f},
        {"inside the fade band: levels 1 and 2", Group(18.0f, 4.0f), 0, false, 6, 0.5f},
        {"forced mask 5", Group(25.0f, 0.0f, 5), 0, false, 5, 1.0f},
        {"forced mask keeps its low byte", Group(25.0f, 0.0f, 0x105), 0, false, 5, 1.0f},
        {"beyond every level: culled", Group(45.0f), 0, false, 0, 0.0f},
        {"beyond the maximum distance", far, 0, false, 0, 0.0f},
        {"maximum level 1 never draws level 0", Group(5.0f), 1, false, 2, 1.0f},
    };
    for (const Case& c : cases)
    {
        // The manager is shared by all cases; emptying it makes each new group land at index 1
        // again.
        m_Manager.RemoveAllLODGroups();
        EXPECT_EQ(1u, m_Manager.AddLODGroup(c.group));
        m_Manager.SetMaximumLODLevel(c.maximumLevel);
        m_Parameters.isOrthographic = c.orthographic;
        Calculate();
        ASSERT_EQ(2u, m_Masks.size()) << c.name;
        EXPECT_EQ(0, m_Masks[0]) << c.name;
        EXPECT_EQ(c.mask, m_Masks[1]) << c.name;
        EXPECT_NEAR(c.fade, m_Fades[1], 1e-4f) << c.name;
    }
}

TEST_F(LODSelectionTest, OrthographicCamerasCompareTheirSize)
{
    m_Parameters.isOrthographic = 1;
    m_Parameters.orthoSize = 7.5f;  // fudge 2 × 7.5 / 2 = 7.5
    // By its distance of 1000 the group would be past every level, so a visible result shows that
    // the size is compared instead. The value 7.5 lies in the band from 5 to 10, which gives (10 -
    // 7.5) / 5 = 0.5 and levels 0 and 1, mask 3.
    m_Manager.AddLODGroup(Group(1000.0f, 5.0f));
    Calculate();
    EXPECT_EQ(3, m_Masks[1]);
    EXPECT_NEAR(0.5f, m_Fades[1], 1e-5f);
}

TEST(LODGroupTest, RendererListedInLevelsZeroAndTwoAnswersMaskFive)
{
    LODGroup group;
    // Each inner list holds the renderer ids of one level. Id 12 is in levels 0 and 2, so its mask
    // is 1 + 4 = 5.
    group.levels = {{11, 12}, {13}, {12, 14}};
    group.managerIndex = 3;
    uint32_t index = 0, mask = 0;
    group.GetLODGroupIndexAndMask(12, index, mask);
    EXPECT_EQ(3u, index);
    EXPECT_EQ(5u, mask);
    // An id found in no level gives mask 0, which overwrites the 5 left from the call before.
    group.GetLODGroupIndexAndMask(99, index, mask);
    EXPECT_EQ(0u, mask);
}

TEST_F(SceneSettingsTest, APortalIsOpenWithoutAnActiveGameObjectElseByItsFlag)
{
    // This portal has no game object, so its closed flag is ignored and it counts as open.
    OcclusionPortal* loose = Create<OcclusionPortal>();
    loose->SetIsOpen(false);
    EXPECT_TRUE(loose->CalculatePortalEnabled());
    Velto::GameObject* door = CreateGameObject("Door", "Transform", "OcclusionPortal", nullptr);
    ASSERT_NE(nullptr, door);
    OcclusionPortal* portal = static_cast<OcclusionPortal*>(door->QueryComponentImplementation(kOcclusionPortalClassID));
    ASSERT_NE(nullptr, portal);
    EXPECT_TRUE(portal->CalculatePortalEnabled());
    portal->SetIsOpen(false);
    EXPECT_FALSE(portal->CalculatePortalEnabled());
    // The flag is still false here; deactivating the object alone makes the portal count as open
    // again.
    door->Deactivate(Velto::kNormalDeactivate);
    EXPECT_TRUE(portal->CalculatePortalEnabled());
    DestroySingleObject(loose);
}

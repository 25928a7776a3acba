// The navigation managers: layers (stored form, defaults, cost look-up), the manager's registries and a
// level without a usable mesh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Tests/External/Recast/NavFixtures.h"
#include "Tests/Runtime/NavMesh/NavMeshFixture.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"
#include "Tests/Support/LogCapture.h"

typedef std::vector<uint8_t> Bytes;

namespace
{
class NavMeshManagerTest : public NavMeshFixture
{
};

// The stored layer records after Reset, written by Golden/make_layers_golden.py.
Bytes ReadGolden(const char* name)
{
    // The environment variable takes precedence over the path compiled in, so the binary can run
    // against another source directory.
    const char* root = std::getenv("VELTO_SOURCE_DIR");
    const std::string path = std::string(root ? root : VELTO_SOURCE_DIR) + "/Tests/Runtime/NavMesh/Golden/" + name;
    // A file that cannot be opened is not reported here: it yields no bytes, and the caller's size
    // check catches that.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Searches the direct children only and returns null if none matches. The result points into the
// tree, so it is valid only as long as the tree is.
const TypeTree* FindField(const TypeTree& tree, const std::string& name)
{
    for (const TypeTree& child : tree.m_Children)
        if (child.m_FieldName == name)
            return &child;
    return nullptr;
}
} // namespace

// Compares a fresh Reset with the golden file, then resets over edited layers and round-trips the
// result.
TEST_F(NavMeshManagerTest, LayersResetKeepsUserNamesAndRoundTrips)
{
    NavMeshLayers* layers = Create<NavMeshLayers>();
    layers->Reset();
    const Bytes golden = ReadGolden("layers_reset.bin");
    ASSERT_EQ(golden.size(), 408u);
    const Bytes written = WriteToBytes(*layers);
    ASSERT_GE(written.size(), golden.size());
    // Only the tail is compared: the layer records are the last 408 bytes written, and whatever
    // the object writes ahead of them is left out.
    EXPECT_TRUE(std::equal(golden.begin(), golden.end(), written.end() - golden.size()));

    layers->GetLayer(5).name = "Mud";
    layers->GetLayer(5).cost = 7.0f;
    for (int i = 0; i < 3; ++i)
        layers->GetLayer(i).cost = 9.0f;
    // The second Reset works on edited data. The built-in costs go from 9 back to 1, 1 and 2,
    // while layer 5 loses its cost of 7 but keeps the name "Mud".
    layers->Reset();
    EXPECT_FLOAT_EQ(layers->GetLayerCost(0), 1.0f);
    EXPECT_FLOAT_EQ(layers->GetLayerCost(1), 1.0f);
    EXPECT_EQ(layers->GetLayer(2).name, "Jump");
    EXPECT_FLOAT_EQ(layers->GetLayerCost(2), 2.0f);
    EXPECT_EQ(layers->GetLayer(5).name, "Mud");
    for (int i = 3; i < NavMeshLayers::kLayerCount; ++i)
        EXPECT_FLOAT_EQ(layers->GetLayerCost(i), 1.0f) << i;

    // Taken after the rename, so the round trip carries a user name and not just defaults.
    const Bytes bytes = WriteToBytes(*layers);

    NavMeshLayers* back = Create<NavMeshLayers>();
    ReadFromBytes(*back, bytes);
    for (int i = 0; i < NavMeshLayers::kLayerCount; ++i)
    {
        EXPECT_EQ(back->GetLayer(i).name, layers->GetLayer(i).name);
        EXPECT_EQ(back->GetLayer(i).editType, layers->GetLayer(i).editType);
    }
}

TEST_F(NavMeshManagerTest, LayerTypeTreeNamesRecordsAndLocksWhatMayNotBeEdited)
{
    NavMeshLayers* layers = Create<NavMeshLayers>();
    layers->Reset();
    TypeTree tree;
    // The proxy records the fields the object transfers into a type tree, which is where the edit
    // flags can be read.
    ProxyTransfer proxy(tree, 0, layers, sizeof(NavMeshLayers));
    layers->VirtualRedirectTransfer(proxy);
    struct Case
    {
        const char* field;
        int nameFlags, costFlags;
    };
    // 16 is the 0x10 bit masked out below; where it is set, the field is locked. Layer 1 locks its
    // cost as well as its name, the other two built-in layers lock the name only, and user layers
    // lock neither.
    const Case cases[] = {{"Built-in Layer 0", 16, 0}, {"Built-in Layer 1", 16, 16}, {"Built-in Layer 2", 16, 0},
                          {"User Layer 0", 0, 0},       {"User Layer 28", 0, 0}};
    for (const Case& c : cases)
    {
        const TypeTree* record = FindField(tree, c.field);
        ASSERT_NE(record, nullptr) << c.field;
        EXPECT_EQ(record->m_TypeName, "NavMeshLayerData");
        ASSERT_NE(FindField(*record, "name"), nullptr);
        EXPECT_EQ(FindField(*record, "name")->m_MetaFlags & 0x10, c.nameFlags) << c.field;
        EXPECT_EQ(FindField(*record, "cost")->m_MetaFlags & 0x10, c.costFlags) << c.field;
        EXPECT_EQ(FindField(*record, "editType")->m_MetaFlags & 0x11, 0x11) << c.field;
    }
    // The 32 layers are 3 built-in and 29 user ones numbered from 0, so layer 31 is "User Layer
    // 28" and there is no 29.
    EXPECT_EQ(FindField(tree, "User Layer 29"), nullptr);
}

TEST_F(NavMeshManagerTest, LayerCostOutsideTheTableLogsAndGivesZero)
{
    NavMeshLayers* layers = Create<NavMeshLayers>();
    layers->Reset();
    // The first index past the end, one far beyond it and one below zero.
    for (int index : {32, 100, -1})
    {
        // A new capture per index, so each bad look-up has to log for itself.
        LogCapture cap;
        EXPECT_EQ(layers->GetLayerCost(index), 0.0f) << index;
        EXPECT_TRUE(cap.Contains("Index out of bounds")) << index;
    }
}

// The test creates nothing: the class initialisation in SetUp must have made the manager and set
// the update hook.
TEST_F(NavMeshManagerTest, SettingsClassInitialiserCreatesTheManagerAndFillsTheHook)
{
    ASSERT_NE(GetNavMeshManagerPtr(), nullptr);
    EXPECT_NE(GetModuleHooks().playerLoop[kPlayerLoopHookNavMeshUpdate], nullptr);
}

// Removes the last entry and then a middle one, the two cases that treat the list differently.
// After the second removal an obstacle that kept its old index 2 would point past a list of size
// 2, so the one that fills the gap must have its stored index updated.
TEST_F(NavMeshManagerTest, UnregisteringKeepsEveryStoredIndexAtItsPosition)
{
    std::vector<NavMeshObstacle*> obstacles;
    for (int i = 0; i < 4; ++i)
        obstacles.push_back(MakeObstacle(Vector3f(float(i), 0, 0)));
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(obstacles[i]->GetManagerIndex(), i);
    obstacles[3]->SetEnabled(false); // the last
    obstacles[1]->SetEnabled(false); // a middle one
    // -1 marks an obstacle that is not registered.
    EXPECT_EQ(obstacles[3]->GetManagerIndex(), -1);
    EXPECT_EQ(obstacles[1]->GetManagerIndex(), -1);
    const std::vector<NavMeshObstacle*>& list = Manager().GetObstacles();
    ASSERT_EQ(list.size(), 2u);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i]->GetManagerIndex(), int(i));
}

// Settings that name no mesh are a valid level: there is no crowd, and Step has to cope with that.
TEST_F(NavMeshManagerTest, LevelWithoutMeshHasNoCrowdAndAgentsWarn)
{
    NavMeshSettings* settings = Create<NavMeshSettings>();
    SetManagerPtrInContext(kNavMeshSettings, settings);
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Manager().GetCrowdSystem(), nullptr);
    Manager().Step(0.1f);
    // The capture opens before MakeAgent, because the warning comes while the component is being
    // added.
    LogCapture cap;
    NavMeshAgent* agent = MakeAgent(Vector3f(0, 0, 0));
    EXPECT_TRUE(cap.Contains("Failed to create agent because there is no valid NavMesh"));
    EXPECT_FALSE(agent->InCrowdSystem());
}

// A set with no tiles differs from a refused blob: it is well formed but offers nothing to walk
// on, so no crowd is built. Loading a one-tile set afterwards in the same test must bring the
// crowd up.
TEST_F(NavMeshManagerTest, TileSetWithoutTilesCleansUpInsteadOfBuildingACrowd)
{
    navbuild::Settings s;
    LoadLevel(navbuild::WriteTileSet(s, {}));
    EXPECT_EQ(Manager().GetCrowdSystem(), nullptr);
    // A single tile is enough for a crowd.
    const navtest::Settings one = navtest::SmallSettings();
    LoadLevel(navtest::BuildSet(one, {navtest::Tile(0, 0, {navtest::Rect(0, 0, 10, 10)})}));
    EXPECT_NE(Manager().GetCrowdSystem(), nullptr);
}

// The crowd looks for the mesh under an agent within a box of ten times the first tile's agent radius:
// twice that across, one and a half times up and down, for a level of one tile or of several.
TEST_F(NavMeshManagerTest, TheCrowdsSearchBoxFollowsTheFirstTilesAgentRadius)
{
    navtest::Settings narrow = navtest::SmallSettings(), wide = navtest::SmallSettings();
    narrow.walkableRadius = 0.3f;
    wide.walkableRadius = 0.6f;
    const std::vector<unsigned char> first = navbuild::WriteTile(narrow, navtest::Tile(0, 0, {navtest::Rect(0, 0, 10, 10)}));
    const std::vector<unsigned char> second = navbuild::WriteTile(wide, navtest::Tile(1, 0, {navtest::Rect(10, 0, 20, 10)}));
    // Two tiles with different radii, the first tile alone, and the first tile followed by an
    // empty slot. The narrow tile comes first each time, so the expected extents are the same for
    // all three.
    for (const std::vector<std::vector<unsigned char>>& tiles : {std::vector<std::vector<unsigned char>>{first, second},
                                                                 std::vector<std::vector<unsigned char>>{first},
                                                                 std::vector<std::vector<unsigned char>>{first, {}}})
    {
        LoadLevel(navbuild::WriteTileSet(narrow, tiles));
        const dtCrowd* crowd = Manager().GetCrowdSystem();
        ASSERT_NE(crowd, nullptr);
        // From radius 0.3 the base is 3, giving 3 * 2 = 6 across and 3 * 1.5 = 4.5 vertically. Had
        // the second tile's 0.6 been used, these would be 12 and 9.
        EXPECT_FLOAT_EQ(6.0f, crowd->getQueryExtents()[0]) << tiles.size() << " tiles";
        EXPECT_FLOAT_EQ(4.5f, crowd->getQueryExtents()[1]) << tiles.size() << " tiles";
        EXPECT_FLOAT_EQ(6.0f, crowd->getQueryExtents()[2]) << tiles.size() << " tiles";
    }
}

// The four avoidance qualities above none sample more finely as they rise; the rest of each set is the
// crowd's default.
TEST_F(NavMeshManagerTest, EachAvoidanceQualityGetsItsSampling)
{
    LoadLevel(MakeHoleFloorBlob());
    const dtCrowd* crowd = Manager().GetCrowdSystem();
    ASSERT_NE(crowd, nullptr);
    // One row per quality from 1 to 4, holding divisions, rings and depth. Quality 0 is not
    // checked, so row index and quality differ by one.
    const int sampling[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int quality = 1; quality <= 4; ++quality)
    {
        const dtObstacleAvoidanceParams* p = crowd->getObstacleAvoidanceParams(quality);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(sampling[quality - 1][0], p->adaptiveDivs) << quality;
        EXPECT_EQ(sampling[quality - 1][1], p->adaptiveRings) << quality;
        EXPECT_EQ(sampling[quality - 1][2], p->adaptiveDepth) << quality;
        EXPECT_FLOAT_EQ(0.7f, p->velBias) << quality;
        EXPECT_FLOAT_EQ(2.0f, p->horizTime) << quality;
    }
}

// Spoils the first four bytes so the whole set is refused. The level is still set up around the
// failed mesh, and both the mesh's store and the crowd have to stay null.
TEST_F(NavMeshManagerTest, RefusedBlobLogsAndLeavesNoCrowd)
{
    std::vector<unsigned char> blob = MakeHoleFloorBlob();
    std::memcpy(blob.data(), "XSET", 4);
    LogCapture cap;
    NavMesh* mesh = LoadLevel(blob);
    EXPECT_TRUE(cap.Contains("Creating NavMesh failed"));
    EXPECT_EQ(mesh->GetInternalNavMesh(), nullptr);
    EXPECT_EQ(Manager().GetCrowdSystem(), nullptr);
}

// Follows one asset from loading through a write, read and second write to its destruction.
TEST_F(NavMeshManagerTest, MeshRoundTripsAndBuildsTheCrowd)
{
    NavMesh* mesh = LoadLevel(MakeHoleFloorBlob());
    ASSERT_NE(mesh->GetInternalNavMesh(), nullptr);
    // The dimensions are radius, height, radius: an agent 1 unit wide and 2 tall.
    EXPECT_EQ(mesh->GetAgentDimensions(), Vector3f(0.5f, 2.0f, 0.5f));
    EXPECT_EQ(mesh->GetHeightMeshQuery(), nullptr);
    EXPECT_NE(Manager().GetCrowdSystem(), nullptr);

    const Bytes bytes = WriteToBytes(*mesh);
    NavMesh* back = Create<NavMesh>();
    ReadFromBytes(*back, bytes);
    ASSERT_EQ(back->GetMeshData().size(), mesh->GetMeshData().size());
    EXPECT_TRUE(std::equal(back->GetMeshData().begin(), back->GetMeshData().end(), mesh->GetMeshData().begin()));
    // Writing the copy again must give the same bytes, which also covers fields that are not
    // compared one by one.
    EXPECT_EQ(WriteToBytes(*back), bytes);

    // Destroying the asset tears down the crowd over it first.
    DestroySingleObject(mesh);
    EXPECT_EQ(Manager().GetCrowdSystem(), nullptr);
}

// The level's mesh woken again (a level load after its settings) rebuilds its store, and the crowd is built
// over the new store; a mesh the settings do not name leaves the crowd where it is.
TEST_F(NavMeshManagerTest, TheLevelsMeshWokenAgainRebuildsTheCrowdOverItsNewStore)
{
    NavMesh* mesh = LoadLevel(MakeHoleFloorBlob());
    ASSERT_NE(nullptr, Manager().GetCrowdSystem());
    // Woken like the level's mesh but not named by the settings, so it gets a store of its own
    // without touching the manager.
    NavMesh* other = Create<NavMesh>();
    const std::vector<unsigned char> blob = MakeHoleFloorBlob();
    other->SetMeshData(blob.data(), blob.size());
    other->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(mesh->GetInternalNavMesh(), Manager().GetInternalNavMesh()) << "not the level's: the crowd stays";

    // Waking replaces the store, so pointers taken from the old one no longer hold. The manager
    // and the crowd's query must both follow, which is why each is compared with the mesh's
    // current store.
    mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, mesh->GetInternalNavMesh());
    EXPECT_EQ(mesh->GetInternalNavMesh(), Manager().GetInternalNavMesh());
    ASSERT_NE(nullptr, Manager().GetCrowdSystem());
    EXPECT_EQ(mesh->GetInternalNavMesh(), Manager().GetCrowdSystem()->getNavMeshQuery()->getAttachedNavMesh());
    // An agent placed now stands on the new store.
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    EXPECT_TRUE(agent->InCrowdSystem());
}

// Damage is caught at two stages: an impossible byte count while reading the object, and a
// truncated tile set when the mesh is woken.
TEST_F(NavMeshManagerTest, DamagedStoredObjectsAreRefusedByTheReader)
{
    NavMesh* mesh = Create<NavMesh>();
    const std::vector<unsigned char> blob = MakeHoleFloorBlob();
    mesh->SetMeshData(blob.data(), blob.size());
    Bytes bytes = WriteToBytes(*mesh);
    // The name is empty, so the blob's byte count follows the name's length word.
    const uint32_t huge = 0x7FFFFFF0u;
    // Offset 4 skips the empty name's four-byte length word, so only the blob's byte count is
    // replaced.
    std::memcpy(&bytes[4], &huge, 4);
    NavMesh* back = Create<NavMesh>();
    {
        LogCapture cap;
        ReadFromBytes(*back, bytes);
        EXPECT_FALSE(cap.Entries().empty());
    }
    // The reader must not take the stored count at its word; the data it leaves has to be smaller
    // than the claimed size.
    EXPECT_LT(back->GetMeshData().size(), size_t(huge));
    // Waking the object after the failed read must also be harmless and leave it without a store.
    back->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(back->GetInternalNavMesh(), nullptr);

    // A cut-short blob gets past the reader and is refused by the store.
    Bytes shortBlob(blob.begin(), blob.begin() + blob.size() / 2);
    NavMesh* cut = Create<NavMesh>();
    cut->SetMeshData(shortBlob.data(), shortBlob.size());
    LogCapture cap;
    cut->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(cap.Contains("Creating NavMesh failed"));
    EXPECT_EQ(cut->GetInternalNavMesh(), nullptr);
}

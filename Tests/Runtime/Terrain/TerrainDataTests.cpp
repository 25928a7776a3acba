// The terrain asset: its stored form against an independent fixture, users and change notification,
// destruction order, and the threaded and main-thread load paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Tests the terrain asset as a whole through its life: written and read back, woken on the
// threaded or the main path, reporting changes to its users, and destroyed. Terrain17 builds in
// code the same asset that the fixture file holds, and the storage tests compare or damage those
// bytes. Users are game objects whose received messages are gathered in TerrainMessages as
// "name:flags". A threaded load runs in two steps, AwakeFromLoadThreaded and then AwakeFromLoad
// with kDidLoadThreaded, and the order matters because the second step finishes what the first
// computed.
template<class T>
PPtr<T> Ref(int instanceID)
{
    PPtr<T> p;
    // Only the ID is set. Terrain17 can thus refer to textures and prefabs that it never creates.
    p.SetInstanceID(instanceID);
    return p;
}

class TerrainDataTest : public TerrainFixture
{
protected:
    // The asset make_terrain_fixtures.py writes as terrain_17.bin.
    TerrainData* Terrain17()
    {
        std::vector<SInt16> heights;
        // Each height is unique, as z stays below 100: (2, 3) gives 203 and (3, 2) gives 302.
        // Swapping the axes would therefore change the stored bytes.
        for (int x = 0; x < 17; ++x)
            for (int z = 0; z < 17; ++z)
                heights.push_back(SInt16(x * 100 + z));
        TerrainData* terrain = NewTerrain(0, heights, Vector3f(2, 600, 3));
        terrain->SetName("Terrain17");
        SplatDatabase& splats = terrain->GetSplatDatabase();
        splats.GetSplatPrototypes().resize(2);
        splats.GetSplatPrototypes()[0].texture = Ref<Texture2D>(1002);
        splats.GetSplatPrototypes()[0].tileSize = Vector2f(8, 4);
        splats.GetSplatPrototypes()[1].texture = Ref<Texture2D>(1004);
        splats.GetSplatPrototypes()[1].normalMap = Ref<Texture2D>(1006);
        splats.GetSplatPrototypes()[1].tileOffset = Vector2f(1.5f, 2.5f);
        splats.GetAlphaTextures().push_back(Ref<Texture2D>(1008));
        splats.SetAlphamapResolution(64);
        splats.SetBaseMapResolution(32);

        DetailDatabase& details = terrain->GetDetailDatabase();
        DetailPatch patch;
        patch.bounds = AABB(Vector3f(8, 1, 8), Vector3f(8, 1, 8));
        patch.layerIndices = {0};
        // One layer of two by two samples, matching the patch samples set below: 1 * 2 * 2 = 4
        // counts.
        patch.numberOfObjects = {1, 2, 3, 4};
        details.GetPatches().push_back(patch);
        details.GetDetailPrototypes().resize(1);
        details.GetDetailPrototypes()[0].prototypeTexture = Ref<Texture2D>(1010);
        details.SetPatchCount(1);
        details.SetPatchSamples(2);
        details.GetPreloadTextureAtlasData().push_back(Ref<Texture2D>(1010));

        TreeDatabase& trees = terrain->GetTreeDatabase();
        TreeInstance a, b;
        a.position = Vector3f(0.25f, 0, 0.5f);
        a.widthScale = 1;
        a.heightScale = 2;
        a.color = ColorRGBA32(1, 2, 3, 4);
        b.position = Vector3f(0.75f, 0.5f, 0.125f);
        b.widthScale = b.heightScale = 0.5f;
        b.color = ColorRGBA32(0xFF, 0, 0xFF, 0x80);
        b.lightmapColor = ColorRGBA32(0x44, 0x33, 0x22, 0x11);
        // Refers to the second tree prototype, so the prototype list below needs at least two
        // entries. The index of a is left at its default.
        b.index = 1;
        trees.GetInstances() = {a, b};
        trees.GetTreePrototypes().resize(2);
        trees.GetTreePrototypes()[0].prefab = Ref<Velto::GameObject>(1012);
        trees.GetTreePrototypes()[1].prefab = Ref<Velto::GameObject>(1014);
        trees.GetTreePrototypes()[1].bendFactor = 0.5f;
        return terrain;
    }
};
} // namespace

TEST_F(TerrainDataTest, StoredFormMatchesTheFixtureAndRoundTrips)
{
    TerrainData* terrain = Terrain17();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*terrain, &bytes);
    // Compared with bytes from an independent writer, because a round trip alone would miss a
    // mistake that reading and writing share.
    EXPECT_EQ(ReadTerrainFixture("terrain_17.bin"), bytes);

    TerrainData* copy = Create<TerrainData>();
    ReadObjectFromVector(copy, bytes);
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, &again);
    EXPECT_EQ(bytes, again);
    // 17 * 17 = 289: the heights are read into a buffer of exactly that size, with no spare room
    // from growth.
    EXPECT_EQ(size_t(289), copy->GetHeightmap().GetHeights().capacity());
    EXPECT_EQ(0.125f, copy->GetTreeDatabase().GetInstances()[1].position.z);

    TypeTree tree;
    GenerateTypeTree(*terrain, &tree);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_FieldName + ":" + child.m_TypeName);
    // The list is exact and in stored order. Trees have no top-level field of their own and users
    // do not appear, so a new or reordered field fails here.
    EXPECT_EQ((std::vector<std::string>{"m_Name:string", "m_SplatDatabase:SplatDatabase",
                                        "m_DetailDatabase:DetailDatabase", "m_Heightmap:Heightmap"}),
              fields);
    const TypeTree* tint = FindAttributeInTypeTreeNoArrays(tree, "m_DetailDatabase.WavingGrassTint");
    ASSERT_NE(nullptr, tint);
    EXPECT_EQ("ColorRGBA", tint->m_TypeName);
}

TEST_F(TerrainDataTest, UsersHearChangesInInstanceOrderAndDestroyedOnesStay)
{
    TerrainData* terrain = NewTerrain();
    std::vector<Velto::GameObject*> users = {NewUser("a"), NewUser("b"), NewUser("c")};
    // One user is added twice and the order is mixed: the count must still be 3, and the messages
    // must not follow the order of adding.
    for (Velto::GameObject* user : {users[1], users[2], users[0], users[1]})
        terrain->AddUser(user);
    EXPECT_EQ(3, terrain->GetUserCount());
    EXPECT_FALSE(terrain->HasUser(NewUser("stranger")));

    // Sorted here as well, so the test does not assume that later objects get higher IDs.
    std::sort(users.begin(), users.end(),
              [](Velto::GameObject* l, Velto::GameObject* r) { return l->GetInstanceID() < r->GetInstanceID(); });
    terrain->UpdateUsers(TerrainData::kTreeInstances);
    std::vector<std::string> expected;
    for (Velto::GameObject* user : users)
        expected.push_back(std::string(user->GetName()) + ":2");
    EXPECT_EQ(expected, TerrainMessages());

    // A destroyed user is skipped but kept; removing twice changes nothing.
    TerrainMessages().clear();
    // Users[2] is the only one left to hear the next update: users[0] is destroyed and users[1]
    // removed. The 8 is the value of kFlushEverythingImmediately as the user receives it.
    const std::string survivor = std::string(users[2]->GetName()) + ":8";
    DestroyObjectHighLevel(users[0]);
    terrain->RemoveUser(users[1]);
    terrain->RemoveUser(users[1]);
    terrain->UpdateUsers(TerrainData::kFlushEverythingImmediately);
    EXPECT_EQ(std::vector<std::string>{survivor}, TerrainMessages());
    // The destroyed user and the survivor. Dropping destroyed users during the update would give
    // 1.
    EXPECT_EQ(2, terrain->GetUserCount());
}

TEST_F(TerrainDataTest, DestructionTellsUsersWhileTheDatabasesLive)
{
    TerrainData* terrain = NewTerrain();
    // The terrain is handed to the user so that it can look at the databases when the message
    // arrives; "intact" in the message is its finding. The message must therefore be sent before
    // the databases are torn down.
    terrain->AddUser(NewUser("user", terrain));
    DestroySingleObject(terrain);
    EXPECT_EQ(std::vector<std::string>{"user:256:intact"}, TerrainMessages());
}

TEST_F(TerrainDataTest, ThreadedLoadComputesTheBasemapOnceAndUploadsOnAwake)
{
    TerrainData* source = NewTerrain();
    Texture2D* splat = MakeTexture(4, 4, [](int, int) { return 0xFF00FF00u; });
    source->GetSplatDatabase().GetSplatPrototypes().resize(1);
    source->GetSplatDatabase().GetSplatPrototypes()[0].texture = splat;
    source->GetSplatDatabase().SetBaseMapResolution(16);
    source->GetSplatDatabase().SetAlphamapResolution(16);
    // Makes the alpha map for the one splat, with full weight in red, so that the stored bytes
    // refer to it. It must come before the write.
    source->GetSplatDatabase().AwakeFromLoad(kDefaultAwakeFromLoad);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*source, &bytes);

    TerrainData* threaded = Create<TerrainData>();
    ReadObjectFromVector(threaded, bytes);
    threaded->AwakeFromLoadThreaded();
    SplatDatabase& splats = threaded->GetSplatDatabase();
    ASSERT_NE(nullptr, splats.GetBasemap());
    EXPECT_EQ(1, splats.GetBasemapCalculationCount());
    // After the threaded step the pixels are there, but the texture has no instance ID and is not
    // uploaded; both wait for the awake step below.
    EXPECT_EQ(0, splats.GetBasemap()->GetInstanceID());
    EXPECT_FALSE(splats.GetBasemap()->IsUploaded());
    threaded->AwakeFromLoad(AwakeFromLoadMode(kDidLoadThreaded));
    // Still 1: the awake step takes over the base map from the threaded step instead of computing
    // it again.
    EXPECT_EQ(1, splats.GetBasemapCalculationCount());
    EXPECT_NE(0, splats.GetBasemap()->GetInstanceID());
    EXPECT_TRUE(splats.GetBasemap()->IsUploaded());
    // The green splat weighted by the first alpha map's red channel: 255 * 255 >> 8.
    EXPECT_EQ(0x0000FE00u, reinterpret_cast<const uint32_t*>(splats.GetBasemap()->GetRawImageData())[0]);

    // The same bytes without the threaded step: a single awake call computes the base map and
    // uploads it.
    TerrainData* onMain = Create<TerrainData>();
    ReadObjectFromVector(onMain, bytes);
    onMain->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, onMain->GetSplatDatabase().GetBasemapCalculationCount());
    EXPECT_TRUE(onMain->GetSplatDatabase().GetBasemap()->IsUploaded());
}

TEST_F(TerrainDataTest, ClassStepsCreateAndDestroyTheManager)
{
    // Cleanup must leave the pointer null rather than dangling. Initializing again afterwards also
    // puts a manager back in place.
    TerrainData::CleanupClass();
    EXPECT_EQ(nullptr, GetITerrainManager());
    TerrainData::InitializeClass();
    ASSERT_NE(nullptr, GetITerrainManager());
    EXPECT_EQ(GetTerrainManager(), GetITerrainManager());
}

TEST_F(TerrainDataTest, DamagedStoredAssetsLoadSafely)
{
    const std::vector<uint8_t> good = ReadTerrainFixture("terrain_17.bin");
    // Also guards the modulo below, which would divide by zero on an empty file.
    ASSERT_FALSE(good.empty());
    // A fixed seed damages the same bytes in each run, so a failing round can be repeated.
    uint32_t state = 99;
    for (int round = 0; round < 200; ++round)
    {
        std::vector<uint8_t> bytes = good;
        // The first 40 rounds cut the file short, from empty in round 0 to 39/40 of its length in
        // round 39. The rest keep the length and overwrite one to four bytes: round 40 one, round
        // 43 four.
        if (round < 40)
            bytes.resize(size_t(round) * bytes.size() / 40);
        else
            for (int flips = 0; flips < 1 + round % 4; ++flips)
            {
                // A linear congruential step that relies on unsigned wrap-around. The position and
                // the value are taken from higher bits, since the lowest ones repeat after a few
                // steps.
                state = state * 1103515245u + 12345u;
                const size_t at = (state >> 8) % bytes.size();
                state = state * 1103515245u + 12345u;
                bytes[at] = uint8_t(state >> 16);
            }
        // What is logged depends on the damage, so it is captured but not compared.
        LogCapture capture;
        TerrainData* terrain = Create<TerrainData>();
        ReadObjectFromVector(terrain, bytes);
        terrain->AwakeFromLoadThreaded();
        // Odd rounds finish the threaded load, even rounds run the full main-thread awake on top
        // of it, so both paths meet damaged data.
        terrain->AwakeFromLoad(AwakeFromLoadMode(round % 2 ? kDidLoadThreaded : kDefaultAwakeFromLoad));
        terrain->CheckConsistency();
        const Heightmap& map = terrain->GetHeightmap();
        // Whatever size the damaged bytes claim, the height array must match width times height,
        // as the sampling below reads from it. The casts come before the multiplication, so it
        // cannot overflow int.
        ASSERT_EQ(size_t(map.GetWidth()) * size_t(map.GetHeight()), map.GetHeights().size()) << round;
        ASSERT_EQ(size_t(map.GetPatchCount()), map.GetPrecomputedErrors().size()) << round;
        map.GetInterpolatedHeight(0.5f, 0.5f);
        // Each index must name an existing prototype. If the damage leaves no prototypes, no
        // instances may remain either.
        for (const TreeInstance& tree : terrain->GetTreeDatabase().GetInstances())
            ASSERT_LT(size_t(tree.index), terrain->GetTreeDatabase().GetTreePrototypes().size()) << round;
        // Destruction is part of the test: it must also cope with whatever the damaged bytes left
        // behind.
        DestroySingleObject(terrain);
    }
}

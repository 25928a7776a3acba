// The navigation mesh asset's height query: detail triangles, terrains through a fake terrain module,
// and when the asset makes a height query at all.
#include <gtest/gtest.h>

#include <cstring>

#include "External/Recast/Detour/DetourNavMesh.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Tests/Runtime/NavMesh/NavMeshFixture.h"

namespace
{
// Answers every terrain with one height; counts questions.
class FakeTerrainManager : public ITerrainManager
{
public:
    NxHeightField* Heightmap_GetNxHeightField(Heightmap&) override { return nullptr; }
    int Heightmap_GetMaterialIndex(Heightmap&) override { return 0; }
    Vector3f Heightmap_GetSize(Heightmap&) override { return Vector3f(0, 0, 0); }
    // Ignores the queried position: the answer is the terrain's own y plus the set height. With
    // the terrain at y = 0, the height set by a test is exactly the height returned.
    bool GetInterpolatedHeight(const Object*, const Vector3f& terrainPosition, const Vector3f&, float& h) override
    {
        ++questions;
        h = terrainPosition.y + height;
        return true;
    }
    void CullAllTerrains(int) override {}
    void SetLightmapIndexOnAllTerrains(int) override {}
    void AddTerrainAndSetActive(TerrainInstance*) override {}
    void RemoveTerrain(TerrainInstance*) override {}
    TerrainInstance* GetActiveTerrain() override { return nullptr; }
    const std::vector<TerrainInstance*>& GetActiveTerrains() override { return terrains; }
    void UnloadTerrainsFromGfxDevice() override {}
    void ReloadTerrainsToGfxDevice() override {}
    void CollectTreeRenderers(TerrainSceneNodes&, TerrainBoundingBoxes&) override {}

    float height = 0.0f;
    int questions = 0;
    std::vector<TerrainInstance*> terrains;
};

// Only the climb is set, as the height query takes its vertical range from it: a climb of 1 gives
// the 1.05 expected below.
navbuild::Settings OneTileSettings()
{
    navbuild::Settings s;
    s.walkableClimb = 1.0f;
    return s;
}

// One 10 x 10 quad at y = 0 in tile (0, 0).
std::vector<unsigned char> OneQuadTile()
{
    navbuild::TileInput tile;
    navbuild::Polygon quad;
    quad.verts = {navbuild::Vec3{0, 0, 0}, navbuild::Vec3{0, 0, 10}, navbuild::Vec3{10, 0, 10},
                  navbuild::Vec3{10, 0, 0}};
    tile.polygons.push_back(quad);
    return navbuild::WriteTile(OneTileSettings(), tile);
}

// Routes terrain questions to the fake while a test runs and builds meshes directly, without
// settings, level or crowd.
class NavMeshHeightTest : public NavMeshFixture
{
protected:
    void SetUp() override
    {
        NavMeshFixture::SetUp();
        SetITerrainManager(&terrain);
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture, so it must be cleared before the
        // fixture goes away.
        SetITerrainManager(nullptr);
        NavMeshFixture::TearDown();
    }

    NavMesh* MakeMesh(const std::vector<unsigned char>& blob, bool withHeightmap)
    {
        NavMesh* mesh = Create<NavMesh>();
        mesh->SetMeshData(blob.data(), blob.size());
        // The entry has to be in place before Create, since that call decides whether the asset
        // gets a height query.
        if (withHeightmap)
        {
            HeightmapData entry;
            entry.position = Vector3f(0, 0, 0);
            entry.terrainData = Create<NavMesh>(); // any live object stands for the terrain's data
            mesh->GetHeightmaps().push_back(entry);
        }
        mesh->Create();
        return mesh;
    }

    FakeTerrainManager terrain;
};
} // namespace

// Checks the range of the query the asset made, then runs the cases on a second query over the
// same heightmaps.
TEST_F(NavMeshHeightTest, GeometryAndTerrainHeights)
{
    NavMesh* mesh = MakeMesh(navbuild::WriteTileSet(OneTileSettings(), {OneQuadTile()}), true);
    HeightMeshQuery* query = mesh->GetHeightMeshQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_FLOAT_EQ(query->GetVerticalRange(), 1.05f);
    const dtMeshTile* tile = mesh->GetInternalNavMesh()->getTile(0);
    const dtPoly* poly = &tile->polys[0];

    // Use a probe offset of exactly 1 so the distances below compare exactly.
    HeightMeshQuery exact;
    exact.Init(&mesh->GetHeightmaps(), 1.0f);
    struct Case
    {
        const char* what;
        float x, y, z;
        bool terrainAnswers;
        float terrainHeight;
        dtStatus status;
        float height;
    };
    // Distances are measured from the probe, 1 above the point: y = -0.5 probes from 0.5. The quad
    // at 0 is then 0.5 away. Terrain at 1 is also 0.5 away and wins the tie; terrain at 2 is 1.5
    // away and loses to the quad. The last point lies outside the 10 x 10 quad, so nothing
    // answers.
    const Case cases[] = {
        {"0.5 below the surface finds it", 5, -0.5f, 5, false, 0, DT_SUCCESS, 0.0f},
        {"equally near terrain wins", 5, -0.5f, 5, true, 1.0f, DT_SUCCESS, 1.0f},
        {"nearer geometry wins", 5, -0.5f, 5, true, 2.0f, DT_SUCCESS, 0.0f},
        {"nothing under the point", 20, 3.0f, 20, false, 0, DT_FAILURE, 3.0f},
    };
    for (const Case& c : cases)
    {
        // Without a terrain manager no terrain can answer, which leaves the geometry alone.
        SetITerrainManager(c.terrainAnswers ? &terrain : nullptr);
        terrain.height = c.terrainHeight;
        const float pos[3] = {c.x, c.y, c.z};
        // A start value no case expects shows that getHeight writes its result even on failure,
        // when it gives back the point's own y (3 in the last case).
        float height = -100.0f;
        EXPECT_EQ(exact.getHeight(tile, poly, pos, &height), c.status) << c.what;
        EXPECT_FLOAT_EQ(height, c.height) << c.what;
    }
}

// Three meshes: without heightmaps or flag there is no query, the flag alone is enough for one,
// and an empty first slot prevents one even though a heightmap is present.
TEST_F(NavMeshHeightTest, WhenTheAssetMakesAHeightQuery)
{
    const std::vector<unsigned char> set = navbuild::WriteTileSet(OneTileSettings(), {OneQuadTile()});
    EXPECT_EQ(MakeMesh(set, false)->GetHeightMeshQuery(), nullptr);

    // The height-mesh flag alone makes one (geometry heights only).
    std::vector<unsigned char> flagged = set;
    const uint32_t tileMagic = 0x444E4156;
    // Scans for the start of the first tile instead of assuming how long the set's own header is,
    // and patches only that tile. The bound i + 4 keeps the comparison inside the blob.
    for (size_t i = 0; i + 4 <= flagged.size(); ++i)
        if (std::memcmp(&flagged[i], &tileMagic, 4) == 0)
        {
            const uint32_t flags = DT_MESH_HEADER_HEIGHT_MESH;
            // Overwrites the flags in place, so the blob keeps its length and the sizes stored in
            // it still hold.
            std::memcpy(&flagged[i + 60], &flags, 4);
            break;
        }
    NavMesh* withFlag = MakeMesh(flagged, false);
    // The patched blob must still load, or the next check would say nothing about the flag.
    ASSERT_NE(withFlag->GetInternalNavMesh(), nullptr);
    EXPECT_NE(withFlag->GetHeightMeshQuery(), nullptr);

    // Slot 0 empty: unit dimensions and no height query even with heightmaps.
    navbuild::TileInput second;
    second.x = 1;
    navbuild::Polygon quad;
    quad.verts = {navbuild::Vec3{10, 0, 0}, navbuild::Vec3{10, 0, 10}, navbuild::Vec3{20, 0, 10},
                  navbuild::Vec3{20, 0, 0}};
    second.polygons.push_back(quad);
    // The empty first entry leaves slot 0 without a tile while slot 1 holds a valid one. The mesh
    // itself loads, but the agent size and the height query depend on slot 0, so the dimensions
    // fall back to (1, 1, 1).
    NavMesh* emptyFirst =
        MakeMesh(navbuild::WriteTileSet(OneTileSettings(), {{}, navbuild::WriteTile(OneTileSettings(), second)}), true);
    ASSERT_NE(emptyFirst->GetInternalNavMesh(), nullptr);
    EXPECT_EQ(emptyFirst->GetAgentDimensions(), Vector3f(1, 1, 1));
    EXPECT_EQ(emptyFirst->GetHeightMeshQuery(), nullptr);
}

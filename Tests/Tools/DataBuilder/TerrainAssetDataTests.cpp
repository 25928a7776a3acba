// The terrain asset as velto-data writes it: loaded back through the persistent manager, its databases
// hold what the recipe made and wake without errors.
#include <gtest/gtest.h>

#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/TerrainAssetData.h"

namespace
{
class TerrainAssetDataTest : public DataFileFixture
{
protected:
    // The sample classes, registered by the fixture, hold the capsule collider the tree prefabs carry.
    void RegisterTestAssetClasses() override {}
};
} // namespace

TEST_F(TerrainAssetDataTest, HeightShapesSpanTheSampleRange)
{
    for (int levels : {0, 5})
    {
        const int side = 16 * (1 << levels) + 1;
        for (TerrainHeightShape shape : {kTerrainFlat, kTerrainRamp, kTerrainPyramid, kTerrainSine, kTerrainSeededRandom})
        {
            const std::vector<int16_t> heights = MakeTerrainHeights(shape, levels, 3);
            ASSERT_EQ(size_t(side) * size_t(side), heights.size());
            for (int16_t h : heights)
                ASSERT_TRUE(h >= 0 && h <= 32766);
        }
    }
    EXPECT_EQ(32766, MakeTerrainHeights(kTerrainRamp, 0).back());
    EXPECT_EQ(32766, MakeTerrainHeights(kTerrainPyramid, 1)[16 * 33 + 16]);
}

TEST_F(TerrainAssetDataTest, WrittenAssetLoadsBackWhole)
{
    {
        DataFileBuilder builder;
        DescribeTerrainAsset(builder, "sharedassets9.assets", "Hills", kTerrainPyramid, 1);
        WriteAndForget(builder);
    }
    TerrainData* terrain = Load<TerrainData>("sharedassets9.assets", 1);
    ASSERT_NE(nullptr, terrain);
    EXPECT_STREQ("Hills", terrain->GetName());
    const Heightmap& heightmap = terrain->GetHeightmap();
    EXPECT_EQ(33, heightmap.GetWidth());
    EXPECT_EQ(size_t(5), heightmap.GetPrecomputedErrors().size());
    EXPECT_GT(heightmap.GetMaximumHeightError(0, 0, 1), 0.0f);
    EXPECT_EQ(2, terrain->GetSplatDatabase().GetSplatCount());
    ASSERT_NE(nullptr, terrain->GetSplatDatabase().GetAlphaTexture(0));
    EXPECT_EQ(size_t(10), terrain->GetTreeDatabase().GetInstances().size());
    EXPECT_GT(terrain->GetTreeDatabase().GetInstances()[0].position.y, 0.0f);
    EXPECT_EQ(4, int(terrain->GetDetailDatabase().GetPatches().size()));
    EXPECT_EQ(2, int(terrain->GetDetailDatabase().GetDetailPrototypes().size()));
    Velto::GameObject* prefab = terrain->GetTreeDatabase().GetTreePrototypes()[0].prefab.Resolve();
    ASSERT_NE(nullptr, prefab);
    EXPECT_NE(nullptr, prefab->QueryComponentImplementation(kCapsuleColliderClassID));
    EXPECT_NE(nullptr, prefab->QueryComponentImplementation(kMeshFilterClassID));
    // The asset goes first: the fixture's sweep would otherwise reach the objects it owns twice.
    DestroySingleObject(terrain);
}

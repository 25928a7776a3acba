// The terrain test assets as velto-data writes them, loaded back: the flat terrain's split splats, the sine
// terrains and the forest of 2,000 trees of two prototypes with its grass and detail mesh.
#include <gtest/gtest.h>

#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/TerrainTestData.h"

namespace
{
class TerrainTestDataTest : public DataFileFixture
{
protected:
    void RegisterTestAssetClasses() override { RegisterClass_CapsuleCollider(); }
};
} // namespace

TEST_F(TerrainTestDataTest, TheTerrainTestAssetsLoadBack)
{
    {
        DataFileBuilder builder;
        DescribeTerrainTestAssets(builder);
        WriteAndForget(builder);
    }
    TerrainData* flat = Load<TerrainData>(kTerrainTestFlatFile, 1);
    ASSERT_NE(nullptr, flat);
    EXPECT_STREQ("Flat Split", flat->GetName());
    EXPECT_EQ(33, flat->GetHeightmap().GetWidth());
    ASSERT_EQ(2, flat->GetSplatDatabase().GetSplatCount());
    Texture2D* alpha = flat->GetSplatDatabase().GetAlphaTexture(0);
    ASSERT_NE(nullptr, alpha);
    ASSERT_NE(nullptr, alpha->GetRawImageData());
    // Left half: the first weight; right half: the second.
    EXPECT_EQ(255, alpha->GetRawImageData()[(3 * 16 + 2) * 4 + 0]);
    EXPECT_EQ(0, alpha->GetRawImageData()[(3 * 16 + 2) * 4 + 1]);
    EXPECT_EQ(0, alpha->GetRawImageData()[(3 * 16 + 12) * 4 + 0]);
    EXPECT_EQ(255, alpha->GetRawImageData()[(3 * 16 + 12) * 4 + 1]);
    Texture2D* left = flat->GetSplatDatabase().GetSplatPrototypes()[0].texture.Resolve();
    ASSERT_NE(nullptr, left);
    EXPECT_EQ(ColorRGBA32(GetTerrainTestSplatColor(0)).r, left->GetRawImageData()[0]);

    TerrainData* sine = Load<TerrainData>(kTerrainTestSineFile, 1);
    ASSERT_NE(nullptr, sine);
    EXPECT_EQ(129, sine->GetHeightmap().GetWidth());
    EXPECT_EQ(3, sine->GetHeightmap().GetLevels());
    TerrainData* pairLeft = Load<TerrainData>(kTerrainTestPairFile, 1);
    TerrainData* pairRight = Load<TerrainData>(kTerrainTestPairFile, 2);
    ASSERT_NE(nullptr, pairLeft);
    ASSERT_NE(nullptr, pairRight);
    EXPECT_STREQ("Pair Right", pairRight->GetName());
    // The shared border matches: the left terrain's last column is the right one's first.
    for (int z : {0, 40, 128})
        EXPECT_NEAR(pairLeft->GetHeightmap().GetHeight(128, z), pairRight->GetHeightmap().GetHeight(0, z), 0.01f) << z;

    TerrainData* forest = Load<TerrainData>(kTerrainTestForestFile, 1);
    ASSERT_NE(nullptr, forest);
    EXPECT_EQ(129, forest->GetHeightmap().GetWidth());
    const std::vector<TreeInstance>& trees = forest->GetTreeDatabase().GetInstances();
    ASSERT_EQ(2000u, trees.size());
    int second = 0;
    for (const TreeInstance& tree : trees)
        second += tree.index == 1;
    EXPECT_EQ(1000, second);
    EXPECT_EQ(2u, forest->GetTreeDatabase().GetTreePrototypes().size());
    EXPECT_EQ(2u, forest->GetDetailDatabase().GetDetailPrototypes().size());
    EXPECT_EQ(kDetailRenderVertexLit, forest->GetDetailDatabase().GetDetailPrototypes()[1].renderMode);
    for (TerrainData* terrain : {forest, pairLeft, pairRight, sine, flat})
        DestroySingleObject(terrain);
}

// The trees' spatial partition: empty, single-leaf and split builds, trees that cannot be split, the side a
// tree on the plane goes to, and insertion into full and nearly full leaves.
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"

namespace
{
const Vector3f kTerrainPosition(10, 2, 20);

class TreeBinaryTreeTest : public TerrainFixture
{
protected:
    // A 100 x 10 x 100 terrain whose one prototype is a unit box standing on the ground.
    TreeDatabase& Trees()
    {
        if (m_Terrain != nullptr)
            return m_Terrain->GetTreeDatabase();
        m_Terrain = NewTerrain(0, {}, Vector3f(100.0f / 16.0f, 10, 100.0f / 16.0f));
        MakeShader("Shader \"Test/Billboard\" { SubShader { Pass { Color (1,1,1,1) } } }");
        Shader* shader = MakeShader("Shader \"Test/Tree\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } "
                                    "SubShader { Pass { Color [_Color] } } Dependency \"BillboardShader\" = "
                                    "\"Test/Billboard\" }");
        return SetBoxTreePrototype(*m_Terrain, shader);
    }

    void Plant(float x, float z, float width = 1.0f)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.1f, z);
        tree.widthScale = width;
        tree.heightScale = 2.0f;
        Trees().GetInstances().push_back(tree);
    }

    std::unique_ptr<TreeBinaryTree> Build()
    {
        TreeDatabase& trees = Trees();
        return TreeBinaryTreeBuilder::Build(trees, kTerrainPosition, m_Terrain->GetHeightmap().GetSize(), 500);
    }

    bool AddLast(TreeBinaryTree& root)
    {
        return TreeBinaryTreeBuilder::AddLastTree(root, kTerrainPosition, m_Terrain->GetHeightmap().GetSize(), 500);
    }

    static int CountLeaves(const TreeBinaryTree& node)
    {
        return node.IsLeaf() ? 1 : CountLeaves(*node.left) + CountLeaves(*node.right);
    }

    static bool Contains(const AABB& outer, const AABB& inner)
    {
        const Vector3f a = outer.GetMin(), b = outer.GetMax(), c = inner.GetMin(), d = inner.GetMax();
        for (int i = 0; i < 3; ++i)
            if (c[i] < a[i] - 1e-4f || d[i] > b[i] + 1e-4f)
                return false;
        return true;
    }

    TerrainData* m_Terrain = nullptr;
};
} // namespace

TEST_F(TreeBinaryTreeTest, BuildsLeavesOfAtMostTheLimitAndNeverSplitsOneVerticalLine)
{
    std::unique_ptr<TreeBinaryTree> empty = Build();
    EXPECT_TRUE(empty->IsLeaf());
    EXPECT_TRUE(empty->instances.empty());

    for (int i = 0; i < 500; ++i)
        Plant(float(i) / 600.0f, 0.5f);
    std::unique_ptr<TreeBinaryTree> one = Build();
    EXPECT_TRUE(one->IsLeaf());
    EXPECT_EQ(500u, one->instances.size());
    EXPECT_EQ(std::vector<int>{0}, one->supportedPrototypes);

    Plant(500.0f / 600.0f, 0.5f);
    std::unique_ptr<TreeBinaryTree> two = Build();
    ASSERT_FALSE(two->IsLeaf());
    EXPECT_EQ(2, CountLeaves(*two));
    EXPECT_EQ(Vector3f(1, 0, 0), two->splitPlane.GetNormal());
    EXPECT_TRUE(two->instances.empty());
    EXPECT_EQ(501u, two->left->instances.size() + two->right->instances.size());
    EXPECT_TRUE(Contains(two->bounds, two->left->bounds));
    EXPECT_TRUE(Contains(two->bounds, two->right->bounds));

    // 1,200 trees at one x and z stay together.
    Trees().GetInstances().clear();
    for (int i = 0; i < 1200; ++i)
        Plant(0.3f, 0.6f);
    std::unique_ptr<TreeBinaryTree> line = Build();
    EXPECT_TRUE(line->IsLeaf());
    EXPECT_EQ(1200u, line->instances.size());
}

TEST_F(TreeBinaryTreeTest, ATreeOnTheSplitPlaneGoesToTheBackChild)
{
    // 501 trees over x in [0.2, 0.8]: the plane passes through x = 0.5, where tree 0 stands.
    Plant(0.5f, 0.5f);
    for (int i = 0; i < 250; ++i)
    {
        Plant(0.2f, float(i) / 1000.0f);
        Plant(0.8f, float(i) / 1000.0f);
    }
    std::unique_ptr<TreeBinaryTree> root = Build();
    ASSERT_FALSE(root->IsLeaf());
    const std::vector<int>& back = root->right->instances;
    EXPECT_NE(back.end(), std::find(back.begin(), back.end(), 0));
    EXPECT_EQ(251u, back.size());
    EXPECT_EQ(250u, root->left->instances.size());
}

TEST_F(TreeBinaryTreeTest, InsertingFailsIntoAFullLeafAndGrowsEveryBoxOnThePath)
{
    // Two leaves after the build (x < 0.5 and x > 0.5); the far side's leaf is then filled to 999.
    for (int i = 0; i < 501; ++i)
        Plant(i % 2 ? 0.9f : 0.1f, float(i) / 1000.0f);
    std::unique_ptr<TreeBinaryTree> root = Build();
    ASSERT_FALSE(root->IsLeaf());
    TreeBinaryTree* front = root->left.get();
    ASSERT_TRUE(front->IsLeaf());
    while (front->instances.size() < 998)
    {
        Plant(0.9f, 0.3f);
        ASSERT_TRUE(AddLast(*root));
    }
    // A wide tree: 998 → 999 succeeds and every box on the path holds it.
    Plant(0.95f, 0.95f, 3.0f);
    ASSERT_TRUE(AddLast(*root));
    EXPECT_EQ(999u, front->instances.size());
    AABB box(TreeBinaryTreeBuilder::RootPosition(Trees().GetInstances().back(), kTerrainPosition,
                                                 m_Terrain->GetHeightmap().GetSize()),
             Vector3f(0, 0, 0));
    TreeBinaryTreeBuilder::EncapsulateBounds(box, Trees().GetInstances().back(), Trees().GetPrototypes(),
                                             kTerrainPosition, m_Terrain->GetHeightmap().GetSize());
    EXPECT_GT(box.GetExtent().x, 1.0f);
    EXPECT_TRUE(Contains(root->bounds, box));
    EXPECT_TRUE(Contains(front->bounds, box));
    // 999 → 1,000 succeeds; the next fails and changes nothing in the leaf.
    Plant(0.9f, 0.4f);
    EXPECT_TRUE(AddLast(*root));
    Plant(0.9f, 0.5f);
    EXPECT_FALSE(AddLast(*root));
    EXPECT_EQ(1000u, front->instances.size());
}

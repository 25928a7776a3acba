// The rectangle tree: exact fills, padding that keeps a leaf whole, alignment of splits, and a full tree.
#include <gtest/gtest.h>

#include "Runtime/Geometry/RectanglePacker.h"

namespace
{
using RectanglePacker::Node;

TEST(RectanglePackerTest, FourQuartersFillTheRootExactly)
{
    Node root(0, 0, 128, 128);
    std::vector<std::pair<float, float>> corners;
    for (int i = 0; i < 4; ++i)
    {
        Node* leaf = root.Insert(64, 64, 0, false);
        ASSERT_NE(nullptr, leaf);
        EXPECT_EQ(64, leaf->width);
        EXPECT_EQ(64, leaf->height);
        corners.push_back({leaf->x, leaf->y});
    }
    // A square splits across first, so the first row fills before the second.
    EXPECT_EQ((std::vector<std::pair<float, float>>{{0, 0}, {64, 0}, {0, 64}, {64, 64}}), corners);
    EXPECT_EQ(nullptr, root.Insert(1, 1, 0, false));
    root.Reset();
    EXPECT_TRUE(root.IsLeaf());
    EXPECT_NE(nullptr, root.Insert(128, 128, 0, false));
}

TEST(RectanglePackerTest, PaddingAndAlignmentDecideSplits)
{
    // 30 x 30 with padding 2 takes a 32 x 32 leaf whole: 30 <= 32 - 2 + 0.5 and both leftovers are 2.
    Node leaf(0, 0, 32, 32);
    Node* got = leaf.Insert(30, 30, 2, false);
    EXPECT_EQ(&leaf, got);
    EXPECT_TRUE(leaf.IsLeaf());
    // 31 x 31 with padding 2 no longer fits.
    Node tight(0, 0, 32, 32);
    EXPECT_EQ(nullptr, tight.Insert(31, 31, 2, false));

    // Aligned splits land on multiples of 4; leftovers below 4 stay in the leaf.
    Node root(0, 0, 64, 16);
    Node* first = root.Insert(10, 16, 0, true);
    ASSERT_NE(nullptr, first);
    Node* second = root.Insert(8, 16, 0, true);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(12, second->x);
    Node small(0, 0, 11, 11);
    EXPECT_EQ(&small, small.Insert(8, 8, 0, true));
}

TEST(RectanglePackerTest, PaddingSeparatesNeighboursAlongEitherSplit)
{
    // Two 10 x 10 with padding 2 in a row and in a column: the second starts past the first and its padding.
    struct Case
    {
        float width, height, x, y;
    };
    for (const Case& c : {Case{64, 16, 12, 0}, Case{16, 64, 0, 12}})
    {
        Node root(0, 0, c.width, c.height);
        Node* first = root.Insert(10, 10, 2, false);
        Node* second = root.Insert(10, 10, 2, false);
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        EXPECT_EQ(0, first->x);
        EXPECT_EQ(0, first->y);
        EXPECT_EQ(c.x, second->x) << c.width;
        EXPECT_EQ(c.y, second->y) << c.width;
    }
}
} // namespace

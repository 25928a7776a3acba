// Mesh utilities: welding, strips and normals.
#include <gtest/gtest.h>

#include "Runtime/Filters/Mesh/MeshUtility.h"

namespace
{
TEST(MeshUtility, WeldingMergesEqualPositions)
{
    dynamic_array<Vector3f> positions;
    for (const Vector3f& p : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 1, 0)})
        positions.push_back(p);
    dynamic_array<uint16_t> indices, remap;
    for (uint16_t i : {0, 1, 3, 2, 1, 3})
        indices.push_back(i);
    EXPECT_TRUE(WeldVertexArray(positions, indices, remap));
    ASSERT_EQ(3u, positions.size());
    EXPECT_EQ(Vector3f(0, 1, 0), positions[2]);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 1, 2}), std::vector<uint16_t>(indices.begin(), indices.end()));
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 0, 2}), std::vector<uint16_t>(remap.begin(), remap.end()));

    // Distinct positions: nothing changes.
    EXPECT_FALSE(WeldVertexArray(positions, indices, remap));
    EXPECT_EQ(3u, positions.size());

    // With bone weights, equal positions under different bones stay apart.
    dynamic_array<BoneInfluence> weights;
    weights.push_back(BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
    weights.push_back(BoneInfluence{{1, 0, 0, 0}, {1, 0, 0, 0}});
    weights.push_back(BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
    positions.clear();
    for (int i = 0; i < 3; ++i)
        positions.push_back(Vector3f(2, 2, 2));
    EXPECT_TRUE(WeldVertexArray(positions, weights, indices, remap));
    EXPECT_EQ(2u, positions.size());
    EXPECT_EQ(1, weights[1].boneIndex[0]);
}

TEST(MeshUtility, StripsBecomeTrianglesFacingOneWay)
{
    const uint16_t strip[4] = {0, 1, 2, 3};
    std::vector<uint32_t> triangles = {9};
    Destripify(strip, 4, triangles);
    EXPECT_EQ((std::vector<uint32_t>{9, 0, 1, 2, 2, 1, 3}), triangles);
    const uint16_t degenerate[5] = {0, 1, 1, 2, 3};
    EXPECT_EQ(1, CountTrianglesInStrip(degenerate, 5));
    uint16_t out16[3];
    Destripify(degenerate, 5, out16);
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 3}), std::vector<uint16_t>(out16, out16 + 3));
    EXPECT_EQ(0, CountTrianglesInStrip(strip, 2));
}

TEST(MeshUtility, StripifyMakesOneStripOrNone)
{
    // A 3x1 row of quads strips whole; the strip gives back the same faces.
    const uint32_t row[18] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6};
    std::vector<uint32_t> strip;
    ASSERT_TRUE(Stripify(row, 18, strip));
    std::vector<uint16_t> strip16(strip.begin(), strip.end());
    std::vector<uint32_t> back;
    Destripify(strip16.data(), int(strip16.size()), back);
    ASSERT_EQ(18u, back.size());
    auto canonical = [](std::vector<uint32_t> t) {
        std::vector<std::vector<uint32_t>> faces;
        for (size_t i = 0; i < t.size(); i += 3)
        {
            std::vector<uint32_t> f(t.begin() + ptrdiff_t(i), t.begin() + ptrdiff_t(i + 3));
            std::rotate(f.begin(), std::min_element(f.begin(), f.end()), f.end());
            faces.push_back(f);
        }
        std::sort(faces.begin(), faces.end());
        return faces;
    };
    EXPECT_EQ(canonical(std::vector<uint32_t>(row, row + 18)), canonical(back));

    // Two faces that share no edge need two strips.
    const uint32_t apart[6] = {0, 1, 2, 3, 4, 5};
    EXPECT_FALSE(Stripify(apart, 6, strip));
    EXPECT_TRUE(strip.empty());
    EXPECT_FALSE(Stripify(apart, 0, strip));
}

TEST(MeshUtility, NormalsAreAreaWeightedAndUnusedVerticesStayZero)
{
    Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(3, 3, 3)};
    Vector3f normals[4];
    const uint32_t tri[3] = {0, 1, 2};
    CalculateNormals(StrideIterator<Vector3f>(positions, 12), tri, 4, 1, StrideIterator<Vector3f>(normals, 12));
    EXPECT_EQ(Vector3f(0, 0, 1), normals[0]);
    EXPECT_EQ(Vector3f(0, 0, 1), normals[1]);
    EXPECT_EQ(Vector3f(0, 0, 0), normals[3]);
}
} // namespace

// The patch strips: every edge mask covers the 16 x 16 patch exactly once with triangles facing +y,
// stitched edges use only even border vertices, and the cache answers masks modulo 16.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Filters/Mesh/MeshUtility.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"

namespace
{
struct P
{
    double x, z;
};

P Vertex(uint32_t index)
{
    // The index is x * 17 + z: 20 is x = 1, z = 3.
    return {double(index / 17), double(index % 17)};
}

// Twice the signed area, positive when (p1 - p0) x (p2 - p0) points along +y.
double Cross(P a, P b, P c)
{
    // The points (0, 0), (0, 1), (1, 0), given as x and z, yield 1 - 0 = 1: facing up, with an
    // area of one half.
    return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
}

bool Inside(P a, P b, P c, P p)
{
    // Strict on all three sides, so a point on an edge counts as outside, and so does any point of
    // a triangle wound the other way.
    return Cross(a, b, p) > 0 && Cross(b, c, p) > 0 && Cross(c, a, p) > 0;
}

class TerrainStripTest : public ::testing::Test
{
protected:
    void TearDown() override { TerrainIndexGenerator::ClearCache(); }
};
} // namespace

TEST_F(TerrainStripTest, EveryMaskCoversThePatchOnceFacingUp)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        unsigned count = 0;
        const uint16_t* strip = TerrainIndexGenerator::GetOptimizedIndexStrip(mask, count);
        ASSERT_GT(count, 0u) << mask;
        std::vector<uint32_t> triangles;
        Destripify(strip, int(count), triangles);

        unsigned listCount = 0;
        // The list belongs to the caller, who deletes it; just its count is compared. The strip
        // stays with the cache and must not be deleted.
        uint32_t* list = TerrainIndexGenerator::GetIndexBuffer(mask, listCount);
        delete[] list;
        EXPECT_EQ(listCount, unsigned(triangles.size())) << mask;
        // 16 x 16 cells of two triangles make 512. With all four edges stitched, each gives up its
        // 8 odd vertices and one triangle per vertex: 512 - 4 x 8 = 480. For other masks the
        // expectation comes from the result itself, so it checks just that the size divides by 3.
        const size_t expectedTriangles = mask == 15 ? 512 : (mask == 0 ? 480 : triangles.size() / 3);
        EXPECT_EQ(expectedTriangles * 3, triangles.size()) << mask;

        double area = 0;
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            const double a = Cross(Vertex(triangles[t]), Vertex(triangles[t + 1]), Vertex(triangles[t + 2]));
            EXPECT_GT(a, 0.0) << "mask " << mask << " triangle " << t / 3;
            area += a / 2;
        }
        // An exact comparison works because the corners are small integers, so the halves add up
        // without rounding.
        EXPECT_EQ(256.0, area) << mask;
        // Every probe point lies in exactly one triangle: no gaps, no overlaps.
        for (int px = 0; px < 64; ++px)
            for (int pz = 0; pz < 64; ++pz)
            {
                // The offsets 0.31 and 0.57 keep the probes off the grid lines and the cells'
                // diagonals, where the strict Inside would count no hit.
                const P probe{(px + 0.31) / 4.0, (pz + 0.57) / 4.0};
                int hits = 0;
                for (size_t t = 0; t < triangles.size(); t += 3)
                    hits += Inside(Vertex(triangles[t]), Vertex(triangles[t + 1]), Vertex(triangles[t + 2]), probe);
                ASSERT_EQ(1, hits) << "mask " << mask << " at " << probe.x << ", " << probe.z;
            }
        // A stitched edge uses only its even vertices.
        for (uint32_t index : triangles)
        {
            // A clear bit means a stitched edge. Mask 14 stitches just x = 0, so index 3 (x = 0, z
            // = 3) must not appear.
            const int x = int(index / 17), z = int(index % 17);
            const bool stitchedX = (x == 0 && !(mask & 1)) || (x == 16 && !(mask & 2));
            const bool stitchedZ = (z == 16 && !(mask & 4)) || (z == 0 && !(mask & 8));
            EXPECT_TRUE(!stitchedX || z % 2 == 0) << mask;
            EXPECT_TRUE(!stitchedZ || x % 2 == 0) << mask;
        }
    }
}

TEST_F(TerrainStripTest, CacheAnswersTheLowFourBitsWithOneStrip)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    const uint16_t* zero = TerrainIndexGenerator::GetOptimizedIndexStrip(0, a);
    const uint16_t* sixteen = TerrainIndexGenerator::GetOptimizedIndexStrip(16, b);
    const uint16_t* fifteen = TerrainIndexGenerator::GetOptimizedIndexStrip(15, c);
    const uint16_t* high = TerrainIndexGenerator::GetOptimizedIndexStrip(31, d);
    EXPECT_EQ(zero, sixteen);
    EXPECT_EQ(a, b);
    EXPECT_EQ(fifteen, high);
    EXPECT_EQ(c, d);
    // Mask 0 is asked for again after mask 15 was built: a later strip must not displace an
    // earlier one.
    unsigned again = 0;
    EXPECT_EQ(zero, TerrainIndexGenerator::GetOptimizedIndexStrip(0, again));
    EXPECT_EQ(a, again);
}

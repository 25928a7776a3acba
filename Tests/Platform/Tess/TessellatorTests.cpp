// The tessellation kit: the area a set of contours covers under each winding rule comes out as triangles or as
// convex polygons of a bounded size, and a contour that crosses itself gets the crossing as a new vertex.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Tess/Tessellator.h"

namespace
{
using Contour = std::vector<float>; // x, y per point

// Twice the signed area of the triangle a, b, c, positive when the corners turn counter-clockwise
// with y up. The arguments are vertex numbers, so x is at 2 * i and y at 2 * i + 1. For (0, 0),
// (4, 0), (4, 4) it gives 4 * 4 - 4 * 0 = 16, a triangle of area 8.
double Cross(const std::vector<float>& v, int a, int b, int c)
{
    return (v[2 * b] - v[2 * a]) * double(v[2 * c + 1] - v[2 * a + 1]) -
           (v[2 * c] - v[2 * a]) * double(v[2 * b + 1] - v[2 * a + 1]);
}

// Sums absolute areas, so the winding of the output does not matter, while overlapping triangles
// count twice and push the sum past the expected area.
double TriangleArea(const tess::Result& r)
{
    double area = 0.0;
    for (size_t i = 0; i + 2 < r.triangles.size(); i += 3)
        area += std::fabs(Cross(r.vertices, r.triangles[i], r.triangles[i + 1], r.triangles[i + 2])) / 2.0;
    return area;
}

void Add(tess::Tessellator& t, const std::vector<Contour>& contours)
{
    // The stride is in bytes and the count in points: the square's 8 floats are 4 points, 8 bytes
    // apart.
    for (const Contour& c : contours)
        t.AddContour(c.data(), 2 * sizeof(float), int(c.size() / 2));
}

const Contour kSquare = {0, 0, 4, 0, 4, 4, 0, 4};
const Contour kHole = {1, 1, 3, 1, 3, 3, 1, 3};        // wound as the square
const Contour kHoleReversed = {1, 1, 1, 3, 3, 3, 3, 1}; // wound against it
const Contour kBowTie = {0, 0, 2, 2, 2, 0, 0, 2};       // crosses itself at (1, 1)
// A 3 by 3 square without its upper right 2 by 2 corner: area 9 - 4 = 5, with a reflex corner at
// (1, 1).
const Contour kEll = {0, 0, 3, 0, 3, 1, 1, 1, 1, 3, 0, 3};

TEST(Tessellator, TrianglesCoverTheAreaEachWindingRuleGives)
{
    struct Case
    {
        const char* what;
        std::vector<Contour> contours;
        tess::WindingRule rule;
        double area;
        // Input points plus added crossings. The hole wound with the square still counts its 4
        // points under non-zero, though no area is removed; the bow tie has 4 points and 1
        // crossing. Its two halves wind in opposite directions, and non-zero fills both, 1 + 1 =
        // 2.
        int vertices;
    } const cases[] = {
        {"a square", {kSquare}, tess::WindingRule::NonZero, 16.0, 4},
        {"a square and a hole wound against it, non-zero", {kSquare, kHoleReversed}, tess::WindingRule::NonZero, 12.0, 8},
        {"a square and a hole wound with it, non-zero: covered twice, so filled", {kSquare, kHole},
         tess::WindingRule::NonZero, 16.0, 8},
        {"a square and a hole wound with it, odd", {kSquare, kHole}, tess::WindingRule::Odd, 12.0, 8},
        {"a bow tie: its crossing added", {kBowTie}, tess::WindingRule::NonZero, 2.0, 5},
        {"an L", {kEll}, tess::WindingRule::Odd, 5.0, 6},
    };
    for (const Case& c : cases)
    {
        tess::Tessellator t;
        Add(t, c.contours);
        tess::Result result;
        ASSERT_TRUE(t.Tessellate(result, c.rule)) << c.what;
        EXPECT_NEAR(c.area, TriangleArea(result), 1e-4) << c.what;
        EXPECT_EQ(c.vertices, int(result.vertices.size() / 2)) << c.what;
        // The input points come first, unchanged.
        for (size_t i = 0; i < c.contours[0].size(); ++i)
            EXPECT_EQ(c.contours[0][i], result.vertices[i]) << c.what << ", coordinate " << i;
        // Each triangle index must name a real vertex, which also rules out negative placeholders.
        for (int index : result.triangles)
            EXPECT_TRUE(index >= 0 && index < int(result.vertices.size() / 2)) << c.what;
    }
}

TEST(Tessellator, PolygonsAreConvexNoLargerThanAskedAndCoverTheSameArea)
{
    for (int most : {3, 4, 6})
        for (const std::vector<Contour>& contours : {std::vector<Contour>{kEll}, {kSquare, kHoleReversed}})
        {
            const std::string what = std::to_string(most) + " vertices at most, " + std::to_string(contours.size()) +
                                     " contour(s)";
            tess::Tessellator t;
            Add(t, contours);
            tess::PolygonResult polygons;
            ASSERT_TRUE(t.TessellatePolygons(polygons, tess::WindingRule::NonZero, most)) << what;
            ASSERT_EQ(most, polygons.maxVertices) << what;
            double area = 0.0;
            for (int p = 0; p < polygons.Count(); ++p)
            {
                std::vector<int> ring;
                // Each polygon owns `most` consecutive slots, and a negative index marks an unused
                // one. With 6 slots, polygon 1 starts at element 6, and a four-sided one leaves
                // two slots to skip.
                for (int k = 0; k < most; ++k)
                    if (const int index = polygons.elements[size_t(p * most + k)]; index >= 0)
                        ring.push_back(index);
                ASSERT_GE(ring.size(), 3u) << what;
                for (size_t k = 0; k < ring.size(); ++k)
                {
                    const int a = ring[k], b = ring[(k + 1) % ring.size()], c = ring[(k + 2) % ring.size()];
                    // Three corners in a row must turn left or run straight; the small tolerance
                    // allows for rounding.
                    EXPECT_GE(Cross(polygons.vertices, a, b, c), -1e-6) << what << ": polygon " << p << " is not convex";
                    // A fan from the first corner, with signed areas: a polygon wound clockwise
                    // would lower the sum. The first and last steps repeat a corner and add zero.
                    area += Cross(polygons.vertices, ring[0], a, b) / 2.0;
                }
            }
            EXPECT_NEAR(contours.size() == 1 ? 5.0 : 12.0, area, 1e-4) << what;
            // A triangulation has a fixed count, points + 2 * holes - 2: the L gives 6 - 2 = 4 and
            // the square with its hole 8 + 2 - 2 = 8. Larger polygons can be merged in several
            // ways, so only their area is checked.
            if (most == 3)
                EXPECT_EQ(contours.size() == 1 ? 4 : 8, polygons.Count()) << what << ": triangles alone";
        }
}
} // namespace

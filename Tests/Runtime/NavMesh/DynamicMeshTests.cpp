// The carving mesh: welding on the snapping grid, clipping by planes and hulls, subtraction into
// triangles, merging, and neighbours.
#include "Runtime/NavMesh/DynamicMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
typedef DynamicMesh::Polygon Polygon;
typedef DynamicMesh::Hull Hull;

// An axis-aligned box's four vertical side planes (normals outwards), as a hull over x/z.
Hull BoxHull(float x0, float z0, float x1, float z1)
{
    return Hull{Plane(Vector3f(-1, 0, 0), x0), Plane(Vector3f(1, 0, 0), -x1), Plane(Vector3f(0, 0, -1), z0),
                Plane(Vector3f(0, 0, 1), -z1)};
}

// A square wound the way tiles wind their polygons (+z first from the corner at the smallest x and z).
Polygon Square(float x0, float z0, float x1, float z1)
{
    return Polygon{Vector3f(x0, 0, z0), Vector3f(x0, 0, z1), Vector3f(x1, 0, z1), Vector3f(x1, 0, z0)};
}

float Area(const Polygon& p)
{
    float area = 0.0f;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const Vector3f& a = p[i];
        const Vector3f& b = p[(i + 1) % p.size()];
        area += a.x * b.z - b.x * a.z;
    }
    return std::fabs(area) * 0.5f;
}

float MeshArea(const DynamicMesh& mesh)
{
    float total = 0.0f;
    for (int i = 0; i < mesh.GetPolyCount(); ++i)
    {
        Polygon p;
        for (int v = 0; v < mesh.GetPoly(i).m_VertexCount; ++v)
            p.push_back(mesh.GetVertex(mesh.GetPoly(i).m_VertexIDs[v]));
        total += Area(p);
    }
    return total;
}
} // namespace

TEST(DynamicMesh, PositionsOnOneGridPointWeldToOneVertex)
{
    DynamicMesh mesh(20.0f / 16384.0f);
    const float q = mesh.GetQuantization();
    EXPECT_FLOAT_EQ(q, 1.0f / std::trunc(16384.0f / 20.0f));
    const uint16_t a = mesh.AddVertexChecked(Vector3f(0.1f + 0.2f, 1.0f, -3.0f));
    const uint16_t b = mesh.AddVertexChecked(Vector3f(0.3f + q * 0.3f, 1.0f - q * 0.4f, -3.0f));
    const uint16_t c = mesh.AddVertexChecked(Vector3f(0.3f + q * 2.0f, 1.0f, -3.0f));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Each lands on the nearest grid point, on every axis: 0.3 is 245.7 steps, 1 is 819.
    EXPECT_FLOAT_EQ(mesh.GetVertex(a).x, 246 * q);
    EXPECT_FLOAT_EQ(mesh.GetVertex(a).y, 819 * q);
    EXPECT_FLOAT_EQ(mesh.GetVertex(a).z, -2457 * q);
    EXPECT_FLOAT_EQ(mesh.GetVertex(c).x, 248 * q);
    // The unchecked form never looks for an equal vertex.
    EXPECT_NE(mesh.AddVertex(Vector3f(0.3f, 1.0f, -3.0f)), a);
}

TEST(DynamicMesh, StepOfAVeryWideTileStaysFinite)
{
    DynamicMesh mesh(20000.0f / 16384.0f);
    EXPECT_FLOAT_EQ(mesh.GetQuantization(), 20000.0f / 16384.0f);
}

TEST(DynamicMesh, PlaneThroughAVertexKeepsItOnce)
{
    DynamicMesh mesh(0.001f);
    const Polygon tri{Vector3f(0, 0, 0), Vector3f(0, 0, 2), Vector3f(2, 0, 0)};
    // x = 0.0000001 runs through the first two vertices (within the step): nothing is inside.
    std::vector<uint8_t> codes{0, 1, 2};
    Polygon out;
    EXPECT_EQ(mesh.SplitPoly(out, tri, Plane(Vector3f(1, 0, 0), -0.0000001f), codes, 0), 0);
    ASSERT_EQ(out.size(), 2u);
    // A plane x = 1 cuts through: the vertex at the origin appears once, plus two crossing points.
    codes = {0, 1, 2};
    EXPECT_EQ(mesh.SplitPoly(out, tri, Plane(Vector3f(1, 0, 0), -1.0f), codes, 3), 0);
    EXPECT_EQ(out.size(), 4u);
    int origins = 0;
    for (const Vector3f& v : out)
        origins += v == Vector3f(0, 0, 0);
    EXPECT_EQ(origins, 1);
    // Entering the inside, the crossing point's edge lies on the plane; leaving, on the edge it cut.
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x83, 0, 1, 2}));
}

TEST(DynamicMesh, MergeRefusesSevenVerticesAndReflexCorners)
{
    Polygon out;
    // Two triangles sharing the diagonal of a square merge into the square.
    const Polygon a{Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
    const Polygon b{Vector3f(0, 0, 0), Vector3f(1, 0, 1), Vector3f(1, 0, 0)};
    ASSERT_TRUE(DynamicMesh::MergePolygon(out, a, b));
    EXPECT_EQ(out.size(), 4u);
    // A sliver beyond the diagonal would leave a corner at the shared edge turning inwards.
    EXPECT_FALSE(DynamicMesh::MergePolygon(out, a, Polygon{Vector3f(0, 0, 0), Vector3f(1, 0, 1), Vector3f(0.9f, 0, 0.95f)}));
    // A hexagon and a triangle would give 7 vertices.
    Polygon hexagon;
    for (int i = 0; i < 6; ++i)
    {
        const float angle = -float(i) * 3.14159265f / 3.0f;
        hexagon.push_back(Vector3f(std::cos(angle), 0, std::sin(angle)));
    }
    const Polygon outside{hexagon[1], hexagon[0], Vector3f(2, 0, -1)};
    EXPECT_FALSE(DynamicMesh::MergePolygon(out, hexagon, outside));
}

TEST(DynamicMesh, PolygonInsideAHullVanishes)
{
    DynamicMesh mesh(0.001f);
    mesh.AddPolygon(Square(1, 1, 2, 2), 7, 0);
    mesh.AddPolygon(Square(5, 5, 6, 6), 8, 0);
    EXPECT_TRUE(mesh.ClipPolys({BoxHull(0, 0, 3, 3)}));
    ASSERT_EQ(mesh.GetPolyCount(), 1);
    EXPECT_EQ(mesh.GetData(0), 8);
}

TEST(DynamicMesh, PolygonTouchingAHullAtOneVertexIsRebuiltAsAFan)
{
    DynamicMesh mesh(0.001f);
    const Polygon square = Square(0, 0, 2, 2);
    Polygon touch{Vector3f(2, 0, 2)};
    std::vector<uint8_t> codes{2};
    std::vector<Polygon> pieces;
    mesh.Subtract(pieces, square, touch, codes, Hull{});
    // Four outer edges, one covered; of the three triangles from the corner, the two beside it are flat.
    ASSERT_EQ(pieces.size(), 2u);
    float area = 0.0f;
    for (const Polygon& p : pieces)
        area += Area(p);
    EXPECT_FLOAT_EQ(area, 4.0f);
}

TEST(DynamicMesh, HoleCutOutOfASquareLeavesTheRingConnected)
{
    DynamicMesh mesh(0.001f);
    mesh.AddPolygon(Square(0, 0, 4, 4), 3, 0);
    ASSERT_TRUE(mesh.ClipPolys({BoxHull(1, 1, 2, 2)}));
    EXPECT_NEAR(MeshArea(mesh), 15.0f, 1e-3f);
    for (int i = 0; i < mesh.GetPolyCount(); ++i)
    {
        EXPECT_EQ(mesh.GetPoly(i).m_Status, 1);
        EXPECT_EQ(mesh.GetData(i), 3);
        EXPECT_LE(mesh.GetPoly(i).m_VertexCount, DynamicMesh::kMaxVertsPerPoly);
    }
    mesh.FindNeighbors();
    // Every piece touches another one.
    for (int i = 0; i < mesh.GetPolyCount(); ++i)
    {
        int links = 0;
        for (int e = 0; e < mesh.GetPoly(i).m_VertexCount; ++e)
            links += mesh.GetPoly(i).m_Neighbours[e] != 0;
        EXPECT_GT(links, 0) << i;
    }
    // A hull that misses changes nothing.
    EXPECT_FALSE(mesh.ClipPolys({BoxHull(10, 10, 11, 11)}));
}

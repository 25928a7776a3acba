// Tests of polygon clipping, hull screen bounds and the focused light hull.
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Geometry/HullClipping.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const Plane kAboveFloor(Vector3f(0, 1, 0), 0); // keeps y >= 0

struct ClipResult
{
    bool result;
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> cuts;
};

ClipResult Clip(std::vector<Vector3f> polygon, const Plane& plane)
{
    std::vector<Vector3f> out(polygon.size() + 1);
    std::vector<Vector3f> cuts(polygon.size());
    uint8_t outCount = 99;
    int cutCount = 0;
    ClipResult r;
    r.result = ClipPolysByPlane(static_cast<int>(polygon.size()), polygon.data(), plane, outCount, out.data(), cutCount,
                                cuts.data());
    r.vertices.assign(out.begin(), out.begin() + outCount);
    r.cuts.assign(cuts.begin(), cuts.begin() + cutCount);
    return r;
}

bool SameCycle(const std::vector<Vector3f>& a, const std::vector<Vector3f>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t shift = 0; shift < a.size(); ++shift)
    {
        bool same = true;
        for (size_t i = 0; i < a.size() && same; ++i)
            same = CompareApproximately(a[i], b[(i + shift) % b.size()]);
        if (same)
            return true;
    }
    return false;
}

TEST(HullClipping, ClipOnePolygonByPlane)
{
    const std::vector<Vector3f> above = {Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(0, 2, 0)};
    ClipResult r = Clip(above, kAboveFloor);
    EXPECT_TRUE(r.result);
    EXPECT_TRUE(SameCycle(r.vertices, above));
    EXPECT_TRUE(r.cuts.empty());

    // One vertex below: a quad and two cut points.
    r = Clip({Vector3f(0, 1, 0), Vector3f(2, 1, 0), Vector3f(1, -1, 0)}, kAboveFloor);
    EXPECT_TRUE(r.result);
    EXPECT_TRUE(SameCycle(r.vertices, {Vector3f(0, 1, 0), Vector3f(2, 1, 0), Vector3f(1.5f, 0, 0), Vector3f(0.5f, 0, 0)}));
    ASSERT_EQ(r.cuts.size(), 2u);
    EXPECT_TRUE(CompareApproximately(r.cuts[0], Vector3f(1.5f, 0, 0)));
    EXPECT_TRUE(CompareApproximately(r.cuts[1], Vector3f(0.5f, 0, 0)));

    // A vertex on the plane stays.
    r = Clip({Vector3f(0, 0, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)}, kAboveFloor);
    EXPECT_EQ(r.vertices.size(), 3u);

    r = Clip({Vector3f(0, -1, 0), Vector3f(1, -1, 0), Vector3f(0, -2, 0)}, kAboveFloor);
    EXPECT_FALSE(r.result);
    EXPECT_TRUE(r.vertices.empty());

    r = Clip({Vector3f(0, 1, 0), Vector3f(1, 1, 0)}, kAboveFloor);
    EXPECT_FALSE(r.result);
}

TEST(HullClipping, OversizedPolygonIsRefusedWithError)
{
    // A 255-gon losing one vertex to the plane would need 256, more than a count byte holds.
    std::vector<Vector3f> polygon;
    for (int i = 0; i < 255; ++i)
        polygon.push_back(Vector3f(std::cos(i * kTwoPI / 255), std::sin(i * kTwoPI / 255), 0));
    LogCapture log;
    const ClipResult r = Clip(polygon, Plane(Vector3f(-1, 0, 0), 0.9998f));
    EXPECT_FALSE(r.result);
    EXPECT_TRUE(log.Contains("Clipped polygon has 256 vertices"));
}

TEST(HullClipping, HullBoundsClampScreenRectangle)
{
    const Vector3f quad[4] = {Vector3f(-3, -0.5f, 0.2f), Vector3f(3, -0.5f, 0.2f), Vector3f(3, 2, 0.8f),
                              Vector3f(-3, 2, 0.8f)};
    const uint8_t counts[1] = {4};
    const Plane belowOne(Vector3f(0, -1, 0), 1); // keeps y <= 1

    MinMaxAABB bounds;
    CalcHullBounds(quad, counts, 1, belowOne, Matrix4x4f::identity, bounds);
    EXPECT_TRUE(CompareApproximately(bounds.m_Min, Vector3f(-1, -0.5f, 0.2f)));
    EXPECT_TRUE(CompareApproximately(bounds.m_Max, Vector3f(1, 1, 0.56f)));

    // Projection with w = 2 halves everything; z is never clamped.
    Matrix4x4f halve = Matrix4x4f::identity;
    halve.m_Data[15] = 2.0f;
    MinMaxAABB projected;
    CalcHullBounds(quad, counts, 1, Plane(Vector3f(0, 1, 0), 100), halve, projected);
    EXPECT_TRUE(CompareApproximately(projected.m_Min, Vector3f(-1, -0.25f, 0.1f)));
    EXPECT_TRUE(CompareApproximately(projected.m_Max, Vector3f(1, 1, 0.4f)));
}

const Vector3f kCubeFrustum[8] = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
                                  Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1)};

TEST(HullClipping, FocusedLightHull)
{
    const Vector3f lightDown(0, -1, 0);

    // Outside the scene: nothing appended.
    std::vector<Vector3f> points = {Vector3f(7, 7, 7)};
    CalculateFocusedLightHull(kCubeFrustum, lightDown, MinMaxAABB(Vector3f(5, 5, 5), Vector3f(9, 9, 9)), points);
    EXPECT_EQ(points.size(), 1u);

    // Wholly inside: the six faces, each vertex followed by its exit towards the light.
    points.clear();
    const MinMaxAABB scene(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    CalculateFocusedLightHull(kCubeFrustum, lightDown, scene, points);
    ASSERT_EQ(points.size(), 48u);
    // Clipping emits each edge's end vertex: six passes turn the near face by two corners.
    EXPECT_EQ(points[0], kCubeFrustum[2]);
    EXPECT_EQ(points[1], Vector3f(1, 10, -1));

    // Scene floor at y = 0 cuts the frustum in half; the cut closes the hull.
    points.clear();
    const MinMaxAABB upperScene(Vector3f(-10, 0, -10), Vector3f(10, 10, 10));
    CalculateFocusedLightHull(kCubeFrustum, lightDown, upperScene, points);
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(points.size() % 2, 0u);
    float minY = kInfinity;
    bool hasFloorCorner = false;
    for (size_t i = 0; i < points.size(); i += 2)
    {
        minY = std::min(minY, points[i].y);
        hasFloorCorner |= CompareApproximately(points[i], Vector3f(1, 0, -1));
        EXPECT_TRUE(CompareApproximately(points[i + 1], Vector3f(points[i].x, 10, points[i].z)));
    }
    EXPECT_NEAR(minY, 0.0f, 1e-6f);
    EXPECT_TRUE(hasFloorCorner);

    // A light along an axis: the other two components are parallel, and every hull point lies inside
    // their slabs (clipping put it there), so each keeps its exit point on the far x face.
    points.clear();
    const MinMaxAABB thin(Vector3f(-10, -10, -0.5f), Vector3f(10, 10, 0.5f));
    CalculateFocusedLightHull(kCubeFrustum, Vector3f(1, 0, 0), thin, points);
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(points.size() % 2, 0u);
    for (size_t i = 0; i < points.size(); i += 2)
    {
        EXPECT_LE(std::fabs(points[i].z), 0.5f + 1e-6f);
        EXPECT_EQ(points[i + 1], Vector3f(-10, points[i].y, points[i].z)) << i;
    }
}

TEST(HullClipping, RayLeavesTheBoxOrMissesIt)
{
    const MinMaxAABB box(Vector3f(-1, -2, -3), Vector3f(1, 2, 3));
    struct Case
    {
        Vector3f p, r;
        bool hits;
        float tExit;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(1, 0, 0), true, 1},          // y and z parallel, inside their slabs
        {Vector3f(0, 0, 0), Vector3f(0, 0, -2), true, 1.5f},      // leaves at z = -3
        {Vector3f(-5, 0, 0), Vector3f(1, 0, 0), true, 6},         // starts outside, enters, leaves
        {Vector3f(0, 0, 3.5f), Vector3f(1, 0, 0), false, 0},      // parallel to z outside its slab
        {Vector3f(0, -2.5f, 0), Vector3f(0, 0, 1), false, 0},     // parallel to y outside its slab
        {Vector3f(0, 0, 0), Vector3f(0, 0, 1e-11f), true, 1e30f}, // parallel everywhere, inside: unbounded
        {Vector3f(5, 0, 0), Vector3f(1, 0, 0), false, 0},         // beyond the box, pointing away
        {Vector3f(2, 0, 0), Vector3f(-1, 5, 0), false, 0},        // slabs do not overlap
    };
    for (const Case& c : cases)
    {
        float tExit = -1;
        EXPECT_EQ(ClipRayToBox(c.p, c.r, box, tExit), c.hits) << c.p.x << "," << c.p.y << "," << c.p.z;
        if (c.hits)
        {
            EXPECT_FLOAT_EQ(tExit, c.tExit);
        }
    }
}
} // namespace

// A long view frustum (a camera's, out to its shadow distance) over a thin scene on every side of which it
// reaches: each plane cuts, and the cut polygons (their points in no order) cross the later planes on many
// edges, more than the one extra vertex a convex polygon gains. The hull stays within the scene.
TEST(HullClipping, AFocusedHullCutOnEverySideStaysInsideTheScene)
{
    const float n = 0.109191023f, f = 7.27924061f;
    const Vector3f frustum[8] = {Vector3f(-n, -n, -4.7f), Vector3f(n, -n, -4.7f), Vector3f(n, n, -4.7f),
                                 Vector3f(-n, n, -4.7f),  Vector3f(-f, -f, 15.0f), Vector3f(f, -f, 15.0f),
                                 Vector3f(f, f, 15.0f),   Vector3f(-f, f, 15.0f)};
    const MinMaxAABB scene(Vector3f(-1.01f, -1.01f, -1.51f), Vector3f(1.01f, 1.01f, 0.01f));
    std::vector<Vector3f> points;
    CalculateFocusedLightHull(frustum, Normalize(Vector3f(1, 0, 1)), scene, points);
    ASSERT_FALSE(points.empty());
    for (const Vector3f& p : points)
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_GE(p[axis], scene.m_Min[axis] - 1e-4f) << axis;
            EXPECT_LE(p[axis], scene.m_Max[axis] + 1e-4f) << axis;
        }
}

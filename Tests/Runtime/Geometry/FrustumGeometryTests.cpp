// Tests of frustum corners, slices, bounding spheres and spot light bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Geometry/FrustumGeometry.h"

namespace
{
const Vector3f kCubeCorners[8] = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
                                  Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1)};

TEST(FrustumGeometry, FrustumPointsOrderAndDivision)
{
    Vector3f points[8];
    GetFrustumPoints(Matrix4x4f::identity, points);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(points[i], kCubeCorners[i]) << i;

    // A camera at the origin looking down -z, 90 degrees, near 1, far 10.
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    Matrix4x4f clipToWorld = projection;
    ASSERT_TRUE(clipToWorld.Invert_Full());
    GetFrustumPoints(clipToWorld, points);
    EXPECT_TRUE(CompareApproximately(points[0], Vector3f(-1, -1, -1), 1e-4f));
    EXPECT_TRUE(CompareApproximately(points[2], Vector3f(1, 1, -1), 1e-4f));
    EXPECT_TRUE(CompareApproximately(points[4], Vector3f(-10, -10, -10), 1e-3f));
    EXPECT_TRUE(CompareApproximately(points[6], Vector3f(10, 10, -10), 1e-3f));

    // w = z + 1: the near corners get w = 0 and go to the origin.
    Matrix4x4f degenerate = Matrix4x4f::identity;
    degenerate.Get(3, 2) = 1.0f;
    GetFrustumPoints(degenerate, points);
    EXPECT_EQ(points[0], Vector3f::zero);
    EXPECT_EQ(points[3], Vector3f::zero);
    EXPECT_EQ(points[6], Vector3f(0.5f, 0.5f, 0.5f));
}

TEST(FrustumGeometry, FrustumPortionSlicesEachEdge)
{
    Vector3f slice[8];
    GetFrustumPortion(kCubeCorners, 0.0f, 1.0f, slice);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slice[i], kCubeCorners[i]);

    GetFrustumPortion(kCubeCorners, 0.25f, 0.5f, slice);
    EXPECT_EQ(slice[0], Vector3f(-1, -1, -0.5f));
    EXPECT_EQ(slice[6], Vector3f(1, 1, 0.0f));
}

TEST(FrustumGeometry, SphereThroughFourPoints)
{
    const Vector3f center(1, 2, 3);
    const Vector3f points[4] = {center + Vector3f(2, 0, 0), center + Vector3f(0, 2, 0), center + Vector3f(0, 0, 2),
                                center + Vector3f(-2, 0, 0)};
    Vector3f outCenter;
    float radius;
    CalculateSphereFrom4Points(points, outCenter, radius);
    EXPECT_TRUE(CompareApproximately(outCenter, center, 1e-4f));
    EXPECT_NEAR(radius, 2.0f, 1e-4f);

    // Coplanar points have no such sphere: an enclosing one instead of a division by zero.
    const Vector3f flat[4] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(2, 2, 0)};
    CalculateSphereFrom4Points(flat, outCenter, radius);
    EXPECT_TRUE(std::isfinite(radius));
    for (const Vector3f& p : flat)
        EXPECT_LE(Magnitude(p - outCenter), radius + 1e-5f);
}

TEST(FrustumGeometry, BoundingSphereOfFrustumSlice)
{
    // Far face 100 times wider than the near one: the sphere on the far diagonal 5-7 holds it all.
    Vector3f wide[8];
    for (int i = 0; i < 4; ++i)
    {
        wide[i] = Vector3f(kCubeCorners[i].x * 0.1f, kCubeCorners[i].y * 0.1f, -1.0f);
        wide[i + 4] = Vector3f(kCubeCorners[i].x * 10.0f, kCubeCorners[i].y * 10.0f, -10.0f);
    }
    Vector3f center;
    float radius;
    CalculateBoundingSphereFromFrustumPoints(wide, center, radius);
    EXPECT_EQ(center, Vector3f(0, 0, -10));
    EXPECT_FLOAT_EQ(radius, std::sqrt(200.0f));

    // A cube: neither diagonal sphere holds the other corners, so the sphere through 0, 3, 5, 7.
    CalculateBoundingSphereFromFrustumPoints(kCubeCorners, center, radius);
    for (int i : {0, 3, 5, 7})
        EXPECT_NEAR(Magnitude(kCubeCorners[i] - center), radius, 1e-4f) << i;
}

TEST(FrustumGeometry, SpotLightBounds)
{
    SpotLightBounds bounds;
    CalculateSpotLightBounds(10.0f, 1.0f, Matrix4x4f::identity, bounds);
    EXPECT_EQ(bounds.points[0], Vector3f(0, 0, 0));
    EXPECT_EQ(bounds.points[1], Vector3f(-10, -10, 10));
    EXPECT_EQ(bounds.points[2], Vector3f(10, -10, 10));
    EXPECT_EQ(bounds.points[3], Vector3f(10, 10, 10));
    EXPECT_EQ(bounds.points[4], Vector3f(-10, 10, 10));

    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(1, 2, 3));
    CalculateSpotLightBounds(4.0f, 2.0f, moved, bounds);
    EXPECT_EQ(bounds.points[0], Vector3f(1, 2, 3));
    EXPECT_EQ(bounds.points[3], Vector3f(3, 4, 7));
}
} // namespace

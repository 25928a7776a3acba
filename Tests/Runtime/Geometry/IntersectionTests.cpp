// Tests of ray, box, sphere, plane and frustum intersection.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Geometry/Intersection.h"

namespace
{
// Checks the ray, box, sphere, triangle, frustum and plane intersection functions against small
// scenes whose answers can be worked out by hand. The box, triangle and mask tests run tables of
// cases through one loop, while the others state each expectation directly. Many inputs sit
// exactly on a boundary, so they fix whether touching counts as a hit. A box is given as centre
// and half extents, so this shared one spans -1 to 1 on each axis.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

TEST(Intersection, RayAgainstBox)
{
    struct Case
    {
        Ray ray;
        bool hit;
        float tEnter, tExit;
    };
    // Worked example for direction length 2: from x = -5 the faces at -1 and 1 lie 4 and 6 units
    // away, giving 2 and 3. In the last row x is inside its slab for t in 4..6 but y only for t in
    // -5..-3, so the ranges never overlap. An origin inside the box gives a negative entry.
    const Case cases[] = {
        {Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), true, -1.0f, 1.0f}, // from the centre
        {Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), true, 4.0f, 6.0f},
        {Ray(Vector3f(-5, 0, 0), Vector3f(2, 0, 0)), true, 2.0f, 3.0f}, // distances in direction lengths
        {Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), false, 0, 0},      // box behind
        {Ray(Vector3f(-5, 2, 0), Vector3f(1, 0, 0)), false, 0, 0},     // parallel, outside the y slab
        {Ray(Vector3f(-5, 1, 0), Vector3f(1, 0, 0)), true, 4.0f, 6.0f}, // parallel, on the slab face
        {Ray(Vector3f(-5, -5, 0), Vector3f(1, 1, 0)), true, 4.0f, 6.0f},
        {Ray(Vector3f(-5, -4, 0), Vector3f(1, -1, 0)), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // NaN equals nothing, so a reported hit that leaves either distance unwritten fails the
        // comparisons below.
        float tEnter = NAN, tExit = NAN;
        const bool hit = IntersectRayAABB(c.ray, kUnitBox, &tEnter, &tExit);
        EXPECT_EQ(hit, c.hit) << c.ray.m_Origin.x << "," << c.ray.m_Origin.y;
        // The distances in the miss rows are only placeholders, and a disagreement about the hit
        // itself has already been reported above.
        if (hit && c.hit)
        {
            EXPECT_FLOAT_EQ(tEnter, c.tEnter);
            EXPECT_FLOAT_EQ(tExit, c.tExit);
        }
    }
}

TEST(Intersection, RayAgainstTriangleBothFaces)
{
    // The triangle lies in the plane z = 0 with its legs along the axes, so a hit point's x is u
    // and its y is v.
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case
    {
        Ray ray;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, -1)), true, 2.0f},
        {Ray(Vector3f(0.25f, 0.25f, -3), Vector3f(0, 0, 1)), true, 3.0f}, // back face
        {Ray(Vector3f(0, 0.5f, 1), Vector3f(0, 0, -1)), true, 1.0f},      // on edge a-c, u = 0
        {Ray(Vector3f(0.5f, 0, 1), Vector3f(0, 0, -1)), true, 1.0f},      // on edge a-b, v = 0
        {Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, -1)), true, 1.0f},   // on edge b-c, u + v = 1
        {Ray(Vector3f(1, 0, 1), Vector3f(0, 0, -1)), true, 1.0f},         // on corner b, u = 1
        {Ray(Vector3f(-0.01f, 0.5f, 1), Vector3f(0, 0, -1)), false, 0},   // just outside a-c
        {Ray(Vector3f(0.8f, 0.8f, 1), Vector3f(0, 0, -1)), false, 0},     // u + v > 1
        {Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(1, 0, 0)), false, 0},    // parallel to the plane
        {Ray(Vector3f(0.25f, 0.25f, 1), Vector3f(0, 0, 1)), false, 0},    // pointing away
    };
    for (const Case& k : cases)
    {
        float t = -1.0f;
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c, &t), k.hit) << k.ray.m_Origin.x << "," << k.ray.m_Origin.y;
        if (k.hit)
        {
            EXPECT_FLOAT_EQ(t, k.t);
        }
        // Leaving out the distance pointer must not change the answer.
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c), k.hit);
    }
}

TEST(Intersection, BoxAgainstBoxAndSphere)
{
    // Spans x from 1 to 3 and so shares only the face x = 1, which the strict test rejects and the
    // inclusive one accepts.
    const AABB touching(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBAABB(kUnitBox, touching));
    EXPECT_TRUE(IntersectAABBAABBInclusive(kUnitBox, touching));
    const AABB overlapping(Vector3f(1.5f, 0.5f, -0.5f), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBAABB(kUnitBox, overlapping));
    const AABB apart(Vector3f(0, 3, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBAABBInclusive(kUnitBox, apart));

    // The nearest box point is (1, 0, 0), 1.5 away: 2.25 is below the squared radius 4.
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(2.5f, 0, 0), 2.0f)));
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(3, 0, 0), 2.0f))); // touching: squared distance not below
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(0, 0, 0), 0.1f)));
}

// A box frustum around the origin: |x|, |y|, |z| <= 5, normals pointing inwards.
void MakeBoxFrustum(Plane planes[6])
{
    // A point is inside when dot(normal, point) + distance is not negative, so this plane bounds x
    // at -5. The order matters: the tests below pick planes by index, through a count or a mask
    // bit.
    planes[0] = Plane(Vector3f(1, 0, 0), 5);
    planes[1] = Plane(Vector3f(-1, 0, 0), 5);
    planes[2] = Plane(Vector3f(0, 1, 0), 5);
    planes[3] = Plane(Vector3f(0, -1, 0), 5);
    planes[4] = Plane(Vector3f(0, 0, 1), 5);
    planes[5] = Plane(Vector3f(0, 0, -1), 5);
}

TEST(Intersection, BoxAgainstFrustumPlanes)
{
    Plane planes[6];
    MakeBoxFrustum(planes);
    const AABB inside(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Spans x from 4 to 6 across the plane at 5; partly inside is enough to count as intersecting.
    const AABB straddling(Vector3f(5, 0, 0), Vector3f(1, 1, 1));
    const AABB beyondFar(Vector3f(0, 0, 8), Vector3f(1, 1, 1));
    const AABB beyondLeft(Vector3f(-8, 0, 0), Vector3f(1, 1, 1));

    EXPECT_TRUE(IntersectAABBFrustumFull(inside, planes));
    EXPECT_TRUE(IntersectAABBFrustumFull(straddling, planes));
    EXPECT_FALSE(IntersectAABBFrustumFull(beyondFar, planes));
    // One plane suffices here: the centre's distance is -8 + 5 = -3, and the box reaches only 1
    // towards the plane.
    EXPECT_FALSE(IntersectAABBPlaneBounds(beyondLeft, planes, 1));
    EXPECT_TRUE(IntersectAABBPlaneBounds(beyondFar, planes, 5)); // the far plane is not among the first five

    struct MaskCase
    {
        uint32_t mask;
        bool farResult;
        bool leftResult;
    };
    // Bit i selects plane i. A zero mask tests no plane, so even boxes outside the frustum pass.
    const MaskCase masks[] = {
        {0u, true, true},
        {0b100000u, false, true}, // only the sixth plane
        {0b000001u, true, false},
        {0b111111u, false, false},
        {0x80000020u, false, true}, // a high bit ends the walk without overflowing
    };
    Plane withSpare[32];
    for (int i = 0; i < 6; ++i)
        withSpare[i] = planes[i];
    for (const MaskCase& m : masks)
    {
        EXPECT_EQ(IntersectAABBFrustum(beyondFar, withSpare, m.mask), m.farResult) << m.mask;
        EXPECT_EQ(IntersectAABBFrustum(beyondLeft, withSpare, m.mask), m.leftResult) << m.mask;
    }
}

TEST(Intersection, PointDistanceToFrustum)
{
    // The fourth component of the point, 99 in the first check, must not affect the result.
    const Plane planes[3] = {Plane(Vector3f(1, 0, 0), 0), Plane(Vector3f(0, 1, 0), -2), Plane(Vector3f(0, 0, 1), 10)};
    // Distances -3, -1 and +10: the nearest negative is -1.
    EXPECT_FLOAT_EQ(PointDistanceToFrustum(Vector4f(-3, 1, 0, 99), planes, 3), 1.0f);
    // The distances are 1, 3 and 10; with none negative the result is zero, as it is with no
    // planes at all.
    EXPECT_EQ(PointDistanceToFrustum(Vector4f(1, 5, 0, 0), planes, 3), 0.0f);
    EXPECT_EQ(PointDistanceToFrustum(Vector4f(-3, 1, 0, 0), planes, 0), 0.0f);
}

TEST(Intersection, RayAndSegmentAgainstPlane)
{
    const Plane floor(Vector3f(0, 1, 0), 0);
    float t = 0.0f;
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 4, 0), Vector3f(0, -2, 0)), floor, &t));
    EXPECT_FLOAT_EQ(t, 2.0f);
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 4, 0), Vector3f(0, 1, 0)), floor, &t));
    EXPECT_FLOAT_EQ(t, -4.0f); // reported though not a hit
    // A parallel ray has no crossing to report, so this marker value must survive the call.
    t = 7.0f;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 4, 0), Vector3f(1, 0, 0)), floor, &t));
    EXPECT_EQ(t, 7.0f);

    Vector3f point;
    // The end heights are 2 and -2, so the crossing is halfway along, at (1, 0, 2).
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 2, 0), Vector3f(1, -2, 4), floor, &point));
    EXPECT_TRUE(CompareApproximately(point, Vector3f(1, 0, 2)));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(1, 2, 0), Vector3f(1, 1, 0), floor, &point));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(5, 1, 0), floor, &point));
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 1, 0), floor, &point)); // end on the plane
}

TEST(Intersection, TriangleArea)
{
    EXPECT_FLOAT_EQ(TriangleArea3D(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)), 3.0f);
    // Collinear corners have a zero cross product, exact with these small whole numbers, so plain
    // equality works.
    EXPECT_EQ(TriangleArea3D(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)), 0.0f);
}
} // namespace

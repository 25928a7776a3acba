// Ray, box, sphere, plane and frustum tests.
#include "Runtime/Geometry/Intersection.h"

#include <cmath>

namespace
{
// True when the box lies wholly on the negative side of the plane.
inline bool IsBoxBehindPlane(const AABB& box, const Plane& plane)
{
    // The reach is how far the box extends from its centre along the normal. For normal (0, 1, 0)
    // and distance 0, a centre at y = -3 with extent 2 gives -3 + 2 = -1, behind; extent 3 gives
    // 0, which is not.
    const Vector3f& n = plane.m_Normal;
    const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                        std::fabs(n.z) * box.m_Extent.z;
    return Dot(n, box.m_Center) + plane.m_Distance + reach < 0.0f;
}
} // namespace

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return IntersectRayTriangle(ray, a, b, c, &t);
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, e2);
    const float det = Dot(e1, p);
    // A determinant near 0 means the ray runs parallel to the triangle's plane or the triangle has
    // no area. Taking the absolute value accepts hits from both sides.
    if (std::fabs(det) < 1e-6f)
        return false;

    const Vector3f s = ray.m_Origin - a;
    // u is the weight of b and v that of c at the hit point. Both must be non-negative with a sum
    // of at most 1, which leaves 1 - u - v for a.
    const float u = Dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;

    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.m_Direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;

    // Measured in multiples of the direction's length. The output is written only on a hit, so
    // after a miss the caller's value is unchanged.
    const float distance = Dot(e2, q) / det;
    if (distance < 0.0f)
        return false;
    *t = distance;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tEnter)
{
    float tExit;
    return IntersectRayAABB(ray, box, tEnter, &tExit);
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tEnter, float* tExit)
{
    // The entry is not limited to 0, so it is negative when the origin is inside. From the centre
    // of a box with extent 1 along a unit axis, tEnter is -1 and tExit is 1.
    float enter = -kInfinity;
    float exit = kInfinity;
    const Vector3f d = box.m_Center - ray.m_Origin;
    for (int i = 0; i < 3; ++i)
    {
        const float dir = ray.m_Direction[i];
        const float extent = box.m_Extent[i];
        if (dir == 0.0f)
        {
            // Parallel to this slab: inside it nothing is constrained, outside there is no hit. Decided
            // here because infinity times a zero slab distance would be NaN.
            if (d[i] + extent < 0.0f || d[i] - extent > 0.0f)
                return false;
            continue;
        }
        const float k = 1.0f / dir;
        float t1 = k * (d[i] + extent);
        float t2 = k * (d[i] - extent);
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > enter)
            enter = t1;
        if (t2 < exit)
            exit = t2;
        // The first condition means the slab intervals do not overlap, the second that the box
        // lies wholly behind the origin.
        if (enter > exit || exit < 0.0f)
            return false;
    }
    *tEnter = enter;
    *tExit = exit;
    return true;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    // Touching boxes do not count: centres 0 and 2 with extents 1 and 1 compare 2 < 2. The negated
    // form also makes a NaN count as no overlap.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    // Here the same touching boxes compare 2 <= 2 and do intersect.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    // The comparison is strict, so a sphere that just touches the box does not count, nor does one
    // of radius 0.
    return CalculateSqrDistance(sphere.m_Center, box) < Sqr(sphere.m_Radius);
}

bool IntersectAABBFrustum(const AABB& box, const Plane* planes, uint32_t planeMask)
{
    // A 64-bit bit value so that mask bit 31 ends the walk instead of overflowing.
    for (uint64_t bit = 1, k = 0; bit <= planeMask; bit <<= 1, ++k)
    {
        // Bit k selects planes[k], so mask 5 tests planes 0 and 2, and mask 0 accepts any box.
        if ((planeMask & bit) && IsBoxBehindPlane(box, planes[k]))
            return false;
    }
    // True means that no single plane rejects the box. A box near a frustum corner can pass while
    // lying outside.
    return true;
}

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (IsBoxBehindPlane(box, planes[i]))
            return false;
    return true;
}

bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

float PointDistanceToFrustum(const Vector4f& point, const Plane* planes, int count)
{
    const Vector3f p = point.xyz();
    // Tracks the negative distance closest to 0, that is, the least violated plane. Distances -5,
    // -2 and 3 return 2, and a point behind no plane returns 0.
    float nearest = -kInfinity;
    bool behind = false;
    for (int i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(p);
        if (distance < 0.0f && distance > nearest)
        {
            nearest = distance;
            behind = true;
        }
    }
    return behind ? -nearest : 0.0f;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t)
{
    const float denominator = Dot(ray.m_Direction, plane.m_Normal);
    if (std::fabs(denominator) < 1e-6f)
        return false;
    *t = -(Dot(plane.m_Normal, ray.m_Origin) + plane.m_Distance) / denominator;
    // A plane at or behind the origin returns false with *t already written, whereas the parallel
    // case leaves it untouched.
    return *t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* result)
{
    const Vector3f ab = b - a;
    const float denominator = Dot(ab, plane.m_Normal);
    if (std::fabs(denominator) < 1e-6f)
        return false;
    // For a at height -1, b at height 3 and the plane y = 0, the denominator is 4 and t is 0.25.
    const float t = -(Dot(plane.m_Normal, a) + plane.m_Distance) / denominator;
    // Both ends are included, so ClipPolysByPlane still gets a crossing when an edge starts or
    // ends exactly on the plane.
    if (t < 0.0f || t > 1.0f)
        return false;
    *result = a + ab * t;
    return true;
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The cross product's length is the parallelogram's area, hence the half: legs 3 and 4 at a
    // right angle give 12 / 2 = 6. Collinear points give 0.
    return Magnitude(Cross(b - a, c - a)) * 0.5f;
}

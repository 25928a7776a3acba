// Intersection tests between rays, triangles, boxes, spheres, planes and frusta.
#pragma once

#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Vector4.h"

// Both faces; t receives the hit distance.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t);

// Slab test; tEnter is negative when the origin is inside the box.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tEnter);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tEnter, float* tExit);

// Touching boxes count as apart.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes count as overlapping.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);

// False when the box lies wholly behind one of the planes whose bit (plane k, bit k) is set.
bool IntersectAABBFrustum(const AABB& box, const Plane* planes, uint32_t planeMask);
// The same over planes 0 .. count - 1.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6]);

// How far the point lies behind the nearest plane it is behind (a positive number), 0 when it is
// behind none. The point's w is unused.
float PointDistanceToFrustum(const Vector4f& point, const Plane* planes, int count);

// True only for a hit in front of the origin (t > 0); t is reported either way.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t);
// The point where segment a-b crosses the plane, if it does.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* result);

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Clipping of convex polygons by planes and the hulls built from them: the screen bounds of a
// clipped hull and the view frustum inside the scene bounds extended towards a light.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"

// Clips one convex polygon by a plane, keeping the side the normal points to (points on the plane
// stay). outVertices needs room for count + 1 points, cutPoints for cutCount + count
// (two suffice for a convex polygon); the crossing
// points are appended to cutPoints and cutCount raised. Returns outCount > 0.
bool ClipPolysByPlane(int count, const Vector3f* vertices, const Plane& plane, uint8_t& outCount,
                      Vector3f* outVertices, int& cutCount, Vector3f* cutPoints);

// Grows bounds by the projected vertices (with perspective division) of the polygons clipped by the
// plane, then limits its x and y to [-1, 1]. Polygons lie one after another in vertices, counts
// holding their sizes.
void CalcHullBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount, const Plane& plane,
                    const Matrix4x4f& matrix, MinMaxAABB& bounds);

// Clips the ray p + t * r, 0 <= t <= 1e30, against the box one slab at a time (z, y, x); a
// direction component of magnitude <= 1e-10 is parallel, and the ray misses when p lies outside that
// slab. Returns false when nothing of the ray lies inside, else sets tExit where it leaves.
bool ClipRayToBox(const Vector3f& p, const Vector3f& r, const MinMaxAABB& box, float& tExit);

// Appends the points of the frustum clipped to the scene box, each followed by the point where a
// ray from it against the light direction leaves the box.
void CalculateFocusedLightHull(const Vector3f frustumPoints[8], const Vector3f& lightDirection,
                               const MinMaxAABB& sceneBounds, std::vector<Vector3f>& outPoints);

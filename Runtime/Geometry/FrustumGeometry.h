// Frustum corner points, frustum slices for shadow cascades, their bounding spheres and the bounds
// of a spot light cone.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// The apex (light position), then the four corners of the square at distance range along the
// light's z axis.
struct SpotLightBounds
{
    Vector3f points[5];
};

// The cube [-1, 1]^3 mapped through clipToWorld with perspective division, in the order near ring
// (-x,-y), (+x,-y), (+x,+y), (-x,+y), then the far ring. A corner with w near 0 goes to the origin.
void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f outPoints[8]);
// A slice between the near and far fractions of each near-far edge.
void GetFrustumPortion(const Vector3f points[8], float nearFraction, float farFraction, Vector3f outPoints[8]);

// A sphere around a frustum slice, from corners 0, 3, 5 and 7.
void CalculateBoundingSphereFromFrustumPoints(const Vector3f points[8], Vector3f& outCenter, float& outRadius);
// The sphere through four points. Coplanar points have none; they get the sphere around their
// centroid reaching the farthest point.
void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius);

void CalculateSpotLightBounds(float range, float cotanHalfSpotAngle, const Matrix4x4f& lightMatrix,
                              SpotLightBounds& outBounds);

// Frustum corners, slices, bounding spheres and spot light bounds.
#include "Runtime/Geometry/FrustumGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// Corner i + 4 is the far end of the edge that starts at near corner i. GetFrustumPortion relies
// on this pairing.
const Vector3f kClipCorners[8] = {
    Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
    Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1),
};

double Determinant(const float rows[4][4])
{
    // A matrix and its transpose have the same determinant, so only the order of the columns
    // passed in affects the sign.
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return m.GetDeterminant();
}
} // namespace

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f outPoints[8])
{
    for (int i = 0; i < 8; ++i)
        clipToWorld.PerspectiveMultiplyPoint3(kClipCorners[i], outPoints[i]);
}

void GetFrustumPortion(const Vector3f points[8], float nearFraction, float farFraction, Vector3f outPoints[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // Both ends are copied before either slot is written, so outPoints may be the same array
        // as points. Fractions run linearly along the edge: 0.25 and 0.5 on an edge from z = 1 to
        // z = 101 give 26 and 51.
        const Vector3f nearPoint = points[i];
        const Vector3f farPoint = points[i + 4];
        outPoints[i] = Lerp(nearPoint, farPoint, nearFraction);
        outPoints[i + 4] = Lerp(nearPoint, farPoint, farFraction);
    }
}

void CalculateBoundingSphereFromFrustumPoints(const Vector3f points[8], Vector3f& outCenter, float& outRadius)
{
    // Corners 0 and 3 share one side of the near ring, while 5 and 7 are opposite corners of the
    // far ring.
    const Vector3f& p0 = points[0];
    const Vector3f& p3 = points[3];
    const Vector3f& p5 = points[5];
    const Vector3f& p7 = points[7];

    // The far diagonal first: for a wide far face its sphere usually holds the near corners too.
    Vector3f center = (p5 + p7) * 0.5f;
    // The centre is the midpoint of corners 5 and 7, so one distance serves both. Comparisons stay
    // squared, and a root is taken only for the accepted radius.
    float sqrRadius = SqrMagnitude(p5 - center);
    if (SqrMagnitude(p0 - center) <= sqrRadius && SqrMagnitude(p3 - center) <= sqrRadius)
    {
        outCenter = center;
        outRadius = std::sqrt(sqrRadius);
        return;
    }

    // Second attempt, with the segment from corner 0 to corner 3 as the diameter; it must hold
    // corners 5 and 7.
    center = (p0 + p3) * 0.5f;
    sqrRadius = SqrMagnitude(p0 - center);
    if (SqrMagnitude(p5 - center) <= sqrRadius && SqrMagnitude(p7 - center) <= sqrRadius)
    {
        outCenter = center;
        outRadius = std::sqrt(sqrRadius);
        return;
    }

    // Neither two-point sphere holds the other pair, so the sphere is put through the four
    // corners.
    const Vector3f corners[4] = {p0, p3, p5, p7};
    CalculateSphereFrom4Points(corners, outCenter, outRadius);
}

void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius)
{
    // Determinant form of the sphere equation: dx, dy and dz are a with one coordinate column
    // replaced by the squared length s, and c holds s beside the three coordinates. The ratios to
    // det a give centre and radius.
    float a[4][4], dx[4][4], dy[4][4], dz[4][4], c[4][4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& p = points[i];
        const float s = SqrMagnitude(p);
        const float rowA[4] = {p.x, p.y, p.z, 1.0f};
        const float rowX[4] = {s, p.y, p.z, 1.0f};
        const float rowY[4] = {p.x, s, p.z, 1.0f};
        const float rowZ[4] = {p.x, p.y, s, 1.0f};
        const float rowC[4] = {s, p.x, p.y, p.z};
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = rowA[j];
            dx[i][j] = rowX[j];
            dy[i][j] = rowY[j];
            dz[i][j] = rowZ[j];
            c[i][j] = rowC[j];
        }
    }

    // This is six times the signed volume of the tetrahedron, so it vanishes when the points share
    // a plane. Its sign depends on the point order and cancels in the ratios below.
    const float detA = static_cast<float>(Determinant(a));
    if (detA == 0.0f || !std::isfinite(detA))
    {
        // Coplanar points: no sphere passes through all four, so enclose them instead of dividing
        // by zero.
        outCenter = (points[0] + points[1] + points[2] + points[3]) * 0.25f;
        float sqrRadius = 0.0f;
        for (int i = 0; i < 4; ++i)
            sqrRadius = std::max(sqrRadius, SqrMagnitude(points[i] - outCenter));
        outRadius = std::sqrt(sqrRadius);
        return;
    }

    const float detX = static_cast<float>(Determinant(dx));
    const float detY = static_cast<float>(Determinant(dy));
    const float detZ = static_cast<float>(Determinant(dz));
    const float detC = static_cast<float>(Determinant(c));
    // For (1,0,0), (-1,0,0), (0,1,0) and (0,0,1), detA is 2, detC is -2 and the other three are 0.
    // That gives centre 0 and radius sqrt(0 + 1) = 1.
    outCenter = Vector3f(detX, detY, detZ) * (0.5f / detA);
    outRadius = std::sqrt(SqrMagnitude(outCenter) - detC / detA);
}

void CalculateSpotLightBounds(float range, float cotanHalfSpotAngle, const Matrix4x4f& lightMatrix,
                              SpotLightBounds& outBounds)
{
    // Half the side of the far square: range 10 with cotangent 2 gives 5. The cotangent must not
    // be 0. The square encloses the cone's circle of radius r at that distance.
    const float r = range / cotanHalfSpotAngle;
    outBounds.points[0] = lightMatrix.GetPosition();
    outBounds.points[1] = lightMatrix.MultiplyPoint3(Vector3f(-r, -r, range));
    outBounds.points[2] = lightMatrix.MultiplyPoint3(Vector3f(r, -r, range));
    outBounds.points[3] = lightMatrix.MultiplyPoint3(Vector3f(r, r, range));
    outBounds.points[4] = lightMatrix.MultiplyPoint3(Vector3f(-r, r, range));
}

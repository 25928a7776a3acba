// Quaternion interpolation and the conversions to and from Euler angles and matrices.
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

// Expands q * v * q^-1 into two cross products, which holds only for unit q. For a quarter turn
// about z, q = (0, 0, 0.7071, 0.7071) and v = (1, 0, 0): t = (0, 1.4142, 0), t * w = (0, 1, 0),
// Cross(u, t) = (-1, 0, 0), and the sum is (0, 1, 0).
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

// The angle is in radians. The axis must have unit length, since nothing here normalises the
// result.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    float d = Dot(q1, q2);
    Quaternionf target = q2;
    // q2 and -q2 are the same rotation, so flipping the sign when the dot is negative picks the
    // shorter arc.
    if (d < 0.0f)
    {
        target = -q2;
        d = -d;
    }

    // For unit inputs this bound keeps sinAngle above about 0.31, so the division below stays well
    // conditioned.
    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        const float sinAngle = std::sin(angle);
        return (q1 * std::sin((1.0f - t) * angle) + target * std::sin(t * angle)) / sinAngle;
    }

    // Nearly parallel: sin(angle) is too small to divide by, a normalised lerp is accurate here.
    const Quaternionf r = q1 + (target - q1) * t;
    // A straight blend cuts inside the unit sphere; dividing by its length puts it back.
    return r / Magnitude(r);
}

float AngularDistance(const Quaternionf& q1, const Quaternionf& q2)
{
    // The absolute value makes q and -q count as the same rotation.
    const float d = std::fabs(Dot(q1, q2));
    // Rounding can lift the dot slightly above 1, where acos gives NaN, hence the clamp. The dot
    // is the cosine of half the angle, so the result is doubled.
    return 2.0f * std::acos(d < 1.0f ? d : 1.0f);
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    const Quaternionf qx(std::sin(euler.x * 0.5f), 0.0f, 0.0f, std::cos(euler.x * 0.5f));
    const Quaternionf qy(0.0f, std::sin(euler.y * 0.5f), 0.0f, std::cos(euler.y * 0.5f));
    const Quaternionf qz(0.0f, 0.0f, std::sin(euler.z * 0.5f), std::cos(euler.z * 0.5f));
    return qy * qx * qz;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

namespace
{
// Fills the rotation part of a matrix stored column-major with the given column stride.
void FillRotation(const Quaternionf& q, float* m, int stride)
{
    // Doubling here puts the factor 2 into each product below. The formulas assume unit q; another
    // length would add scale or skew.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    m[0] = 1.0f - (yy + zz);
    m[1] = xy + wz;
    m[2] = xz - wy;
    m[stride + 0] = xy - wz;
    m[stride + 1] = 1.0f - (xx + zz);
    m[stride + 2] = yz + wx;
    m[2 * stride + 0] = xz + wy;
    m[2 * stride + 1] = yz - wx;
    m[2 * stride + 2] = 1.0f - (xx + yy);
}
} // namespace

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    FillRotation(q, m.GetPtr(), 3);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    float* d = m.GetPtr();
    FillRotation(q, d, 4);
    // The shared fill writes only the 3x3 part, so the bottom row and translation are set here and
    // the old contents of m don't matter.
    d[3] = d[7] = d[11] = 0.0f;
    d[12] = d[13] = d[14] = 0.0f;
    d[15] = 1.0f;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // With a positive trace s exceeds 1, so dividing by it is accurate. Identity: trace 3, s = 2,
    // w = 1.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        const float k = 0.5f / s;
        q.w = s * 0.5f;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * k;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * k;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * k;
    }
    else
    {
        // Otherwise w may be near zero, so the largest diagonal element chooses which of x, y, z
        // to take from the root. A half turn about x has diagonal 1, -1, -1, giving i = 0, s = 2,
        // x = 1 and w = 0.
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // Taking j and k in cyclic order after i keeps the sign of the w difference right for
        // every i.
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;

        const float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        const float f = 0.5f / s;
        q[i] = s * 0.5f;
        q.w = (m.Get(k, j) - m.Get(j, k)) * f;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * f;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * f;
    }
    // Absorbs small errors when m is not perfectly orthonormal.
    q = Normalize(q);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, &m))
        return false;
    MatrixToQuaternion(m, *q);
    return true;
}

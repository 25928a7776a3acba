// Kit math: quaternion and matrix operations.
#include "Platform/PhysicsKit/NxMath.h"

#include <algorithm>

// Does the quaternion, matrix, pose and bounds arithmetic that is too long for the header.
// Products apply the right-hand operand first, for quaternions and matrices alike, and matrices
// multiply column vectors. The conversions between quaternion and matrix undo each other for unit
// quaternions, up to sign, and inverting a pose relies on its matrix being a pure rotation.
NxQuat NxQuat::FromAngleAxis(float radians, const NxVec3& axis)
{
    NxVec3 a = axis;
    // Works on a copy, so the axis may have any nonzero length: 90 degrees about (0, 0, 2) gives
    // (0, 0, 0.707, 0.707).
    a.normalize();
    const float s = std::sin(radians * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
}

NxQuat NxQuat::operator*(const NxQuat& q) const
{
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
}

NxVec3 NxQuat::rotate(const NxVec3& v) const
{
    const NxVec3 u(x, y, z);
    // Equals q * v * conjugate(q) for a unit quaternion, without the full products. For 90 degrees
    // about z and v = (1, 0, 0), t is (0, 1.414, 0) and the result is (0, 1, 0).
    const NxVec3 t = u.cross(v) * 2.0f;
    return v + t * w + u.cross(t);
}

void NxQuat::normalize()
{
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A length this small gives no usable direction, so the result is the identity instead of a
    // division by nearly zero.
    if (m < 1e-12f)
    {
        *this = NxQuat();
        return;
    }
    x /= m; y /= m; z /= m; w /= m;
}

// Assumes a unit quaternion; any other length would bring scale into the matrix.
void NxMat33::fromQuat(const NxQuat& q)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m[0][0] = 1 - 2 * (yy + zz); m[0][1] = 2 * (xy - wz);     m[0][2] = 2 * (xz + wy);
    m[1][0] = 2 * (xy + wz);     m[1][1] = 1 - 2 * (xx + zz); m[1][2] = 2 * (yz - wx);
    m[2][0] = 2 * (xz - wy);     m[2][1] = 2 * (yz + wx);     m[2][2] = 1 - 2 * (xx + yy);
}

// Each branch divides by s, four times the component it solves first, and the tests choose one
// that is not near zero. A half turn about x has the diagonal (1, -1, -1) and trace -1, so the
// second branch gives s = 4 and q = (1, 0, 0, 0).
NxQuat NxMat33::toQuat() const
{
    NxQuat q;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0)
    {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25f * s};
    }
    else if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
    {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
    }
    else if (m[1][1] > m[2][2])
    {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    }
    else
    {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[1][0] - m[0][1]) / s};
    }
    // Takes out the length error left by a matrix that has drifted from a pure rotation.
    q.normalize();
    return q;
}

NxVec3 NxMat33::operator*(const NxVec3& v) const
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

NxMat33 NxMat33::operator*(const NxMat33& o) const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

NxMat33 NxMat33::transpose() const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

NxMat34 NxMat34::inverseRT() const
{
    // The transpose is the inverse only while M has no scale or shear.
    const NxMat33 rt = M.transpose();
    return {rt, -(rt * t)};
}

bool NxMat34::isFinite() const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!std::isfinite(M.m[i][j]))
                return false;
    return t.isFinite();
}

// A NaN coordinate leaves its bound unchanged, because the comparison fails and the first argument
// is returned.
void NxBounds3::include(const NxVec3& p)
{
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

// Boxes that only touch count as intersecting.
bool NxBounds3::intersects(const NxBounds3& o) const
{
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
           min.z <= o.max.z && o.min.z <= max.z;
}

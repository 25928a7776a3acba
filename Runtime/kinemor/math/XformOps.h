// Transform and quaternion operations the pose layers share beyond plain composition: clamped
// reciprocals, inverse composition, shortest arcs, yaw extraction, mirroring and rotation frames.
#pragma once

#include <cmath>
#include <limits>

#include "Runtime/kinemor/math/Simd.h"

namespace math
{
// 1 / x kept inside the finite float range: a zero divisor gives the largest finite value of its sign.
inline float rcp(float x)
{
    if (x == 0)
        return std::signbit(x) ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    const float r = 1.0f / x;
    if (std::isinf(r))
        return r > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    return r;
}
inline float4 rcp(const float4& v) { return float4(rcp(v.v[0]), rcp(v.v[1]), rcp(v.v[2]), rcp(v.v[3])); }

// A quaternion's w lane as a divisor: an exact 0 becomes 1e-6.
inline float safeW(float w) { return w == 0 ? 1e-6f : w; }

// Normalizes a rotation; one of zero length (or not finite) becomes the identity rather than zeros.
inline float4 normalizeOrIdentity(const float4& q)
{
    const float squared = dot(q, q).tofloat();
    if (!(squared > 0) || !std::isfinite(squared))
        return quatIdentity();
    return q * float1(rsqrt(squared));
}

// inv(a) · b: b expressed in a's frame (the local-from-global step).
inline xform xformInvMul(const xform& a, const xform& b)
{
    const float4 inverseScale = rcp(a.s);
    return xform(quatMulVec(quatConj(a.q), b.t - a.t) * inverseScale, normalize(quatMul(quatConj(a.q), b.q)),
                 b.s * inverseScale);
}
// The inverse transform, so that inv(a) · b equals xformInvMul(a, b) for uniform scales.
inline xform xformInverse(const xform& a)
{
    const float4 inverseScale = rcp(a.s);
    const float4 q = quatConj(a.q);
    return xform(quatMulVec(q, -a.t) * inverseScale, q, inverseScale);
}
// The shortest rotation taking direction a onto direction b (neither needs unit length).
inline float4 quatArcRotate(const float4& a, const float4& b)
{
    const float4 axis = cross(a, b);
    const float squared = dot3(a, a).tofloat() * dot3(b, b).tofloat();
    const float root = squared > 0 ? std::sqrt(squared) : 0.0f;
    return normalize(float4(axis.v[0], axis.v[1], axis.v[2], dot3(a, b).tofloat() + root));
}

// Rotation by `angle` radians about the unit axis.
inline float4 quatAxisAngle(const float4& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return float4(axis.v[0] * s, axis.v[1] * s, axis.v[2] * s, std::cos(angle * 0.5f));
}

// The rotation about the vertical axis that q contains: (0, q.y, 0, q.w) normalized.
inline float4 quatYaw(const float4& q) { return normalizeOrIdentity(float4(0, q.v[1], 0, q.v[3])); }

// Mirroring across the x = 0 plane: t.x, q.y and q.z change sign.
inline float4 mirrorT(const float4& t) { return float4(-t.v[0], t.v[1], t.v[2], t.v[3]); }
inline float4 mirrorQ(const float4& q) { return float4(q.v[0], -q.v[1], -q.v[2], q.v[3]); }
inline xform mirrorX(const xform& x) { return xform(mirrorT(x.t), mirrorQ(x.q), x.s); }

// The rotation of the orthonormal frame whose columns are x, y and z.
inline float4 quatFromFrame(const float4& x, const float4& y, const float4& z)
{
    const float m00 = x.v[0], m10 = x.v[1], m20 = x.v[2];
    const float m01 = y.v[0], m11 = y.v[1], m21 = y.v[2];
    const float m02 = z.v[0], m12 = z.v[1], m22 = z.v[2];
    const float trace = m00 + m11 + m22;
    float4 q;
    if (trace > 0)
    {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = float4((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = float4(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = float4((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    else
    {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = float4((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    return normalizeOrIdentity(q);
}
} // namespace math

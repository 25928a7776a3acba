// Kinemor's four-lane math values: float4 (x, y, z, w), float1 (one value in every lane) and xform
// (translation, rotation quaternion, scale), with the lane-by-lane arithmetic, quaternion products and
// transform composition every animation stage shares. Plain loops over four floats: portable, and
// compilers turn them into vector code.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace math
{
struct float1;

struct alignas(16) float4
{
    float v[4];

    float4() : v{0, 0, 0, 0} {}
    float4(float x, float y, float z, float w) : v{x, y, z, w} {}
    inline explicit float4(const float1& s);

    float& operator[](int lane) { return v[lane]; }
    float operator[](int lane) const { return v[lane]; }
    float x() const { return v[0]; }
    float y() const { return v[1]; }
    float z() const { return v[2]; }
    float w() const { return v[3]; }
};

// A scalar operand: one float replicated in all four lanes.
struct alignas(16) float1
{
    float v[4];

    float1() : v{0, 0, 0, 0} {}
    float1(float s) : v{s, s, s, s} {}
    float tofloat() const { return v[0]; }
};

inline float4::float4(const float1& s) : v{s.v[0], s.v[1], s.v[2], s.v[3]} {}

// A rigid transform with scale: t (w lane 0), q (x, y, z, w), s (w lane 1).
struct alignas(16) xform
{
    float4 t;
    float4 q;
    float4 s;

    xform() : t(0, 0, 0, 0), q(0, 0, 0, 1), s(1, 1, 1, 1) {}
    xform(const float4& translation, const float4& rotation, const float4& scale) : t(translation), q(rotation), s(scale) {}
};

static_assert(sizeof(float4) == 16 && alignof(float4) == 16, "one four-lane register value");
static_assert(sizeof(xform) == 48 && alignof(xform) == 16, "three four-lane values");

// ---- Lane by lane ----
#define KINEMOR_LANES(expr)                     \
    float4 r;                                   \
    for (int i = 0; i < 4; ++i)                 \
        r.v[i] = (expr);                        \
    return r;

inline float4 operator+(const float4& a, const float4& b) { KINEMOR_LANES(a.v[i] + b.v[i]) }
inline float4 operator-(const float4& a, const float4& b) { KINEMOR_LANES(a.v[i] - b.v[i]) }
inline float4 operator*(const float4& a, const float4& b) { KINEMOR_LANES(a.v[i] * b.v[i]) }
inline float4 operator/(const float4& a, const float4& b) { KINEMOR_LANES(a.v[i] / b.v[i]) }
inline float4 operator*(const float4& a, const float1& b) { KINEMOR_LANES(a.v[i] * b.v[i]) }
inline float4 operator*(const float1& a, const float4& b) { KINEMOR_LANES(a.v[i] * b.v[i]) }
inline float4 operator-(const float4& a) { KINEMOR_LANES(-a.v[i]) }
inline float4 abs(const float4& a) { KINEMOR_LANES(std::fabs(a.v[i])) }
inline float4 min(const float4& a, const float4& b) { KINEMOR_LANES(a.v[i] < b.v[i] ? a.v[i] : b.v[i]) }
inline float4 max(const float4& a, const float4& b) { KINEMOR_LANES(a.v[i] > b.v[i] ? a.v[i] : b.v[i]) }
#undef KINEMOR_LANES

inline float4& operator+=(float4& a, const float4& b) { return a = a + b; }
inline float4& operator-=(float4& a, const float4& b) { return a = a - b; }
inline float4& operator*=(float4& a, const float1& b) { return a = a * b; }

inline float1 operator+(const float1& a, const float1& b) { return float1(a.v[0] + b.v[0]); }
inline float1 operator-(const float1& a, const float1& b) { return float1(a.v[0] - b.v[0]); }
inline float1 operator*(const float1& a, const float1& b) { return float1(a.v[0] * b.v[0]); }

inline float1 dot(const float4& a, const float4& b)
{
    return float1(a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2] + a.v[3] * b.v[3]);
}
inline float1 dot3(const float4& a, const float4& b) { return float1(a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]); }
inline float4 cross(const float4& a, const float4& b)
{
    return float4(a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2], a.v[0] * b.v[1] - a.v[1] * b.v[0], 0);
}

// Reciprocal square root: an estimate refined by two Newton steps (full single precision). Zero gives
// the largest finite value, so x * rsqrt(x) is 0 for a zero length and nothing becomes infinite.
inline float rsqrt(float x)
{
    if (!(x > 0))
        return std::numeric_limits<float>::max();
    float y = 1.0f / std::sqrt(x);
    const float half = 0.5f * x;
    y = y * (1.5f - half * y * y);
    y = y * (1.5f - half * y * y);
    return y;
}
inline float1 rsqrt(const float1& x) { return float1(rsqrt(x.v[0])); }

inline float1 length(const float4& a)
{
    const float squared = dot3(a, a).tofloat();
    return float1(squared * rsqrt(squared));
}
inline float4 normalize(const float4& q)
{
    const float squared = dot(q, q).tofloat();
    return q * float1(rsqrt(squared));
}

// ---- Quaternions (x, y, z, w) ----
inline float4 quatIdentity() { return float4(0, 0, 0, 1); }
inline float4 quatConj(const float4& q) { return float4(-q.v[0], -q.v[1], -q.v[2], q.v[3]); }
// Hamilton product a ⊗ b.
inline float4 quatMul(const float4& a, const float4& b)
{
    return float4(a.v[3] * b.v[0] + a.v[0] * b.v[3] + a.v[1] * b.v[2] - a.v[2] * b.v[1],
                  a.v[3] * b.v[1] - a.v[0] * b.v[2] + a.v[1] * b.v[3] + a.v[2] * b.v[0],
                  a.v[3] * b.v[2] + a.v[0] * b.v[1] - a.v[1] * b.v[0] + a.v[2] * b.v[3],
                  a.v[3] * b.v[3] - a.v[0] * b.v[0] - a.v[1] * b.v[1] - a.v[2] * b.v[2]);
}
// Rotates the xyz lanes of v by the unit quaternion q; w becomes 0.
inline float4 quatMulVec(const float4& q, const float4& v)
{
    const float4 u(q.v[0], q.v[1], q.v[2], 0);
    const float4 t = cross(u, v) * float1(2);
    const float4 r = v + t * float1(q.v[3]) + cross(u, t);
    return float4(r.v[0], r.v[1], r.v[2], 0);
}
// The rotation q scaled towards the identity by w: normalize(w·x, w·y, w·z, q.w).
inline float4 quatWeight(const float4& q, const float1& w)
{
    return normalize(float4(q.v[0] * w.v[0], q.v[1] * w.v[1], q.v[2] * w.v[2], q.v[3]));
}
// b, or −b when it lies in the other hemisphere from a.
inline float4 quatSign(const float4& a, const float4& b) { return dot(a, b).tofloat() < 0 ? -b : b; }

// ---- Transforms ----
inline xform xformIdentity() { return xform(); }
// a then b: b expressed in a's space.
inline xform xformMul(const xform& a, const xform& b)
{
    return xform(a.t + quatMulVec(a.q, a.s * b.t), normalize(quatMul(a.q, b.q)), a.s * b.s);
}
} // namespace math

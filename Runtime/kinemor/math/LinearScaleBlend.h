// Linear-scale blending: the one place where weighted sums of transforms fix their scale arithmetic.
// Scales are summed as plain vectors starting from zero, never multiplied, so a missing weight is not
// filled with a unit scale.
#pragma once

#include "Runtime/kinemor/math/Simd.h"

namespace kinemor
{
namespace lsb
{
inline math::float4 scaleInit() { return math::float4(0, 0, 0, 0); }
inline math::float4 scaleAdd(const math::float4& sum, const math::float4& scale, const math::float1& weight)
{
    return sum + scale * weight;
}
inline math::float4 scaleSub(const math::float4& a, const math::float4& b) { return a - b; }
// The scale part of the loop correction: a + (b − c) · weight.
inline math::float4 scaleLoop(const math::float4& a, const math::float4& b, const math::float4& c, const math::float1& weight)
{
    return a + (b - c) * weight;
}
inline math::float4 scaleLerp(const math::float4& a, const math::float4& b, const math::float1& weight)
{
    return a + weight * (b - a);
}

// The transform scaled towards the identity: translation times weight, rotation weighted, unit scale.
inline math::xform xformWeight(const math::xform& x, const math::float1& weight)
{
    return math::xform(x.t * weight, math::quatWeight(x.q, weight), math::float4(1, 1, 1, 1));
}

// a + (b − a) · weight on every part; b's rotation is flipped into a's hemisphere first.
inline math::xform xformBlend(const math::xform& a, const math::xform& b, const math::float1& weight)
{
    const math::float4 q = math::quatSign(a.q, b.q);
    return math::xform(a.t + (b.t - a.t) * weight, math::normalize(a.q + (q - a.q) * weight),
                       a.s + (b.s - a.s) * weight);
}
} // namespace lsb
} // namespace kinemor

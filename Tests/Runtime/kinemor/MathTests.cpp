// Four-lane math values and linear-scale blending: lane order, composition and the blending edge cases.
#include <gtest/gtest.h>

#include <cstddef>

#include "Runtime/kinemor/math/LinearScaleBlend.h"

using math::float1;
using math::float4;
using math::xform;

namespace
{
void ExpectNear(const float4& expected, const float4& actual, float tolerance = 1e-6f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "lane " << i;
}
// Unit quaternions q and -q turn a vector the same way, so the absolute dot product is compared
// with 1. A quaternion that lost its unit length fails as well: q against 0.5 * q gives 0.5.
bool SameRotation(const float4& a, const float4& b)
{
    return std::fabs(std::fabs(math::dot(a, b).tofloat()) - 1.0f) < 1e-6f;
}
} // namespace

TEST(KinemorMath, LanesAndTransformPartsSitInStoredOrder)
{
    const float4 v(1, 2, 3, 4);
    // Reading through a plain float pointer checks the order in memory, which indexing a lane
    // would not prove.
    const float* lanes = reinterpret_cast<const float*>(&v);
    EXPECT_EQ(1, lanes[0]);
    EXPECT_EQ(4, lanes[3]);
    EXPECT_EQ(0u, offsetof(xform, t));
    EXPECT_EQ(16u, offsetof(xform, q));
    EXPECT_EQ(32u, offsetof(xform, s));
    const xform identity;
    ExpectNear(float4(0, 0, 0, 0), identity.t);
    ExpectNear(float4(0, 0, 0, 1), identity.q);
    ExpectNear(float4(1, 1, 1, 1), identity.s);
    ExpectNear(float4(7, 7, 7, 7), float4(float1(7)));
}

TEST(KinemorMath, NormalizeLengthAndComposition)
{
    ExpectNear(float4(0.6f, 0, 0.8f, 0), math::normalize(float4(3, 0, 4, 0)));
    // The fourth lane takes no part in the length: 3, 0 and 4 give 5 although the last lane holds
    // 9.
    EXPECT_NEAR(5.0f, math::length(float4(3, 0, 4, 9)).tofloat(), 1e-6f);
    EXPECT_EQ(0.0f, math::length(float4(0, 0, 0, 0)).tofloat());

    // Quarter turn about z: x goes to y.
    const float h = std::sqrt(0.5f);
    const xform a(float4(1, 0, 0, 0), float4(0, 0, h, h), float4(2, 2, 2, 1));
    const xform b(float4(1, 0, 0, 0), float4(0, 0, 0, 1), float4(3, 3, 3, 1));
    const xform ab = math::xformMul(a, b);
    // The inner translation is scaled, then turned, then offset by the outer transform: (1, 0, 0)
    // doubles to (2, 0, 0), turns to (0, 2, 0) and moves by (1, 0, 0) to (1, 2, 0).
    ExpectNear(float4(1, 2, 0, 0), ab.t, 1e-5f);
    ExpectNear(a.q, ab.q);
    ExpectNear(float4(6, 6, 6, 1), ab.s);
}

TEST(LinearScaleBlend, WeightBlendAndScaleSums)
{
    const float h = std::sqrt(0.5f);
    const xform x(float4(2, 4, 6, 0), float4(h, 0, 0, h), float4(3, 3, 3, 1));
    const xform none = kinemor::lsb::xformWeight(x, float1(0));
    ExpectNear(float4(0, 0, 0, 0), none.t);
    ExpectNear(float4(0, 0, 0, 1), none.q);
    ExpectNear(float4(1, 1, 1, 1), none.s);
    const xform full = kinemor::lsb::xformWeight(x, float1(1));
    ExpectNear(x.t, full.t);
    ExpectNear(x.q, full.q);
    // Weighting drops the scale even at full weight: x has 3 and the result has 1. Callers that
    // need scale have to sum it separately with the scale functions below.
    ExpectNear(float4(1, 1, 1, 1), full.s);

    // Opposite quaternions blend to one of them, never to a zero-length sum.
    const xform q(float4(0, 0, 0, 0), float4(0, h, 0, h), float4(1, 1, 1, 1));
    const xform minusQ(float4(0, 0, 0, 0), -q.q, float4(1, 1, 1, 1));
    // At 0.5 a plain sum would cancel to zero, 0.5 * q - 0.5 * q, and leave nothing to normalize.
    for (float weight : {0.0f, 0.3f, 0.5f, 1.0f})
        EXPECT_TRUE(SameRotation(q.q, kinemor::lsb::xformBlend(q, minusQ, float1(weight)).q)) << weight;
    ExpectNear(float4(2, 2, 2, 1), kinemor::lsb::xformBlend(q, x, float1(0.5f)).s);

    // The missing weight is not filled with a unit scale.
    float4 sum = kinemor::lsb::scaleInit();
    sum = kinemor::lsb::scaleAdd(sum, float4(2, 2, 2, 1), float1(0.3f));
    sum = kinemor::lsb::scaleAdd(sum, float4(1, 1, 1, 1), float1(0.5f));
    // The lanes hold 2 * 0.3 + 1 * 0.5 = 1.1. The last lane of both inputs is 1, so it ends as the
    // sum of the weights, 0.8.
    ExpectNear(float4(1.1f, 1.1f, 1.1f, 0.8f), sum);
    // In the first lane this is 1 + (3 - 1) * 0.5 = 2.
    ExpectNear(float4(2, 3, 4, 5), kinemor::lsb::scaleLoop(float4(1, 1, 1, 1), float4(3, 5, 7, 9), float4(1, 1, 1, 1), float1(0.5f)));
    ExpectNear(float4(1.5f, 2, 2.5f, 3), kinemor::lsb::scaleLerp(float4(1, 1, 1, 1), float4(2, 3, 4, 5), float1(0.5f)));
}

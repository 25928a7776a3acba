// Comparisons of four-lane values and rotations for the pose tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/kinemor/math/Simd.h"

namespace rigtest
{
using math::float4;

inline void ExpectNear4(const float4& expected, const float4& actual, float tolerance, int lanes = 4)
{
    for (int i = 0; i < lanes; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "lane " << i;
}
// Equal rotations up to sign.
inline bool SameRotation(const float4& a, const float4& b, float tolerance = 1e-5f)
{
    return std::fabs(std::fabs(math::dot(a, b).tofloat()) - 1.0f) <= tolerance;
}
} // namespace rigtest

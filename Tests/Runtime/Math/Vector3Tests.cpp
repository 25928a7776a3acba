// Tests of Vector3f layout, robust normalisation and orthonormalisation.
#include <gtest/gtest.h>

#include "Runtime/Math/Vector3.h"

namespace
{
// Checks vector results against hand-picked inputs, most of them at the edges: zero, tiny, huge,
// parallel and axis-aligned vectors. Table-driven loops test general properties such as unit
// length and a zero dot product within a tolerance, and exact comparisons then pin the axis chosen
// where several answers would satisfy those properties.
TEST(Vector3, LayoutIsThreePackedFloatsInOrder)
{
    Vector3f points[2] = {Vector3f(1, 2, 3), Vector3f(4, 5, 6)};
    // Index 3 runs past the first vector into the second one's x, which is 4 only if there is no
    // padding.
    const float* f = points[0].GetPtr();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f[i], static_cast<float>(i + 1));
}

struct RobustCase
{
    Vector3f input;
    Vector3f expected;
    // One over the input's length, or 0 for the zero vector: (3, 0, -4) has length 5, which gives
    // 0.2.
    float invLength;
};

TEST(Vector3, NormalizeRobustHandlesZeroTinyAndHugeComponents)
{
    const RobustCase cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(1e-6f, 0, 2), Vector3f(0, 0, 1), 0.5f},
        // A component of 1e-5 is not tiny yet: the vector normalizes on it alone.
        {Vector3f(1e-5f, 0, 0), Vector3f(1, 0, 0), 1e5f},
        {Vector3f(0, -1e-5f, 9e-6f), Vector3f(0, -1, 0), 1e5f},
        {Vector3f(3, 0, -4), Vector3f(0.6f, 0, -0.8f), 0.2f},
        // Squaring these would overflow a float.
        {Vector3f(3e30f, 4e30f, 0), Vector3f(0.6f, 0.8f, 0), 2e-31f},
        // Ties keep the earlier axis.
        {Vector3f(-2, 2, 0), Vector3f(-0.70710677f, 0.70710677f, 0), 0.35355339f},
    };
    for (const RobustCase& c : cases)
    {
        // No case expects -1, so a call that left the output unwritten would fail.
        float invLength = -1.0f;
        const Vector3f result = NormalizeRobust(c.input, invLength);
        EXPECT_TRUE(CompareApproximately(result, c.expected, 1e-6f))
            << c.input.x << "," << c.input.y << "," << c.input.z << " -> " << result.x << "," << result.y << ","
            << result.z;
        // Expected values run from 2e-31 to 1e5, so the tolerance scales with them. For the zero
        // vector it is 0 and the result must match exactly.
        EXPECT_NEAR(invLength, c.invLength, std::fabs(c.invLength) * 1e-5f);
    }
}

TEST(Vector3, OrthoNormalizeMakesUnitPerpendicularPair)
{
    const Vector3f pairs[][2] = {
        {Vector3f(2, 0, 0), Vector3f(1, 1, 0)},
        {Vector3f(0, 0, 0), Vector3f(0, 3, 0)},   // degenerate a becomes the x axis
        {Vector3f(0, 0, 5), Vector3f(0, 0, 2)},   // b parallel to a is replaced
        {Vector3f(1, 2, 3), Vector3f(-4, 0.5f, 2)},
    };
    for (const auto& pair : pairs)
    {
        // OrthoNormalize works in place, so it gets copies of the constant pairs.
        Vector3f a = pair[0], b = pair[1];
        OrthoNormalize(&a, &b);
        EXPECT_NEAR(Magnitude(a), 1.0f, 1e-6f);
        EXPECT_NEAR(Magnitude(b), 1.0f, 1e-6f);
        EXPECT_NEAR(Dot(a, b), 0.0f, 1e-6f);
    }

    // The loop accepts any perpendicular unit pair; this fixes which axes the degenerate input
    // yields.
    Vector3f a(0, 0, 0), b(0, 3, 0);
    OrthoNormalize(&a, &b);
    EXPECT_EQ(a, Vector3f::xAxis);
    EXPECT_EQ(b, Vector3f::yAxis);
}

TEST(Vector3, OrthoNormalVectorFastIsPerpendicularOnBothBranches)
{
    const Vector3f normals[] = {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Normalize(Vector3f(0.2f, 0.1f, 0.9f)),
                                Normalize(Vector3f(0.7f, 0.7f, 0.1f))};
    for (const Vector3f& n : normals)
    {
        const Vector3f p = OrthoNormalVectorFast(n);
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-6f);
        EXPECT_NEAR(Dot(p, n), 0.0f, 1e-6f);
    }
    // Any rotation about the normal would pass the loop, so the exact vector, sign included, is
    // pinned here.
    EXPECT_EQ(OrthoNormalVectorFast(Vector3f(0, 0, 1)), Vector3f(0, -1, 0));
    EXPECT_EQ(OrthoNormalVectorFast(Vector3f(1, 0, 0)), Vector3f(0, 1, 0));
}
} // namespace

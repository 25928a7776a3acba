// Tests of quaternion products, interpolation and the Euler and matrix conversions.
#include <gtest/gtest.h>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
TEST(Quaternion, LayoutIsXYZWWithScalarLast)
{
    // The constructor takes x, y, z, w in this same order, which the literal quaternions in the
    // tests below rely on.
    const Quaternionf q = Quaternionf::identity();
    const float* f = q.GetPtr();
    EXPECT_EQ(f[0], 0.0f);
    EXPECT_EQ(f[1], 0.0f);
    EXPECT_EQ(f[2], 0.0f);
    EXPECT_EQ(f[3], 1.0f);
}

TEST(Quaternion, ProductAppliesRightOperandFirst)
{
    const Quaternionf rx = AxisAngleToQuaternion(Vector3f::xAxis, kHalfPI);
    const Quaternionf ry = AxisAngleToQuaternion(Vector3f::yAxis, kHalfPI);
    // y after x: z goes to -y (x turn), then -y stays -y under a y turn.
    const Vector3f v = RotateVectorByQuat(ry * rx, Vector3f::zAxis);
    EXPECT_TRUE(CompareApproximately(v, Vector3f(0, -1, 0)));
    // In the other order the y turn takes z to x, and the x turn leaves x where it is.
    const Vector3f w = RotateVectorByQuat(rx * ry, Vector3f::zAxis);
    EXPECT_TRUE(CompareApproximately(w, Vector3f(1, 0, 0)));
}

TEST(Quaternion, SlerpBranches)
{
    const Quaternionf a = AxisAngleToQuaternion(Vector3f::yAxis, 0.3f);
    // q and -q are the same rotation: the sign flip makes the result q itself.
    const Quaternionf flipped = Slerp(a, -a, 0.5f);
    EXPECT_TRUE(SqrMagnitude(flipped - a) < 1e-10f);

    // Far apart: spherical branch, halfway is the half angle and stays unit length.
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::yAxis, 2.0f);
    // The cosine between a and b is that of half the angle between them, cos(0.85) = 0.66, well
    // below the 0.95 where the branches meet. Halfway from 0.3 to 2.0 is 1.15.
    const Quaternionf mid = Slerp(a, b, 0.5f);
    EXPECT_TRUE(CompareApproximately(mid, AxisAngleToQuaternion(Vector3f::yAxis, 1.15f)));

    // Cosine exactly 0.95: the normalised linear branch.
    const Quaternionf p(0, 0, 0, 1);
    const Quaternionf q(std::sqrt(1.0f - 0.95f * 0.95f), 0, 0, 0.95f);
    // The case depends on hitting the limit exactly, so the dot product is asserted before the
    // branch is tested.
    ASSERT_EQ(Dot(p, q), 0.95f);
    Quaternionf lerp = p + (q - p) * 0.25f;
    lerp = lerp / Magnitude(lerp);
    // The expected value is built with the same steps as the linear branch, so the comparison can
    // be exact. The spherical formula would give slightly different numbers.
    EXPECT_EQ(Slerp(p, q, 0.25f), lerp);
}

TEST(Quaternion, AngularDistanceIgnoresSign)
{
    const Quaternionf a = AxisAngleToQuaternion(Vector3f::zAxis, 0.5f);
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::zAxis, 1.5f);
    // The distance is the angle of the rotation from a to b, 1.5 - 0.5, and not the half angle
    // that the dot product gives.
    EXPECT_NEAR(AngularDistance(a, b), 1.0f, 1e-5f);
    EXPECT_NEAR(AngularDistance(a, -b), 1.0f, 1e-5f);
    EXPECT_EQ(AngularDistance(a, a), 0.0f);
}

TEST(Quaternion, EulerAppliesZThenXThenY)
{
    const Vector3f euler(0.3f, 0.7f, -0.4f);
    const Quaternionf q = EulerToQuaternion(euler);
    // The rightmost factor acts first, so z is the innermost turn.
    const Quaternionf expected = AxisAngleToQuaternion(Vector3f::yAxis, euler.y) *
                                 AxisAngleToQuaternion(Vector3f::xAxis, euler.x) *
                                 AxisAngleToQuaternion(Vector3f::zAxis, euler.z);
    EXPECT_TRUE(CompareApproximately(q, expected));
}

TEST(Quaternion, EulerRoundTripWrapsIntoPositiveRange)
{
    struct Case
    {
        Vector3f euler;
        Vector3f expected;
    };
    const Case cases[] = {
        {Vector3f(0.3f, 0.7f, 1.1f), Vector3f(0.3f, 0.7f, 1.1f)},
        {Vector3f(-0.3f, -0.7f, -1.1f), Vector3f(kTwoPI - 0.3f, kTwoPI - 0.7f, kTwoPI - 1.1f)},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // The three angles differ, so swapped axes would show. Negative angles come back with 2 pi
        // added, -0.3 as about 5.983, while 0 must stay 0 and not become a full turn.
        const Vector3f back = QuaternionToEuler(EulerToQuaternion(c.euler));
        EXPECT_TRUE(CompareApproximately(back, c.expected, 1e-4f)) << back.x << "," << back.y << "," << back.z;
    }
}

TEST(Quaternion, MatrixConversionRoundTrips)
{
    const Quaternionf rotations[] = {
        Quaternionf::identity(),
        Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)),
        AxisAngleToQuaternion(Vector3f::yAxis, kPI), // trace -1
        AxisAngleToQuaternion(Vector3f::xAxis, kPI),
        AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 1)), 3.0f),
    };
    // The trace is 1 + 2 cos(angle), so the first two rotations have a positive trace and the half
    // turns have -1. The turn by 3.0 about the diagonal has about -0.98, with all three diagonal
    // elements near -0.327, so none is clearly the largest.
    for (const Quaternionf& q : rotations)
    {
        Matrix3x3f m;
        QuaternionToMatrix(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        EXPECT_TRUE(CompareApproximately(back, q)) << back.x << "," << back.y << "," << back.z << "," << back.w;
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);

        Matrix4x4f m4;
        m4.SetZero();
        // A stale translation is planted here to show that the conversion overwrites the whole
        // matrix: the position must come back as zero and element 15 as 1.
        m4.m_Data[12] = 5.0f;
        QuaternionToMatrix(q, m4);
        EXPECT_EQ(m4.GetPosition(), Vector3f::zero);
        EXPECT_EQ(m4.m_Data[15], 1.0f);
        EXPECT_EQ(Matrix3x3f(m4).Get(1, 2), m.Get(1, 2));
    }
}

TEST(Quaternion, HalfTurnAboutYTakesLargestDiagonalBranch)
{
    // Trace -1 with m(1,1) the largest diagonal element: only y is non-zero.
    const Matrix3x3f m(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    // A half turn has w = cos(90 degrees) = 0 and the axis scaled by sin(90 degrees) = 1.
    EXPECT_EQ(q, Quaternionf(0, 1, 0, 0));
}

TEST(Quaternion, LookRotation)
{
    // The start value is not a rotation, so it can be recognised afterwards: on failure the output
    // is left alone, whereas LookRotationToMatrix writes the identity for a zero forward.
    Quaternionf q = Quaternionf(1, 2, 3, 4);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f::zero, Vector3f::yAxis, &q));
    EXPECT_EQ(q, Quaternionf(1, 2, 3, 4));

    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f::yAxis, &q));
    // The result turns z onto forward. Up is already perpendicular to forward here, so y stays
    // exactly where it was.
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f::zAxis), Vector3f::xAxis));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f::yAxis), Vector3f::yAxis));
}
} // namespace

// Tests of Matrix3x3f inversion, from-to rotation, Euler extraction and look rotation.
#include <gtest/gtest.h>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
void ExpectMatrix3x3Near(const Matrix3x3f& actual, const Matrix3x3f& expected, float eps = 1e-5f)
{
    // The index in a failure message follows storage order, so element 3 is row 0, column 1. An
    // eps of 0 asks for equal values.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual[i], expected[i], eps) << "element " << i;
}

TEST(Matrix3x3, ElementsAreColumnMajor)
{
    // The constructor takes its nine numbers row by row, although they are stored column by
    // column.
    const Matrix3x3f m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m.Get(0, 1), 2.0f);
    EXPECT_EQ(m[3], 2.0f); // row 0, column 1 at 0 + 3 * 1
    EXPECT_EQ(m[1], 4.0f);
}

TEST(Matrix3x3, InvertAndSingularResult)
{
    Matrix3x3f m(2, 0, 1, 0, 3, 0, 1, 0, 1);
    // Invert overwrites the matrix, so the input is kept for the product below. Its determinant is
    // 2 * 3 * 1 - 1 * 3 * 1 = 3.
    const Matrix3x3f original = m;
    ASSERT_TRUE(m.Invert());
    ExpectMatrix3x3Near(original * m, Matrix3x3f::identity);

    // The second row is twice the first, so the determinant is 0.
    Matrix3x3f singular(1, 2, 3, 2, 4, 6, 0, 1, 1);
    EXPECT_FALSE(singular.Invert());
    // A failed inversion does not keep the input: it leaves the matrix equal to a default-made
    // one.
    ExpectMatrix3x3Near(singular, Matrix3x3f(), 0.0f);

    Matrix3x3f scaled;
    scaled.SetScale(Vector3f(2, 4, 8));
    ASSERT_TRUE(scaled.InvertTranspose());
    // A diagonal matrix is its own transpose, so the result is just the reciprocals of 2, 4 and 8.
    ExpectMatrix3x3Near(scaled, Matrix3x3f(0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f));
}

TEST(Matrix3x3, OrthoNormalBasisInverseHasBasisAsRows)
{
    Matrix3x3f m;
    m.SetOrthoNormalBasisInverse(Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(-1, 0, 0));
    // With the basis vectors as rows, each output component is the dot product with one of them.
    // The first basis vector therefore maps to x and the third to z.
    EXPECT_EQ(m.MultiplyVector3(Vector3f(0, 0, 1)), Vector3f(1, 0, 0));
    EXPECT_EQ(m.MultiplyVector3(Vector3f(-1, 0, 0)), Vector3f(0, 0, 1));
}

struct FromToCase
{
    Vector3f from;
    Vector3f to;
};

TEST(Matrix3x3, FromToRotationMapsFromOntoTo)
{
    const FromToCase cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(0, 0, 1), Vector3f(0, 0, -1)},                      // opposite, uses x cross
        {Vector3f(1, 0, 0), Vector3f(-1, 0, 0)},                      // opposite, falls back to y cross
        {Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-1, 0.5f, 2))},
        {Vector3f(0, 1, 0), Vector3f(0, 1, 0)},                       // equal: identity
    };
    for (const FromToCase& c : cases)
    {
        Matrix3x3f m;
        m.SetFromToRotation(c.from, c.to);
        EXPECT_TRUE(CompareApproximately(m.MultiplyVector3(c.from), c.to, 1e-5f));
        Matrix3x3f product = m;
        product.Transpose();
        // The transpose times the matrix is the identity when the columns have unit length and are
        // perpendicular, so scale or shear would show here even if from still landed on to.
        product *= m;
        ExpectMatrix3x3Near(product, Matrix3x3f::identity); // a rotation
    }

    Matrix3x3f same;
    same.SetFromToRotation(Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    // Equal vectors must give the identity without rounding error, hence the tolerance of 0.
    ExpectMatrix3x3Near(same, Matrix3x3f::identity, 0.0f);

    // x onto -x: left = x cross y = z, up = z cross x = y, a half turn about y.
    Matrix3x3f opposite;
    opposite.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    ExpectMatrix3x3Near(opposite, Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1), 0.0f);
}

TEST(Matrix3x3, MatrixToEulerCases)
{
    Vector3f e;
    EXPECT_TRUE(MatrixToEuler(Matrix3x3f::identity, e));
    EXPECT_EQ(e, Vector3f(0, 0, 0));

    // m(1,2) = -1: gimbal lock with x = pi/2 and z = 0.
    Matrix3x3f lockDown;
    QuaternionToMatrix(AxisAngleToQuaternion(Vector3f::xAxis, kHalfPI), lockDown);
    // The turn is built from rounded sines and cosines, so the element is set to exactly -1 to
    // make sure that the gimbal lock case is taken.
    lockDown.Get(1, 2) = -1.0f;
    // At gimbal lock the function returns false but still fills in usable angles, which the next
    // checks read.
    EXPECT_FALSE(MatrixToEuler(lockDown, e));
    EXPECT_FLOAT_EQ(e.x, kHalfPI);
    EXPECT_EQ(e.z, 0.0f);
    float expectedY = std::atan2(lockDown.Get(0, 1), lockDown.Get(0, 0));
    // The same wrap as in the conversion: 2 pi is added only below -0.0001, so a tiny negative
    // rounding error does not turn into almost a full turn.
    if (expectedY < -0.0001f)
        expectedY += kTwoPI;
    EXPECT_FLOAT_EQ(e.y, expectedY);

    // m(1,2) = +1: x = -pi/2 wrapped to 3pi/2.
    Matrix3x3f lockUp;
    QuaternionToMatrix(AxisAngleToQuaternion(Vector3f::xAxis, -kHalfPI), lockUp);
    lockUp.Get(1, 2) = 1.0f;
    EXPECT_FALSE(MatrixToEuler(lockUp, e));
    EXPECT_FLOAT_EQ(e.x, 1.5f * kPI);

    // A small negative angle inside the tolerance stays negative.
    Matrix3x3f small;
    QuaternionToMatrix(AxisAngleToQuaternion(Vector3f::zAxis, -0.00005f), small);
    EXPECT_TRUE(MatrixToEuler(small, e));
    EXPECT_NEAR(e.z, -0.00005f, 1e-7f);
    // -0.00005 lies above the wrap limit of -0.0001, so 2 pi is not added.
    EXPECT_LT(e.z, 0.0f);
}

TEST(Matrix3x3, LookRotationRejectsDegenerateInput)
{
    struct Case
    {
        Vector3f forward;
        Vector3f up;
        bool identityOnFailure;
    };
    // The first case has no direction to normalise, the second has forward parallel to up, so
    // their cross product is zero, and the third has a NaN component.
    const Case failing[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), true},
        {Vector3f(0, 2, 0), Vector3f(0, 1, 0), true},
        {Vector3f(NAN, 0, 1), Vector3f(0, 1, 0), false},
    };
    for (const Case& c : failing)
    {
        // Filling the matrix with nines makes a written identity distinguishable from an output
        // that was not touched.
        Matrix3x3f m(9, 9, 9, 9, 9, 9, 9, 9, 9);
        EXPECT_FALSE(LookRotationToMatrix(c.forward, c.up, &m));
        if (c.identityOnFailure)
            ExpectMatrix3x3Near(m, Matrix3x3f::identity, 0.0f);
        else
            EXPECT_EQ(m[0], 9.0f); // left unchanged
    }

    Matrix3x3f m;
    // Neither vector has unit length: lengths 3 and 5 must be normalised away, or the result would
    // carry scale.
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 3), Vector3f(0, 5, 0), &m));
    ExpectMatrix3x3Near(m, Matrix3x3f::identity);
}
} // namespace

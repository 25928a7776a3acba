// Tests of Matrix4x4f layout, builders, projections, inversion and point transforms.
#include <gtest/gtest.h>

#include "Runtime/Math/Matrix4x4.h"

namespace
{
void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float eps = 1e-5f)
{
    // The index in a failure message follows storage order, so element 12 is row 0, column 3. An
    // eps of 0 asks for equal values.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], eps) << "element " << i;
}

Matrix4x4f FromRows(std::initializer_list<float> rows)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : rows)
    {
        // Lists are written row by row, as on paper, while the matrix stores columns: the fifth
        // value, i = 4, goes to row 1, column 0. A list must hold 16 values, since this loop fills
        // the matrix and more would index outside it.
        m.Get(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}

TEST(Matrix4x4, ColumnMajorWithTranslationIn12To14)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(7, 8, 9));
    EXPECT_EQ(m[12], 7.0f);
    EXPECT_EQ(m[13], 8.0f);
    EXPECT_EQ(m[14], 9.0f);
    EXPECT_EQ(m.Get(0, 3), 7.0f);
    EXPECT_EQ(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(8, 9, 10));

    const float data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The array constructor takes storage order, unlike FromRows above: index 1 is row 1, column
    // 0, and index 4 is row 0, column 1.
    const Matrix4x4f d(data);
    EXPECT_EQ(d.Get(1, 0), 2.0f);
    EXPECT_EQ(d.Get(0, 1), 5.0f);
}

TEST(Matrix4x4, ProductAppliesRightOperandFirst)
{
    Matrix4x4f t, s;
    t.SetTranslate(Vector3f(1, 0, 0));
    s.SetScale(Vector3f(2, 2, 2));
    // Scaling first gives 1 * 2 + 1 = 3. In the other order the translation is scaled too: (1 + 1)
    // * 2 = 4.
    EXPECT_EQ((t * s).MultiplyPoint3(Vector3f(1, 0, 0)), Vector3f(3, 0, 0));
    EXPECT_EQ((s * t).MultiplyPoint3(Vector3f(1, 0, 0)), Vector3f(4, 0, 0));

    Matrix4x4f inPlace = t;
    inPlace *= s;
    ExpectMatrixNear(inPlace, t * s, 0.0f);

    // Scale and Translate post-multiply.
    Matrix4x4f scaled = t;
    scaled.Scale(Vector3f(2, 2, 2));
    ExpectMatrixNear(scaled, t * s, 0.0f);
    Matrix4x4f translated = s;
    translated.Translate(Vector3f(1, 0, 0));
    ExpectMatrixNear(translated, s * t, 0.0f);

    Matrix4x4f affine;
    // Both inputs have the last row 0, 0, 0, 1. The comparison covers all 16 elements, so the
    // affine product must also write that row.
    MultiplyMatrices3x4(t, s, affine);
    ExpectMatrixNear(affine, t * s, 0.0f);
}

TEST(Matrix4x4, TRSAndInverse)
{
    const Vector3f pos(1, -2, 3);
    // The quaternion is normalised first, because the conversion to a rotation matrix expects unit
    // length.
    const Quaternionf q = Normalize(Quaternionf(0.2f, -0.4f, 0.1f, 0.8f));
    Matrix4x4f tr, inverse;
    tr.SetTR(pos, q);
    inverse.SetTRInverse(pos, q);
    // SetTRInverse builds the inverse from the same position and rotation without a general
    // inversion, so the product with tr has to cancel.
    ExpectMatrixNear(tr * inverse, Matrix4x4f::identity);

    Matrix4x4f trs;
    trs.SetTRS(pos, q, Vector3f(2, 3, 4));
    Matrix4x4f expected = tr;
    // Scale post-multiplies, so it acts before rotation and translation, which is the order SetTRS
    // uses.
    expected.Scale(Vector3f(2, 3, 4));
    ExpectMatrixNear(trs, expected);
}

struct TransformTypeCase
{
    Vector3f scale;
    TransformType type;
    // For a non-uniform scale the function reports 1, not one of the axis lengths.
    float uniformScale;
};

TEST(Matrix4x4, ComputeTransformType)
{
    const TransformTypeCase cases[] = {
        {Vector3f(1, 1, 1), kTransformTypeNoScale, 1.0f},
        {Vector3f(2, 2, 2), kTransformTypeUniformScale, 2.0f},
        {Vector3f(2, 2, 3), kTransformTypeNonUniformScale, 1.0f},
        {Vector3f(1, 0, 1), kTransformTypeNonUniformScale, 1.0f},
        {Vector3f(-2, 2, 2), kTransformTypeUniformScale, 2.0f}, // mirroring is not reported here
    };
    for (const TransformTypeCase& c : cases)
    {
        Matrix4x4f m;
        // The turn spreads the scale over several elements, so the type has to come from the
        // lengths of the axes and not from the diagonal. A length has no sign, which is why -2, 2,
        // 2 gives 2.
        m.SetTRS(Vector3f(5, 6, 7), AxisAngleToQuaternion(Vector3f::yAxis, 0.5f), c.scale);
        // -1 is not a result in either table, so a call that left the output unset would fail the
        // check below.
        float uniformScale = -1.0f;
        EXPECT_EQ(ComputeTransformType(m, uniformScale), c.type);
        EXPECT_NEAR(uniformScale, c.uniformScale, 1e-5f);
    }
    // The edges of a tolerance of a quarter, on axis lengths that are exact: lengths within 1 ± eps, both
    // ends included, are no scale; a longest axis below 1 + eps times the shortest is a uniform scale.
    const TransformTypeCase edges[] = {
        {Vector3f(0.75f, 0.75f, 0.75f), kTransformTypeNoScale, 1.0f},
        {Vector3f(1.25f, 0.75f, 1.0f), kTransformTypeNoScale, 1.0f},
        {Vector3f(0.5f, 0.5f, 0.5f), kTransformTypeUniformScale, 0.5f},
        {Vector3f(2.0f, 2.25f, 2.0f), kTransformTypeUniformScale, 2.0f},
        {Vector3f(2.0f, 2.5f, 2.0f), kTransformTypeNonUniformScale, 1.0f},
        {Vector3f(0.0f, 0.0f, 0.0f), kTransformTypeNonUniformScale, 1.0f},
    };
    // With eps 0.25 the lengths 0.75 to 1.25 count as no scale. For a shortest axis of 2 the limit
    // is 2 * 1.25 = 2.5: 2.25 is still uniform, 2.5 is not. For all zeros the longest axis, 0, is
    // not below 0, so the result is non-uniform.
    for (const TransformTypeCase& c : edges)
    {
        Matrix4x4f m;
        // No rotation here: its rounding would move the lengths off the exact edges.
        m.SetTRS(Vector3f(5, 6, 7), Quaternionf::identity(), c.scale);
        float uniformScale = -1.0f;
        EXPECT_EQ(ComputeTransformType(m, uniformScale, 0.25f), c.type) << c.scale.x << " " << c.scale.y;
        EXPECT_EQ(uniformScale, c.uniformScale) << c.scale.x << " " << c.scale.y;
    }
}

TEST(Matrix4x4, InvertFullAndSingular)
{
    const Matrix4x4f m = FromRows({2, 0, 0, 1, 0, 0, 3, 2, 0, 1, 0, 3, 1, 0, 0, 4}); // needs pivoting
    Matrix4x4f inv;
    ASSERT_TRUE(InvertMatrix4x4_Full(m.GetPtr(), inv.GetPtr()));
    ExpectMatrixNear(m * inv, Matrix4x4f::identity);

    Matrix4x4f same = m;
    ASSERT_TRUE(same.Invert_Full()); // in and out the same array
    // Inverting in place must give exactly the numbers of the call with separate arrays.
    ExpectMatrixNear(same, inv, 0.0f);

    // The second row is twice the first, so no inverse exists.
    Matrix4x4f singular = FromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 1, 1, 1});
    // Starting from the identity shows that a failed call overwrites its output instead of leaving
    // it alone.
    Matrix4x4f out = Matrix4x4f::identity;
    EXPECT_FALSE(InvertMatrix4x4_Full(singular.GetPtr(), out.GetPtr()));
    ExpectMatrixNear(out, Matrix4x4f(), 0.0f);
}

TEST(Matrix4x4, InvertGeneral3D)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(4, 5, 6), Normalize(Quaternionf(0.3f, 0.1f, -0.2f, 0.9f)), Vector3f(2, 0.5f, 3));
    Matrix4x4f inv;
    ASSERT_TRUE(InvertMatrix4x4_General3D(m.GetPtr(), inv.GetPtr()));
    ExpectMatrixNear(m * inv, Matrix4x4f::identity);
    // Index 3 is row 3, column 0 and index 15 is row 3, column 3. They are compared exactly,
    // because the inverse of an affine matrix keeps the last row 0, 0, 0, 1.
    EXPECT_EQ(inv[3], 0.0f);
    EXPECT_EQ(inv[15], 1.0f);

    // Scale 1e-5 on every axis: det^2 = 1e-30 is below the threshold.
    Matrix4x4f tiny;
    tiny.SetScale(Vector3f(1e-5f, 1e-5f, 1e-5f));
    Matrix4x4f out = Matrix4x4f::identity;
    EXPECT_FALSE(InvertMatrix4x4_General3D(tiny.GetPtr(), out.GetPtr()));
    ExpectMatrixNear(out, Matrix4x4f(), 0.0f);
}

TEST(Matrix4x4, DeterminantInDoublePrecision)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 3, 4));
    EXPECT_EQ(m.GetDeterminant(), 24.0);

    // 1e20^4 overflows a float but not a double.
    m.SetScale(Vector3f(1e20f, 1e20f, 1e20f));
    // Element 15 is the fourth factor on the diagonal. The result near 1e80 is divided down
    // because 1e20f is itself a rounded value, so a relative check is needed.
    m.m_Data[15] = 1e20f;
    EXPECT_NEAR(m.GetDeterminant() / 1e80, 1.0, 1e-5);

    // Swapping the two middle rows leaves 1 * 3 * (2 * 4 - 1 * 1) = 21, and the swap changes the
    // sign.
    EXPECT_NEAR(FromRows({2, 0, 0, 1, 0, 0, 3, 2, 0, 1, 0, 3, 1, 0, 0, 4}).GetDeterminant(), -21.0, 1e-9);
}

TEST(Matrix4x4, Projections)
{
    Matrix4x4f p;
    // Half of 90 degrees has a tangent of 1, so element (1,1) is 1 and element (0,0) is 1 / 2 for
    // the aspect. Depth uses near 1 and far 11: -(11 + 1) / 10 = -1.2 and -2 * 11 * 1 / 10 = -2.2.
    p.SetPerspective(90.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(p.Get(0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(p.Get(1, 1), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p.Get(2, 2), -1.2f);
    EXPECT_FLOAT_EQ(p.Get(2, 3), -2.2f);
    // This element makes w equal to -z, the distance in front of a camera that looks down -z.
    EXPECT_EQ(p.Get(3, 2), -1.0f);
    EXPECT_EQ(p.Get(3, 3), 0.0f);
    Vector3f ndc;
    // On the near plane z is 1.2 - 2.2 = -1 with w = 1. On the far plane it is 13.2 - 2.2 = 11
    // with w = 11, which divides to 1.
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 0, -1), ndc));
    EXPECT_NEAR(ndc.z, -1.0f, 1e-6f);
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 0, -11), ndc));
    EXPECT_NEAR(ndc.z, 1.0f, 1e-6f);

    // Off-centre, top before bottom: the symmetric case matches the field-of-view form.
    Matrix4x4f frustum;
    frustum.SetPerspective(-2.0f, 2.0f, 1.0f, -1.0f, 1.0f, 11.0f);
    ExpectMatrixNear(frustum, p, 1e-6f);

    Matrix4x4f o;
    // Here bottom comes before top, unlike in the frustum form above. The corner (2, 3, -5) on the
    // far plane maps to (1, 1, 1).
    o.SetOrtho(-2, 2, -1, 3, 1, 5);
    EXPECT_TRUE(CompareApproximately(o.MultiplyPoint3(Vector3f(2, 3, -5)), Vector3f(1, 1, 1)));
    EXPECT_TRUE(CompareApproximately(o.MultiplyPoint3(Vector3f(-2, -1, -1)), Vector3f(-1, -1, -1)));
}

TEST(Matrix4x4, IdentityAndApproximateComparisonAreStrict)
{
    Matrix4x4f m = Matrix4x4f::identity;
    EXPECT_TRUE(m.IsIdentity(1e-5f));
    // Element 5 is on the diagonal, so it differs from the identity by exactly 0.5.
    m.m_Data[5] = 1.5f;
    EXPECT_FALSE(m.IsIdentity(0.5f)); // a difference equal to eps fails
    EXPECT_TRUE(m.IsIdentity(0.50001f));
    EXPECT_FALSE(CompareApproximately(m, Matrix4x4f::identity, 0.5f));
}

TEST(Matrix4x4, TransformPointsPlainStridedAndInPlace)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::zAxis, kHalfPI), Vector3f(2, 2, 2));
    // The first point shows the order: scaled to (2, 0, 0), turned to (0, 2, 0), moved to (1, 4,
    // 3). The 3x3 form stops before the move.
    const Vector3f in[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 1)};

    Vector3f out[3];
    TransformPoints3x4(m, in, out, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(CompareApproximately(out[i], m.MultiplyPoint3(in[i])));
    TransformPoints3x3(m, in, out, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(CompareApproximately(out[i], m.MultiplyVector3(in[i])));

    // Points inside an interleaved vertex of 5 floats, written back in place.
    struct Vertex
    {
        Vector3f position;
        float uv[2];
    };
    Vertex vertices[3];
    for (int i = 0; i < 3; ++i)
        vertices[i] = {in[i], {9, 9}};
    // The strides are in bytes, here 20 for five floats. Source and destination are the same, so a
    // point must be read whole before its x is written.
    TransformPoints3x4(m, &vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(CompareApproximately(vertices[i].position, m.MultiplyPoint3(in[i])));
        // The uv values lie between the positions and would change if a write ran past three
        // floats.
        EXPECT_EQ(vertices[i].uv[0], 9.0f);
    }

    Vector3f untouched[1] = {Vector3f(4, 4, 4)};
    TransformPoints3x4(m, in, untouched, 0);
    // A negative count, like 0, must write nothing.
    TransformPoints3x4(m, in, untouched, -1);
    EXPECT_EQ(untouched[0], Vector3f(4, 4, 4));
}
} // namespace

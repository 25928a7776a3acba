// Tests of the matrix kernels against the plain matrix product.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixKernels.h"

namespace
{
// Deterministic pseudo-random matrices with entries in [-2, 2].
Matrix4x4f MakeMatrix(uint32_t seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
    {
        // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same matrix on each platform.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Dividing by 2^24 gives 0 up to but not including
        // 1, which is then stretched to the range. Seed 1 starts with 3967065 / 2^24 = 0.2365, so
        // about -1.054.
        m[i] = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 4.0f - 2.0f;
    }
    return m;
}

void ExpectNear(const float* actual, const Matrix4x4f& expected, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], eps) << "element " << i;
}

TEST(MatrixKernels, CopyAndTranspose)
{
    const Matrix4x4f m = MakeMatrix(1);
    Matrix4x4f copy;
    CopyMatrix_NEON(m.GetPtr(), copy.GetPtr());
    // Copying and transposing only move values, so these checks allow no tolerance.
    ExpectNear(copy.GetPtr(), m, 0.0f);

    Matrix4x4f t;
    TransposeMatrix4x4_NEON(m.GetPtr(), t.GetPtr());
    EXPECT_EQ(t.Get(0, 3), m.Get(3, 0));
    EXPECT_EQ(t.Get(2, 1), m.Get(1, 2));
    // In place, twice: back to the input.
    TransposeMatrix4x4_NEON(t.GetPtr(), t.GetPtr());
    ExpectNear(t.GetPtr(), m, 0.0f);

    Matrix4x4f identity = Matrix4x4f::identity;
    TransposeMatrix4x4_NEON(identity.GetPtr(), identity.GetPtr());
    ExpectNear(identity.GetPtr(), Matrix4x4f::identity, 0.0f);
}

TEST(MatrixKernels, ProductsMatchPlainProduct)
{
    for (uint32_t seed = 0; seed < 8; ++seed)
    {
        // Left matrices use odd seeds and right matrices even ones, so no two inputs in this loop
        // share a seed.
        const Matrix4x4f a = MakeMatrix(seed * 2 + 11);
        const Matrix4x4f b = MakeMatrix(seed * 2 + 12);
        Matrix4x4f out;
        MultiplyMatrices4x4_NEON(a.GetPtr(), b.GetPtr(), out.GetPtr());
        // The tolerance lets the kernel round differently from the plain product. The next test is
        // the one that demands equal bits.
        ExpectNear(out.GetPtr(), a * b);

        Matrix4x4f inPlace = a;
        // The output is the left operand, so the kernel must load what it still needs of it before
        // storing a column.
        MultiplyMatrices4x4_NEON(inPlace.GetPtr(), b.GetPtr(), inPlace.GetPtr());
        ExpectNear(inPlace.GetPtr(), a * b);
    }
}

// The engine's product is summed element by element, left to right: the same bits as this loop,
// zeros' signs included (an affine right side adds a3 * +0 to every rotation element).
TEST(MatrixKernels, ProductIsTheElementByElementSumBitForBit)
{
    for (uint32_t seed = 0; seed < 16; ++seed)
    {
        Matrix4x4f a = MakeMatrix(seed * 2 + 31);
        Matrix4x4f b = MakeMatrix(seed * 2 + 32);
        // Even seeds keep general matrices with a full last row; odd seeds take the affine form.
        if (seed & 1)
        {
            // Affine sides with negative zeros and a negative translation, as transforms make them.
            a.Get(3, 0) = a.Get(3, 1) = a.Get(3, 2) = 0.0f;
            a.Get(3, 3) = 1.0f;
            a.Get(0, 0) = -0.0f;
            a.Get(0, 3) = -3.0f;
            b.Get(3, 0) = b.Get(3, 1) = b.Get(3, 2) = 0.0f;
            b.Get(3, 3) = 1.0f;
            // Row 3 of column 1 shows why the fourth term matters: three products 0 * -0 sum to
            // -0, and adding 1 * +0 makes +0. A product that skipped the last term would leave -0.
            b.Get(0, 1) = b.Get(1, 1) = b.Get(2, 1) = -0.0f;
        }
        Matrix4x4f expected;
        // Floating-point addition is not associative, so the order of the four terms in this sum
        // is part of what is tested.
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
                expected.Get(row, c) = a.Get(row, 0) * b.Get(0, c) + a.Get(row, 1) * b.Get(1, c) +
                                       a.Get(row, 2) * b.Get(2, c) + a.Get(row, 3) * b.Get(3, c);
        Matrix4x4f out;
        MultiplyMatrices4x4(&a, &b, &out);
        // Bytes are compared because -0 == +0 holds for floats, so a value comparison would miss a
        // wrong sign.
        EXPECT_EQ(0, std::memcmp(out.GetPtr(), expected.GetPtr(), sizeof(float) * 16)) << "seed " << seed;
        Matrix4x4f inPlace = a;
        MultiplyMatrices4x4(&inPlace, &b, &inPlace);
        EXPECT_EQ(0, std::memcmp(inPlace.GetPtr(), expected.GetPtr(), sizeof(float) * 16)) << "seed " << seed;
    }
}

TEST(MatrixKernels, ArrayProductsWriteExactlyCountResults)
{
    // An odd count makes sure that a kernel working on several matrices at a time also handles the
    // remainder.
    const int kCount = 3;
    const Matrix4x4f base = MakeMatrix(99);
    std::vector<Matrix4x4f> a, b;
    for (int i = 0; i < kCount; ++i)
    {
        a.push_back(MakeMatrix(100 + i));
        b.push_back(MakeMatrix(200 + i));
    }

    const float kSentinel = 12345.0f;
    // One matrix more than the count follows the results. Its sentinel values show whether a
    // kernel writes past the end.
    std::vector<Matrix4x4f> out(kCount + 1);
    for (float& f : out[kCount].m_Data)
        f = kSentinel;
    // The kernels take a pointer to the first float and step through the matrices as one run of 16
    // floats each, which the vectors provide.
    MultiplyMatrixArray4x4_NEON(a[0].GetPtr(), b[0].GetPtr(), out[0].GetPtr(), kCount);
    for (int i = 0; i < kCount; ++i)
        ExpectNear(out[i].GetPtr(), a[i] * b[i]);
    EXPECT_EQ(out[kCount].m_Data[0], kSentinel);

    MultiplyMatrixArrayWithBase4x4_NEON(base.GetPtr(), a[0].GetPtr(), b[0].GetPtr(), out[0].GetPtr(), kCount);
    for (int i = 0; i < kCount; ++i)
        ExpectNear(out[i].GetPtr(), (base * a[i]) * b[i], 1e-4f);
    EXPECT_EQ(out[kCount].m_Data[15], kSentinel);

    // Skinning writes over the poses.
    std::vector<Matrix4x4f> poses = a;
    // The poses are a copy, so that a still holds the inputs for the expected values after the
    // output has replaced them.
    MultiplyMatrixArrayWithBase4x4_NEON(base.GetPtr(), poses[0].GetPtr(), b[0].GetPtr(), poses[0].GetPtr(), kCount);
    for (int i = 0; i < kCount; ++i)
        ExpectNear(poses[i].GetPtr(), (base * a[i]) * b[i], 1e-4f);

    Matrix4x4f untouched = Matrix4x4f::identity;
    // A count of 0 must leave the output as it was.
    MultiplyMatrixArray4x4_NEON(a[0].GetPtr(), b[0].GetPtr(), untouched.GetPtr(), 0);
    ExpectNear(untouched.GetPtr(), Matrix4x4f::identity, 0.0f);
}

TEST(MatrixKernels, SkinningWithBaseTranslationAndBindScale)
{
    Matrix4x4f base, pose, bind;
    base.SetTranslate(Vector3f(1, 0, 0));
    pose.SetTranslate(Vector3f(0, 2, 0));
    bind.SetScale(Vector3f(3, 3, 3));
    Matrix4x4f out;
    // The result is base * pose * bind, so the bind scale acts first and does not touch the
    // translations: the position stays (1, 2, 0) and is not multiplied by 3.
    MultiplyMatrixArrayWithBase4x4_NEON(base.GetPtr(), pose.GetPtr(), bind.GetPtr(), out.GetPtr(), 1);
    EXPECT_EQ(out.GetPosition(), Vector3f(1, 2, 0));
    EXPECT_EQ(out.Get(0, 0), 3.0f);
    EXPECT_EQ(out.Get(1, 1), 3.0f);
    EXPECT_EQ(out.Get(2, 2), 3.0f);
    EXPECT_EQ(out.Get(3, 3), 1.0f);

    const Matrix4x4f identity = Matrix4x4f::identity;
    MultiplyMatrixArrayWithBase4x4_NEON(identity.GetPtr(), identity.GetPtr(), identity.GetPtr(), out.GetPtr(), 1);
    ExpectNear(out.GetPtr(), Matrix4x4f::identity, 0.0f);
}
} // namespace

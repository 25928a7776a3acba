// Bit-packed vectors: integer widths and bytes, float quantisation, the rotation code and time keys.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Filters/Mesh/PackedBitVector.h"

namespace
{
TEST(PackedBitVector, IntegersTakeTheBitWidthOfTheLargest)
{
    PackedIntVector v;
    const uint32_t four[4] = {0, 1, 2, 3};
    v.PackInts(four, 4);
    EXPECT_EQ(2, v.m_BitSize);
    EXPECT_EQ(std::vector<uint8_t>{0xE4}, v.m_Data);
    const uint16_t big = 256;
    v.PackInts(&big, 1);
    EXPECT_EQ(9, v.m_BitSize);
    EXPECT_EQ(2u, v.m_Data.size());
    const uint32_t zeros[3] = {0, 0, 0};
    v.PackInts(zeros, 3);
    EXPECT_EQ(0, v.m_BitSize);
    EXPECT_TRUE(v.m_Data.empty());
    uint32_t out[3] = {7, 7, 7};
    EXPECT_TRUE(v.UnpackInts(out));
    EXPECT_EQ(0u, out[2]);

    // Values that straddle bytes, up to the full 32 bits.
    const uint32_t wide[5] = {0xFFFFFFFFu, 1, 0x80000000u, 12345, 0};
    v.PackInts(wide, 5);
    EXPECT_EQ(32, v.m_BitSize);
    uint32_t back[5];
    ASSERT_TRUE(v.UnpackInts(back));
    EXPECT_EQ(std::vector<uint32_t>(wide, wide + 5), std::vector<uint32_t>(back, back + 5));
    const uint16_t odd[4] = {1000, 3, 511, 777};
    v.PackInts(odd, 4);
    uint16_t oddBack[4];
    ASSERT_TRUE(v.UnpackInts(oddBack));
    EXPECT_EQ(std::vector<uint16_t>(odd, odd + 4), std::vector<uint16_t>(oddBack, oddBack + 4));

    // Stored vectors whose bytes cannot hold their items refuse to unpack.
    v.m_NumItems = 5;
    EXPECT_FALSE(v.UnpackInts(oddBack));
    v.m_NumItems = 4;
    v.m_BitSize = 33;
    EXPECT_FALSE(v.UnpackInts(oddBack));
}

TEST(PackedBitVector, FloatsQuantiseOverTheirRange)
{
    std::vector<float> values;
    for (int i = 0; i <= 100; ++i)
        values.push_back(-5.0f + 0.1f * float(i));
    PackedFloatVector v;
    v.PackFloats(values.data(), 1, 4, int(values.size()), 10, false);
    EXPECT_FLOAT_EQ(-5.0f, v.m_Start);
    EXPECT_NEAR(10.0f, v.m_Range, 1e-5f);
    std::vector<float> out(values.size());
    ASSERT_TRUE(v.UnpackFloats(out.data(), 1, 4, 0, -1));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], out[i], 10.0f / 1023.0f) << i;

    // Chunks: two of three items 16 bytes apart; unpacking from item 3 reads the second chunk.
    const float chunks[8] = {1, 2, 3, 99, 4, 5, 6, 99};
    v.PackFloats(chunks, 3, 16, 2, 16, false);
    EXPECT_EQ(6u, v.Count());
    float second[3];
    ASSERT_TRUE(v.UnpackFloats(second, 3, 12, 3, 1));
    EXPECT_NEAR(4.0f, second[0], 1e-3f);
    EXPECT_NEAR(6.0f, second[2], 1e-3f);
    EXPECT_FALSE(v.UnpackFloats(second, 3, 12, 4, 1)); // past the items

    // Adjusting the bit size follows the range; a range of 0 keeps its single value.
    const float uvs[4] = {0, 0.25f, 0.5f, 4.0f};
    v.PackFloats(uvs, 1, 4, 4, 8, true);
    EXPECT_EQ(10, v.m_BitSize);
    const float same[3] = {2.5f, 2.5f, 2.5f};
    v.PackFloats(same, 1, 4, 3, 8, true);
    EXPECT_EQ(0.0f, v.m_Range);
    float flat[3] = {};
    ASSERT_TRUE(v.UnpackFloats(flat, 1, 4, 0, -1));
    EXPECT_EQ(2.5f, flat[0]);
    EXPECT_EQ(2.5f, flat[2]);
    const float tiny[2] = {0.0f, 1e-6f};
    v.PackFloats(tiny, 1, 4, 2, 8, true);
    EXPECT_GE(v.m_BitSize, 1);
}

// The bit size asked for stays unless adjusting is asked for, whatever the range; a stored range that is
// not above 0 (0, negative or NaN, as damaged data holds) unpacks every item as the start value.
TEST(PackedBitVector, TheBitSizeStaysUnlessAdjustedAndARangeNotAbove0UnpacksFlat)
{
    struct Case
    {
        std::vector<float> values;
        int bitSize;
        bool adjust;
        int expectedBits;
    };
    const Case cases[] = {
        {{0, 0.25f, 0.5f, 4.0f}, 8, false, 8},  // range 4, kept
        {{0, 0.25f, 0.5f, 4.0f}, 8, true, 10},  // range 4, two bits more
        {{0, 0.001f}, 8, false, 8},             // range below 1, kept
        {{3, 3, 3}, 8, false, 8},               // range 0, kept
        {{3, 3, 3}, 8, true, 8},                // range 0: no log2(0) added
        {{0, 1}, 40, false, 32},                // past 32: clamped
    };
    for (const Case& c : cases)
    {
        PackedFloatVector v;
        v.PackFloats(c.values.data(), 1, 4, int(c.values.size()), c.bitSize, c.adjust);
        EXPECT_EQ(c.expectedBits, v.m_BitSize)
            << c.values.size() << " values, " << c.bitSize << (c.adjust ? " adjusted" : "");
    }
    const float ramp[4] = {1, 2, 3, 5};
    for (float range : {0.0f, -2.0f, std::nanf("")})
    {
        PackedFloatVector v;
        v.PackFloats(ramp, 1, 4, 4, 8, false);
        v.m_Range = range;
        float out[4] = {9, 9, 9, 9};
        ASSERT_TRUE(v.UnpackFloats(out, 1, 4, 0, -1)) << range;
        for (float f : out)
            EXPECT_EQ(1.0f, f) << range;
    }
}

TEST(PackedBitVector, QuaternionsPackIn32Bits)
{
    PackedQuatVector v;
    const Quaternionf q(0, 0, 0, -1);
    v.PackQuats(&q, 1);
    ASSERT_EQ(4u, v.m_Data.size());
    uint32_t word;
    std::memcpy(&word, v.m_Data.data(), 4);
    EXPECT_EQ(7u, word & 7u);
    EXPECT_EQ(255u, (word >> 3) & 511u);
    EXPECT_EQ(511u, (word >> 12) & 1023u);
    EXPECT_EQ(511u, (word >> 22) & 1023u);
    Quaternionf back;
    ASSERT_TRUE(v.UnpackQuats(&back));
    EXPECT_NEAR(0.0f, back.x, 0.002f);
    EXPECT_NEAR(0.0f, back.y, 0.002f);
    EXPECT_NEAR(0.0f, back.z, 0.002f);
    EXPECT_NEAR(-1.0f, back.w, 1e-5f);

    const Quaternionf many[3] = {Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), Quaternionf(0.1f, -0.9f, 0.3f, 0.3f),
                                 Quaternionf(0.0f, 0.0f, 0.7071068f, 0.7071068f)};
    v.PackQuats(many, 3);
    Quaternionf out[3];
    ASSERT_TRUE(v.UnpackQuats(out));
    const Quaternionf n1 = many[1];
    const float len = std::sqrt(n1.x * n1.x + n1.y * n1.y + n1.z * n1.z + n1.w * n1.w);
    EXPECT_NEAR(-0.9f / len, out[1].y, 0.01f);
    EXPECT_NEAR(0.5f, out[0].x, 0.01f); // x wins ties
    EXPECT_NEAR(0.7071068f, out[2].z, 0.01f);
    v.m_NumItems = 4;
    EXPECT_FALSE(v.UnpackQuats(out));
}

TEST(PackedBitVector, TimeKeysAreHundredthsFromTheEarliestKey)
{
    CompressedAnimationCurve curve;
    const float times[4] = {0.0f, 0.5f, 0.51f, 2.0f};
    curve.CompressTimeKeys(times, 4);
    std::vector<float> back;
    ASSERT_TRUE(curve.DecompressTimeKeys(back));
    ASSERT_EQ(4u, back.size());
    EXPECT_NEAR(0.5f, back[1], 1e-5f);
    EXPECT_NEAR(0.51f, back[2], 0.0101f);
    EXPECT_NEAR(2.0f, back[3], 1e-5f);
    // Negative times start the count at the earliest key.
    const float early[2] = {-1.0f, 1.0f};
    curve.CompressTimeKeys(early, 2);
    ASSERT_TRUE(curve.DecompressTimeKeys(back));
    EXPECT_NEAR(0.0f, back[0], 1e-5f);
    EXPECT_NEAR(2.0f, back[1], 1e-5f);
}
} // namespace

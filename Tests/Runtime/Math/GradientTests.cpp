// Tests of gradient precomputation, packed blending and stored key-count repair.
#include <gtest/gtest.h>

#include "Runtime/Math/Gradient.h"

namespace
{
TEST(Gradient, DefaultPrecomputesTwoWhiteEntries)
{
    // The colour keys and the alpha keys both start with times 0 and 65535, so merging the two
    // time lists leaves two entries.
    GradientNEW gradient;
    OptimizedGradient optimized;
    gradient.InitializeOptimized(optimized);
    ASSERT_EQ(optimized.count, 2u);
    EXPECT_EQ(optimized.times[0], 0u);
    EXPECT_EQ(optimized.times[1], 65535u);
    EXPECT_EQ(optimized.colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(optimized.colors[1], 0xFFFFFFFFu);
    // rcp holds a 24-bit fixed-point reciprocal of the gap to the entry before: 0x1000000 / 65535
    // is 256 in integer division, plus 1 gives 257.
    EXPECT_EQ(optimized.rcp[1], 257u);
    EXPECT_EQ(optimized.Evaluate(0.3f), ColorRGBA32(255, 255, 255, 255));
}

TEST(Gradient, ColourAndAlphaTimesMergeIntoUniqueSortedEntries)
{
    GradientNEW gradient;
    // A key slot serves two tracks: its r, g and b belong to the colour time with that index and
    // its a to the alpha time with that index. Slot 1 therefore gives its colour at 65535 but its
    // alpha at 32768.
    gradient.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    gradient.m_Keys[1] = ColorRGBA32(200, 100, 50, 0);
    gradient.m_AlphaTimes[1] = 32768;

    OptimizedGradient optimized;
    gradient.InitializeOptimized(optimized);
    // Time 0 is in both lists and is stored once, so two colour times and two alpha times give
    // three entries.
    ASSERT_EQ(optimized.count, 3u);
    EXPECT_EQ(optimized.times[0], 0u);
    EXPECT_EQ(optimized.times[1], 32768u);
    EXPECT_EQ(optimized.times[2], 65535u);
    EXPECT_EQ(optimized.rcp[1], 0x1000000u / 32768u + 1u);
    // The gaps are 32768 and 32767, and both reciprocals come to 513 after the integer division.
    EXPECT_EQ(optimized.rcp[2], 0x1000000u / 32767u + 1u);

    EXPECT_EQ(ColorRGBA32(optimized.colors[0]), ColorRGBA32(0, 0, 0, 255));
    // Halfway in colour (f = 128), alpha already at its last key.
    EXPECT_EQ(ColorRGBA32(optimized.colors[1]), ColorRGBA32(100, 50, 25, 0));
    // Past its last key at 32768 alpha holds that key's value, so it is still 0 here.
    EXPECT_EQ(ColorRGBA32(optimized.colors[2]), ColorRGBA32(200, 100, 50, 0));
}

TEST(Gradient, PackedBlendWorksTwoChannelsAtATime)
{
    // The weight f runs from 0 to 256, not 255, so that 256 gives exactly the second colour.
    struct Case
    {
        uint32_t from, to, f, expected;
    };
    const Case cases[] = {
        {0x00000000u, 0xFFFFFFFFu, 0, 0x00000000u},
        {0x00000000u, 0xFFFFFFFFu, 256, 0xFFFFFFFFu},
        {0x00000000u, 0xC8643219u, 128, 0x6432190Cu},
        {0x10203040u, 0x10203040u, 77, 0x10203040u},
        // A falling channel borrows across its neighbour's lane and carries back.
        {0x00100064u, 0x00100000u, 128, 0x00100032u},
        {0x80FF0000u, 0x00000000u, 128, 0x407F0000u},
    };
    // In the third case the channels 200, 100, 50 and 25 are halved to 100, 50, 25 and 12: the
    // last one drops its fraction. In the last case 0xFF falls to 0x7F.
    for (const Case& c : cases)
        EXPECT_EQ(BlendPackedColors(c.from, c.to, c.f), c.expected) << std::hex << c.from << " " << c.to << " " << c.f;
}

TEST(Gradient, LookupBlendsBetweenEntries)
{
    GradientNEW gradient;
    // Colour and alpha run over the same range here, so r and a must agree at each position.
    gradient.m_Keys[0] = ColorRGBA32(0, 0, 0, 0);
    gradient.m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    OptimizedGradient optimized;
    gradient.InitializeOptimized(optimized);

    struct Case
    {
        float x;
        uint8_t value;
    };
    // Positions below 0 and above 1 take the end entries. The middle is 127.5, and the tolerance
    // of 1 below accepts either neighbour.
    const Case cases[] = {{-1.0f, 0}, {0.0f, 0}, {0.5f, 127}, {1.0f, 255}, {2.0f, 255}};
    for (const Case& c : cases)
    {
        const ColorRGBA32 color = optimized.Evaluate(c.x);
        EXPECT_NEAR(color.r, c.value, 1) << c.x;
        EXPECT_NEAR(color.a, c.value, 1) << c.x;
    }
}

TEST(Gradient, StoredKeyCountsAreRepaired)
{
    GradientNEW noColors;
    noColors.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    noColors.m_Keys[1] = ColorRGBA32(1, 2, 3, 4);
    // With no colour key left, the repair makes two keys of the first key's colour, which gives a
    // constant colour over the whole range.
    noColors.m_NumColorKeys = 0;
    noColors.m_ColorTimes[0] = 500;
    noColors.ValidateKeyCounts();
    EXPECT_EQ(noColors.m_NumColorKeys, 2);
    // The copy takes r, g and b from key 0 but keeps the 4 in a, because that byte belongs to the
    // alpha track, whose count was valid.
    EXPECT_EQ(noColors.m_Keys[1], ColorRGBA32(10, 20, 30, 4));
    // The stored time 500 is replaced as well: the two keys must span 0 to 65535.
    EXPECT_EQ(noColors.m_ColorTimes[0], 0);
    EXPECT_EQ(noColors.m_ColorTimes[1], 65535);

    GradientNEW noAlpha;
    noAlpha.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    // A single alpha key is repaired in the same way, with the alpha of key 0 copied to key 1.
    noAlpha.m_NumAlphaKeys = 1;
    noAlpha.ValidateKeyCounts();
    EXPECT_EQ(noAlpha.m_NumAlphaKeys, 2);
    EXPECT_EQ(noAlpha.m_Keys[1].a, 40);

    GradientNEW tooMany;
    tooMany.m_NumColorKeys = 200;
    tooMany.m_NumAlphaKeys = 9;
    tooMany.ValidateKeyCounts();
    EXPECT_EQ(tooMany.m_NumColorKeys, 8);
    EXPECT_EQ(tooMany.m_NumAlphaKeys, 8);

    // Precomputation alone never reads past the eight slots either.
    GradientNEW unchecked;
    // ValidateKeyCounts is left out on purpose here, so InitializeOptimized has to bound the count
    // itself. Eight colour times and eight alpha times can merge into at most 16 entries.
    unchecked.m_NumColorKeys = 255;
    OptimizedGradient optimized;
    unchecked.InitializeOptimized(optimized);
    EXPECT_LE(optimized.count, 16u);
}
} // namespace

namespace
{
// Three colour keys: each merged entry blends the two keys around it, the one between the first two too.
TEST(Gradient, ThreeKeysBlendEachSpanWithItsOwnKeys)
{
    GradientNEW gradient;
    gradient.m_NumColorKeys = 3;
    gradient.m_ColorTimes[0] = 0;
    gradient.m_ColorTimes[1] = 32768;
    gradient.m_ColorTimes[2] = 65535;
    gradient.m_NumAlphaKeys = 3;
    gradient.m_AlphaTimes[0] = 0;
    gradient.m_AlphaTimes[1] = 16384;
    gradient.m_AlphaTimes[2] = 65535;
    gradient.m_Keys[0] = ColorRGBA32(0, 0, 0, 0);
    gradient.m_Keys[1] = ColorRGBA32(200, 100, 50, 255);
    gradient.m_Keys[2] = ColorRGBA32(0, 0, 0, 255);
    OptimizedGradient optimized;
    gradient.InitializeOptimized(optimized);
    // Three colour times and three alpha times share 0 and 65535, which leaves four entries.
    ASSERT_EQ(optimized.count, 4u);
    // At 16384 the colour is halfway from key 0 to key 1, so 200, 100, 50 becomes 100, 50, 25,
    // while alpha has just reached its own key 1. At 32768 the colour sits on key 1 and alpha
    // blends 255 with 255.
    const uint16_t times[] = {0, 16384, 32768, 65535};
    const ColorRGBA32 colors[] = {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(100, 50, 25, 255), ColorRGBA32(200, 100, 50, 255),
                                  ColorRGBA32(0, 0, 0, 255)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(optimized.times[i], times[i]) << i;
        EXPECT_EQ(ColorRGBA32(optimized.colors[i]), colors[i]) << i;
    }
}
} // namespace

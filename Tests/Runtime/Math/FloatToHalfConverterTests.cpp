// Tests of float to half conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Math/FloatToHalfConverter.h"

namespace
{
float FromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

struct HalfCase
{
    float value;
    uint16_t half;
};

TEST(FloatToHalf, ConvertsWithTruncation)
{
    const HalfCase cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {65504.0f, 0x7BFF},
        {65536.0f, 0x7C00},             // overflow to infinity
        {1e-8f, 0x0000},                // flush to zero
        {-1e-8f, 0x8000},
        {std::ldexp(1.0f, -24), 0x0001}, // smallest denormal
        {std::ldexp(1.0f, -14), 0x0400}, // smallest normal
        {std::ldexp(1.0f, -15), 0x0200}, // denormal
        {1.0009765625f, 0x3C01},        // one step above 1
        {1.0004f, 0x3C00},              // truncated, not rounded
        {1.0009f, 0x3C00},              // would round up, truncates
        {INFINITY, 0x7C00},
        {-INFINITY, 0xFC00},
        {FromBits(0x7FC00000u), 0x7E00}, // quiet NaN stays NaN
        {FromBits(0x7F800001u), 0x7C00}, // NaN with only low mantissa bits becomes infinity
    };
    for (const HalfCase& c : cases)
    {
        Half h = 0xFFFF;
        g_FloatToHalf.Convert(c.value, h);
        EXPECT_EQ(h, c.half) << c.value;
    }
}

TEST(FloatToHalf, ArrayConversionMatchesSingleAndTablesAreReadyAtStart)
{
    EXPECT_TRUE(g_FloatToHalf.IsInitialized());

    const float values[] = {0.5f, -3.25f, 1000.0f, 1e-6f};
    Half halves[4] = {};
    g_FloatToHalf.Convert(4, values, halves);
    for (int i = 0; i < 4; ++i)
    {
        Half single;
        g_FloatToHalf.Convert(values[i], single);
        EXPECT_EQ(halves[i], single);
    }
    EXPECT_EQ(halves[0], 0x3800);
    EXPECT_EQ(halves[1], 0xC280);
}
} // namespace

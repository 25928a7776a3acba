// Rand against a Python model of the same xorshift generator.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Math/Random.h"

namespace
{
// Replays fixed seeds through Rand and compares the draws with recorded numbers. Fnv folds each
// draw of a long run into one running hash, so a change in value or order anywhere in the run
// shows in a single comparison. The last test covers the conversions from raw integers to floats
// and bytes.
uint32_t Fnv(uint32_t hash, uint32_t value)
{
    // Shifting takes the lowest byte first on any machine, so the recorded hashes do not depend on
    // byte order.
    for (int k = 0; k < 4; ++k)
    {
        hash ^= (value >> (8 * k)) & 0xffu;
        hash *= 16777619u;
    }
    return hash;
}

TEST(Rand, FirstThousandOutputsMatchTheModel)
{
    struct Case
    {
        uint32_t seed;
        uint32_t first[4];
        uint32_t thousandth, hash;
    };
    const Case cases[] = {
        {0, {0x714ac516, 0x714ac336, 0x215638c0, 0x06621ce6}, 0x56bdeeae, 0xc5ccfdf0},
        {1, {0xdbfff5aa, 0x8be31b0a, 0xacd72a7a, 0x883af03a}, 0x79bbe70c, 0xd9455389},
        {4920, {0x396c3142, 0xcd28c333, 0x554fdeb3, 0xc7cc0149}, 0xfcac0328, 0xc8a896f8},
    };
    for (const Case& c : cases)
    {
        Rand rand(c.seed);
        uint32_t hash = 2166136261u, last = 0;
        for (int i = 0; i < 1000; ++i)
        {
            last = rand.Get();
            if (i < 4)
            {
                // The hash only tells that something differs; these four name the seed and the
                // index.
                EXPECT_EQ(c.first[i], last) << c.seed << " output " << i;
            }
            hash = Fnv(hash, last);
        }
        EXPECT_EQ(c.thousandth, last) << c.seed;
        EXPECT_EQ(c.hash, hash) << c.seed;
    }
}

TEST(Rand, FirstDrawOfEverySaltForManySeeds)
{
    const uint32_t salts[] = {0x591BC05C, 0x40EB95E4, 0x8D2C8431, 0xF3857F6F, 0x6AED452E, 0xDEC4AEA1,
                              0xE0FBD834, 0x12460F3B, 0x13371337, 0x13740583, 0xAF502044};
    uint32_t hash = 2166136261u, first = 0, last = 0;
    for (uint32_t salt : salts)
        for (uint32_t i = 0; i < 100; ++i)
        {
            Rand rand(i * 2654435761u + salt);
            last = rand.Get();
            // The hash still has its starting value only before the first fold, so this keeps the
            // draw for the first salt with i = 0.
            if (hash == 2166136261u)
                first = last;
            hash = Fnv(hash, last);
        }
    EXPECT_EQ(0x9a3b4d63u, first);
    EXPECT_EQ(0xbc417d3au, last);
    EXPECT_EQ(0xc9e35041u, hash);
}

TEST(Rand, FloatDrawsReachOneAndZero)
{
    // Seed 7597963's first output has its 23 low bits set.
    Rand full(7597963);
    EXPECT_EQ(1.0f, full.GetFloat());
    // The 23 low bits are clear and the nine above them set, so zero shows that the high bits are
    // ignored.
    EXPECT_EQ(0.0f, Rand::GetFloatFromInt(0xff800000u));
    EXPECT_LT(Rand::GetFloatFromInt(0x7ffffeu), 1.0f);
    EXPECT_EQ(0xabu, Rand::GetByteFromInt(0xabu << 15));
}
} // namespace

/*
 * Feeds one counter a sequence of taps, each judged against the end of the one before.
 */
#include <gtest/gtest.h>

#include "Platform/iOS/TapCounter.h"

TEST(TapCounter, CountsRiseOnlyForQuickNearbyTaps)
{
    const struct
    {
        double began;
        float x, y;
        int expected;
    } cases[] = {
        {0.0, 100, 100, 1},
        {0.30, 106, 108, 2},  // 0.2 s after the last end, 10 points away
        {0.60, 100, 100, 3},
        {1.20, 100, 100, 1},  // too late
        {1.40, 111, 100, 1},  // too far
        {1.50, 111, 100, 2},
    };
    ios::TapCounter counter;
    for (const auto& c : cases)
    {
        const int count = counter.Began(c.began, c.x, c.y);
        EXPECT_EQ(c.expected, count) << c.began;
        // Each tap lasts 0.1 s, so the one at 1.20 follows an end at 0.70, a 0.5 s gap.
        counter.Ended(c.began + 0.1, c.x, c.y, count);
    }
}

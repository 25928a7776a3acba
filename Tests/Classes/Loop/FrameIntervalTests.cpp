/*
 * Checks both interval functions against whole division of 60 by the rate, at least 1 (25 gives
 * 2), and their differing results for rates below 1.
 */
#include <gtest/gtest.h>

#include "Classes/Loop/FrameInterval.h"

TEST(FrameInterval, FromTheTargetRate)
{
    const struct
    {
        int fps;
        int atStart;
        int onChange;
    } cases[] = {
        {45, 1, 1}, {25, 2, 2}, {90, 1, 1}, {0, 2, 1}, {-1, 2, 1}, {30, 2, 2}, {60, 1, 1}, {20, 3, 3}, {1, 60, 60},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.atStart, FrameIntervalAtStart(c.fps)) << c.fps;
        EXPECT_EQ(c.onChange, FrameIntervalOnChange(c.fps)) << c.fps;
    }
}

// The player's command line: the contents scale a view size gives the device's points.
#include <gtest/gtest.h>

#include "Tools/Player/PlayerOptions.h"

namespace
{
// The device's points fit whole at the largest whole scale, at least 1; a wider view is the device turned.
TEST(PlayerOptions, AViewSizeGivesTheWholeScaleAtWhichTheDevicesPointsFit)
{
    const struct
    {
        float pointsW, pointsH;
        unsigned width, height;
        float scale;
    } cases[] = {
        {320, 568, 320, 568, 1.0f},  {320, 568, 640, 1136, 2.0f}, {320, 568, 1136, 640, 2.0f},
        {320, 568, 639, 1136, 1.0f}, {320, 568, 960, 1704, 3.0f}, {320, 568, 1000, 1136, 2.0f},
        {320, 568, 160, 284, 1.0f},  {320, 568, 800, 600, 1.0f},  {768, 1024, 1536, 2048, 2.0f},
        {0, 568, 640, 1136, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.scale, FitContentsScale(c.pointsW, c.pointsH, c.width, c.height))
            << c.pointsW << "x" << c.pointsH << " points in " << c.width << "x" << c.height;
}
} // namespace

// Frame statistics: the screen memory estimate and the counter resets.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceStats.h"

namespace
{
TEST(GfxDeviceStats, ScreenMemoryFollowsTheStoredByteCounts)
{
    GfxDeviceStats stats;
    EXPECT_EQ(49152, stats.GetScreenBytes());
    stats.SetScreenParams(320, 480, -1, -1, -1, -1);
    EXPECT_EQ(1843200, stats.GetScreenBytes());
    stats.SetScreenParams(320, 480, 4, 4, 4, 4);
    EXPECT_EQ(5529600, stats.GetScreenBytes());
    // Negative values keep the stored ones.
    stats.SetScreenParams(10, 10, -1, -1, -1, -1);
    EXPECT_EQ(10 * 10 * (4 + 4 * 8), stats.GetScreenBytes());
}

TEST(GfxDeviceStats, FrameAndClientResetsClearTheirOwnMembers)
{
    GfxDeviceStats stats;
    stats.AddDrawCall(2, 6);
    stats.GetClientStats().shadowCasters = 3;
    stats.ResetFrame();
    EXPECT_EQ(0, stats.GetDrawStats().calls);
    EXPECT_EQ(3, stats.GetClientStats().shadowCasters);
    stats.ResetClientStats();
    EXPECT_EQ(0, stats.GetClientStats().shadowCasters);

    GfxDeviceStats copy;
    stats.AddDrawCall(1, 3);
    copy.CopyAllDrawStats(stats);
    EXPECT_EQ(1, copy.GetDrawStats().triangles);
    EXPECT_EQ(1, copy.GetDrawStats().trianglesSecondary);
}
} // namespace

// Which draws the sampled draw time reads: the first draw a record sees, then every sixteenth, each
// standing for the sixteen of its run.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
struct DrawTimeClockInstalled
{
    explicit DrawTimeClockInstalled(PlatformClock* clock) { SetPlatformClock(clock); }
    ~DrawTimeClockInstalled() { SetPlatformClock(nullptr); }
};

TEST(DrawTimeSampling, TheFirstDrawOfANewRecordIsTimedThenEverySixteenth)
{
    const int n = GfxDeviceStats::kDrawTimeSampling;
    ASSERT_EQ(16, n);
    // Draw i (from 0) lasts i + 1 ticks, so the sum tells which draws were read.
    const struct
    {
        int draws;
        int64_t drawTime;
    } cases[] = {
        {1, 1 * n},
        {2, 1 * n},
        {16, 1 * n},
        {17, (1 + 17) * n},
        {33, (1 + 17 + 33) * n},
    };
    for (const auto& c : cases)
    {
        VirtualClock clock;
        DrawTimeClockInstalled installed(&clock);
        GfxDeviceStats stats;
        for (int draw = 0; draw < c.draws; ++draw)
        {
            SampledDrawTimer timer(stats);
            clock.AdvanceTicks(uint64_t(draw) + 1);
            timer.Stop();
        }
        EXPECT_EQ(c.drawTime, stats.GetDrawStats().drawTime) << c.draws << " draws";
    }

    // The turn is the record's own, and goes on across frame resets.
    GfxDeviceStats stats;
    for (int draw = 0; draw < 3 * n; ++draw)
    {
        if (draw % 5 == 0)
            stats.ResetFrame();
        EXPECT_EQ(draw % n == 0, stats.TimeThisDraw()) << "draw " << draw;
    }
}
} // namespace

// The platform clock (host and virtual), the time since start-up and tick conversion.
#include <gtest/gtest.h>

#include <ctime>

#include "Runtime/Utilities/PlatformClock.h"
#include "Runtime/Utilities/Timing.h"

namespace
{
class TimingTest : public testing::Test
{
protected:
    void TearDown() override { SetPlatformClock(nullptr); }
};

TEST_F(TimingTest, TicksConvertThroughTheClockTimebase)
{
    VirtualClock clock({125, 3}); // a 24 MHz tick
    SetPlatformClock(&clock);
    const struct
    {
        uint64_t ticks;
        uint64_t nanoseconds;
    } cases[] = {
        {0, 0},
        {3, 125},
        {24000000, 1000000000},
        {1, 41},
        // Past 2^64 / 125 ticks the product needs more than 64 bits.
        {1ull << 60, (1ull << 60) / 3 * 125 + ((1ull << 60) % 3) * 125 / 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetProfileTime(c.ticks), c.nanoseconds) << c.ticks;

    VirtualClock broken({1, 0});
    SetPlatformClock(&broken);
    EXPECT_EQ(GetProfileTime(1000), 0u);

    SetPlatformClock(nullptr);
    EXPECT_EQ(GetProfileTime(0), 0u);
    EXPECT_EQ(GetProfileTime(12345), 12345u); // the host clock counts nanoseconds
}

TEST_F(TimingTest, TimeSinceStartupFollowsTheVirtualClock)
{
    // A new virtual clock stands at tick 0 on 2000-01-01 00:00:00.
    VirtualClock fresh;
    EXPECT_EQ(0u, fresh.GetTicks());
    EXPECT_EQ(946684800000000, fresh.GetLocalWallMicroseconds());

    VirtualClock clock({125, 3});
    clock.AdvanceTicks(1000000); // the start is the first call, not the clock's zero
    SetPlatformClock(&clock);
    EXPECT_EQ(GetTimeSinceStartup(), 0.0);
    clock.AdvanceSeconds(1.5);
    EXPECT_DOUBLE_EQ(GetTimeSinceStartup(), 1.5);
    PlatformWait(0.25);
    EXPECT_DOUBLE_EQ(GetTimeSinceStartup(), 1.75);
    EXPECT_EQ(clock.GetWaitCount(), 1);
    EXPECT_EQ(GetProfileTicks(), clock.GetTicks());

    // A new clock restarts the count.
    VirtualClock other;
    other.AdvanceSeconds(100.0);
    SetPlatformClock(&other);
    EXPECT_EQ(GetTimeSinceStartup(), 0.0);
    other.AdvanceSeconds(2.0);
    EXPECT_DOUBLE_EQ(GetTimeSinceStartup(), 2.0);
}

TEST_F(TimingTest, HostClockIsMonotonic)
{
    SetPlatformClock(nullptr);
    const double first = GetTimeSinceStartup();
    const uint64_t ticks = GetProfileTicks();
    EXPECT_GE(GetTimeSinceStartup(), first);
    EXPECT_GE(GetProfileTicks(), ticks);
    HostClock host;
    host.Wait(0.0); // returns at once
}
} // namespace

namespace
{
TEST_F(TimingTest, AVirtualClocksWallTimeIsItsStartDateMovedOnByItsTime)
{
    VirtualClock clock;
    EXPECT_EQ(946684800000000, clock.GetLocalWallMicroseconds()); // 2000-01-01 00:00
    int64_t start = 0;
    ASSERT_TRUE(ParseLocalWallDate("2026-12-19T10:30:07.250", start));
    clock.SetWallStart(start);
    clock.AdvanceSeconds(1.5);
    EXPECT_EQ(start + 1500000, clock.GetLocalWallMicroseconds());
    // The host clock's wall time is today's.
    HostClock host;
    EXPECT_GT(host.GetLocalWallMicroseconds(), start - 86400ll * 1000000 * 365);
}

// The host's local wall time is the system's real-time clock, to the microsecond, moved by the zone offset.
TEST_F(TimingTest, TheHostsLocalWallTimeLiesBetweenTwoReadingsOfTheSystemClock)
{
    auto local = [] {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        tm parts;
        const time_t seconds = now.tv_sec;
        localtime_r(&seconds, &parts);
        return (int64_t(now.tv_sec) + parts.tm_gmtoff) * 1000000 + now.tv_nsec / 1000;
    };
    HostClock host;
    for (int i = 0; i < 3; ++i)
    {
        const int64_t before = local();
        const int64_t wall = host.GetLocalWallMicroseconds();
        const int64_t after = local();
        EXPECT_LE(before, wall);
        EXPECT_LE(wall, after);
    }
}

TEST_F(TimingTest, WallDatesParseInTheTwoIsoFormsOnly)
{
    const struct
    {
        const char* text;
        bool ok;
        int64_t seconds;
        int64_t micro;
    } cases[] = {
        {"1970-01-01", true, 0, 0},
        {"2000-02-29T23:59:59", true, 951868799, 0},
        {"2026-12-19T10:30:07.25", true, 1797676207, 250000},
        {"2026-12-19 10:30:07.1234567", true, 1797676207, 123456},
        {"0001-01-01", true, -62135596800, 0},
        {"2001-02-29", false, 0, 0},
        // Each month's own last day, and the day after it.
        {"2026-07-31", true, 1785456000, 0},
        {"2026-12-31T23:59:59", true, 1798761599, 0},
        {"2024-02-29", true, 1709164800, 0},
        {"2024-02-30", false, 0, 0},
        {"2026-06-31", false, 0, 0},
        {"2026-11-31", false, 0, 0},
        {"2026-01-32", false, 0, 0},
        {"2026-00-10", false, 0, 0},
        {"2026-05-00", false, 0, 0},
        {"2026-13-01", false, 0, 0},
        {"2026-12-19T24:00:00", false, 0, 0},
        {"2026-12-19T10:30", false, 0, 0},
        {"2026-12-19T10:30:07.", false, 0, 0},
        {"2026-12-19Z", false, 0, 0},
        {"26-12-19", false, 0, 0},
        {"", false, 0, 0},
        {"0000-01-01", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        int64_t value = -1;
        EXPECT_EQ(c.ok, ParseLocalWallDate(c.text, value)) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(c.seconds * 1000000 + c.micro, value) << c.text;
        }
    }
    int64_t untouched = 7;
    EXPECT_FALSE(ParseLocalWallDate(nullptr, untouched));
    EXPECT_EQ(7, untouched);
}
} // namespace

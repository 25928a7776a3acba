// System.DateTime.Now and its parts, read from the installed platform clock.
#include <gtest/gtest.h>

#include "Platform/Zentrix/DateTime.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
// Installs a virtual clock with a fixed start date and checks that DateTime follows it, both at
// the start and after the clock is advanced.
TEST(ZentrixDateTime, NowIsTheVirtualClocksStartDateMovedOnByItsTime)
{
    VirtualClock clock;
    int64_t start = 0;
    ASSERT_TRUE(ParseLocalWallDate("2026-12-19T10:30:07.250", start));
    clock.SetWallStart(start);
    SetPlatformClock(&clock);
    zx::DateTime now = zx::DateTime::get_Now();
    EXPECT_EQ(7, now.get_Second());
    EXPECT_EQ(250, now.get_Millisecond());
    // Local kind, ticks from 0001-01-01.
    EXPECT_EQ(2u, now.dateData >> 62);
    EXPECT_EQ(639332730072500000, now.get_Ticks());
    // 7.250 s plus 53.9995 s is 61.2495 s: the seconds wrap to 1 and the milliseconds are cut to
    // 249, not rounded to 250.
    clock.AdvanceSeconds(53.9995);
    now = zx::DateTime::get_Now();
    EXPECT_EQ(1, now.get_Second());
    EXPECT_EQ(249, now.get_Millisecond());
    // The clock is a local, so it must be uninstalled before it goes out of scope.
    SetPlatformClock(nullptr);
}
} // namespace

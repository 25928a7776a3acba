// The current local time and its parts.
#include "Platform/Zentrix/DateTime.h"

#include "Runtime/Utilities/PlatformClock.h"

namespace zx
{
namespace
{
// Ticks (100 ns) from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
// The value 2 in the top two bits sets bit 63, and get_Ticks masks it off again.
constexpr uint64_t kKindLocal = 2ull << 62;
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerSecond = 10000000;
} // namespace

DateTime DateTime::FromLocalMicroseconds(int64_t microseconds)
{
    // One microsecond is ten ticks, so 1500000 lands 15000000 ticks after the epoch: get_Second
    // gives 1 and get_Millisecond 500.
    int64_t ticks = kUnixEpochTicks + microseconds * 10;
    // A negative count would carry ones into the kind bits, so times before year 1 stop at tick 0.
    if (ticks < 0)
        ticks = 0;
    return DateTime{static_cast<uint64_t>(ticks) | kKindLocal};
}

DateTime DateTime::get_Now() { return FromLocalMicroseconds(GetPlatformClock().GetLocalWallMicroseconds()); }

int32_t DateTime::get_Second() const { return static_cast<int32_t>(get_Ticks() / kTicksPerSecond % 60); }

int32_t DateTime::get_Millisecond() const { return static_cast<int32_t>(get_Ticks() / kTicksPerMillisecond % 1000); }

} // namespace zx

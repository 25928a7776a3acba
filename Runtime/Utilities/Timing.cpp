// Conversion of raw platform clock ticks to nanoseconds.
#include "Runtime/Utilities/Timing.h"

#include "Runtime/Utilities/PlatformClock.h"

uint64_t GetProfileTime(uint64_t ticks)
{
    // The installed clock answers its timebase without a system call, so asking each time keeps a
    // replaced clock (virtual time) and its timebase together.
    const PlatformTimebase timebase = GetPlatformClock().GetTimebase();
    if (timebase.denominator == 0)
        return 0;
    // A 128-bit product: long-running tick counts times the numerator overflow 64 bits.
    const unsigned __int128 product = static_cast<unsigned __int128>(ticks) * timebase.numerator;
    return static_cast<uint64_t>(product / timebase.denominator);
}

uint64_t GetProfileTicks()
{
    return GetPlatformClock().GetTicks();
}

// Conversion of raw platform clock ticks to nanoseconds for timing measurements.
#pragma once

#include <cstdint>

// Ticks of the platform clock to nanoseconds; 0 when the clock's timebase has no denominator.
uint64_t GetProfileTime(uint64_t ticks);
// The current tick count of the platform clock, to pass to GetProfileTime as a difference.
uint64_t GetProfileTicks();

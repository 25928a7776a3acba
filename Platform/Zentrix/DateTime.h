// System.DateTime as the scripts see it: the stored value (ticks and kind) and the current local time,
// read from the installed platform clock.
#pragma once

#include <cstdint>

namespace zx
{

struct DateTime
{
    uint64_t dateData; // ticks in the low 62 bits, kind in the top two

    // Local time now: the host's wall clock, or the start date of a virtual clock moved on by its time.
    static DateTime get_Now();
    // A local time from microseconds since 1970-01-01 00:00.
    static DateTime FromLocalMicroseconds(int64_t microseconds);
    int64_t get_Ticks() const { return static_cast<int64_t>(dateData & 0x3FFFFFFFFFFFFFFFull); }
    int32_t get_Second() const;
    int32_t get_Millisecond() const;
};

} // namespace zx

// Thread sleeping and the per-thread requests this platform ignores.
#include "Runtime/Threads/ThreadHelper.h"

#include <cerrno>
#include <cmath>

timespec ThreadHelper::SleepDuration(float seconds)
{
    // Written as a negated test so that NaN, like zero and negatives, gives no sleep.
    if (!(seconds > 0.0f))
        return timespec{0, 0};
    const float whole = std::floor(seconds);
    timespec duration;
    duration.tv_sec = static_cast<time_t>(whole);
    // Cut to whole microseconds: 1.5 gives 1 second and 500000 * 1000 = 500000000 nanoseconds.
    duration.tv_nsec = static_cast<long>(static_cast<long>((seconds - whole) * 1000000.0f) * 1000L);
    return duration;
}

void ThreadHelper::Sleep(float seconds)
{
    timespec remaining = SleepDuration(seconds);
    // When a signal interrupts it, nanosleep stores the unslept time, so the retry sleeps only the
    // rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

void ThreadHelper::SetThreadProcessor(const Thread* /*thread*/, int /*processor*/) {}

void ThreadHelper::SetThreadName(const Thread* /*thread*/) {}

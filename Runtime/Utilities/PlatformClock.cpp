// The platform's monotonic clock: host and virtual clocks, and the time since start-up.
#include "Runtime/Utilities/PlatformClock.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <time.h>

uint64_t HostClock::GetTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void HostClock::Wait(double seconds)
{
    if (!(seconds > 0.0))
        return;
    timespec request;
    request.tv_sec = static_cast<time_t>(seconds);
    request.tv_nsec = static_cast<long>((seconds - static_cast<double>(request.tv_sec)) * 1e9);
    while (nanosleep(&request, &request) != 0 && errno == EINTR)
    {
    }
}

void VirtualClock::AdvanceSeconds(double seconds)
{
    if (!(seconds > 0.0) || m_Timebase.numerator == 0)
        return;
    const double ticks = seconds * 1e9 * m_Timebase.denominator / m_Timebase.numerator;
    m_Ticks.fetch_add(static_cast<uint64_t>(std::llround(ticks)), std::memory_order_relaxed);
}

void VirtualClock::Wait(double seconds)
{
    m_WaitCount.fetch_add(1, std::memory_order_relaxed);
    m_WaitedSeconds.fetch_add(seconds, std::memory_order_relaxed);
    AdvanceSeconds(seconds);
}

namespace
{
HostClock s_HostClock;
std::atomic<PlatformClock*> s_Clock{&s_HostClock};

// Start of the time since start-up on the installed clock.
std::mutex s_StartLock;
std::atomic<bool> s_Started{false};
uint64_t s_StartTicks = 0;
double s_SecondsPerTick = 1e-9;
} // namespace

PlatformClock& GetPlatformClock()
{
    return *s_Clock.load(std::memory_order_acquire);
}

void SetPlatformClock(PlatformClock* clock)
{
    std::lock_guard<std::mutex> lock(s_StartLock);
    s_Clock.store(clock ? clock : &s_HostClock, std::memory_order_release);
    s_Started.store(false, std::memory_order_release);
}

double GetTimeSinceStartup()
{
    PlatformClock& clock = GetPlatformClock();
    const uint64_t now = clock.GetTicks();
    if (!s_Started.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(s_StartLock);
        if (!s_Started.load(std::memory_order_relaxed))
        {
            const PlatformTimebase timebase = clock.GetTimebase();
            s_StartTicks = now;
            s_SecondsPerTick = timebase.denominator == 0
                                   ? 0.0
                                   : 1e-9 * timebase.numerator / timebase.denominator;
            s_Started.store(true, std::memory_order_release);
        }
    }
    // A thread that read the clock just before another recorded the start may be a tick behind.
    if (now <= s_StartTicks)
        return 0.0;
    return static_cast<double>(now - s_StartTicks) * s_SecondsPerTick;
}

void PlatformWait(double seconds)
{
    GetPlatformClock().Wait(seconds);
}

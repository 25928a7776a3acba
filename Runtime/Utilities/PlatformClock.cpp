// The platform's monotonic clock: host and virtual clocks, and the time since start-up.
#include "Runtime/Utilities/PlatformClock.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <time.h>

// Supplies ticks, waits and wall dates through one replaceable clock pointer. The free functions
// fetch the installed clock on each call; the first GetTimeSinceStartup records its ticks and tick
// length as the start, and SetPlatformClock clears that record so the next call begins again at
// zero. The virtual clock keeps an atomic tick count that its waits advance, and its wall date is
// derived from the same count. ParseLocalWallDate produces the microsecond scale that
// VirtualClock::SetWallStart takes.
uint64_t HostClock::GetTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void HostClock::Wait(double seconds)
{
    // Written as a negated test so that NaN also returns here instead of reaching the conversion
    // to time_t.
    if (!(seconds > 0.0))
        return;
    timespec request;
    request.tv_sec = static_cast<time_t>(seconds);
    request.tv_nsec = static_cast<long>((seconds - static_cast<double>(request.tv_sec)) * 1e9);
    // When a signal interrupts the sleep, nanosleep stores the time left in request, so the loop
    // sleeps only the remainder. Other errors end the wait.
    while (nanosleep(&request, &request) != 0 && errno == EINTR)
    {
    }
}

int64_t PlatformClock::GetLocalWallMicroseconds()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // tm_gmtoff is the offset east of UTC in seconds, so a zone one hour ahead adds 3600.
    return (static_cast<int64_t>(now.tv_sec) + local.tm_gmtoff) * 1000000 + now.tv_nsec / 1000;
}

int64_t VirtualClock::GetLocalWallMicroseconds()
{
    const double nanoseconds = m_Timebase.denominator == 0 ? 0.0
                                   : static_cast<double>(GetTicks()) * m_Timebase.numerator / m_Timebase.denominator;
    return m_WallStart + static_cast<int64_t>(nanoseconds / 1000.0);
}

namespace
{
// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years and 719468 the days from 0000-03-01 to 1970-01-01.
    // For 2000-01-01: era 4, yoe 399, doy 306, doe 146037, giving 584388 + 146037 - 719468 =
    // 10957.
    return era * 146097 + doe - 719468;
}

bool ReadDigits(const char*& at, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i, ++at)
    {
        // The terminator is not a digit either, so a text that is too short fails here before
        // anything past its end is read.
        if (*at < '0' || *at > '9')
            return false;
        value = value * 10 + (*at - '0');
    }
    return true;
}
} // namespace

bool ParseLocalWallDate(const char* text, int64_t& localMicroseconds)
{
    if (text == nullptr)
        return false;
    const char* at = text;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micro = 0;
    if (!ReadDigits(at, 4, year) || *at++ != '-' || !ReadDigits(at, 2, month) || *at++ != '-' || !ReadDigits(at, 2, day))
        return false;
    if (*at == 'T' || *at == ' ')
    {
        ++at;
        if (!ReadDigits(at, 2, hour) || *at++ != ':' || !ReadDigits(at, 2, minute) || *at++ != ':' ||
            !ReadDigits(at, 2, second))
            return false;
        if (*at == '.')
        {
            ++at;
            int digits = 0;
            // Digits after the sixth are consumed but dropped. Shorter fractions are padded below:
            // ".5" reads as 5 and is multiplied by ten five times to 500000.
            for (; *at >= '0' && *at <= '9'; ++at, ++digits)
                if (digits < 6)
                    micro = micro * 10 + (*at - '0');
            if (digits == 0)
                return false;
            for (; digits < 6; ++digits)
                micro *= 10;
        }
    }
    if (*at != '\0')
        return false;
    // February has 29 here; the leap test below rejects the 29th in other years.
    static const int kDaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDaysIn[month - 1] || (month == 2 && day == 29 && !leap) ||
        hour > 23 || minute > 59 || second > 59)
        return false;
    const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // Written only once every check has passed, so a failed parse leaves the caller's value alone.
    localMicroseconds = seconds * 1000000 + micro;
    return true;
}

void VirtualClock::AdvanceSeconds(double seconds)
{
    if (!(seconds > 0.0) || m_Timebase.numerator == 0)
        return;
    // Inverse of the timebase ratio: with 125/3, one second is 1e9 * 3 / 125 = 24000000 ticks. A
    // zero numerator has returned already, as it would divide by zero.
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
// Stored with release after the two values below are written, so a thread that sees true through
// an acquire load also sees them.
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
        // Checked again under the lock, because another thread may have recorded the start while
        // this one waited for it.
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

void PlatformWaitForWork(double seconds)
{
    if (dynamic_cast<VirtualClock*>(&GetPlatformClock()) == nullptr)
    {
        GetPlatformClock().Wait(seconds);
        return;
    }
    // Short real sleeps: the work is done by a real thread, and the virtual time stands still meanwhile.
    const double real = seconds < 0.002 ? seconds : 0.002;
    // The cap of two milliseconds keeps tv_nsec well below one second, and zero or negative times
    // return without sleeping.
    if (real > 0.0)
    {
        timespec pause;
        pause.tv_sec = 0;
        pause.tv_nsec = long(real * 1e9);
        nanosleep(&pause, nullptr);
    }
}

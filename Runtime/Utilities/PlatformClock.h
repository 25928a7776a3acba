// The platform's monotonic clock behind the time since start-up, profile ticks and timed waits.
// The host clock is the default; tests and headless runs install a virtual clock instead.
#pragma once

#include <atomic>
#include <cstdint>

// Ratio that turns clock ticks into nanoseconds.
struct PlatformTimebase
{
    uint32_t numerator;
    uint32_t denominator;
};

class PlatformClock
{
public:
    virtual ~PlatformClock() {}
    // Monotonic tick count; only differences mean something.
    virtual uint64_t GetTicks() = 0;
    virtual PlatformTimebase GetTimebase() const = 0;
    // Blocks the calling thread for the given time (a virtual clock moves its time on instead).
    virtual void Wait(double seconds) = 0;
    // The local wall-clock time in microseconds since 1970-01-01 00:00 (local time read as if it were UTC).
    // The host's clock and time zone unless a clock says otherwise.
    virtual int64_t GetLocalWallMicroseconds();
};

// CLOCK_MONOTONIC in nanoseconds; waits really sleep.
class HostClock : public PlatformClock
{
public:
    uint64_t GetTicks() override;
    PlatformTimebase GetTimebase() const override { return {1, 1}; }
    void Wait(double seconds) override;
};

// Time that moves only when told to. Waits advance it and are counted, so code that waits can be
// tested without sleeping. A loading thread may wait on it while the main thread advances it.
class VirtualClock : public PlatformClock
{
public:
    explicit VirtualClock(PlatformTimebase timebase = {1, 1}) : m_Timebase(timebase) {}

    uint64_t GetTicks() override { return m_Ticks.load(std::memory_order_relaxed); }
    PlatformTimebase GetTimebase() const override { return m_Timebase; }
    void Wait(double seconds) override;

    // A fixed start date advanced by the virtual time, so runs read the same dates.
    int64_t GetLocalWallMicroseconds() override;
    void SetWallStart(int64_t localMicroseconds) { m_WallStart = localMicroseconds; }

    void AdvanceTicks(uint64_t ticks) { m_Ticks.fetch_add(ticks, std::memory_order_relaxed); }
    // Advances by the number of ticks closest to the given time.
    void AdvanceSeconds(double seconds);
    int GetWaitCount() const { return m_WaitCount.load(std::memory_order_relaxed); }
    double GetWaitedSeconds() const { return m_WaitedSeconds.load(std::memory_order_relaxed); }

private:
    PlatformTimebase m_Timebase;
    // 2000-01-01 00:00:00 unless set.
    int64_t m_WallStart = 946684800000000;
    std::atomic<uint64_t> m_Ticks{0};
    std::atomic<int> m_WaitCount{0};
    std::atomic<double> m_WaitedSeconds{0.0};
};

// The clock in use; the host clock unless another was installed.
PlatformClock& GetPlatformClock();
// Installs a clock (null restores the host clock). The caller keeps it alive while installed.
// The time since start-up restarts from zero on the new clock.
void SetPlatformClock(PlatformClock* clock);

// Parses "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS[.fff]" (years 1..9999) into local microseconds since 1970.
bool ParseLocalWallDate(const char* text, int64_t& localMicroseconds);

// Seconds since the first call (or since the clock was last replaced).
double GetTimeSinceStartup();
// Waits on the installed clock.
void PlatformWait(double seconds);
// A wait for work another thread does (a load to finish, objects to integrate). On a virtual clock it lets a
// little real time pass and leaves the virtual time alone: how fast the machine loads must not show in the
// times and dates a run reads. On the host clock it is PlatformWait.
void PlatformWaitForWork(double seconds);

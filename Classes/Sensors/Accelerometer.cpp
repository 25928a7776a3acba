// The accelerometer's thread waits one period at a time on real time: readings are the platform's,
// not the frame clock's.
#include "Classes/Sensors/Accelerometer.h"

#include <chrono>

#include "Classes/Sensors/SensorCompensation.h"

bool Accelerometer::Start(int rate)
{
    if (rate <= 0 || IsRunning())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stopping = false;
    }
    m_Thread = std::thread([this, rate] { Run(rate); });
    return true;
}

void Accelerometer::Stop()
{
    if (!IsRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void Accelerometer::SetReading(float x, float y, float z)
{
    // Under the lock, so no sample of the old reading can arrive after the new one.
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Reading[0] = x;
    m_Reading[1] = y;
    m_Reading[2] = z;
    if (IsRunning() && !m_Stopping)
        DeliverLocked();
}

void Accelerometer::DeliverLocked()
{
    float x = m_Reading[0];
    float y = m_Reading[1];
    CompensateSensorXY(m_Orientation, &x, &y);
    m_Sink(x, y, m_Reading[2]);
}

void Accelerometer::Run(int rate)
{
    const auto period = std::chrono::microseconds(1000000 / rate);
    std::unique_lock<std::mutex> lock(m_Lock);
    auto next = std::chrono::steady_clock::now() + period;
    while (!m_Wake.wait_until(lock, next, [this] { return m_Stopping; }))
    {
        DeliverLocked();
        next += period;
        // Late (a busy machine): the next sample is one period from now, not a burst of missed ones.
        const auto now = std::chrono::steady_clock::now();
        if (next < now)
            next = now + period;
    }
}

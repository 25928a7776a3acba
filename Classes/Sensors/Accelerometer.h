// The accelerometer: the device's current reading, turned to the interface orientation, delivered from
// its own thread at the player setting's rate. A rate of 0 never starts it. The gyroscope stays off.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class Accelerometer
{
public:
    // Receives x, y, z in g; called on the accelerometer's thread (and by `SetReading`'s caller).
    using Sink = std::function<void(float x, float y, float z)>;

    explicit Accelerometer(Sink sink) : m_Sink(std::move(sink)) {}
    ~Accelerometer() { Stop(); }
    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

    // Deliveries per second; false (and nothing started) for 0 or below, or when already running.
    bool Start(int rate);
    void Stop();
    bool IsRunning() const { return m_Thread.joinable(); }

    // The device's reading in its own frame; while running it is delivered at once, then by every later
    // sample. A stopped accelerometer delivers nothing.
    void SetReading(float x, float y, float z);
    // The interface orientation the readings are turned to (1 portrait … 4 landscape right).
    void SetOrientation(int orientation) { m_Orientation = orientation; }

private:
    // Under m_Lock: turns and hands on the current reading.
    void DeliverLocked();
    void Run(int rate);

    Sink m_Sink;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::thread m_Thread;
    bool m_Stopping = false;
    float m_Reading[3] = {0.0f, 0.0f, 0.0f};
    std::atomic<int> m_Orientation{1};
};

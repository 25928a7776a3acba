// The accelerometer: a rate of 0 never starts it; a running one delivers the current reading, turned to
// the interface orientation, from its own thread until stopped.
#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Classes/Sensors/Accelerometer.h"

namespace
{
struct Samples
{
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::array<float, 3>> values;
    std::vector<std::thread::id> threads;

    void Add(float x, float y, float z)
    {
        std::lock_guard<std::mutex> guard(lock);
        values.push_back({x + 0.0f, y + 0.0f, z});
        threads.push_back(std::this_thread::get_id());
        arrived.notify_all();
    }
};
} // namespace

TEST(Accelerometer, RateZeroNeverStarts)
{
    Samples samples;
    Accelerometer accelerometer([&](float x, float y, float z) { samples.Add(x, y, z); });
    EXPECT_FALSE(accelerometer.Start(0));
    EXPECT_FALSE(accelerometer.Start(-5));
    EXPECT_FALSE(accelerometer.IsRunning());
    accelerometer.SetReading(1.0f, 0.0f, 0.0f);
    accelerometer.Stop();
    EXPECT_TRUE(samples.values.empty());
}

TEST(Accelerometer, DeliversTheTurnedReadingFromItsOwnThreadUntilStopped)
{
    Samples samples;
    Accelerometer accelerometer([&](float x, float y, float z) { samples.Add(x, y, z); });
    accelerometer.SetOrientation(4); // landscape right
    ASSERT_TRUE(accelerometer.Start(200));
    EXPECT_FALSE(accelerometer.Start(200));
    accelerometer.SetReading(1.0f, 0.0f, 0.5f);
    {
        std::unique_lock<std::mutex> guard(samples.lock);
        // The reading itself, then samples of it from the accelerometer's thread.
        samples.arrived.wait(guard, [&] {
            for (size_t i = 1; i < samples.values.size(); ++i)
                if (samples.threads[i] != std::this_thread::get_id() && samples.values[i][2] == 0.5f)
                    return true;
            return false;
        });
    }
    accelerometer.Stop();
    EXPECT_FALSE(accelerometer.IsRunning());
    size_t count = 0;
    {
        std::lock_guard<std::mutex> guard(samples.lock);
        const std::array<float, 3> turned = {0.0f, -1.0f, 0.5f};
        EXPECT_EQ(turned, samples.values.back());
        count = samples.values.size();
    }
    accelerometer.SetReading(0.0f, 0.0f, 1.0f);
    std::lock_guard<std::mutex> guard(samples.lock);
    // Stopped: nothing more arrives.
    EXPECT_EQ(count, samples.values.size());
}

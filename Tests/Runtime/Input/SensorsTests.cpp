// Sensors: the accelerometer queue per event frame, device motion and the notification queues.
#include <gtest/gtest.h>

#include "Runtime/Input/Sensors.h"
#include "Runtime/Input/TouchTable.h"

namespace
{
class SensorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InputInit();
        // Without an earlier timestamp the first sample gets a delta of 0. A time left over from
        // another test would give it the distance to that one.
        iphone::gLastAccelerationTimestamp = 0.0;
    }
    void TearDown() override { InputShutdown(); }
};

TEST_F(SensorsTest, AccelerometerQueueHoldsOneEventFrameWithTimeDeltas)
{
    iphone::OnDidAccelerate(Vector3f(0, -1, 0), 10.0);
    iphone::OnDidAccelerate(Vector3f(0, -1, 0), 10.25);
    iphone::OnDidAccelerate(Vector3f(1, 0, 0), 10.5);
    std::vector<Acceleration> samples = iphone::GetAccelerations();
    ASSERT_EQ(3u, samples.size());
    EXPECT_FLOAT_EQ(0.0f, samples[0].deltaTime);
    EXPECT_FLOAT_EQ(0.25f, samples[1].deltaTime);
    EXPECT_FLOAT_EQ(1.0f, iphone::gLastAcceleration.x);

    // Starts a new event frame, so the next sample stands alone in the queue. The last timestamp
    // is kept across it: 11.0 - 10.5 = 0.5.
    InputProcess();
    iphone::OnDidAccelerate(Vector3f(0, 0, 1), 11.0);
    samples = iphone::GetAccelerations();
    ASSERT_EQ(1u, samples.size());
    EXPECT_FLOAT_EQ(0.5f, samples[0].deltaTime);
    EXPECT_FLOAT_EQ(1.0f, samples[0].acc.z);
}

TEST_F(SensorsTest, DeviceMotionHasOneGyroscopeAndNotificationsQueueCopies)
{
    EXPECT_FLOAT_EQ(1.0f, GetDeviceMotion().attitude[3]);
    SetGravity(0, 0, -9.8f, 0);
    // A different first argument still writes the one shared motion record, so this call replaces
    // the gravity set just before.
    SetGravity(1, 0, -1.0f, 0);
    EXPECT_FLOAT_EQ(-1.0f, GetDeviceMotion().gravity.y);

    NotificationRecord record;
    record.values.push_back({"alertBody", "Hello"});
    // Compared with the earlier size, since the queue may already hold entries.
    const size_t before = iphone::gLocalNotifications.size();
    iphone::OnProcessLocalNotification(record);
    // Emptying the caller's record after it was queued must not affect the queued one.
    record.values.clear();
    ASSERT_EQ(before + 1, iphone::gLocalNotifications.size());
    EXPECT_EQ("Hello", iphone::gLocalNotifications.back()->Get().values[0].second);
}
}  // namespace

// Device motion and the location and heading delegate: what reaches the engine's sensor entry points.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/Sensors/MotionSensors.h"

namespace
{
// The five motion calls of one update land in one Frame. RotationRate opens the frame and the
// other four write into frames.back(), so the rotation rate has to arrive first: on an empty list
// back() would be undefined.
struct RecordingSink : SensorSink
{
    struct Frame
    {
        float rate[3], unbiased[3], user[3], gravity[3], attitude[4];
    };
    void RotationRate(float x, float y, float z) override { Next() = Frame{{x, y, z}, {}, {}, {}, {}}; }
    void RotationRateUnbiased(float x, float y, float z) override { Set(frames.back().unbiased, x, y, z); }
    void UserAcceleration(float x, float y, float z) override { Set(frames.back().user, x, y, z); }
    void Gravity(float x, float y, float z) override { Set(frames.back().gravity, x, y, z); }
    void Attitude(float x, float y, float z, float w) override
    {
        float* a = frames.back().attitude;
        a[0] = x, a[1] = y, a[2] = z, a[3] = w;
    }
    // Entries are {timestamp, latitude, longitude}; the last three arguments are dropped. Doubles
    // are used so that the timestamp is not narrowed.
    void Location(double timestamp, float latitude, float longitude, float, float, float) override
    {
        locations.push_back({timestamp, latitude, longitude});
    }
    // Entries are {magnetic, true, raw x, raw y, raw z}, the indices the heading test reads.
    void Heading(float magnetic, float trueHeading, float rawX, float rawY, float rawZ, double) override
    {
        headings.push_back({magnetic, trueHeading, rawX, rawY, rawZ});
    }
    Frame& Next()
    {
        frames.emplace_back();
        return frames.back();
    }
    static void Set(float* v, float x, float y, float z) { v[0] = x, v[1] = y, v[2] = z; }

    std::vector<Frame> frames;
    std::vector<std::vector<double>> locations;
    std::vector<std::vector<float>> headings;
};

class MotionSensorsTest : public ::testing::Test
{
protected:
    // The flag is a global, so a test that switches it on would otherwise hand it to the next one.
    void TearDown() override { gEnableGyroscope = false; }
    RecordingSink m_Sink;
};
} // namespace

TEST_F(MotionSensorsTest, WithoutTheGyroscopeEveryFrameReportsZeroVectorsAndTheIdentity)
{
    // Set first, so that the check below proves RegisterFeatures cleared it and not merely that it
    // began as false.
    gEnableGyroscope = true;
    RegisterFeatures();
    EXPECT_FALSE(gEnableGyroscope);
    MotionSensors sensors(m_Sink);
    sensors.Start();
    EXPECT_FALSE(sensors.IsRunning());
    // The device holds non-zero samples, so zeros in the frames can only mean that these samples
    // were not read.
    sensors.Device().rotationRate[0] = 3;
    sensors.Device().gravity[1] = -1;
    sensors.Device().attitude = {0, 0, 1, 0};
    for (int orientation : {1, 3})
        sensors.Update(orientation);
    // An assertion, because the loop below would pass without checking anything if no frame had
    // arrived.
    ASSERT_EQ(2u, m_Sink.frames.size());
    for (const RecordingSink::Frame& f : m_Sink.frames)
    {
        for (const float* v : {f.rate, f.unbiased, f.user, f.gravity})
            EXPECT_TRUE(v[0] == 0 && v[1] == 0 && v[2] == 0);
        // Orientation 3 would turn an identity into z 0.707 and w -0.707 if it were compensated.
        // Expecting w = 1 in both frames shows that the fallback skips that turn.
        EXPECT_EQ(0, f.attitude[0]);
        EXPECT_EQ(0, f.attitude[2]);
        EXPECT_EQ(1, f.attitude[3]);
    }
}

TEST_F(MotionSensorsTest, ARunningGyroscopeReportsItsSamplesTurnedToTheInterfaceOrientation)
{
    gEnableGyroscope = true;
    MotionSensors sensors(m_Sink);
    sensors.Start();
    ASSERT_TRUE(sensors.IsRunning());
    sensors.Device().rotationRate[0] = 1;
    sensors.Device().userAcceleration[0] = 1;
    sensors.Device().gravity[1] = -1;
    sensors.Update(3);  // landscape left: (x, y) becomes (-y, x)
    const RecordingSink::Frame& f = m_Sink.frames.back();
    EXPECT_FLOAT_EQ(0, f.rate[0]);
    EXPECT_FLOAT_EQ(1, f.rate[1]);
    EXPECT_FLOAT_EQ(1, f.user[1]);
    // Gravity (0, -1) becomes (-(-1), 0) = (1, 0).
    EXPECT_FLOAT_EQ(1, f.gravity[0]);
    // The test sets no attitude; the values are those CompensateAttitude gives for the identity at
    // orientation 3.
    EXPECT_FLOAT_EQ(0.70710677f, f.attitude[2]);
    EXPECT_FLOAT_EQ(-0.70710677f, f.attitude[3]);
}

TEST_F(MotionSensorsTest, HeadingsAndLocationsGoOnWithTheirStatuses)
{
    LocationServiceDelegate delegate(m_Sink);
    EXPECT_EQ(0, delegate.GetLocationStatus());
    // For orientation 4 the heading loses 90 degrees and is wrapped: 10 - 90 = -80, and -80 + 360
    // = 280.
    delegate.OnHeading(4, 10.0f, 10.0f, 1.0f, 0.0f, 0.5f, 12.0);
    ASSERT_EQ(1u, m_Sink.headings.size());
    // Landscape right: a true heading of 10 degrees reads 280, the raw (1, 0) reads (0, -1).
    EXPECT_FLOAT_EQ(280.0f, m_Sink.headings[0][1]);
    EXPECT_FLOAT_EQ(280.0f, m_Sink.headings[0][0]);
    EXPECT_FLOAT_EQ(0.0f, m_Sink.headings[0][2]);
    EXPECT_FLOAT_EQ(-1.0f, m_Sink.headings[0][3]);
    EXPECT_EQ(2, delegate.GetHeadingStatus());
    delegate.OnLocation(1.7e9, 52.5f, 13.4f, 34.0f, 5.0f, 3.0f);
    ASSERT_EQ(1u, m_Sink.locations.size());
    EXPECT_DOUBLE_EQ(1.7e9, m_Sink.locations[0][0]);
    EXPECT_EQ(2, delegate.GetLocationStatus());
    // One failure moves both statuses to 3, even though samples had arrived and both stood at 2.
    delegate.OnFailure();
    EXPECT_EQ(3, delegate.GetLocationStatus());
    EXPECT_EQ(3, delegate.GetHeadingStatus());
}

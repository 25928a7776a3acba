// Device motion (the gyroscope's rates, the user's acceleration, gravity and the attitude) and the
// location and heading delegate: each turned to the interface orientation and handed to the engine's
// sensor entry points (through a sink the host fills with them). The readings themselves are the
// device's; on this platform the player's control script supplies them.
#pragma once

#include "Classes/Sensors/SensorCompensation.h"

// Where compensated values go: the engine's sensor entry points in the player.
class SensorSink
{
public:
    virtual ~SensorSink() = default;
    virtual void RotationRate(float x, float y, float z) = 0;
    virtual void RotationRateUnbiased(float x, float y, float z) = 0;
    virtual void UserAcceleration(float x, float y, float z) = 0;
    virtual void Gravity(float x, float y, float z) = 0;
    virtual void Attitude(float x, float y, float z, float w) = 0;
    virtual void Location(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                          float verticalAccuracy) = 0;
    virtual void Heading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                         double timestamp) = 0;
};

// Start the gyroscope and device-motion updates; `RegisterFeatures` sets it false.
extern bool gEnableGyroscope;

// The features this build enables: no gyroscope or device-motion updates.
void RegisterFeatures();

// What the device's motion manager holds: the latest gyroscope and device-motion samples.
struct MotionReadings
{
    float rotationRate[3] = {0, 0, 0};
    float rotationRateUnbiased[3] = {0, 0, 0};
    float userAcceleration[3] = {0, 0, 0};
    float gravity[3] = {0, 0, 0};
    SensorQuaternion attitude = {0, 0, 0, 1};
};

class MotionSensors
{
public:
    explicit MotionSensors(SensorSink& sink) : m_Sink(sink) {}
    // The gyroscope and device-motion updates start only while `gEnableGyroscope` is set.
    void Start();
    void Stop() { m_Running = false; }
    bool IsRunning() const { return m_Running; }
    // The device's latest samples, in its own frame.
    MotionReadings& Device() { return m_Device; }
    // Once per frame: the samples of a running manager (zero and the identity otherwise), turned to the
    // interface orientation, go to the engine as rotation rate, unbiased rate, user acceleration, gravity
    // and attitude.
    void Update(int orientation);

private:
    SensorSink& m_Sink;
    MotionReadings m_Device;
    bool m_Running = false;
};

// The platform location manager's delegate. Statuses: 0 stopped, 2 running, 3 failed.
class LocationServiceDelegate
{
public:
    explicit LocationServiceDelegate(SensorSink& sink) : m_Sink(sink) {}
    void OnLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                    float verticalAccuracy);
    // Headings in degrees and the raw field in the device's frame, turned to `orientation`.
    void OnHeading(int orientation, float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                   double timestamp);
    void OnFailure();
    int GetLocationStatus() const { return m_LocationStatus; }
    int GetHeadingStatus() const { return m_HeadingStatus; }

private:
    SensorSink& m_Sink;
    int m_LocationStatus = 0;
    int m_HeadingStatus = 0;
};

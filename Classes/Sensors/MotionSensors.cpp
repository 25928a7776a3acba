// Device motion and the location and heading delegate: compensation by interface orientation, then the
// sink.
#include "Classes/Sensors/MotionSensors.h"

// Start is the one reader in this file, so a change made after Start neither starts nor stops a
// running manager; Stop is what ends one.
bool gEnableGyroscope = false;

void RegisterFeatures()
{
    gEnableGyroscope = false;
}

void MotionSensors::Start()
{
    // With the flag false, Start leaves `m_Running` alone, and Update goes on reporting zeros and
    // the identity.
    if (gEnableGyroscope)
        m_Running = true;
}

void MotionSensors::Update(int orientation)
{
    if (!m_Running)
    {
        // A manager that never started has no samples: zero vectors and the identity, which no turn applies
        // to (a turned identity would report a measurement nobody made).
        for (void (SensorSink::*report)(float, float, float) :
             {&SensorSink::RotationRate, &SensorSink::RotationRateUnbiased, &SensorSink::UserAcceleration,
              &SensorSink::Gravity})
            (m_Sink.*report)(0.0f, 0.0f, 0.0f);
        m_Sink.Attitude(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    // The turn works on copies. Turning `m_Device` in place would add one more turn each frame
    // until new samples came in.
    float vectors[4][3];
    // The order here fixes the row numbers used in the sink calls below: 0 rate, 1 unbiased rate,
    // 2 acceleration, 3 gravity.
    const float* sources[4] = {m_Device.rotationRate, m_Device.rotationRateUnbiased, m_Device.userAcceleration,
                               m_Device.gravity};
    for (int v = 0; v < 4; ++v)
    {
        for (int c = 0; c < 3; ++c)
            vectors[v][c] = sources[v][c];
        // Only x and y turn, and z passes through. In orientation 3 the vector (1, 2, 9) goes out
        // as (-2, 1, 9).
        CompensateSensorXY(orientation, &vectors[v][0], &vectors[v][1]);
    }
    const SensorQuaternion attitude = CompensateAttitude(orientation, m_Device.attitude);
    m_Sink.RotationRate(vectors[0][0], vectors[0][1], vectors[0][2]);
    m_Sink.RotationRateUnbiased(vectors[1][0], vectors[1][1], vectors[1][2]);
    m_Sink.UserAcceleration(vectors[2][0], vectors[2][1], vectors[2][2]);
    m_Sink.Gravity(vectors[3][0], vectors[3][1], vectors[3][2]);
    m_Sink.Attitude(attitude.x, attitude.y, attitude.z, attitude.w);
}

void LocationServiceDelegate::OnLocation(double timestamp, float latitude, float longitude, float altitude,
                                         float horizontalAccuracy, float verticalAccuracy)
{
    // A new fix also ends an earlier failure: the status goes from 3 back to 2, while the
    // heading's status stays as it was.
    m_LocationStatus = 2;
    m_Sink.Location(timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy);
}

void LocationServiceDelegate::OnHeading(int orientation, float magneticHeading, float trueHeading, float rawX,
                                        float rawY, float rawZ, double timestamp)
{
    m_HeadingStatus = 2;
    // `rawX` and `rawY` are this call's own copies, so the caller's values keep the device's
    // frame.
    CompensateSensorXY(orientation, &rawX, &rawY);
    m_Sink.Heading(CompensateHeading(orientation, magneticHeading), CompensateHeading(orientation, trueHeading),
                        rawX, rawY, rawZ, timestamp);
}

void LocationServiceDelegate::OnFailure()
{
    // The callback doesn't say which service failed, so both are marked; each recovers with its
    // own next reading.
    m_LocationStatus = 3;
    m_HeadingStatus = 3;
}

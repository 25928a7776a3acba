// Sensors: the accelerometer queue, device motion, location and the notification queues.
#include "Runtime/Input/Sensors.h"

#include "Runtime/Input/TouchTable.h"

namespace iphone
{
Mutex sAccelerationMutex;
std::vector<Acceleration> gAccelerations;
Vector3f gLastAcceleration;
double gLastAccelerationTimestamp = 0.0;
uint32_t gLastAccelerationEventFrame = 0;
std::vector<std::unique_ptr<iPhoneLocalNotification>> gLocalNotifications;
std::vector<std::unique_ptr<iPhoneRemoteNotification>> gRemoteNotifications;

void OnDidAccelerate(const Vector3f& acceleration, double timestamp)
{
    Mutex::AutoLock lock(sAccelerationMutex);
    // The queue holds only the samples of the event frame being collected.
    const uint32_t frame = gEventFrame;
    if (gLastAccelerationEventFrame != frame)
        ResetAccelerations();
    Acceleration sample;
    sample.acc = acceleration;
    sample.deltaTime = gLastAccelerationTimestamp > 0.0 ? static_cast<float>(timestamp - gLastAccelerationTimestamp) : 0.0f;
    gAccelerations.push_back(sample);
    gLastAcceleration = acceleration;
    gLastAccelerationTimestamp = timestamp;
    gLastAccelerationEventFrame = frame;
}

void ResetAccelerations()
{
    Mutex::AutoLock lock(sAccelerationMutex);
    gAccelerations.clear();
    gLastAcceleration = Vector3f();
}

std::vector<Acceleration> GetAccelerations()
{
    Mutex::AutoLock lock(sAccelerationMutex);
    return gAccelerations;
}

void OnProcessLocalNotification(const NotificationRecord& notification)
{
    gLocalNotifications.push_back(std::make_unique<iPhoneLocalNotification>(notification));
}

void OnProcessRemoteNotification(const NotificationRecord& payload)
{
    gRemoteNotifications.push_back(std::make_unique<iPhoneRemoteNotification>(payload));
}

void OnProcessDeviceToken(const std::string& token)
{
    iPhoneRemoteNotification::SetDeviceToken(token);
}

void OnProcessRemoteNotificationError(const std::string& error)
{
    iPhoneRemoteNotification::SetError(error);
}

void ShutdownDeviceOrientation() {}
}  // namespace iphone

namespace
{
DeviceMotion s_Motion;
LocationFix s_Location;
HeadingFix s_Heading;
}  // namespace

void SetGyroRotationRate(int, float x, float y, float z)
{
    s_Motion.rotationRate = Vector3f(x, y, z);
}

void SetGyroRotationRateUnbiased(int, float x, float y, float z)
{
    s_Motion.rotationRateUnbiased = Vector3f(x, y, z);
}

void SetGravity(int, float x, float y, float z)
{
    s_Motion.gravity = Vector3f(x, y, z);
}

void SetUserAcceleration(int, float x, float y, float z)
{
    s_Motion.userAcceleration = Vector3f(x, y, z);
}

void SetAttitude(int, float x, float y, float z, float w)
{
    s_Motion.attitude[0] = x;
    s_Motion.attitude[1] = y;
    s_Motion.attitude[2] = z;
    s_Motion.attitude[3] = w;
}

const DeviceMotion& GetDeviceMotion()
{
    return s_Motion;
}

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy)
{
    s_Location = {timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
}

void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp)
{
    s_Heading = {magneticHeading, trueHeading, Vector3f(rawX, rawY, rawZ), timestamp};
}

const LocationFix& GetLastLocation()
{
    return s_Location;
}

const HeadingFix& GetLastHeading()
{
    return s_Heading;
}

// Sensors: the device's last known accelerometer samples (with the current event frame's queue), device
// motion, location and heading, and the notifications the application received. The shell's entry points
// fill them; the script-facing `Input.gyro`, `Input.location` and `Input.compass` read them back.
#pragma once

#include <memory>
#include <vector>

#include "Platform/iOS/NotificationRecord.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Threads/Mutex.h"

struct Acceleration
{
    Vector3f acc;
    // Seconds since the previous sample; 0 for the first sample or after a sample without a time stamp.
    float deltaTime;
};

struct DeviceMotion
{
    Vector3f rotationRate;
    Vector3f rotationRateUnbiased;
    Vector3f gravity;
    Vector3f userAcceleration;
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct LocationFix
{
    double timestamp = 0.0;
    float latitude = 0.0f, longitude = 0.0f, altitude = 0.0f;
    float horizontalAccuracy = 0.0f, verticalAccuracy = 0.0f;
};

struct HeadingFix
{
    float magneticHeading = 0.0f, trueHeading = 0.0f;
    Vector3f raw;
    double timestamp = 0.0;
};

namespace iphone
{
// Samples arrive on the shell's motion thread; every access to the accelerometer state holds this lock.
extern Mutex sAccelerationMutex;
extern std::vector<Acceleration> gAccelerations;
extern Vector3f gLastAcceleration;
extern double gLastAccelerationTimestamp;
extern uint32_t gLastAccelerationEventFrame;
extern std::vector<std::unique_ptr<iPhoneLocalNotification>> gLocalNotifications;
extern std::vector<std::unique_ptr<iPhoneRemoteNotification>> gRemoteNotifications;

void OnDidAccelerate(const Vector3f& acceleration, double timestamp);
void ResetAccelerations();
// The queue's samples, copied under the lock.
std::vector<Acceleration> GetAccelerations();

void OnProcessLocalNotification(const NotificationRecord& notification);
void OnProcessRemoteNotification(const NotificationRecord& payload);
void OnProcessDeviceToken(const std::string& token);
void OnProcessRemoteNotificationError(const std::string& error);
// The desktop has no orientation notifications to stop.
void ShutdownDeviceOrientation();
}  // namespace iphone

// There is one gyroscope: the index is ignored.
void SetGyroRotationRate(int index, float x, float y, float z);
void SetGyroRotationRateUnbiased(int index, float x, float y, float z);
void SetGravity(int index, float x, float y, float z);
void SetUserAcceleration(int index, float x, float y, float z);
void SetAttitude(int index, float x, float y, float z, float w);
const DeviceMotion& GetDeviceMotion();

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy);
void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                    double timestamp);
const LocationFix& GetLastLocation();
const HeadingFix& GetLastHeading();

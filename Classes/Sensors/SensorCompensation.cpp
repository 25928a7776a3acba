// Sensor compensation by interface orientation; every function passes values through unchanged while
// compensation is off.
#include "Classes/Sensors/SensorCompensation.h"

#include <cmath>

bool gCompensateSensors = true;

namespace
{
constexpr float kHalfRoot2 = 0.70710677f;

// The quaternion product a * b, with w as the scalar part. It does not commute, so swapping the
// arguments gives another rotation.
SensorQuaternion Hamilton(const SensorQuaternion& a, const SensorQuaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
} // namespace

void CompensateSensorXY(int orientation, float* x, float* y)
{
    if (!gCompensateSensors)
        return;
    // Both old values are saved first because a quarter turn writes each one from the other.
    const float ox = *x, oy = *y;
    switch (orientation)
    {
        case 2: *x = -ox; *y = -oy; break;
        case 3: *x = -oy; *y = ox; break;
        case 4: *x = oy; *y = -ox; break;
        default: break;
    }
}

SensorQuaternion CompensateAttitude(int orientation, const SensorQuaternion& q)
{
    if (!gCompensateSensors)
        return q;
    switch (orientation)
    {
        case 2: return Hamilton(q, {0.0f, 0.0f, 1.0f, 0.0f});
        // A quaternion and its negative are the same rotation, so this is a quarter turn of -90
        // degrees about z, and case 4 is +90.
        case 3: return Hamilton(q, {0.0f, 0.0f, kHalfRoot2, -kHalfRoot2});
        case 4: return Hamilton(q, {0.0f, 0.0f, -kHalfRoot2, -kHalfRoot2});
        default: return q;
    }
}

float CompensateHeading(int orientation, float heading)
{
    if (!gCompensateSensors)
        return heading;
    const float offset = orientation == 2 ? -180.0f : orientation == 3 ? -270.0f : orientation == 4 ? -90.0f : 0.0f;
    // `fmod` keeps the sign of its argument, so 360 is added first: heading 30 in orientation 3
    // gives 30 + 360 - 270 = 120, and heading 200 in orientation 4 gives 470, which wraps to 110.
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

// Turns motion-sensor and heading values from the device's frame into the interface orientation's, so
// scripts read the same axes whichever way the device is held.
#pragma once

// Rotate sensor values to the interface orientation (on by default).
extern bool gCompensateSensors;

// Interface orientations as the shell reports them: 1 portrait (and anything unknown), 2 portrait
// upside down, 3 landscape left, 4 landscape right.
struct SensorQuaternion
{
    float x, y, z, w;
};

// Rotates a vector's x and y in place.
void CompensateSensorXY(int orientation, float* x, float* y);
// The attitude multiplied on the right by the orientation's rotation.
SensorQuaternion CompensateAttitude(int orientation, const SensorQuaternion& q);
// A heading in degrees, in [0, 360).
float CompensateHeading(int orientation, float heading);

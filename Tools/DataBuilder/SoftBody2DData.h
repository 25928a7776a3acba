// The 2D soft-body level's recipe: the quavel's centre body and a ring of circle bodies under one root,
// a kinematic platform under them, a floor further down and a camera. The springs that hold the ring are
// made at run time by the sample's behaviours (Tools/SampleScripts/SoftBody2D.h) on the root and the points.
#pragma once

#include <string>

class DataFileBuilder;

// The layer of the soft body's own colliders.
constexpr int kSoftBodyLayer = 8;
constexpr int kSoftBodyRingCount = 8;
constexpr float kSoftBodyRingRadius = 1.2f;
const char* const kSoftBody2DCameraName = "Soft Body Camera";
// Adds the level's objects to `levelFile`: "Quavel" (the root) over "Centre" and "Point0"… in that
// order, "Platform" and "Floor", then the behaviours and the camera.
void DescribeSoftBody2DLevel(DataFileBuilder& builder, const std::string& levelFile);

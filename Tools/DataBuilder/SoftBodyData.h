// The 3D soft-body level's recipe: the quavel's centre body (unit mass, no collider, frozen rotation) and
// twelve point bodies with sphere colliders and spring joints on a flat ring under one root, a kinematic
// platform that slides in under them, a floor and a camera. The sample's behaviours
// (Tools/SampleScripts/SoftBody3D.h) join the points to the centre, note the landing and slide the platform.
#pragma once

#include <string>

class DataFileBuilder;

// The layer of the soft body's own colliders.
constexpr int kSoftBody3DLayer = 8;
constexpr int kSoftBody3DPointCount = 12;
constexpr float kSoftBody3DPointDistance = 0.8f;
constexpr float kSoftBody3DPointRadius = 0.2f;
// The platform box's top, where it starts along x (it slides to 0), and the ring's fall onto it.
constexpr float kSoftBody3DPlatformTop = 0.5f;
constexpr float kSoftBody3DPlatformStartX = -1.8f;
constexpr float kSoftBody3DDrop = 3.0f;
// The platform's speed along x while it slides in.
constexpr float kSoftBody3DPlatformSpeed = 1.5f;
const char* const kSoftBody3DCameraName = "Soft Body Camera";

// Adds the level's objects to `levelFile`: "Quavel" (the root) over "Centre" and "Point0"… in that order,
// "Platform" and "Floor", then the behaviours and the camera.
void DescribeSoftBody3DLevel(DataFileBuilder& builder, const std::string& levelFile);

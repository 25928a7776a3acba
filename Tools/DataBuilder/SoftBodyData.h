// The 3D soft-body level's recipe: the quavel's centre body (unit mass, no collider, frozen rotation) and
// twelve point bodies with sphere colliders and spring joints on a flat ring under one root, a kinematic
// platform that slides in under them and a floor.
// The script behaviours that join the points to the centre, watch the landing and slide the platform are
// the game's (the tests attach classes of these names).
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
// The script classes of the soft body, in the game's image.
constexpr const char* kSoftBody3DScriptNamespace = "SoftBodyScene";
constexpr const char* kSoftBody3DScriptClass = "SoftBody3D";
constexpr const char* kSoftBody3DPointScriptClass = "SoftBodyPoint3D";
constexpr const char* kSlidingPlatformScriptClass = "SlidingPlatform3D";

// Adds the level's objects to `levelFile`: "Quavel" (the root) over "Centre" and "Point0"… in that order,
// "Platform" and "Floor".
void DescribeSoftBody3DLevel(DataFileBuilder& builder, const std::string& levelFile);

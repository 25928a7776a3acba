// The 2D soft-body level's recipe: the quavel's centre body and a ring of circle bodies under one root,
// a kinematic platform under them and a floor further down. Two script behaviours, which the game's
// image supplies, join the bodies with springs and watch the landing.
#pragma once

#include <string>

class DataFileBuilder;

// The layer of the soft body's own colliders.
constexpr int kSoftBodyLayer = 8;
constexpr int kSoftBodyRingCount = 8;
constexpr float kSoftBodyRingRadius = 1.2f;
// The script classes the level names, in the game's image.
constexpr const char* kSoftBodyScriptNamespace = "SoftBodyScene";
constexpr const char* kSoftBodyScriptClass = "SoftBody2D";
constexpr const char* kSoftBodyPointScriptClass = "SoftBodyPoint2D";

// Adds the level's objects to `levelFile` and the two script assets to `scriptFile`.
void DescribeSoftBody2DLevel(DataFileBuilder& builder, const std::string& levelFile, const std::string& scriptFile);

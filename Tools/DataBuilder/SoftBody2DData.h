// The 2D soft-body level's recipe: the quavel's centre body and a ring of circle bodies under one root,
// a kinematic platform under them and a floor further down. The springs that hold the ring are made by
// script behaviours at run time.
#pragma once

#include <string>

class DataFileBuilder;

// The layer of the soft body's own colliders.
constexpr int kSoftBodyLayer = 8;
constexpr int kSoftBodyRingCount = 8;
constexpr float kSoftBodyRingRadius = 1.2f;
// Adds the level's objects to `levelFile`: "Quavel" (the root) over "Centre" and "Point0"… in that
// order, "Platform" and "Floor".
void DescribeSoftBody2DLevel(DataFileBuilder& builder, const std::string& levelFile);

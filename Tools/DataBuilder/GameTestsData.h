// The game's test levels, written with the game's own scripts (velto-data gametests OUT): the first holds
// the game's state, its showroom with the skin effect bundle and a platform piece; the second ("QuavelDrop")
// drops the soft-body quavel, a rounded cube, onto a box in front of a camera; the third ("MiniLevel") is a
// small game: the avatar on its start platform, the rising hazard and the camera rig; the fourth
// ("Scenery") a camera climbing through the background column.
#pragma once

#include <string>

class DataFileBuilder;

// The level's stored costs, each different from the game state's defaults.
const int kGameTestsQuavelCost = 250;
const int kGameTestsHeadStartCost = 150;

// The drop level: the "Quavel" root (MeshFilter, MeshRenderer, QuavelMesh) over a rounded cube of
// kQuavelDropQuads x kQuavelDropQuads quads a face, its bottom 2 units above the box's top.
const char* const kQuavelDropLevel = "QuavelDrop";
const int kQuavelDropQuads = 6;
const float kQuavelDropBoxTop = 0.5f;
const float kQuavelDropHeight = 2.0f;
const float kQuavelDropStiffness = 500.0f;
const float kQuavelDropDamper = 20.0f;
const float kQuavelDropDrag = 1.0f;

// The mini level: a start platform with its top at 0, the avatar quavel resting on it, the hazard below
// climbing at a fixed speed, the camera rig above, the sound component on its three sources, the score
// counter and frame-rate label with their (inactive) labels, and the sample's driver, which keeps the game
// running and hands taps to the avatar.
const char* const kMiniLevel = "MiniLevel";
const float kMiniQuavelStart = 0.6f;
const float kMiniHazardStart = -3.0f;
const float kMiniHazardSpeed = 1.0f;
const float kMiniCameraHeight = 3.0f;
const float kMiniJumpStrength = 7.0f;
// The scenery level's camera climb, units a second.
const float kSceneryRise = 4.0f;

void DescribeGameTestsData(DataFileBuilder& builder);
bool BuildGameTestsFolder(const std::string& folder);

// The game's test levels, written with the game's own scripts (velto-data gametests OUT): the first holds
// the game's state, its showroom with the skin effect bundle and a platform piece; the second ("QuavelDrop")
// drops the soft-body quavel, a rounded cube, onto a box in front of a camera.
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

void DescribeGameTestsData(DataFileBuilder& builder);
bool BuildGameTestsFolder(const std::string& folder);

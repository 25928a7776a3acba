// The game's Data folder (velto-data game OUT): the settings, three game scenes (build index 0, the home scene, in
// the main data; 1 and 2 in "level0" and "level1"), each with the game state, the sound, the showroom row under the camera rig, the start
// platform, the level generator with its table, the hazard, the scenery and an interface root; and the
// prefabs in the shared assets: ten skins, the platform pieces, the pickups, the effects, the crafting
// machine, the "?" placeholder and the scenery pieces.
#pragma once

#include <string>

#include "Tools/DataBuilder/Game/GameAssets.h"

class DataFileBuilder;

// The game's layers beside the built-in "UI" (5).
const int kGameBlobLayer = 8;
const int kGameHitLayer = 9;
const int kGameShareOverlayLayer = 10;
// The flaps: they meet the quavel only, so that one swinging up passes through the piece below it.
const int kGameFlapLayer = 11;
// The share capture's size.
const int kGameCaptureWidth = 320;
const int kGameCaptureHeight = 480;

void DescribeGameData(DataFileBuilder& builder);
bool BuildGameFolder(const std::string& folder);

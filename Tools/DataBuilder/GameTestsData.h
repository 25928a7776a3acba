// The game's test levels, written with the game's own scripts (velto-data gametests OUT): the first holds
// the game's state, its showroom with the skin effect bundle and a platform piece; the second ("QuavelDrop")
// drops the soft-body quavel, a rounded cube, onto a box in front of a camera; the third ("MiniLevel") is a
// small game: the avatar on its start platform, the rising hazard and the camera rig; then the generator
// level; then ("Scenery") a camera climbing through the background column; the last ("Showroom") the row of
// owned skins with its crafting machine; then the in-game screens' level ("Screens").
#pragma once

#include <string>

class DataFileBuilder;
namespace game
{
class Generator;
}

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

// The generator level: the mini level with the level generator over two difficulty levels of one- and
// two-prefab sets (a static piece, left and right sliders, a slider with a rise and a turning flap), the
// capture camera with the share capture, and the overlay camera drawing a score quad of its own layer.
const char* const kGeneratorLevel = "GeneratorLevel";
const float kGeneratorPieceWidth = 2.0f;
const float kGeneratorPieceHeight = 0.3f;
const int kGeneratorMaxAlive = 5;
const int kGeneratorCaptureWidth = 96;
const int kGeneratorCaptureHeight = 72;
const int kGeneratorOverlayLayer = 8;
const float kGeneratorHazardSpeed = 0.05f;

// The showroom level: a catalogue of four quavel skins ("Red", "Green", "Blue", "Yellow", each mesh in its
// vertex colour; tiers up to 2 and 3) on a long start platform, the showroom with the main camera under it,
// the placeholder (a white "?" on a held body) and the grey crafting machine, the hazard far below, and
// the screen controller with the sample's driver that hands it presses, drags and the unlock key.
const char* const kShowroomLevel = "Showroom";
const int kShowroomHitLayer = 9;
const float kShowroomOffset = 2.5f;
const float kShowroomHiddenHeight = 1.0f;
const float kShowroomCameraHeight = 1.5f;
const float kShowroomCameraDistance = 8.0f;
const float kShowroomCameraFov = 40.0f;

// The screens level (build index 6): the showroom level without the stand-in, its platform the start
// platform, the main camera following the quavel, the sound component and score counter of the mini
// level, the generator and share capture of the generator level with a coin (kScreensCoinAmount) and a
// slow-motion pickup (slowdown kScreensSlowdown), the hazard climbing from below the platform, and the in-game screens drawn with a flat two-cell atlas
// and the built-in font, their overlay drawing the score into the share picture.
const char* const kScreensLevel = "Screens";
const int kScreensCoinAmount = 5;
const float kScreensSlowdown = 2.0f;
const float kScreensFinishDelay = 1.0f;
const float kScreensHeadStartWindow = 3.0f;
// The hazard starts below the platform and climbs at a fixed speed once the game runs.
const float kScreensHazardStart = -3.0f;
const float kScreensHazardSpeed = 1.0f;

void DescribeGameTestsData(DataFileBuilder& builder);
// Refuses (through the builder, naming the recipe) a level table the generator cannot use: no level, a set
// without prefabs or a prefab without a tracked main piece. True when the table can be used.
bool CheckGeneratorTable(DataFileBuilder& builder, game::Generator& generator, const char* recipe);
bool BuildGameTestsFolder(const std::string& folder);

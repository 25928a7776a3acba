// The in-game screens of a game scene: an interface root with its kit camera, the screen objects the screen
// controller fades (menu, running overlay, coin counter, finish screen, pause countdown, unlock hint, scene
// selection) with their buttons wired to the controller's handlers by name, the share overlay with its own
// camera, and the "IngameUI" object holding the controller with every stored field set.
//
// It draws with what the caller passes: the sprites of `atlas` (entries named by the constants below) and
// the labels in `font`; the share thumbnail shows `shareMaterial`. The root sits at kIngameScreensOrigin,
// far below the play field, and every widget is on `screensLayer` (the share overlay on `shareLayer`); the
// caller keeps those layers out of its own cameras' culling masks. The scene needs the game state, the
// showroom, the start platform, the hazard and the avatar as every game scene does; a scene with a capture
// camera gives its `Screenshot` the returned `shareCamera` as `uiCamera`.
#pragma once

#include <vector>

#include "Runtime/Math/Vector3.h"

class AudioClip;
class Camera;
class DataFileBuilder;
class PreloadData;
class Transform;
namespace game
{
class IngameUI;
}
namespace kit
{
class UIAtlas;
class UIFont;
}
namespace Velto
{
class Material;
}

// Atlas entries the screens use.
const char* const kIngamePanelSprite = "panel";         // backgrounds (drawn sliced)
const char* const kIngameButtonSprite = "button";       // text buttons (drawn sliced)
const char* const kIngameMarkerSprite = "marker";       // the "something to craft" dot
const char* const kIngameSoundOnSprite = "main_icon_sound_on";
const char* const kIngameSoundOffSprite = "main_icon_sound_off";
const char* const kIngameMusicOnSprite = "main_icon_music_on";
const char* const kIngameMusicOffSprite = "main_icon_music_off";

const int kIngameScreensLayer = 5;
const int kIngameShareLayer = 10;
const Vector3f kIngameScreensOrigin(0, -500, 0);
// Interface units: the root fits a design area of 1136 x 640 units (landscape) into the screen.
const int kIngameScreensWidth = 1136;
const int kIngameScreensHeight = 640;

// Object names, for tests and scripts that look for them.
const char* const kIngameControllerName = "IngameUI";
const char* const kIngameRootName = "Screens Root";
const char* const kIngamePreStartName = "PreStart";
const char* const kIngameRunningName = "Running";
const char* const kIngameFinishName = "Finish";
const char* const kIngameCraftName = "Craft";
const char* const kIngamePauseName = "Pause Countdown";
const char* const kIngameUnlockHintName = "Unlock Hint";
const char* const kIngameSelectLevelName = "Select Level";
const char* const kIngameShareOverlayName = "Share Overlay";

struct IngameScreensLook
{
    kit::UIAtlas* atlas = nullptr;
    kit::UIFont* font = nullptr;
    // The atlas entries of the backgrounds and text buttons (both drawn sliced) and of the craft marker.
    const char* panelSprite = kIngamePanelSprite;
    const char* buttonSprite = kIngameButtonSprite;
    const char* markerSprite = kIngameMarkerSprite;
    // The thumbnail's material (the capture's `Screenshot.material`); none: the share button shows no picture.
    Velto::Material* shareMaterial = nullptr;
    std::vector<AudioClip*> tapSounds;
    int screensLayer = kIngameScreensLayer;
    int shareLayer = kIngameShareLayer;
    int fontSize = 28;
    // The design area in interface units, fitted whole into the screen. An area taller than wide lays the
    // screens out for portrait; the buttons along the screen's edges and corners follow the real screen.
    int screensWidth = kIngameScreensWidth;
    int screensHeight = kIngameScreensHeight;
    // The controller's timing.
    float headStartWaitTime = 3.0f;
    float finishDelay = 1.0f;
    float fadeOutTime = 0.3f;
    float fadeInTime = 0.3f;
    float fastFadeOutTime = 0.1f;
    float fastFadeInTime = 0.1f;
    float prestartFogDistance = 30.0f;
    float fogBlendSpeed = 1.0f;
    float fogBlendSpeedBack = 1.0f;
};

// What the recipe made; all null (logged) when the atlas, the font or a script class is missing.
struct IngameScreens
{
    Transform* root = nullptr;
    Transform* camera = nullptr;
    // The overlay camera that draws the score into the share picture; disabled until a capture needs it.
    Camera* shareCamera = nullptr;
    Transform* controllerObject = nullptr;
    game::IngameUI* controller = nullptr;
    Transform* preStart = nullptr;
    Transform* running = nullptr;
    Transform* finish = nullptr;
    Transform* craft = nullptr;
    Transform* pauseCountdown = nullptr;
    Transform* unlockHint = nullptr;
    Transform* selectLevel = nullptr;
    Transform* shareOverlay = nullptr;
};

// The screens in `level`, their scripts listed in `preload`.
IngameScreens DescribeIngameScreens(DataFileBuilder& builder, PreloadData& preload, const char* level,
                                    const IngameScreensLook& look);

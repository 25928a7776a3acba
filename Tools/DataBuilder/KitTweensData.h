// The kit's tweens level (build index kKitTweensLevel): on a 640 x 480 screen with one interface unit per pixel,
// a root with its UI camera holds one object for each of the eleven tweens, each played once at its start
// (kKitTweensDuration seconds after kKitTweensDelay) with its base fields, from and to values and extras off
// their defaults, its finish list naming a control probe that logs the tween's stored fields and where it
// ended; and a tween trigger: a button whose click plays the disabled position tween of group
// kKitTriggerGroup on its target (back on the next click), with a sound trigger on the same click, the
// trigger's finish list naming the probe too; and a sprite animation flipping an atlas sprite through the kit
// atlas's entries at kKitFlipbookRate frames a second, its entry logged by the probe at each change.
#pragma once

class DataFileBuilder;
class MonoScript;
class PreloadData;
namespace kit
{
class UIAtlas;
}

const int kKitTweensLevel = 11;
const char* const kKitTweensSceneName = "Assets/KitTweens.scene";
const int kKitTweensScreenWidth = 640, kKitTweensScreenHeight = 480;
const char* const kKitTweensRootName = "Tweens Root";
const float kKitTweensDuration = 0.5f;
const float kKitTweensDelay = 0.1f;

// The tween trigger: a button of kKitTriggerButtonSize centred at (kKitTriggerButtonX, kKitTriggerButtonY),
// and its target moving from (kKitTriggerFromX, kKitTriggerY) to (kKitTriggerToX, kKitTriggerY).
const char* const kKitTriggerButtonName = "Tween Button";
const char* const kKitTriggerTargetName = "Trigger Target";
const int kKitTriggerButtonX = -220, kKitTriggerButtonY = -160, kKitTriggerButtonSize = 60;
const int kKitTriggerFromX = -100, kKitTriggerToX = 100, kKitTriggerY = -160;
const int kKitTriggerGroup = 5;

const char* const kKitFlipbookName = "Flipbook";
const int kKitFlipbookRate = 6;

// Lists the level's scene at kKitTweensLevel in the build settings whose first scene is `firstScene`.
void ListKitTweensLevel(const char* firstScene);
// The level's objects in `level`; the scripts it needs join `preload`. `root`, `panel` and `quad` are the kit
// levels' root, panel and quad scripts, `atlas` the kit atlas.
void DescribeKitTweensLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& root, MonoScript& panel,
                            MonoScript& quad, kit::UIAtlas* atlas, const char* level);

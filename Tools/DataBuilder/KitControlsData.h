// The kit's controls level (build index kKitControlsLevel): on a 640 x 480 screen with one interface unit per
// pixel, a root with its UI camera holds every value control live, each wired to a control probe that logs its
// value: a slider whose value is saved, a progress bar bound to the slider's value by a property binding, a
// stepped slider the arrow keys move once it is selected, a scroll view of kKitControlsItems items with a
// scroll bar whose track and bar take drags and taps, a toggle whose state is saved and a group of two toggles
// whose choice is saved. A sprite naming an entry its atlas lacks stands beside them, the saved toggle's
// change list names a method the probe lacks besides the one it has, and a second binding on the progress bar
// reads a member the slider lacks. Controls are made of kit
// quads with trigger boxes.
#pragma once

class DataFileBuilder;
class MonoScript;
class PreloadData;
namespace kit
{
class UIAtlas;
}

const int kKitControlsLevel = 10;
const char* const kKitControlsSceneName = "Assets/KitControls.scene";
const int kKitControlsScreenWidth = 640, kKitControlsScreenHeight = 480;
const char* const kKitControlsRootName = "Controls Root";
const char* const kKitControlsProbeName = "Controls Probe";

// The sliders: a track of kKitSliderWidth x kKitSliderHeight centred at (kKitSliderX, y), filled from its left.
const char* const kKitSliderName = "Slider";
const char* const kKitSliderSavedAs = "Kit Slider";
const char* const kKitProgressName = "Progress";
const char* const kKitStepsName = "Steps Slider";
const int kKitSliderX = -150;
const int kKitSliderY = 170, kKitProgressY = 110, kKitStepsY = 50;
const int kKitSliderWidth = 200, kKitSliderHeight = 20;
const int kKitStepsCount = 5;
const float kKitSliderStart = 0.25f;

// The scroll list: kKitControlsItems items kKitControlsPitch apart in a view clipped to kKitControlsViewWidth x
// kKitControlsViewHeight centred at (kKitControlsViewX, kKitControlsViewY); its scroll bar's track, as high as the view,
// at kKitControlsScrollX.
const char* const kKitControlsViewName = "Control List";
const char* const kKitControlsBarName = "Control Scroll Bar";
const int kKitControlsItems = 12;
const int kKitControlsItemWidth = 150, kKitControlsItemHeight = 36, kKitControlsPitch = 40;
const int kKitControlsViewX = 130, kKitControlsViewY = 40;
const int kKitControlsViewWidth = 160, kKitControlsViewHeight = 240;
const int kKitControlsScrollX = 230, kKitControlsScrollWidth = 16;

// The toggles: kKitToggleSize squares at y = kKitToggleY; the saved one at kKitSoundToggleX, the group's two
// (kKitEasyName, kKitHardName, Easy starting checked) at kKitEasyX and kKitHardX under kKitDifficultyName.
const char* const kKitSoundToggleName = "Sound Toggle";
const char* const kKitSoundSavedAs = "Kit Sound";
const char* const kKitDifficultyName = "Difficulty";
const char* const kKitDifficultySavedAs = "Kit Difficulty";
const char* const kKitEasyName = "Easy";
const char* const kKitHardName = "Hard";
const int kKitToggleY = -80, kKitToggleSize = 30;
const int kKitSoundToggleX = -220, kKitEasyX = -120, kKitHardX = -60;

// The progress bar's second binding reads this member of the slider, which it lacks.
const char* const kKitMissingMember = "valeu";
// The sound toggle's second change entry names this method, which the probe lacks.
const char* const kKitMissingMethod = "OnVolume";
// An atlas sprite naming an entry the atlas lacks.
const char* const kKitBadSpriteName = "Missing Sprite";
const char* const kKitBadSpriteEntry = "no-such-entry";

// Lists `scene` at build index `index` in the build settings whose first scene is `firstScene`: a place held
// under a reserved name is taken over, places before it wait under reserved names of their own.
void ListKitLevelScene(const char* firstScene, int index, const char* scene);
// Lists the level's scene at kKitControlsLevel in the build settings whose first scene is `firstScene`.
void ListKitControlsLevel(const char* firstScene);
// The level's objects in `level`; the scripts it needs join `preload`. `root`, `panel` and `quad` are the kit
// levels' root, panel and quad scripts, `atlas` the kit atlas.
void DescribeKitControlsLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& root, MonoScript& panel,
                              MonoScript& quad, kit::UIAtlas* atlas, const char* level);

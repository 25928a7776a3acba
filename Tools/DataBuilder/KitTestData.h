// The kit levels: a Data folder whose first level holds an interface root, an orthographic camera of size 1
// under it, two anchor probes, one anchored to the camera's view and one to the other probe, and a panel
// holding a widget
// (velto-data kittests OUT). The stored kit fields carry values other than their defaults, so a load that
// lost them shows.
#pragma once

#include <string>

class DataFileBuilder;
class Shader;

const char* const kKitRootName = "UI Root";
const char* const kKitCameraName = "Camera";
// Anchored to the camera's view: left side + kKitViewProbeLeft, bottom side + kKitViewProbeBottom pixels.
const char* const kKitViewProbeName = "View Probe";
// Anchored to the view probe's rectangle, once each time it is enabled.
const char* const kKitPairProbeName = "Pair Probe";
const int kKitViewProbeLeft = 20;
const int kKitViewProbeBottom = 30;

// A panel under the root and a widget under the panel, whose stored fields are all off their defaults.
const char* const kKitPanelName = "Panel";
const char* const kKitWidgetName = "Widget";
const int kKitPanelDepth = 4;
const int kKitWidgetWidth = 120;
const int kKitWidgetHeight = 48;
const int kKitWidgetDepth = 7;
const float kKitWidgetAspect = 2.5f;

// The root's stored settings: flexible scaling (so 1136 x 640 gives an active height of 640) with every other
// field off its default.
const int kKitRootManualWidth = 1024;
const int kKitRootManualHeight = 768;
const int kKitRootMinimumHeight = 300;
const int kKitRootMaximumHeight = 1600;

// A bitmap font's tables inside its font behaviour: glyphs "A" (no kerning), "V" (kerning after "A" −2) and
// "Q" (red channel of a packed texture), a 256 x 128 texture, size 16, base 13 and the symbol ":)" drawn with
// the sprite "smile". Tests/Tools/DataBuilder/check_kit_font.py checks the stored bytes.
const char* const kKitFontName = "Kit Font";

// The tap level (build index kKitTapLevel): a root, its UI camera (orthographic, size 1, clip -10 .. 10, the kit's
// debug overlay on: the hovered object's path at the top left of the screen), a panel with
// one widget carrying a trigger box and a TapRecorder, and a play-field object whose TapRecorder makes
// it the fall-through object in Start. On a 1136 x 640 screen one virtual pixel is one screen pixel; the
// widget is centred kKitTapWidgetX pixels right of the screen's centre.
const int kKitTapLevel = 1;
const char* const kKitTapWidgetName = "Tap Widget";
const char* const kKitTapFieldName = "Play Field";
const int kKitTapWidgetX = 200;
const int kKitTapWidgetWidth = 200;
const int kKitTapWidgetHeight = 100;
// The panels level (build index 2), on a 640 x 480 screen with one interface unit per pixel: a panel of two
// kit quads, an opaque one of 100 x 50 at the origin and a half-transparent one above it, and a soft-clipped
// panel whose screen-filling quad shows only inside its region. Tests/Tools/Player/check_kit_levels.py
// composes the expected picture from these numbers.
const int kKitPanelsLevel = 2;
const char* const kKitPanelsRootName = "Panels Root";
const int kKitPanelsScreenWidth = 640;
const int kKitPanelsScreenHeight = 480;

// The sprites level (build index 3): the kit atlas (a 64 x 64 texture of coloured cells made in code, its
// material on the kit's shader, a UIAtlas prefab in the shared assets with a simple, a bordered and a padded
// entry) drawn by atlas sprites of each shape, a texture widget showing the whole atlas texture and an engine
// sprite widget of a trimmed sprite. check_kit_levels.py composes the expected picture from the cells and the nine-slice rule.
const int kKitSpritesLevel = 3;
const char* const kKitAtlasName = "Kit Atlas";
// An inactive object of the sprites level holding an atlas, an atlas forwarding to the kit atlas and one of each
// image widget, every stored field of their own off its default, for the load to show.
const char* const kKitSpritesStoredName = "Stored Images";
const int kKitAtlasSize = 64;
// The atlas texel at (x, y) counted from the top left, RGBA.
void GetKitAtlasTexel(int x, int y, unsigned char* rgba);

// The corner level (build index 4): under a root constrained to a height of 720 and its camera, a non-clipping
// panel holding a background quad stretched over the camera's view and a button quad anchored to the panel's
// top-right corner, kKitCornerInsetX / kKitCornerInsetY virtual pixels in. check_kit_levels.py composes its
// pictures at 1136 x 640 and 640 x 1136 from these numbers. An inactive object below keeps one of every
// screen-fitting and animation component with stored values off their defaults, for the load to show.
const int kKitCornerLevel = 4;
const int kKitCornerButtonWidth = 100;
const int kKitCornerButtonHeight = 60;
const int kKitCornerInsetX = 60;
const int kKitCornerInsetY = 40;
const char* const kKitCornerButtonName = "Corner Button";
const char* const kKitCornerBackgroundName = "Corner Background";
const char* const kKitCornerStoredName = "Stored Parts";

// The kit's shaders, written into `file` and listed by name in the main data's registry, so draw calls find
// their clipped variants with Shader.Find. Returns the default one ("Unlit/Transparent Colored").
Shader* DescribeKitShaders(DataFileBuilder& builder, const std::string& file);

void DescribeKitTestData(DataFileBuilder& builder);
bool BuildKitTestFolder(const std::string& folder);

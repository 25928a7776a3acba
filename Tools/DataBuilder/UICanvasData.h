// The UI framework's canvas level (velto-data uitests OUT writes it to OUT/canvas/Data): an overlay canvas
// with a graphic raycaster on the 320 x 480 view, an event system with the touch module, a sliced panel
// image over a generated 32 x 32 sprite with 8-pixel borders, a button whose target graphic is its own
// sprite-less image with a "Press" label in the built-in font, and a green marker image that the button's
// stored click listener deactivates.
#pragma once

#include <string>

#include "Runtime/Export/ScriptApi/Color.h"

class DataFileBuilder;
class MonoScript;
class Transform;
class Sprite;
class Font;
namespace UI
{
class RectTransform;
}
namespace api::ui
{
class Image;
}

inline constexpr int kUICanvasWidth = 320;
inline constexpr int kUICanvasHeight = 480;
inline constexpr const char* kUICanvasLevelName = "UICanvas";
inline constexpr const char* kUICanvasButtonName = "Button";
inline constexpr const char* kUICanvasLabelName = "Label";
inline constexpr const char* kUICanvasMarkerName = "Marker";
inline constexpr const char* kUICanvasPanelName = "Panel";
inline constexpr const char* kUICanvasLabelText = "Press";
inline constexpr int kUICanvasLabelSize = 20;

// Colours in 0..255: the camera's background, the button's own colour, the marker, the label, and the panel
// sprite's edges and middle.
inline constexpr unsigned char kUICanvasBackground[3] = {20, 24, 40};
inline constexpr unsigned char kUICanvasButton[3] = {51, 102, 204};
inline constexpr unsigned char kUICanvasMarker[3] = {40, 200, 60};
inline constexpr unsigned char kUICanvasLabel[3] = {255, 255, 255};
inline constexpr unsigned char kUICanvasPanelEdge[3] = {150, 150, 170};
inline constexpr unsigned char kUICanvasPanelMiddle[3] = {70, 80, 100};

// The panel sprite: 32 x 32 texels with 8-texel borders; every corner texel has a colour of its own.
inline constexpr int kUICanvasPanelTexels = 32;
inline constexpr int kUICanvasPanelBorder = 8;
void UICanvasPanelTexel(int x, int y, unsigned char (&rgb)[3]);

// Centres of the rects in canvas units (the canvas's origin is the view's centre) and their sizes; the label
// fills the button.
struct UICanvasRect
{
    float x, y, width, height;
};
inline constexpr UICanvasRect kUICanvasPanel = {0, 0, 240, 360};
inline constexpr UICanvasRect kUICanvasButtonRect = {0, 80, 160, 60};
inline constexpr UICanvasRect kUICanvasMarkerRect = {0, -100, 40, 40};

void DescribeUICanvasData(DataFileBuilder& builder);
bool BuildUICanvasFolder(const std::string& folder);

// Parts the UI framework's level recipes share. Each puts its objects into the level's file `file` ("mainData"
// for the main scene, "level3" for a level of the build list), as the recipe helpers of RecipeObjects.h do.
namespace uicanvas
{
// The instance of a UI framework behaviour of `script` on `transform`'s object; null, logged, when the class
// cannot be found.
void* AddFrameworkInstance(DataFileBuilder& builder, const char* file, Transform& transform, MonoScript& script);
template <class T>
T* AddFrameworkBehaviour(DataFileBuilder& builder, const char* file, Transform& transform, MonoScript& script)
{
    return static_cast<T*>(AddFrameworkInstance(builder, file, transform, script));
}
api::Color CanvasColour(const unsigned char (&rgb)[3]);
// A UI object whose rect is centred `r` from its parent's centre.
UI::RectTransform* AddRect(DataFileBuilder& builder, const char* file, const char* name, Transform* parent,
                           const UICanvasRect& r);
// An image of one colour on the rect's object, drawn sliced with `sprite` when one is given.
api::ui::Image* AddImage(DataFileBuilder& builder, const char* file, MonoScript& imageScript, UI::RectTransform& rect,
                         const unsigned char (&rgb)[3], Sprite* sprite = nullptr);
// The main camera at (0, 0, -10), clearing to `rgb`.
void AddUICamera(DataFileBuilder& builder, const char* file, const unsigned char (&rgb)[3]);
// The built-in "Arial.ttf" of the builder's built-in resources, or null (logged).
Font* BuiltinFont(DataFileBuilder& builder);
} // namespace uicanvas

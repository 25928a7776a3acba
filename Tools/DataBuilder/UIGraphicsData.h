// The UI framework's graphics level (velto-data uitests OUT writes it to OUT/graphics/Data): a camera that
// clears to one colour and an overlay canvas on the 320 x 480 view holding raw images on 200 x 100 rects
// (a 64 x 32 texture in four colour quadrants, a plain 63 x 32 one, the quadrant texture through the UV
// rect (0.5, 0, 0.5, 1)), a mask that hides its own graphic over a larger raw image, and two nested masks
// over a third. Every texture is generated here and sampled point by point.
#pragma once

#include <string>

class DataFileBuilder;

inline constexpr int kUIGraphicsWidth = 320;
inline constexpr int kUIGraphicsHeight = 480;
// Colours in 0..255: the camera's background, the quadrants (texture rows 0-15 are the lower half), the
// plain image and the masked children.
inline constexpr unsigned char kUIGraphicsBackground[3] = {20, 24, 60};
inline constexpr unsigned char kUIGraphicsLowerLeft[3] = {230, 40, 40};
inline constexpr unsigned char kUIGraphicsLowerRight[3] = {40, 200, 60};
inline constexpr unsigned char kUIGraphicsUpperLeft[3] = {50, 90, 230};
inline constexpr unsigned char kUIGraphicsUpperRight[3] = {240, 220, 40};
inline constexpr unsigned char kUIGraphicsPlain[3] = {40, 220, 220};
inline constexpr unsigned char kUIGraphicsMasked[3] = {220, 40, 220};
inline constexpr unsigned char kUIGraphicsNested[3] = {250, 140, 20};

// Centres of the rects in canvas units (the canvas's origin is the view's centre) and their sizes.
struct UIGraphicsRect
{
    float x, y, width, height;
};
inline constexpr UIGraphicsRect kUIGraphicsQuadrants = {0, 150, 200, 100};
inline constexpr UIGraphicsRect kUIGraphicsOdd = {0, 40, 200, 100};
inline constexpr UIGraphicsRect kUIGraphicsHalf = {0, -70, 200, 100};
inline constexpr UIGraphicsRect kUIGraphicsMask = {-80, -170, 80, 80};
inline constexpr UIGraphicsRect kUIGraphicsMaskChild = {0, 0, 160, 160}; // relative to the mask
inline constexpr UIGraphicsRect kUIGraphicsOuterMask = {80, -170, 100, 60};
inline constexpr UIGraphicsRect kUIGraphicsInnerMask = {30, 0, 60, 100};   // relative to the outer mask
inline constexpr UIGraphicsRect kUIGraphicsNestedChild = {0, 0, 200, 200}; // relative to the inner mask

void DescribeUIGraphicsData(DataFileBuilder& builder);
bool BuildUIGraphicsFolder(const std::string& folder);

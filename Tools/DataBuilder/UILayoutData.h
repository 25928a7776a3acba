// The UI framework's layout level (velto-data uitests OUT writes it to OUT/layout/Data): an overlay canvas
// on the 320 x 480 view holding a panel image with a vertical layout group; in it a horizontal row of three
// images, a grid of five images and a wrapping text that a content size fitter makes as high as its lines.
// No rect below the panel is placed by the recipe: the layout groups place them all in the player.
#pragma once

#include <string>

class DataFileBuilder;

inline constexpr int kUILayoutWidth = 320;
inline constexpr int kUILayoutHeight = 480;
// The panel: centred, with its padding and spacing.
inline constexpr float kUILayoutPanelWidth = 300;
inline constexpr float kUILayoutPanelHeight = 440;
inline constexpr int kUILayoutPadding = 10;
inline constexpr float kUILayoutSpacing = 10;
// The row's images (fixed size by their layout elements, spaced, centred in the row) and the grid's cells.
inline constexpr float kUILayoutRowImageWidth = 80;
inline constexpr float kUILayoutRowImageHeight = 60;
inline constexpr float kUILayoutRowSpacing = 10;
inline constexpr float kUILayoutCellWidth = 80;
inline constexpr float kUILayoutCellHeight = 50;
inline constexpr float kUILayoutCellSpacing = 10;
inline constexpr int kUILayoutCells = 5;
inline constexpr const char* kUILayoutText =
    "Layout groups stack their children, grids place cells and fitters size text to its lines.";

// Colours in 0..255: the camera's background, the panel, the row's images and the grid's cells.
inline constexpr unsigned char kUILayoutBackground[3] = {20, 24, 60};
inline constexpr unsigned char kUILayoutPanel[3] = {70, 70, 90};
inline constexpr unsigned char kUILayoutRowColours[3][3] = {{230, 40, 40}, {40, 200, 60}, {50, 90, 230}};
inline constexpr unsigned char kUILayoutCellColours[kUILayoutCells][3] = {
    {240, 220, 40}, {40, 220, 220}, {220, 40, 220}, {250, 140, 20}, {150, 250, 150}};

void DescribeUILayoutData(DataFileBuilder& builder);
bool BuildUILayoutFolder(const std::string& folder);

// The UI framework's toggles level (velto-data uitests OUT writes it to OUT/toggles/Data): an overlay canvas
// whose canvas scaler scales with the screen size against a reference resolution of 800 x 600 (matching the
// width), a toggle group of three toggles with check-mark images, the first on, and a text in the built-in
// font with a shadow and an outline.
#pragma once

#include <string>

#include "Tools/DataBuilder/UICanvasData.h"

inline constexpr const char* kUITogglesLevelName = "UIToggles";
inline constexpr const char* kUITogglesCanvasName = "Canvas";
inline constexpr const char* kUITogglesGroupName = "Toggles";
inline constexpr const char* kUITogglesToggleNames[3] = {"Toggle 1", "Toggle 2", "Toggle 3"};
inline constexpr const char* kUITogglesTextName = "Outlined";
inline constexpr const char* kUITogglesText = "Outlined";
inline constexpr float kUITogglesReferenceWidth = 800;
inline constexpr float kUITogglesReferenceHeight = 600;

// Colours in 0..255: the camera's background, the toggles' backgrounds, their check marks, the text and its
// outline.
inline constexpr unsigned char kUITogglesBackground[3] = {20, 24, 40};
inline constexpr unsigned char kUITogglesBox[3] = {90, 90, 110};
inline constexpr unsigned char kUITogglesCheck[3] = {240, 200, 40};
inline constexpr unsigned char kUITogglesTextColour[3] = {255, 255, 255};
inline constexpr unsigned char kUITogglesOutline[3] = {230, 30, 30};

// Rects in canvas units: centres from the canvas's centre and sizes. The toggles stand one above the other.
inline constexpr UICanvasRect kUITogglesBoxes[3] = {{0, 300, 240, 120}, {0, 100, 240, 120}, {0, -100, 240, 120}};
inline constexpr UICanvasRect kUITogglesCheckRect = {0, 0, 120, 60}; // in its toggle
inline constexpr UICanvasRect kUITogglesTextRect = {0, -400, 700, 160};
inline constexpr int kUITogglesTextSize = 80;
inline constexpr float kUITogglesOutlineDistance = 5;

void DescribeUITogglesData(DataFileBuilder& builder);
bool BuildUITogglesFolder(const std::string& folder);

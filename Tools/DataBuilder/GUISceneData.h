// The GUI scene's recipe: a camera with a GUI layer, a nine-sliced GUI texture in the middle of the view
// and a GUI text near its top-left corner, for pictures and taps on GUI elements.
#pragma once

#include <cstdint>
#include <string>

class DataFileBuilder;

// The panel: a 16 x 16 texture with 4-pixel borders (corners red, edges green, middle blue), drawn with
// those borders at position (0.5, 0.5), scale 0 and this pixel inset: on a 128 x 128 view, pixels 32-95
// across and 48-79 up. A sample behaviour labelled "panel" on it reports clicks and releases.
const char* const kGUIScenePanelName = "Panel";
const float kGUIScenePanelInset[4] = {-32.0f, -16.0f, 64.0f, 32.0f};
const int kGUIScenePanelBorder = 4;
// Texel (x, y), row 0 at the bottom.
void GetGUIScenePanelTexel(int x, int y, uint8_t out[4]);
// The text "Hi" in white with the built-in font, anchored upper left at (0.1, 0.9).
const char* const kGUISceneText = "Hi";
const float kGUISceneTextPosition[2] = {0.1f, 0.9f};

void DescribeGUISceneData(DataFileBuilder& builder);
bool BuildGUISceneFolder(const std::string& folder);

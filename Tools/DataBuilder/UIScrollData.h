// The UI framework's scroll level (velto-data uitests OUT writes it to OUT/scroll/Data): on the 320 x 480
// view a vertical scroll view (a masked 320 x 320 viewport at the top over a 320 x 960 content of four
// coloured bands, with a vertical scroll bar over its right edge) above a horizontal slider whose fill is
// a filled image. A person drags the bands with `touch` lines of `velto-player --script`, taps the
// slider's track, and watches the screenshots.
#pragma once

#include <string>

class DataFileBuilder;

inline constexpr int kUIScrollWidth = 320;
inline constexpr int kUIScrollHeight = 480;
// Colours in 0..255: the camera's background, the bands from the top, the bar's track and handle, the
// slider's track and fill.
inline constexpr unsigned char kUIScrollBackground[3] = {20, 24, 60};
inline constexpr unsigned char kUIScrollBands[4][3] = {{220, 50, 50}, {50, 180, 70}, {60, 90, 220}, {230, 200, 40}};
inline constexpr unsigned char kUIScrollBarTrack[3] = {40, 40, 40};
inline constexpr unsigned char kUIScrollBarHandle[3] = {235, 235, 235};
inline constexpr unsigned char kUIScrollSliderTrack[3] = {70, 70, 90};
inline constexpr unsigned char kUIScrollSliderFill[3] = {250, 140, 20};

// In screen pixels from the top left. The view spans the full width and rows [0, 320); the bar columns
// [300, 320) of those rows; each band is 240 high; the slider's track columns [20, 300) of rows [380, 420).
inline constexpr int kUIScrollViewRows = 320;
inline constexpr int kUIScrollContentHeight = 960;
inline constexpr int kUIScrollBandHeight = 240;
inline constexpr int kUIScrollBarLeft = 300;
inline constexpr int kUIScrollSliderLeft = 20;
inline constexpr int kUIScrollSliderRight = 300;
inline constexpr int kUIScrollSliderTop = 380;
inline constexpr int kUIScrollSliderBottom = 420;
// The stored slider value (range 0..1).
inline constexpr float kUIScrollSliderValue = 0.25f;

// Object names the tests look up.
inline constexpr const char* kUIScrollViewName = "Scroll View";
inline constexpr const char* kUIScrollBarName = "Scrollbar";
inline constexpr const char* kUIScrollSliderName = "Slider";

// `damaged` stores the slider, the bar and the scroll rect with values outside their ranges (slider
// value 3, bar size -1 with 1,000 steps and direction 9, deceleration rate -2), as a broken file would.
void DescribeUIScrollData(DataFileBuilder& builder, bool damaged);
bool BuildUIScrollFolder(const std::string& folder, bool damaged = false);

// The UI framework's input field level (velto-data uitests OUT writes it to OUT/input/Data): an overlay canvas
// on the 320 x 480 view with a graphic raycaster, an event system with the touch module, and a single-line
// input field (Name validation, a limit of 12 characters, the device's own editor hidden) whose label and
// placeholder are texts in the built-in font; its end-of-editing event writes the text into an echo label.
#pragma once

#include <string>

class DataFileBuilder;

inline constexpr int kUIInputWidth = 320;
inline constexpr int kUIInputHeight = 480;
inline constexpr const char* kUIInputFieldName = "Input";
inline constexpr const char* kUIInputLabelName = "Input Text";
inline constexpr const char* kUIInputPlaceholderName = "Placeholder";
inline constexpr const char* kUIInputEchoName = "Echo";
inline constexpr const char* kUIInputPlaceholderText = "Your name";
inline constexpr int kUIInputLimit = 12;
// The field's rect, centred on the view (x, y of its centre from the view's centre, up positive).
inline constexpr float kUIInputFieldX = 0, kUIInputFieldY = 80, kUIInputFieldWidth = 240, kUIInputFieldHeight = 40;
inline constexpr float kUIInputTextWidth = 220, kUIInputTextHeight = 30;
inline constexpr int kUIInputFontSize = 20;
inline constexpr unsigned char kUIInputBackground[3] = {20, 24, 60};
inline constexpr unsigned char kUIInputFieldColour[3] = {240, 240, 240};
inline constexpr unsigned char kUIInputTextColour[3] = {20, 20, 20};

void DescribeUIInputData(DataFileBuilder& builder);
bool BuildUIInputFolder(const std::string& folder);

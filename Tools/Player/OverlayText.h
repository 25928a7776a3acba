// OverlayText: the words on the shell's own views (alerts, the Game Center screens, test advertisements),
// set in the device's system font (Liberation Sans, the face that answers for "Arial" here, else DejaVu
// Sans) through FreeType, one line or wrapped into a box, and composited over the box's colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class OverlayAlign
{
    kCentre,
    kLeft,
    kRight,
};

// How one text is set: its size in pixels (the em), its weight, its colour and its place across the box.
struct OverlayTextStyle
{
    float pixelSize = 13.0f;
    bool bold = false;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    OverlayAlign align = OverlayAlign::kCentre;
    bool wrap = false;  // breaks at spaces to the box's width, lines centred down the box as a block
};

// An RGBA picture, top row first, opaque.
struct OverlayPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The text set inside a `width` x `height` box filled with (r, g, b): one line centred down the box, or
// wrapped lines as a block. Ink beyond the box is cut. Without a font the box stays plain (said once).
OverlayPicture SetOverlayText(const std::string& utf8, const OverlayTextStyle& style, int width, int height, float r,
                              float g, float b);
// The lines `utf8` breaks into at spaces so that each fits `width` pixels (a word longer than the width
// stands alone on its line).
std::vector<std::string> WrapOverlayText(const std::string& utf8, float pixelSize, bool bold, float width);
// The lines SetOverlayText sets a wrapped text in, in a box `width` pixels wide: the box less the inset on
// either side. A layout that makes room for the words counts them with this, at the size they are drawn.
std::vector<std::string> WrapOverlayBox(const std::string& utf8, const OverlayTextStyle& style, float width);
// The advance of one line of text in pixels.
float MeasureOverlayText(const std::string& utf8, float pixelSize, bool bold);
// True when a face could be opened (the pictures then carry words).
bool HasOverlayFont();

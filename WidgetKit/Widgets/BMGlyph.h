// BMGlyph: one glyph of a kit bitmap font: its rectangle in the font texture (pixels, y down from the top),
// its placement relative to the pen, its advance, the texture channel holding it and its kerning pairs.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"

namespace kit
{
class BMGlyph : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<BMGlyph>& b);
    void Ctor() {}

    // The amount stored for the pair (previousChar, this glyph); 0 without a pair or for previousChar 0.
    int32_t GetKerning(int32_t previousChar);
    // Overwrites an existing pair's amount or appends the pair.
    void SetKerning(int32_t previousChar, int32_t amount);
    // Shrinks the rectangle to the area; the visible part keeps its place on screen.
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

    int32_t index;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t offsetX;
    int32_t offsetY;
    int32_t advance;
    int32_t channel;
    // Pairs (previous character, amount); may be absent.
    zx::Ref<zx::List<int32_t>> kerning;
};
} // namespace kit

// UISpriteData: one entry of a kit atlas: the image's pixel rectangle in the atlas texture (y down from the
// top), its nine-slice borders and the transparent padding trimmed from it.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"

namespace kit
{
class UISpriteData : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<UISpriteData>& b);
    void Ctor();

    bool get_hasBorder() { return (borderLeft | borderRight | borderTop | borderBottom) != 0; }
    bool get_hasPadding() { return (paddingLeft | paddingRight | paddingTop | paddingBottom) != 0; }
    void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // Arguments in the order left, bottom, right, top.
    void SetPadding(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void SetBorder(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void CopyFrom(zx::Ref<UISpriteData> sd);
    void CopyBorderFrom(zx::Ref<UISpriteData> sd);

    zx::Ref<zx::String> name;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t borderLeft;
    int32_t borderRight;
    int32_t borderTop;
    int32_t borderBottom;
    int32_t paddingLeft;
    int32_t paddingRight;
    int32_t paddingTop;
    int32_t paddingBottom;
};
} // namespace kit

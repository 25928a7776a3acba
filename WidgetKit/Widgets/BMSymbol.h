// BMSymbol: a character sequence of a bitmap font (an emoticon, say) drawn as a sprite of the font's atlas.
// Only the sequence and the sprite name are stored; the sprite's size, padding and texture rectangle are
// taken from the atlas on the first successful validation.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/Bounds.h"

namespace kit
{
class UIAtlas;
class UISpriteData;

class BMSymbol : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<BMSymbol>& b);
    void Ctor() {}

    // The length of `sequence`, remembered on first use.
    int32_t get_length();
    int32_t get_offsetX() { return mOffsetX; }
    int32_t get_offsetY() { return mOffsetY; }
    int32_t get_width() { return mWidth; }
    int32_t get_height() { return mHeight; }
    int32_t get_advance() { return mAdvance; }
    api::Rect get_uvRect() { return mUV; }

    // Forgets the sprite metrics; the next validation reads them again.
    void MarkAsChanged() { mIsValid = false; }
    // Finds the sprite in the atlas and takes its metrics; false while it cannot be drawn.
    bool Validate(zx::Ref<UIAtlas> atlas);

    zx::Ref<zx::String> sequence;
    zx::Ref<zx::String> spriteName;

private:
    zx::Ref<UISpriteData> mSprite;
    bool mIsValid;
    int32_t mLength;
    int32_t mOffsetX;
    int32_t mOffsetY;
    int32_t mWidth;
    int32_t mHeight;
    int32_t mAdvance;
    api::Rect mUV;
};
} // namespace kit

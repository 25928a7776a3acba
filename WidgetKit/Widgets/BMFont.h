// BMFont: the glyph table of a kit bitmap font, stored inside the font: nominal size, base offset, texture
// size, the atlas sprite holding the texture and the glyphs. Lookups go through a dictionary built from the
// stored list on first use.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Platform/Zentrix/List.h"
#include "WidgetKit/Widgets/BMGlyph.h"

namespace kit
{
class BMFont : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<BMFont>& b);
    void Ctor();

    bool get_isValid() { return !mSaved.IsNull() && mSaved->Count() > 0; }
    int32_t get_charSize() { return mSize; }
    void set_charSize(int32_t value) { mSize = value; }
    int32_t get_baseOffset() { return mBase; }
    void set_baseOffset(int32_t value) { mBase = value; }
    int32_t get_texWidth() { return mWidth; }
    void set_texWidth(int32_t value) { mWidth = value; }
    int32_t get_texHeight() { return mHeight; }
    void set_texHeight(int32_t value) { mHeight = value; }
    int32_t get_glyphCount() { return get_isValid() ? mSaved->Count() : 0; }
    zx::Ref<zx::String> get_spriteName() { return mSpriteName; }
    void set_spriteName(zx::Ref<zx::String> value) { mSpriteName = value; }
    zx::Ref<zx::List<zx::Ref<BMGlyph>>> get_glyphs();

    // The glyph for index; a new one appended when missing and createIfMissing, else none.
    zx::Ref<BMGlyph> GetGlyph(int32_t index, bool createIfMissing);
    zx::Ref<BMGlyph> GetGlyph(int32_t index) { return GetGlyph(index, false); }
    // The glyph for index without touching reference counts: the layout's per-character path.
    BMGlyph* FindGlyph(int32_t index);
    void Clear();
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

private:
    void BuildDictionary();
    void RememberLowGlyph(BMGlyph* glyph);

    int32_t mSize;
    int32_t mBase;
    int32_t mWidth;
    int32_t mHeight;
    zx::Ref<zx::String> mSpriteName;
    zx::Ref<zx::List<zx::Ref<BMGlyph>>> mSaved;
    zx::Ref<zx::Dictionary<int32_t, zx::Ref<BMGlyph>>> mDict;
    // The dictionary's entries for the first 128 codes, filled with it: most text never hashes.
    zx::Ref<zx::Array<zx::Ref<BMGlyph>>> mLowGlyphs;
};
} // namespace kit

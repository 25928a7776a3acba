// UIFont (least form): the kit's font asset component. A bitmap font keeps a glyph table (BMFont) whose
// glyphs lie in its own texture or in one sprite of an atlas, plus symbols drawn from that atlas; a font may
// also wrap a dynamic engine font, or forward everything to a replacement font. Here are the stored fields
// and what the text layout reads: the glyph table, texture size, area in the texture and symbol matching.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Filters/ScriptApi/FontClasses.h"
#include "WidgetKit/Widgets/BMFont.h"
#include "WidgetKit/Widgets/BMSymbol.h"
#include "WidgetKit/Widgets/UIAtlas.h"

namespace kit
{
class UIFont : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIFont>& b);
    void Ctor();

    // The last font of the replacement chain; a chain that loops ends where it would come back.
    UIFont* ChainEnd();

    zx::Ref<BMFont> get_bmFont() { return ChainEnd()->mFont; }
    void set_bmFont(zx::Ref<BMFont> value) { ChainEnd()->mFont = value; }
    // The glyph table's texture size; 1 without a glyph table.
    int32_t get_texWidth();
    int32_t get_texHeight();
    bool get_hasSymbols();
    zx::Ref<zx::List<zx::Ref<BMSymbol>>> get_symbols();
    zx::Ref<UIAtlas> get_atlas() { return ChainEnd()->mAtlas; }
    void set_atlas(zx::Ref<UIAtlas> value);
    // The font's area in its texture in texture coordinates: the atlas sprite's when there is one, else the
    // whole texture.
    api::Rect get_uvRect();
    // The atlas entry holding the font's glyphs, found by the glyph table's sprite name (or the font's own
    // name); none without an atlas.
    zx::Ref<UISpriteData> get_sprite();
    zx::Ref<UIFont> get_replacement() { return mReplacement; }
    bool get_isDynamic() { return static_cast<bool>(ChainEnd()->mDynamicFont); }
    zx::Ref<api::Font> get_dynamicFont() { return ChainEnd()->mDynamicFont; }
    void set_dynamicFont(zx::Ref<api::Font> value) { ChainEnd()->mDynamicFont = value; }
    // End of the chain: the dynamic size for a dynamic font or one without glyphs, else the glyph size.
    int32_t get_defaultSize();
    // End of the chain: the atlas's material, the own material, or the dynamic font's.
    zx::Ref<api::Material> get_material();
    // Whether the material's shader is a premultiplied-alpha one (the atlas's answer with an atlas).
    bool get_premultipliedAlphaShader();
    // Whether the material's shader reads glyphs packed into colour channels (never with an atlas).
    bool get_packedFontShader();

    // The first symbol of this font's own list whose sequence stands in text at offset and validates
    // against the atlas.
    zx::Ref<BMSymbol> MatchSymbol(zx::Ref<zx::String> text, int32_t offset, int32_t textLength);
    BMSymbol* MatchSymbol(const char16_t* text, int32_t offset, int32_t textLength);
    void AddSymbol(zx::Ref<zx::String> sequence, zx::Ref<zx::String> spriteName);

private:
    // get_sprite's work on this font as the chain's end.
    zx::Ref<UISpriteData> OwnSprite();
    zx::Ref<BMSymbol> GetSymbol(zx::Ref<zx::String> sequence, bool createIfMissing);
    void UpdateUVRect();
    void Trim();

    zx::Ref<api::Material> mMat;
    api::Rect mUVRect;
    zx::Ref<BMFont> mFont;
    zx::Ref<UIAtlas> mAtlas;
    zx::Ref<UIFont> mReplacement;
    zx::Ref<zx::List<zx::Ref<BMSymbol>>> mSymbols;
    zx::Ref<api::Font> mDynamicFont;
    int32_t mDynamicFontSize;
    api::FontStyle mDynamicFontStyle;
    zx::Ref<UISpriteData> mSprite;
};
} // namespace kit

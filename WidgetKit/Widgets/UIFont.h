// UIFont: the kit's font asset component. A bitmap font keeps a glyph table (BMFont) whose glyphs lie in its
// own texture or in one sprite of an atlas, plus symbols drawn from that atlas; a font may also wrap a
// dynamic engine font, or forward everything to a replacement font. A change that affects labels re-links
// every active label drawing with this font or a related one.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Filters/ScriptApi/FontClasses.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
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

    // The last font of the replacement chain. The setter refuses cycles; one found in damaged data is logged
    // once and the walk stops after a bounded number of steps.
    UIFont* ChainEnd();

    zx::Ref<BMFont> get_bmFont() { return ChainEnd()->mFont; }
    void set_bmFont(zx::Ref<BMFont> value) { ChainEnd()->mFont = value; }
    // The glyph table's texture size; 1 without a glyph table.
    int32_t get_texWidth();
    void set_texWidth(int32_t value);
    int32_t get_texHeight();
    void set_texHeight(int32_t value);
    bool get_hasSymbols();
    zx::Ref<zx::List<zx::Ref<BMSymbol>>> get_symbols();
    zx::Ref<UIAtlas> get_atlas() { return ChainEnd()->mAtlas; }
    // Setting none keeps the glyphs visible: the font takes over the atlas's material and sprite rectangle.
    void set_atlas(zx::Ref<UIAtlas> value);
    // The font's area in its texture in texture coordinates: the atlas sprite's when there is one, else the
    // whole texture.
    api::Rect get_uvRect();
    void set_uvRect(api::Rect value);
    zx::Ref<zx::String> get_spriteName();
    void set_spriteName(zx::Ref<zx::String> value);
    // This font's own data only: a dynamic font or glyphs of its own.
    bool get_isValid();
    // The atlas entry holding the font's glyphs, found by the glyph table's sprite name (or the font's own
    // name); none without an atlas.
    zx::Ref<UISpriteData> get_sprite();
    zx::Ref<UIFont> get_replacement() { return mReplacement; }
    // Forwards this font to value; a value that leads back here is refused with a logged error.
    void set_replacement(zx::Ref<UIFont> value);
    bool get_isDynamic() { return static_cast<bool>(ChainEnd()->mDynamicFont); }
    zx::Ref<api::Font> get_dynamicFont() { return ChainEnd()->mDynamicFont; }
    void set_dynamicFont(zx::Ref<api::Font> value);
    api::FontStyle get_dynamicFontStyle() { return ChainEnd()->mDynamicFontStyle; }
    void set_dynamicFontStyle(api::FontStyle value);
    // End of the chain: the dynamic size for a dynamic font or one without glyphs, else the glyph size.
    int32_t get_defaultSize();
    void set_defaultSize(int32_t value) { ChainEnd()->mDynamicFontSize = value; }
    // End of the chain: the atlas's material, the own material, or the dynamic font's.
    zx::Ref<api::Material> get_material();
    void set_material(zx::Ref<api::Material> value);
    // The main texture of the material when it is a 2D texture.
    zx::Ref<api::Texture2D> get_texture();
    // Whether the material's shader is a premultiplied-alpha one (the atlas's answer with an atlas).
    bool get_premultipliedAlphaShader();
    // Whether the material's shader reads glyphs packed into colour channels (never with an atlas).
    bool get_packedFontShader();

    // Re-links every active label that draws with this font or a related one, so that it is rebuilt.
    void MarkAsChanged();
    void UpdateUVRect();
    // True when a and b are one font, one forwards to the other, or both wrap dynamic fonts of one name.
    static bool CheckIfRelated(zx::Ref<UIFont> a, zx::Ref<UIFont> b);

    // The first symbol of this font's own list whose sequence stands in text at offset and validates
    // against the atlas.
    zx::Ref<BMSymbol> MatchSymbol(zx::Ref<zx::String> text, int32_t offset, int32_t textLength);
    BMSymbol* MatchSymbol(const char16_t* text, int32_t offset, int32_t textLength);
    void AddSymbol(zx::Ref<zx::String> sequence, zx::Ref<zx::String> spriteName);
    void RemoveSymbol(zx::Ref<zx::String> sequence);
    void RenameSymbol(zx::Ref<zx::String> before, zx::Ref<zx::String> after);
    bool UsesSprite(zx::Ref<zx::String> s);

private:
    // get_sprite's work on this font as the chain's end.
    zx::Ref<UISpriteData> OwnSprite();
    zx::Ref<BMSymbol> GetSymbol(zx::Ref<zx::String> sequence, bool createIfMissing);
    void Trim();
    bool References(zx::Ref<UIFont> font);
    zx::Ref<api::Texture> get_dynamicTexture();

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
    int32_t mPMA;
    int32_t mPacked;
    bool mChainReported;
};
} // namespace kit

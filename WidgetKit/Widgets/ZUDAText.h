// ZUDAText: the kit's text layout engine, a static class. A caller writes the settings below, calls Update to
// derive the final size, spacing, line height and baseline, then runs one operation: markup parsing and
// stripping, wrapping and measuring, printing into vertex, texture-coordinate and colour lists, or character
// positions, caret and selection. Coordinates: x right, y up, the top of the first line at y = 0.
//
// Sections: settings and derived values; glyphs and colours (ZUDAText.cpp); markup (ZUDATextMarkup.cpp);
// wrapping and measuring (ZUDATextWrap.cpp); printing (ZUDATextPrint.cpp); positions, caret and selection
// (ZUDATextPositions.cpp).
//
// All state is process-wide and used from the main thread only; operations do not nest.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/StringBuilder.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Filters/ScriptApi/FontClasses.h"
#include "WidgetKit/Internal/BetterList.h"
#include "WidgetKit/Widgets/BMSymbol.h"
#include "WidgetKit/Widgets/UIFont.h"

namespace kit
{
// One glyph ready for printing, relative to the pen on the line. Bitmap glyphs carry texture coordinates in
// pixels of the font texture (y down from the top); dynamic glyphs normalised ones.
class GlyphInfo : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GlyphInfo>& b);
    void Ctor() {}

    api::Vector2 v0;
    api::Vector2 v1;
    api::Vector2 u0;
    api::Vector2 u1;
    api::Vector2 u2;
    api::Vector2 u3;
    float advance;
    // 0 (or 15) all channels, 1 blue, 2 green, 4 red, 8 alpha.
    int32_t channel;
};

class ZUDAText : public zx::Object
{
public:
    enum class Alignment : int32_t
    {
        Automatic = 0,
        Left = 1,
        Center = 2,
        Right = 3,
        Justified = 4,
    };
    enum class SymbolStyle : int32_t
    {
        None = 0,
        Normal = 1,
        Colored = 2,
    };

    using ColorList = BetterList<api::Color>;
    using VertList = BetterList<api::Vector3>;
    using UVList = BetterList<api::Vector2>;
    using ColorList32 = BetterList<api::Color32>;
    using IndexList = BetterList<int32_t>;

    static void Describe(zx::ClassBuilder<ZUDAText>& b);

    // ---- Settings ----
    static zx::Ref<UIFont> bitmapFont;       // takes precedence over dynamicFont
    static zx::Ref<api::Font> dynamicFont;
    static zx::Ref<GlyphInfo> glyph;         // the one record GetGlyph fills
    static int32_t fontSize;                 // 16
    static float fontScale;                  // 1
    static float pixelDensity;               // 1: local units per pixel of a dynamic font
    static api::FontStyle fontStyle;         // Normal
    static Alignment alignment;              // Left
    static api::Color tint;                  // white
    static int32_t rectWidth;                // 1000000
    static int32_t rectHeight;               // 1000000
    static int32_t regionWidth;              // 1000000
    static int32_t regionHeight;             // 1000000
    static int32_t maxLines;                 // 0: no limit
    static bool gradient;                    // false
    static api::Color gradientBottom;        // white
    static api::Color gradientTop;           // white
    static bool encoding;                    // false: markup is plain text
    static float spacingX;                   // 0
    static float spacingY;                   // 0
    static bool premultiply;                 // false
    static SymbolStyle symbolStyle;          // None

    // ---- Derived by Update ----
    static int32_t finalSize;
    static float finalSpacingX;
    static float finalLineHeight;
    static float baseline;
    static bool useSymbols;

    // ---- Glyphs and colours ----
    static void Update() { Update(true); }
    // With request and a dynamic font, also asks for the reference glyphs and sets the baseline.
    static void Update(bool request);
    static void Prepare(zx::Ref<zx::String> text);
    static zx::Ref<BMSymbol> GetSymbol(zx::Ref<zx::String> text, int32_t index, int32_t textLength);
    static float GetGlyphWidth(int32_t ch, int32_t prev);
    static zx::Ref<GlyphInfo> GetGlyph(int32_t ch, int32_t prev);
    static float ParseAlpha(zx::Ref<zx::String> text, int32_t index);
    static api::Color ParseColor(zx::Ref<zx::String> text, int32_t offset) { return ParseColor24(text, offset); }
    static api::Color ParseColor24(zx::Ref<zx::String> text, int32_t offset);
    static api::Color ParseColor32(zx::Ref<zx::String> text, int32_t offset);
    static zx::Ref<zx::String> EncodeColor(api::Color c) { return EncodeColor24(c); }
    static zx::Ref<zx::String> EncodeColor24(api::Color c);
    static zx::Ref<zx::String> EncodeColor32(api::Color c);
    static zx::Ref<zx::String> EncodeAlpha(float a);
    static bool IsHex(char16_t ch);
    static bool IsSpace(int32_t ch);

    // ---- Markup ----
    // Skips a tag at index (alpha tags still set the alpha multiplier).
    static bool ParseSymbol(zx::Ref<zx::String> text, int32_t& index);
    static bool ParseSymbol(zx::Ref<zx::String> text, int32_t& index, zx::Ref<ColorList> colors, bool premultiply,
                            int32_t& sub, bool& bold, bool& italic, bool& underline, bool& strike, bool& ignoreColor);
    static zx::Ref<zx::String> StripSymbols(zx::Ref<zx::String> text);

    // ---- Wrapping and measuring ----
    static bool WrapText(zx::Ref<zx::String> text, zx::Ref<zx::String>& finalText) { return WrapText(text, finalText, false); }
    // True when the whole text fits; finalText gets line breaks and is cut at the line limit.
    static bool WrapText(zx::Ref<zx::String> text, zx::Ref<zx::String>& finalText, bool keepCharCount);
    static api::Vector2 CalculatePrintedSize(zx::Ref<zx::String> text);
    // How many characters to drop at the front so that the rest fits regionWidth.
    static int32_t CalculateOffsetToFit(zx::Ref<zx::String> text);
    static zx::Ref<zx::String> GetEndOfLineThatFits(zx::Ref<zx::String> text);
    static void EndLine(zx::Ref<zx::StringBuilder>& s);
    static void ReplaceSpaceWithNewline(zx::Ref<zx::StringBuilder>& s);

    // ---- Printing ----
    static void Print(zx::Ref<zx::String> text, zx::Ref<VertList> verts, zx::Ref<UVList> uvs, zx::Ref<ColorList32> cols);
    // Moves the x of every vertex from indexOffset on to align a line printedWidth wide within rectWidth.
    static void Align(zx::Ref<VertList> verts, int32_t indexOffset, float printedWidth);

    // ---- Positions, caret and selection ----
    static void PrintApproximateCharacterPositions(zx::Ref<zx::String> text, zx::Ref<VertList> verts,
                                                   zx::Ref<IndexList> indices);
    static void PrintExactCharacterPositions(zx::Ref<zx::String> text, zx::Ref<VertList> verts, zx::Ref<IndexList> indices);
    static int32_t GetApproximateCharacterIndex(zx::Ref<VertList> verts, zx::Ref<IndexList> indices, api::Vector2 pos);
    static int32_t GetExactCharacterIndex(zx::Ref<VertList> verts, zx::Ref<IndexList> indices, api::Vector2 pos);
    static void PrintCaretAndSelection(zx::Ref<zx::String> text, int32_t start, int32_t end, zx::Ref<VertList> caret,
                                       zx::Ref<VertList> highlight);

    // Settings, derived values and working state back to their initial values (tests).
    static void ResetForTests();

private:
    // The fonts as one operation sees them: resolved once instead of at every character.
    struct FontAccess
    {
        bool bitmap = false;           // a bitmap font is set (its glyph table may still be missing)
        BMFont* bmFont = nullptr;
        UIFont* font = nullptr;
        api::Font* dynamic = nullptr;
    };
    static FontAccess ResolveFonts();
    static void EnsureState();
    static void PrepareWith(const FontAccess& fonts, zx::Ref<zx::String> text);
    static float GlyphWidthWith(const FontAccess& fonts, int32_t ch, int32_t prev);
    static GlyphInfo* GlyphWith(const FontAccess& fonts, int32_t ch, int32_t prev);
    static BMSymbol* SymbolWith(const FontAccess& fonts, const char16_t* text, int32_t index, int32_t textLength);
    // The parser on raw text; colors may be null.
    static bool ParseSymbolAt(const char16_t* text, int32_t length, int32_t& index, ColorList* colors, bool premultiply,
                              int32_t& sub, bool& bold, bool& italic, bool& underline, bool& strike, bool& ignoreColor);
    static bool SkipSymbolAt(const char16_t* text, int32_t length, int32_t& index);
    static void AlignRange(VertList& verts, int32_t indexOffset, float printedWidth);

    static api::Color mInvisible;
    static zx::Ref<ColorList> mColors;
    static float mAlpha;
    static api::CharacterInfo mTempChar;
    static zx::Ref<BetterList<float>> mSizes;
    static api::Color32 s_c0;
    static api::Color32 s_c1;
    static const float mBoldOffset[8];
};
} // namespace kit

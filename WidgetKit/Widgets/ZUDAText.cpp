// The layout engine's settings and derived values, font access (glyph widths, glyph records, symbols) and the
// colour conversions to and from hexadecimal text.
#include "WidgetKit/Widgets/ZUDAText.h"

#include <algorithm>

#include "Runtime/Export/ScriptApi/Mathf.h"
#include "WidgetKit/Internal/KitNumbers.h"
#include "WidgetKit/Internal/ZUDAMath.h"

namespace kit
{
// Turns the caller's static settings into glyph metrics, and converts colours to hexadecimal
// digits and back. Update must run after a setting changes, because the glyph code reads finalSize
// and baseline rather than fontSize. The public glyph calls go through ResolveFonts, which creates
// the shared records and picks one font source, and pass that choice to the helpers whose names
// end in With. Bitmap metrics are scaled by fontScale; dynamic metrics are looked up at finalSize
// and scaled by fontScale times pixelDensity. Both paths fill the same glyph record, so a glyph
// result lasts only until the next lookup.
zx::Ref<UIFont> ZUDAText::bitmapFont;
zx::Ref<api::Font> ZUDAText::dynamicFont;
zx::Ref<GlyphInfo> ZUDAText::glyph;
int32_t ZUDAText::fontSize = 16;
float ZUDAText::fontScale = 1.0f;
float ZUDAText::pixelDensity = 1.0f;
api::FontStyle ZUDAText::fontStyle = api::FontStyle::Normal;
ZUDAText::Alignment ZUDAText::alignment = ZUDAText::Alignment::Left;
api::Color ZUDAText::tint = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
int32_t ZUDAText::rectWidth = 1000000;
int32_t ZUDAText::rectHeight = 1000000;
int32_t ZUDAText::regionWidth = 1000000;
int32_t ZUDAText::regionHeight = 1000000;
int32_t ZUDAText::maxLines = 0;
bool ZUDAText::gradient = false;
api::Color ZUDAText::gradientBottom = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
api::Color ZUDAText::gradientTop = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
bool ZUDAText::encoding = false;
float ZUDAText::spacingX = 0.0f;
float ZUDAText::spacingY = 0.0f;
bool ZUDAText::premultiply = false;
ZUDAText::SymbolStyle ZUDAText::symbolStyle = ZUDAText::SymbolStyle::None;

int32_t ZUDAText::finalSize = 0;
float ZUDAText::finalSpacingX = 0.0f;
float ZUDAText::finalLineHeight = 0.0f;
float ZUDAText::baseline = 0.0f;
bool ZUDAText::useSymbols = false;

// Transparent black, the start point from which the markup parser interpolates when it
// premultiplies a tag colour.
api::Color ZUDAText::mInvisible = api::Color(0.0f, 0.0f, 0.0f, 0.0f);
zx::Ref<ZUDAText::ColorList> ZUDAText::mColors;
// Set by two-digit alpha tags in the markup parser. No closing tag restores it, so it stays in
// force until another alpha tag or a reset.
float ZUDAText::mAlpha = 1.0f;
// Scratch record for GetCharacterInfo, overwritten by Update and by dynamic width and glyph
// lookups. Its values must be used before the next lookup.
api::CharacterInfo ZUDAText::mTempChar{};
zx::Ref<BetterList<float>> ZUDAText::mSizes;
api::Color32 ZUDAText::s_c0;
api::Color32 ZUDAText::s_c1;
const float ZUDAText::mBoldOffset[8] = {-0.25f, 0.0f, 0.25f, 0.0f, 0.0f, -0.25f, 0.0f, 0.25f};

void GlyphInfo::Describe(zx::ClassBuilder<GlyphInfo>& b)
{
    b.Field("v0", &GlyphInfo::v0).Public();
    b.Field("v1", &GlyphInfo::v1).Public();
    b.Field("u0", &GlyphInfo::u0).Public();
    b.Field("u1", &GlyphInfo::u1).Public();
    b.Field("u2", &GlyphInfo::u2).Public();
    b.Field("u3", &GlyphInfo::u3).Public();
    b.Field("advance", &GlyphInfo::advance).Public();
    b.Field("channel", &GlyphInfo::channel).Public();
}

// Registers the statics and methods by name. Working state is registered without Public, and
// mTempChar and mBoldOffset are not registered at all.
void ZUDAText::Describe(zx::ClassBuilder<ZUDAText>& b)
{
    b.Static("bitmapFont", &ZUDAText::bitmapFont).Public();
    b.Static("dynamicFont", &ZUDAText::dynamicFont).Public();
    b.Static("glyph", &ZUDAText::glyph).Public();
    b.Static("fontSize", &ZUDAText::fontSize).Public();
    b.Static("fontScale", &ZUDAText::fontScale).Public();
    b.Static("pixelDensity", &ZUDAText::pixelDensity).Public();
    b.Static("fontStyle", &ZUDAText::fontStyle).Public();
    b.Static("alignment", &ZUDAText::alignment).Public();
    b.Static("tint", &ZUDAText::tint).Public();
    b.Static("rectWidth", &ZUDAText::rectWidth).Public();
    b.Static("rectHeight", &ZUDAText::rectHeight).Public();
    b.Static("regionWidth", &ZUDAText::regionWidth).Public();
    b.Static("regionHeight", &ZUDAText::regionHeight).Public();
    b.Static("maxLines", &ZUDAText::maxLines).Public();
    b.Static("gradient", &ZUDAText::gradient).Public();
    b.Static("gradientBottom", &ZUDAText::gradientBottom).Public();
    b.Static("gradientTop", &ZUDAText::gradientTop).Public();
    b.Static("encoding", &ZUDAText::encoding).Public();
    b.Static("spacingX", &ZUDAText::spacingX).Public();
    b.Static("spacingY", &ZUDAText::spacingY).Public();
    b.Static("premultiply", &ZUDAText::premultiply).Public();
    b.Static("symbolStyle", &ZUDAText::symbolStyle).Public();
    b.Static("finalSize", &ZUDAText::finalSize).Public();
    b.Static("finalSpacingX", &ZUDAText::finalSpacingX).Public();
    b.Static("finalLineHeight", &ZUDAText::finalLineHeight).Public();
    b.Static("baseline", &ZUDAText::baseline).Public();
    b.Static("useSymbols", &ZUDAText::useSymbols).Public();
    b.Static("mInvisible", &ZUDAText::mInvisible);
    b.Static("mColors", &ZUDAText::mColors);
    b.Static("mAlpha", &ZUDAText::mAlpha);
    b.Static("mSizes", &ZUDAText::mSizes);
    b.Static("s_c0", &ZUDAText::s_c0);
    b.Static("s_c1", &ZUDAText::s_c1);

    // Overloads share one registered name, so the cast to an exact signature is what selects the
    // function. A changed parameter list has to be changed in its cast as well.
    b.Method<static_cast<void (*)()>(&ZUDAText::Update)>("Update");
    b.Method<static_cast<void (*)(bool)>(&ZUDAText::Update)>("Update");
    b.Method<&ZUDAText::Prepare>("Prepare");
    b.Method<&ZUDAText::GetSymbol>("GetSymbol");
    b.Method<&ZUDAText::GetGlyphWidth>("GetGlyphWidth");
    b.Method<&ZUDAText::GetGlyph>("GetGlyph");
    b.Method<&ZUDAText::ParseAlpha>("ParseAlpha");
    b.Method<&ZUDAText::ParseColor>("ParseColor");
    b.Method<&ZUDAText::ParseColor24>("ParseColor24");
    b.Method<&ZUDAText::ParseColor32>("ParseColor32");
    b.Method<&ZUDAText::EncodeColor>("EncodeColor");
    b.Method<&ZUDAText::EncodeColor24>("EncodeColor24");
    b.Method<&ZUDAText::EncodeColor32>("EncodeColor32");
    b.Method<&ZUDAText::EncodeAlpha>("EncodeAlpha");
    b.Method<&ZUDAText::IsHex>("IsHex");
    b.Method<&ZUDAText::IsSpace>("IsSpace");
    b.Method<static_cast<bool (*)(zx::Ref<zx::String>, int32_t&)>(&ZUDAText::ParseSymbol)>("ParseSymbol");
    b.Method<static_cast<bool (*)(zx::Ref<zx::String>, int32_t&, zx::Ref<ColorList>, bool, int32_t&, bool&, bool&, bool&,
                                  bool&, bool&)>(&ZUDAText::ParseSymbol)>("ParseSymbol");
    b.Method<&ZUDAText::StripSymbols>("StripSymbols");
    b.Method<static_cast<bool (*)(zx::Ref<zx::String>, zx::Ref<zx::String>&)>(&ZUDAText::WrapText)>("WrapText");
    b.Method<static_cast<bool (*)(zx::Ref<zx::String>, zx::Ref<zx::String>&, bool)>(&ZUDAText::WrapText)>("WrapText");
    b.Method<&ZUDAText::CalculatePrintedSize>("CalculatePrintedSize");
    b.Method<&ZUDAText::CalculateOffsetToFit>("CalculateOffsetToFit");
    b.Method<&ZUDAText::GetEndOfLineThatFits>("GetEndOfLineThatFits");
    b.Method<&ZUDAText::EndLine>("EndLine");
    b.Method<&ZUDAText::ReplaceSpaceWithNewline>("ReplaceSpaceWithNewline");
    b.Method<&ZUDAText::Print>("Print");
    b.Method<&ZUDAText::Align>("Align");
    b.Method<&ZUDAText::PrintApproximateCharacterPositions>("PrintApproximateCharacterPositions");
    b.Method<&ZUDAText::PrintExactCharacterPositions>("PrintExactCharacterPositions");
    b.Method<&ZUDAText::GetApproximateCharacterIndex>("GetApproximateCharacterIndex");
    b.Method<&ZUDAText::GetExactCharacterIndex>("GetExactCharacterIndex");
    b.Method<&ZUDAText::PrintCaretAndSelection>("PrintCaretAndSelection");
}

// Creates the working objects on first use and again after ResetForTests has dropped them. Update
// and ResolveFonts both call it, so code that runs after either may dereference glyph without a
// null test.
void ZUDAText::EnsureState()
{
    if (glyph.IsNull())
        glyph = zx::New<GlyphInfo>();
    if (mColors.IsNull())
        mColors = zx::New<ColorList>();
    if (mSizes.IsNull())
        mSizes = zx::New<BetterList<float>>();
}

// Repeats the initial values given at the definitions above, so a changed default has to be
// changed in both places. The working objects are only dropped here; EnsureState makes new ones on
// the next use.
void ZUDAText::ResetForTests()
{
    bitmapFont = nullptr;
    dynamicFont = nullptr;
    glyph = nullptr;
    fontSize = 16;
    fontScale = 1.0f;
    pixelDensity = 1.0f;
    fontStyle = api::FontStyle::Normal;
    alignment = Alignment::Left;
    tint = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
    rectWidth = rectHeight = regionWidth = regionHeight = 1000000;
    maxLines = 0;
    gradient = false;
    gradientBottom = gradientTop = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
    encoding = false;
    spacingX = spacingY = 0.0f;
    premultiply = false;
    symbolStyle = SymbolStyle::None;
    finalSize = 0;
    finalSpacingX = finalLineHeight = baseline = 0.0f;
    useSymbols = false;
    mColors = nullptr;
    mAlpha = 1.0f;
    mTempChar = api::CharacterInfo{};
    mSizes = nullptr;
    s_c0 = s_c1 = api::Color32();
}

// Takes the choice between the two font kinds once per operation. The result holds plain pointers
// that keep nothing alive, so it must not be stored beyond the operation or used after the font
// settings change.
ZUDAText::FontAccess ZUDAText::ResolveFonts()
{
    EnsureState();
    FontAccess fonts;
    if (bitmapFont)
    {
        // Set even when the glyph table turns out to be null. The lookups then report no glyph
        // instead of falling back to dynamicFont.
        fonts.bitmap = true;
        fonts.font = bitmapFont.Get();
        fonts.bmFont = bitmapFont->get_bmFont().Get();
    }
    else if (dynamicFont)
        fonts.dynamic = dynamicFont.Get();
    return fonts;
}

// ---- Settings -------------------------------------------------------------------------------------------

void ZUDAText::Update(bool request)
{
    EnsureState();
    // The size at which a dynamic font is requested. With fontSize 16 and pixelDensity 0.5 it is
    // 32, and multiplying the metrics by pixelDensity later brings them back to the 16-unit scale.
    finalSize = api::Mathf::RoundToInt(static_cast<float>(fontSize) / pixelDensity);
    finalSpacingX = spacingX * fontScale;
    // Spacing is added before scaling, so it grows with the text: fontSize 16, spacingY 2 and
    // fontScale 2 give a line height of 36.
    finalLineHeight = (static_cast<float>(fontSize) + spacingY) * fontScale;
    // Symbols need a bitmap font that has some, markup switched on and a style other than None. If
    // one condition fails, symbol sequences are to be treated as ordinary characters.
    useSymbols = bitmapFont && bitmapFont->get_hasSymbols() && encoding && symbolStyle != SymbolStyle::None;

    // Without a request the baseline keeps its earlier value. After a change of dynamic font, size
    // or style, an Update with request true is needed, or dynamic glyphs are placed with the old
    // baseline.
    if (!request || !dynamicFont)
        return;
    zx::Ref<api::Font> font = dynamicFont;
    font->RequestCharactersInTexture(zx::Str(")_-"), finalSize, fontStyle);
    // The closing bracket is the reference glyph. A font that lacks it, or gives it no height, is
    // measured by the letter A instead; if that is missing too, the baseline becomes 0.
    if (!font->GetCharacterInfo(u')', mTempChar, finalSize, fontStyle) || mTempChar.vert.get_height() == 0.0f)
    {
        font->RequestCharactersInTexture(zx::Str("A"), finalSize, fontStyle);
        if (!font->GetCharacterInfo(u'A', mTempChar, finalSize, fontStyle))
        {
            baseline = 0.0f;
            return;
        }
    }
    const float yMax = mTempChar.vert.get_yMax();
    const float yMin = mTempChar.vert.get_yMin();
    // Equals half of finalSize + yMax + yMin, which centres the reference glyph within the font
    // size. With finalSize 20, yMax 14 and yMin -2 it is 14 + (20 - 14 - 2) * 0.5 = 16. Rounding
    // keeps it on a whole pixel.
    baseline = static_cast<float>(
        api::Mathf::RoundToInt(yMax + (static_cast<float>(finalSize) - yMax + yMin) * 0.5f));
}

// Does nothing for a bitmap font, since ResolveFonts leaves dynamic null in that case. The request
// uses the same finalSize and fontStyle as the later lookups; the two have to agree for the
// lookups to find these characters.
void ZUDAText::PrepareWith(const FontAccess& fonts, zx::Ref<zx::String> text)
{
    if (fonts.dynamic != nullptr && !text.IsNull())
        fonts.dynamic->RequestCharactersInTexture(text, finalSize, fontStyle);
}

void ZUDAText::Prepare(zx::Ref<zx::String> text)
{
    PrepareWith(ResolveFonts(), text);
}

// ---- Glyphs ---------------------------------------------------------------------------------------------

BMSymbol* ZUDAText::SymbolWith(const FontAccess& fonts, const char16_t* text, int32_t index, int32_t textLength)
{
    if (fonts.font == nullptr)
        return nullptr;
    return fonts.font->MatchSymbol(text, index, textLength);
}

// Gives null for a null text, a negative index or a textLength beyond the text. It does not
// consult useSymbols, so a caller that honours that setting has to test it first.
zx::Ref<BMSymbol> ZUDAText::GetSymbol(zx::Ref<zx::String> text, int32_t index, int32_t textLength)
{
    if (text.IsNull() || index < 0 || textLength > text->GetLength())
        return nullptr;
    return zx::Ref<BMSymbol>(SymbolWith(ResolveFonts(), text->GetChars(), index, textLength));
}

// Gives the pen advance without touching the shared glyph record. A missing glyph or font counts
// as width 0. The result has to match the advance GlyphWith computes, or measured and printed
// lines would differ in length.
float ZUDAText::GlyphWidthWith(const FontAccess& fonts, int32_t ch, int32_t prev)
{
    if (fonts.bitmap)
    {
        if (fonts.bmFont == nullptr)
            return 0.0f;
        // The thin space borrows the glyph of the ordinary space at half its advance, rounded
        // down: 7 becomes 3.
        const bool thinSpace = ch == 0x2009;
        BMGlyph* bmg = fonts.bmFont->FindGlyph(thinSpace ? 0x20 : ch);
        if (bmg == nullptr)
            return 0.0f;
        int32_t adv = bmg->advance;
        if (thinSpace)
            adv >>= 1;
        // Kerning is looked up on the current glyph by the character before it, and added after
        // the halving so that it counts in full. Advance 10, kerning -1 and fontScale 2 give 18. A
        // prev of 0 means there is no preceding character.
        if (prev != 0)
            adv += bmg->GetKerning(prev);
        return fontScale * static_cast<float>(adv);
    }
    if (fonts.dynamic != nullptr)
    {
        // Dynamic fonts ignore prev, so there is no kerning on this path.
        if (fonts.dynamic->GetCharacterInfo(static_cast<char16_t>(ch), mTempChar, finalSize, fontStyle))
            return mTempChar.width * fontScale * pixelDensity;
    }
    return 0.0f;
}

float ZUDAText::GetGlyphWidth(int32_t ch, int32_t prev)
{
    return GlyphWidthWith(ResolveFonts(), ch, prev);
}

// Fills the shared record and returns a pointer to it, or null when the character or font is
// missing, in which case the record keeps its former contents. ResolveFonts must have run first,
// because it creates the record dereferenced here.
GlyphInfo* ZUDAText::GlyphWith(const FontAccess& fonts, int32_t ch, int32_t prev)
{
    GlyphInfo& g = *glyph.Get();
    if (fonts.bitmap)
    {
        if (fonts.bmFont == nullptr)
            return nullptr;
        const bool thinSpace = ch == 0x2009;
        BMGlyph* bmg = fonts.bmFont->FindGlyph(thinSpace ? 0x20 : ch);
        if (bmg == nullptr)
            return nullptr;
        const int32_t kern = prev != 0 ? bmg->GetKerning(prev) : 0;
        // v0 is the lower left corner and v1 the upper right, with y up. The font's offsetY counts
        // downwards, hence the sign change: offsetY 3 and height 10 give a top of -3 and a bottom
        // of -13. Kerning shifts the quad as well as the advance.
        g.v0.x = static_cast<float>(bmg->offsetX + kern);
        g.v1.y = static_cast<float>(-bmg->offsetY);
        g.v1.x = g.v0.x + static_cast<float>(bmg->width);
        g.v0.y = g.v1.y - static_cast<float>(bmg->height);
        // The corners run from lower left through upper left and upper right to lower right.
        // Because y points down in the texture, the lower edge is y + height.
        g.u0 = api::Vector2(static_cast<float>(bmg->x), static_cast<float>(bmg->y + bmg->height));
        g.u2 = api::Vector2(static_cast<float>(bmg->x + bmg->width), static_cast<float>(bmg->y));
        g.u1 = api::Vector2(g.u0.x, g.u2.y);
        g.u3 = api::Vector2(g.u2.x, g.u0.y);
        int32_t adv = bmg->advance;
        if (thinSpace)
            adv >>= 1;
        g.advance = static_cast<float>(adv + kern);
        g.channel = bmg->channel;
        // Only positions and the advance are scaled; texture coordinates stay in font texture
        // pixels.
        if (fontScale != 1.0f)
        {
            g.v0 = g.v0 * fontScale;
            g.v1 = g.v1 * fontScale;
            g.advance *= fontScale;
        }
        return &g;
    }
    if (fonts.dynamic == nullptr)
        return nullptr;
    if (!fonts.dynamic->GetCharacterInfo(static_cast<char16_t>(ch), mTempChar, finalSize, fontStyle))
        return nullptr;
    const api::Rect& vert = mTempChar.vert;
    const api::Rect& uv = mTempChar.uv;
    g.v0.x = vert.get_xMin();
    g.v1.x = g.v0.x + vert.get_width();
    // Subtracting the baseline moves the glyph from the font's origin to the line's. A rectangle
    // with negative height puts v1 above v0: yMax -2, height -10 and baseline 12 give v0.y -14 and
    // v1.y -4.
    g.v0.y = vert.get_yMax() - baseline;
    g.v1.y = g.v0.y - vert.get_height();
    g.u0 = api::Vector2(uv.get_xMin(), uv.get_yMin());
    g.u2 = api::Vector2(uv.get_xMax(), uv.get_yMax());
    // A flipped glyph lies turned in the texture, so u1 shares its second coordinate with u0
    // instead of its first. Exchanging u1 and u3 this way keeps the printed glyph upright.
    if (mTempChar.flipped)
    {
        g.u1 = api::Vector2(g.u2.x, g.u0.y);
        g.u3 = api::Vector2(g.u0.x, g.u2.y);
    }
    else
    {
        g.u1 = api::Vector2(g.u0.x, g.u2.y);
        g.u3 = api::Vector2(g.u2.x, g.u0.y);
    }
    g.advance = mTempChar.width;
    g.channel = 0;
    // Corners are rounded while still in font pixels, before scaling. At a scale of 0.5, an x of
    // 3.4 becomes 3 and then 1.5; rounding afterwards would snap to whole local units instead. The
    // advance stays unrounded, as in GlyphWidthWith.
    g.v0.x = static_cast<float>(api::Mathf::RoundToInt(g.v0.x));
    g.v0.y = static_cast<float>(api::Mathf::RoundToInt(g.v0.y));
    g.v1.x = static_cast<float>(api::Mathf::RoundToInt(g.v1.x));
    g.v1.y = static_cast<float>(api::Mathf::RoundToInt(g.v1.y));
    const float pd = fontScale * pixelDensity;
    if (pd != 1.0f)
    {
        g.v0 = g.v0 * pd;
        g.v1 = g.v1 * pd;
        g.advance *= pd;
    }
    return &g;
}

// The reference points to the shared record, not to a copy, so a caller that needs two glyphs at
// once must copy the first one's values.
zx::Ref<GlyphInfo> ZUDAText::GetGlyph(int32_t ch, int32_t prev)
{
    const FontAccess fonts = ResolveFonts();
    return zx::Ref<GlyphInfo>(GlyphWith(fonts, ch, prev));
}

// ---- Colours --------------------------------------------------------------------------------------------

namespace
{
// The hexadecimal digit at index, 15 for any other character or a position outside the text.
int32_t TextHexDigit(const zx::Ref<zx::String>& text, int32_t index)
{
    if (text.IsNull() || index < 0 || index >= text->GetLength())
        return 15;
    return ZUDAMath::HexToDecimal(text->GetChars()[index]);
}

// Scales two digits by about 1/255, so 80 gives 128 * 0.003921569, roughly 0.502. Missing digits
// read as F: FF80 parsed as a six-digit colour has red 1, green 0.502 and blue 1.
float TextHexPair(const zx::Ref<zx::String>& text, int32_t index)
{
    return static_cast<float>((TextHexDigit(text, index) << 4) | TextHexDigit(text, index + 1)) * 0.003921569f;
}

// Writes upper-case digits from the right, padding with zeros and dropping higher bits: 0x1A with
// six digits gives 00001A. The buffer limits digits to eight.
zx::Ref<zx::String> ZUDATextHexDigits(uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    char16_t out[8];
    for (int i = digits - 1; i >= 0; --i)
    {
        out[i] = static_cast<char16_t>(kDigits[value & 0xF]);
        value >>= 4;
    }
    return zx::String::FromUtf16(std::u16string_view(out, static_cast<size_t>(digits)));
}
} // namespace

// Here index is the position of the opening bracket, so the digits are read from the two places
// after it. The colour parsers below instead take the position of the first digit.
float ZUDAText::ParseAlpha(zx::Ref<zx::String> text, int32_t index)
{
    const int32_t value = (TextHexDigit(text, index + 1) << 4) | TextHexDigit(text, index + 2);
    return api::Mathf::Clamp01(static_cast<float>(value) / 255.0f);
}

api::Color ZUDAText::ParseColor24(zx::Ref<zx::String> text, int32_t offset)
{
    return api::Color(TextHexPair(text, offset), TextHexPair(text, offset + 2), TextHexPair(text, offset + 4), 1.0f);
}

api::Color ZUDAText::ParseColor32(zx::Ref<zx::String> text, int32_t offset)
{
    return api::Color(TextHexPair(text, offset), TextHexPair(text, offset + 2), TextHexPair(text, offset + 4),
                      TextHexPair(text, offset + 6));
}

zx::Ref<zx::String> ZUDAText::EncodeColor24(api::Color c)
{
    // The shift drops the lowest byte of the packed colour, so 0xFF800040 is written as FF8000.
    return ZUDATextHexDigits(static_cast<uint32_t>(ZUDAMath::ColorToInt(c)) >> 8, 6);
}

zx::Ref<zx::String> ZUDAText::EncodeColor32(api::Color c)
{
    return ZUDATextHexDigits(static_cast<uint32_t>(ZUDAMath::ColorToInt(c)), 8);
}

zx::Ref<zx::String> ZUDAText::EncodeAlpha(float a)
{
    // Clamping keeps the value within two digits: 0.25 gives 64 and the text 40, while 2.0 gives
    // 510, limited to 255 and written FF.
    const int32_t i = std::clamp(api::Mathf::RoundToInt(a * 255.0f), 0, 255);
    return ZUDATextHexDigits(static_cast<uint32_t>(i), 2);
}

bool ZUDAText::IsHex(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// Covers the ordinary, thin, hair and zero-width spaces. Tabs, line breaks and the no-break space
// are not included.
bool ZUDAText::IsSpace(int32_t ch)
{
    return ch == 0x20 || ch == 0x2009 || ch == 0x200A || ch == 0x200B;
}
} // namespace kit

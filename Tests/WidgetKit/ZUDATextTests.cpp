// The text layout's settings, glyph metrics of bitmap and dynamic fonts, colour conversions and the markup
// grammar.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/WidgetKit/KitTextFixture.h"

namespace
{
using kit::ZUDAText;
using Str = zx::Ref<zx::String>;

// Adds nothing to KitTextFixture; it gives the tests below their group name. ZUDAText keeps its
// settings in static fields, so a test that changes a setting has to call Update before it reads a
// value derived from it.
class ZUDATextTest : public KitTextFixture
{
};

// Builds the record the scripted dynamic font hands out for one character. The vert rectangle
// takes x, y, width and height, with y as the lower edge: (0, -12, 8, 12) runs from -12 up to 0.
api::CharacterInfo Record(char16_t ch, api::Rect vert, api::Rect uv, float width, bool flipped = false)
{
    api::CharacterInfo info{};
    info.index = ch;
    info.vert = vert;
    info.uv = uv;
    info.width = width;
    info.flipped = flipped;
    return info;
}

TEST_F(ZUDATextTest, UpdateDerivesSizesSpacingAndSymbolUse)
{
    struct Case
    {
        int fontSize;
        float pixelDensity, spacingY, fontScale;
        int finalSize;
        float lineHeight;
    };
    // The final size is the font size divided by the pixel density, then rounded: 16 / 2 = 8. The
    // line height ignores the density and is (font size + spacingY) × scale, so the last row gives
    // (20 − 4) × 0.5 = 8.
    const Case cases[] = {
        {16, 2.0f, 0.0f, 1.0f, 8, 16.0f},
        {25, 2.0f, 0.0f, 1.0f, 13, 25.0f}, // 12.5 rounds away from zero
        {20, 1.0f, -4.0f, 0.5f, 20, 8.0f},
    };
    for (const Case& c : cases)
    {
        ZUDAText::fontSize = c.fontSize;
        ZUDAText::pixelDensity = c.pixelDensity;
        ZUDAText::spacingY = c.spacingY;
        ZUDAText::fontScale = c.fontScale;
        ZUDAText::spacingX = 3.0f;
        ZUDAText::Update();
        EXPECT_EQ(c.finalSize, ZUDAText::finalSize) << c.fontSize;
        EXPECT_FLOAT_EQ(c.lineHeight, ZUDAText::finalLineHeight) << c.fontSize;
        EXPECT_FLOAT_EQ(3.0f * c.fontScale, ZUDAText::finalSpacingX);
    }

    // The reset drops the scale, spacing and density left by the last row. Font and symbol style
    // are set before both checks, so encoding is the one setting that differs between them.
    ZUDAText::ResetForTests();
    ZUDAText::bitmapFont = MakeBitmapFont(true);
    ZUDAText::symbolStyle = ZUDAText::SymbolStyle::Normal;
    ZUDAText::Update();
    EXPECT_FALSE(ZUDAText::useSymbols); // encoding off
    ZUDAText::encoding = true;
    ZUDAText::Update();
    EXPECT_TRUE(ZUDAText::useSymbols);
}

TEST_F(ZUDATextTest, BitmapGlyphsKernThinSpacesAndScale)
{
    UseBitmapFont();
    ZUDAText::fontScale = 0.5f;
    ZUDAText::Update();
    // The thin space has width 4 before scaling, and a preceding A leaves it unchanged.
    EXPECT_FLOAT_EQ(4.0f * 0.5f, ZUDAText::GetGlyphWidth(0x2009, 0));
    EXPECT_FLOAT_EQ(4.0f * 0.5f, ZUDAText::GetGlyphWidth(0x2009, 'A'));
    // V advances by 10, and the pair A, V takes off 2, so the scaled width is 8 × 0.5 = 4. There
    // is no such pair for B, which leaves 10 × 0.5 = 5.
    EXPECT_FLOAT_EQ(8.0f * 0.5f, ZUDAText::GetGlyphWidth('V', 'A'));
    EXPECT_FLOAT_EQ(10.0f * 0.5f, ZUDAText::GetGlyphWidth('V', 'B'));
    EXPECT_FLOAT_EQ(0.0f, ZUDAText::GetGlyphWidth(0x4E00, 0)); // not in the font

    // The returned record is reused by later GetGlyph calls, so g describes V only until the next
    // one. The checks on g therefore have to stay ahead of the lookup of Q.
    zx::Ref<kit::GlyphInfo> g = ZUDAText::GetGlyph('V', 'A');
    ASSERT_FALSE(g.IsNull());
    EXPECT_FLOAT_EQ(8.0f * 0.5f, g->advance);
    EXPECT_FLOAT_EQ((1.0f - 2.0f) * 0.5f, g->v0.x); // offset 1, kerning −2, then scaled
    // The right edge is the kerned left edge plus the glyph's width: (−1 + 8) × 0.5 = 3.5.
    EXPECT_FLOAT_EQ((1.0f - 2.0f + 8.0f) * 0.5f, g->v1.x);
    EXPECT_FLOAT_EQ(-2.0f * 0.5f, g->v1.y);
    // For bitmap glyphs v0 is the bottom-left corner and v1 the top-right. The glyph is 12 high
    // and starts 2 below the line's top, hence −2 and −14 before scaling.
    EXPECT_FLOAT_EQ(-14.0f * 0.5f, g->v0.y);
    // Texture pixels, y down: u0 bottom-left, u2 top-right.
    EXPECT_EQ(api::Vector2(float(KitTextGlyphX('V')), float(KitTextGlyphY('V') + 12)), g->u0);
    EXPECT_EQ(api::Vector2(float(KitTextGlyphX('V') + 8), float(KitTextGlyphY('V'))), g->u2);
    EXPECT_EQ(api::Vector2(g->u0.x, g->u2.y), g->u1);
    EXPECT_EQ(api::Vector2(g->u2.x, g->u0.y), g->u3);
    EXPECT_EQ(4, ZUDAText::GetGlyph('Q', 0)->channel);
    EXPECT_TRUE(ZUDAText::GetGlyph(0x4E00, 0).IsNull());
    // One shared record.
    EXPECT_EQ(ZUDAText::GetGlyph('a', 0).Get(), ZUDAText::GetGlyph('b', 0).Get());
}

TEST_F(ZUDATextTest, DynamicGlyphsRoundPlaceFlipAndFallBackToTheBaselineOfA)
{
    // Held by reference, so the records cleared at the end of this test are gone for the font as
    // well.
    FakeDynamicFontScript& script = Script();
    // ")" has no height: the baseline comes from "A".
    script.records[u')'] = Record(u')', api::Rect(0, 0, 4, 0), api::Rect(0, 0, 0.1f, 0.1f), 5);
    script.records[u'A'] = Record(u'A', api::Rect(0.5f, -12, 8, 12), api::Rect(0.1f, 0.2f, 0.3f, 0.4f), 9);
    script.records[u'B'] = Record(u'B', api::Rect(0, -12, 8, 12), api::Rect(0.5f, 0.5f, 0.25f, 0.25f), 9, true);
    ZUDAText::dynamicFont = MakeDynamicFont();
    ZUDAText::fontSize = 16;
    ZUDAText::Update();
    // yMax 0 + (16 − 0 + −12) × 0.5
    EXPECT_FLOAT_EQ(2.0f, ZUDAText::baseline);
    // The first request asks for the probe characters. Because the record of ")" has zero height,
    // a second request fetches A alone, at the same size of 16.
    ASSERT_EQ(2u, script.requests.size());
    EXPECT_EQ(")_-@16/0", script.requests[0]);
    EXPECT_EQ("A@16/0", script.requests[1]);

    zx::Ref<kit::GlyphInfo> a = ZUDAText::GetGlyph('A', 0);
    ASSERT_FALSE(a.IsNull());
    EXPECT_FLOAT_EQ(1.0f, a->v0.x); // 0.5 rounds away from zero
    EXPECT_FLOAT_EQ(9.0f, a->v1.x);
    // Both edges are lowered by the baseline: 0 − 2 = −2 and −12 − 2 = −14. Unlike the bitmap
    // case, v0.y is the upper edge here and v1.y the lower one.
    EXPECT_FLOAT_EQ(-2.0f, a->v0.y);
    EXPECT_FLOAT_EQ(-14.0f, a->v1.y);
    // The texture rectangle of A gives u0 = (0.1, 0.2) and u2 = (0.1 + 0.3, 0.2 + 0.4) = (0.4,
    // 0.6). The unflipped u1 combines the left edge with the far y, 0.6.
    EXPECT_FLOAT_EQ(0.1f, a->u1.x); // not flipped: (u0.x, u2.y)
    EXPECT_FLOAT_EQ(0.6f, a->u1.y);
    EXPECT_FLOAT_EQ(9.0f, ZUDAText::GetGlyphWidth('A', 'V')); // no kerning for dynamic fonts

    zx::Ref<kit::GlyphInfo> b = ZUDAText::GetGlyph('B', 0);
    ASSERT_FALSE(b.IsNull());
    // For B, u0 is (0.5, 0.5) and u2 is (0.75, 0.75). Flipping exchanges the places of u1 and u3,
    // which maps the texture onto the quad with its axes swapped.
    EXPECT_EQ(api::Vector2(0.75f, 0.5f), b->u1); // flipped: (u2.x, u0.y)
    EXPECT_EQ(api::Vector2(0.5f, 0.75f), b->u3);

    // Pixel density scales back the rendered size.
    ZUDAText::pixelDensity = 2.0f;
    // Passing false recomputes the sizes without asking the font for characters. The final size
    // falls to 16 / 2 = 8, while the fake font still returns the same records, so the results
    // double: 9 × 2 = 18 for the width and 1 × 2 = 2 for the left edge.
    ZUDAText::Update(false);
    EXPECT_EQ(8, ZUDAText::finalSize);
    EXPECT_FLOAT_EQ(18.0f, ZUDAText::GetGlyphWidth('A', 0));
    EXPECT_FLOAT_EQ(2.0f, ZUDAText::GetGlyph('A', 0)->v0.x);
    EXPECT_EQ(2u, script.requests.size()); // measuring requests nothing

    // Neither ")" nor "A": baseline 0.
    script.records.clear();
    // Called without an argument, Update probes the font again, as the first call in this test
    // did.
    ZUDAText::Update();
    EXPECT_FLOAT_EQ(0.0f, ZUDAText::baseline);
}

TEST_F(ZUDATextTest, ColourTextConversions)
{
    // The alpha is clamped to 0..1 and scaled to a byte: 0.5 × 255 = 127.5 becomes 128, which is
    // 80 in hex.
    EXPECT_EQ("80", ZUDAText::EncodeAlpha(0.5f)->ToUtf8());
    EXPECT_EQ("FF", ZUDAText::EncodeAlpha(2.0f)->ToUtf8());
    EXPECT_EQ("00", ZUDAText::EncodeAlpha(-1.0f)->ToUtf8());
    EXPECT_EQ("FF0000", ZUDAText::EncodeColor24(api::Color(1, 0, 0, 1))->ToUtf8());
    EXPECT_EQ("FF000080", ZUDAText::EncodeColor32(api::Color(1, 0, 0, 0.5f))->ToUtf8());
    // The index names the first digit, and either letter case is accepted. The byte 80 is 128, or
    // about 0.502 after scaling; the alpha is 1 because six digits carry none.
    const api::Color c = ZUDAText::ParseColor24(zx::Str("ff8000"), 0);
    EXPECT_FLOAT_EQ(1.0f, c.r);
    EXPECT_FLOAT_EQ(128 * 0.003921569f, c.g);
    EXPECT_FLOAT_EQ(0.0f, c.b);
    EXPECT_FLOAT_EQ(1.0f, c.a);
    EXPECT_FLOAT_EQ(128 * 0.003921569f, ZUDAText::ParseColor32(zx::Str("00000080"), 0).a);
    // Here the index names the opening bracket, not the first digit as in the colour parsers; the
    // two digits are read from the places after it.
    EXPECT_FLOAT_EQ(128.0f / 255.0f, ZUDAText::ParseAlpha(zx::Str("[80]"), 0));
    // Past the text's end digits count as 15.
    EXPECT_FLOAT_EQ(1.0f, ZUDAText::ParseAlpha(zx::Str("["), 0));

    EXPECT_TRUE(ZUDAText::IsSpace(' '));
    EXPECT_TRUE(ZUDAText::IsSpace(0x2009));
    EXPECT_TRUE(ZUDAText::IsSpace(0x200A));
    EXPECT_TRUE(ZUDAText::IsSpace(0x200B));
    // Tab and the no-break space do not count as spaces, while the thin, hair and zero-width
    // spaces above do.
    EXPECT_FALSE(ZUDAText::IsSpace('\t'));
    EXPECT_FALSE(ZUDAText::IsSpace(0x00A0));
    EXPECT_TRUE(ZUDAText::IsHex('f'));
    EXPECT_FALSE(ZUDAText::IsHex('g'));
}

TEST_F(ZUDATextTest, MarkupGrammar)
{
    struct Case
    {
        const char* text;
        bool tag;
        // Where the index has to stand afterwards: just past the tag, or still at 0 if the text
        // there is no tag.
        int next;
    };
    // Tag names are matched in lower case only, so [B] and [URL=x] stay text. Two hex digits make
    // a tag, which is why [ab] is taken though it looks like a word. An unclosed [url= runs to the
    // end of the text, here 8 characters, while an unclosed [b or colour is left alone.
    const Case cases[] = {
        {"[FF0000]red", true, 8}, {"[ff0000]", true, 8}, {"[FF00G0]", false, 0}, {"[FF000080]", true, 10},
        {"[-]", true, 3},         {"[b]", true, 3},      {"[/b]", true, 4},       {"[B]", false, 0},
        {"[Sub]", false, 0},      {"[sub]", true, 5},    {"[/sup]", true, 6},     {"[URL=x]", false, 0},
        {"[url=x]link", true, 7}, {"[url=abc", true, 8}, {"[/url]", true, 6},     {"[00]", true, 4},
        {"[ab]", true, 4},        {"[x]", false, 0},     {"[b", false, 0},        {"[", false, 0},
        {"a[b]", false, 0},       {"[zz]", false, 0},    {"[FF000]", false, 0},   {"[FF0000", false, 0},
    };
    for (const Case& c : cases)
    {
        int32_t index = 0;
        EXPECT_EQ(c.tag, ZUDAText::ParseSymbol(zx::Str(c.text), index)) << c.text;
        EXPECT_EQ(c.next, index) << c.text;
    }
}

TEST_F(ZUDATextTest, MarkupStateAndColourStack)
{
    // The list is used as a stack whose first entry is the base colour. Its alpha of 0.5 differs
    // from 1 so that an inherited alpha can be told from a default one.
    auto colors = zx::New<ZUDAText::ColorList>();
    colors->Add(api::Color(1, 1, 1, 0.5f));
    int32_t sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignore = false;
    // Each call starts at index 0 of its own text but works on the shared stack and flags, so the
    // calls below depend on their order.
    auto parse = [&](const char* text, bool premultiply) {
        int32_t index = 0;
        return ZUDAText::ParseSymbol(zx::Str(text), index, colors, premultiply, sub, bold, italic, underline, strike, ignore);
    };

    // A six-digit colour takes the top colour's alpha.
    ASSERT_TRUE(parse("[00FF00]", false));
    EXPECT_FLOAT_EQ(0.5f, (*colors)[1].a);
    EXPECT_FLOAT_EQ(1.0f, (*colors)[1].g);
    // With premultiply an eight-digit colour is blended from transparent black by its own alpha.
    ASSERT_TRUE(parse("[FF000080]", true));
    // With a ≈ 0.502 the red becomes 1 × a, and the alpha is itself multiplied by a, giving about
    // 0.252.
    const float a = 128 * 0.003921569f;
    EXPECT_NEAR(a, (*colors)[2].r, 1e-6f);
    EXPECT_NEAR(a * a, (*colors)[2].a, 1e-6f);
    EXPECT_EQ(3, colors->size);
    // The stack holds the base, the green and the red entry. Two of these three calls remove an
    // entry; the third still reports a tag but removes nothing.
    ASSERT_TRUE(parse("[-]", false));
    ASSERT_TRUE(parse("[-]", false));
    ASSERT_TRUE(parse("[-]", false)); // the base colour stays
    EXPECT_EQ(1, colors->size);

    ASSERT_TRUE(parse("[sup]", false));
    // The value is 0 for normal text, 1 for a subscript and 2 for a superscript.
    EXPECT_EQ(2, sub);
    ASSERT_TRUE(parse("[/sub]", false)); // also ends a superscript
    EXPECT_EQ(0, sub);
    ASSERT_TRUE(parse("[sub]", false));
    EXPECT_EQ(1, sub);
    for (const char* on : {"[b]", "[i]", "[u]", "[s]", "[c]"})
        ASSERT_TRUE(parse(on, false));
    EXPECT_TRUE(bold && italic && underline && strike && ignore);
    for (const char* off : {"[/b]", "[/i]", "[/u]", "[/s]", "[/c]"})
        ASSERT_TRUE(parse(off, false));
    EXPECT_FALSE(bold || italic || underline || strike || ignore);
}

TEST_F(ZUDATextTest, StripSymbolsRemovesEveryTag)
{
    EXPECT_EQ("x", ZUDAText::StripSymbols(zx::Str("[b][i]x[/i][/b]"))->ToUtf8());
    // Brackets that form no tag are kept as they are, so stripping does not lose ordinary text.
    EXPECT_EQ("a[zz]b", ZUDAText::StripSymbols(zx::Str("a[zz]b"))->ToUtf8());
    // The tag to remove may also be the last thing in the text, as the link is here.
    EXPECT_EQ("red plain", ZUDAText::StripSymbols(zx::Str("[FF0000]red[-] plain[url=x]"))->ToUtf8());
    EXPECT_EQ("[", ZUDAText::StripSymbols(zx::Str("["))->ToUtf8());
    EXPECT_TRUE(ZUDAText::StripSymbols(nullptr).IsNull());
}
} // namespace

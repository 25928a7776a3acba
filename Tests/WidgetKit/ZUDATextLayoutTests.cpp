// The text layout's operations on the fixture font (8 x 12 glyphs, advance 10, space 9): wrapping and
// measuring, printing with markup, alignment, character positions, caret and selection, and texts of any
// characters.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>

#include "Tests/WidgetKit/KitTextFixture.h"

namespace
{
using kit::ZUDAText;

class ZUDATextLayoutTest : public KitTextFixture
{
protected:
    std::string Wrap(const char* text, bool* fits = nullptr, bool keepCharCount = false)
    {
        zx::Ref<zx::String> out;
        const bool result = ZUDAText::WrapText(zx::Str(text), out, keepCharCount);
        if (fits)
            *fits = result;
        return out.IsNull() ? "(none)" : out->ToUtf8();
    }
};

// A region one unit wide still wraps: the text is cut to what fits, not emptied; no width lays out nothing.
TEST_F(ZUDATextLayoutTest, ARegionOneUnitWideStillWrapsAndNoWidthLaysOutNothing)
{
    UseBitmapFont();
    ZUDAText::regionWidth = 1;
    ZUDAText::regionHeight = 100;
    ZUDAText::Update();
    EXPECT_NE("", Wrap("ab"));
    ZUDAText::regionWidth = 0;
    EXPECT_EQ("", Wrap("ab"));
}

TEST_F(ZUDATextLayoutTest, WrappingBreaksAtWordsAndCutsAtTheLineLimit)
{
    UseBitmapFont();
    ZUDAText::regionWidth = 100;
    bool fits = false;
    EXPECT_EQ("hello\nworld", Wrap("hello world", &fits));
    EXPECT_TRUE(fits);

    // A word wider than the line breaks at the first character that does not fit.
    EXPECT_EQ("abcdefghij\nkl", Wrap("abcdefghijkl", &fits));
    EXPECT_FALSE(fits);
    EXPECT_EQ("abcdefghijkl", Wrap("abcdefghijkl", &fits, true));
    EXPECT_FALSE(fits);

    // Tags take no room and stay in the text.
    EXPECT_EQ("[FF0000]hello[-]\nworld", Wrap("[FF0000]hello[-] world", &fits));

    ZUDAText::maxLines = 2;
    ZUDAText::Update();
    EXPECT_EQ("a\nb", Wrap("a\nb\nc", &fits));
    EXPECT_TRUE(fits);

    EXPECT_EQ(" ", Wrap("", &fits));
    EXPECT_TRUE(fits);

    // Three lines fit 50 units at 16 a line, and 48 at 16.01.
    ZUDAText::maxLines = 0;
    ZUDAText::regionHeight = 50;
    ZUDAText::Update();
    EXPECT_EQ("a\nb\nc", Wrap("a\nb\nc\nd"));
    ZUDAText::regionHeight = 48;
    ZUDAText::spacingY = 0.01f;
    ZUDAText::Update();
    EXPECT_EQ("a\nb\nc", Wrap("a\nb\nc\nd"));

    // On the last line the text is cut before the space that no longer fits.
    ZUDAText::spacingY = 0.0f;
    ZUDAText::regionHeight = 16;
    ZUDAText::regionWidth = 50;
    ZUDAText::Update();
    EXPECT_EQ("hello", Wrap("hello world", &fits));
    EXPECT_FALSE(fits);

    ZUDAText::regionHeight = 0;
    EXPECT_EQ("", Wrap("hello", &fits));
    EXPECT_FALSE(fits);
}

TEST_F(ZUDATextLayoutTest, EasternTextWrapsAtAnyCharacter)
{
    FakeDynamicFontScript& script = Script();
    for (char16_t c : std::u16string(u"日本語のテキスト"))
    {
        api::CharacterInfo info{};
        info.index = c;
        info.vert = api::Rect(0, -16, 16, 16);
        info.width = 16;
        script.records[c] = info;
    }
    ZUDAText::dynamicFont = MakeDynamicFont();
    ZUDAText::regionWidth = 50;
    ZUDAText::Update();
    zx::Ref<zx::String> out;
    EXPECT_TRUE(ZUDAText::WrapText(zx::String::FromUtf16(u"日本語のテキスト"), out));
    EXPECT_EQ(u"日本語\nのテキ\nスト", std::u16string(out->View()));
}

TEST_F(ZUDATextLayoutTest, MeasuringKeepsTheSpacingOfClosedLines)
{
    UseBitmapFont();
    ZUDAText::spacingX = 2.0f;
    ZUDAText::Update();
    EXPECT_EQ(api::Vector2(34.0f, 16.0f), ZUDAText::CalculatePrintedSize(zx::Str("abc")));
    EXPECT_EQ(api::Vector2(36.0f, 32.0f), ZUDAText::CalculatePrintedSize(zx::Str("abc\n")));
    EXPECT_EQ(api::Vector2(34.0f, 16.0f), ZUDAText::CalculatePrintedSize(zx::Str("[b]abc[/b]")));
    EXPECT_EQ(api::Vector2(0.0f, 0.0f), ZUDAText::CalculatePrintedSize(zx::Str("")));
    // A text wider than the region wraps: two lines high, as wide as the widest without its last spacing.
    ZUDAText::regionWidth = 100;
    ZUDAText::Update();
    EXPECT_EQ(api::Vector2(94.0f, 32.0f), ZUDAText::CalculatePrintedSize(zx::Str("abcdefghijkl")));

    ZUDAText::spacingX = 0.0f;
    ZUDAText::fontScale = 2.0f; // every character 20 wide
    ZUDAText::regionWidth = 100;
    ZUDAText::Update();
    EXPECT_EQ(0, ZUDAText::CalculateOffsetToFit(zx::Str("abc")));
    EXPECT_EQ(5, ZUDAText::CalculateOffsetToFit(zx::Str("abcdefghij")));
    EXPECT_EQ("fghij", ZUDAText::GetEndOfLineThatFits(zx::Str("abcdefghij"))->ToUtf8());
    ZUDAText::regionWidth = 90;
    EXPECT_EQ(6, ZUDAText::CalculateOffsetToFit(zx::Str("abcdefghij")));
}

TEST_F(ZUDATextLayoutTest, PrintingWritesFourVerticesPerGlyph)
{
    UseBitmapFont();
    auto verts = NewVerts();
    auto uvs = NewUVs();
    auto cols = NewCols();
    ZUDAText::Print(zx::Str("ab"), verts, uvs, cols);
    ASSERT_EQ(8, verts->size);
    EXPECT_EQ(8, uvs->size);
    ASSERT_EQ(8, cols->size);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0xFFFFFFFFu, std::bit_cast<uint32_t>((*cols)[i]));
    // "a": bottom-left, top-left, top-right, bottom-right; "b" one advance later.
    EXPECT_EQ(api::Vector3(1, -14, 0), (*verts)[0]);
    EXPECT_EQ(api::Vector3(1, -2, 0), (*verts)[1]);
    EXPECT_EQ(api::Vector3(9, -2, 0), (*verts)[2]);
    EXPECT_EQ(api::Vector3(11, -14, 0), (*verts)[4]);
    // Texture coordinates mapped from pixels (y down) into the whole texture (y up).
    EXPECT_FLOAT_EQ(KitTextGlyphX('a') / 256.0f, (*uvs)[0].x);
    EXPECT_FLOAT_EQ(1.0f - (KitTextGlyphY('a') + 12) / 256.0f, (*uvs)[0].y);

    verts = NewVerts();
    uvs = NewUVs();
    cols = NewCols();
    ZUDAText::Print(zx::Str("[b]ab"), verts, uvs, cols);
    EXPECT_EQ(32, verts->size);
    EXPECT_EQ(32, uvs->size);
    EXPECT_EQ(32, cols->size);

    // A space only moves the pen; underlined it draws its glyph and a bar over its advance.
    verts = NewVerts();
    ZUDAText::Print(zx::Str("a b"), verts, nullptr, nullptr);
    EXPECT_EQ(8, verts->size);
    EXPECT_FLOAT_EQ(1.0f + 19.0f, (*verts)[4].x);
    verts = NewVerts();
    ZUDAText::Print(zx::Str("[u] "), verts, nullptr, nullptr);
    ASSERT_EQ(8, verts->size);
    EXPECT_FLOAT_EQ(0.0f, (*verts)[4].x);
    EXPECT_FLOAT_EQ(9.0f, (*verts)[6].x);
}

TEST_F(ZUDATextLayoutTest, PrintingAppliesMarkupColoursSubscriptsAndChannels)
{
    UseBitmapFont();
    auto verts = NewVerts();
    auto cols = NewCols();
    ZUDAText::Print(zx::Str("[FF0000]red[-]plain"), verts, nullptr, cols);
    ASSERT_EQ(32, cols->size);
    const api::Color32 red = (*cols)[0];
    EXPECT_EQ(255, red.r);
    EXPECT_EQ(0, red.g);
    EXPECT_EQ(0, red.b);
    const api::Color32 plain = (*cols)[12];
    EXPECT_EQ(255, plain.g);

    // Not a tag: all eight characters print.
    verts = NewVerts();
    ZUDAText::Print(zx::Str("[FF00G0]"), verts, nullptr, nullptr);
    EXPECT_EQ(32, verts->size);

    // An alpha of 00 hides what follows.
    cols = NewCols();
    ZUDAText::Print(zx::Str("[00]x"), NewVerts(), nullptr, cols);
    ASSERT_EQ(4, cols->size);
    EXPECT_EQ(0, (*cols)[0].a);

    // A glyph in the red channel of a packed texture.
    cols = NewCols();
    ZUDAText::Print(zx::Str("Q"), NewVerts(), nullptr, cols);
    ASSERT_EQ(4, cols->size);
    EXPECT_EQ(255, (*cols)[0].r);
    EXPECT_EQ(124, (*cols)[0].g);
    EXPECT_EQ(124, (*cols)[0].b);
    EXPECT_EQ(124, (*cols)[0].a);

    // Ignoring colours drops the tint but keeps its alpha.
    ZUDAText::tint = api::Color(0, 0, 1, 0.5f);
    cols = NewCols();
    ZUDAText::Print(zx::Str("[c][FF0000]x"), NewVerts(), nullptr, cols);
    ASSERT_EQ(4, cols->size);
    EXPECT_EQ(255, (*cols)[0].r);
    EXPECT_EQ(0, (*cols)[0].b);
    EXPECT_EQ(127, (*cols)[0].a);
    ZUDAText::tint = api::Color(1, 1, 1, 1);

    // A subscript prints at 75 %, lowered by 0.4 × size × scale, and advances 75 %.
    verts = NewVerts();
    ZUDAText::Print(zx::Str("[sub]x[/sub]x"), verts, nullptr, nullptr);
    ASSERT_EQ(8, verts->size);
    EXPECT_FLOAT_EQ(0.75f, (*verts)[0].x);
    EXPECT_FLOAT_EQ(-14.0f * 0.75f - 6.4f, (*verts)[0].y);
    EXPECT_FLOAT_EQ(-2.0f * 0.75f - 6.4f, (*verts)[1].y);
    EXPECT_FLOAT_EQ(7.5f + 1.0f, (*verts)[4].x);
}

TEST_F(ZUDATextLayoutTest, AStoppedPrintStartsTheNextOneFromWhite)
{
    UseBitmapFont();
    ZUDAText::regionWidth = 5;
    auto verts = NewVerts();
    auto cols = NewCols();
    ZUDAText::Print(zx::Str("[FF0000]ab"), verts, nullptr, cols);
    EXPECT_EQ(0, verts->size);
    ZUDAText::regionWidth = 1000;
    ZUDAText::Print(zx::Str("x"), verts, nullptr, cols);
    ASSERT_EQ(4, cols->size);
    EXPECT_EQ(255, (*cols)[0].g);

    // A line that overflows moves to the next line; the print goes on there.
    ZUDAText::regionWidth = 25;
    verts = NewVerts();
    ZUDAText::Print(zx::Str("abc"), verts, nullptr, nullptr);
    ASSERT_EQ(12, verts->size);
    EXPECT_FLOAT_EQ(1.0f, (*verts)[8].x);
    EXPECT_FLOAT_EQ(-14.0f - 16.0f, (*verts)[8].y);
}

TEST_F(ZUDATextLayoutTest, AlignmentShiftsLines)
{
    struct Case
    {
        ZUDAText::Alignment alignment;
        int rectWidth;
        float printedWidth;
        float shift;
    };
    const Case cases[] = {
        {ZUDAText::Alignment::Center, 100, 49.0f, 25.5f + 0.5f}, // slack odd, width even
        {ZUDAText::Alignment::Center, 100, 50.0f, 25.0f},
        {ZUDAText::Alignment::Center, 101, 50.0f, 25.5f}, // both odd
        {ZUDAText::Alignment::Center, 40, 50.0f, 0.0f},
        {ZUDAText::Alignment::Right, 100, 40.0f, 60.0f},
        {ZUDAText::Alignment::Left, 100, 40.0f, 0.0f},
        {ZUDAText::Alignment::Automatic, 100, 40.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ZUDAText::alignment = c.alignment;
        ZUDAText::rectWidth = c.rectWidth;
        auto verts = NewVerts();
        verts->Add(api::Vector3(7, 0, 0)); // an earlier line stays
        verts->Add(api::Vector3(0, 0, 0));
        ZUDAText::Align(verts, 1, c.printedWidth);
        EXPECT_FLOAT_EQ(7.0f, (*verts)[0].x);
        EXPECT_FLOAT_EQ(c.shift, (*verts)[1].x) << int(c.alignment) << " " << c.rectWidth << " " << c.printedWidth;
    }

    // Justified: nothing under 65 % of the width or with a slack under 2; otherwise the last quad ends at
    // the right edge.
    ZUDAText::alignment = ZUDAText::Alignment::Justified;
    ZUDAText::rectWidth = 100;
    auto line = [&](float width) {
        auto verts = NewVerts();
        for (int k = 0; k < 4; ++k)
        {
            const float x0 = k * width / 4.0f;
            const float x1 = x0 + 10.0f;
            for (float x : {x0, x0, x1, x1})
                verts->Add(api::Vector3(x, 0, 0));
        }
        return verts;
    };
    for (float width : {60.0f, 99.0f})
    {
        auto verts = line(width);
        ZUDAText::Align(verts, 0, width);
        EXPECT_FLOAT_EQ(width * 3 / 4 + 10.0f, (*verts)[14].x) << width;
    }
    auto verts = line(80.0f); // quads at 0, 20, 40 and 60: the line ends at 70
    ZUDAText::Align(verts, 0, 70.0f);
    EXPECT_FLOAT_EQ(0.0f, (*verts)[0].x);
    EXPECT_FLOAT_EQ(100.0f, (*verts)[14].x);
    EXPECT_FLOAT_EQ(90.0f, (*verts)[12].x);
}

TEST_F(ZUDATextLayoutTest, CharacterPositionsAndLookups)
{
    UseBitmapFont();
    auto verts = NewVerts();
    auto indices = NewIndices();
    ZUDAText::PrintApproximateCharacterPositions(zx::Str("ab"), verts, indices);
    ASSERT_EQ(4, verts->size);
    const int expectIndex[] = {0, 1, 1, 2};
    const float expectX[] = {0, 10, 10, 20};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(expectIndex[k], (*indices)[k]);
        EXPECT_FLOAT_EQ(expectX[k], (*verts)[k].x);
        EXPECT_FLOAT_EQ(-8.0f, (*verts)[k].y);
    }
    EXPECT_EQ(2, ZUDAText::GetApproximateCharacterIndex(verts, indices, api::Vector2(18, 40)));
    EXPECT_EQ(0, ZUDAText::GetApproximateCharacterIndex(verts, indices, api::Vector2(-5, -8)));

    verts = NewVerts();
    indices = NewIndices();
    ZUDAText::PrintApproximateCharacterPositions(zx::Str(""), verts, indices);
    EXPECT_EQ(2, verts->size); // one space

    verts = NewVerts();
    indices = NewIndices();
    ZUDAText::PrintExactCharacterPositions(zx::Str("ab\nc"), verts, indices);
    ASSERT_EQ(3, indices->size);
    EXPECT_EQ(3, (*indices)[2]);
    EXPECT_EQ(api::Vector3(0, -32, 0), (*verts)[4]);
    EXPECT_EQ(1, ZUDAText::GetExactCharacterIndex(verts, indices, api::Vector2(15, -8)));
    EXPECT_EQ(3, ZUDAText::GetExactCharacterIndex(verts, indices, api::Vector2(5, -20)));
    EXPECT_EQ(0, ZUDAText::GetExactCharacterIndex(verts, indices, api::Vector2(50, -8)));
}

TEST_F(ZUDATextLayoutTest, CaretAndSelection)
{
    UseBitmapFont();
    auto caret = NewVerts();
    auto highlight = NewVerts();
    ZUDAText::PrintCaretAndSelection(zx::Str("abcdef"), 5, 2, caret, highlight);
    ASSERT_EQ(4, caret->size);
    EXPECT_EQ(api::Vector3(19, -16, 0), (*caret)[0]); // before index 2
    EXPECT_EQ(api::Vector3(21, 0, 0), (*caret)[2]);
    ASSERT_EQ(4, highlight->size);
    EXPECT_FLOAT_EQ(20.0f, (*highlight)[0].x);
    EXPECT_FLOAT_EQ(50.0f, (*highlight)[2].x); // indices 2 to 4

    // Across a line break the run closes and reopens; at the end of text the caret follows the last character.
    caret = NewVerts();
    highlight = NewVerts();
    ZUDAText::PrintCaretAndSelection(zx::Str("ab\ncd"), 1, 5, caret, highlight);
    ASSERT_EQ(8, highlight->size);
    EXPECT_FLOAT_EQ(10.0f, (*highlight)[0].x);
    EXPECT_FLOAT_EQ(20.0f, (*highlight)[2].x);
    EXPECT_FLOAT_EQ(0.0f, (*highlight)[4].x);
    EXPECT_FLOAT_EQ(-16.0f, (*highlight)[5].y);
    EXPECT_FLOAT_EQ(20.0f, (*highlight)[6].x);
    EXPECT_EQ(api::Vector3(19, -32, 0), (*caret)[0]);

    // A selection starting at a line break shows a 2-unit block at the end of that line.
    highlight = NewVerts();
    ZUDAText::PrintCaretAndSelection(zx::Str("ab\ncd"), 2, 3, nullptr, highlight);
    ASSERT_EQ(4, highlight->size);
    EXPECT_FLOAT_EQ(20.0f, (*highlight)[0].x);
    EXPECT_FLOAT_EQ(22.0f, (*highlight)[2].x);

    // An empty text: the caret at x 0.
    caret = NewVerts();
    ZUDAText::PrintCaretAndSelection(zx::Str(""), 0, 0, caret, nullptr);
    ASSERT_EQ(4, caret->size);
    EXPECT_FLOAT_EQ(-1.0f, (*caret)[0].x);

    // Right alignment moves caret and selection as it moves the glyphs.
    ZUDAText::alignment = ZUDAText::Alignment::Right;
    ZUDAText::rectWidth = 100;
    caret = NewVerts();
    highlight = NewVerts();
    ZUDAText::PrintCaretAndSelection(zx::Str("abc"), 0, 1, caret, highlight);
    auto glyphs = NewVerts();
    ZUDAText::Print(zx::Str("abc"), glyphs, nullptr, nullptr);
    EXPECT_FLOAT_EQ(70.0f + 1.0f, (*glyphs)[0].x);
    EXPECT_FLOAT_EQ(70.0f + 9.0f, (*caret)[0].x); // before index 1, shifted by 70
    EXPECT_FLOAT_EQ(70.0f, (*highlight)[0].x);
}

TEST_F(ZUDATextLayoutTest, SymbolsAdvanceByTheirPaddedWidth)
{
    UseBitmapFont(true);
    ASSERT_TRUE(ZUDAText::useSymbols);
    auto verts = NewVerts();
    auto cols = NewCols();
    ZUDAText::Print(zx::Str(":)a"), verts, nullptr, cols);
    ASSERT_EQ(8, verts->size);
    EXPECT_EQ(api::Vector3(1, -21, 0), (*verts)[0]); // padding left 1, top 3, height 18
    EXPECT_FLOAT_EQ(23.0f + 1.0f, (*verts)[4].x);
    EXPECT_EQ(api::Vector2(33.0f, 16.0f), ZUDAText::CalculatePrintedSize(zx::Str(":)a")));
}

TEST_F(ZUDATextLayoutTest, TextOfAnyCharactersLaysOutWithoutHarm)
{
    UseBitmapFont(true);
    std::mt19937 random(116);
    const char16_t pieces[] = {u'[', u']', u'"', u'\n', u'\r', u' ', u'-', u'a', u'F', u'0', u'/', u':', u')',
                               0xD800, 0xDC00, 0xFFFD, 0x3000, 0x2009, u'u', u'r', u'l', u'='};
    for (int round = 0; round < 200; ++round)
    {
        std::u16string text;
        const int length = static_cast<int>(random() % 60);
        for (int k = 0; k < length; ++k)
            text.push_back(pieces[random() % std::size(pieces)]);
        ZUDAText::regionWidth = static_cast<int>(random() % 120);
        ZUDAText::regionHeight = static_cast<int>(random() % 80);
        ZUDAText::maxLines = static_cast<int>(random() % 4);
        ZUDAText::alignment = static_cast<ZUDAText::Alignment>(random() % 5);
        ZUDAText::Update();
        zx::Ref<zx::String> s = zx::String::FromUtf16(text);
        zx::Ref<zx::String> wrapped;
        ZUDAText::WrapText(s, wrapped, (round & 1) != 0);
        ZUDAText::Print(s, NewVerts(), NewUVs(), NewCols());
        ZUDAText::CalculatePrintedSize(s);
        ZUDAText::CalculateOffsetToFit(s);
        ZUDAText::PrintCaretAndSelection(s, length / 2, length, NewVerts(), NewVerts());
        ZUDAText::PrintExactCharacterPositions(s, NewVerts(), NewIndices());
        ZUDAText::PrintApproximateCharacterPositions(s, NewVerts(), NewIndices());
        ZUDAText::StripSymbols(s);
    }
}
} // namespace

namespace
{
// Under right or centred alignment a caret moves with its own line, not with the lines below it.
TEST_F(ZUDATextLayoutTest, AnAlignedCaretFollowsTheLineItStandsOn)
{
    UseBitmapFont();
    ZUDAText::rectWidth = 100;
    const struct
    {
        ZUDAText::Alignment alignment;
        float shift;
    } cases[] = {{ZUDAText::Alignment::Right, 70.0f}, {ZUDAText::Alignment::Center, 35.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        ZUDAText::alignment = c.alignment;
        auto caret = NewVerts();
        // The first line is 30 wide, the second 10: the caret before index 1 takes the first line's shift.
        ZUDAText::PrintCaretAndSelection(zx::Str("abc\na"), 1, 1, caret, nullptr);
        ASSERT_EQ(4, caret->size);
        EXPECT_FLOAT_EQ(c.shift + 9.0f, (*caret)[0].x);
        EXPECT_FLOAT_EQ(-16.0f, (*caret)[0].y);
    }
}
} // namespace

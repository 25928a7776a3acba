// The text layout engine over the bitmap-font fixture (advance 8, 'i'/'l' 4, 'M'/'W' 10, lines of 12):
// empty text, line feeds, alignment, word wrap, tabs, kerning, materials, the character limit, truncation
// by height and markup that is bad or extreme.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "Runtime/Filters/Misc/TextLayout.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class TextLayoutTest : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        m_Font = Make<Font>();
        FillBitmapTestFont(*m_Font);
    }

    // Gives one fixture glyph another advance.
    void SetAdvance(char c, float width)
    {
        m_Font->m_CharacterRects[size_t(c - 32)].width = width;
        m_Font->CacheRects();
    }

    struct Run
    {
        std::vector<UI::UIVertex> verts;
        std::unique_ptr<NativeTextGenerator> gen;
        bool setup = false;
        bool fits = false;
    };

    Run Layout(const char* text, int alignment = kTextAlignLeft, Vector2f extents = Vector2f(0.0f, FLT_MAX),
               bool pixelCorrect = true, bool outOfBounds = false, bool rich = true)
    {
        Run run;
        run.gen = std::make_unique<NativeTextGenerator>(UTF16String(text), *m_Font, ColorRGBA32(255, 255, 255, 255), 0,
                                                        extents, rich, 0, 1.0f, alignment, 4, pixelCorrect, 1.0f,
                                                        outOfBounds, run.verts);
        run.setup = run.gen->Setup();
        run.fits = run.setup && run.gen->ProcessString();
        return run;
    }

    Font* m_Font = nullptr;
};

TEST_F(TextLayoutTest, EmptyTextIsOneLineOfDefaultHeight)
{
    Run run = Layout("");
    EXPECT_TRUE(run.fits);
    EXPECT_EQ(4, run.gen->GetVertexCount());
    ASSERT_EQ(1u, run.gen->GetLineStarts().size());
    EXPECT_EQ(0, run.gen->GetLineStarts()[0]);
    EXPECT_FLOAT_EQ(12.0f, run.gen->GetLineHeights()[0]);
    ASSERT_EQ(1u, run.gen->GetCursorPositions().size());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), run.gen->GetCursorPositions()[0]);
    const Rectf bounds = run.gen->GetBounds();
    EXPECT_FLOAT_EQ(0.0f, bounds.width);
    EXPECT_FLOAT_EQ(12.0f, bounds.height);
    for (const UI::UIVertex& v : run.verts)
        EXPECT_EQ(Vector3f(0, 0, 0), v.position);
    EXPECT_TRUE(run.gen->GetIndices(0).empty());
}

TEST_F(TextLayoutTest, LineFeedBetweenTwoLetters)
{
    Run run = Layout("a\nb");
    EXPECT_EQ(16, run.gen->GetVertexCount());
    ASSERT_EQ(2u, run.gen->GetLineStarts().size());
    EXPECT_EQ(2, run.gen->GetLineStarts()[1]);
    // 'b' sits on the second line, its quad 8 wide and 12 high; two glyphs give 12 indices.
    EXPECT_EQ(Vector3f(0, 12, 0), run.verts[8].position);
    EXPECT_EQ(Vector3f(8, 24, 0), run.verts[10].position);
    EXPECT_EQ(12u, run.gen->GetIndices(0).size());
    EXPECT_EQ(Vector2f(0, 12), run.gen->GetCursorPositions()[2]);
    EXPECT_EQ(Vector2f(8, 12), run.gen->GetCursorPositions()[3]);
    EXPECT_FLOAT_EQ(24.0f, run.gen->GetBounds().height);
}

TEST_F(TextLayoutTest, CentreAndRightAlignmentOfAnOddWidth)
{
    SetAdvance('#', 101.0f);
    Run centre = Layout("#", kTextAlignCenter);
    EXPECT_FLOAT_EQ(-50.0f, centre.verts[0].position.x); // snap(-50.5) = -50
    EXPECT_FLOAT_EQ(-51.0f, centre.gen->GetBounds().x);  // the bounds: -snap(50.5)
    Run right = Layout("#", kTextAlignRight);
    EXPECT_FLOAT_EQ(-101.0f, right.verts[0].position.x);
    EXPECT_FLOAT_EQ(-101.0f, right.gen->GetBounds().x);
    EXPECT_FLOAT_EQ(101.0f, right.gen->GetBounds().width);
}

// A text mesh lays out without pixel snapping: fractional advances add up and a centred odd width keeps its half.
TEST_F(TextLayoutTest, WithoutPixelCorrectionPositionsKeepTheirFractions)
{
    SetAdvance('#', 101.0f);
    SetAdvance('!', 10.4f);
    Run centre = Layout("#", kTextAlignCenter, Vector2f(0.0f, FLT_MAX), false);
    EXPECT_FLOAT_EQ(-50.5f, centre.verts[0].position.x);
    EXPECT_FLOAT_EQ(-50.5f, centre.gen->GetBounds().x);
    EXPECT_FLOAT_EQ(101.0f, centre.gen->GetBounds().width);
    Run free = Layout("!!!", kTextAlignLeft, Vector2f(0.0f, FLT_MAX), false);
    EXPECT_NEAR(31.2f, free.gen->GetCursorPositions()[3].x, 1e-4f);
    EXPECT_NEAR(20.8f, free.verts[8].position.x, 1e-4f);
    Run snapped = Layout("!!!");
    EXPECT_FLOAT_EQ(30.0f, snapped.gen->GetCursorPositions()[3].x);
}

TEST_F(TextLayoutTest, WordWrapMovesTheWholeWordAndAlignsWithoutTrailingSpaces)
{
    // Words of 32 and spaces of 8: the third word would cross 100 at its third letter.
    Run left = Layout("aaaa aaaa aaaa", kTextAlignLeft, Vector2f(100.0f, FLT_MAX));
    ASSERT_EQ(2u, left.gen->GetLineStarts().size());
    EXPECT_EQ(10, left.gen->GetLineStarts()[1]);
    EXPECT_EQ(Vector2f(0, 12), left.gen->GetCursorPositions()[10]);
    EXPECT_EQ(Vector3f(16, 12, 0), left.verts[12 * 4].position);
    // The widest line counts up to the moved word, its trailing space included.
    EXPECT_FLOAT_EQ(80.0f, left.gen->GetBounds().width);
    EXPECT_FLOAT_EQ(24.0f, left.gen->GetBounds().height);

    // Centred by 72, the width without the trailing space; the second line by its own 32.
    Run centre = Layout("aaaa aaaa aaaa", kTextAlignCenter, Vector2f(100.0f, FLT_MAX));
    EXPECT_FLOAT_EQ(-36.0f, centre.verts[0].position.x);
    EXPECT_FLOAT_EQ(-16.0f, centre.verts[40].position.x);
    // Four words make three lines: each line is centred by its own width, the later ones as the first.
    Run three = Layout("aaaa aaaa aaaa aaaa aaaa", kTextAlignCenter, Vector2f(100.0f, FLT_MAX));
    ASSERT_EQ(3u, three.gen->GetLineStarts().size());
    EXPECT_EQ(20, three.gen->GetLineStarts()[2]);
    for (int line = 0; line < 2; ++line)
    {
        EXPECT_EQ(Vector3f(-36, 12.0f * line, 0), three.verts[size_t(line) * 40].position) << line;
        EXPECT_EQ(Vector3f(4, 12.0f * line, 0), three.verts[size_t(line) * 40 + 20].position) << line;
    }
    EXPECT_EQ(Vector3f(-16, 24, 0), three.verts[80].position);
    EXPECT_EQ(Vector2f(-16, 24), three.gen->GetCursorPositions()[20]);

    // A word longer than the width breaks before the crossing character.
    Run longWord = Layout("aaaaaaaaaaaaaa", kTextAlignLeft, Vector2f(100.0f, FLT_MAX));
    ASSERT_EQ(2u, longWord.gen->GetLineStarts().size());
    EXPECT_EQ(12, longWord.gen->GetLineStarts()[1]);
}

// Text exactly as wide as the box stays on one line; one unit narrower, the last word (or letter, or tab)
// moves down.
TEST_F(TextLayoutTest, TextExactlyAsWideAsTheBoxStaysOnOneLine)
{
    SetAdvance(' ', 10.0f);
    struct Case
    {
        const char* text;
        float width;
        size_t lines;
    };
    const Case cases[] = {{"aaaaaaaaaaaa", 96, 1}, {"aaaaaaaaaaaa", 95, 2}, {"aaaa aaaa", 74, 1}, {"aaaa aaaa", 73, 2},
                          {"a\t", 40, 1},         {"a\t", 39, 2},         {"\t\t", 80, 1},      {"\t\t", 79, 2}};
    for (const Case& c : cases)
    {
        Run run = Layout(c.text, kTextAlignLeft, Vector2f(c.width, FLT_MAX));
        EXPECT_EQ(c.lines, run.gen->GetLineStarts().size()) << c.text << " in " << c.width;
    }
}

TEST_F(TextLayoutTest, TabsStopAtMultiplesOfFourSpaces)
{
    SetAdvance(' ', 10.0f);
    SetAdvance('!', 35.0f);
    Run tabs = Layout("\t\t");
    EXPECT_FLOAT_EQ(40.0f, tabs.gen->GetCursorPositions()[1].x);
    EXPECT_FLOAT_EQ(80.0f, tabs.gen->GetCursorPositions()[2].x);
    Run after = Layout("!\t");
    EXPECT_FLOAT_EQ(40.0f, after.gen->GetCursorPositions()[2].x);
}

TEST_F(TextLayoutTest, KerningAppliesAcrossASpace)
{
    Run pair = Layout("A V");
    EXPECT_FLOAT_EQ(15.0f, pair.verts[8].position.x); // 8 + 8 − 1
    Run plain = Layout("A B");
    EXPECT_FLOAT_EQ(16.0f, plain.verts[8].position.x);
}

TEST_F(TextLayoutTest, MaterialIndexNineWarnsOnceAndUsesSubMeshZero)
{
    LogCapture log;
    Run run = Layout("<material=9>x</material>");
    EXPECT_EQ(1u, log.CountContaining("Only 8 materials are allowed per TextMesh."));
    EXPECT_EQ(1, run.gen->GetMaterialCount());
    EXPECT_EQ(6u, run.gen->GetIndices(0).size());
    // The tag's characters are undrawn: 'x' is character 12, drawn at the pen start.
    EXPECT_EQ(Vector3f(0, 0, 0), run.verts[12 * 4].position);
    EXPECT_EQ(Vector3f(8, 0, 0), run.verts[12 * 4 + 1].position);

    Run second = Layout("a<material=2>b</material>");
    EXPECT_EQ(3, second.gen->GetMaterialCount());
    EXPECT_EQ(6u, second.gen->GetIndices(0).size());
    EXPECT_EQ(6u, second.gen->GetIndices(2).size());
}

// A wrapped line is as high as its tallest character wherever it stands in the line, and the next line starts
// below that.
TEST_F(TextLayoutTest, AWrappedLineIsAsHighAsItsTallestCharacter)
{
    for (const char* text : {"a<size=24>b</size>c d", "<size=24>b</size>ac d", "ac<size=24>b</size> d"})
    {
        Run run = Layout(text, kTextAlignLeft, Vector2f(30.0f, FLT_MAX));
        ASSERT_EQ(2u, run.gen->GetLineHeights().size()) << text;
        EXPECT_FLOAT_EQ(24.0f, run.gen->GetLineHeights()[0]) << text;
        EXPECT_FLOAT_EQ(12.0f, run.gen->GetLineHeights()[1]) << text;
        // 'd' is the last character: its cursor is on the second line.
        EXPECT_FLOAT_EQ(24.0f, run.gen->GetCursorPositions()[std::string(text).size() - 1].y) << text;
    }
}

TEST_F(TextLayoutTest, LongTextLaysOutTheFirst16382Characters)
{
    Run run = Layout(std::string(20000, 'a').c_str());
    EXPECT_EQ(kMaxLaidOutCharacters, run.gen->GetCharCount());
    EXPECT_EQ(size_t(4 * kMaxLaidOutCharacters + 4), run.verts.size());
    EXPECT_EQ(4 * kMaxLaidOutCharacters + 4, run.gen->GetVertexCount());
    EXPECT_EQ(size_t(kMaxLaidOutCharacters + 1), run.gen->GetCursorPositions().size());

    // At the limit and one past it: the vertices, four a character and four more, stay below 65536.
    for (const auto& [length, laidOut] : {std::pair{16381, 16381}, std::pair{16382, 16382}, std::pair{16383, 16382}})
    {
        Run edge = Layout(std::string(size_t(length), 'a').c_str());
        EXPECT_EQ(laidOut, edge.gen->GetCharCount()) << length;
        EXPECT_EQ(size_t(4 * laidOut + 4), edge.verts.size()) << length;
    }
}

TEST_F(TextLayoutTest, HeightLimitStopsAfterTheLastLineThatFits)
{
    Run cut = Layout("a\nb\nc", kTextAlignLeft, Vector2f(0.0f, 24.0f));
    EXPECT_TRUE(cut.setup);
    EXPECT_FALSE(cut.fits);
    EXPECT_EQ(2u, cut.gen->GetLineStarts().size());
    // Characters after the stop keep the last pen position and advance 0; those of the last line that fits
    // keep their own.
    EXPECT_EQ(Vector2f(8, 24), cut.gen->GetCursorPositions()[4]);
    EXPECT_FLOAT_EQ(0.0f, cut.gen->GetCharWidths()[4]);
    EXPECT_EQ(Vector2f(0, 12), cut.gen->GetCursorPositions()[2]);
    EXPECT_FLOAT_EQ(8.0f, cut.gen->GetCharWidths()[2]);
    EXPECT_EQ(Vector2f(8, 12), cut.gen->GetCursorPositions()[3]);

    Run all = Layout("a\nb\nc", kTextAlignLeft, Vector2f(0.0f, 24.0f), true, true);
    EXPECT_FALSE(all.fits);
    EXPECT_EQ(3u, all.gen->GetLineStarts().size());
    EXPECT_EQ(24, all.gen->GetVertexCount());

    Run none = Layout("a", kTextAlignLeft, Vector2f(0.0f, 11.0f));
    EXPECT_FALSE(none.setup);
}

TEST_F(TextLayoutTest, BadOrExtremeMarkupLaysOut)
{
    // Unbalanced markup is plain text: every tag character is drawn.
    Run unbalanced = Layout("<b>x");
    EXPECT_EQ(24u, unbalanced.gen->GetIndices(0).size());
    EXPECT_FLOAT_EQ(32.0f, unbalanced.gen->GetBounds().width);

    // Size tags far out of range on a bitmap font: line heights follow, nothing grows with them.
    for (const char* text : {"<size=99999>x</size>", "<size=-5>x</size>", "<quad ", "x<quad width=0 height=0>"})
    {
        Run run = Layout(text);
        EXPECT_LE(run.verts.size(), 4 * std::string(text).size() + 4) << text;
        EXPECT_EQ(int(run.verts.size()), run.gen->GetVertexCount()) << text;
    }
}
} // namespace

namespace
{
// Extreme size tags on a dynamic font: the glyph cache renders nothing above its limit, so nothing large is
// allocated, and the layout goes through.
TEST_F(TextLayoutTest, ExtremeSizeTagsOnADynamicFont)
{
    UseDebianFonts();
    Font* dynamic = NewDynamicFont({"Liberation Sans"});
    for (const char* text : {"a<size=99999>x</size>b", "a<size=-5>x</size>b"})
    {
        std::vector<UI::UIVertex> verts;
        NativeTextGenerator layout(UTF16String(text), *dynamic, ColorRGBA32(255, 255, 255, 255), 0,
                                   Vector2f(0.0f, FLT_MAX), true, 0, 1.0f, kTextAlignLeft, 4, true, 1.0f, false, verts);
        layout.Setup();
        layout.ProcessString();
        EXPECT_EQ(int(verts.size()), layout.GetVertexCount()) << text;
        EXPECT_LE(TextureOf(dynamic)->GetDataWidth(), 4096) << text;
        EXPECT_LE(TextureOf(dynamic)->GetDataHeight(), 4096) << text;
    }
}
} // namespace

namespace
{
class TextLayoutSettingsTest : public TextLayoutTest
{
protected:
    Run LayoutWith(const char* text, float lineSpacing, int tabSize, bool rich)
    {
        Run run;
        run.gen = std::make_unique<NativeTextGenerator>(UTF16String(text), *m_Font, ColorRGBA32(255, 255, 255, 255), 0,
                                                        Vector2f(0.0f, FLT_MAX), rich, 0, lineSpacing, kTextAlignLeft,
                                                        tabSize, true, 1.0f, false, run.verts);
        run.setup = run.gen->Setup();
        run.fits = run.setup && run.gen->ProcessString();
        return run;
    }
};

TEST_F(TextLayoutSettingsTest, LineSpacingScalesEveryLinesHeight)
{
    for (float spacing : {1.0f, 2.0f, 0.5f})
    {
        Run run = LayoutWith("a\nb", spacing, 4, true);
        ASSERT_TRUE(run.fits) << spacing;
        const float line = 12.0f * spacing;
        ASSERT_EQ(2u, run.gen->GetLineHeights().size());
        EXPECT_FLOAT_EQ(line, run.gen->GetLineHeights()[0]) << spacing;
        EXPECT_FLOAT_EQ(line, run.gen->GetLineHeights()[1]) << spacing;
        EXPECT_EQ(Vector2f(0, line), run.gen->GetCursorPositions()[2]) << spacing;
        EXPECT_FLOAT_EQ(2.0f * line, run.gen->GetBounds().height) << spacing;
    }
}

TEST_F(TextLayoutSettingsTest, TabStopsFollowTheTabSize)
{
    SetAdvance(' ', 10.0f);
    SetAdvance('!', 35.0f);
    for (int size : {2, 4, 6})
    {
        Run tabs = LayoutWith("\t\t", 1.0f, size, true);
        EXPECT_FLOAT_EQ(10.0f * size, tabs.gen->GetCursorPositions()[1].x) << size;
        EXPECT_FLOAT_EQ(20.0f * size, tabs.gen->GetCursorPositions()[2].x) << size;
    }
    // After a 35-wide glyph a tab of two spaces stops at 40, one of six at 60.
    EXPECT_FLOAT_EQ(40.0f, LayoutWith("!\t", 1.0f, 2, true).gen->GetCursorPositions()[2].x);
    EXPECT_FLOAT_EQ(60.0f, LayoutWith("!\t", 1.0f, 6, true).gen->GetCursorPositions()[2].x);
}

TEST_F(TextLayoutSettingsTest, WithoutRichTextTagsAreDrawnAsText)
{
    Run rich = LayoutWith("<b>x</b>", 1.0f, 4, true);
    EXPECT_EQ(6u, rich.gen->GetIndices(0).size());
    EXPECT_FLOAT_EQ(8.0f, rich.gen->GetBounds().width);
    Run plain = LayoutWith("<b>x</b>", 1.0f, 4, false);
    EXPECT_EQ(48u, plain.gen->GetIndices(0).size());
    EXPECT_FLOAT_EQ(64.0f, plain.gen->GetBounds().width);
}
} // namespace

namespace
{
// A dynamic font whose stored size is 0 (damaged or never set) still lays out lines of mixed sizes at
// finite positions.
TEST_F(TextLayoutTest, MixedSizesOnADynamicFontOfSizeZeroStayFinite)
{
    UseDebianFonts();
    Font* dynamic = NewDynamicFont({"Liberation Sans"});
    dynamic->m_FontSize = 0;
    std::vector<UI::UIVertex> verts;
    NativeTextGenerator layout(UTF16String("a<size=30>x</size>b\nc"), *dynamic, ColorRGBA32(255, 255, 255, 255), 12,
                               Vector2f(0.0f, FLT_MAX), true, 0, 1.0f, kTextAlignLeft, 4, true, 1.0f, false, verts);
    ASSERT_TRUE(layout.Setup());
    layout.ProcessString();
    ASSERT_FALSE(verts.empty());
    for (size_t i = 0; i < verts.size(); ++i)
        EXPECT_TRUE(std::isfinite(verts[i].position.x) && std::isfinite(verts[i].position.y)) << i;
    EXPECT_TRUE(std::isfinite(layout.GetBounds().height));
}
} // namespace

namespace
{
// A tag left open at the end after some text: the text before it is drawn, the tag's characters are not,
// and the layout keeps to one quad per character and one for the closing line break.
TEST_F(TextLayoutTest, AnOpenTagAfterTextStopsAtTheEnd)
{
    for (const char* text : {"ab<quad ", "abc<quad size=4", "a\nb<quad "})
    {
        Run run = Layout(text);
        const size_t n = std::string(text).size();
        EXPECT_EQ(4 * (n + 1), run.verts.size()) << text;
        EXPECT_EQ(int(run.verts.size()), run.gen->GetVertexCount()) << text;
        EXPECT_EQ(n + 1, run.gen->GetCursorPositions().size()) << text;
    }
    Run run = Layout("ab<quad ");
    EXPECT_EQ(12u, run.gen->GetIndices(0).size()) << "a and b";
    EXPECT_FLOAT_EQ(16.0f, run.gen->GetBounds().width);
}
} // namespace

// A centred line cut off by the height limit is centred by its width without the trailing spaces: its
// letters move, the spaces hanging past them keep their places, and the first letter that did not fit
// draws nothing.
TEST_F(TextLayoutTest, ACentredLineCutByTheHeightCentresItsLettersAndLeavesItsTrailingSpaces)
{
    Run run = Layout("aaaa aaaa   bbbb", kTextAlignCenter, Vector2f(100.0f, 12.0f));
    EXPECT_FALSE(run.fits);
    const std::vector<Vector2f>& cursors = run.gen->GetCursorPositions();
    ASSERT_GE(cursors.size(), 13u);
    for (int i = 0; i < 9; ++i) // "aaaa aaaa", 72 wide, from -36
    {
        EXPECT_FLOAT_EQ(-36.0f + 8.0f * float(i), cursors[size_t(i)].x) << i;
        EXPECT_FLOAT_EQ(-36.0f + 8.0f * float(i), run.verts[size_t(i) * 4].position.x) << i;
    }
    for (int i = 9; i < 12; ++i)
        EXPECT_FLOAT_EQ(8.0f * float(i), cursors[size_t(i)].x) << i;
    EXPECT_EQ(8u * 6u, run.gen->GetIndices(0).size()); // the eight letters, no "b"
}

// An inline image stands on the ascent line and rises by the font's ascent scaled to its size, as wide as its
// UV rectangle's aspect asks; its corners take the rectangle's corners (the first the top left, V flipped),
// its colour the tag's, and the pen moves past it.
TEST_F(TextLayoutTest, AQuadImageSitsOnTheAscentLineWithItsRectanglesCorners)
{
    m_Font->m_Ascent = 10.0f;
    struct Case
    {
        const char* tag;
        float height, width; // of the image on screen
        float drop;          // of the line's pen: the image makes the line higher than the font's 12
        ColorRGBA32 color;
    } const cases[] = {
        // size 24 on a font of size 12: twice the ascent; the UV rectangle twice as wide as high.
        {"<quad size=24 x=0.25 y=0.5 width=0.5 height=0.25>", 20.0f, 40.0f, 8.0f, ColorRGBA32(255, 255, 255, 255)},
        // No size: the font's own, one ascent high; a colour of its own.
        {"<quad color=#ff000080 x=0.25 y=0.5 width=0.5 height=0.25>", 10.0f, 20.0f, 0.0f, ColorRGBA32(255, 0, 0, 128)},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("a") + c.tag + "b";
        Run run = Layout(text.c_str());
        const size_t image = std::string(c.tag).size(); // the tag's last character carries the image
        ASSERT_GE(run.verts.size(), (image + 2) * 4) << c.tag;
        const UI::UIVertex* q = &run.verts[image * 4];
        const float x0 = 8.0f, x1 = 8.0f + c.width, base = c.drop + 10.0f, top = base - c.height;
        EXPECT_EQ(Vector3f(0, c.drop, 0), run.verts[0].position) << c.tag; // 'a' on the same pen
        EXPECT_EQ(Vector3f(x0, top, 0), q[0].position) << c.tag;
        EXPECT_EQ(Vector3f(x1, top, 0), q[1].position) << c.tag;
        EXPECT_EQ(Vector3f(x1, base, 0), q[2].position) << c.tag;
        EXPECT_EQ(Vector3f(x0, base, 0), q[3].position) << c.tag;
        EXPECT_EQ(Vector2f(0.25f, 0.75f), q[0].uv0) << c.tag;
        EXPECT_EQ(Vector2f(0.75f, 0.75f), q[1].uv0) << c.tag;
        EXPECT_EQ(Vector2f(0.75f, 0.5f), q[2].uv0) << c.tag;
        EXPECT_EQ(Vector2f(0.25f, 0.5f), q[3].uv0) << c.tag;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(c.color, q[k].color) << c.tag << " corner " << k;
        // 'b' follows the image; 'a', the image and 'b' each have their two triangles.
        EXPECT_FLOAT_EQ(x1, run.verts[(image + 1) * 4].position.x) << c.tag;
        EXPECT_EQ(18u, run.gen->GetIndices(0).size()) << c.tag;
        EXPECT_FLOAT_EQ(x1 + 8.0f, run.gen->GetBounds().width) << c.tag;
    }
}

// The default line height (that of an empty line, and what an empty line must fit) is the line spacing of the
// smallest size a tag asks for, or the font's when none asks for less; size 0 is the font's size.
TEST_F(TextLayoutTest, TheSmallestSizeTagSetsTheDefaultLineHeight)
{
    struct Case
    {
        const char* text;
        float height;
    } const cases[] = {
        {"a", 12.0f},
        {"<size=6>a</size>", 6.0f},
        {"<size=1>a</size><size=3>b</size>", 1.0f},
        {"<size=0>a</size>", 12.0f},
        {"<size=24>a</size>", 12.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Layout(c.text, kTextAlignLeft, Vector2f(0.0f, c.height)).setup) << c.text;
        EXPECT_FALSE(Layout(c.text, kTextAlignLeft, Vector2f(0.0f, c.height - 0.5f)).setup) << c.text;
        // The empty line between two others.
        const std::string lines = std::string("x\n") + c.text + "\n\ny";
        Run run = Layout(lines.c_str());
        ASSERT_EQ(4u, run.gen->GetLineHeights().size()) << c.text;
        EXPECT_FLOAT_EQ(c.height, run.gen->GetLineHeights()[2]) << c.text;
    }
}

// A glyph stored turned in the texture swaps the UVs of its first and third corners; its neighbours keep theirs.
TEST_F(TextLayoutTest, ATurnedGlyphSwapsItsFirstAndThirdUVs)
{
    m_Font->m_CharacterRects[size_t('b' - 32)].flipped = true;
    m_Font->CacheRects();
    Run run = Layout("ab");
    for (int i = 0; i < 2; ++i)
    {
        const Rectf uv = m_Font->m_CharacterRects[size_t("ab"[i] - 32)].uv;
        const UI::UIVertex* q = &run.verts[size_t(i) * 4];
        const Vector2f topLeft(uv.x, uv.y + uv.height), bottomRight(uv.x + uv.width, uv.y);
        EXPECT_EQ(i == 1 ? bottomRight : topLeft, q[0].uv0) << i;
        EXPECT_EQ(Vector2f(uv.x + uv.width, uv.y + uv.height), q[1].uv0) << i;
        EXPECT_EQ(i == 1 ? topLeft : bottomRight, q[2].uv0) << i;
        EXPECT_EQ(Vector2f(uv.x, uv.y), q[3].uv0) << i;
    }
}

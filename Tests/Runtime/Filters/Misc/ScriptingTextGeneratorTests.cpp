// UI text generation over the bitmap-font fixture, whose line height follows the size (12 at size 12):
// the best-fit search, placement by anchor and pivot, overflow and empty texts.
#include <gtest/gtest.h>

#include "Runtime/Filters/Misc/ScriptingTextGenerator.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"

namespace
{
// One generator serves all the calls of a test, so each later call also checks that the records of
// the one before are replaced.
class ScriptingTextGeneratorTest : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        m_Font = Make<Font>();
        FillBitmapTestFont(*m_Font);
    }

    // The width of 500 never limits the one-letter texts used here, so the height alone decides
    // whether a size fits.
    ScriptingTextGenerator::Settings BestFit(int fontSize, float height)
    {
        ScriptingTextGenerator::Settings s;
        s.fontSize = fontSize;
        s.resizeTextForBestFit = true;
        s.resizeTextMinSize = 10;
        s.resizeTextMaxSize = 40;
        s.extents = Vector2f(500.0f, height);
        return s;
    }

    Font* m_Font = nullptr;
    ScriptingTextGenerator m_Gen;
};

TEST_F(ScriptingTextGeneratorTest, BestFitSearchesByHalves)
{
    // A line of size s is s high: sizes up to 25 fit a height of 25.
    m_Gen.GetStringRenderInfo("a", m_Font, BestFit(20, 25.0f));
    EXPECT_EQ((std::vector<int>{20, 31, 26, 23, 25, 25}), m_Gen.m_AttemptSizes);
    EXPECT_EQ(25, m_Gen.m_FontSizeUsedForBestFit);
    EXPECT_TRUE(m_Gen.m_Valid);

    // Nothing fits: 10 is never probed, and the start size is used.
    m_Gen.GetStringRenderInfo("a", m_Font, BestFit(20, 5.0f));
    EXPECT_EQ((std::vector<int>{20, 15, 13, 12, 11, 20}), m_Gen.m_AttemptSizes);
    EXPECT_EQ(20, m_Gen.m_FontSizeUsedForBestFit);
    EXPECT_TRUE(m_Gen.m_Valid);

    // The start size is clamped to the range of 10 to 40 before the first probe: 50 becomes 40,
    // and 5 below becomes 10.
    m_Gen.GetStringRenderInfo("a", m_Font, BestFit(50, 100.0f));
    EXPECT_EQ(40, m_Gen.m_AttemptSizes.front());
    m_Gen.GetStringRenderInfo("a", m_Font, BestFit(5, 100.0f));
    EXPECT_EQ(10, m_Gen.m_AttemptSizes.front());

    // Without best fit and size 0, the font's own size.
    ScriptingTextGenerator::Settings plain;
    plain.extents = Vector2f(100.0f, 100.0f);
    m_Gen.GetStringRenderInfo("a", m_Font, plain);
    EXPECT_EQ((std::vector<int>{12}), m_Gen.m_AttemptSizes);
    EXPECT_EQ(12, m_Gen.m_FontSizeUsedForBestFit);
}

TEST_F(ScriptingTextGeneratorTest, StartSizeZeroOnAFontOfSizeZeroUsesScaleOne)
{
    // With both sizes 0, the scale of size over font size would be 0 / 0, and the NaN would spread
    // into every position. The finite checks below catch that.
    m_Font->m_FontSize = 0;
    ScriptingTextGenerator::Settings s = BestFit(0, 100.0f);
    s.resizeTextMinSize = 0;
    s.resizeTextMaxSize = 4;
    m_Gen.GetStringRenderInfo("ab", m_Font, s);
    EXPECT_TRUE(m_Gen.m_Valid);
    // Each character gets a quad of four vertices, and the end of the text gets one more: (2 + 1)
    // * 4.
    ASSERT_EQ(12, m_Gen.m_VertexCount);
    for (const UI::UIVertex& v : m_Gen.m_Verts)
    {
        EXPECT_TRUE(std::isfinite(v.position.x));
        EXPECT_TRUE(std::isfinite(v.position.y));
    }
}

TEST_F(ScriptingTextGeneratorTest, PivotAndAnchorPlaceTheBlock)
{
    ScriptingTextGenerator::Settings s;
    s.anchor = kTextAnchorMiddleCenter;
    s.pivot = Vector2f(0.5f, 0.5f);
    s.extents = Vector2f(200.0f, 100.0f);
    s.lineSpacing = 20.0f / 12.0f; // one line 80 wide and 20 high
    m_Gen.GetStringRenderInfo("aaaaaaaaaa", m_Font, s);
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const UI::UIVertex& v : m_Gen.m_Verts)
    {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        maxY = std::max(maxY, v.position.y);
    }
    // With the pivot in the middle the rectangle runs from -100 to 100 across and -50 to 50 up.
    // Centring a block of 80 by 20 puts its sides at -40 and 40 and its top at 10.
    EXPECT_FLOAT_EQ(-40.0f, minX);
    EXPECT_FLOAT_EQ(40.0f, maxX);
    EXPECT_FLOAT_EQ(10.0f, maxY);
    ASSERT_EQ(1u, m_Gen.m_Lines.size());
    EXPECT_EQ(20, m_Gen.m_Lines[0].height);
    EXPECT_FLOAT_EQ(10.0f, m_Gen.m_Characters[0].cursorPos.y);
    EXPECT_FLOAT_EQ(-40.0f, m_Gen.m_Characters[0].cursorPos.x);
    EXPECT_FLOAT_EQ(8.0f, m_Gen.m_Characters[0].charWidth);
    EXPECT_EQ(Vector3f(0, 0, -1), m_Gen.m_Verts[0].normal);
    EXPECT_EQ(Vector4f(1, 0, 0, -1), m_Gen.m_Verts[0].tangent);
}

// Each of the nine anchors puts the line's block in its corner, edge or middle of the rectangle; an anchor out
// of the nine is placed as the upper left one.
TEST_F(ScriptingTextGeneratorTest, EachAnchorPlacesTheLineInItsPartOfTheRectangle)
{
    ScriptingTextGenerator::Settings s;
    s.pivot = Vector2f(0.5f, 0.5f);
    s.extents = Vector2f(200.0f, 100.0f);
    s.lineSpacing = 20.0f / 12.0f; // one line 80 wide and 20 high
    // Anchors run left to right, then top to bottom. The left edge is -100, -100 + (200 - 80) / 2
    // = -40 or 100 - 80 = 20; the top is 50, 10 or -50 + 20 = -30. The last two rows are out of
    // range on either side and expect the values of anchor 0.
    const struct
    {
        int anchor;
        float left, top;
    } cases[] = {{0, -100, 50}, {1, -40, 50}, {2, 20, 50}, {3, -100, 10}, {4, -40, 10}, {5, 20, 10},
                 {6, -100, -30}, {7, -40, -30}, {8, 20, -30}, {9, -100, 50}, {-1, -100, 50}};
    for (const auto& c : cases)
    {
        s.anchor = c.anchor;
        m_Gen.GetStringRenderInfo("aaaaaaaaaa", m_Font, s);
        ASSERT_FALSE(m_Gen.m_Verts.empty()) << c.anchor;
        float minX = 1e9f, maxY = -1e9f;
        for (const UI::UIVertex& v : m_Gen.m_Verts)
        {
            minX = std::min(minX, v.position.x);
            maxY = std::max(maxY, v.position.y);
        }
        EXPECT_FLOAT_EQ(c.left, minX) << c.anchor;
        EXPECT_FLOAT_EQ(c.top, maxY) << c.anchor;
        EXPECT_FLOAT_EQ(c.left, m_Gen.m_Characters[0].cursorPos.x) << c.anchor;
    }
}

TEST_F(ScriptingTextGeneratorTest, LowerAnchorOverflowingTheHeightIsPlacedAsTheUpper)
{
    ScriptingTextGenerator::Settings s;
    s.pivot = Vector2f(0.5f, 0.5f);
    // The line is 12 high and the rectangle only 5. Resting on the lower edge, its top would be at
    // -2.5 + 12 = 9.5; the expected 2.5 is the upper edge of the rectangle.
    s.extents = Vector2f(100.0f, 5.0f);
    s.anchor = 7; // LowerCenter
    m_Gen.GetStringRenderInfo("a", m_Font, s);
    const Vector2f lower = m_Gen.m_Characters[0].cursorPos;
    s.anchor = 1; // UpperCenter
    m_Gen.GetStringRenderInfo("a", m_Font, s);
    EXPECT_EQ(m_Gen.m_Characters[0].cursorPos, lower);
    EXPECT_FLOAT_EQ(2.5f, lower.y);
}

TEST_F(ScriptingTextGeneratorTest, OverflowBoundsAndEmptyText)
{
    ScriptingTextGenerator::Settings s;
    s.extents = Vector2f(20.0f, 100.0f);
    // Lines may run past the width, so the four letters stay on one line: 4 * 8 = 32 against a
    // width of 20. updateBounds then reports that width and leaves the height as passed.
    s.horizontalOverflow = kHorizontalWrapOverflow;
    s.updateBounds = true;
    m_Gen.GetStringRenderInfo("aaaa\naa", m_Font, s);
    EXPECT_FLOAT_EQ(32.0f, m_Gen.m_RectExtents.x); // the widest line
    EXPECT_FLOAT_EQ(100.0f, m_Gen.m_RectExtents.y);
    // Only the flag changes, so the extents must come back as given although the line still
    // overflows.
    s.updateBounds = false;
    m_Gen.GetStringRenderInfo("aaaa\naa", m_Font, s);
    EXPECT_FLOAT_EQ(20.0f, m_Gen.m_RectExtents.x);

    // An empty text still yields the end-of-text character with its quad, and one line.
    ScriptingTextGenerator::Settings empty;
    empty.extents = Vector2f(100.0f, 100.0f);
    m_Gen.GetStringRenderInfo("", m_Font, empty);
    EXPECT_EQ(4, m_Gen.m_VertexCount);
    EXPECT_EQ(4u, m_Gen.m_Verts.size());
    EXPECT_EQ(1u, m_Gen.m_Characters.size());
    EXPECT_EQ(1u, m_Gen.m_Lines.size());
    // The line of 12 does not fit a height of 5, so the quad and the line are dropped while the
    // character record stays.
    empty.extents = Vector2f(100.0f, 5.0f);
    m_Gen.GetStringRenderInfo("", m_Font, empty);
    EXPECT_EQ(0, m_Gen.m_VertexCount);
    EXPECT_EQ(1u, m_Gen.m_Characters.size());
    EXPECT_EQ(0u, m_Gen.m_Lines.size());

    // A null font generates nothing and keeps the previous records.
    m_Gen.GetStringRenderInfo("abc", nullptr, empty);
    // m_Valid is what tells a caller that nothing was generated, because the record left from the
    // call before is still there.
    EXPECT_FALSE(m_Gen.m_Valid);
    EXPECT_EQ(1u, m_Gen.m_Characters.size());
}
} // namespace

namespace
{
TEST_F(ScriptingTextGeneratorTest, WithRichTextOffTagsAreLaidOutAsText)
{
    ScriptingTextGenerator::Settings s;
    s.extents = Vector2f(500.0f, 100.0f);
    s.horizontalOverflow = kHorizontalWrapOverflow;
    s.updateBounds = true;
    s.richText = true;
    m_Gen.GetStringRenderInfo("<b>a</b>", m_Font, s);
    EXPECT_FLOAT_EQ(8.0f, m_Gen.m_RectExtents.x) << "only the letter is drawn";
    s.richText = false;
    // The same text is now eight characters of 8 each, 64 in all, where only the single letter
    // counted before.
    m_Gen.GetStringRenderInfo("<b>a</b>", m_Font, s);
    EXPECT_FLOAT_EQ(64.0f, m_Gen.m_RectExtents.x) << "every tag character is drawn";
}
} // namespace

// The text widget: defaults and setters, the shrink loop and the resizing modes, the alignment derived from
// the pivot, the fill with its shadow and outline passes, the pivot offset, and the one rebuild callback
// shared by the labels of a dynamic font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Tests/WidgetKit/KitTextFixture.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace
{
using kit::UILabel;
using kit::ZUDAText;

// Opens the run-time state to the tests.
class PeekLabel : public UILabel
{
public:
    // The factor applied to the glyphs: 1 when the text prints at its own size, 2/16 when a size
    // of 16 has shrunk to 2.
    float Scale() const { return mScale; }
    // The size at which the characters are rendered. It stays at the font size when shrinking is
    // done by scale, and drops when the label is kept crisp.
    int32_t PrintedFontSize() const { return mPrintedSize; }
    // True while the text still has to be laid out; reading the processed text does that and
    // clears it.
    bool ShouldBeProcessed() const { return mShouldBeProcessed; }
    // Gives the label a printed size without a layout, so that ApplyOffset can be tested with
    // round numbers.
    void SetCalculatedSize(api::Vector2 v) { mCalculatedSize = v; }
    // Runs the anchoring step directly, without a frame.
    void Anchor() { OnAnchor(); }
};

// Each test gets a panel in a playing world, and its labels are created as children of that panel
// so that they can join it and be drawn. Several tests read the static ZUDAText state, which
// outlives any label; those that fill it with UpdateZUDAText clear its font reference afterwards.
class UILabelTest : public KitTextFixture
{
protected:
    void SetUp() override
    {
        KitTextFixture::SetUp();
        // The class registration lasts as long as the process while SetUp runs for every test, so
        // a static flag lets it happen only once. It has to be done before the first AddComponent
        // of a PeekLabel.
        static bool s_Registered = false;
        if (!s_Registered)
        {
            s_Registered = true;
            zx::RegisterClass<PeekLabel, UILabel>(zx::kGameImageName, "KitTest", "PeekLabel");
        }
        // Remembered so that TearDown can give the world back in the state it was found in.
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        m_Panel = NewObject("Panel")->AddComponent<kit::UIPanel>();
    }
    void TearDown() override
    {
        // The reference is dropped before the base fixture tears down the objects it made.
        m_Panel = nullptr;
        SetIsWorldPlaying(m_WasPlaying);
        KitTextFixture::TearDown();
    }

    zx::Ref<PeekLabel> NewLabel(const char* name = "Label")
    {
        // Being a child of the panel's object is what lets the label find that panel.
        return NewObject(name, m_Panel->get_gameObject())->AddComponent<PeekLabel>();
    }
    // A label on the fixture font (glyphs 8 x 12, advance 10, size 16).
    zx::Ref<PeekLabel> BitmapLabel(const char* text, int width, int height)
    {
        // The overflow mode stays at its default, ShrinkContent, so a rectangle smaller than the
        // text makes the label shrink rather than grow. Tests that want another mode set it
        // afterwards.
        zx::Ref<PeekLabel> l = NewLabel();
        l->set_bitmapFont(MakeBitmapFont());
        l->set_width(width);
        l->set_height(height);
        l->set_text(zx::Str(text));
        return l;
    }

    zx::Ref<kit::UIPanel> m_Panel;
    bool m_WasPlaying = false;
};

TEST_F(UILabelTest, NewLabelHasTheDefaults)
{
    zx::Ref<PeekLabel> l = NewLabel();
    EXPECT_EQ("", zx::ToUtf8(l->get_text()));
    EXPECT_EQ(16, l->get_fontSize());
    EXPECT_EQ(16, l->get_defaultFontSize());
    EXPECT_TRUE(l->get_supportEncoding());
    EXPECT_EQ(ZUDAText::SymbolStyle::Normal, l->get_symbolStyle());
    // BitmapLabel and the shrinking tests rely on this default and do not set the mode themselves.
    EXPECT_EQ(UILabel::Overflow::ShrinkContent, l->get_overflowMethod());
    EXPECT_EQ(UILabel::Effect::None, l->get_effectStyle());
    const api::Color e = l->get_effectColor();
    EXPECT_EQ(0.0f, e.r + e.g + e.b);
    EXPECT_EQ(1.0f, e.a);
    EXPECT_EQ(1.0f, l->get_effectDistance().x);
    EXPECT_EQ(1.0f, l->get_effectDistance().y);
    EXPECT_EQ(1.0f, l->get_gradientTop().g);
    EXPECT_FLOAT_EQ(0.7f, l->get_gradientBottom().r);
    EXPECT_EQ(1.0f, l->get_gradientBottom().a);
    EXPECT_EQ(UILabel::Crispness::OnDesktop, l->keepCrispWhenShrunk);
    EXPECT_TRUE(l->get_multiLine());
    EXPECT_EQ(ZUDAText::Alignment::Automatic, l->get_alignment());
}

TEST_F(UILabelTest, SettersClampAndConvert)
{
    zx::Ref<PeekLabel> l = NewLabel();
    struct Case
    {
        int32_t in;
        int32_t stored;
    };
    // Sizes are held between 0 and 256: 300 is cut to 256, -5 is raised to 0, and 24 passes
    // unchanged.
    for (const Case& c : {Case{300, 256}, Case{-5, 0}, Case{24, 24}})
    {
        l->set_fontSize(c.in);
        EXPECT_EQ(c.stored, l->get_fontSize()) << c.in;
    }

    // The line count and the multi-line switch are two views of one number. 1 means a single line,
    // and every other count tried here reads as multi-line; turning the switch off stores 1.
    l->set_maxLineCount(-3);
    EXPECT_EQ(0, l->get_maxLineCount());
    l->set_multiLine(false);
    EXPECT_EQ(1, l->get_maxLineCount());
    EXPECT_FALSE(l->get_multiLine());
    l->set_maxLineCount(2);
    EXPECT_TRUE(l->get_multiLine());
    l->set_multiLine(true);
    // Turning the switch on must not reset a limit that already allows several lines.
    EXPECT_EQ(2, l->get_maxLineCount()) << "already multi-line: unchanged";

    // Absent text on "" changes nothing; the same text again does not flag the label.
    l->set_text(nullptr);
    EXPECT_EQ("", zx::ToUtf8(l->get_text()));
    l->set_bitmapFont(MakeBitmapFont());
    l->set_text(zx::Str("abc"));
    (void)l->get_processedText();
    EXPECT_FALSE(l->ShouldBeProcessed());
    // The layout just done cleared the flag, so if it were set now, this assignment would be the
    // cause.
    l->set_text(zx::Str("abc"));
    EXPECT_FALSE(l->ShouldBeProcessed());
}

TEST_F(UILabelTest, MaxLineCountMakesAShrinkingLabelPixelPerfect)
{
    zx::Ref<PeekLabel> l = BitmapLabel("hello", 4, 4);
    // Off whole pixels on both axes, so that rounding to the nearest shows: 1.4 becomes 1 and 2.6
    // becomes 3.
    l->get_transform()->set_localPosition(api::Vector3(1.4f, 2.6f, 0.0f));
    // The value is stored as 0, as the test above shows. What matters here is that setting it also
    // makes a shrinking label pixel-perfect.
    l->set_maxLineCount(-3);
    const api::Vector3 p = l->get_transform()->get_localPosition();
    EXPECT_EQ(1.0f, p.x);
    EXPECT_EQ(3.0f, p.y);
    // Five characters advance 10 units each, so the 4 units of width must have been given up; 40
    // is a loose lower bound.
    EXPECT_GE(l->get_width(), 40) << "grown to the text's natural width";
}

TEST_F(UILabelTest, ShrinkContentStepsTheSizeDownByTwo)
{
    // Text that never fits a 4 x 4 rectangle: the loop ends at 2 for an even font size and at 1 for an odd
    // one, scaling the font's glyphs.
    struct Case
    {
        int32_t size;
        float lastScale;
    };
    // From 16 the sizes go 16, 14 and so on down to 2, giving 2/16. From 15 they go 15, 13 and so
    // on down to 1, giving 1/15. Neither run reaches 0.
    for (const Case& c : {Case{16, 2.0f / 16.0f}, Case{15, 1.0f / 15.0f}})
    {
        zx::Ref<PeekLabel> l = BitmapLabel("some words that cannot fit", 4, 4);
        // The font's own size is set to the label's, so the scale starts at 1 and the final value
        // depends on the last step alone.
        l->get_bitmapFont()->get_bmFont()->set_charSize(c.size);
        l->set_fontSize(c.size);
        l->ProcessText();
        EXPECT_FLOAT_EQ(c.lastScale, l->Scale()) << c.size;
        EXPECT_FALSE(zx::String::IsNullOrEmpty(l->get_processedText())) << "the last wrap is kept";
    }

    // Text that fits keeps its size.
    zx::Ref<PeekLabel> fits = BitmapLabel("hi", 100, 40);
    // Two characters take 20 of the 100 units and one line takes 16 of the 40, so the first
    // attempt fits and no step is made.
    fits->ProcessText();
    EXPECT_EQ(1.0f, fits->Scale());
    EXPECT_EQ("hi", zx::ToUtf8(fits->get_processedText()));
}

TEST_F(UILabelTest, DynamicFontsShrinkByScaleUnlessKeptCrisp)
{
    // Five lines never fit 4 pixels of height. On this platform OnDesktop counts as Never: the glyphs are
    // scaled; Always renders them at the smaller size.
    struct Case
    {
        UILabel::Crispness crisp;
        float scale;
        int32_t printed;
    };
    zx::Ref<api::Font> font = MakeDynamicFont();
    // Both labels come down to size 2. In the first row the characters are still rendered at 16
    // and drawn at 2/16; in the second they are rendered at 2 and drawn at scale 1.
    for (const Case& c : {Case{UILabel::Crispness::OnDesktop, 2.0f / 16.0f, 16}, Case{UILabel::Crispness::Always, 1.0f, 2}})
    {
        zx::Ref<PeekLabel> l = NewLabel();
        l->keepCrispWhenShrunk = c.crisp;
        l->set_trueTypeFont(font);
        l->set_width(100);
        l->set_height(4);
        l->set_text(zx::Str("a\nb\nc\nd\ne"));
        // No layout is asked for here. With a dynamic font the setters above have already laid out
        // the text, so the scale and the printed size are current.
        EXPECT_FLOAT_EQ(c.scale, l->Scale()) << static_cast<int>(c.crisp);
        EXPECT_EQ(c.printed, l->PrintedFontSize()) << static_cast<int>(c.crisp);
    }
}

// A label switched from its bitmap font to a dynamic one lays its text out again in the new font: it prints
// as a label made with that font does.
TEST_F(UILabelTest, ADynamicFontSetLaterLaysTheTextOutAgain)
{
    zx::Ref<api::Font> font = MakeDynamicFont();
    zx::Ref<PeekLabel> switched = BitmapLabel("hello there", 400, 40);
    // Reading the size forces a layout in the bitmap font. That leaves an old result behind, which
    // the change of font has to discard.
    const api::Vector2 before = switched->get_printedSize();
    switched->set_trueTypeFont(font);
    // The reference: the same text and rectangle, but with the dynamic font from the start.
    zx::Ref<PeekLabel> fresh = NewLabel();
    fresh->set_trueTypeFont(font);
    fresh->set_width(400);
    fresh->set_height(40);
    fresh->set_text(zx::Str("hello there"));
    const api::Vector2 expected = fresh->get_printedSize();
    // If both fonts gave the same width, the comparison below would pass even with the old layout
    // still in place.
    ASSERT_NE(before.x, expected.x) << "the two fonts print the text at different widths";
    EXPECT_EQ(expected.x, switched->get_printedSize().x);
    EXPECT_EQ(expected.y, switched->get_printedSize().y);
}

TEST_F(UILabelTest, ResizingModesFollowThePrintedSize)
{
    zx::Ref<PeekLabel> l = BitmapLabel("hello", 10, 10);
    l->set_overflowMethod(UILabel::Overflow::ResizeFreely);
    const api::Vector2 printed = l->get_printedSize();
    EXPECT_GT(printed.x, 40.0f);
    EXPECT_EQ(0, l->get_width() % 2);
    EXPECT_EQ(0, l->get_height() % 2);
    // The allowance of 1.5 is half a pixel for rounding to a whole number and one more for going
    // up to an even one.
    EXPECT_LE(std::abs(l->get_width() - printed.x), 1.5f);
    EXPECT_LE(std::abs(l->get_height() - printed.y), 1.5f);
    // ResizeFreely takes both sizes from the text, so the label reports both axes as fixed.
    // ResizeHeight, further down, owns only the height and reports only the vertical axis.
    EXPECT_TRUE(l->get_isAnchoredHorizontally());
    EXPECT_TRUE(l->get_isAnchoredVertically());

    // Five glyphs of 10 with 12.85 between and a line of 16 with 4.6 below print 101.4 x 20.6: to the nearest
    // pixel, then up to even sizes, 102 x 22.
    zx::Ref<PeekLabel> spaced = BitmapLabel("hello", 10, 10);
    spaced->set_useFloatSpacing(true);
    spaced->set_floatSpacingX(12.85f);
    spaced->set_floatSpacingY(4.6f);
    spaced->set_overflowMethod(UILabel::Overflow::ResizeFreely);
    ASSERT_NEAR(101.4f, spaced->get_printedSize().x, 1e-3f);
    ASSERT_NEAR(20.6f, spaced->get_printedSize().y, 1e-3f);
    // 101.4 rounds to 101 and 20.6 to 21. Both are odd, so each gains one more pixel.
    EXPECT_EQ(102, spaced->get_width());
    EXPECT_EQ(22, spaced->get_height());

    // ResizeHeight keeps the width and wraps into it.
    zx::Ref<PeekLabel> h = BitmapLabel("hello world", 60, 4);
    h->set_overflowMethod(UILabel::Overflow::ResizeHeight);
    // The eleven characters need 110 units and the width is 60, so the line breaks at the blank,
    // and the line break takes the blank's place.
    EXPECT_EQ("hello\nworld", zx::ToUtf8(h->get_processedText()));
    EXPECT_EQ(60, h->get_width());
    // The height started at 4. Two lines of 16 need 32; 24 is only a lower bound that one line
    // could not reach.
    EXPECT_GE(h->get_height(), 24);
    EXPECT_FALSE(h->get_isAnchoredHorizontally());
    EXPECT_TRUE(h->get_isAnchoredVertically());
}

TEST_F(UILabelTest, ResizeHeightBecomesShrinkContentWithTopAndBottomAnchors)
{
    zx::Ref<PeekLabel> l = BitmapLabel("hello", 60, 20);
    l->set_overflowMethod(UILabel::Overflow::ResizeHeight);
    l->topAnchor->target = m_Panel->get_transform();
    l->Anchor();
    // One vertical anchor leaves the other edge free, so the height can still follow the text.
    EXPECT_EQ(UILabel::Overflow::ResizeHeight, l->get_overflowMethod());
    l->bottomAnchor->target = m_Panel->get_transform();
    l->Anchor();
    // With both edges anchored the anchors decide the height. The text can no longer set it, so it
    // has to shrink into the rectangle instead.
    EXPECT_EQ(UILabel::Overflow::ShrinkContent, l->get_overflowMethod());
}

TEST_F(UILabelTest, AutomaticAlignmentFollowsThePivot)
{
    struct Case
    {
        kit::Pivot pivot;
        ZUDAText::Alignment alignment;
    };
    zx::Ref<PeekLabel> l = BitmapLabel("hi", 100, 20);
    for (const Case& c : {Case{kit::Pivot::BottomRight, ZUDAText::Alignment::Right},
                          Case{kit::Pivot::Bottom, ZUDAText::Alignment::Center},
                          Case{kit::Pivot::Left, ZUDAText::Alignment::Left}})
    {
        l->set_rawPivot(c.pivot);
        // Copies the label's settings into the static ZUDAText state. Automatic is resolved on the
        // way, from the horizontal part of the pivot, so the state holds a concrete alignment.
        l->UpdateZUDAText();
        EXPECT_EQ(c.alignment, ZUDAText::alignment) << static_cast<int>(c.pivot);
    }
    l->set_alignment(ZUDAText::Alignment::Justified);
    l->UpdateZUDAText();
    // The pivot is still Left from the last case; an alignment that was set outright takes
    // precedence over it.
    EXPECT_EQ(ZUDAText::Alignment::Justified, ZUDAText::alignment);
    // UpdateZUDAText leaves the label's font in the static state, which would keep hold of it
    // after the test.
    ZUDAText::bitmapFont = nullptr;
}

TEST_F(UILabelTest, AFontWithoutASizeLaysOutNothingAndDividesByNothing)
{
    zx::Ref<kit::UIFont> font = MakeBitmapFont();
    // The font's size is the divisor of the scale, so with 16 for the label this would be 16 / 0.
    font->get_bmFont()->set_charSize(0);
    zx::Ref<PeekLabel> l = NewLabel();
    l->set_bitmapFont(font);
    l->set_width(100);
    l->set_height(20);
    l->set_text(zx::Str("abc"));
    EXPECT_EQ("", zx::ToUtf8(l->get_processedText()));
    // With nothing laid out the scale stays at its neutral value instead of becoming infinite.
    EXPECT_EQ(1.0f, l->Scale());
    l->UpdateZUDAText();
    // The shared state works out its scale separately from the label, so it needs the same guard.
    EXPECT_EQ(1.0f, ZUDAText::fontScale);
    ZUDAText::bitmapFont = nullptr;
}

TEST_F(UILabelTest, Outline8PutsEightShadowCopiesBeforeTheText)
{
    zx::Ref<PeekLabel> l = BitmapLabel("abc", 100, 20);
    // Set by hand, because no panel update runs before the fill.
    l->finalAlpha = 1.0f;
    l->set_effectStyle(UILabel::Effect::Outline8);
    zx::Ref<ZUDAText::VertList> verts = NewVerts();
    zx::Ref<ZUDAText::UVList> uvs = NewUVs();
    zx::Ref<ZUDAText::ColorList32> cols = NewCols();
    l->OnFill(verts, uvs, cols);
    // Three glyphs of four vertices make 12. Eight copies and the text itself make 9 × 12 = 108,
    // and the text starts at 8 × 12 = 96.
    ASSERT_EQ(108, verts->size);
    EXPECT_EQ(108, cols->size);
    // Shadow copies are black, the text (white tint) comes last.
    for (int32_t i = 0; i < 96; ++i)
        EXPECT_EQ(0, (*cols)[i].r) << i;
    for (int32_t i = 96; i < 108; ++i)
        EXPECT_EQ(255, (*cols)[i].r) << i;
    // The last copy is the text moved by (0, -1) from its own place.
    EXPECT_EQ((*verts)[96].x, (*verts)[84].x);
    // Vertex 84 is 96 - 12, so it is the first corner of the last copy, to be compared with the
    // same corner of the text.
    EXPECT_EQ((*verts)[96].y - 1.0f, (*verts)[84].y);
}

TEST_F(UILabelTest, ShadowKeepsTheMarkupFade)
{
    zx::Ref<PeekLabel> l = BitmapLabel("[80]a", 100, 20);
    l->finalAlpha = 1.0f;
    l->set_effectStyle(UILabel::Effect::Shadow);
    l->set_effectColor(api::Color(1.0f, 0.0f, 0.0f, 0.5f));
    zx::Ref<ZUDAText::VertList> verts = NewVerts();
    zx::Ref<ZUDAText::UVList> uvs = NewUVs();
    zx::Ref<ZUDAText::ColorList32> cols = NewCols();
    l->OnFill(verts, uvs, cols);
    // One glyph gives a quad for the shadow and a quad for the text; the markup in brackets prints
    // nothing.
    ASSERT_EQ(8, verts->size);
    // The fade from the markup and the alpha of the effect multiply: 128/255 × 0.5 × 255 gives 64.
    // A shadow that ignored the markup would come out near 128. Index 0 below belongs to the
    // shadow, which is written first.
    const int expected = static_cast<int>(128.0f / 255.0f * 0.5f * 255.0f + 0.5f);
    EXPECT_NEAR(expected, (*cols)[0].a, 1);
    EXPECT_EQ(255, (*cols)[0].r);
}

TEST_F(UILabelTest, ApplyOffsetMovesTheTextIntoTheRectangle)
{
    struct Case
    {
        kit::Pivot pivot;
        float x;
        float y;
    };
    zx::Ref<PeekLabel> l = BitmapLabel("a", 100, 40);
    // Across, the offset is the pivot's share of the rectangle's width of 100: half, none and all.
    // Upwards, it follows the printed height of 30, counted from the top edge: 15 at the centre, 0
    // at the top and 30 at the bottom. The printed width of 20 plays no part.
    for (const Case& c : {Case{kit::Pivot::Center, -50, 15}, Case{kit::Pivot::TopLeft, 0, 0},
                          Case{kit::Pivot::BottomRight, -100, 30}})
    {
        l->set_rawPivot(c.pivot);
        l->SetCalculatedSize(api::Vector2(20.0f, 30.0f));
        zx::Ref<ZUDAText::VertList> verts = NewVerts();
        verts->Add(api::Vector3(1.0f, 2.0f, 0.0f));
        // The second argument is the first vertex to move. Passing 0 moves the whole list; the
        // same offset is also returned.
        const api::Vector2 off = l->ApplyOffset(verts, 0);
        EXPECT_EQ(c.x, off.x) << static_cast<int>(c.pivot);
        EXPECT_EQ(c.y, off.y) << static_cast<int>(c.pivot);
        EXPECT_EQ(1.0f + c.x, (*verts)[0].x);
    }
}

TEST_F(UILabelTest, WordAndLinkQueriesReadTheSourceText)
{
    zx::Ref<PeekLabel> l = BitmapLabel("see [url=abc]here[/url] and more", 400, 40);
    // The index counts characters of the source text, markup included. An empty reference is
    // turned into text so that it can be compared.
    auto url = [&](int32_t i) {
        zx::Ref<zx::String> s = l->GetUrlAtCharacterIndex(i);
        return s ? zx::ToUtf8(s) : std::string("(none)");
    };
    const std::string text = zx::ToUtf8(l->get_text());
    EXPECT_EQ("abc", url(static_cast<int32_t>(text.find("here")) + 1));
    EXPECT_EQ("(none)", url(static_cast<int32_t>(text.find("more")) + 1));
    // The closing tag is six characters long, so a search for it that starts among the last six
    // would run against the end of the text. None of these characters lies inside a link.
    for (int32_t i = static_cast<int32_t>(text.size()) - 6; i < static_cast<int32_t>(text.size()); ++i)
        EXPECT_EQ("(none)", url(i)) << "index " << i << " of the last six";
    // An index before the text is answered with no link and must not be read from.
    EXPECT_EQ("(none)", url(-1));

    l->set_text(zx::Str("hello, world"));
    auto word = [&](int32_t i) {
        zx::Ref<zx::String> s = l->GetWordAtCharacterIndex(i);
        return s ? zx::ToUtf8(s) : std::string("(none)");
    };
    EXPECT_EQ("hello", word(2));
    // Index 5 is the comma: it counts towards the word before it but is not returned with it.
    // Index 6 is the blank and belongs to no word.
    EXPECT_EQ("hello", word(5));
    EXPECT_EQ("(none)", word(6));
    EXPECT_EQ("world", word(9));
    // 12 is the length of the text, one past its last character.
    EXPECT_EQ("(none)", word(12));
}

TEST_F(UILabelTest, CaretKeysStopAtTheTextEnds)
{
    zx::Ref<PeekLabel> l = BitmapLabel("hello world", 60, 100);
    l->set_overflowMethod(UILabel::Overflow::ClampContent);
    const int32_t length = l->get_processedText()->GetLength();
    // The width of 60 wraps the text to "hello" over "world", so index 2 lies in the first line
    // and index 8 in the last. Code 273 has no line to go to from the first and returns the start;
    // 274 has none from the last and returns the end. Code 97 moves nothing and gives the index
    // back.
    EXPECT_EQ(0, l->GetCharacterIndex(2, static_cast<api::KeyCode>(278)));
    EXPECT_EQ(length, l->GetCharacterIndex(8, static_cast<api::KeyCode>(274)));
    EXPECT_EQ(0, l->GetCharacterIndex(2, static_cast<api::KeyCode>(273)));
    EXPECT_EQ(4, l->GetCharacterIndex(4, static_cast<api::KeyCode>(97)));
}

TEST_F(UILabelTest, LabelsOfOneDynamicFontShareOneCallback)
{
    zx::Ref<api::Font> font = MakeDynamicFont();
    zx::Ref<PeekLabel> a = NewLabel("A");
    zx::Ref<PeekLabel> b = NewLabel("B");
    a->set_trueTypeFont(font);
    b->set_trueTypeFont(font);
    Step(1);
    // The usage count belongs to the font, not to a label: two labels share this entry and the one
    // callback.
    EXPECT_EQ(2, UILabel::FontUsage(font.Get()));
    zx::Ref<api::FontTextureRebuildCallback> cb = font->get_textureRebuildCallback();
    ASSERT_TRUE(cb);

    // A rebuild makes every dynamic-font label request its characters.
    a->set_text(zx::Str("one"));
    b->set_text(zx::Str("two"));
    // The text setters made requests of their own. They are dropped, so that what is found below
    // came from the callback.
    Script().requests.clear();
    cb->Invoke();
    std::vector<std::string> requests = Script().requests;
    // A request is recorded as the text followed by its size, 16 being the labels' default.
    EXPECT_NE(std::find(requests.begin(), requests.end(), "one@16/0"), requests.end());
    EXPECT_NE(std::find(requests.begin(), requests.end(), "two@16/0"), requests.end());

    // A label gives up its use of the font when its object goes inactive. The count falls from 2
    // to 1 and the callback must stay, because B still needs it. Only when the count reaches 0 is
    // the callback taken off the font.
    a->get_gameObject()->SetActive(false);
    EXPECT_EQ(1, UILabel::FontUsage(font.Get()));
    EXPECT_TRUE(font->get_textureRebuildCallback());
    b->get_gameObject()->SetActive(false);
    EXPECT_EQ(0, UILabel::FontUsage(font.Get()));
    EXPECT_FALSE(font->get_textureRebuildCallback());
}

TEST_F(UILabelTest, ARebuiltGlyphTextureRequestsEveryDynamicLabelOnceAndRejoinsItsPanel)
{
    ::Font* native = nullptr;
    // The native font is fetched as well, so that the rebuild can be raised from the engine's side
    // and not through the script callback.
    zx::Ref<api::Font> font = MakeDynamicFont(&native);
    zx::Ref<api::Font> other = MakeDynamicFont();
    zx::Ref<PeekLabel> a = NewLabel("A");
    zx::Ref<PeekLabel> b = NewLabel("B");
    zx::Ref<PeekLabel> c = NewLabel("C");
    // A label without a dynamic font is present too, so the rebuild also has to cope with one that
    // has nothing to request.
    BitmapLabel("bitmap", 100, 20);
    a->set_trueTypeFont(font);
    b->set_trueTypeFont(font);
    c->set_trueTypeFont(other);
    a->set_text(zx::Str("one"));
    b->set_text(zx::Str("two"));
    c->set_text(zx::Str("three"));
    Step(2);
    // Shows that the labels had joined the panel before the rebuild; without this the last check
    // could not speak of rejoining.
    ASSERT_EQ(m_Panel.Get(), a->panel.Get());

    Script().requests.clear();
    native->InvokeFontTextureRebuildCallback();
    const std::vector<std::string>& requests = Script().requests;
    // Every dynamic-font label, whichever font was rebuilt, and each once.
    for (const char* text : {"one@16/0", "two@16/0", "three@16/0"})
        EXPECT_EQ(1, std::count(requests.begin(), requests.end(), text)) << text;
    for (const zx::Ref<PeekLabel>& l : {a, b, c})
        EXPECT_EQ(m_Panel.Get(), l->panel.Get()) << "rejoined";
}

TEST_F(UILabelTest, OverlayDrawsTheCaretAndSelectionInTheLabelsPlace)
{
    zx::Ref<PeekLabel> l = BitmapLabel("hello", 100, 20);
    l->set_rawPivot(kit::Pivot::TopLeft);
    l->finalAlpha = 0.5f;
    zx::Ref<kit::UIGeometry> caret = zx::New<kit::UIGeometry>();
    zx::Ref<kit::UIGeometry> highlight = zx::New<kit::UIGeometry>();
    const api::Color caretColor(1.0f, 0.0f, 0.0f, 1.0f);
    const api::Color highlightColor(0.0f, 0.0f, 1.0f, 0.5f);

    // The selection runs from 1 up to but not including 3. Both geometries are filled in the same
    // call.
    l->PrintOverlay(1, 3, caret, highlight, caretColor, highlightColor);
    ASSERT_GT(caret->verts->size, 0);
    ASSERT_GT(highlight->verts->size, 0);
    EXPECT_EQ(caret->verts->size, caret->cols->size);
    EXPECT_EQ(highlight->verts->size, highlight->uvs->size);
    // The caret is a plain bar, so it takes its texture coordinate from the middle instead of
    // showing a glyph.
    EXPECT_EQ(0.5f, (*caret->uvs)[0].x);
    EXPECT_EQ(255, (*caret->cols)[0].r);
    // 1 × 0.5 × 255 is 127.5. For the highlight it is 0.5 × 0.5 × 255 = 63.75, so both colours go
    // through the same fade.
    EXPECT_NEAR(128, (*caret->cols)[0].a, 1) << "alpha times the final alpha";
    EXPECT_NEAR(64, (*highlight->cols)[0].a, 1);
    // The selection covers characters 1 and 2: from about x 10 to 30 under the top edge.
    float minX = 1e9f, maxX = -1e9f;
    for (int32_t i = 0; i < highlight->verts->size; ++i)
    {
        minX = std::min(minX, (*highlight->verts)[i].x);
        maxX = std::max(maxX, (*highlight->verts)[i].x);
        // With a top-left pivot the label's rectangle lies below y 0.
        EXPECT_LE((*highlight->verts)[i].y, 0.0f);
    }
    EXPECT_NEAR(10.0f, minX, 2.0f);
    EXPECT_NEAR(30.0f, maxX, 2.0f);

    // Without a selection only the caret; a label without a font only clears.
    l->PrintOverlay(2, 2, caret, highlight, caretColor, highlightColor);
    EXPECT_GT(caret->verts->size, 0);
    // Equal start and end mean no selection, and the highlight left by the first call has to be
    // removed as well.
    EXPECT_EQ(0, highlight->verts->size);
    zx::Ref<PeekLabel> empty = NewLabel();
    // The caret still holds the vertices of the call before, so a size of 0 shows that it was
    // cleared and not just left unfilled.
    empty->PrintOverlay(0, 1, caret, highlight, caretColor, highlightColor);
    EXPECT_EQ(0, caret->verts->size);
    // The overlay works through the shared text state and must not leave a font in it.
    EXPECT_TRUE(ZUDAText::bitmapFont.IsNull());
}

TEST_F(UILabelTest, PositionsFindCharactersWordsAndLinks)
{
    // Top-left pivot: the text starts at the label's origin, 10 units per character, lines 16 apart.
    zx::Ref<PeekLabel> l = BitmapLabel("see [url=abc]here[/url] and more", 400, 40);
    l->set_rawPivot(kit::Pivot::TopLeft);
    struct Case
    {
        float x;
        const char* word;
        const char* url;
    };
    // Markup is not printed: "see here and more" in print positions. The right half of a word's last letter
    // (28) is still that letter, not the blank after it; a word comes back without its markup.
    for (const Case& c : {Case{15.0f, "see", "(none)"}, Case{28.0f, "see", "(none)"},
                          Case{55.0f, "here", "abc"}, Case{145.0f, "more", "(none)"}})
    {
        // A y of -8 is the middle of the first line, which is 16 high. At 10 units a character, x
        // 15 falls on character 1, x 28 on character 2, x 55 on character 5 in "here" and x 145 on
        // character 14 in "more".
        const api::Vector2 at(c.x, -8.0f);
        zx::Ref<zx::String> word = l->GetWordAtPosition(at);
        zx::Ref<zx::String> url = l->GetUrlAtPosition(at);
        EXPECT_EQ(c.url, url ? zx::ToUtf8(url) : std::string("(none)")) << c.x;
        EXPECT_EQ(c.word, word ? zx::ToUtf8(word) : std::string("(none)")) << c.x;
    }
    // World positions go through the label's transform.
    l->get_transform()->set_localPosition(api::Vector3(100.0f, 0.0f, 0.0f));
    // The label now stands at 100, so world x 115 is 15 in its own space, which is character 1.
    // Without the conversion the point would fall far to the right of that character.
    const int32_t index = l->GetCharacterIndexAtPosition(api::Vector3(100.0f + 15.0f, -8.0f, 0.0f), true);
    EXPECT_EQ(1, index);
    zx::Ref<zx::String> word = l->GetWordAtPosition(api::Vector3(100.0f + 28.0f, -8.0f, 0.0f));
    EXPECT_EQ("see", word ? zx::ToUtf8(word) : std::string("(none)"));
    zx::Ref<zx::String> url = l->GetUrlAtPosition(api::Vector3(100.0f + 55.0f, -8.0f, 0.0f));
    EXPECT_EQ("abc", url ? zx::ToUtf8(url) : std::string("(none)"));
    // Without a font there is nothing to measure, and the answer is the first index.
    EXPECT_EQ(0, NewLabel()->GetCharacterIndexAtPosition(api::Vector2(0, 0), false)) << "no font";
    EXPECT_TRUE(ZUDAText::bitmapFont.IsNull());
}

TEST_F(UILabelTest, WrapAndOffsetToFitUseTheLabelsWidth)
{
    zx::Ref<PeekLabel> l = BitmapLabel("x", 60, 20);
    zx::Ref<zx::String> wrapped;
    // "hello" takes 50 of the 60 units and the whole text 110, so it needs a second line. With no
    // height given that counts as fitting.
    EXPECT_TRUE(l->Wrap(zx::Str("hello world"), wrapped));
    EXPECT_EQ("hello\nworld", zx::ToUtf8(wrapped));
    // The result tells whether the text fitted: two lines of 16 need 32, and only 20 are allowed.
    EXPECT_FALSE(l->Wrap(zx::Str("hello world"), wrapped, 20)) << "two lines need more than 20";

    // Ten characters of 10 in 60: the last six fit.
    const int32_t offset = l->CalculateOffsetToFit(zx::Str("abcdefghij"));
    EXPECT_GE(offset, 4);
    EXPECT_LE(offset, 5);
    // The result is the number of characters to leave out at the front: 100 units of text less 60
    // of width is 40, which is four characters.
    EXPECT_EQ(4, offset);
    // Markup counts as printed characters here (the eight of the colour code too); a short text needs none.
    EXPECT_EQ(12, l->CalculateOffsetToFit(zx::Str("[ff0000]abcdefghij")));
    // Three characters take 30 of the 60 units, so nothing has to be left out.
    EXPECT_EQ(0, l->CalculateOffsetToFit(zx::Str("abc")));

    // A freely resizing label made pixel-perfect takes its text's size, rounded up to even: 3 x 10 + 2 x 1
    // spacing, then 4 x 10 + 3 (43) made 44.
    zx::Ref<PeekLabel> natural = BitmapLabel("abc", 10, 10);
    natural->set_spacingX(1);
    natural->set_overflowMethod(UILabel::Overflow::ResizeFreely);
    natural->MakePixelPerfect();
    // The spacing stands only between characters, so three of them have two gaps: 30 + 2 = 32,
    // which is already even.
    EXPECT_EQ(32, natural->get_width());
    EXPECT_EQ(16, natural->get_height());
    natural->set_text(zx::Str("abcd"));
    natural->MakePixelPerfect();
    EXPECT_EQ(44, natural->get_width());
    // Wrapping, fitting and resizing all borrow the shared text state; once they are done neither
    // kind of font may remain in it.
    EXPECT_TRUE(ZUDAText::bitmapFont.IsNull());
    EXPECT_TRUE(ZUDAText::dynamicFont.IsNull());
}

TEST_F(UILabelTest, DelegateTargetsShowTheCurrentSource)
{
    // The hooks below capture nothing, so the values they hand out have to live in statics.
    static float s_Value = 0.0f;
    static bool s_Current = false;
    static const char* s_Selection = nullptr;
    // A static keeps its value when the test is run again in the same process, and the first
    // selection check needs it to be empty.
    s_Selection = nullptr;
    // The kit's own hooks come back afterwards: later tests run the real lists and bars.
    const auto kitProgress = UILabel::CurrentProgressValue;
    const auto kitSelection = UILabel::CurrentSelectionText;
    // The return value says whether there is a current bar. The number is written in either case,
    // so the label must not use it when the answer is false.
    UILabel::CurrentProgressValue = [](float& v) {
        v = s_Value;
        return s_Current;
    };
    UILabel::CurrentSelectionText = []() { return s_Selection ? zx::Str(s_Selection) : zx::Ref<zx::String>(); };
    zx::Ref<PeekLabel> l = BitmapLabel("before", 100, 20);
    struct Case
    {
        bool current;
        float value;
        void (UILabel::*target)();
        const char* shown;
    };
    // The rows build on one another. 0.125 is 12.5 percent and is rounded to 13; 0.5 is shown with
    // two decimals. The third row has no current bar, so the label keeps "0.50" from the row
    // before and not 75%.
    for (const Case& c : {Case{true, 0.125f, &UILabel::SetCurrentPercent, "13%"},
                          Case{true, 0.5f, &UILabel::SetCurrentProgress, "0.50"},
                          Case{false, 0.75f, &UILabel::SetCurrentPercent, "0.50"},
                          Case{true, 1.0f, &UILabel::SetCurrentPercent, "100%"}})
    {
        s_Current = c.current;
        s_Value = c.value;
        ((*l).*c.target)();
        EXPECT_EQ(c.shown, zx::ToUtf8(l->get_text())) << c.value;
    }
    // The hook returns an empty reference here. The label keeps its text and does not go blank.
    l->SetCurrentSelection();
    EXPECT_EQ("100%", zx::ToUtf8(l->get_text())) << "no current list";
    s_Selection = "Medium";
    l->SetCurrentSelection();
    EXPECT_EQ("Medium", zx::ToUtf8(l->get_text()));
    // The hooks are static and would otherwise go on answering from this test's values.
    UILabel::CurrentProgressValue = kitProgress;
    UILabel::CurrentSelectionText = kitSelection;
}

TEST_F(UILabelTest, DamagedTextsAndFontsLayOutWithoutHarm)
{
    // A 100,000-character text shrinks, a lone surrogate prints as a character, a glyph outside the texture
    // is drawn with its coordinates as stored.
    std::u16string huge(100000, u'w');
    // A blank in every eighth place makes words of seven characters, so the wrapping has places to
    // break the lines.
    for (size_t i = 7; i < huge.size(); i += 8)
        huge[i] = u' ';
    zx::Ref<PeekLabel> big = BitmapLabel("x", 100, 20);
    big->set_text(zx::String::FromUtf16(huge));
    EXPECT_FALSE(zx::String::IsNullOrEmpty(big->get_processedText()));
    // The text is far too long for 100 x 20 at any size, so the shrinking runs to its last step, 2
    // of 16.
    EXPECT_LE(big->Scale(), 2.0f / 16.0f);

    zx::Ref<PeekLabel> odd = BitmapLabel("x", 100, 20);
    // The literal is split after the first surrogate because a hexadecimal escape takes every hex
    // digit that follows, and the b would be read as part of the number. The result is a high
    // surrogate with no low one after it, and a low one with no high one before it.
    odd->set_text(zx::String::FromUtf16(std::u16string(u"a\xD800" u"b\xDC00")));
    zx::Ref<ZUDAText::VertList> verts = NewVerts();
    zx::Ref<ZUDAText::UVList> uvs = NewUVs();
    zx::Ref<ZUDAText::ColorList32> cols = NewCols();
    odd->OnFill(verts, uvs, cols);
    EXPECT_EQ(8, verts->size) << "a and b; the surrogates have no glyph";

    zx::Ref<kit::UIFont> font = MakeBitmapFont();
    // The glyph is changed in place, inside the font that the next label uses.
    zx::Ref<kit::BMGlyph> far = font->get_bmFont()->GetGlyph('a');
    far->x = 100000;
    far->y = -5000;
    zx::Ref<PeekLabel> outside = NewLabel();
    outside->set_bitmapFont(font);
    outside->set_width(100);
    outside->set_height(20);
    outside->set_text(zx::Str("aa"));
    // The lists still hold the quads of the label before, and a fill adds to what is there, so
    // they are emptied to keep the count of 8 meaningful.
    verts->Clear();
    uvs->Clear();
    cols->Clear();
    outside->OnFill(verts, uvs, cols);
    // The texture position does not decide whether a glyph is drawn: both letters still give their
    // quads.
    EXPECT_EQ(8, verts->size);
    for (int32_t i = 0; i < uvs->size; ++i)
        EXPECT_TRUE(std::isfinite((*uvs)[i].x) && std::isfinite((*uvs)[i].y));
}

TEST_F(UILabelTest, ANewTextShowsInTheNextFrameWithOneDrawCallRefilled)
{
    zx::Ref<PeekLabel> l = BitmapLabel("Score 120", 200, 40);
    // The panel needs a material to draw with before it can build a draw call for this label.
    l->get_bitmapFont()->set_material(
        zx::New<api::Material>(zx::Str("Shader \"KitText\" { SubShader { Pass { Color (1,1,1,1) } } }")));
    Step(2);
    ASSERT_EQ(1, m_Panel->drawCalls->Count());
    // Holding a reference keeps the draw call alive. The comparison of addresses below therefore
    // cannot be met by a new object placed where a freed one had been.
    zx::Ref<kit::UIDrawCall> dc = (*m_Panel->drawCalls)[0];
    // Two triangles make one quad, so this is the number of quads.
    const int32_t before = dc->get_triangles() / 2;
    // "Score 120" has eight visible characters and one blank. The bound leaves open whether the
    // blank gets a quad.
    EXPECT_GE(before, 8) << "a quad per glyph";
    l->set_text(zx::Str("Score 1200"));
    // A single frame is enough: the new text may not wait for a later one.
    Step();
    ASSERT_EQ(1, m_Panel->drawCalls->Count());
    EXPECT_EQ(dc.Get(), (*m_Panel->drawCalls)[0].Get()) << "the same draw call, refilled";
    // The new text is one character longer, so exactly one quad is added. Old quads left in the
    // buffer would make the number larger.
    EXPECT_EQ(before + 1, dc->get_triangles() / 2);
}

// Kept outside the test because the callback is a free function and has no object in which to
// count.
int s_LabelPostFills = 0;
void CountLabelPostFill(zx::Ref<kit::UIWidget>, int32_t, zx::Ref<kit::BetterList<api::Vector3>>,
                        zx::Ref<kit::BetterList<api::Vector2>>, zx::Ref<kit::BetterList<api::Color32>>)
{
    ++s_LabelPostFills;
}

TEST_F(UILabelTest, APackedFontGetsNoEffectNoGradientAndNoPostFill)
{
    struct Case
    {
        const char* shader;
        int32_t vertices;
        int postFills;
        bool gradient;
    };
    // Two glyphs make 8 vertices. An outline adds four copies, so the ordinary shader gives 5 × 8
    // = 40; the packed one gives the text alone. Both labels ask for the same things, so only the
    // shader's name can make the difference.
    for (const Case& c : {Case{"Unlit/Text Packed", 8, 0, false}, Case{"Unlit/Text", 40, 1, true}})
    {
        zx::Ref<PeekLabel> l = BitmapLabel("ab", 100, 20);
        l->get_bitmapFont()->set_material(
            zx::New<api::Material>(zx::Str(std::string("Shader \"") + c.shader + "\" { SubShader { Pass { Color (1,1,1,1) } } }")));
        l->set_effectStyle(UILabel::Effect::Outline);
        l->set_applyGradient(true);
        l->onPostFill = kit::UIWidget::OnPostFillCallback::Bind<&CountLabelPostFill>();
        // The counter is shared by both cases and has to start at 0 in each.
        s_LabelPostFills = 0;
        zx::Ref<ZUDAText::VertList> verts = NewVerts();
        zx::Ref<ZUDAText::UVList> uvs = NewUVs();
        zx::Ref<ZUDAText::ColorList32> cols = NewCols();
        l->OnFill(verts, uvs, cols);
        EXPECT_EQ(c.vertices, verts->size) << c.shader;
        EXPECT_EQ(c.postFills, s_LabelPostFills) << c.shader;
        // The gradient is seen in the shared state, which the label fills from its own settings.
        // For the packed font it stays off although the label asks for it.
        l->UpdateZUDAText();
        EXPECT_EQ(c.gradient, ZUDAText::gradient) << c.shader;
        ZUDAText::bitmapFont = nullptr;
    }
}

TEST_F(UILabelTest, TheSameTextLeavesTheColliderWhileAbsentTextOnEmptyResizesIt)
{
    zx::Ref<PeekLabel> l = NewLabel();
    l->set_bitmapFont(MakeBitmapFont());
    // With this pivot the rectangle runs from 0 to 40 and from 0 to 20, so a resized collider has
    // its centre at (20, 10).
    l->set_rawPivot(kit::Pivot::BottomLeft);
    l->set_width(40);
    l->set_height(20);
    zx::Ref<api::BoxCollider> box = l->get_gameObject()->AddComponent<api::BoxCollider>();
    l->autoResizeBoxCollider = true;
    // A centre that no resize of this label would produce, so it shows whether the collider was
    // touched.
    const api::Vector3 moved(-7.0f, -7.0f, 0.0f);

    box->set_center(moved);
    // The text is "" before and after. Absent text is still not treated as the same text, and the
    // collider is brought up to date.
    l->set_text(nullptr);
    EXPECT_EQ(api::Vector3(20, 10, 0), box->get_center()) << "absent text on \"\" still resizes";

    // A real change resizes the collider as well, so the centre is moved away again before the
    // same text is set a second time.
    l->set_text(zx::Str("abc"));
    box->set_center(moved);
    l->set_text(zx::Str("abc"));
    EXPECT_EQ(moved, box->get_center()) << "the same text does nothing";
}
} // namespace

// What the label's look setters do to its geometry: horizontal spacing widens each advance, the gradient's
// colours go to each glyph's top and bottom (only with the gradient on), the effect distance moves the shadow
// copy, and shrink-to-fit turns the overflow into shrinking (turning it off leaves it).
TEST_F(UILabelTest, SpacingGradientAndEffectDistanceShapeTheFilledText)
{
    // The lists are new on each call, since a fill would add to those of the label before. The
    // texture coordinates are needed by OnFill but not by the checks, so they are dropped.
    const auto fill = [this](const zx::Ref<PeekLabel>& l, zx::Ref<ZUDAText::VertList>& verts,
                             zx::Ref<ZUDAText::ColorList32>& cols) {
        l->finalAlpha = 1.0f;
        verts = NewVerts();
        cols = NewCols();
        zx::Ref<ZUDAText::UVList> uvs = NewUVs();
        l->OnFill(verts, uvs, cols);
    };
    zx::Ref<ZUDAText::VertList> verts;
    zx::Ref<ZUDAText::ColorList32> cols;

    zx::Ref<PeekLabel> plain = BitmapLabel("ab", 100, 20);
    fill(plain, verts, cols);
    ASSERT_EQ(8, verts->size);
    // Vertices 0 and 4 are the same corner of the first and the second glyph, so their distance is
    // the advance.
    const float advance = (*verts)[4].x - (*verts)[0].x;
    EXPECT_FLOAT_EQ(10.0f, advance);
    for (const int spacing : {3, -2})
    {
        zx::Ref<PeekLabel> spaced = BitmapLabel("ab", 100, 20);
        spaced->set_spacingX(spacing);
        fill(spaced, verts, cols);
        ASSERT_EQ(8, verts->size);
        // The spacing is added to the advance of 10: 3 gives 13 and -2 gives 8. Glyphs may be
        // drawn closer together as well as further apart.
        EXPECT_FLOAT_EQ(advance + spacing, (*verts)[4].x - (*verts)[0].x) << spacing;
    }

    const api::Color top(1.0f, 0.0f, 0.0f, 1.0f), bottom(0.0f, 0.0f, 1.0f, 1.0f);
    for (const bool on : {true, false})
    {
        zx::Ref<PeekLabel> shaded = BitmapLabel("a", 100, 20);
        shaded->set_applyGradient(on);
        shaded->set_gradientTop(top);
        shaded->set_gradientBottom(bottom);
        fill(shaded, verts, cols);
        ASSERT_EQ(4, verts->size);
        // The heights are found first, so that the test does not depend on the order of the
        // corners within a quad.
        float highest = (*verts)[0].y, lowest = (*verts)[0].y;
        for (int32_t i = 0; i < 4; ++i)
        {
            highest = std::max(highest, (*verts)[i].y);
            lowest = std::min(lowest, (*verts)[i].y);
        }
        // The gradient spans the line, so a glyph's edges take its colours mixed by where they sit in it.
        for (int32_t i = 0; i < 4; ++i)
        {
            const bool atTop = (*verts)[i].y == highest;
            // The quad is upright: each corner lies either on its upper or on its lower edge.
            ASSERT_TRUE(atTop || (*verts)[i].y == lowest);
            const int red = (*cols)[i].r, blue = (*cols)[i].b;
            if (!on)
            {
                // Without the gradient the glyph has the label's white tint, even though both
                // gradient colours have been set.
                EXPECT_EQ(255, red) << i << " no gradient";
                EXPECT_EQ(255, blue) << i << " no gradient";
                continue;
            }
            // An edge of the glyph need not reach the edge of the line, so its colour may contain
            // up to about a quarter of the other one: 192 and 64 are three quarters and one
            // quarter of 256.
            EXPECT_GT(atTop ? red : blue, 192) << i;
            EXPECT_LT(atTop ? blue : red, 64) << i;
            // The colours run from pure red to pure blue, so what one loses the other gains. The
            // allowance of 1 covers the rounding of the two channels.
            EXPECT_NEAR(255, red + blue, 1) << i;
        }
    }

    zx::Ref<PeekLabel> shadowed = BitmapLabel("a", 100, 20);
    shadowed->set_effectStyle(UILabel::Effect::Shadow);
    // Only the x of the default (1, 1) changed.
    shadowed->set_effectDistance(api::Vector2(3.0f, 1.0f));
    fill(shadowed, verts, cols);
    // Four vertices for the shadow and then four for the text, so 0 and 4 below are the same
    // corner of the two.
    ASSERT_EQ(8, verts->size);
    EXPECT_FLOAT_EQ((*verts)[4].x + 3.0f, (*verts)[0].x) << "the shadow copy first, moved right";
    // A positive y distance moves the shadow down, while y grows upwards in the label's space;
    // hence the minus.
    EXPECT_FLOAT_EQ((*verts)[4].y - 1.0f, (*verts)[0].y) << "and down";

    zx::Ref<PeekLabel> shrinking = BitmapLabel("a", 100, 20);
    // A mode other than the default: a new label already shrinks, so neither call of
    // set_shrinkToFit would have anything to show.
    shrinking->set_overflowMethod(UILabel::Overflow::ClampContent);
    shrinking->set_shrinkToFit(false);
    EXPECT_EQ(UILabel::Overflow::ClampContent, shrinking->get_overflowMethod()) << "turning it off changes nothing";
    shrinking->set_shrinkToFit(true);
    EXPECT_EQ(UILabel::Overflow::ShrinkContent, shrinking->get_overflowMethod());
}

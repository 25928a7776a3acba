// The kit's text level run by the player host in-process, as velto-player runs it: the baked bitmap font, its
// atlas and the dynamic-font wrapper come back from velto-data's files with their stored fields; the frame
// shows the sliced background with its 5- and 6-pixel corners, the labels' pixels inside their rectangles
// with the outline around the score's glyphs, and matches the reviewed picture; a new score text set in
// one frame is drawn in the next by refilling the one draw call that holds it; an inactive label and fonts keep
// every stored field of their own as written.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "Tools/DataBuilder/KitTextData.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace
{
// The text level with damaged label and font fields: a 100,000-character score with lone surrogates and a
// size far above 256, a caption of negative size, and a glyph lying far outside the font's texture.
void DescribeDamagedKitTextData(DataFileBuilder& builder)
{
    DescribeKitTestData(builder);
    kit::UILabel* score = KitScriptOn<kit::UILabel>(kKitTextScoreName);
    kit::UILabel* caption = KitScriptOn<kit::UILabel>(kKitTextCaptionName);
    kit::UIFont* font = KitScriptOn<kit::UIFont>(kKitTextFontName);
    ASSERT_TRUE(score && caption && font);
    std::u16string huge;
    for (int i = 0; huge.size() < 100000; ++i)
        huge += i % 7 == 0 ? std::u16string(u"\xD800 ") : std::u16string(u"Score \xDC01" u"12 ");
    score->mText = zx::String::FromUtf16(huge);
    score->mFontSize = 100000;
    caption->mFontSize = -7;
    zx::Ref<kit::BMGlyph> far = font->get_bmFont()->GetGlyph('S');
    far->x = 1 << 30;
    far->y = -(1 << 30);
    far->width = 1 << 20;
}

class KitTextLevelTest : public LevelRunFixture
{
protected:
    KitTextLevelTest() : LevelRunFixture("KitText") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_DataFolder = m_Bundle.Path() + "/Data";
        ASSERT_TRUE(BuildKitTestFolder(m_DataFolder));
    }

    // The triangles of each of the screen panel's draw calls, in order.
    static std::string Triangles()
    {
        std::string out;
        if (kit::UIPanel* panel = KitScriptOn<kit::UIPanel>("Screen"))
            for (int32_t i = 0; i < panel->drawCalls->Count(); ++i)
                out += (out.empty() ? "" : " ") + std::to_string((*panel->drawCalls)[i]->get_triangles());
        return out;
    }

    static std::string Name(api::Object* object) { return object ? zx::ToUtf8(object->get_name()) : "none"; }
    static std::string Colour(const api::Color& c)
    {
        std::ostringstream out;
        out << c.r << " " << c.g << " " << c.b << " " << c.a;
        return out.str();
    }
    static std::string RectText(const api::Rect& r)
    {
        std::ostringstream out;
        out << "(" << r.m_XMin << " " << r.m_YMin << " " << r.m_Width << " " << r.m_Height << ")";
        return out.str();
    }
    // The inactive stored label and fonts, field by field.
    static std::string StoredText()
    {
        std::ostringstream out;
        if (kit::UILabel* l = KitScriptOn<kit::UILabel>("Stored Label"))
            out << "label crisp " << static_cast<int>(l->keepCrispWhenShrunk) << " fonts " << Name(l->mTrueTypeFont.Get())
                << " " << Name(l->mFont.Get()) << " \"" << zx::ToUtf8(l->mText) << "\" size " << l->mFontSize << " style "
                << static_cast<int>(l->mFontStyle) << " alignment " << static_cast<int>(l->mAlignment) << " encoding "
                << l->mEncoding << " lines " << l->mMaxLineCount << " effect " << static_cast<int>(l->mEffectStyle) << " "
                << Colour(l->mEffectColor) << " at " << l->mEffectDistance.x << " " << l->mEffectDistance.y << " symbols "
                << static_cast<int>(l->mSymbols) << " overflow " << static_cast<int>(l->mOverflow) << " material "
                << Name(l->mMaterial.Get()) << " gradient " << l->mApplyGradient << " " << Colour(l->mGradientTop) << " / "
                << Colour(l->mGradientBottom) << " spacing " << l->mSpacingX << " " << l->mSpacingY << " float "
                << l->mUseFloatSpacing << " " << l->mFloatSpacingX << " " << l->mFloatSpacingY << "; old fields "
                << l->mShrinkToFit << " " << l->mMaxLineWidth << " " << l->mMaxLineHeight << " " << l->mLineWidth << " "
                << l->mMultiline;
        if (kit::UIFont* f = KitScriptOn<kit::UIFont>("Stored Font"))
        {
            out << "; font " << Name(f->get_dynamicFont().Get()) << " " << Name(f->get_material().Get()) << " "
                << RectText(f->get_uvRect()) << " glyph size " << f->get_bmFont()->get_charSize()
                << " dynamic size " << f->get_defaultSize() << " style " << static_cast<int>(f->get_dynamicFontStyle());
            zx::Ref<zx::List<zx::Ref<kit::BMSymbol>>> symbols = f->get_symbols();
            for (int32_t i = 0; symbols && i < symbols->Count(); ++i)
                out << " symbol " << zx::ToUtf8((*symbols)[i]->sequence) << " " << zx::ToUtf8((*symbols)[i]->spriteName);
        }
        if (kit::UIFont* forward = KitScriptOn<kit::UIFont>("Stored Forward"))
            out << "; forward to " << Name(forward->get_replacement().Get());
        return out.str();
    }

    void WatchLevelPass() override
    {
        if (m_StoredText.empty())
            m_StoredText = StoredText();
        kit::UILabel* score = KitScriptOn<kit::UILabel>(kKitTextScoreName);
        if (!score)
            return;
        if (m_PassesInLevel == 3)
        {
            m_Before = Triangles();
            if (m_ChangeScore)
                score->set_text(zx::Str("Score 1200"));
            if (m_BackgroundWidth > 0)
                if (kit::UISprite* background = KitScriptOn<kit::UISprite>(kKitTextBackgroundName))
                    background->SetDimensions(m_BackgroundWidth, m_BackgroundHeight);
        }
        if (m_PassesInLevel == 4)
        {
            m_After = Triangles();
            kit::UILabel* caption = KitScriptOn<kit::UILabel>(kKitTextCaptionName);
            m_Damaged = "score size " + std::to_string(score->get_fontSize()) +
                        (zx::String::IsNullOrEmpty(score->get_processedText()) ? ", no text" : ", text laid out") +
                        (score->get_printedSize().y <= float(kKitTextScoreHeight) ? ", within its height" : ", too high") +
                        "; caption \"" + (caption ? zx::ToUtf8(caption->get_processedText()) : std::string("missing")) + "\"";
        }
        if (m_PassesInLevel != 2)
            return;
        kit::UILabel* caption = KitScriptOn<kit::UILabel>(kKitTextCaptionName);
        kit::UIFont* font = KitScriptOn<kit::UIFont>(kKitTextFontName);
        kit::UIFont* wrapper = KitScriptOn<kit::UIFont>(kKitTextWrapperName);
        m_Seen = "score \"" + zx::ToUtf8(score->get_text()) + "\" " + std::to_string(score->get_width()) + "x" +
                 std::to_string(score->get_height()) + " size " + std::to_string(score->get_fontSize()) + " effect " +
                 std::to_string(int(score->get_effectStyle())) + " alignment " + std::to_string(int(score->get_alignment())) +
                 (score->get_bitmapFont().Get() == font ? " on the bitmap font" : " on another font");
        // Prefabs of the shared assets stay persistent; scene objects would not be.
        for (const char* name : {kKitTextAtlasName, kKitTextFontName, kKitTextWrapperName})
            if (Velto::GameObject* go = FindGameObject(name))
                m_Seen += std::string(go->IsPersistent() ? " prefab " : " scene ") + name;
        if (font)
            m_Seen += "; font " + std::to_string(font->get_bmFont()->get_glyphCount()) + " glyphs size " +
                      std::to_string(font->get_defaultSize()) + " sprite " + zx::ToUtf8(font->get_spriteName()) +
                      (font->get_sprite() ? " found" : " missing");
        if (caption && wrapper)
            m_Seen += "; caption \"" + zx::ToUtf8(caption->get_processedText()) + "\"" +
                      (caption->get_trueTypeFont() ? " dynamic" : " not dynamic") + " wrapper size " +
                      std::to_string(wrapper->get_defaultSize()) + (wrapper->get_material() ? " with material" : "");
    }

    // The sliced background of w x h centred on the screen keeps its corners at their pixel sizes (left 5,
    // right 6, top 5, bottom 6), with the edge colour right inside them.
    static void ExpectBackgroundCorners(const picture::Image& actual, int w, int h)
    {
        const auto is = [&](int x, int y, int r, int g, int b) {
            const uint8_t* p = actual.At(x, y);
            return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
        };
        const int left = (kKitTextScreenWidth - w) / 2, right = left + w;
        const int bottom = (kKitTextScreenHeight - h) / 2, top = bottom + h;
        struct Corner
        {
            int x0, y0, w, h;
        };
        for (const Corner& c : {Corner{left, bottom, kKitTextBorderLeft, kKitTextBorderBottom},
                                Corner{right - kKitTextBorderRight, bottom, kKitTextBorderRight, kKitTextBorderBottom},
                                Corner{left, top - kKitTextBorderTop, kKitTextBorderLeft, kKitTextBorderTop},
                                Corner{right - kKitTextBorderRight, top - kKitTextBorderTop, kKitTextBorderRight,
                                       kKitTextBorderTop}})
        {
            for (int y = c.y0; y < c.y0 + c.h; ++y)
                for (int x = c.x0; x < c.x0 + c.w; ++x)
                    ASSERT_TRUE(is(x, y, 200, 40, 200)) << w << " x " << h << ": corner pixel " << x << ", " << y;
            const int insideX = c.x0 == left ? c.x0 + c.w : c.x0 - 1;
            const int insideY = c.y0 == bottom ? c.y0 + c.h : c.y0 - 1;
            const std::string at = std::to_string(w) + " x " + std::to_string(h) + ": the corner at " +
                                   std::to_string(c.x0) + ", " + std::to_string(c.y0);
            EXPECT_TRUE(is(insideX, c.y0, 240, 150, 30)) << at << " has no edge beside it";
            EXPECT_TRUE(is(c.x0, insideY, 240, 150, 30)) << at << " has no edge above or below it";
        }
        // Just outside, the screen's black.
        EXPECT_TRUE(is(left - 1, bottom, 0, 0, 0)) << w << " x " << h;
        EXPECT_TRUE(is(right, top - 1, 0, 0, 0)) << w << " x " << h;
    }

    int RunLevel(const std::string& shot)
    {
        const std::string script = WriteScript(shot.empty() ? "" : "5 screenshot " + shot + "\n");
        return Run({"--data", m_DataFolder, "--size", "640x480", "--gles", "3", "--frames", "8", "--script", script});
    }

    TemporaryFolder m_Bundle;
    std::string m_DataFolder;
    std::string m_Seen, m_Before, m_After, m_Damaged, m_StoredText;
    bool m_ChangeScore = false;
    // The background's size from the third pass on, when not zero.
    int m_BackgroundWidth = 0, m_BackgroundHeight = 0;
};

TEST_F(KitTextLevelTest, FontsAndLabelsComeBackAndTheFrameMatchesTheReviewedPicture)
{
    const std::string shot = m_Home.Path() + "/text.png";
    LogCapture cap;
    ASSERT_EQ(0, RunLevel(shot)) << cap.All();
    ASSERT_GT(m_PassesInLevel, 2) << "the level did not load\n" << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    EXPECT_EQ("score \"Score 120\" 240x36 size 24 effect 2 alignment 2 on the bitmap font prefab Kit Text Atlas prefab "
              "Kit Text Font prefab Kit Dynamic Font; font 95 glyphs size 24 sprite "
              "glyphs found; caption \"Coins 7\" dynamic wrapper size 16 with material",
              m_Seen);
    // Every stored field of the inactive label and fonts comes back as written.
    EXPECT_EQ("label crisp 2 fonts Arial Kit Text Font \"Stored [b]text[/b]\" size 30 style 1 alignment 3 encoding 0 "
              "lines 3 effect 3 0.125 0.25 0.375 0.5 at 2 3 symbols 2 overflow 3 material Kit Dynamic Text gradient 1 "
              "0.875 0.75 0.625 1 / 0.25 0.125 0.0625 0.75 spacing 2 -1 float 1 1.5 2.5; old fields 1 120 40 99.5 0; "
              "font Arial Kit Dynamic Text (0.125 0.25 0.5 0.5) glyph size 20 dynamic size 18 style 2 symbol :) panel; "
              "forward to Stored Font",
              m_StoredText);

    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kKitTextScreenWidth, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    ExpectBackgroundCorners(actual, kKitTextBackgroundWidth, kKitTextBackgroundHeight);
    auto is = [&](int x, int y, int r, int g, int b) {
        const uint8_t* p = actual.At(x, y);
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    };
    const int left = (kKitTextScreenWidth - kKitTextBackgroundWidth) / 2, right = left + kKitTextBackgroundWidth;
    const int bottom = (kKitTextScreenHeight - kKitTextBackgroundHeight) / 2, top = bottom + kKitTextBackgroundHeight;
    // Inside the borders, every pixel other than the centre colour belongs to a label's rectangle; the score
    // has dark outline pixels around its glyphs.
    auto inRect = [](int x, int y, int cy, int w, int h) {
        const int cx = kKitTextScreenWidth / 2, my = kKitTextScreenHeight / 2 + cy;
        return x >= cx - w / 2 && x < cx + w / 2 && y >= my - h / 2 && y < my + h / 2;
    };
    int scoreLit = 0, captionLit = 0, outline = 0, stray = 0;
    for (int y = bottom + kKitTextBorderBottom; y < top - kKitTextBorderTop; ++y)
        for (int x = left + kKitTextBorderLeft; x < right - kKitTextBorderRight; ++x)
        {
            if (is(x, y, 20, 60, 70))
                continue;
            if (inRect(x, y, kKitTextScoreY, kKitTextScoreWidth, kKitTextScoreHeight))
            {
                ++scoreLit;
                const uint8_t* p = actual.At(x, y);
                outline += p[0] < 16 && p[1] < 16 && p[2] < 16;
            }
            else if (inRect(x, y, kKitTextCaptionY, kKitTextCaptionWidth, kKitTextCaptionHeight))
                ++captionLit;
            else
                ++stray;
        }
    EXPECT_GT(scoreLit, 300);
    EXPECT_GT(captionLit, 60);
    EXPECT_GT(outline, 100);
    EXPECT_EQ(0, stray);
    // Below the background, the markup's green first word and the long run of the underline under the second.
    int green = 0, longestRun = 0;
    for (int y = 0; y < kKitTextScreenHeight; ++y)
    {
        int run = 0;
        for (int x = 0; x < kKitTextScreenWidth; ++x)
        {
            if (!inRect(x, y, kKitTextMarkupY, kKitTextMarkupWidth, kKitTextMarkupHeight))
                continue;
            const uint8_t* p = actual.At(x, y);
            green += p[1] > 150 && p[0] < 60 && p[2] < 60;
            run = p[0] > 80 && std::abs(p[0] - p[1]) <= 2 && std::abs(p[1] - p[2]) <= 2 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GT(green, 60) << "the [00FF00] word";
    EXPECT_GT(longestRun, 60) << "the [u] word's line";

    picture::Image reviewed = ReadScreenshotPNG(std::string(VELTO_SOURCE_DIR) + "/Tests/WidgetKit/Data/kit-text-level.png");
    ASSERT_EQ(actual.width, reviewed.width);
    const picture::Result result = picture::Compare("kit-text-level", reviewed, actual, 2, 0.0);
    EXPECT_TRUE(result.matches) << result.message;
}

TEST_F(KitTextLevelTest, ANewScoreShowsInTheNextFrameByRefillingItsDrawCall)
{
    m_ChangeScore = true;
    LogCapture cap;
    ASSERT_EQ(0, RunLevel("")) << cap.All();
    ASSERT_GT(m_PassesInLevel, 4) << cap.All();
    // The atlas's draw call (background and score) gains one outlined glyph: five quads, ten triangles;
    // the caption's draw call keeps its own.
    ASSERT_FALSE(m_Before.empty());
    const size_t split = m_Before.find(' ');
    ASSERT_NE(std::string::npos, split) << m_Before;
    const int atlasBefore = std::stoi(m_Before.substr(0, split));
    EXPECT_EQ(std::to_string(atlasBefore + 10) + m_Before.substr(split), m_After);
}

// The background resized in the third pass, one size a run: small, odd and wider than half the screen.
class KitTextBackgroundSizeTest : public KitTextLevelTest, public testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(KitTextBackgroundSizeTest, TheSlicedBackgroundKeepsItsCornersAtThisSize)
{
    m_BackgroundWidth = GetParam().first;
    m_BackgroundHeight = GetParam().second;
    const std::string shot = m_Home.Path() + "/background.png";
    LogCapture cap;
    ASSERT_EQ(0, RunLevel(shot)) << cap.All();
    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kKitTextScreenWidth, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    ExpectBackgroundCorners(actual, m_BackgroundWidth, m_BackgroundHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KitTextBackgroundSizeTest,
                         testing::Values(std::make_pair(60, 30), std::make_pair(201, 77), std::make_pair(500, 300)));

TEST_F(KitTextLevelTest, DamagedTextsAndSizesLayOutClampedOrEmpty)
{
    ASSERT_TRUE(BuildDataFolder(m_DataFolder, &DescribeDamagedKitTextData));
    LogCapture cap;
    ASSERT_EQ(0, RunLevel("")) << cap.All();
    ASSERT_GT(m_PassesInLevel, 4) << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    // The score shrinks from the largest size a label takes, to its height; the caption of no size prints
    // nothing.
    EXPECT_EQ("score size 100000, text laid out, within its height; caption \"\"", m_Damaged) << cap.All();
}
} // namespace

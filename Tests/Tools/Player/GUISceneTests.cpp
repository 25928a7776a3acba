// The GUI scene run in-process through the player's own start-up on both OpenGL ES generations: the
// camera's GUI layer draws the nine-sliced texture with its corners unstretched and the text in its place,
// and a tap on the texture reaches the behaviour on it as a click and a release; a behaviour's two boxes of the
// built-in game skin, laid out in a column, stand where the layout puts them.
#include "Tests/Tools/Player/PlayerHostFixture.h"


#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/BuiltinPictureTint.h"
#include "Tools/DataBuilder/GUILayoutSceneData.h"
#include "Tools/DataBuilder/GUISceneData.h"
#include "Tools/SampleScripts/GUILayoutProbe.h"
#include "Tests/Tools/Player/ScreenshotReader.h"

namespace
{
const int kSize = 128;

// The panel as it must look: corners of 4 x 4 red pixels, green edges stretched between them, blue inside.
picture::Image ExpectedPanel()
{
    picture::Image image(kSize, kSize);
    const uint8_t black[4] = {0, 0, 0, 255};
    image.Fill(0, 0, kSize, kSize, black);
    const int x0 = 32, x1 = 96, y0 = 48, y1 = 80, b = kGUIScenePanelBorder;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            // Which texel column and row the pixel's cell samples: borders one to one, the middle stretched.
            const int tx = x < x0 + b ? x - x0 : x >= x1 - b ? 16 - (x1 - x) : 8;
            const int ty = y < y0 + b ? y - y0 : y >= y1 - b ? 16 - (y1 - y) : 8;
            GetGUIScenePanelTexel(tx, ty, image.At(x, y));
        }
    return image;
}

class GUISceneTest : public PlayerHostFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_SceneData = m_SceneBundle.Path() + "/Data";
        ASSERT_TRUE(BuildGUISceneFolder(m_SceneData));
    }

    TemporaryFolder m_SceneBundle;
    std::string m_SceneData;
};

TEST_P(GUISceneTest, TheLayerDrawsTheSlicedTextureAndTheTextAndATapReachesTheTexture)
{
    const std::string shot = m_Home.Path() + "/gui.png";
    // Screen points from the top left: (64, 64) is inside the panel (rows 48-79 from the bottom).
    const std::string script = WriteScript("3 screenshot " + shot + "\n5 tap 64 64\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_SceneData, "--size", "128x128", "--gles", std::to_string(GetParam()), "--frames",
                      "10", "--script", script}))
        << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("panel: OnMouseDown")) << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("panel: OnMouseUpAsButton")) << cap.All();

    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kSize, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    ASSERT_EQ(kSize, actual.height);
    // The panel's area and the black around it, away from the text.
    picture::Image panelOnly = actual;
    const uint8_t black[4] = {0, 0, 0, 255};
    panelOnly.Fill(0, 80, kSize, kSize, black);
    const std::string name = "gui-scene-gles" + std::to_string(GetParam());
    const picture::Result result = picture::Compare(name, ExpectedPanel(), panelOnly);
    EXPECT_TRUE(result.matches) << result.message;

    // The text hangs down from (13, 115) ("Hi" at 16 pixels: at most 30 across and 24 down), in white.
    int textPixels = 0, strayPixels = 0;
    for (int y = 80; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = actual.At(x, y);
            if (p[0] < 64 && p[1] < 64 && p[2] < 64)
                continue;
            const bool inside = x >= 13 && x < 13 + 30 && y <= 115 && y > 115 - 24;
            (inside ? textPixels : strayPixels)++;
        }
    EXPECT_GT(textPixels, 10);
    EXPECT_EQ(0, strayPixels);
}

INSTANTIATE_TEST_SUITE_P(GLES, GUISceneTest, ::testing::Values(2, 3));
} // namespace

namespace
{
const int kLayoutWidth = 320, kLayoutHeight = 240;

// A box at (x, y, w, h) in GUI points (from the top left) drawn into the bottom-up picture. The box is drawn
// nine-sliced with 6-texel borders, so each box is the builder's tint inside a one-pixel dark frame.
void DrawExpectedBox(picture::Image& image, int x, int y, int w, int h)
{
    uint8_t tint[4];
    BuiltinPictureTint("GameSkin/box.png", tint);
    const uint8_t frame[4] = {40, 40, 40, 255};
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
        {
            const bool edge = row == y || row == y + h - 1 || column == x || column == x + w - 1;
            uint8_t* p = image.At(column, kLayoutHeight - 1 - row);
            for (int c = 0; c < 4; ++c)
                p[c] = edge ? frame[c] : tint[c];
        }
}

class GUILayoutSceneTest : public PlayerHostFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_SceneData = m_SceneBundle.Path() + "/Data";
        ASSERT_TRUE(BuildGUILayoutSceneFolder(m_SceneData));
    }

    TemporaryFolder m_SceneBundle;
    std::string m_SceneData;
};

TEST_P(GUILayoutSceneTest, TwoSkinBoxesStandWhereTheColumnPutsThem)
{
    const std::string shot = m_Home.Path() + "/layout.png";
    const std::string script = WriteScript("3 screenshot " + shot + "\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_SceneData, "--size", "320x240", "--gles", std::to_string(GetParam()), "--frames",
                      "5", "--script", script}))
        << cap.All();
    // The screen's column is as wide as its widest box and hands the boxes' outer margins up, so the boxes
    // start at the screen's corner; both stretch across it and their neighbouring margins of 4 collapse into
    // one gap of 4.
    EXPECT_EQ(1u, cap.CountContaining("GUILayoutProbe: boxes at (0, 0, 160, 60) and (0, 64, 160, 100)"))
        << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("Unable to find style")) << cap.All();

    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kLayoutWidth, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    ASSERT_EQ(kLayoutHeight, actual.height);
    picture::Image expected(kLayoutWidth, kLayoutHeight);
    const uint8_t black[4] = {0, 0, 0, 255};
    expected.Fill(0, 0, kLayoutWidth, kLayoutHeight, black);
    DrawExpectedBox(expected, 0, 0, 160, 60);
    DrawExpectedBox(expected, 0, 64, 160, 100);
    const picture::Result result =
        picture::Compare("gui-layout-gles" + std::to_string(GetParam()), expected, actual);
    EXPECT_TRUE(result.matches) << result.message;
}

INSTANTIATE_TEST_SUITE_P(GLES, GUILayoutSceneTest, ::testing::Values(2, 3));
} // namespace

namespace
{
// The window scene: the skin's frames alone before anything is typed; a tap on a button clicks it once,
// a tap on the field opens the keyboard and the typed text shows at the next repaint.
void DrawExpectedFramed(picture::Image& image, const char* file, const float r[4], float dx = 0, float dy = 0)
{
    uint8_t tint[4];
    BuiltinPictureTint(file, tint);
    const uint8_t frame[4] = {40, 40, 40, 255};
    const int x = int(r[0] + dx), y = int(r[1] + dy), w = int(r[2]), h = int(r[3]);
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
        {
            const bool edge = row == y || row == y + h - 1 || column == x || column == x + w - 1;
            uint8_t* p = image.At(column, image.height - 1 - row);
            for (int c = 0; c < 4; ++c)
                p[c] = edge ? frame[c] : tint[c];
        }
}

class GUIWindowSceneTest : public PlayerHostFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_SceneData = m_SceneBundle.Path() + "/Data";
        ASSERT_TRUE(BuildGUIWindowSceneFolder(m_SceneData));
    }

    TemporaryFolder m_SceneBundle;
    std::string m_SceneData;
};

TEST_P(GUIWindowSceneTest, AButtonClicksOnceAndTypedTextShowsInTheTappedField)
{
    const std::string before = m_Home.Path() + "/window.png", after = m_Home.Path() + "/typed.png";
    const float* w = sample::kGUIWindowProbeWindow;
    // The first button's middle, then the field's, in screen points from the top left.
    const int buttonX = int(w[0] + sample::kGUIWindowProbeFirstButton[0] + 40);
    const int buttonY = int(w[1] + sample::kGUIWindowProbeFirstButton[1] + 15);
    const int fieldX = int(w[0] + sample::kGUIWindowProbeField[0] + 90);
    const int fieldY = int(w[1] + sample::kGUIWindowProbeField[1] + 12);
    const std::string script = WriteScript("3 screenshot " + before + "\n5 tap " + std::to_string(buttonX) + " " +
                                           std::to_string(buttonY) + "\n8 tap " + std::to_string(fieldX) + " " +
                                           std::to_string(fieldY) + "\n10 text \"hello\"\n13 screenshot " + after +
                                           "\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_SceneData, "--size", "320x240", "--gles", std::to_string(GetParam()), "--frames",
                      "15", "--script", script}))
        << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("GUIWindowProbe: the first button was clicked")) << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("GUIWindowProbe: the second button was clicked")) << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("GUIWindowProbe: the field shows 'hello'")) << cap.All();

    const picture::Image actual = ReadScreenshotPNG(before);
    ASSERT_EQ(320, actual.width) << "no screenshot at " << before << "\n" << cap.All();
    picture::Image expected(320, 240);
    const uint8_t black[4] = {0, 0, 0, 255};
    expected.Fill(0, 0, 320, 240, black);
    DrawExpectedFramed(expected, "GameSkin/window.png", w);
    DrawExpectedFramed(expected, "GameSkin/button.png", sample::kGUIWindowProbeFirstButton, w[0], w[1]);
    DrawExpectedFramed(expected, "GameSkin/button.png", sample::kGUIWindowProbeSecondButton, w[0], w[1]);
    DrawExpectedFramed(expected, "GameSkin/textfield.png", sample::kGUIWindowProbeField, w[0], w[1]);
    const picture::Result result = picture::Compare("gui-window-gles" + std::to_string(GetParam()), expected, actual);
    EXPECT_TRUE(result.matches) << result.message;

    // After typing, light text (0.8 grey, above any picture's tint) stands inside the field's padding.
    const picture::Image typed = ReadScreenshotPNG(after);
    ASSERT_EQ(320, typed.width);
    int bright = 0;
    const float* f = sample::kGUIWindowProbeField;
    for (int y = int(w[1] + f[1]) + 3; y < int(w[1] + f[1] + f[3]) - 3; ++y)
        for (int x = int(w[0] + f[0]) + 3; x < int(w[0] + f[0] + f[2]) - 3; ++x)
        {
            const uint8_t* p = typed.At(x, 239 - y);
            bright += p[0] >= 200 && p[1] >= 200 && p[2] >= 200;
        }
    EXPECT_GT(bright, 10);
}

INSTANTIATE_TEST_SUITE_P(GLES, GUIWindowSceneTest, ::testing::Values(2, 3));
} // namespace

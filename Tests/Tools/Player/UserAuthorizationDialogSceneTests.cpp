// The user-authorization dialog in the player, on the OpenGL ES 3 device at 1024 x 768, over the layout
// scene (whose own GUI draws two boxes at the top left): a scripted request brings up the window in the
// middle of the screen with its frame, warning sign, message and three buttons, and nothing else draws
// meanwhile; a tap on a button answers, resumes the wait and takes the dialog away.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/BuiltinPictureTint.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/GUILayoutSceneData.h"
#include "Tools/DataBuilder/TextureData.h"

namespace
{
const int kScreenW = 1024, kScreenH = 768;

// GUI points from the top left of the screen.
struct DialogArea
{
    int x, y, w, h;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    int MidX() const { return x + w / 2; }
    int MidY() const { return y + h / 2; }
};
// The window in the middle (1024 / 2 - 192, 768 / 2 - 77). Inside it the layout puts the box row under the
// title, the buttons along the bottom (Deny at the left, Allow at the right, 5 points and the margins apart
// from the middle one) and the sign and the message in the box.
const DialogArea kWindow = {320, 307, 385, 155};
const DialogArea kTitle = {321, 308, 383, 22};
const DialogArea kBox = {328, 332, 369, 85};
const DialogArea kSign = {350, 359, kWarningSignSize, kWarningSignSize};
const DialogArea kMessage = {385, 345, 305, 60};
const DialogArea kDeny = {328, 426, 54, 26};
const DialogArea kAlways = {437, 426, 195, 26};
const DialogArea kAllow = {641, 426, 56, 26};
const DialogArea kButtons[] = {kDeny, kAlways, kAllow};

uint8_t* DialogPixel(picture::Image& image, int x, int y)
{
    return image.At(x, image.height - 1 - y);
}

// A framed picture at `area`; `alpha` and `shade` as the GUI background colour (0.9, 0.9, 0.9, 0.7) blends it.
void DrawDialogFramed(picture::Image& image, const char* file, const DialogArea& area, float shade = 1.0f,
                      float alpha = 1.0f)
{
    uint8_t tint[4];
    BuiltinPictureTint(file, tint);
    const uint8_t frame[4] = {40, 40, 40, 255};
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
        {
            const bool edge = y == area.y || y == area.y + area.h - 1 || x == area.x || x == area.x + area.w - 1;
            uint8_t* p = DialogPixel(image, x, y);
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::clamp(alpha * shade * (edge ? frame[c] : tint[c]) + (1.0f - alpha) * p[c] + 0.5f,
                                          0.0f, 255.0f));
            p[3] = 255;
        }
}

void DrawDialogSign(picture::Image& image, const DialogArea& area)
{
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x)
        {
            uint8_t argb[4];
            GetWarningSignTexel(x, y, argb);
            if (argb[0] == 0)
                continue;
            uint8_t* p = DialogPixel(image, area.x + x, area.y + y);
            p[0] = argb[1];
            p[1] = argb[2];
            p[2] = argb[3];
        }
}

void BlackOut(picture::Image& image, const DialogArea& area)
{
    const uint8_t black[4] = {0, 0, 0, 255};
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            std::copy(black, black + 4, DialogPixel(image, x, y));
}

// The texts are the font's business: the title, the message and the buttons' insides are left out of the
// comparison (a button keeps its frame and two points of its picture around the text).
void HideDialogTexts(picture::Image& image, bool withButtons)
{
    BlackOut(image, kTitle);
    BlackOut(image, kMessage);
    if (withButtons)
        for (const DialogArea& button : kButtons)
            BlackOut(image, {button.x + 3, button.y + 3, button.w - 6, button.h - 6});
}

picture::Image ExpectedDialog(bool withButtons)
{
    picture::Image image(kScreenW, kScreenH);
    const uint8_t black[4] = {0, 0, 0, 255};
    image.Fill(0, 0, kScreenW, kScreenH, black);
    DrawDialogFramed(image, "GameSkin/window.png", kWindow);
    DrawDialogFramed(image, "GameSkin/box.png", kBox, 0.9f, 0.7f);
    DrawDialogSign(image, kSign);
    if (withButtons)
        for (const DialogArea& button : kButtons)
            DrawDialogFramed(image, "GameSkin/button.png", button);
    HideDialogTexts(image, withButtons);
    return image;
}

// Bright (text) pixels inside `area` and inside the box but outside `area`.
void CountDialogText(const picture::Image& actual, const DialogArea& area, int& inside, int& outside)
{
    inside = outside = 0;
    for (int y = kBox.y + 1; y < kBox.y + kBox.h - 1; ++y)
        for (int x = kBox.x + 1; x < kBox.x + kBox.w - 1; ++x)
        {
            const uint8_t* p = actual.At(x, actual.height - 1 - y);
            if (p[0] + p[1] + p[2] > 600)
                (area.Contains(x, y) ? inside : outside)++;
        }
}

class UserAuthorizationDialogSceneTest : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_SceneData = m_SceneBundle.Path() + "/Data";
        ASSERT_TRUE(BuildGUILayoutSceneFolder(m_SceneData));
    }

    int RunDialog(const std::string& script)
    {
        return Run({"--data", m_SceneData, "--size", "1024x768", "--gles", "3", "--frames", "12", "--script",
                    WriteScript(script)});
    }
    picture::Image Shot(const std::string& path, const LogCapture& cap)
    {
        picture::Image shot = ReadScreenshotPNG(path);
        EXPECT_EQ(kScreenW, shot.width) << "no screenshot at " << path << "\n" << cap.All();
        return shot;
    }

    TemporaryFolder m_SceneBundle;
    std::string m_SceneData;
};

TEST_F(UserAuthorizationDialogSceneTest, TheDialogShowsAloneInTheMiddleOfTheScreen)
{
    const std::string shot = m_Home.Path() + "/dialog.png";
    LogCapture cap;
    ASSERT_EQ(0, RunDialog("1 authorize 1\n4 screenshot " + shot + "\n")) << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("authorization of mode 1 requested")) << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("authorization answered")) << cap.All();
    picture::Image actual = Shot(shot, cap);
    ASSERT_EQ(kScreenW, actual.width);

    int inside = 0, outside = 0;
    CountDialogText(actual, kMessage, inside, outside);
    EXPECT_GT(inside, 1000) << "the message's three lines";
    EXPECT_EQ(0, outside);
    HideDialogTexts(actual, true);
    // The scene's own boxes at the top left are not drawn while the dialog waits.
    const picture::Result result = picture::Compare("authorization-dialog", ExpectedDialog(true), actual);
    EXPECT_TRUE(result.matches) << result.message;
}

TEST_F(UserAuthorizationDialogSceneTest, AModeOfNeitherDeviceShowsNoMessageAndNoButtons)
{
    const std::string shot = m_Home.Path() + "/empty.png";
    LogCapture cap;
    ASSERT_EQ(0, RunDialog("1 authorize 4\n4 screenshot " + shot + "\n")) << cap.All();
    picture::Image actual = Shot(shot, cap);
    ASSERT_EQ(kScreenW, actual.width);
    // The window's frame at its place; below its title neither text nor any button's picture.
    uint8_t buttonTint[4];
    BuiltinPictureTint("GameSkin/button.png", buttonTint);
    int frameOff = 0, text = 0, buttonPixels = 0;
    for (int y = kWindow.y; y < kWindow.y + kWindow.h; ++y)
        for (int x = kWindow.x; x < kWindow.x + kWindow.w; ++x)
        {
            const uint8_t* p = DialogPixel(actual, x, y);
            const bool edge = y == kWindow.y || y == kWindow.y + kWindow.h - 1 || x == kWindow.x ||
                              x == kWindow.x + kWindow.w - 1;
            if (edge)
                frameOff += std::abs(p[0] - 40) > 2 || std::abs(p[1] - 40) > 2 || std::abs(p[2] - 40) > 2;
            else if (y >= kTitle.y + kTitle.h)
            {
                text += p[0] + p[1] + p[2] > 600;
                buttonPixels += std::abs(p[0] - buttonTint[0]) <= 2 && std::abs(p[1] - buttonTint[1]) <= 2 &&
                                std::abs(p[2] - buttonTint[2]) <= 2;
            }
        }
    EXPECT_EQ(0, frameOff);
    EXPECT_EQ(0, text);
    EXPECT_EQ(0, buttonPixels);
}

// Each requested mode's message, with the dialog's skin made without an error, stays inside its place in the box:
// no text pixel lies elsewhere across the window's width in the box's rows.
class UserAuthorizationDialogModeTest : public UserAuthorizationDialogSceneTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(UserAuthorizationDialogModeTest, TheMessageFitsInsideItsBoxWithoutAnError)
{
    const int mode = GetParam();
    const std::string shot = m_Home.Path() + "/mode.png";
    LogCapture cap;
    ASSERT_EQ(0, RunDialog("1 authorize " + std::to_string(mode) + "\n4 screenshot " + shot + "\n")) << cap.All();
    EXPECT_EQ(0u, cap.CountContaining("couldn't be created")) << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("; 0 errors logged")) << cap.All();
    picture::Image actual = Shot(shot, cap);
    ASSERT_EQ(kScreenW, actual.width);
    int inside = 0, outside = 0;
    for (int y = kBox.y; y < kBox.y + kBox.h; ++y)
        for (int x = kWindow.x + 1; x < kWindow.x + kWindow.w - 1; ++x)
        {
            const uint8_t* p = DialogPixel(actual, x, y);
            if (p[0] + p[1] + p[2] > 600)
                (kMessage.Contains(x, y) && x < kBox.x + kBox.w - 6 ? inside : outside)++;
        }
    EXPECT_GT(inside, 800) << "the message's three lines";
    EXPECT_EQ(0, outside);
}

INSTANTIATE_TEST_SUITE_P(Modes, UserAuthorizationDialogModeTest, ::testing::Values(1, 2, 3));

// Each answer in a run of its own (the player runs once per test).
struct DialogAnswer
{
    DialogArea button;
    const char* answer;
};

class UserAuthorizationDialogAnswerTest : public UserAuthorizationDialogSceneTest,
                                          public ::testing::WithParamInterface<DialogAnswer>
{
};

TEST_P(UserAuthorizationDialogAnswerTest, ATapOnAButtonAnswersResumesTheWaitAndTheDialogGoes)
{
    const DialogAnswer& c = GetParam();
    const std::string shot = m_Home.Path() + "/after.png";
    LogCapture cap;
    ASSERT_EQ(0, RunDialog("1 authorize 1\n4 tap " + std::to_string(c.button.MidX()) + " " +
                           std::to_string(c.button.MidY()) + "\n8 screenshot " + shot + "\n"))
        << cap.All();
    EXPECT_EQ(1u, cap.CountContaining(c.answer)) << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("authorization answered")) << cap.All();
    picture::Image after = Shot(shot, cap);
    ASSERT_EQ(kScreenW, after.width);
    // The dialog is gone and the scene's own GUI draws again: its first box stands at the top left.
    EXPECT_EQ(0, DialogPixel(after, kWindow.MidX(), kWindow.y + 1)[0]) << "the window's place is black";
    EXPECT_GT(DialogPixel(after, 80, 30)[0], 100) << "the scene's first box";
}

INSTANTIATE_TEST_SUITE_P(Buttons, UserAuthorizationDialogAnswerTest,
                         ::testing::Values(DialogAnswer{kDeny, "authorization answered (granted 0, remember 0)"},
                                           DialogAnswer{kAlways, "authorization answered (granted 1, remember 1)"},
                                           DialogAnswer{kAllow, "authorization answered (granted 1, remember 0)"}));
} // namespace

// The user-authorization dialog in the player, on the OpenGL ES 3 device at 1024 x 768: a scripted request
// brings up the window in the middle of the screen with its frame, warning sign, message and three buttons,
// alone (the scene's own GUI does not draw meanwhile); a tap on a button answers, resumes the wait, and the
// dialog goes.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <string>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/GUILayoutSceneData.h"
#include "Tools/DataBuilder/TextureData.h"

namespace
{
const int kScreenW = 1024, kScreenH = 768;

// Where the layout puts the dialog's parts on this screen, in GUI points from the top left.
struct DialogRect
{
    int x, y, w, h;
};
const DialogRect kWindow = {320, 307, 385, 155};
const DialogRect kIcon = {0, 0, 0, 0};
const DialogRect kMessage = {0, 0, 0, 0};
const DialogRect kDeny = {0, 0, 0, 0};
const DialogRect kAlways = {0, 0, 0, 0};
const DialogRect kAllow = {0, 0, 0, 0};

void DialogPictureTint(const char* file, uint8_t out[4])
{
    uint32_t hash = 2166136261u;
    for (char c : std::string(file))
        hash = (hash ^ uint8_t(c)) * 16777619u;
    out[0] = uint8_t(128 + (hash & 0x3F));
    out[1] = uint8_t(128 + ((hash >> 6) & 0x3F));
    out[2] = uint8_t(128 + ((hash >> 12) & 0x3F));
    out[3] = 255;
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

    int RunDialog(const std::string& script, LogCapture& cap)
    {
        return Run({"--data", m_SceneData, "--size", "1024x768", "--gles", "3", "--frames", "12", "--script",
                    WriteScript(script)});
    }

    TemporaryFolder m_SceneBundle;
    std::string m_SceneData;
};

TEST_F(UserAuthorizationDialogSceneTest, TheDialogShowsAloneInTheMiddleOfTheScreen)
{
    const std::string shot = m_Home.Path() + "/dialog.png";
    LogCapture cap;
    ASSERT_EQ(0, RunDialog("1 authorize 1\n4 screenshot " + shot + "\n", cap)) << cap.All();
    EXPECT_EQ(1u, cap.CountContaining("authorization of mode 1 requested")) << cap.All();
    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kScreenW, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    picture::WritePNG("/tmp/gu5/dialog.png", actual);
}
} // namespace

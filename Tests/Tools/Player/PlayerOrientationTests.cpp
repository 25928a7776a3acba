// The enabled orientations changed under automatic rotation: the player re-evaluates the interface
// orientation, and the view turns on the next frame.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <fstream>
#include <string>

#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// "W H" of a PNG file from its header, "unreadable" when it is not one.
std::string OrientationShotSize(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N')
        return "unreadable";
    const auto word = [&](int at) {
        return (unsigned(header[at]) << 24) | (unsigned(header[at + 1]) << 16) | (unsigned(header[at + 2]) << 8) |
               unsigned(header[at + 3]);
    };
    return std::to_string(word(16)) + " " + std::to_string(word(20));
}

// Tick 6's pass (the game view's first passes come before tick 1's): landscape left is no longer enabled.
void DisableLandscapeLeftAtTickSix()
{
    if (api::Time::get_frameCount() == 9)
        GetScreenManager().SetIsOrientationEnabled(kOrientationBitLandscapeLeft, false);
}

using PlayerOrientationTest = PlayerHostFixture;

TEST_F(PlayerOrientationTest, DisablingTheHeldOrientationTurnsTheViewOnTheNextFrame)
{
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &DisableLandscapeLeftAtTickSix;
    TemporaryFolder shots;
    const std::string turned = shots.Path() + "/turned.png";
    const std::string after = shots.Path() + "/after.png";
    const std::string script =
        WriteScript("3 orient landscape-left\n4 screenshot " + turned + "\n7 screenshot " + after + "\n");
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--headless", "--frames", "9", "--script", script}));
    // Held in landscape left: the view is landscape until that orientation is disabled, then the interface
    // leaves it for the first one still enabled (portrait), although the device did not move.
    EXPECT_EQ("1136 640", OrientationShotSize(turned));
    EXPECT_EQ("640 1136", OrientationShotSize(after));
}

// A turn to where the interface already faces is said as such, by the script's own word, where the player said it
// did not turn "to orientation 1"; one the application no longer allows is said not to happen.
TEST_F(PlayerOrientationTest, ATurnThatChangesNothingIsSaidByItsName)
{
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &DisableLandscapeLeftAtTickSix;
    const std::string script = WriteScript("2 orient portrait\n3 orient landscape-left\n4 orient landscape-left\n"
                                           "8 orient landscape-left\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--headless", "--frames", "9", "--script", script}));
    for (const char* line : {"velto-player: the interface already faces portrait (script line 1)",
                             "velto-player: the interface already faces landscape-left (script line 3)",
                             "velto-player: the interface does not turn to landscape-left (script line 4)"})
        EXPECT_EQ(1u, cap.CountContaining(line)) << line;
    EXPECT_EQ(0u, cap.CountContaining("script line 2")) << "the turn to landscape left happened";
}
} // namespace

// velto-player as the application shell's face: the delegate's life-cycle lines, the shell's script
// words, accelerometer readings turned to the interface orientation, device profiles and the bundle's
// Info.plist.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <fstream>
#include <string>
#include <vector>

#include "Platform/iOS/InfoDictionary.h"
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"
#include "Runtime/Input/Sensors.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"

namespace
{
// Each behaviour step: the pass count, the accelerometer's last reading and the launch screen.
struct Observed
{
    int passes = 0;
    std::vector<std::string> accelerations;
    std::string launchScreen;
};

Observed& Seen()
{
    static Observed s_Seen;
    return s_Seen;
}

void ObserveAPass()
{
    ++Seen().passes;
    Seen().launchScreen = VeltoGetLaunchScreenXib() != nullptr ? VeltoGetLaunchScreenXib() : "";
    Vector3f a;
    {
        Mutex::AutoLock lock(iphone::sAccelerationMutex);
        a = iphone::gLastAcceleration;
    }
    char text[64];
    // Adding zero turns a rotated -0 into 0.
    std::snprintf(text, sizeof(text), "%g %g %g", a.x + 0.0f, a.y + 0.0f, a.z + 0.0f);
    if (Seen().accelerations.empty() || Seen().accelerations.back() != text)
        Seen().accelerations.push_back(text);
}

class PlayerShellTest : public PlayerHostFixture
{
protected:
    void InstallHooks(ModuleHooks& hooks) override
    {
        Seen() = Observed();
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &ObserveAPass;
    }
    void ForgetObservations() override { Seen() = Observed(); }

    // A run with standard output captured.
    int RunCapturing(std::vector<std::string> args, std::string& out)
    {
        testing::internal::CaptureStdout();
        const int code = Run(std::move(args));
        out = testing::internal::GetCapturedStdout();
        return code;
    }
};

TEST_F(PlayerShellTest, HeadlessFramesRunThroughTheApplicationDelegate)
{
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--headless", "--frames", "6"}, out));
    EXPECT_NE(std::string::npos, out.find("-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n")) << out;
    EXPECT_NE(std::string::npos, out.find("-> applicationWillTerminate()\n")) << out;
    EXPECT_NE(std::string::npos, out.find("velto-player: 6 ticks, 6 player-loop passes, 6 frames presented")) << out;
    EXPECT_EQ(6, Seen().passes);
}

TEST_F(PlayerShellTest, TheShellsScriptWordsAreTheApplicationsLifeCycle)
{
    const std::string script = WriteScript("10 resign\n20 activate\n22 memory-warning\n24 background\n26 foreground\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "30", "--script", script}, out));
    EXPECT_NE(std::string::npos,
              out.find("-> applicationWillResignActive()\n-> applicationDidBecomeActive()\n"
                       "WARNING -> applicationDidReceiveMemoryWarning()\n-> applicationWillResignActive()\n"
                       "-> applicationDidEnterBackground()\n-> applicationWillEnterForeground()\n"
                       "-> applicationDidBecomeActive()\n-> applicationWillTerminate()\n"))
        << out;
    // Ticks 10-19 and 24-25 run no pass; each resign draws one forced frame, which is presented.
    EXPECT_NE(std::string::npos, out.find("30 ticks, 18 player-loop passes, 20 frames presented")) << out;
    EXPECT_EQ(20, Seen().passes);
}

TEST_F(PlayerShellTest, AccelerometerReadingsTurnWithTheInterfaceOrientation)
{
    const std::string script = WriteScript("1 accel 1 0 0\n3 accel 0 0.5 -1\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "5", "--size", "1136x640", "--script", script}, out));
    // Landscape left: the device's x is the interface's y, the device's y its -x.
    EXPECT_EQ((std::vector<std::string>{"0 0 0", "0 1 0", "-0.5 0 -1"}), Seen().accelerations);
}

TEST_F(PlayerShellTest, DeviceProfilesItCannotUseEndWithTwoNamingThem)
{
    const std::string bad = m_Home.Path() + "/bad.profile";
    std::ofstream(bad) << "model: iPad4,5\nscale: lots\n";
    const struct
    {
        std::string device;
        const char* message;
    } cases[] = {
        {"iphone99", "unknown device profile 'iphone99'"},
        {bad, "bad device profile file '"},
    };
    for (const auto& c : cases)
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(2, Run({"--data", m_DataFolder, "--frames", "1", "--device", c.device})) << c.device;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find(c.message)) << err;
    }
    const std::string script = WriteScript("1 tap 700 100\n");
    testing::internal::CaptureStderr();
    // The iPhone 4's screen is 640 x 960 pixels: the point lies outside it.
    EXPECT_EQ(2, Run({"--data", m_DataFolder, "--frames", "1", "--device", "iPhone3,1", "--script", script}));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("outside the 640x960 view"));
    EXPECT_EQ(0, Seen().passes);
}

TEST_F(PlayerShellTest, TheBundlesInfoPlistIsReadAtLaunchAndADamagedOneIsEmpty)
{
    ios::InfoDictionary info;
    info.SetString("UILaunchStoryboardName", "LaunchScreen");
    std::string error;
    ASSERT_TRUE(info.Save(m_Bundle.Path() + "/Info.plist", &error)) << error;
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "1"}, out));
    EXPECT_EQ("LaunchScreen", Seen().launchScreen);

    ForgetPreviousRun();
    std::ofstream(m_Bundle.Path() + "/Info.plist") << "<plist><dict><key>UILaunch";
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "1"}, out));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("read as empty"));
    EXPECT_EQ("", Seen().launchScreen);
}
} // namespace

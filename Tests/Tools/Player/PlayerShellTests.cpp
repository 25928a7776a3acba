// velto-player as the application shell's face: the delegate's life-cycle lines, the shell's script
// words, accelerometer readings turned to the interface orientation, device profiles and the bundle's
// Info.plist.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include "Platform/GLES/GLFunctions.h"
#include "Platform/Services/GameCenter.h"

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Tools/Player/ScreenshotReader.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <iterator>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "Classes/Ads/VeltoAdvertising.h"
#include "Classes/App/NotificationDelegate.h"
#include "Platform/iOS/InfoDictionary.h"
#include "Platform/iOS/Screen.h"
#include "PlatformDependent/iPhonePlayer/DisplayManager.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/KeyboardOnScreen.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Sensors.h"
#include "Runtime/Input/TouchTable.h"
#include "Platform/Services/AdNetwork.h"
#include "PlatformDependent/iPhonePlayer/AdBanner.h"
#include "PlatformDependent/iPhonePlayer/PlatformEvents.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Platform/iOS/URLConnection.h"
#include "PlatformDependent/iPhonePlayer/HardwareInfoReporter.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/UserDefaults.h"
#include "Runtime/Utilities/UserDefaultsPlayerPrefs.h"

namespace
{
std::string DumpShellLog(const LogCapture& cap)
{
    std::string text;
    for (const LogCapture::Entry& entry : cap.Entries())
        text += entry.text;
    return text;
}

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

    // A run in a window: SDL's offscreen video gives one without a display. The environment is left as it
    // was.
    int RunInAWindow(std::vector<std::string> args)
    {
        const testsupport::ScopedEnvironmentVariable driver("SDL_VIDEODRIVER", "offscreen");
        const testsupport::ScopedEnvironmentVariable display("DISPLAY", ":0");
        return Run(std::move(args), false);
    }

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
    const size_t modules = out.find("-> registered mono modules 0x");
    EXPECT_LT(modules, out.find("-> applicationDidFinishLaunching()")) << out;
    EXPECT_NE(std::string::npos, out.find("-> applicationWillTerminate()\n")) << out;
    // The game view's two first frames come before the ticks': one unseen, one presented.
    EXPECT_NE(std::string::npos, out.find("velto-player: 6 ticks, 8 player-loop passes, 7 frames presented")) << out;
    EXPECT_EQ(2 + 6, Seen().passes);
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
    // Ticks 10-19 and 24-25 run no pass; each resign draws one forced frame, which is presented; the game
    // view's two first frames (one presented) come before the ticks'.
    EXPECT_NE(std::string::npos, out.find("30 ticks, 20 player-loop passes, 21 frames presented")) << out;
    EXPECT_EQ(2 + 20, Seen().passes);
}

// A preference set by a pass, and whether the store's file held it when the resign's forced frame ran.
std::string& PreferenceOnDiskAtTheForcedFrame()
{
    static std::string s_Seen;
    return s_Seen;
}

void SetAPreferenceThenWatchTheFile()
{
    if (api::Time::get_frameCount() == 3)
        PlayerPrefs::SetString("resign-test", "kept");
    if (VeltoIsPaused() == 0)
        return;
    std::ifstream file(UserDefaults::GetStandardFilePath());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    PreferenceOnDiskAtTheForcedFrame() = text.find("resign-test") != std::string::npos ? "on disk" : "not on disk";
}

TEST_F(PlayerShellTest, ResigningFlushesThePreferencesBeforeTheForcedFrame)
{
    PreferenceOnDiskAtTheForcedFrame().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &SetAPreferenceThenWatchTheFile;
    const std::string script = WriteScript("6 resign\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "8", "--script", script}, out));
    EXPECT_EQ("on disk", PreferenceOnDiskAtTheForcedFrame());
}

TEST_F(PlayerShellTest, AccelerometerReadingsTurnWithTheInterfaceOrientation)
{
    const std::string script = WriteScript("1 accel 1 0 0\n3 accel 0 0.5 -1\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "5", "--size", "1136x640", "--script", script}, out));
    // Landscape left: the device's x is the interface's y, the device's y its -x.
    EXPECT_EQ((std::vector<std::string>{"0 0 0", "0 1 0", "-0.5 0 -1"}), Seen().accelerations);
}

// A window's left button, pushed as SDL events during frames 4 and 5 (ticks 1 and 2: the game view's two
// frames come first), and what scripts see of it.
std::vector<std::string>& TouchesSeen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

// The frame's touches as lines: "frame phase P at X,Y", with "finger F" before the phase when asked.
void RecordTouches(int frame, bool withFinger)
{
    for (int32_t i = 0; i < api::Input::get_touchCount(); ++i)
    {
        const api::Touch touch = api::Input::GetTouch(i);
        const std::string finger = withFinger ? " finger " + std::to_string(touch.get_fingerId()) : "";
        char line[96];
        std::snprintf(line, sizeof(line), "%d%s phase %d at %g,%g", frame, finger.c_str(),
                      static_cast<int>(touch.get_phase()), touch.get_position().x, touch.get_position().y);
        TouchesSeen().push_back(line);
    }
}

void ClickInTheWindowAndWatch()
{
    const int frame = api::Time::get_frameCount();
    if (frame == 4 || frame == 5)
    {
        SDL_Event event{};
        event.type = frame == 4 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        // The window's centre, whatever size it could have on this display.
        int w = 0, h = 0;
        if (SDL_Window* window = SDL_GL_GetCurrentWindow())
            SDL_GetWindowSize(window, &w, &h);
        event.button.x = w / 2;
        event.button.y = h / 2;
        SDL_PushEvent(&event);
    }
    RecordTouches(frame, false);
}

// Watching only, for the replay.
void WatchTouches()
{
    const int frame = api::Time::get_frameCount();
    RecordTouches(frame, false);
}

TEST_F(PlayerShellTest, AWindowsClickReachesScriptsAsATouchAndItsRecordReplaysHeadless)
{
    TouchesSeen().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &ClickInTheWindowAndWatch;
    const std::string record = m_Home.Path() + "/input.txt";
    LogCapture cap;
    const int code = RunInAWindow({"--data", m_DataFolder, "--frames", "6", "--record", record});
    ASSERT_EQ(0, code);
    if (!cap.Contains("OpenGL ES 3 window"))
        GTEST_SKIP() << "no SDL window here";
    // The default profile's view is 640 x 1136 pixels: the window has them, or the largest size of that
    // shape the display takes (said once). A click at its centre is pixel (320, 568) of the view (scripts
    // count y from the bottom).
    const bool fits = cap.Contains("a 640x1136 OpenGL ES 3 window");
    EXPECT_TRUE(fits || cap.CountContaining("does not fit the display") == 1) << cap.All();
    const std::vector<std::string> windowed = TouchesSeen();
    ASSERT_EQ((std::vector<std::string>{"5 phase 0 at 320,568", "6 phase 3 at 320,568"}), windowed);
    std::ifstream file(record);
    const std::string recorded((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ("2 touch down 0 320 568\n3 touch up 0 320 568\n", recorded);

    ForgetPreviousRun();
    TouchesSeen().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &WatchTouches;
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "6", "--script", record}, out));
    EXPECT_EQ(windowed, TouchesSeen());
}

// Fingers on the window's touch screen: two down at frame 4 (the second past the window's corner), one of them
// down again and an unknown finger lifted and moved at frame 5 while the first moves, both up at frame 6.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    SDL_PushEvent(&event);
}

void FingersInTheWindowAndWatch()
{
    const int frame = api::Time::get_frameCount();
    if (frame == 4)
    {
        PushFinger(SDL_FINGERDOWN, 70, 0.25f, 0.75f);
        PushFinger(SDL_FINGERDOWN, 90, 1.5f, -0.25f);
    }
    else if (frame == 5)
    {
        PushFinger(SDL_FINGERDOWN, 70, 0.5f, 0.5f);
        PushFinger(SDL_FINGERUP, 42, 0.5f, 0.5f);
        PushFinger(SDL_FINGERMOTION, 43, 0.5f, 0.5f);
        PushFinger(SDL_FINGERMOTION, 70, 0.5f, 0.5f);
    }
    else if (frame == 6)
    {
        PushFinger(SDL_FINGERUP, 70, 0.5f, 0.5f);
        PushFinger(SDL_FINGERUP, 90, 1.0f, 0.0f);
    }
    RecordTouches(frame, true);
}

TEST_F(PlayerShellTest, WindowFingersAreTouchesEachInASlotOfItsOwnAndOnlyFingersItSawGoingDownMoveOrLift)
{
    TouchesSeen().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &FingersInTheWindowAndWatch;
    const std::string record = m_Home.Path() + "/fingers.txt";
    LogCapture cap;
    ASSERT_EQ(0, RunInAWindow({"--data", m_DataFolder, "--frames", "8", "--record", record}));
    if (!cap.Contains("OpenGL ES 3 window"))
        GTEST_SKIP() << "no SDL window here";
    // Positions are the view's 640 x 1136 pixels, counted from the bottom; a finger past the edge is at the
    // edge. The second down of a finger that is down, and fingers never seen going down, are dropped.
    EXPECT_EQ((std::vector<std::string>{"5 finger 0 phase 0 at 160,284", "5 finger 1 phase 0 at 640,1136",
                                        "6 finger 0 phase 1 at 320,568", "6 finger 1 phase 2 at 640,1136",
                                        "7 finger 0 phase 3 at 320,568", "7 finger 1 phase 3 at 640,1136"}),
              TouchesSeen());
    std::ifstream file(record);
    const std::string recorded((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ("2 touch down 0 160 852\n2 touch down 1 640 0\n3 touch move 0 320 568\n4 touch up 0 320 568\n"
              "4 touch up 1 640 0\n",
              recorded);
}

// A screenshot posted during the run into a path with a blank, as a window's key asks for one.
std::string& PostedShotPath()
{
    static std::string s_Path;
    return s_Path;
}

void PostAShotAtTheSecondFrame()
{
    if (api::Time::get_frameCount() != 2)
        return;
    ScriptedCommand shot{};
    shot.command = kHostScreenshot;
    shot.path = PostedShotPath();
    PostHostCommand(shot);
}

// The record writes such a path quoted, so that the record reads back as a script that takes the same shot.
TEST_F(PlayerShellTest, ARecordedScreenshotWithABlankInItsPathReadsBackAsAScript)
{
    TemporaryFolder folder;
    PostedShotPath() = folder.Path() + "/my shot.png";
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &PostAShotAtTheSecondFrame;
    const std::string record = m_Home.Path() + "/input.txt";
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--headless", "--frames", "4", "--record", record}, out));
    std::ifstream file(record);
    const std::string recorded((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<ScriptedCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseControlScript(recorded, commands, error)) << error << "\n" << recorded;
    ASSERT_EQ(1u, commands.size()) << recorded;
    EXPECT_EQ(kHostScreenshot, commands[0].command);
    EXPECT_EQ(PostedShotPath(), commands[0].path);
    EXPECT_TRUE(std::filesystem::exists(PostedShotPath())) << out;
}

// The window's life-cycle events, pushed once during the second tick's frame (the game view's two come
// first).
void PushTheWindowsLifeCycle()
{
    static bool s_Pushed = false;
    if (api::Time::get_frameCount() != 4)
        s_Pushed = false;
    else if (!s_Pushed)
    {
        s_Pushed = true;
        for (const Uint8 change : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED,
                                   SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_CLOSE})
        {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = change;
            SDL_PushEvent(&event);
        }
    }
}

TEST_F(PlayerShellTest, TheWindowsFocusMinimiseAndCloseAreTheApplicationsLifeCycle)
{
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &PushTheWindowsLifeCycle;
    LogCapture cap;
    testing::internal::CaptureStdout();
    const int code = RunInAWindow({"--data", m_DataFolder, "--frames", "10"});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, code);
    if (!cap.Contains("OpenGL ES 3 window"))
        GTEST_SKIP() << "no SDL window here";
    EXPECT_NE(std::string::npos,
              out.find("-> applicationWillResignActive()\n-> applicationDidBecomeActive()\n"
                       "-> applicationWillResignActive()\n-> applicationDidEnterBackground()\n"
                       "-> applicationWillEnterForeground()\n-> applicationDidBecomeActive()\n"
                       "-> applicationWillTerminate()\n"))
        << out;
    // Closed at the second frame's tick: the run never reached its tenth.
    EXPECT_TRUE(cap.Contains("velto-player: 2 ticks"));
}

// Waits (bounded) in a pass for the hardware report the start-up sent, so the run sees it through.
void WaitForTheHardwareReport()
{
    if (WWW* request = HardwareInfoReporter::Get().GetPendingRequest())
        for (int i = 0; i < 3000 && !request->IsDone(); ++i)
            ios::PumpURLConnections(0.01);
}

TEST_F(PlayerShellTest, AWindowedRunReportsItsHardwareOnceAndAHeadlessRunNever)
{
    testsupport::LoopbackServer server([](const testsupport::HttpRequest&) { return testsupport::HttpReply(); },
                                       true);
    ios::SetURLConnectionCAFile(testsupport::TestCertificates::Get().caFile);
    const std::string before = GetApplicationHomeFolder();
    SetApplicationHomeFolder(m_Home.Path());
    SetGlobalPreference("HardwareReportURL", server.Url("/HWStats.cgi"));
    UserDefaults::GetStandard().Synchronize();
    SetApplicationHomeFolder(before);
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &WaitForTheHardwareReport;

    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "3"}));
    ForgetPreviousRun();
    EXPECT_EQ(0u, server.Requests().size()) << "a headless run is automation";

    LogCapture cap;
    const int code = RunInAWindow({"--data", m_DataFolder, "--frames", "3"});
    const bool windowed = cap.Contains("OpenGL ES 3 window");
    ForgetPreviousRun();
    if (windowed)
    {
        // The next windowed start-up finds the attempt stored and sends nothing.
        ASSERT_EQ(0, RunInAWindow({"--data", m_DataFolder, "--frames", "3"}));
        ForgetPreviousRun();
    }
    ios::ResetURLConnections();
    ASSERT_EQ(0, code);
    if (!windowed)
        GTEST_SKIP() << "no SDL window here";
    const auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ("/HWStats.cgi", requests[0].target);
    std::ifstream file(m_Home.Path() + "/Library/Preferences/velto.userdefaults");
    const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, stored.find("StatsDone")) << stored;
}

TEST_F(PlayerShellTest, AClickOnAServicesScreenClosesItAndNeverReachesTheGame)
{
    TouchesSeen().clear();
    bool closed = false;
    services::GameCenter::Get().ShowLeaderboardScreen("board", 2, [&closed] { closed = true; });
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &ClickInTheWindowAndWatch;
    LogCapture cap;
    const int code = RunInAWindow({"--data", m_DataFolder, "--frames", "6"});
    const bool shown = services::GameCenter::Get().IsScreenShown();
    services::GameCenter::Get().Reset();
    ASSERT_EQ(0, code);
    if (!cap.Contains("OpenGL ES 3 window"))
        GTEST_SKIP() << "no SDL window here";
    EXPECT_TRUE(closed);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(TouchesSeen().empty());
}

// Pixels of the window's own framebuffer, bottom row first; the read binding is left as it was.
void ReadTheWindowsPixels(int x, int y, int width, int height, uint8_t* rgba)
{
    GLint bound = 0;
    gles::gGL->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    gles::gGL->glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gles::gGL->glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gles::gGL->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(bound));
}

// What the window's own framebuffer held at a frame's behaviour step: a corner pixel.
std::vector<int>& WindowCornerSeen()
{
    static std::vector<int> s_Seen;
    return s_Seen;
}

template<int kFrame>
void ReadTheWindowsCornerAtFrame()
{
    if (api::Time::get_frameCount() != kFrame || gles::gGL == nullptr)
        return;
    uint8_t pixel[4] = {};
    ReadTheWindowsPixels(10, 10, 1, 1, pixel);
    WindowCornerSeen().assign(pixel, pixel + 3);
}

TEST_F(PlayerShellTest, TheWindowShowsTheMainCamerasFrame)
{
    WindowCornerSeen().clear();
    // After three frames were shown.
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &ReadTheWindowsCornerAtFrame<4>;
    LogCapture cap;
    const int code = RunInAWindow({"--data", m_DataFolder, "--frames", "6"});
    ASSERT_EQ(0, code);
    if (!cap.Contains("OpenGL ES 3 window"))
        GTEST_SKIP() << "no SDL window here";
    // The sample's camera clears to its default background, blue-grey; a window left black means no
    // camera drew.
    ASSERT_EQ(3u, WindowCornerSeen().size());
    const int expected[3] = {49, 77, 121};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(expected[c], WindowCornerSeen()[c], 3) << "channel " << c;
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
// What the first pass finds in the notification queues.
std::string& NotificationsAtTheFirstPass()
{
    static std::string s_Seen;
    return s_Seen;
}

void WatchTheNotificationQueues()
{
    if (!NotificationsAtTheFirstPass().empty())
        return;
    NotificationsAtTheFirstPass() = std::to_string(iphone::gLocalNotifications.size()) + " local, " +
                                    std::to_string(iphone::gRemoteNotifications.size()) + " remote";
    if (!iphone::gRemoteNotifications.empty())
        NotificationsAtTheFirstPass() += " '" + iphone::gRemoteNotifications[0]->m_AlertBody + "'";
}

TEST_F(PlayerShellTest, ScriptedNotificationsReachTheDelegateAndLaunchOnesComeFirst)
{
    NotificationsAtTheFirstPass().clear();
    iphone::gLocalNotifications.clear();
    iphone::gRemoteNotifications.clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &WatchTheNotificationQueues;
    std::vector<std::string> urls;
    ios::NotificationCenter::Default().AddObserver(this, kVeltoOnOpenURL, [&](const ios::Notification& n) {
        urls.push_back(static_cast<const ios::PlistValue*>(n.userInfo)->Find("url")->string);
    });
    const std::string script = WriteScript("0 push {\"aps\":{\"alert\":\"launch\"}}\n"
                                           "0 local-notification {\"alertBody\":\"wake\"}\n"
                                           "2 push {\"aps\":\n"
                                           "3 push {\"aps\":{\"alert\":\"later\",\"badge\":\"7\"},\"k\":1}\n"
                                           "4 device-token 0a0b\n"
                                           "5 device-token FF\n"
                                           "6 register-error\n"
                                           "7 open-url velto://level/2\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "10", "--script", script}, out));
    ios::NotificationCenter::Default().RemoveObserver(this);

    EXPECT_EQ(NotificationsAtTheFirstPass(), "1 local, 1 remote 'launch'");
    EXPECT_NE(std::string::npos, out.find("velto-player: ignoring the push on script line 3: not JSON")) << out;
    ASSERT_EQ(iphone::gRemoteNotifications.size(), 2u);
    EXPECT_EQ(iphone::gRemoteNotifications[1]->m_AlertBody, "later");
    EXPECT_EQ(iphone::gRemoteNotifications[1]->m_Badge, 0);
    EXPECT_EQ(iphone::gLocalNotifications[0]->Get().values,
              (std::vector<std::pair<std::string, std::string>>{{"alertBody", "wake"}}));
    EXPECT_EQ(iPhoneRemoteNotification::GetDeviceToken(), "\xff");
    EXPECT_EQ(iPhoneRemoteNotification::GetError(), "unknown error");
    EXPECT_EQ(urls, std::vector<std::string>{"velto://level/2"});
    iphone::gLocalNotifications.clear();
    iphone::gRemoteNotifications.clear();
    iPhoneRemoteNotification::SetDeviceToken("");
}

// A keyboard request opened by tick 2's pass, and what tick 8's reads of it (frames 5 and 11: the game
// view's two frames come first).
std::string& KeyboardSeen()
{
    static std::string s_Seen;
    return s_Seen;
}

void OpenAKeyboardThenWatchIt()
{
    static std::unique_ptr<KeyboardOnScreen> s_Request;
    const int frame = api::Time::get_frameCount();
    if (frame == 5)
        s_Request = std::make_unique<KeyboardOnScreen>("", 0, true, false, false, false, "");
    if (s_Request && GetInputManagerPtr() != nullptr && GetInputManagerPtr()->GetKey(13))
        KeyboardSeen() += "return reached the key state; ";
    if (frame == 11 && s_Request)
    {
        KeyboardSeen() += std::string(s_Request->isDone() ? "done" : "open") + " '" + s_Request->getText() + "'";
        s_Request.reset();
    }
}

TEST_F(PlayerShellTest, ScriptedTextAndReturnEndASingleLineKeyboardRequest)
{
    KeyboardSeen().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &OpenAKeyboardThenWatchIt;
    const std::string script = WriteScript("5 text \"abcd\"\n6 key down backspace\n6 key up backspace\n"
                                           "7 key down return\n8 key up return\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "12", "--script", script}, out));
    EXPECT_EQ(KeyboardSeen(), "done 'abc'") << out;
}

} // namespace

TEST_F(PlayerShellTest, AScriptedScreenshotIsWrittenAsAnRGBPNGOfTheFrame)
{
    const std::string path = ::testing::TempDir() + "velto-shot.png";
    const std::string big = ::testing::TempDir() + "velto-shot-2.png";
    std::remove(path.c_str());
    std::remove(big.c_str());
    const std::string script = WriteScript("2 screenshot " + path + "\n3 screenshot " + big + " 2\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--headless", "--frames", "5", "--script", script}, out));
    // The clean-up waited for the writes.
    for (const auto& [file, expected] : {std::pair{path, std::string("640 1136 srgb")},
                                         std::pair{big, std::string("1280 2272 srgb")}})
    {
        const std::string info = file + ".txt";
        ASSERT_EQ(0, std::system(("identify -format '%w %h %[channels]' '" + file + "' >'" + info + "'").c_str()))
            << file;
        std::ifstream in(info);
        std::string identity;
        std::getline(in, identity);
        EXPECT_EQ(expected, identity);
        // The sample scene, not an empty frame: more than one colour.
        ASSERT_EQ(0, std::system(("identify -format '%k' '" + file + "' >'" + info + "'").c_str()));
        std::ifstream colours(info);
        int count = 0;
        colours >> count;
        EXPECT_GT(count, 1) << file;
        std::remove(info.c_str());
    }
}

// Each pass: the engine's display count and, once seen, the first external screen's system resolution.
std::vector<std::string>& DisplaysSeen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

void WatchTheDisplays()
{
    static void* s_External = nullptr;
    if (api::Time::get_frameCount() <= 1)
        s_External = nullptr;
    const int count = VeltoDisplayManager_DisplayCount();
    if (count > 1 && s_External == nullptr)
        s_External = ios::ScreenList::Shared().GetScreens()[1];
    int w = -1, h = -1;
    void* color = nullptr;
    if (s_External != nullptr)
    {
        VeltoDisplayManager_DisplaySystemResolution(s_External, &w, &h);
        VeltoDisplayManager_DisplayRenderingBuffers(s_External, &color, nullptr);
    }
    std::string line = std::to_string(count) + " " + std::to_string(w) + "x" + std::to_string(h) +
                       (color != nullptr ? " buffers" : " none");
    // The external display's colour wrapper covers a frame buffer of its own.
    if (const auto* wrapper = static_cast<const VeltoRenderSurface*>(color))
        line += " " + std::to_string(wrapper->width) + (wrapper->framebuffer != 0 ? " fb" : " no fb");
    if (DisplaysSeen().empty() || DisplaysSeen().back() != line)
        DisplaysSeen().push_back(line);
}

TEST_F(PlayerShellTest, ScriptedDisplaysConnectAndDisconnectAndAGoneOneAnswersZero)
{
    DisplaysSeen().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &WatchTheDisplays;
    const std::string script = WriteScript("2 connect-display 1280 720\n4 disconnect-display 1\n5 disconnect-display 1\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--headless", "--frames", "7", "--script", script}, out));
    EXPECT_NE(std::string::npos, out.find("velto-player: display 1 connected, 1280x720")) << out;
    EXPECT_NE(std::string::npos, out.find("velto-player: no display 1 to disconnect")) << out;
    EXPECT_EQ((std::vector<std::string>{"1 -1x-1 none", "2 1280x720 buffers 1280 fb", "1 0x0 none"}), DisplaysSeen());
}

// The identity ImageMagick reads from a written PNG: "W H channels".
std::string IdentifyImage(const std::string& file)
{
    const std::string info = file + ".id";
    if (std::system(("identify -format '%w %h %[channels]' '" + file + "' >'" + info + "' 2>/dev/null").c_str()) != 0)
        return "unreadable";
    std::ifstream in(info);
    std::string identity;
    std::getline(in, identity);
    std::remove(info.c_str());
    return identity;
}

// The level each pass ran in.
std::vector<int>& LevelsSeen()
{
    static std::vector<int> s_Seen;
    return s_Seen;
}

// Whether the first level's title object stood in the scene at each pass.
std::vector<bool>& TitlesSeen()
{
    static std::vector<bool> s_Seen;
    return s_Seen;
}

void WatchTheLevel()
{
    LevelsSeen().push_back(PlayerGetLoadedLevel());
    std::vector<Object*> objects;
    Object::FindObjectsOfType(kGameObjectClassID, &objects, false);
    bool title = false;
    for (Object* object : objects)
        title = title || std::string(static_cast<Velto::GameObject*>(object)->GetName()) == "Title";
    TitlesSeen().push_back(title);
}

TEST_F(PlayerShellTest, TheRunCanStartAtAChosenLevelOfTheBuildList)
{
    LevelsSeen().clear();
    TitlesSeen().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &WatchTheLevel;
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "4", "--level", "2"}, out)) << out;
    EXPECT_NE(std::string::npos, out.find("velto-player: starting at level 2 (")) << out;
    ASSERT_FALSE(LevelsSeen().empty());
    EXPECT_EQ(2, LevelsSeen().back());
    // The chosen level replaces the first one: the first level's objects (its title, its camera) are gone.
    EXPECT_FALSE(TitlesSeen().back());

    ForgetPreviousRun();
    EXPECT_EQ(2, RunCapturing({"--data", m_DataFolder, "--frames", "2", "--level", "99"}, out));
    const std::string refused = "velto-player: --level 99: the build list has ";
    const size_t said = out.find(refused);
    ASSERT_NE(std::string::npos, said) << out;
    // The line names the indices a --level may take.
    const std::string count = out.substr(said + refused.size(), out.find(' ', said + refused.size()) - said - refused.size());
    EXPECT_NE(std::string::npos, out.find(count + " levels (0 to " + std::to_string(std::stoi(count) - 1) + ")\n", said))
        << out;
}

TEST_F(PlayerShellTest, ARelativeScreenshotPathIsTakenFromTheWorkingFolder)
{
    TemporaryFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const std::string script = WriteScript("2 screenshot shots/../relative-shot.png\n");
    std::string out;
    const int code = RunCapturing({"--data", m_DataFolder, "--headless", "--frames", "4", "--script", script}, out);
    std::filesystem::current_path(before);
    ASSERT_EQ(0, code) << out;
    const std::string expected = std::filesystem::path(folder.Path()).lexically_normal().string() + "/relative-shot.png";
    EXPECT_NE(std::string::npos, out.find("velto-player: screenshot " + expected + "\n")) << out;
    EXPECT_EQ("640 1136 srgb", IdentifyImage(expected));
    EXPECT_FALSE(std::filesystem::exists(m_DataFolder + "/relative-shot.png"));
}

TEST_F(PlayerShellTest, ShotsStampedTogetherAreEachWrittenAndOnesTheRunEndsBeforeAreNamed)
{
    // The engine captures one request a presented frame: the rest wait for the following frames.
    TemporaryFolder folder;
    const std::string dir = folder.Path() + "/";
    const std::string script = WriteScript("2 screenshot " + dir + "a.png\n2 screenshot " + dir + "b.png\n3 screenshot " +
                                           dir + "c.png\n5 screenshot " + dir + "d.png\n5 screenshot " + dir + "e.png\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--headless", "--frames", "6", "--script", script}, out));
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        EXPECT_EQ("640 1136 srgb", IdentifyImage(dir + name)) << name << "\n" << out;
    EXPECT_FALSE(std::filesystem::exists(dir + "e.png"));
    EXPECT_NE(std::string::npos, out.find("velto-player: screenshot " + dir + "e.png not taken: the run ended first"))
        << out;
}

// A shot is announced when its file is written: one whose path cannot take a file says why (a missing folder, a
// file where the folder belongs, a folder where the file belongs), and one asked for while the player is paused is
// never presented, so the run's end names it as not taken, never as written. A quoted path may hold blanks and
// non-ASCII letters.
TEST_F(PlayerShellTest, AShotIsAnnouncedWhenWrittenAndOneAskedForWhilePausedIsNamedAsNotTaken)
{
    TemporaryFolder folder;
    const std::string dir = folder.Path() + "/my shots/";
    std::filesystem::create_directories(dir + "a folder.png");
    std::ofstream(dir + "plain") << "not a folder";
    const std::string written = dir + "ünë a.png", paused = dir + "paused.png";
    const std::pair<std::string, std::string> refused[] = {
        {dir + "none/lost.png", "its folder " + dir + "none does not exist"},
        {dir + "plain/lost.png", dir + "plain is a file, not a folder"},
        {dir + "a folder.png", "it is a folder"},
    };
    std::string lines = "2 screenshot \"" + written + "\"\n";
    for (const auto& [path, why] : refused)
        lines += "3 screenshot \"" + path + "\"\n";
    // One shot is taken a presented frame: those of tick 3 are all done before the pause.
    const std::string script = WriteScript(lines + "10 unfocus\n12 screenshot \"" + paused + "\"\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--headless", "--frames", "18", "--script", script}, out));
    EXPECT_EQ("640 1136 srgb", IdentifyImage(written)) << out;
    EXPECT_NE(std::string::npos, out.find("velto-player: screenshot " + written + "\n")) << out;
    for (const auto& [path, why] : refused)
        EXPECT_NE(std::string::npos, out.find("velto-player: screenshot " + path + " not taken: " + why + "\n")) << out;
    EXPECT_FALSE(std::filesystem::exists(paused));
    EXPECT_EQ(std::string::npos, out.find("velto-player: screenshot " + paused + "\n")) << out;
    EXPECT_NE(std::string::npos,
              out.find("velto-player: screenshot " + paused + " not taken: the run ended first, while the player was "
                       "paused\n"))
        << out;
}

// An unfocus in the first tick comes before the engine is up: the application resigns without pausing the
// engine, presents no frame, and a shot it waits for is said not taken for that reason.
TEST_F(PlayerShellTest, AShotAfterAnUnfocusBeforeTheFirstFrameIsSaidNotTakenWhilePaused)
{
    TemporaryFolder folder;
    const std::string shot = folder.Path() + "/never.png";
    const std::string script = WriteScript("0 unfocus\n3 screenshot " + shot + "\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--headless", "--frames", "8", "--script", script}, out));
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_NE(std::string::npos, out.find(" 0 frames presented;")) << out;
    EXPECT_NE(std::string::npos,
              out.find("velto-player: screenshot " + shot + " not taken: the run ended first, while the player was paused\n"))
        << out;
}

// The lines of a control script after its quit, at the quit's tick or later, never run: the run says how many
// and names the first, so a screenshot among them is neither written nor passed over in silence.
TEST_F(PlayerShellTest, ScriptLinesAfterAQuitAreSaidNeverToRun)
{
    TemporaryFolder folder;
    const std::string dir = folder.Path() + "/";
    const std::string script = WriteScript("2 screenshot " + dir + "before.png\n5 quit\n5 screenshot " + dir +
                                           "same-tick.png\n7 screenshot " + dir + "later.png\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--headless", "--frames", "12", "--script", script}, out));
    EXPECT_TRUE(std::filesystem::exists(dir + "before.png")) << out;
    for (const char* name : {"same-tick.png", "later.png"})
    {
        EXPECT_FALSE(std::filesystem::exists(dir + name)) << name;
        EXPECT_EQ(std::string::npos, out.find("velto-player: screenshot " + dir + name)) << out;
    }
    EXPECT_NE(std::string::npos, out.find("velto-player: warning: 2 script lines after the run was asked to end never "
                                          "ran (the first: line 3, tick 5)\n"))
        << out;
    EXPECT_EQ(std::string::npos, out.find("past --frames")) << out;
}

// --skip-draw: the cameras draw only for a screenshot, which then reads the frame a pass later than a drawn
// run's shot of the same tick; between shots a frame has no draw calls. The real player runs it, twice from
// one clock: in this process the sample's behaviours are the observer's.
TEST_F(PlayerShellTest, ARunThatSkipsTheDrawDrawsOnlyTheFramesItsScreenshotsRead)
{
    TemporaryFolder folder;
    const std::string dir = folder.Path() + "/";
    const auto play = [&](const std::string& name, const std::string& lines, const char* extra) {
        const std::string script = dir + name + ".txt", log = dir + name + ".log";
        std::ofstream(script) << lines;
        // Paths quoted: the test folder may hold characters the shell reads.
        const std::string command = std::string(VELTO_PLAYER_PROGRAM) + " --data '" + m_DataFolder +
                                    "' --headless --frames 8 --clock 2026-03-02T10:00:00 --size 48x64 --home '" + dir +
                                    name + "-home' --script '" + script + "'" + extra + " > '" + log + "' 2>&1";
        EXPECT_EQ(0, std::system(command.c_str())) << command;
        std::ifstream in(log);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string drawn = play("drawn", "4 screenshot " + dir + "d4.png\n5 screenshot " + dir + "d5.png\n7 stats\n", "");
    const std::string skipped = play("skipped", "4 screenshot " + dir + "s4.png\n5 mark\n6 mark\n7 stats\n", " --skip-draw");
    const picture::Image d4 = ReadScreenshotPNG(dir + "d4.png"), d5 = ReadScreenshotPNG(dir + "d5.png");
    const picture::Image s4 = ReadScreenshotPNG(dir + "s4.png");
    ASSERT_EQ(48, s4.width) << skipped;
    ASSERT_EQ(64, s4.height);
    // The sample's scene moves from frame to frame, so the two drawn shots differ.
    EXPECT_NE(d4.rgba, d5.rgba);
    EXPECT_EQ(d5.rgba, s4.rgba);
    EXPECT_EQ(std::string::npos, drawn.find("tick 7: 0 draw calls")) << drawn;
    EXPECT_NE(std::string::npos, skipped.find("tick 7: 0 draw calls")) << skipped;
    EXPECT_NE(std::string::npos, skipped.find("8 ticks, 10 player-loop passes, 9 frames presented")) << skipped;
    // A mark names its tick with the process's CPU time and the clock, both moving on between marks.
    const std::regex mark("velto-player: mark at tick ([0-9]+): cpu ([0-9]+\\.[0-9]{9}) s, clock ([0-9]+\\.[0-9]{9}) s\n");
    std::vector<std::smatch> marks;
    for (auto it = std::sregex_iterator(skipped.begin(), skipped.end(), mark); it != std::sregex_iterator(); ++it)
        marks.push_back(*it);
    ASSERT_EQ(2u, marks.size()) << skipped;
    EXPECT_EQ("5", marks[0][1].str());
    EXPECT_EQ("6", marks[1][1].str());
    EXPECT_GT(std::stod(marks[0][2].str()), 0.0);
    EXPECT_LT(std::stod(marks[0][2].str()), std::stod(marks[1][2].str()));
    EXPECT_LT(std::stod(marks[0][3].str()), std::stod(marks[1][3].str()));
}

TEST_F(PlayerShellTest, ATurnedDeviceRotatesTheMainSurfaceAndItsCaptures)
{
    // A folder of its own: the system's temporary folder is shared with every other run on the machine.
    TemporaryFolder shots;
    const std::string before = shots.Path() + "/velto-orient-0.png";
    const std::string turned = shots.Path() + "/velto-orient-1.png";
    const std::string back = shots.Path() + "/velto-orient-2.png";
    for (const std::string& file : {before, turned, back})
        std::remove(file.c_str());
    const std::string script = WriteScript("2 screenshot " + before + "\n3 orient landscape-left\n4 screenshot " +
                                           turned + "\n5 orient landscape-right\n6 orient portrait\n7 screenshot " +
                                           back + "\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--headless", "--frames", "9", "--script", script}, out));
    // The engine's buffers follow the turned view: the landscape frame is 1136 x 640.
    EXPECT_EQ("640 1136 srgb", IdentifyImage(before));
    EXPECT_EQ("1136 640 srgb", IdentifyImage(turned));
    EXPECT_EQ("640 1136 srgb", IdentifyImage(back));
    EXPECT_EQ(std::string::npos, out.find("does not turn")) << out;
}

// On tick 1's pass (the fourth: the game view's two come first) a script asks for a smaller rendering size
// on the main screen.
void AskForASmallerMainRendering()
{
    if (api::Time::get_frameCount() == 4)
        VeltoDisplayManager_SetRenderingResolution(iphone::GetHostDisplay(), 320, 568);
}

TEST_F(PlayerShellTest, AMainScreenRenderingRequestAppliesAtTheNextSurfaceCheck)
{
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &AskForASmallerMainRendering;
    const std::string early = ::testing::TempDir() + "velto-rendering-0.png";
    const std::string later = ::testing::TempDir() + "velto-rendering-1.png";
    for (const std::string& file : {early, later})
        std::remove(file.c_str());
    const std::string script = WriteScript("1 screenshot " + early + "\n4 screenshot " + later + "\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--headless", "--frames", "6", "--script", script}, out));
    EXPECT_NE(std::string::npos, out.find("Requesting Resolution: 320x568")) << out;
    // The engine renders into a target of the requested size from the next frame on; captures read it.
    EXPECT_EQ("640 1136 srgb", IdentifyImage(early));
    EXPECT_EQ("320 568 srgb", IdentifyImage(later));
}

namespace
{
// The touches the engine saw, by the height it measured them at, while a keyboard request is up.
std::string& ToolbarTouchesSeen()
{
    static std::string s_Seen;
    return s_Seen;
}

void OpenAKeyboardAndWatchTouches()
{
    static std::unique_ptr<KeyboardOnScreen> s_Request;
    const int frame = api::Time::get_frameCount();
    if (frame == 5)
        s_Request = std::make_unique<KeyboardOnScreen>("", 0, true, false, false, false, "");
    Touch touch;
    for (unsigned i = 0; i < GetTouchCount(); ++i)
        if (GetTouch(i, touch) && touch.phase == kUITouchPhaseBegan)
            ToolbarTouchesSeen() += std::to_string(int(touch.position.y)) + " ";
    if (frame == 11)
        s_Request.reset();
}
} // namespace

// The field toolbar lies above the keyboard (the view's points: 304 to 352 on the 568-point view, 608 to 704
// of its 1136 pixels): a tap there never reaches the engine, one above it does.
TEST_F(PlayerShellTest, TouchesInTheKeyboardsFieldToolbarNeverReachTheEngine)
{
    ToolbarTouchesSeen().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &OpenAKeyboardAndWatchTouches;
    const std::string script = WriteScript("6 tap 100 650\n8 tap 100 400\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "12", "--script", script}, out));
    EXPECT_EQ(ToolbarTouchesSeen(), "736 ") << out;
}

namespace
{
// What the engine saw of a bottom banner: the passes that ran, the loaded and clicked events delivered.
std::string& BannerSeen()
{
    static std::string s_Seen;
    return s_Seen;
}

void MakeABannerThenWatchIt()
{
    static void* s_Banner = nullptr;
    const int frame = api::Time::get_frameCount();
    // Tick 1's pass and tick 13's (the game view's two passes come first).
    if (frame == 4)
    {
        s_Banner = VeltoAD_CreateBanner(0, 9); // BottomCenter
        VeltoAD_ShowBanner(s_Banner, true);
    }
    BannerSeen() += std::to_string(frame) + " ";
    if (frame == 14 && s_Banner != nullptr)
    {
        const services::AdBannerView& view = *services::AdBannerViews().front();
        BannerSeen() += "bottom " + std::to_string(int(view.centerY + view.bounds.height / 2.0f)) + " ";
        VeltoAD_DestroyBanner(s_Banner);
        s_Banner = nullptr;
    }
}
} // namespace

// A banner in the player's view loads by itself and sits on the view's bottom edge; "ad click" begins its
// action (the passes stop: the player is paused), the second ends it, and the clicked event reaches the
// engine in the next pass.
TEST_F(PlayerShellTest, AdBannersLoadPauseThePlayerWhileClickedAndReportTheClick)
{
    BannerSeen().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &MakeABannerThenWatchIt;
    iphone::SetPlatformEventDelivery(iphone::kPlatformEventAdBannerWasLoaded, [] { BannerSeen() += "loaded "; });
    iphone::SetPlatformEventDelivery(iphone::kPlatformEventAdBannerWasClicked, [] { BannerSeen() += "clicked "; });
    const std::string script = WriteScript("6 ad click\n9 ad click\n");
    std::string out;
    const int code = RunCapturing({"--data", m_DataFolder, "--frames", "16", "--script", script}, out);
    iphone::SetPlatformEventDelivery(iphone::kPlatformEventAdBannerWasLoaded, nullptr);
    iphone::SetPlatformEventDelivery(iphone::kPlatformEventAdBannerWasClicked, nullptr);
    ASSERT_EQ(0, code) << out;
    // Loaded a pass after it was made; passes stop for the ticks the action ran (pass numbers count passes
    // only: 16 ticks, 13 passes and the game view's two); the click is delivered first thing in the pass after
    // the resume. The banner sits in the view's points: its bottom is the 568-point view's.
    EXPECT_EQ(BannerSeen(), "1 2 3 4 loaded 5 6 7 8 clicked 9 10 11 12 13 14 bottom 568 15 ") << out;
    EXPECT_TRUE(services::AdBannerViews().empty());
}

TEST_F(PlayerShellTest, TheWindowShowsTheLaunchImageUntilTheFirstFrame)
{
    // The default profile (a 568-point phone on 8.1) looks for this image.
    ASSERT_EQ(0, std::system(("convert -size 20x36 xc:'#ff0000' PNG24:'" + m_Bundle.Path() +
                              "/LaunchImage-700-568h@2x.png'")
                                 .c_str()));
    WindowCornerSeen().clear();
    // What the launch left shown.
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &ReadTheWindowsCornerAtFrame<1>;
    LogCapture cap;
    const int code = RunInAWindow({"--data", m_DataFolder, "--frames", "2"});
    ASSERT_EQ(0, code);
    if (!cap.Contains("OpenGL ES 3 window"))
        GTEST_SKIP() << "no SDL window here";
    ASSERT_EQ(3u, WindowCornerSeen().size());
    EXPECT_EQ((std::vector<int>{255, 0, 0}), WindowCornerSeen());
}

namespace
{
std::string& InterstitialSeen()
{
    static std::string s_Seen;
    return s_Seen;
}

void ShowAnInterstitialThenWatch()
{
    static std::unique_ptr<VeltoInterstitialAd> s_Ad;
    const int frame = api::Time::get_frameCount();
    if (frame == 2)
        s_Ad = std::make_unique<VeltoInterstitialAd>(nullptr, false);
    if (frame == 4)
        InterstitialSeen() += s_Ad->Show() ? "shown " : "not shown ";
    InterstitialSeen() += std::to_string(frame) + (GetTouchCount() > 0 ? "t " : " ") + (VeltoIsPaused() ? "P " : "");
    if (frame == 8)
        s_Ad.reset();
}
} // namespace

// A shown interstitial covers the game: the main view disappears and the player pauses (no passes) until
// a tap on its close mark closes it; a tap beside the mark does nothing and neither reaches the game; then
// the view appears and the player resumes once.
TEST_F(PlayerShellTest, AnInterstitialPausesThePlayerUntilATapOnItsCloseMarkClosesIt)
{
    InterstitialSeen().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &ShowAnInterstitialThenWatch;
    // The mark is 6 to 36 points from the top left corner: 12 to 72 pixels at the default scale of 2.
    const std::string script = WriteScript("6 tap 100 100\n7 tap 320 600\n8 tap 40 40\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "12", "--script", script}, out));
    // Shown in pass 4 (paused from there: "P"), closed by the tap at tick 8; passes 5 to 8 run in ticks 9
    // to 12 and see no touch.
    EXPECT_EQ(InterstitialSeen(), "1 2 3 shown 4 P 5 6 7 8 ") << out;
    EXPECT_EQ(0, VeltoInterstitialAdState());
}

namespace
{
// The window's pixels, bottom row first, as the last present left them.
picture::Image& WindowSeenAfterTheSmallerFrame()
{
    static picture::Image s_Seen;
    return s_Seen;
}

// Tick 1's pass asks for a smaller main rendering; tick 6's reads the window, which shows tick 5's frame.
void AskForASmallerRenderingThenReadTheWindow()
{
    AskForASmallerMainRendering();
    if (api::Time::get_frameCount() != 9 || gles::gGL == nullptr)
        return;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &width, &height);
    picture::Image& seen = WindowSeenAfterTheSmallerFrame();
    seen = picture::Image(width, height);
    ReadTheWindowsPixels(0, 0, width, height, seen.rgba.data());
}

// A PNG's pixels through ImageMagick, bottom row first; empty when it cannot be read.
picture::Image ReadPictureFile(const std::string& file, int width, int height)
{
    picture::Image image(width, height);
    const std::string raw = file + ".rgba";
    if (std::system(("convert '" + file + "' -flip -depth 8 rgba:'" + raw + "'").c_str()) != 0)
        return picture::Image();
    std::ifstream in(raw, std::ios::binary);
    in.read(reinterpret_cast<char*>(image.rgba.data()), std::streamsize(image.rgba.size()));
    std::remove(raw.c_str());
    return in ? image : picture::Image();
}
} // namespace

// A smaller rendering size still fills the window: the engine draws its target scaled onto the system
// buffer, which the window shows. The window's picture matches the capture of the same frame.
TEST_F(PlayerShellTest, ASmallerRenderingSizeIsDrawnScaledOntoTheWindowsSystemBuffer)
{
    WindowSeenAfterTheSmallerFrame() = picture::Image();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &AskForASmallerRenderingThenReadTheWindow;
    const std::string shot = ::testing::TempDir() + "velto-smaller-frame.png";
    std::remove(shot.c_str());
    const std::string script = WriteScript("5 screenshot " + shot + "\n");
    LogCapture cap;
    const int code = RunInAWindow({"--data", m_DataFolder, "--frames", "8", "--script", script});
    ASSERT_EQ(0, code) << DumpShellLog(cap);
    if (!cap.Contains("OpenGL ES 3 window"))
        GTEST_SKIP() << "no SDL window here";
    EXPECT_FALSE(cap.Contains("VeltoBlitToSystemFB")) << DumpShellLog(cap);
    ASSERT_EQ("320 568 srgb", IdentifyImage(shot));
    const picture::Image& window = WindowSeenAfterTheSmallerFrame();
    ASSERT_GT(window.width, 0);
    picture::WritePNG(picture::OutputFolder() + "/player-smaller-frame-window.png", window);
    // The capture is the 320 x 568 target; the window shows it scaled up to the 640 x 1136 system buffer
    // and back down to its drawable, so each window pixel is compared with the target's at its place.
    const picture::Image target = ReadPictureFile(shot, 320, 568);
    ASSERT_EQ(320, target.width);
    long differing = 0;
    long lit = 0;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
        {
            const uint8_t* w = window.At(x, y);
            const uint8_t* t = target.At(x * 320 / window.width, y * 568 / window.height);
            lit += (w[0] | w[1] | w[2]) > 16;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(w[c]) - int(t[c])) > 24)
                {
                    ++differing;
                    break;
                }
        }
    const long pixels = long(window.width) * window.height;
    EXPECT_GT(lit, pixels / 4) << "the window is mostly empty";
    // Edges blur in the two scalings; the rest matches.
    EXPECT_LT(differing, pixels / 50) << differing << " of " << pixels;
}

namespace
{
// The screen size the engine saw at each pass, "WxH" in order.
std::vector<std::string>& ScreenSizesSeen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

void ObserveTheScreenSize()
{
    const ScreenManager& screen = GetScreenManager();
    ScreenSizesSeen().push_back(std::to_string(screen.GetWidth()) + "x" + std::to_string(screen.GetHeight()));
}

// The sample's Data folder with the player settings fixing the screen to landscape left.
bool BuildLandscapeLeftDataFolder(const std::string& folder)
{
    bool turned = false;
    const bool written = BuildDataFolder(
        folder,
        [&turned](DataFileBuilder& builder) {
            DescribeSampleData(builder);
            std::vector<Object*> settings;
            Object::FindObjectsOfType(kPlayerSettingsClassID, &settings, false);
            for (Object* object : settings)
                static_cast<PlayerSettings*>(object)->defaultScreenOrientation = 3;
            turned = !settings.empty();
        },
        &RegisterSampleDataClasses);
    return turned && written;
}
} // namespace

// The game view takes the root controller's orientation before its first frame: a game fixed to landscape
// left draws even its first, unseen frame in landscape.
TEST_F(PlayerShellTest, TheGameViewTakesTheRootControllersOrientationBeforeItsFirstFrame)
{
    ASSERT_TRUE(BuildLandscapeLeftDataFolder(m_DataFolder));
    ScreenSizesSeen().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &ObserveTheScreenSize;
    const std::string shot = ::testing::TempDir() + "velto-landscape-start.png";
    std::remove(shot.c_str());
    const std::string script = WriteScript("1 screenshot " + shot + "\n");
    std::string out;
    ASSERT_EQ(0, RunCapturing({"--data", m_DataFolder, "--frames", "2", "--script", script}, out));
    EXPECT_EQ((std::vector<std::string>{"1136x640", "1136x640", "1136x640", "1136x640"}), ScreenSizesSeen()) << out;
    EXPECT_EQ("1136 640 srgb", IdentifyImage(shot));
    EXPECT_EQ(std::string::npos, out.find("does not turn")) << out;
}

namespace
{
// The window's left and right edges halfway up at the first frame's behaviour step.
std::vector<int>& WindowEdgesSeen()
{
    static std::vector<int> s_Seen;
    return s_Seen;
}

void ReadTheWindowsEdgesBeforeTheFirstFrame()
{
    if (api::Time::get_frameCount() != 1 || gles::gGL == nullptr)
        return;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &width, &height);
    for (const int x : {width / 8, width - 1 - width / 8})
    {
        uint8_t pixel[4] = {};
        ReadTheWindowsPixels(x, height / 2, 1, 1, pixel);
        WindowEdgesSeen().insert(WindowEdgesSeen().end(), pixel, pixel + 3);
    }
}
} // namespace

// A landscape-only game on a phone held landscape: the portrait launch image stands as the device holds
// it, so in the landscape window its top half (red) is on the left and its bottom half (blue) on the right.
TEST_F(PlayerShellTest, ALandscapeWindowShowsThePortraitLaunchImageTurnedWithTheDevice)
{
    ios::InfoDictionary info;
    info.SetStringArray("UISupportedInterfaceOrientations",
                        {"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"});
    std::string error;
    ASSERT_TRUE(info.Save(m_Bundle.Path() + "/Info.plist", &error)) << error;
    ASSERT_EQ(0, std::system(("convert -size 20x36 xc:'#0000ff' -fill '#ff0000' -draw 'rectangle 0,0 19,17' PNG24:'" +
                              m_Bundle.Path() + "/LaunchImage-700-568h@2x.png'")
                                 .c_str()));
    WindowEdgesSeen().clear();
    GetModuleHooks().playerLoop[kPlayerLoopHookBehaviourUpdate] = &ReadTheWindowsEdgesBeforeTheFirstFrame;
    LogCapture cap;
    const int code = RunInAWindow({"--data", m_DataFolder, "--frames", "2", "--size", "1136x640"});
    ASSERT_EQ(0, code) << DumpShellLog(cap);
    if (!cap.Contains("OpenGL ES 3 window"))
        GTEST_SKIP() << "no SDL window here";
    EXPECT_EQ((std::vector<int>{255, 0, 0, 0, 0, 255}), WindowEdgesSeen());
}

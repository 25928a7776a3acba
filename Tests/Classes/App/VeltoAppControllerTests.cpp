// The application delegate over a fake engine and display: the two start-up phases, the rendering API
// choice, the display-link frames on virtual time and the activity changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Classes/App/VeltoAppController.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Velto/SurfaceRules.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Platform/iOS/InfoDictionary.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Support/ScopedEnvironment.h"

namespace
{
// Records every call; the player loop presents as the engine does, the graphics set-up calls back.
class FakeEngine : public IVeltoEngine
{
public:
    bool ParseCommandLine(int, char**) override { return true; }
    void InitApplicationNoGraphics(const std::string& path) override
    {
        Log("init no graphics " + path);
        // The call returns nothing, so failure is signalled by stopping the main run loop;
        // DidFinishLaunching is then expected to return false.
        if (failNoGraphics)
            ios::RunLoop::Main().Stop(1);
    }
    // An upper bound rather than an exact match: with the default of 3 the engine accepts 2 and 3
    // and refuses 4.
    bool IsRenderingAPISupported(int api) override { return api <= maxAPI; }
    void InitApplicationGraphics() override
    {
        Log("init graphics");
        // The callback runs between the two log lines, so whatever the controller does in it, such
        // as "init rendering 3", must appear between them in the list.
        GetAppController()->CallbackGfxInited();
        Log("init graphics done");
    }
    void UpdateDisplayList() override { Log("update display list"); }
    void LoadApplication() override
    {
        Log("load first level");
        // The loading thread's waits move the virtual clock as well.
        if (loadSeconds > 0.0)
            PlatformWait(loadSeconds);
    }
    int GetTargetFPS() override { return targetFPS; }
    void InputProcess() override { Log("input"); }
    void PlayerLoop() override
    {
        // A paused pass leaves before it is counted or presented, so `passes` holds running passes
        // only. ForcedPlayerLoop makes no such check.
        if (paused)
            return;
        ++passes;
        // Taken before the rate change and the present below, so neither can affect the time noted
        // for this pass.
        passTicks.push_back(GetPlatformClock().GetTicks());
        // A script's target frame rate reaches the shell during the pass.
        if (passes == rateChangePass)
            GetAppController()->CallbackFramerateChange(rateChangeTo);
        GetAppController()->CallbackPresent();
    }
    void ForcedPlayerLoop() override
    {
        // Counted apart from the ordinary passes, and asks for a present even while paused;
        // whether the display then shows it is up to the controller.
        ++forcedPasses;
        GetAppController()->CallbackPresent();
    }
    bool IsPaused() override { return paused; }
    void Pause(bool pause) override
    {
        paused = pause;
        Log(pause ? "pause" : "unpause");
    }
    void SetPlayerFocus(bool focus) override { Log(focus ? "focus" : "unfocus"); }
    // Logs the second half of the first pair, so a record sent through this fake needs at least
    // one value; at() throws on an empty list.
    void SendLocalNotification(const NotificationRecord& n) override { Log("local " + n.values.at(0).second); }
    void SendRemoteNotification(const NotificationRecord& n) override { Log("remote " + n.values.at(0).second); }
    void StopVideoIfPlaying() override { Log("stop video"); }
    void SendTouches(VeltoTouchEvent kind, const UITouchSet& touches, const UITouchSet& event) override
    {
        // Written as "touches <kind> <changed> of <all>". The count is tested first so that an
        // empty set's first touch is never read.
        Log("touches " + std::to_string(int(kind)) + " " + std::to_string(touches.count) + " of " +
            std::to_string(event.count) + (touches.count != 0 && touches.touches[0].view == seenView ? " on view" : ""));
    }
    const UIViewRecord* seenView = nullptr;
    void Cleanup() override { Log("cleanup"); }

    void Log(const std::string& text) { calls.push_back(text); }

    std::vector<std::string> calls;
    int maxAPI = 3;
    // With -1 the shell falls back to its own rate: the start test finds a frame interval of 2,
    // which is 30 frames a second on a 60 Hz display.
    int targetFPS = -1;
    bool paused = false;
    bool failNoGraphics = false;
    int passes = 0;
    int forcedPasses = 0;
    double loadSeconds = 0.0;
    // Never matches by default, because the pass counter has already been raised to at least 1
    // when the two are compared.
    int rateChangePass = -1;
    int rateChangeTo = 0;
    // The virtual clock at each pass.
    std::vector<uint64_t> passTicks;
};

// Writes into the engine's log, so one list shows how display and engine calls interleave.
// Presents are only counted; logging them would add an entry to the list for every frame.
class FakeDisplay : public IShellDisplay
{
public:
    explicit FakeDisplay(FakeEngine& engine) : m_Engine(engine) {}
    bool CreateMetalDevice() override { return hasMetal; }
    bool CreateGLESContext(int version) override
    {
        // Logged before the answer, so a refused version leaves an entry too. With maxGLES at 0
        // every positive version is refused.
        m_Engine.Log("context " + std::to_string(version));
        return version <= maxGLES;
    }
    void InitRendering(int api) override { m_Engine.Log("init rendering " + std::to_string(api)); }
    void Present() override { ++presents; }
    VeltoDisplaySurfaceBase* GetMainDisplaySurface() override { return surface; }
    void CreateViewHierarchy() override { m_Engine.Log("view hierarchy"); }
    void UpdateOrientationFromController(int supportedMask) override
    {
        m_Engine.Log("orientation from a controller supporting " + std::to_string(supportedMask));
    }
    void ShowGameView() override { m_Engine.Log("game view"); }

    VeltoDisplaySurfaceBase* surface = nullptr;
    bool hasMetal = false;
    int maxGLES = 3;
    int presents = 0;

private:
    FakeEngine& m_Engine;
};

class VeltoAppControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The run loop, shell flags and device profile are shared by the whole process, so each
        // test starts by clearing what an earlier one left. The trampoline comes last, after the
        // flags and profile are in place; the rendering API test repeats that order for each of
        // its cases.
        SetPlatformClock(&m_Clock);
        ios::RunLoop::Main().Reset();
        GetShellFlags() = VeltoShellFlags();
        ios::ResetCurrentDeviceProfile();
        VeltoInitTrampoline();
    }
    void TearDown() override
    {
        ios::RunLoop::Main().Reset();
        GetShellFlags() = VeltoShellFlags();
        ios::ResetCurrentDeviceProfile();
        // The clock is a member of this fixture, so the global pointer to it must be dropped
        // before the fixture is destroyed.
        SetPlatformClock(nullptr);
    }

    // Launch and first activation, then turns until the start has run.
    void Start()
    {
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(m_Controller.DidFinishLaunching("/bundle"));
        m_Controller.DidBecomeActive();
        ios::RunLoop::Main().RunOnce();
        ASSERT_TRUE(GetShellFlags().veltoAppReady);
    }
    // Turns until `ticks` more display-link frames have been handled.
    void RunTicks(int ticks)
    {
        // Handled ticks are the measure because they also advance while the application is
        // resigned, when the engine's pass count stands still.
        const int end = m_Controller.GetHandledTicks() + ticks;
        // The limit of 1000 turns ends the loop if frames stop arriving; the check after it then
        // fails instead of the test hanging.
        for (int turn = 0; turn < 1000 && m_Controller.GetHandledTicks() < end; ++turn)
            ios::RunLoop::Main().RunOnce();
        ASSERT_EQ(end, m_Controller.GetHandledTicks());
    }

    // The trampoline points the configuration folder at the documents; the next test finds it as it was.
    testsupport::ScopedEnvironmentVariable m_ConfigHome{"XDG_CONFIG_HOME", std::getenv("XDG_CONFIG_HOME")};
    VirtualClock m_Clock;
    FakeEngine m_Engine;
    FakeDisplay m_Display{m_Engine};
    // Built from the engine and display, so it has to be declared after them; members are
    // destroyed in reverse order, which lets the controller go first.
    VeltoAppController m_Controller{m_Engine, m_Display};
};

TEST_F(VeltoAppControllerTest, StartsInTwoPhasesThenRunsFramesOnTheDisplayLinkGrid)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(m_Controller.DidFinishLaunching("/bundle"));
    m_Controller.DidBecomeActive();
    // The second phase waits for a run-loop turn.
    EXPECT_EQ((std::vector<std::string>{"init no graphics /bundle", "context 3", "view hierarchy"}), m_Engine.calls);
    // Emptied so that the next comparison covers the second phase alone.
    m_Engine.calls.clear();
    ios::RunLoop::Main().RunOnce();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n", out);
    // The content takes the splash controller's orientation (a bundle without a list: both portraits, 6)
    // before the first level; the game view's first two frames: one drawn unseen, one shown.
    EXPECT_EQ((std::vector<std::string>{"init graphics", "init rendering 3", "init graphics done", "update display list",
                                        "orientation from a controller supporting 6", "load first level", "game view",
                                        "input", "input", "focus"}),
              m_Engine.calls);
    EXPECT_EQ(2, m_Engine.passes);
    EXPECT_EQ(1, m_Display.presents);
    // The flag that hid the first frame must be down again by now, or the display-link frames
    // below would not be presented.
    EXPECT_FALSE(GetShellFlags().skipPresent);
    EXPECT_TRUE(GetShellFlags().glesContextCreated);
    EXPECT_EQ(apiOpenGLES3, m_Controller.GetRenderingAPI());

    ASSERT_NE(nullptr, m_Controller.GetDisplayLink());
    EXPECT_EQ(2, m_Controller.GetDisplayLink()->GetFrameInterval());
    // With an interval of 2 the frames fall on ticks 1, 3, 5, 7, 9 and 11, that is 1 + 5 * 2 for
    // the sixth.
    RunTicks(6);
    EXPECT_EQ(2 + 6, m_Engine.passes);
    EXPECT_EQ(1 + 6, m_Display.presents);
    // Interval 2 on the 60 Hz grid: the sixth frame fires at tick 11 of the loop (the first at 1).
    EXPECT_EQ(11, m_Controller.GetDisplayLink()->GetLastFireTick());
}

TEST_F(VeltoAppControllerTest, TwoEarlyActivationsScheduleTheStartOnceAndASecondStartDies)
{
    testing::internal::CaptureStdout();
    m_Controller.DidFinishLaunching("/bundle");
    m_Controller.DidBecomeActive();
    m_Controller.DidBecomeActive();
    // One turn is enough for a start; the extra turns would let a second scheduled start run and
    // be counted.
    for (int turn = 0; turn < 3; ++turn)
        ios::RunLoop::Main().RunOnce();
    testing::internal::GetCapturedStdout();
    int starts = 0;
    // The whole text is compared, so "init graphics done" does not add to the count.
    for (const std::string& call : m_Engine.calls)
        starts += call == "init graphics";
    EXPECT_EQ(1, starts);
    // The start has already run in the turns above, so this direct call is the second one.
    EXPECT_DEATH(m_Controller.StartVelto(), "\\[VeltoAppController startVelto:\\] called after Velto has been initialized");
}

TEST_F(VeltoAppControllerTest, AFailedLaunchStopsBeforeTheRenderingAPI)
{
    m_Engine.failNoGraphics = true;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_Controller.DidFinishLaunching("/bundle"));
    testing::internal::GetCapturedStdout();
    // Neither a context attempt nor the view hierarchy may follow the failed initialisation.
    EXPECT_EQ((std::vector<std::string>{"init no graphics /bundle"}), m_Engine.calls);
}

TEST_F(VeltoAppControllerTest, TheRenderingAPIIsTheFirstBothTheEngineAndThePlatformAllow)
{
    struct Case
    {
        const char* system;
        int engineMax;
        bool metal;
        int glesMax;
        int expected;
    } cases[] = {
        {"8.1", 4, false, 3, apiOpenGLES3}, // no Metal device at run time
        {"8.1", 4, true, 3, apiMetal},
        {"7.1", 4, true, 3, apiOpenGLES3},  // Metal wants 8.0
        {"8.1", 3, false, 2, apiOpenGLES2}, // the version 3 context refused
        {"8.1", 2, false, 3, apiOpenGLES2}, // the player setting holds it to 2
        {"6.1", 4, false, 3, apiOpenGLES2}, // OpenGL ES 3 wants 7.0
        {"8.1", 4, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A choice already stored in the flags makes SelectRenderingAPI end the process, as
        // checked after the loop, so each case begins with fresh flags.
        GetShellFlags() = VeltoShellFlags();
        ios::DeviceProfile profile;
        profile.systemVersion = c.system;
        // The profile must be in place before the trampoline runs again, so that the case's system
        // version is the one in effect when the API is chosen.
        ios::SetCurrentDeviceProfile(profile);
        VeltoInitTrampoline();
        m_Engine.maxAPI = c.engineMax;
        m_Display.hasMetal = c.metal;
        m_Display.maxGLES = c.glesMax;
        EXPECT_EQ(c.expected, m_Controller.SelectRenderingAPI()) << c.system << " " << c.engineMax << " " << c.glesMax;
    }
    // Setting the flag by hand takes the place of an earlier successful choice.
    GetShellFlags().selectedRenderingAPI = apiOpenGLES3;
    EXPECT_DEATH(m_Controller.SelectRenderingAPI(), "selectRenderingApi\\] called twice");
    GetShellFlags() = VeltoShellFlags();
    EXPECT_DEATH(m_Controller.GetRenderingAPI(), "renderingAPI\\] called before");
}

TEST_F(VeltoAppControllerTest, TargetRateChangesSetTheLinksInterval)
{
    // Has to be set before Start, because the link takes its first interval from the engine's
    // target. 45 gives 1, since 60 / 45 is about 1.3.
    m_Engine.targetFPS = 45;
    testing::internal::CaptureStdout();
    Start();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, m_Controller.GetDisplayLink()->GetFrameInterval());
    // The interval is the number of 60 Hz ticks per frame, as a whole number and at least 1: 60 /
    // 25 = 2.4 gives 2, 60 / 20 gives 3, and 90, being faster than the display, is held at 1. A
    // target of 0 gives 1 as well.
    const int cases[][2] = {{25, 2}, {90, 1}, {0, 1}, {20, 3}};
    for (const auto& c : cases)
    {
        m_Controller.CallbackFramerateChange(c[0]);
        EXPECT_EQ(c[1], m_Controller.GetDisplayLink()->GetFrameInterval()) << c[0];
    }
}

namespace
{
// The virtual time between one pass and the next (nanoseconds) in a run whose first level takes
// `loadSeconds` of waits to load: the link's first six frames at the default rate, the sixth asking for
// 60 frames a second, then six more.
std::vector<uint64_t> FrameTimesOfARun(double loadSeconds)
{
    // A test calls this several times, so each run must start without the previous run's queued
    // work and flags; a stored rendering API alone would end the process.
    ios::RunLoop::Main().Reset();
    GetShellFlags() = VeltoShellFlags();
    FakeEngine engine;
    engine.loadSeconds = loadSeconds;
    // The two start-up passes come first, so the link's sixth frame is pass 8.
    engine.rateChangePass = 2 + 6;
    engine.rateChangeTo = 60;
    FakeDisplay display(engine);
    VeltoAppController controller(engine, display);
    testing::internal::CaptureStdout();
    controller.DidFinishLaunching("/bundle");
    controller.DidBecomeActive();
    testing::internal::GetCapturedStdout();
    // Handled ticks leave out the start-up passes: 12 of them make 14 passes in all. The turn
    // limit keeps a stalled link from looping forever.
    for (int turn = 0; turn < 1000 && controller.GetHandledTicks() < 12; ++turn)
        ios::RunLoop::Main().RunOnce();
    // Differences are used because the fixture's clock keeps running from one run to the next, so
    // absolute times would never match.
    std::vector<uint64_t> deltas;
    // Begins at the second pass, so 14 passes give 13 differences.
    for (size_t pass = 1; pass < engine.passTicks.size(); ++pass)
        deltas.push_back(engine.passTicks[pass] - engine.passTicks[pass - 1]);
    return deltas;
}
} // namespace

TEST_F(VeltoAppControllerTest, FramesAreWholeFrameIntervalsOfVirtualTimeHoweverLongTheStartTook)
{
    // The game view's two start-up frames, then a tick after them the first of the link's, 1/30 s apart
    // until the rate turns to 60, then 1/60 s apart.
    const uint64_t tick = 16666667, twoTicks = 33333333;
    // The change is requested in pass 8, and the gap from pass 8 to pass 9 is already a single
    // tick: the new rate applies from the very next frame.
    const std::vector<uint64_t> expected = {0, tick, twoTicks, twoTicks, twoTicks, twoTicks, twoTicks,
                                            tick, tick, tick, tick, tick, tick};
    // The run without loading is checked against the grid first and then serves as the exact
    // reference for the slower ones.
    const std::vector<uint64_t> quick = FrameTimesOfARun(0.0);
    ASSERT_EQ(expected.size(), quick.size());
    // One nanosecond of tolerance, because 1/60 s and 1/30 s are not whole numbers of nanoseconds
    // and the expected values are rounded.
    for (size_t frame = 0; frame < expected.size(); ++frame)
        EXPECT_NEAR(double(expected[frame]), double(quick[frame]), 1.0) << frame;
    // Loads that leave the clock off the 60 Hz grid change nothing.
    for (const double load : {0.345, 2.0, 7.77777})
        EXPECT_EQ(quick, FrameTimesOfARun(load)) << load;
}

TEST_F(VeltoAppControllerTest, ResigningPausesWithOneForcedPresentedFrameThenSkipsFramesUntilActive)
{
    testing::internal::CaptureStdout();
    Start();
    RunTicks(10);
    m_Engine.calls.clear();
    m_Controller.WillResignActive();
    // Focus goes first, then the pause, then the video; the closing "input" belongs to the one
    // forced frame, which is drawn after the engine is already paused.
    EXPECT_EQ((std::vector<std::string>{"unfocus", "pause", "stop video", "input"}), m_Engine.calls);
    EXPECT_EQ(1, m_Engine.forcedPasses);
    // The game view's first shown frame, ten ticks and the forced one.
    EXPECT_EQ(12, m_Display.presents);
    m_Engine.calls.clear();
    // The link keeps firing while resigned and its ticks are still handled, but they reach neither
    // the player loop nor the input step: passes stay at 12 and the log stays empty.
    RunTicks(9);
    EXPECT_EQ(2 + 10, m_Engine.passes);
    EXPECT_EQ(12, m_Display.presents);
    EXPECT_TRUE(m_Engine.calls.empty());
    // A forced frame while resigned is not presented either.
    m_Controller.RepaintImpl(true);
    EXPECT_EQ(12, m_Display.presents);
    // The forced repaint may have logged its own input step, which must not mix with the
    // activation's calls.
    m_Engine.calls.clear();
    m_Controller.DidBecomeActive();
    // The reverse of resigning: the engine runs again before it is given focus.
    EXPECT_EQ((std::vector<std::string>{"unpause", "focus"}), m_Engine.calls);
    RunTicks(2);
    EXPECT_EQ(2 + 12, m_Engine.passes);
    m_Controller.DidEnterBackground();
    m_Controller.WillEnterForeground();
    m_Controller.DidReceiveMemoryWarning();
    // Drops whatever the background, foreground and memory calls logged, so only the termination
    // is compared.
    m_Engine.calls.clear();
    m_Controller.WillTerminate();
    EXPECT_EQ((std::vector<std::string>{"cleanup"}), m_Engine.calls);
    const std::string out = testing::internal::GetCapturedStdout();
    // One search for the joined text checks the order of the messages and also that nothing else
    // was printed between them.
    EXPECT_NE(std::string::npos, out.find("-> applicationWillResignActive()\n-> applicationDidBecomeActive()\n"
                                          "-> applicationDidEnterBackground()\n-> applicationWillEnterForeground()\n"
                                          "WARNING -> applicationDidReceiveMemoryWarning()\n"
                                          "-> applicationWillTerminate()\n"))
        << out;
}

TEST_F(VeltoAppControllerTest, ResigningBeforeTheGameViewOnlySetsTheFlagAndActivationStillStarts)
{
    testing::internal::CaptureStdout();
    m_Controller.DidFinishLaunching("/bundle");
    m_Engine.calls.clear();
    m_Controller.WillResignActive();
    // Without a game view there is nothing to pause, so the engine must hear neither the focus
    // loss nor the pause.
    EXPECT_TRUE(m_Engine.calls.empty());
    EXPECT_TRUE(GetShellFlags().didResignActive);
    m_Controller.DidBecomeActive();
    ios::RunLoop::Main().RunOnce();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(GetShellFlags().veltoAppReady);
    // The engine was never paused, so the start that follows must not leave it paused either.
    EXPECT_FALSE(m_Engine.paused);
}

// Answers orientation changes only; records what reached it.
class OrientationDelegate : public RenderPluginDelegate
{
public:
    // Declaring this override hides the other versions of the name inherited from the base; the
    // using-declaration below keeps them callable.
    bool RespondsTo(RenderPluginSelector selector) const override
    {
        return selector == RenderPluginSelector::OnOrientationChange;
    }
    using LifeCycleListener::RespondsTo;
    void OnOrientationChange(int orientation) override { seen.push_back(orientation); }
    // Overridden although RespondsTo denies it: a sender that skipped the question would leave a
    // -1 in the list.
    void OnFrameResolved() override { seen.push_back(-1); }
    std::vector<int> seen;
};

// Answers every selector and names what reached it.
class EveryEventDelegate : public RenderPluginDelegate
{
public:
    bool RespondsTo(RenderPluginSelector) const override { return true; }
    using LifeCycleListener::RespondsTo;
    void MainDisplayInited(VeltoDisplaySurfaceBase* surface) override
    {
        // Compared by address, so an equal but different surface would be reported as "with
        // another".
        seen.push_back(std::string("inited ") + (surface == &surfaceGiven ? "with the surface" : "with another"));
    }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        // Null parameters are recorded as -1, a width that no case in the table expects.
        seen.push_back("before " + std::to_string(params != nullptr ? params->renderW : -1));
    }
    void OnAfterMainDisplaySurfaceRecreate() override { seen.push_back("after"); }
    void OnOrientationChange(int orientation) override { seen.push_back("orientation " + std::to_string(orientation)); }
    void OnFrameResolved() override { seen.push_back("resolved"); }
    void OnDidBecomeActive() override { seen.push_back("active"); }
    void OnWillResignActive() override { seen.push_back("resign"); }
    void OnDidReceiveMemoryWarning() override { seen.push_back("memory"); }
    void OnWillTerminate() override { seen.push_back("terminate"); }
    std::vector<std::string> seen;
    VeltoDisplaySurfaceBase surfaceGiven;
};

TEST_F(VeltoAppControllerTest, EachRenderPlugInSelectorReachesItsOwnDelegateMethodWithItsArgument)
{
    EveryEventDelegate delegate;
    m_Controller.renderDelegate = &delegate;
    RenderingSurfaceParams params;
    params.renderW = 480;
    // Arguments travel as untyped pointers, so the orientation is passed by address and the value
    // must stay alive during the call.
    const int portrait = 1;
    using S = RenderPluginSelector;
    const struct
    {
        S selector;
        void* argument;
        const char* seen;
    } cases[] = {
        {S::MainDisplayInited, &delegate.surfaceGiven, "inited with the surface"},
        {S::OnBeforeMainDisplaySurfaceRecreate, &params, "before 480"},
        {S::OnAfterMainDisplaySurfaceRecreate, nullptr, "after"},
        {S::OnOrientationChange, const_cast<int*>(&portrait), "orientation 1"},
        {S::OnOrientationChange, nullptr, "orientation 0"}, // no argument: no orientation
        {S::OnFrameResolved, nullptr, "resolved"},
        {S::OnDidBecomeActive, nullptr, "active"},
        {S::OnWillResignActive, nullptr, "resign"},
        {S::OnDidReceiveMemoryWarning, nullptr, "memory"},
        {S::OnWillTerminate, nullptr, "terminate"},
    };
    for (const auto& c : cases)
    {
        // Emptied before each case, so the comparison with a one-element list also proves that no
        // second method was called.
        delegate.seen.clear();
        AppController_RenderPluginMethodWithArg(c.selector, c.argument);
        EXPECT_EQ(std::vector<std::string>{c.seen}, delegate.seen) << c.seen;
    }
    // The delegate is a local object, so the controller must let go of it before it goes out of
    // scope.
    m_Controller.renderDelegate = nullptr;
}

TEST_F(VeltoAppControllerTest, PlugInsReachTheRenderDelegateAndTheRootControllersNotifications)
{
    // No delegate: nothing happens.
    AppController_RenderPluginMethod(RenderPluginSelector::OnFrameResolved);
    OrientationDelegate delegate;
    m_Controller.renderDelegate = &delegate;
    const int landscape = 3;
    AppController_RenderPluginMethodWithArg(RenderPluginSelector::OnOrientationChange, const_cast<int*>(&landscape));
    // A selector the delegate does not answer is not sent.
    AppController_RenderPluginMethod(RenderPluginSelector::OnFrameResolved);
    // A single 3 shows both results: the orientation arrived, and the unanswered selector did not
    // add its -1.
    EXPECT_EQ(std::vector<int>{3}, delegate.seen);
    m_Controller.renderDelegate = nullptr;

    // Only the address matters here; it stands for the root controller and is never read as one.
    int controller = 0;
    m_Controller.rootViewController = &controller;
    EXPECT_EQ(&controller, VeltoGetGLViewController());
    const void* object = nullptr;
    int posts = 0;
    // The callback writes to locals by reference, so it is removed in this test as soon as the
    // sends are done.
    ios::NotificationCenter::Default().AddObserver(this, "kViewDidAppear", [&](const ios::Notification& n) {
        object = n.object;
        ++posts;
    });
    AppController_SendMainViewControllerNotification("kViewDidAppear");
    // A null name posts nothing, which is why the count below stays at 1.
    AppController_SendMainViewControllerNotification(nullptr);
    ios::NotificationCenter::Default().RemoveObserver(this);
    EXPECT_EQ(1, posts);
    EXPECT_EQ(&controller, object);
}

TEST(ShellCrashHandlingDeathTest, AnUncaughtExceptionIsLoggedBeforeTheProcessEnds)
{
    // An exception that leaves a thread's function goes straight to std::terminate, which is where
    // the handler sits. The pattern leaves room around the type name, because its spelling depends
    // on the implementation. The handler is installed only in the child process.
    EXPECT_DEATH(
        {
            InitCrashHandling();
            std::thread([] { throw std::runtime_error("out of cheese"); }).join();
        },
        "Uncaught exception: .*runtime_error.*: out of cheese");
}

TEST(ShellVersions, CompareNumericallyPartByPart)
{
    // Missing parts count as zero, so "8" satisfies "8.0" but not "8.1". Parts are compared as
    // numbers: "10.0" is above "9.3", although it would sort below it as text.
    const struct
    {
        const char* version;
        const char* atLeast;
        bool expected;
    } cases[] = {
        {"8.1", "8.0", true}, {"8.0", "8.1", false}, {"8", "8.0", true}, {"8", "8.1", false},
        {"10.0", "9.3", true}, {"7.1.2", "7.1", true}, {"6.0", "7.0", false}, {"", "6.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, IsVersionAtLeast(c.version, c.atLeast)) << c.version << " vs " << c.atLeast;
    EXPECT_STREQ("/usr/share/fonts/truetype/liberation2", VeltoFontDirs()[0]);
    EXPECT_STREQ("/usr/share/fonts/truetype/dejavu", VeltoFontDirs()[1]);
    // A null entry ends the list, so callers can walk it without a count.
    EXPECT_EQ(nullptr, VeltoFontDirs()[2]);
}

TEST_F(VeltoAppControllerTest, LaunchNotificationsReachTheEngineBeforeItStarts)
{
    // The first braces hold the name and value pairs, the second the payload. The fake logs the
    // value of the first pair, here "wake up".
    const NotificationRecord local{{{"alertBody", "wake up"}}, {}};
    const NotificationRecord remote{{{"aps", "ping"}}, {}};
    // The options hold pointers only, so both records have to outlive the launch call.
    VeltoLaunchOptions options;
    options.localNotification = &local;
    options.remoteNotification = &remote;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(m_Controller.DidFinishLaunching("/bundle", options));
    testing::internal::GetCapturedStdout();
    // Guards the range below, which takes the first three entries; whatever the launch logs after
    // them is not this test's concern.
    ASSERT_GE(m_Engine.calls.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{"local wake up", "remote ping", "init no graphics /bundle"}),
              std::vector<std::string>(m_Engine.calls.begin(), m_Engine.calls.begin() + 3));
}

TEST_F(VeltoAppControllerTest, TheTrampolinePointsTheConfigurationFolderAtTheDocuments)
{
    // The home folder is shared by the whole process, so it is put back at the end; the
    // environment variable is restored by the fixture's own member.
    const std::string savedHome = GetApplicationHomeFolder();
    SetApplicationHomeFolder("/home-for-test");
    // SetUp ran the trampoline with the earlier home folder, so it has to run again to pick up the
    // new one.
    VeltoInitTrampoline();
    const char* now = std::getenv("XDG_CONFIG_HOME");
    EXPECT_STREQ("/home-for-test/Documents", now ? now : "(unset)");
    SetApplicationHomeFolder(savedHome);
}
} // namespace

TEST_F(VeltoAppControllerTest, TheMainViewIsTheGLViewAndHandsItsTouchEventsToTheEngine)
{
    EXPECT_EQ(&m_Controller.GetVeltoView(), VeltoGetGLView());
    // The orientation is the view's content orientation: unknown until the display lays it out.
    EXPECT_EQ(0, VeltoCurrentOrientation());
    m_Controller.GetVeltoView().SetContentOrientation(4);
    EXPECT_EQ(4, VeltoCurrentOrientation());

    // Two fingers down, the second one moves, ends, then the first is cancelled: each event carries the
    // changed touch and every touch of the event.
    VeltoView& view = m_Controller.GetVeltoView();
    // The fake adds " on view" only when the first changed touch belongs to this record, so each
    // entry also checks the touch's view.
    m_Engine.seenView = &view.GetRecord();
    UITouchRecord fingers[2];
    fingers[0].view = fingers[1].view = &view.GetRecord();
    const UITouchSet both{fingers, 2};
    view.TouchesBegan(UITouchSet{fingers, 2}, both);
    // Pointing one element further with a count of 1 passes the second finger alone as the changed
    // touch.
    view.TouchesMoved(UITouchSet{fingers + 1, 1}, both);
    view.TouchesEnded(UITouchSet{fingers + 1, 1}, both);
    // The second finger has ended by now, so the event itself holds one touch and the entry reads
    // "1 of 1".
    view.TouchesCancelled(UITouchSet{fingers, 1}, UITouchSet{fingers, 1});
    EXPECT_EQ((std::vector<std::string>{"touches 0 2 of 2 on view", "touches 1 1 of 2 on view",
                                        "touches 2 1 of 2 on view", "touches 3 1 of 1 on view"}),
              m_Engine.calls);
}

// Uses no fixture, so no controller is alive: the view is null and the orientation falls back to
// 0.
TEST(VeltoGLView, NoneWithoutADelegate)
{
    EXPECT_EQ(nullptr, VeltoGetGLView());
    EXPECT_EQ(0, VeltoCurrentOrientation());
}

// Keeps the surface the shell hands over when graphics start.
class SurfaceKeepingDelegate : public RenderPluginDelegate
{
public:
    // RespondsTo is left as inherited, so this also checks that the surface arrives without the
    // delegate claiming the selector itself.
    void MainDisplayInited(VeltoDisplaySurfaceBase* surface) override { received.push_back(surface); }
    // A list rather than one pointer, so a second delivery would show up too.
    std::vector<VeltoDisplaySurfaceBase*> received;
};

TEST_F(VeltoAppControllerTest, TheRenderDelegateReceivesTheMainDisplaysSurfaceWhenGraphicsStart)
{
    VeltoDisplaySurfaceBase surface;
    surface.api = kVeltoAPIOpenGLES3;
    m_Display.surface = &surface;
    SurfaceKeepingDelegate delegate;
    // Must be set before Start, because the surface is handed over once, while graphics start.
    m_Controller.renderDelegate = &delegate;
    Start();
    // Detached before the check, since both the delegate and the surface are local to this test.
    m_Controller.renderDelegate = nullptr;
    EXPECT_EQ((std::vector<VeltoDisplaySurfaceBase*>{&surface}), delegate.received);
}
namespace
{
// The splash's spinner: the bundle's style from launch until the game view is ready; a script's start in
// between keeps it; no key, no spinner.
TEST_F(VeltoAppControllerTest, TheSplashSpinnerShowsInTheBundlesStyleUntilTheGameIsReady)
{
    ios::GetMainBundleInfo().SetInteger("Velto_LoadingActivityIndicatorStyle", 2);
    ASSERT_TRUE(m_Controller.DidFinishLaunching("/bundle"));
    // Cleared straight after launch: the style must have been read by then, and the shared bundle
    // information must not carry the key into later tests.
    ios::GetMainBundleInfo().Clear();
    ActivityIndicator* spinner = ActivityIndicatorInstance();
    ASSERT_NE(nullptr, spinner);
    EXPECT_EQ(2, spinner->style);
    EXPECT_EQ(&m_Controller.GetVeltoView().GetRecord(), spinner->parent);
    // Stands in for a script asking for its own spinner, with another parent and style 0; the
    // splash's style 2 has to survive it.
    UIViewRecord other{10.0f, 10.0f};
    ShowActivityIndicator(&other, 0, 1.0f);
    EXPECT_EQ(2, ActivityIndicatorInstance()->style);
    m_Controller.DidBecomeActive();
    ios::RunLoop::Main().RunOnce();
    ASSERT_TRUE(GetShellFlags().veltoAppReady);
    EXPECT_EQ(nullptr, ActivityIndicatorInstance());
}

TEST_F(VeltoAppControllerTest, WithoutTheStyleKeyTheSplashHasNoSpinner)
{
    // Removes any key an earlier test may have put into the shared bundle information before
    // launch reads it.
    ios::GetMainBundleInfo().Clear();
    ASSERT_TRUE(m_Controller.DidFinishLaunching("/bundle"));
    EXPECT_EQ(nullptr, ActivityIndicatorInstance());
}
} // namespace

TEST(ShellCrashHandlingDeathTest, TheHandlerThatWasThereBeforeRunsAfterTheLog)
{
    // A fresh process: a test run earlier in this one may have installed the handler already.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child starts the test program anew instead of continuing from a copy of
    // the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::set_terminate([] {
                // Goes to stderr because that is the stream a death test matches its pattern
                // against.
                std::fputs("the earlier handler ran\n", stderr);
                // A terminate handler must not return, so it ends the process itself.
                std::abort();
            });
            InitCrashHandling();
            std::thread([] { throw std::runtime_error("no more tea"); }).join();
        },
        "Uncaught exception: .*no more tea.*the earlier handler ran");
    // The flag holds for the whole process, so later death tests get back the style they had.
    GTEST_FLAG_SET(death_test_style, style);
}

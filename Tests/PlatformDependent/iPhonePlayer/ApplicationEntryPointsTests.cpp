// Application entry points: passes and input skipped while paused, the forced pass, pause and focus
// forwarding, the quit after a pass, start-up order and its failures.
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"

#include "Runtime/Input/QuitRequest.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/StringUtility.h"
#include "Tests/PlatformDependent/iPhonePlayer/EntryPointFixture.h"
#include "Runtime/Utilities/UserDefaultsPlayerPrefs.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"
#include "Tests/Support/LogCapture.h"

namespace
{
typedef EntryPointFixture ApplicationEntryPointsTest;

// Runs one input step, one normal pass and one forced pass in each pause state. The quiet pause
// skips work just as the full pause does, but VeltoIsPaused reports 0 for it.
TEST_F(ApplicationEntryPointsTest, PausedPlayerSkipsPassesAndInputWhileTheForcedLoopRunsInEveryState)
{
    InstallBuildSettings();
    SetGfxDevice(&m_Device);
    struct Case
    {
        PlayerPause state;
        int passes;
        int inputs;
        int isPaused;
    };
    const Case cases[] = {
        {kPlayerRunning, 1, 1, 0},
        {kPlayerPausedQuietly, 0, 0, 0},
        {kPlayerPaused, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        // Resets the player first so that a state set by the previous row does not influence the
        // change to this one.
        ResetPlayerStateForTests();
        SetPlayerPause(c.state);
        ASSERT_EQ(c.state, GetPlayerPause());
        // Zeroed after the state change, so only calls made by the entry points below are counted.
        m_Systems.passes = 0;
        s_InputProcesses = 0;
        m_Shell.calls.clear();

        VeltoInputProcess();
        VeltoPlayerLoop();
        EXPECT_EQ(c.passes, m_Systems.passes) << c.state;
        EXPECT_EQ(c.inputs, s_InputProcesses) << c.state;
        // The gyroscope is polled with the input step only.
        EXPECT_EQ(c.inputs == 1, !m_Shell.calls.empty() && m_Shell.calls[0] == "UpdateGyroData") << c.state;
        EXPECT_EQ(c.isPaused, VeltoIsPaused()) << c.state;

        EXPECT_EQ(1, VeltoForcedPlayerLoop()) << c.state;
        // The forced pass adds one to whatever the normal loop did: 1 + 1 = 2 while running, 0 + 1
        // = 1 in both paused states.
        EXPECT_EQ(c.passes + 1, m_Systems.passes) << c.state;
    }
    EXPECT_TRUE(m_Shell.exits.empty());
}

TEST_F(ApplicationEntryPointsTest, PauseAndFocusReachThePlayerAndItsScripts)
{
    BuildSettings* settings = InstallBuildSettings();
    settings->numericVersion = GetNumericVersion("1.0.0f1");
    VeltoPause(1);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    VeltoPause(0);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    VeltoSetPlayerFocus(0);
    // Any nonzero focus value counts as true: 7 arrives at the scripts as OnApplicationFocus(1).
    VeltoSetPlayerFocus(7);
    EXPECT_EQ((std::vector<std::string>{"OnApplicationPause(1)", "OnApplicationPause(0)", "OnApplicationFocus(0)",
                                        "OnApplicationFocus(1)"}),
              Messages());
}

TEST_F(ApplicationEntryPointsTest, PausingAndResumingEachWriteThePreferencesAtomically)
{
    UserDefaultsTestHome home;
    InstallBuildSettings();
    UserDefaults& store = UserDefaults::GetStandard();
    std::vector<std::string> replaced;
    // Called with the temporary file's path before it replaces the store's file. Returning true
    // lets the replacement go ahead, as the keys read back below confirm.
    store.SetBeforeReplaceHook([&](const std::string& temporary) {
        replaced.push_back(temporary);
        return true;
    });
    PlayerPrefs::SetInt("before pause", 1);
    VeltoPause(1);
    PlayerPrefs::SetInt("while paused", 2);
    VeltoPause(0);
    // Set after the last flush, so it exists only in the standard store's memory and must be
    // missing from the file.
    PlayerPrefs::SetInt("never flushed", 3);
    // The hook refers to the local list, while the standard store outlives this test, so it must
    // be removed before the list goes away.
    store.SetBeforeReplaceHook(nullptr);

    // Each flush wrote a complete temporary file and renamed it over the store's file.
    EXPECT_EQ(2u, replaced.size());
    for (const std::string& temporary : replaced)
        EXPECT_NE(temporary, store.GetFilePath());
    // A second store over the same file sees only what was written to disk, as a restarted player
    // would.
    UserDefaults restarted(store.GetFilePath());
    EXPECT_TRUE(restarted.HasKey("before pause") && restarted.HasKey("while paused"));
    EXPECT_FALSE(restarted.HasKey("never flushed"));
}

TEST_F(ApplicationEntryPointsTest, AQuitRequestedDuringAPassCleansUpAndEndsWithZeroAfterThePass)
{
    InstallBuildSettings();
    InstallPlayerSettings();
    SetGfxDevice(&m_Device);
    // A pass without a quit request is the baseline: it must leave the exit list empty.
    VeltoPlayerLoop();
    EXPECT_TRUE(m_Shell.exits.empty());

    // The fake systems now request the quit from inside the pass. The count of 2 below shows that
    // this pass was still run, with one clean-up and one exit code of 0 recorded.
    m_Systems.quitInPass = true;
    VeltoPlayerLoop();
    EXPECT_EQ(2, m_Systems.passes);
    EXPECT_EQ(std::vector<int>{0}, m_Shell.exits);
    EXPECT_EQ(1, m_Shell.runtimeCleanups);
    EXPECT_EQ(std::vector<std::string>{"OnApplicationQuit"}, Messages());
}

TEST_F(ApplicationEntryPointsTest, ParseCommandLineInitializesTheRuntimeAndKeepsTheArguments)
{
    const char* args[] = {"velto-player", "-batchmode"};
    EXPECT_EQ(1, VeltoParseCommandLine(2, const_cast<char**>(args)));
    EXPECT_EQ(1, m_Shell.runtimeInitializations);
    EXPECT_EQ(2, GetArgc());
    // The "-batchmode" argument is what turns this false.
    EXPECT_FALSE(IsHumanControllingUs());
    // Empties the process-wide argument list again, so batch mode does not carry over into later
    // tests.
    SetupArgv(0, nullptr);
    // The player's frame-rate changes reach the shell.
    SetTargetFrameRate(45);
    EXPECT_EQ(std::vector<std::string>{"FramerateChange(45)"}, m_Shell.calls);
}

TEST_F(ApplicationEntryPointsTest, StartUpWithoutMainDataPrintsOneLineAndEndsWithOne)
{
    TemporaryFolder bundle;
    LogCapture cap;
    VeltoInitApplicationNoGraphics(bundle.Path().c_str());
    // The fake shell records the exit code instead of ending the process, which is why the test
    // can go on to check the log.
    EXPECT_EQ(std::vector<int>{1}, m_Shell.exits);
    EXPECT_TRUE(cap.Contains("No mainData file was found, quitting player!"));
    EXPECT_TRUE(cap.Contains("   engine intialization failed\n"));
}

TEST_F(ApplicationEntryPointsTest, GraphicsStartUpMakesTheDeviceTellsTheShellAndSetsInputUp)
{
    // A static local can be used by a lambda without a capture. It is initialized only once per
    // process, so it is set to zero by hand for repeated runs.
    static int s_InputInits;
    s_InputInits = 0;
    GetModuleHooks().engineSteps[kEngineStepInputInit] = [] { ++s_InputInits; };
    EXPECT_EQ(1, VeltoInitApplicationGraphics());
    EXPECT_EQ(1, s_InputInits);
    EXPECT_EQ(1, m_Shell.devices);
    EXPECT_NE(nullptr, GetUncheckedGfxDevice());
    // Compares the whole list, so the order counts: the shell hears of the device before motion
    // input is started.
    EXPECT_EQ((std::vector<std::string>{"GfxInited", "CoreMotionStart"}), m_Shell.calls);
    EXPECT_TRUE(m_Shell.exits.empty());
    // Clean-up releases the device it made.
    VeltoCleanup();
    EXPECT_EQ(nullptr, GetUncheckedGfxDevice());
    EXPECT_EQ(1, m_Shell.runtimeCleanups);
}

TEST_F(ApplicationEntryPointsTest, GraphicsStartUpFailuresPrintTheirLineAndEndWithOne)
{
    struct Case
    {
        bool deviceFails;
        const char* line;
        std::vector<std::string> shellCalls;
    };
    // The shell calls tell how far start-up came. A failed device leaves none; a failure in the
    // engine's graphics comes after "GfxInited" but before "CoreMotionStart".
    const Case cases[] = {
        {true, "   gfx device intialization failed\n", {}},
        {false, "   gfx intialization failed\n", {"GfxInited"}},
    };
    for (const Case& c : cases)
    {
        m_Shell.exits.clear();
        m_Shell.calls.clear();
        m_Shell.deviceFails = c.deviceFails;
        // The replaced query stays installed for later rows, so the device failure has to be the
        // first row.
        if (!c.deviceFails)
            GetModuleHooks().engineQueries[kEngineQueryInitializeEngineGraphics] = [] { return false; };
        LogCapture cap;
        VeltoInitApplicationGraphics();
        EXPECT_EQ(std::vector<int>{1}, m_Shell.exits) << c.line;
        EXPECT_TRUE(cap.Contains(c.line)) << c.line;
        EXPECT_EQ(c.shellCalls, m_Shell.calls) << c.line;
    }
    // The second row fails after its device was made, so that device still has to be released
    // here.
    VeltoCleanup();
}
} // namespace

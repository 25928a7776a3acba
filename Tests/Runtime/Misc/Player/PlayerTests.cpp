// Player: pause and focus state machine, quit announcement and shutdown, level resolution, start-up
// failures, the built-in resource remaps and runtime initialization.
#include "Tests/Runtime/Misc/Player/PlayerFixture.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/File/File.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
typedef PlayerFixture PlayerTest;

TEST_F(PlayerTest, PauseRequestsFollowTheStateMachine)
{
    InstallBuildSettings();
    struct Case
    {
        std::vector<int> requests;
        int finalState;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {{2, 0}, 0, {"OnApplicationPause(1)", "OnApplicationPause(0)"}},
        {{2, 2}, 2, {"OnApplicationPause(1)"}},
        {{2, 1}, 2, {"OnApplicationPause(1)"}},
        {{1}, 1, {}},
        {{1, 2}, 2, {"OnApplicationPause(1)"}},
        {{1, 0}, 0, {"OnApplicationPause(0)"}},
        {{0}, 0, {}},
    };
    for (const Case& c : cases)
    {
        ResetPlayerStateForTests();
        Messages().clear();
        for (int request : c.requests)
            SetPlayerPause(static_cast<PlayerPause>(request));
        EXPECT_EQ(c.finalState, GetPlayerPause()) << c.requests.size();
        EXPECT_EQ(c.messages, Messages()) << c.requests.size();
    }
}

TEST_F(PlayerTest, PauseReachesTheSoundSystemThroughTheAudioModuleAndSkipsItWithout)
{
    InstallBuildSettings();
    IAudio* module = GetIAudio();
    ASSERT_NE(nullptr, module);
    AudioManager* audio = Create<AudioManager>();
    audio->Reset();
    SetManagerPtrInContext(kAudioManager, audio);
    SetPlayerPause(kPlayerPaused);
    EXPECT_TRUE(audio->GetPause());
    SetPlayerPause(kPlayerRunning);
    EXPECT_FALSE(audio->GetPause());

    SetIAudio(nullptr);
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    EXPECT_FALSE(audio->GetPause());
    SetIAudio(module);
}

TEST_F(PlayerTest, PauseBeforeTheBuildSettingsExistChangesNothing)
{
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PlayerTest, PauseMakesTheNextTimeStepFixed)
{
    InstallBuildSettings();
    TimeManager* time = Create<TimeManager>();
    time->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kTimeManager, time);

    SetPlayerPause(kPlayerPaused);
    time->Update();
    EXPECT_FLOAT_EQ(0.02f * time->GetTimeScale(), time->GetDeltaTime());
}

TEST_F(PlayerTest, FocusIsAnnouncedOnlyOnceBuildSettingsExist)
{
    SetPlayerFocus(true);
    EXPECT_TRUE(Messages().empty());
    BuildSettings* settings = InstallBuildSettings();
    settings->m_Version = "1.0.0f1";
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetPlayerFocus(false);
    SetPlayerFocus(true);
    EXPECT_EQ((std::vector<std::string>{"OnApplicationFocus(0)", "OnApplicationFocus(1)"}), Messages());
}

TEST_F(PlayerTest, AScriptCancelsAQuitThatIsNotForced)
{
    InstallBuildSettings();
    InstallPlayerSettings();
    s_CancelQuit = true;
    int stops = 0;
    static int* s_Stops = nullptr;
    s_Stops = &stops;
    GetModuleHooks().engineSteps[kEngineStepStopPreloadManager] = [] { ++*s_Stops; };

    EXPECT_FALSE(NotifyPlayerQuit(false));
    EXPECT_EQ(0, stops);
    EXPECT_FALSE(PlayerCleanup(false, false));
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_EQ((std::vector<std::string>{"OnApplicationQuit", "OnApplicationQuit"}), Messages());

    // A forced quit proceeds regardless and stops the loading thread.
    EXPECT_TRUE(NotifyPlayerQuit(true));
    EXPECT_EQ(1, stops);
}

TEST_F(PlayerTest, CleanupAnnouncesTheQuitThenReleasesLoadingAndEngine)
{
    InstallBuildSettings();
    InstallPlayerSettings();
    static std::vector<std::string>* s_Order = nullptr;
    std::vector<std::string> order;
    s_Order = &order;
    PlayerLoopCallback* steps = GetModuleHooks().engineSteps;
    steps[kEngineStepStopPreloadManager] = [] { s_Order->push_back("stop"); };
    steps[kEngineStepReleasePreloadManager] = [] { s_Order->push_back("release"); };
    steps[kEngineStepCleanupEngine] = [] { s_Order->push_back("engine"); };
    steps[kEngineStepShutdownHardwareReporter] = [] { s_Order->push_back("hardware"); };

    EXPECT_TRUE(PlayerCleanup(true, false));
    EXPECT_EQ((std::vector<std::string>{"stop", "release", "engine", "hardware"}), order);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    EXPECT_TRUE(GetQuitRequested());
    // Quitting pauses without a pause message.
    EXPECT_EQ((std::vector<std::string>{"OnApplicationQuit"}), Messages());

    order.clear();
    EXPECT_TRUE(PlayerCleanup(false, false));
    EXPECT_EQ((std::vector<std::string>{"stop", "release", "hardware"}), order);
}

TEST_F(PlayerTest, QuitWithoutPlayerSettingsGoesAheadSilently)
{
    EXPECT_TRUE(NotifyPlayerQuit(false));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(GetQuitRequested());
}

TEST_F(PlayerTest, TargetFrameRateIsStoredAndTheShellIsTold)
{
    struct FramerateHost : IVeltoHost
    {
        void FramerateChange(int rate) override { told = rate; }
        int told = 0;
    } host;
    SetVeltoHost(&host);
    EXPECT_EQ(-1, GetTargetFrameRate());
    SetTargetFrameRate(60);
    SetVeltoHost(nullptr);
    EXPECT_EQ(60, GetTargetFrameRate());
    EXPECT_EQ(60, host.told);
}

class LevelResolutionTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        m_Folder.WriteFile("mainData", "x");
        m_Folder.WriteFile("level0", "x");
        File::SetCurrentDirectory(m_Folder.Path());
        InstallBuildSettings({"Assets/Menu.unity", "Assets/Arena.unity", "Assets/Missing.unity"});
    }
    void TearDown() override
    {
        File::SetCurrentDirectory("");
        PlayerFixture::TearDown();
    }
    TemporaryFolder m_Folder;
};

TEST_F(LevelResolutionTest, LevelsResolveByNameOrIndexToTheirFiles)
{
    struct Case
    {
        const char* name;
        int index;
        const char* levelPath;
        const char* assetPath;
        int resolved;
    };
    const Case cases[] = {
        {"Menu", -1, "mainData", "sharedassets0.assets", 0},
        {"arena", -1, "level0", "sharedassets1.assets", 1},
        {"", 1, "level0", "sharedassets1.assets", 1},
    };
    for (const Case& c : cases)
    {
        std::string levelPath = "stale", assetPath = "stale";
        int resolved = 99;
        ASSERT_TRUE(GetLevelAndAssetPath(c.name, c.index, &levelPath, &assetPath, &resolved)) << c.name;
        EXPECT_EQ(c.levelPath, levelPath);
        EXPECT_EQ(c.assetPath, assetPath);
        EXPECT_EQ(c.resolved, resolved);
    }
}

TEST_F(LevelResolutionTest, AnUnknownOrUnbuiltLevelIsReportedAndNotResolved)
{
    struct Case
    {
        const char* name;
        int index;
        const char* message;
    };
    const Case cases[] = {
        {"Nowhere", -1, "Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings.\n"
                        "To add a level to the build settings use the menu File->Build Settings..."},
        {"", 7, "Level '' (7) couldn't be loaded"},
        // Listed, but its file was never written.
        {"Missing", -1, "Level 'Missing' (-1) couldn't be loaded"},
    };
    for (const Case& c : cases)
    {
        LogCapture cap;
        std::string levelPath = "stale", assetPath = "stale";
        int resolved = 99;
        EXPECT_FALSE(GetLevelAndAssetPath(c.name, c.index, &levelPath, &assetPath, &resolved));
        EXPECT_TRUE(cap.Contains(c.message)) << c.name;
        EXPECT_EQ("", levelPath);
        EXPECT_EQ("", assetPath);
        EXPECT_EQ(-1, resolved);
    }
}

TEST_F(PlayerTest, StartUpWithoutMainDataQuits)
{
    TemporaryFolder folder;
    LogCapture cap;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(folder.Path(), folder.Path()));
    EXPECT_TRUE(cap.Contains("No mainData file was found, quitting player!"));
}

TEST_F(PlayerTest, StartUpFailuresArePrintedAndReported)
{
    TemporaryFolder folder;
    folder.WriteFile("mainData", "not a data file");
    {
        LogCapture cap;
        GetModuleHooks().engineQueries[kEngineQueryInitializeEngineNoGraphics] = [] { return false; };
        EXPECT_FALSE(PlayerInitEngineNoGraphics(folder.Path(), folder.Path()));
        EXPECT_TRUE(cap.Contains("PlayerInitEngineNoGraphics: InitializeEngine failed"));
    }
    {
        // The file's reader refuses it quietly; start-up logs one error naming the file and why.
        LogCapture cap;
        UseEngineStandIns();
        const int errorsBefore = GetLoggedErrorCount();
        EXPECT_FALSE(PlayerInitEngineNoGraphics(folder.Path(), folder.Path()));
        EXPECT_EQ(1, GetLoggedErrorCount() - errorsBefore) << cap.All();
        EXPECT_TRUE(cap.Contains("Could not preload global game manager #0 (PlayerSettings) from '" + folder.Path() +
                                 "/mainData': it is 15 bytes long, shorter than a data file's header."))
            << cap.All();
    }
    {
        LogCapture cap;
        GetModuleHooks().engineQueries[kEngineQueryInitializeEngineGraphics] = [] { return false; };
        EXPECT_FALSE(PlayerInitEngineGraphics(false));
        EXPECT_TRUE(cap.Contains("PlayerInitEngineGraphics: InitializeEngineGraphics failed"));
    }
    CleanupPersistentManager();
    File::SetCurrentDirectory("");
}

TEST_F(PlayerTest, BuiltinResourcePathsAreRemappedCaseInsensitively)
{
    InitPathNamePersistentManager();
    AddPathRemapsForBuiltinResources("/app/Velto.app");
    PersistentManager& manager = GetPersistentManager();
    EXPECT_EQ("/app/Velto.app/Data/velto default resources",
              manager.RemapToAbsolutePath("Library/Velto Default Resources"));
    EXPECT_EQ("Resources/velto_builtin_extra", manager.RemapToAbsolutePath("resources/velto_builtin_extra"));
    CleanupPersistentManager();
}

// Counts runs of the registered initialization callbacks (order well after the engine's own).
int s_InitializationRuns = 0;
int s_CleanupRuns = 0;
RegisterRuntimeInitializeAndCleanup s_CountingCallbacks([] { ++s_InitializationRuns; }, [] { ++s_CleanupRuns; }, 1000);

TEST(RuntimeInitializeTest, InitializesOnceAndCleansUpOnce)
{
    // In a child process: the test binary's own start-up already ran the callbacks once.
    EXPECT_EXIT(
        {
            RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
            const int before = s_InitializationRuns;
            RuntimeInitialize();
            RuntimeInitialize();
            const bool once = s_InitializationRuns == before + 1 && IsRuntimeInitialized();
            const int cleanups = s_CleanupRuns;
            RuntimeCleanup();
            RuntimeCleanup();
            std::_Exit(once && s_CleanupRuns == cleanups + 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace

// Player: start-up, level resolution, pause, focus, quit and shutdown.
//
// Sections: runtime · start-up · first level · level resolution · pause and focus · quit and shutdown.
#include "Runtime/Misc/Player/Player.h"

#include <cstdlib>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/QuitRequest.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/UnusedAssets/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Loading/LoadLevelCompletion.h"
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Misc/Loading/PreloadManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Runtime/Utilities/StringUtility.h"
#include "Runtime/Utilities/UserDefaultsPlayerPrefs.h"

// Carries the player from process start to exit: runtime set-up, engine start without and then
// with graphics, the first level, and finally quit and shutdown. Both start-up halves stop at the
// first failure, log it and return false, and the second relies on the paths and services the
// first has set up. Much of the work goes out through numbered engine steps and queries, while
// level state lives in the LevelLoading singleton. Pause state, frame rate and the focus decision
// are process-wide variables here, with no lock around them.
const char* const kMainData = "mainData";

namespace
{
// The release before which content got no focus message; everything this engine builds is newer.
const char* const kFirstReleaseWithFocusMessage = "1.0.0a1";

// Guards both directions: a repeated initialize or cleanup returns at once.
bool s_RuntimeInitialized = false;
PlayerPause s_PlayerPause = kPlayerRunning;
int s_TargetFrameRate = -1;
int s_FocusMessageGate = -1;  // -1 not decided yet, else 0 or 1

void RuntimeCleanupAtExit() { RuntimeCleanup(); }

} // namespace

// ---- Runtime ----

void RuntimeInitialize()
{
    if (s_RuntimeInitialized)
        return;
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    // Set before the registered initializers run, so a nested call from one of them returns
    // immediately.
    s_RuntimeInitialized = true;
    MemoryManager::StaticInitialize();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    // If RuntimeCleanup has already been called by hand, the exit handler finds the flag cleared
    // and does nothing.
    std::atexit(&RuntimeCleanupAtExit);
}

void RuntimeCleanup()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    // Registered cleanups run while the memory manager still exists. The level loading singleton
    // gives back its kept-object array here, so StaticDestroy has to stay last.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    File::CleanupClass();
    GetMemoryManager().FrameMaintenance(true);
    MemoryManager::StaticDestroy();
}

bool IsRuntimeInitialized() { return s_RuntimeInitialized; }

// ---- Start-up ----

void AddPathRemapsForBuiltinResources(const std::string& bundlePath)
{
    PersistentManager& manager = GetPersistentManager();
    // With a bundle path of "/app" the default resources map to "/app/Data/velto default
    // resources". The second target stays relative, and its key is lowered to match the
    // all-lower-case form of the first.
    manager.SetPathRemap("library/velto default resources", AppendPathName(bundlePath, "Data/velto default resources"));
    manager.SetPathRemap(ToLowerASCII("Resources/velto_builtin_extra"), "Resources/velto_builtin_extra");
}

namespace
{
// Matches the level switch hook's signature. The call goes on to LevelLoading::LoadLevel, which
// unloads the old scene and completes the new one.
void SwitchPlayerLevel(int levelIndex, const std::string& levelPath, AwakeFromLoadQueue& queue)
{
    PlayerLoadLevelFromThread(levelIndex, levelPath, queue);
}

void UnloadUnusedAssets()
{
    GarbageCollectSharedAssets(true);
}
} // namespace

void InstallPlayerLoadingHooks()
{
    ModuleHooks& hooks = GetModuleHooks();
    hooks.levelLoad[kLevelLoadSwitchLevel] = &SwitchPlayerLevel;
    hooks.engineSteps[kEngineStepUnloadUnusedAssets] = &UnloadUnusedAssets;
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath)
{
    // The full path is used because the data folder is not the current directory yet. A failure
    // here returns before any module or path is registered.
    const std::string mainData = AppendPathName(dataFolder, kMainData);
    if (!IsFileCreated(mainData))
    {
        // A folder, a device or a dangling link there is not a missing file.
        const std::string why = WhyFileCannotBeRead(mainData);
        // An empty reason is treated like a missing file, so the longer message always has a
        // reason to print.
        if (why.empty() || why == kFileIsMissing)
            ErrorString("No mainData file was found, quitting player!");
        else
            ErrorString(Format("The mainData file '%s' cannot be read: %s; quitting player!",
                               PathToAbsolutePath(mainData).c_str(), why.c_str()));
        return false;
    }
    RegisterEngineModules();
    // Each start wires the services again: the modules register once per process, but a clean-up or a
    // test's reset between starts may have taken the wiring out.
    RunEngineStep(kEngineStepStartPlatformServices);
    InitPathNamePersistentManager();
    InstallPlayerLoadingHooks();
    // From here on the main data is named by the bare kMainData, without its folder.
    File::SetCurrentDirectory(dataFolder);
    AddPathRemapsForBuiltinResources(bundlePath);

    if (!RunEngineQuery(kEngineQueryInitializeEngineNoGraphics))
    {
        printf_console("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    // The loader reports through its returned text: empty means success.
    const std::string error = PlayerLoadSettingsAndInput(kMainData);
    if (!error.empty())
    {
        // The file's reader refuses quietly; start-up names the file and why it could not be read.
        PersistentManager& persistent = GetPersistentManager();
        const std::string reason = persistent.GetOpenFailure(kMainData);
        // With the error "Load failed" and the reason "bad header" this logs "Load failed from
        // '<path>': bad header."; without a reason the colon is left out too.
        ErrorString(Format("%s from '%s'%s%s.", error.c_str(), persistent.RemapToAbsolutePath(kMainData).c_str(),
                           reason.empty() ? "" : ": ", reason.c_str()));
        return false;
    }
    return true;
}

bool PlayerInitEngineGraphics(bool batchMode)
{
    // Batch mode changes nothing in engine start-up on this platform.
    (void)batchMode;
    if (!RunEngineQuery(kEngineQueryInitializeEngineGraphics))
    {
        printf_console("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    RunEngineStep(kEngineStepReportHardwareInfo);
    // The settings and input came from this same file in the first half; the global managers are
    // loaded only once graphics start-up has succeeded.
    const std::string error = PlayerLoadGlobalManagers(kMainData);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    RunEngineStep(kEngineStepResetDefaultGUIFont);
    return true;
}

// ---- First level ----

namespace
{
void ResetTimeManager()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
}
} // namespace

void PlayerLoadFirstLevel()
{
    // Level managers not loaded yet are made from code here; the main data's replace them.
    AwakeFromLoadQueue queue(kMemTempAlloc);
    LoadManagers(queue);
    PlayerStartFirstLevel();
    ResetTimeManager();
}

void PlayerStartFirstLevel()
{
    // Index 0 is recorded before the load, and kept objects and late-bound names from an earlier
    // run are dropped.
    GetLevelLoading().ResetLoadLevel(0);
    RunEngineStep(kEngineStepLoadMainDataAndWait);
    ResetTimeManager();
}

// ---- Level resolution ----

bool GetHasLateBoundLevelFromAssetBundle(const std::string& levelName)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    // A level named "Arena" is looked up as "BuildPlayer-Arena". Without a persistent manager the
    // answer is false.
    return manager != nullptr && manager->HasMemoryOrCachedSerializedFile(Format("BuildPlayer-%s", levelName.c_str()));
}

bool GetLevelAndAssetPath(const std::string& levelName, int levelIndex, std::string* levelPath,
                          std::string* assetPath, int* resolvedIndex)
{
    // Outputs are cleared first, so a failed call leaves empty paths and index -1.
    levelPath->clear();
    assetPath->clear();
    *resolvedIndex = -1;

    BuildSettings* settings = GetBuildSettingsPtr();
    int index = levelIndex;
    std::string path;
    if (levelIndex == -1)
    {
        // A bundle's level wins over one of the same name in the build settings, but only for a
        // lookup by name.
        if (GetHasLateBoundLevelFromAssetBundle(levelName))
        {
            *levelPath = levelName;
            *assetPath = Format("BuildPlayer-%s.sharedAssets", levelName.c_str());
            // Remembered because the resolved index stays -1: LoadLevel turns this pending name
            // into the loaded one when it gets a negative index.
            GetLevelLoading().m_PendingLateBoundLevelName = levelName;
            return true;
        }
        index = settings != nullptr ? settings->GetLevelIndex(levelName) : -1;
    }
    if (settings != nullptr)
        path = settings->GetLevelPathName(index);

    // The file must exist as well as be listed. Index 3 then gives "sharedassets3.assets". Without
    // build settings the path is still empty and the call ends in the error below.
    if (!path.empty() && IsFileCreated(path))
    {
        *levelPath = path;
        *resolvedIndex = index;
        *assetPath = Format("sharedassets%d.assets", index);
        return true;
    }
    ErrorString(Format("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                       "To add a level to the build settings use the menu File->Build Settings...",
                       levelName.c_str(), levelIndex));
    return false;
}

// ---- Pause and focus ----

PlayerPause GetPlayerPause() { return s_PlayerPause; }

void SetPlayerPause(PlayerPause pause)
{
    // A full pause is not weakened to a quiet one, while quiet to full goes through and sends the
    // message.
    if (pause == s_PlayerPause || (s_PlayerPause == kPlayerPaused && pause == kPlayerPausedQuietly))
        return;
    // Returns before the state is stored, so the request is dropped, not postponed.
    if (GetBuildSettingsPtr() == nullptr)
        return;

    if (IAudio* audio = GetIAudio())
        audio->SetPause(pause != kPlayerRunning);
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetPause(pause != kPlayerRunning);

    if (pause == kPlayerPaused)
    {
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            screen->SetCursorInsideWindow(false);
            screen->SetAllowCursorLock(false);
        }
    }
    if (pause == kPlayerRunning)
        RunEngineStep(kEngineStepResetInputAfterPause);
    // Stored before the message goes out, so a handler reading the pause state sees the new one,
    // and one asking for the same state again returns at the first test.
    s_PlayerPause = pause;
    if (pause == kPlayerPausedQuietly)
        return;

    MessageData data;
    data.SetBool(pause == kPlayerPaused);
    SendMessageToEveryone(kPlayerPause, data);
}

void SetPlayerFocus(bool focus)
{
    BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr)
        return;
    // Input is reset on gaining and on losing focus, even if no message follows.
    RunEngineStep(kEngineStepResetInput);
    // Decided at the first focus change and then kept. The comparison is strict: content at
    // exactly 1.0.0a1 gets no message.
    if (s_FocusMessageGate == -1)
        s_FocusMessageGate = settings->numericVersion > GetNumericVersion(kFirstReleaseWithFocusMessage) ? 1 : 0;
    if (s_FocusMessageGate == 1)
    {
        MessageData data;
        data.SetBool(focus);
        SendMessageToEveryone(kPlayerFocus, data);
    }
}

// ---- Quit and shutdown ----

bool NotifyPlayerQuit(bool forced)
{
    // Without player settings nothing is announced and the quit is granted.
    if (GetManagerPtrFromContext(kPlayerSettings) == nullptr)
        return true;

    // Raised before the message so that a handler can cancel by clearing it. The test below reads
    // it back, and a forced quit ignores the answer. A cancelled quit returns before audio, cursor
    // or preloading is touched.
    SetQuitRequested(true);
    MessageData data;
    SendMessageToEveryone(kPlayerQuit, data);
    if (!forced && !GetQuitRequested())
        return false;

    if (IAudio* audio = GetIAudio())
        audio->StopVideoTextures();
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetShowCursor(true);
        screen->SetCursorInsideWindow(false);
        screen->SetLockCursor(false);
        screen->SetAllowCursorLock(false);
    }
    RunEngineStep(kEngineStepStopPreloadManager);
    return true;
}

bool PlayerCleanup(bool cleanupEngine, bool forced)
{
    // Written directly, not through SetPlayerPause, so no pause message goes out and audio and
    // time are left alone. A cancelled quit ends in the running state even if the player was
    // paused before.
    s_PlayerPause = kPlayerPaused;
    if (!NotifyPlayerQuit(forced))
    {
        s_PlayerPause = kPlayerRunning;
        return false;
    }
    RunEngineStep(kEngineStepReleasePreloadManager);
    RunEngineStep(kEngineStepInputShutdown);
    PlayerPrefs::Sync();
    if (cleanupEngine)
        RunEngineStep(kEngineStepCleanupEngine);
    // Destroying objects takes the persistent manager's lock, so the manager may go only after the
    // engine cleanup.
    CleanupPersistentManager();
    RunEngineStep(kEngineStepShutdownHardwareReporter);
    RunEngineStep(kEngineStepStopPlatformServices);
    return true;
}

int GetTargetFrameRate() { return s_TargetFrameRate; }

void SetTargetFrameRate(int framesPerSecond)
{
    // Stored without a range check; -1 is the value until the first call.
    s_TargetFrameRate = framesPerSecond;
    GetVeltoHost().FramerateChange(framesPerSecond);
}

void LevelLoadingLoop() { PlatformWaitForWork(0.02); }

void ResetPlayerStateForTests()
{
    s_PlayerPause = kPlayerRunning;
    s_TargetFrameRate = -1;
    // Makes the next focus change compare versions afresh.
    s_FocusMessageGate = -1;
    GetLevelLoading().ResetLoadLevel(-1);
    SetQuitRequested(false);
}

// Player: the engine's top level: runtime set-up, start-up without and with graphics, the first level,
// level resolution, pause and focus, the quit announcement, shutdown and the target frame rate.
#pragma once

#include <string>

// The player's pause state: running, paused quietly (no message), paused.
enum PlayerPause
{
    kPlayerRunning = 0,
    kPlayerPausedQuietly = 1,
    kPlayerPaused = 2,
};

// The main data file inside the data folder.
extern const char* const kMainData;

// Once per process: main thread, memory manager, registered singletons, exit handler.
void RuntimeInitialize();
void RuntimeCleanup();
bool IsRuntimeInitialized();

// Lets the loading thread end its level loads in the player's level switch and wait step, and tidy up
// with the unused-asset pass.
void InstallPlayerLoadingHooks();

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath);
void AddPathRemapsForBuiltinResources(const std::string& bundlePath);
bool PlayerInitEngineGraphics(bool batchMode = false);
void PlayerLoadFirstLevel();
void PlayerStartFirstLevel();

// Resolves a level by name (index -1) or index; false (with the error logged) when it cannot be loaded.
bool GetLevelAndAssetPath(const std::string& levelName, int levelIndex, std::string* levelPath,
                          std::string* assetPath, int* resolvedIndex);
bool GetHasLateBoundLevelFromAssetBundle(const std::string& levelName);

void SetPlayerPause(PlayerPause pause);
PlayerPause GetPlayerPause();
void SetPlayerFocus(bool focus);
// False when a script cancelled a quit that was not forced.
bool NotifyPlayerQuit(bool forced);
// False when the quit was cancelled; the player then runs on, unpaused.
bool PlayerCleanup(bool cleanupEngine, bool forced);

int GetTargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

// The wait step of a blocking load.
void LevelLoadingLoop();

// Forgets the process-wide player state except the runtime flag (tests).
void ResetPlayerStateForTests();

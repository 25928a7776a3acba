// PlayerServices: what the player's start-up, level switch and shutdown ask of subsystems that sit beside
// it (engine set-up, the loading thread, scene unloading, keyboard, hardware report, GUI, the shell),
// behind one table so the player runs, and its order can be observed, before each of them is built.
#pragma once

#include <string>

class AwakeFromLoadQueue;

struct PlayerServices
{
    // Engine set-up and tear-down.
    bool (*initializeEngineNoGraphics)();
    bool (*initializeEngineGraphics)(bool batchMode);
    void (*cleanupEngine)();

    // The first level: queue the main-data load, wait for every load to finish, release the operation.
    void (*loadMainDataAndWait)();
    // The level switch's two halves around the kept objects.
    void (*unloadGameScene)();
    void (*completePreloadManagerLoadLevel)(const std::string& levelPath, AwakeFromLoadQueue& queue);
    // The loading thread's owner: stopped on quit, released at clean-up.
    void (*stopPreloadManager)();
    void (*releasePreloadManager)();

    // Platform services.
    void (*hideKeyboard)();
    void (*reportHardwareInfo)();
    void (*shutdownHardwareReporter)();
    void (*resetDefaultGUIFont)();
    // The shell's frame-rate callback.
    void (*framerateChanged)(int framesPerSecond);
};

PlayerServices& GetPlayerServices();
// Back to the defaults (tests, and subsystems that withdraw).
void ResetPlayerServices();

// PlayerServices: the engine's own entries, and empty ones for the services that do not exist yet.
#include "Runtime/Misc/PlayerServices.h"

#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/LoadLevelCompletion.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"

namespace
{
void Nothing() {}
void NothingWithRate(int) {}

// The first level takes the road of every level load, then the start-up blocks until it is in.
void LoadMainDataAndWait()
{
    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
        kMainData, "sharedassets0.assets", 0, PreloadLevelOperation::kLoadMainData, true);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
}

PlayerServices MakeDefaults()
{
    PlayerServices services;
    services.initializeEngineNoGraphics = &InitializeEngineNoGraphics;
    services.initializeEngineGraphics = &InitializeEngineGraphics;
    services.cleanupEngine = &CleanupEngine;
    services.loadMainDataAndWait = &LoadMainDataAndWait;
    services.unloadGameScene = &UnloadGameScene;
    services.completePreloadManagerLoadLevel = &CompletePreloadManagerLoadLevel;
    services.stopPreloadManager = &StopPreloadManager;
    services.releasePreloadManager = &ReleasePreloadManager;
    // No on-screen keyboard, hardware report or immediate-mode GUI font exists yet; the shell sets its
    // frame-rate callback when it starts.
    services.hideKeyboard = &Nothing;
    services.reportHardwareInfo = &Nothing;
    services.shutdownHardwareReporter = &Nothing;
    services.resetDefaultGUIFont = &Nothing;
    services.framerateChanged = &NothingWithRate;
    return services;
}

PlayerServices s_Services = MakeDefaults();
} // namespace

PlayerServices& GetPlayerServices() { return s_Services; }

void ResetPlayerServices() { s_Services = MakeDefaults(); }

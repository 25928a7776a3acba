// PlayerServices: the stand-ins the player uses until the subsystem behind each entry installs its own.
#include "Runtime/Misc/PlayerServices.h"

#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

namespace
{
bool SucceedInitialize() { return true; }
bool SucceedInitializeGraphics(bool) { return true; }
void Nothing() {}
void NothingWithRate(int) {}

// Without the loading thread the main data's level managers are made from code and bound at once.
void LoadMainDataSynchronously()
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    DestroyLevelManagers();
    queue.RegisterObjectInstanceIDs();
    LoadManagers(queue);
    queue.PersistentManagerAwakeFromLoad(kDefaultAwakeFromLoad);
}

void CompleteLoadLevelSynchronously(const std::string&, AwakeFromLoadQueue& queue)
{
    queue.RegisterObjectInstanceIDs();
    LoadManagers(queue);
    queue.PersistentManagerAwakeFromLoad(kDefaultAwakeFromLoad);
}

// Without scene unloading only the level managers go; kept and other objects stay.
void UnloadLevelManagers() { DestroyLevelManagers(); }

PlayerServices MakeStandIns()
{
    PlayerServices services;
    services.initializeEngineNoGraphics = &SucceedInitialize;
    services.initializeEngineGraphics = &SucceedInitializeGraphics;
    services.cleanupEngine = &Nothing;
    services.loadMainDataAndWait = &LoadMainDataSynchronously;
    services.unloadGameScene = &UnloadLevelManagers;
    services.completePreloadManagerLoadLevel = &CompleteLoadLevelSynchronously;
    services.stopPreloadManager = &Nothing;
    services.releasePreloadManager = &Nothing;
    services.hideKeyboard = &Nothing;
    services.reportHardwareInfo = &Nothing;
    services.shutdownHardwareReporter = &Nothing;
    services.resetDefaultGUIFont = &Nothing;
    services.framerateChanged = &NothingWithRate;
    return services;
}

PlayerServices s_Services = MakeStandIns();
} // namespace

PlayerServices& GetPlayerServices() { return s_Services; }

void ResetPlayerServices() { s_Services = MakeStandIns(); }

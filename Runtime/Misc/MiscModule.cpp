// The player's record: the settings managers, the placeholder managers, the Resources table and the
// preload data, and the pass's loading step.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlaceholderManagers.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterMiscClasses(ClassRegistrationContext&)
{
    RegisterClass_PlayerSettings();
    RegisterClass_QualitySettings();
    RegisterClass_BuildSettings();
    RegisterClass_PlaceholderManagers();
    RegisterClass_ResourceManager();
    RegisterClass_PreloadData();
}

// Advances the loading thread's work once a load was asked for.
void UpdateStreamsAndPreload()
{
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->UpdatePreloading();
}
} // namespace

void RegisterModule_Misc()
{
    RegisterModuleInfo({&RegisterMiscClasses, nullptr});
    GetModuleHooks().playerLoop[kPlayerLoopHookUpdateStreamsAndPreload] = &UpdateStreamsAndPreload;
}

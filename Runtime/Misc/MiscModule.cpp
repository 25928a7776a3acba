// The player's record: the settings managers, the placeholder managers, the Resources table, the
// preload data and asset bundles; the pass's loading step and the player's start-up, loading and clean-up steps.
#include "PlatformDependent/CommonWebPlugin/VeltoWebStream.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Capture/CaptureScreenshot.h"
#include "Runtime/Misc/Settings/CameraSettingsPlayer.h"
#include "Runtime/Misc/Player/EngineInitialization.h"
#include "Runtime/Misc/Loading/AssetBundle.h"
#include "Runtime/Misc/Loading/LoadLevelCompletion.h"
#include "Runtime/Misc/Placeholders/PlaceholderManagers.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"
#include "Runtime/Misc/Loading/PreloadManager.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Misc/Settings/MeshRenderingSettingsQuery.h"
#include "Runtime/Misc/Settings/ParticleSettingsQuery.h"
#include "Runtime/Misc/UnusedAssets/MeshGarbageCollectorPaths.h"
#include "Runtime/Misc/Resources/ResourceManager.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"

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
    RegisterClass_AssetBundle();
}

// Counts the levels of downloading web streams that are in, then advances the loading thread's work once
// a load was asked for.
void UpdateStreamsAndPreload()
{
    UpdateAllVeltoWebStreams();
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->UpdatePreloading();
}

// The first level takes the road of every level load, then the start-up blocks until it is in.
void LoadMainDataAndWait()
{
    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
        kMainData, "sharedassets0.assets", 0, PreloadLevelOperation::kLoadMainData, true);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
}

void CompleteLevel(int, const std::string& levelPath, AwakeFromLoadQueue& queue)
{
    CompletePreloadManagerLoadLevel(levelPath, queue);
}
} // namespace

void RegisterEngineModule_Misc()
{
    RegisterModuleInfo({&RegisterMiscClasses, nullptr});
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookUpdateStreamsAndPreload] = &UpdateStreamsAndPreload;
    hooks.engineQueries[kEngineQueryInitializeEngineNoGraphics] = &InitializeEngineNoGraphics;
    hooks.engineQueries[kEngineQueryInitializeEngineGraphics] = [] { return InitializeEngineGraphics(false); };
    hooks.engineQueries[kEngineQueryActiveColorSpaceIsLinear] = [] {
        return GetActiveColorSpace() == kLinearColorSpace;
    };
    hooks.engineSteps[kEngineStepCleanupEngine] = &CleanupEngine;
    hooks.engineSteps[kEngineStepLoadMainDataAndWait] = &LoadMainDataAndWait;
    hooks.engineSteps[kEngineStepUnloadGameScene] = &UnloadGameScene;
    hooks.engineSteps[kEngineStepStopPreloadManager] = &StopPreloadManager;
    hooks.engineSteps[kEngineStepReleasePreloadManager] = &ReleasePreloadManager;
    hooks.levelLoad[kLevelLoadCompletePreloadManagerLoadLevel] = &CompleteLevel;
    InstallMeshRenderingSettingsQuery();
    RegisterMeshGarbageCollectorPaths();
    InstallCameraSettings();
    SpriteRenderer::SetBuiltinResourceLookup(
        [](int classID, const char* name) { return GetBuiltinResourceManager().GetResource(classID, name); });
    InstallParticleSettingsQuery();
    hooks.engineSteps[kEngineStepFinishPendingScreenshots] = &FinishAllCaptureScreenshot;
}

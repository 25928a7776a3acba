// The camera module's record: the graphics settings (which own the render manager), the camera and the
// lightmap settings; the player loop's camera passes.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterCameraClasses(ClassRegistrationContext&)
{
    RegisterClass_LightmapSettings();
    RegisterClass_GraphicsSettings();
    RegisterClass_Camera();
    RegisterClass_Light();
    RegisterClass_RenderSettings();
    RegisterClass_HaloManager();
    RegisterClass_SceneSettings();
    RegisterClass_OcclusionPortal();
}

// Off-screen cameras first, so that on-screen cameras can show what they drew.
void RenderAllCameras()
{
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        manager->RenderOffscreenCameras();
        manager->RenderCameras();
    }
}
} // namespace

void RegisterEngineModule_Camera()
{
    RegisterModuleInfo({&RegisterCameraClasses, nullptr});
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookRenderCameras] = &RenderAllCameras;
}

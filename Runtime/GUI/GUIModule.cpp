// The GUI module's record: the GUI element classes, the camera's GUI layer pass, which the camera folder
// reaches only through its hook, and the immediate-mode GUI's dispatch steps and script-host interface.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GUI/GUIElement.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyleResources.h"
#include "Runtime/GUI/GUIText.h"
#include "Runtime/GUI/GUITexture.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterGUIClasses(ClassRegistrationContext&)
{
    RegisterClass_GUIElement();
    RegisterClass_GUILayer();
    RegisterClass_GUITexture();
    RegisterClass_GUIText();
}

void RegisterGUIICalls()
{
}

void SendGUIEvents()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SendQueuedEvents();
}

void RepaintGUI()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->Repaint();
}

void CleanupGUIModule()
{
    CleanupGUIManager();
    CleanupGUIStyleResources();
}
} // namespace

void RegisterEngineModule_GUI()
{
    RegisterModuleInfo({&RegisterGUIClasses, &RegisterGUIICalls});
    SetCameraGUILayerRenderer(&RenderCameraGUILayer);
    ModuleHooks& hooks = GetModuleHooks();
    hooks.engineSteps[kEngineStepInitGUIManager] = &InitGUIManager;
    hooks.engineSteps[kEngineStepCleanupGUIManager] = &CleanupGUIModule;
    hooks.playerLoop[kPlayerLoopHookSendGUIEvents] = &SendGUIEvents;
    hooks.playerLoop[kPlayerLoopHookRepaintGUI] = &RepaintGUI;
    SetIGUI(&GetGUIHostInterface());
}

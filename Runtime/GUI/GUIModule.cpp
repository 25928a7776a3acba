// The GUI module's record: the GUI element classes, and the camera's GUI layer pass, which the camera
// folder reaches only through its hook.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GUI/GUIElement.h"
#include "Runtime/GUI/GUIText.h"
#include "Runtime/GUI/GUITexture.h"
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
} // namespace

void RegisterEngineModule_GUI()
{
    RegisterModuleInfo({&RegisterGUIClasses, &RegisterGUIICalls});
    SetCameraGUILayerRenderer(&RenderCameraGUILayer);
}

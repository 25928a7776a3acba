// The script host's record: text assets, scripts, script behaviours and the script manager, the
// mouse-event step that hands the mouse to the scripts, the delivery of plugin messages, and the
// end-of-frame safepoint where the script runtime may collect.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/Interfaces/IGUI.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Mono/WebScripting.h"

namespace
{
void SendMouseEvents()
{
    // While the immediate-mode GUI has the mouse, scene objects get no mouse messages.
    IGUI* gui = GetIGUI();
    const int guiUsedMouse = gui != nullptr && gui->GetMouseUsed() ? 1 : 0;
    SendMouseEventsToScripts(guiUsedMouse);
}

void DeliverPluginMessages()
{
    WebScripting::Get().ProcessSendMessages();
}

// The render manager's "OnRenderObject" list holds script behaviours only.
void InvokeOnRenderObject(Behaviour& behaviour)
{
    static_cast<DuruZizezodov&>(behaviour).InvokeOnRenderObject();
}

void RegisterMonoClasses(ClassRegistrationContext&)
{
    RegisterClass_TextAsset();
    RegisterClass_MonoScript();
    RegisterClass_DuruZizezodov();
    RegisterClass_MonoManager();
}
} // namespace

void RegisterEngineModule_Mono()
{
    RegisterModuleInfo({&RegisterMonoClasses, nullptr});
    GetModuleHooks().playerLoop[kPlayerLoopHookSendMouseEvents] = &SendMouseEvents;
    GetModuleHooks().playerLoop[kPlayerLoopHookEndOfFrameMaintenance] = &scripting_gc_safepoint;
    GetModuleHooks().playerLoop[kPlayerLoopHookDeliverPluginMessages] = &DeliverPluginMessages;
    RenderManager::SetOnRenderObjectInvoker(&InvokeOnRenderObject);
}

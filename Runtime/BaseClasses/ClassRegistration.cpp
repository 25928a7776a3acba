// The build's class list. The object model registers its own classes and asks every module record for
// the rest, so it includes nothing above itself; a module's classes stay in the module's folder.
#include "Runtime/BaseClasses/ClassRegistration.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

#define ENGINE_MODULE(name) void RegisterEngineModule_##name();
#include "Runtime/BaseClasses/EngineModules.inc"
#undef ENGINE_MODULE

namespace
{
// The behaviour managers' passes, run while the managers exist.
template <BaseBehaviourManager& (*Manager)()>
void UpdateBehaviours()
{
    if (BehaviourManagersExist())
        Manager().Update();
}

void FillObjectModelHooks()
{
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookFixedBehaviourUpdate] = &UpdateBehaviours<&GetFixedBehaviourManager>;
    hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &UpdateBehaviours<&GetBehaviourManager>;
    hooks.playerLoop[kPlayerLoopHookLateBehaviourUpdate] = &UpdateBehaviours<&GetLateBehaviourManager>;
    hooks.playerLoop[kPlayerLoopHookUpdateManagerUpdate] = &UpdateBehaviours<&GetUpdateManager>;
}
} // namespace

void RegisterEngineModules()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    // The optional modules keep the first records, as when their internal calls register first.
    if (GetModuleTable().GetCount() == 0)
        RegisterStaticallyLinkedModules();
    FillObjectModelHooks();
#define ENGINE_MODULE(name) RegisterEngineModule_##name();
#include "Runtime/BaseClasses/EngineModules.inc"
#undef ENGINE_MODULE
}

void RegisterAllClasses()
{
    RegisterEngineModules();
    RegisterClass_EditorExtension();
    RegisterClass_NamedObject();
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_Behaviour();
    RegisterClass_Transform();
    RegisterClass_GameManager();
    RegisterClass_LevelGameManager();
    RegisterClass_GlobalGameManager();
    RegisterClass_TagManager();

    ClassRegistrationContext context;
    const ModuleTable& table = GetModuleTable();
    for (int i = 0; i < table.GetCount(); ++i)
        if (RegisterModuleClassesFunction registerClasses = table.GetInfo(i).registerClassesCallback)
            registerClasses(context);
}

// ModuleRegistration: the module table and the run over its internal-call registrations.
#include "Runtime/Modules/ModuleRegistration.h"

#include <string>

#include "Runtime/Modules/StaticallyLinkedModules.h"
#include "Runtime/Utilities/LogAssert.h"

bool ModuleTable::Register(const ModuleRegistrationInfo& info)
{
    if (m_Count >= static_cast<uint32_t>(kMaxModules))
    {
        ErrorString(Format("Module table is full (%d modules); registration ignored", kMaxModules));
        return false;
    }
    m_Modules[m_Count++] = info;
    // A module that registers after the internal calls were bound (the engine modules register when the
    // player's engine starts, after the script runtime) binds its own at once.
    if (m_ICallsRegistered && info.registerIcallsCallback != nullptr)
        info.registerIcallsCallback();
    return true;
}

void ModuleTable::RegisterAllICalls(void (*fill)())
{
    if (m_Count == 0 && fill != nullptr)
        fill();
    m_ICallsRegistered = true;
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Modules[i].registerIcallsCallback != nullptr)
            m_Modules[i].registerIcallsCallback();
}

ModuleTable& GetModuleTable()
{
    static ModuleTable s_Table;
    return s_Table;
}

void RegisterModuleInfo(ModuleRegistrationInfo info)
{
    GetModuleTable().Register(info);
}

void RegisterStaticallyLinkedModules()
{
    RegisterModule_Navigation();
    RegisterModule_Animation();
    RegisterModule_Physics();
    RegisterModule_Terrain();
    RegisterModule_Physics2D();
    RegisterModule_Audio();
    RegisterModule_UI();
}

void RegisterAllAvailableModuleICalls()
{
    GetModuleTable().RegisterAllICalls(&RegisterStaticallyLinkedModules);
}

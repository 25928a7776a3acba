// MonoScriptManager: registering runtime script assets and finding them again.
#include "Runtime/Mono/MonoScriptManager.h"

#include "Runtime/Mono/MonoScript.h"

void MonoScriptManager::RegisterRuntimeScript(MonoScript* script)
{
    m_RuntimeScripts.insert(PPtr<MonoScript>(script));
}

MonoScript* MonoScriptManager::FindRuntimeScript(const std::string& className)
{
    for (auto it = m_RuntimeScripts.begin(); it != m_RuntimeScripts.end();)
    {
        MonoScript* script = it->Resolve();
        if (!script)
        {
            it = m_RuntimeScripts.erase(it);
            continue;
        }
        if (script->GetScriptClassName() == className)
            return script;
        ++it;
    }
    return nullptr;
}

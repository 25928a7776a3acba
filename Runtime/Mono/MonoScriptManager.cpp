// MonoScriptManager: registering runtime script assets and finding them again.
#include "Runtime/Mono/MonoScriptManager.h"

#include "Runtime/Mono/MonoScript.h"

void MonoScriptManager::RegisterRuntimeScript(MonoScript* script)
{
    m_RuntimeScripts.insert(PPtr<MonoScript>(script));
}

template<class Match>
MonoScript* MonoScriptManager::FindFirst(Match match)
{
    for (auto it = m_RuntimeScripts.begin(); it != m_RuntimeScripts.end();)
    {
        MonoScript* script = it->Resolve();
        if (!script)
        {
            it = m_RuntimeScripts.erase(it);
            continue;
        }
        if (match(*script))
            return script;
        ++it;
    }
    return nullptr;
}

MonoScript* MonoScriptManager::FindRuntimeScript(const std::string& className)
{
    return FindFirst([&](MonoScript& script) { return script.GetScriptClassName() == className; });
}

MonoScript* MonoScriptManager::FindRuntimeScript(ScriptingClassPtr klass)
{
    if (!klass)
        return nullptr;
    return FindFirst([&](MonoScript& script) { return script.GetClass() == klass; });
}

// MonoScriptManager: the set of runtime script assets, so that a script class maps back to its asset.
#pragma once

#include <set>
#include <string>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/ScriptingBackend.h"

class MonoScript;

class MonoScriptManager
{
public:
    void RegisterRuntimeScript(MonoScript* script);
    // The first asset, in instance-ID order, naming this class; entries that no longer resolve are
    // dropped on the way.
    MonoScript* FindRuntimeScript(const std::string& className);
    // The first asset, in the same walk, whose class is `klass`; null for a null class.
    MonoScript* FindRuntimeScript(ScriptingClassPtr klass);

    std::set<PPtr<MonoScript>>& GetRuntimeScripts() { return m_RuntimeScripts; }

private:
    // Walks the set in order, dropping entries that no longer resolve; the first match wins.
    template<class Match>
    MonoScript* FindFirst(Match match);

    std::set<PPtr<MonoScript>> m_RuntimeScripts;
};

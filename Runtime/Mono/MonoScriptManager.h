// MonoScriptManager: the set of runtime script assets, so that a script class maps back to its asset.
#pragma once

#include <set>
#include <string>

#include "Runtime/BaseClasses/PPtr.h"

class MonoScript;

class MonoScriptManager
{
public:
    void RegisterRuntimeScript(MonoScript* script);
    // The first asset, in instance-ID order, naming this class; entries that no longer resolve are
    // dropped on the way.
    MonoScript* FindRuntimeScript(const std::string& className);

    std::set<PPtr<MonoScript>>& GetRuntimeScripts() { return m_RuntimeScripts; }

private:
    std::set<PPtr<MonoScript>> m_RuntimeScripts;
};

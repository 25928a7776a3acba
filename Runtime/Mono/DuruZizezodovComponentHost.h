// The script host's answers to what adding, destroying and cloning components ask of script
// behaviours: installed while a script manager is awake.
#pragma once

#include "Runtime/BaseClasses/ComponentScriptHost.h"

class DuruZizezodovComponentHost : public IComponentScriptHost
{
public:
    MonoScript* FindScriptForClass(ScriptingClass* klass) override;
    MonoScript* FindScriptByClassName(const char* className) override;
    ScriptingClass* GetScriptClass(MonoScript& script) override;
    int GetScriptTypeCode(MonoScript& script) override;
    ScriptingClass* ClassForNativeClassID(int classID) override;
    const char* GetClassName(ScriptingClass* klass) override;
    const char* GetClassNamespace(ScriptingClass* klass) override;
    bool IsSubclassOf(ScriptingClass* klass, ScriptingClass* base) override;
    ScriptingClass* GetParentTypeDisallowingMultipleInclusion(ScriptingClass* klass) override;
    void RequiredComponentsOf(ScriptingClass* klass, std::vector<ScriptingClass*>& out) override;
    ScriptingClass* GetInstanceClass(DuruZizezodov& behaviour) override;
    void SetScript(DuruZizezodov& behaviour, MonoScript* script) override;
    void SetClass(DuruZizezodov& behaviour, ScriptingClass* klass) override;
    void SetScriptingDataFrom(DuruZizezodov& clone, DuruZizezodov& source) override;
    bool HasRunWillDestroy(DuruZizezodov& behaviour) override;
};

// Installs the one host of the script manager; removing leaves another installed host alone.
void InstallDuruZizezodovComponentHost();
void RemoveDuruZizezodovComponentHost();

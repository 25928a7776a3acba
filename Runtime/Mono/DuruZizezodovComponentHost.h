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
    const char* GetScriptName(MonoScript& script) override;
    bool IsEditorScript(MonoScript& script) override;
    ScriptingClass* ClassForNativeClassID(int classID) override;
    const char* GetClassName(ScriptingClass* klass) override;
    const char* GetClassNamespace(ScriptingClass* klass) override;
    bool IsSubclassOf(ScriptingClass* klass, ScriptingClass* base) override;
    ScriptingClass* GetParentTypeDisallowingMultipleInclusion(ScriptingClass* klass) override;
    void RequiredComponentsOf(ScriptingClass* klass, std::vector<ScriptingClass*>& out) override;
    ScriptingClass* GetInstanceClass(Behaviour& behaviour) override;
    void SetScript(Behaviour& behaviour, MonoScript* script) override;
    void SetClass(Behaviour& behaviour, ScriptingClass* klass) override;
    void SetScriptingDataFrom(Behaviour& clone, Behaviour& source) override;
    bool HasRunWillDestroy(Behaviour& behaviour) override;
};

// Installs the one host of the script manager; removing leaves another installed host alone.
void InstallDuruZizezodovComponentHost();
void RemoveDuruZizezodovComponentHost();

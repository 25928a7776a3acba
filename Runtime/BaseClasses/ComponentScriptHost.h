// What adding, destroying and cloning components need of the script host: script classes, their script
// assets and attributes, and binding a script behaviour to its class. Installed by the script host;
// without one, script behaviours have no class and every script question answers "none".
#pragma once

#include <vector>

class Behaviour;
class MonoScript;

// A script class of the script host; only ever handled by pointer.
struct ScriptingClass;

class IComponentScriptHost
{
public:
    virtual ~IComponentScriptHost() = default;

    // The script asset of a class, or null.
    virtual MonoScript* FindScriptForClass(ScriptingClass* klass) = 0;
    // The script asset whose class has this name, or null.
    virtual MonoScript* FindScriptByClassName(const char* className) = 0;
    // The class a script asset names, or null.
    virtual ScriptingClass* GetScriptClass(MonoScript& script) = 0;
    // 0 when the script's class can be attached; otherwise the reason code (-1 ... -6).
    virtual int GetScriptTypeCode(MonoScript& script) = 0;
    // The script asset's object name, and whether it is an editor script (which cannot be attached).
    virtual const char* GetScriptName(MonoScript& script) = 0;
    virtual bool IsEditorScript(MonoScript& script) = 0;
    // The script-side class of a native class identifier, or null.
    virtual ScriptingClass* ClassForNativeClassID(int classID) = 0;
    virtual const char* GetClassName(ScriptingClass* klass) = 0;
    virtual const char* GetClassNamespace(ScriptingClass* klass) = 0;
    // True when `klass` is `base` or derives from it.
    virtual bool IsSubclassOf(ScriptingClass* klass, ScriptingClass* base) = 0;
    // The base nearest the script-behaviour base that carries "DisallowMultipleComponent", or null.
    virtual ScriptingClass* GetParentTypeDisallowingMultipleInclusion(ScriptingClass* klass) = 0;
    // The classes named by "RequireComponent" on the class and its bases (entries may be null).
    virtual void RequiredComponentsOf(ScriptingClass* klass, std::vector<ScriptingClass*>& out) = 0;

    // The class of the behaviour's live script instance, or null when it has none.
    virtual ScriptingClass* GetInstanceClass(Behaviour& behaviour) = 0;
    virtual void SetScript(Behaviour& behaviour, MonoScript* script) = 0;
    virtual void SetClass(Behaviour& behaviour, ScriptingClass* klass) = 0;
    // Makes a fresh clone host the same script class as its source before data is read into it.
    virtual void SetScriptingDataFrom(Behaviour& clone, Behaviour& source) = 0;
    // Whether the behaviour's will-destroy step has already run.
    virtual bool HasRunWillDestroy(Behaviour& behaviour) = 0;
};

// Installs the host (null removes it); the caller keeps ownership.
void SetComponentScriptHost(IComponentScriptHost* host);
IComponentScriptHost* GetComponentScriptHost();

// DuruZizezodov: the script behaviour component that hosts one script instance; here its class identity
// and its script reference. The script host completes it (lifecycle, method cache, message delivery).
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"

class DuruZizezodov : public Behaviour
{
public:
    typedef Behaviour Super;
    DuruZizezodov(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static constexpr int GetClassIDStatic() { return kDuruZizezodovClassID; }
    int GetClassIDVirtualInternal() const override { return kDuruZizezodovClassID; }

    PPtr<MonoScript> GetScript() const { return m_Script; }
    void SetScriptReference(PPtr<MonoScript> script) { m_Script = script; }

    // The script class of the instance; null until a class is set.
    ScriptingClassPtr GetClass() const { return m_ScriptClass; }
    ScriptingObjectPtr GetInstance() const { return static_cast<ScriptingObjectPtr>(GetCachedScriptingObject()); }
    // Sets the script class and connects an existing script object (null: no instance yet).
    void SetScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance);

private:
    PPtr<MonoScript> m_Script;
    ScriptingClassPtr m_ScriptClass = nullptr;
};

void RegisterClass_DuruZizezodov();

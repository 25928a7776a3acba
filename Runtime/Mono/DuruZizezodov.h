// DuruZizezodov: the script behaviour component that hosts one script instance; here its class identity
// and its script reference. The script host completes it (lifecycle, method cache, message delivery).
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoScript.h"

class DuruZizezodov : public Behaviour
{
public:
    typedef Behaviour Super;
    DuruZizezodov(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static constexpr int GetClassIDStatic() { return kDuruZizezodovClassID; }
    int GetClassIDVirtualInternal() const override { return kDuruZizezodovClassID; }

    PPtr<MonoScript> GetScript() const { return m_Script; }
    void SetScriptReference(PPtr<MonoScript> script) { m_Script = script; }

private:
    PPtr<MonoScript> m_Script;
};

void RegisterClass_DuruZizezodov();

// Behaviour: a component that can be enabled and disabled and that joins the update lists of the
// behaviour managers exactly while it is enabled and its game object is active in the hierarchy.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"

// What the object model reads from a script behaviour's script asset without knowing the script host.
struct ScriptAssetInfo
{
    std::string className;
    std::string fullClassName;
    int executionOrder = 0;
};

class Behaviour : public Velto::Component
{
public:
    typedef Velto::Component Super;
    Behaviour(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kBehaviourClassID; }
    int GetClassIDVirtualInternal() const override { return kBehaviourClassID; }

    // Supplied by each concrete behaviour class.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);
    virtual void AddToManager() {}
    virtual void RemoveFromManager() {}

    // Script behaviours answer from their script asset; false when there is none (every other behaviour).
    virtual bool GetScriptAssetInfo(ScriptAssetInfo&) const { return false; }
    // Carries the script asset reference of a behaviour of the same class over (cloning).
    virtual void CopyScriptReferenceFrom(const Behaviour&) {}

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded != 0; }
    // Brings the enrolled state in line with (enabled and active).
    void UpdateEnabledState(bool active);
    // Sets the stored flag without enrolling (loaders).
    void SetEnabledNoUpdate(bool enabled) { m_Enabled = enabled ? 1 : 0; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Velto::DeactivateOperation operation) override;

    static void InitializeClass();
    static void CleanupClass();

private:
    uint8_t m_Enabled = 1;
    uint8_t m_IsAdded = 0;
};

void RegisterClass_Behaviour();

// OcclusionPortal: the component that opens and closes a gate of the level's occlusion data (a door in
// a doorway). The scene writes the gate index it stands for when it builds its occlusion setup.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/SerializeUtility.h"

class OcclusionPortal : public Velto::Component
{
public:
    typedef Velto::Component Super;
    OcclusionPortal(ObjectMemLabel label, ObjectCreationMode mode);

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kOcclusionPortalClassID; }
    int GetClassIDVirtualInternal() const override { return kOcclusionPortalClassID; }

    // Open when the portal has no game object or an inactive one; otherwise its open flag.
    bool CalculatePortalEnabled() const;
    bool GetIsOpen() const { return m_Open != 0; }
    // Tells the scene at once: the next cull sees the gate as it now is.
    void SetIsOpen(bool open);
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Velto::DeactivateOperation operation) override;

private:
    void UpdateGate(bool open);

    uint8_t m_Open = 1;
    int32_t m_PortalIndex = -1;
};

void RegisterClass_OcclusionPortal();

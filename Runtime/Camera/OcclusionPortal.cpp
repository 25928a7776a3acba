// OcclusionPortal: its stored open flag and the gate state it keeps current in the scene.
#include "Runtime/Camera/OcclusionPortal.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/Scene.h"

// Keeps a gate of the scene in step with the component's open flag. Loading, SetIsOpen and
// Deactivate all end in UpdateGate, which passes the state on to the scene under the stored portal
// index.
OcclusionPortal::OcclusionPortal(ObjectMemLabel label, ObjectCreationMode mode) : Component(label, mode) {}

template<class TransferFunction>
void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The flag is held as a byte but stored as a bool, so any nonzero value comes back as 1.
    bool open = m_Open != 0;
    transfer.Transfer(open, "m_Open");
    m_Open = open ? 1 : 0;
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)

bool OcclusionPortal::CalculatePortalEnabled() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return true;
    return m_Open != 0;
}

void OcclusionPortal::SetIsOpen(bool open)
{
    m_Open = open ? 1 : 0;
    UpdateGate(CalculatePortalEnabled());
}

void OcclusionPortal::UpdateGate(bool open)
{
    // The index is -1 until one is assigned; until then there is no gate to tell, and the flag
    // alone keeps the state.
    if (m_PortalIndex < 0)
        return;
    if (Velto::Scene* scene = Velto::GetScenePtr())
        scene->SetGateState(m_PortalIndex, open);
}

void OcclusionPortal::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateGate(CalculatePortalEnabled());
}

void OcclusionPortal::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // An inactive portal does not block the view.
    UpdateGate(true);
}

void RegisterClass_OcclusionPortal()
{
    RegisterInitializeClassCallback(kOcclusionPortalClassID, &RegisterClassWithSuper<OcclusionPortal>, nullptr,
                                    nullptr, nullptr);
}

// Behaviour: the enabled flag and the rule that keeps a behaviour enrolled exactly while it is enabled
// and active; the class callbacks own the four behaviour managers.
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ComponentStateVersion.h"
#include "Runtime/Serialize/SerializeUtility.h"

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the flag is stored; enrolment follows on awake.
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
    if (transfer.IsReading())
        Velto::ComponentStateChanged();
}

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    Velto::ComponentStateChanged();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    UpdateEnabledState(gameObject && gameObject->IsActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    const bool shouldBeAdded = active && m_Enabled;
    if (shouldBeAdded == (m_IsAdded != 0))
        return;
    m_IsAdded = shouldBeAdded ? 1 : 0;
    Velto::ComponentStateChanged();
    if (shouldBeAdded)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Velto::GameObject* gameObject = GetGameObjectPtr();
    UpdateEnabledState(gameObject && gameObject->IsActive());
}

void Behaviour::Deactivate(Velto::DeactivateOperation)
{
    if (!m_IsAdded)
        return;
    m_IsAdded = 0;
    Velto::ComponentStateChanged();
    RemoveFromManager();
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

void RegisterClass_Behaviour()
{
    RegisterInitializeClassCallback(kBehaviourClassID, &RegisterClassWithSuper<Behaviour>, &Behaviour::InitializeClass,
                                    nullptr, &Behaviour::CleanupClass);
}

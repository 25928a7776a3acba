// NavMeshSettings: level wake-up, the off-mesh forwards and the stored form.
#include "Runtime/NavMesh/NavMeshSettings.h"

#include "External/Recast/Detour/DetourNavMesh.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshManager.h"

NavMeshSettings::~NavMeshSettings()
{
    // A level load destroys the previous level's settings after the new ones woke up and built the crowd
    // over their own mesh: only the settings in use take the crowd down with them.
    if (GetNavMeshSettingsPtr() != this)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->CleanupMeshDependencies();
}

void NavMeshSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    if (NavMesh* mesh = m_NavMesh)
    {
        // Rebuilt from the blob on every level load, which also drops carved tiles.
        mesh->Create();
        manager->Initialize(mesh->GetInternalNavMesh(), mesh->GetHeightMeshQuery());
        return;
    }
    manager->CleanupMeshDependencies();
    manager->Initialize(nullptr, nullptr);
}

dtNavMesh* NavMeshSettings::GetInternalNavMesh() const
{
    NavMesh* mesh = m_NavMesh;
    return mesh != nullptr ? mesh->GetInternalNavMesh() : nullptr;
}

bool NavMeshSettings::SetOffMeshPolyInstanceID(unsigned int ref, int instanceID)
{
    dtNavMesh* mesh = GetInternalNavMesh();
    return mesh != nullptr && mesh->setOffMeshPolyInstanceID(ref, instanceID) == DT_SUCCESS;
}

void NavMeshSettings::SetOffMeshPolyCostOverride(unsigned int ref, float cost)
{
    if (dtNavMesh* mesh = GetInternalNavMesh())
        mesh->setOffMeshPolyCostOverride(ref, cost);
}

void NavMeshSettings::SetOffMeshPolyAccess(unsigned int ref, bool enabled)
{
    if (dtNavMesh* mesh = GetInternalNavMesh())
        mesh->setOffMeshPolyAccess(ref, enabled);
}

template<class TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

NavMeshSettings* GetNavMeshSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kNavMeshSettings);
    return manager != nullptr && manager->IsDerivedFrom(kNavMeshSettingsClassID)
               ? static_cast<NavMeshSettings*>(manager)
               : nullptr;
}

void RegisterClass_NavMeshSettings()
{
    RegisterInitializeClassCallback(kNavMeshSettingsClassID, &RegisterClassWithSuper<NavMeshSettings>,
                                    &InitializeNavMeshManager, nullptr, &CleanupNavMeshManager);
}

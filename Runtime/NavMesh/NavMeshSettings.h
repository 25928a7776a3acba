// NavMeshSettings: the level manager that names the level's navigation mesh and hands it to the
// navigation manager when the level wakes.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/NavMesh/NavMesh.h"

class dtNavMesh;

class NavMeshSettings : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    NavMeshSettings(ObjectMemLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
    ~NavMeshSettings() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kNavMeshSettingsClassID; }
    int GetClassIDVirtualInternal() const override { return kNavMeshSettingsClassID; }

    void Reset() override {}
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    dtNavMesh* GetInternalNavMesh() const;
    NavMesh* GetNavMesh() const { return m_NavMesh; }
    void SetNavMesh(NavMesh* mesh) { m_NavMesh = mesh; }

    bool SetOffMeshPolyInstanceID(unsigned int ref, int instanceID);
    void SetOffMeshPolyCostOverride(unsigned int ref, float cost);
    void SetOffMeshPolyAccess(unsigned int ref, bool enabled);

private:
    PPtr<NavMesh> m_NavMesh;
};

// Manager-context slot 21; null while no level is loaded.
NavMeshSettings* GetNavMeshSettingsPtr();

void RegisterClass_NavMeshSettings();

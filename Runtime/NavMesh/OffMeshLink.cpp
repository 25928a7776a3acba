// OffMeshLink: baked connections' owner, cost and access; dynamic links made, moved and dropped.
#include "Runtime/NavMesh/OffMeshLink.h"

#include "External/Recast/Detour/DetourNavMesh.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"

namespace
{
// Ties a link component either to a baked connection, named by m_DtPolyRef, or to a dynamic link
// it adds to the mesh itself, held in m_DynamicLink; 0 means none in both. AwakeFromLoad chooses:
// a baked reference without automatic updates only gets owner, cost and access, while other links
// register with the manager and are marked for update. UpdateMovedPositions then does the pending
// work, and UpdatePositions replaces the dynamic link by dropping the old one and adding a new
// one.
dtNavMesh* GetSettingsMesh()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    return settings != nullptr ? settings->GetInternalNavMesh() : nullptr;
}

void SetAccess(uint32_t ref, bool enabled)
{
    if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
        settings->SetOffMeshPolyAccess(ref, enabled);
}
} // namespace

// Both references start at 0 and the index at -1, so the destructor's DisableDynamic has nothing
// to undo on a link that was never used.
OffMeshLink::OffMeshLink(ObjectMemLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_NeedsUpdate(false), m_DynamicLink(0), m_ManagerIndex(-1)
{
    m_NavMeshLayer = 0;
    m_AutoUpdatePositions = false;
    m_DtPolyRef = 0;
    m_CostOverride = -1.0f;
    m_BiDirectional = true;
    m_Activated = true;
}

OffMeshLink::~OffMeshLink()
{
    DisableDynamic(true);
}

// Does nothing for a link that already has an index, so EnableDynamic can call it every time.
void OffMeshLink::Register()
{
    if (m_ManagerIndex == -1)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->RegisterOffMeshLink(*this, m_ManagerIndex);
}

void OffMeshLink::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_DtPolyRef == 0 || m_AutoUpdatePositions)
    {
        m_NeedsUpdate = true;
        Register();
        return;
    }
    // A baked link needs no dynamic one and no place in the manager's list, so leftovers of an
    // earlier dynamic setup go first.
    DisableDynamic(true);
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    // A reference the store refuses leaves cost and access alone.
    if (settings == nullptr || !settings->SetOffMeshPolyInstanceID(m_DtPolyRef, GetInstanceID()))
        return;
    settings->SetOffMeshPolyCostOverride(m_DtPolyRef, m_CostOverride);
    settings->SetOffMeshPolyAccess(m_DtPolyRef, m_Activated);
}

void OffMeshLink::AddToManager()
{
    if (m_DtPolyRef != 0)
        SetAccess(m_DtPolyRef, m_Activated);
    else
        UpdatePositions();
}

void OffMeshLink::RemoveFromManager()
{
    if (m_DtPolyRef != 0)
        SetAccess(m_DtPolyRef, m_Activated);
    DisableDynamic(true);
}

void OffMeshLink::DisableDynamic(bool unregister)
{
    if (unregister && m_ManagerIndex != -1)
    {
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->UnregisterOffMeshLink(m_ManagerIndex);
        // Cleared even without a manager, so a later Register can start afresh.
        m_ManagerIndex = -1;
    }
    if (m_DynamicLink != 0)
        if (dtNavMesh* mesh = GetSettingsMesh())
            mesh->RemoveDynamicOffMeshLink(m_DynamicLink);
    // The reference is forgotten even when the mesh is gone, as it has no meaning outside that
    // mesh.
    m_DynamicLink = 0;
}

// Registers before any of the checks, so a link that cannot be added now, for want of an end or a
// mesh, is still known to the manager.
void OffMeshLink::EnableDynamic()
{
    Register();
    if (m_DynamicLink != 0 || !m_Activated)
        return;
    Transform* start = m_Start;
    Transform* end = m_End;
    if (start == nullptr || end == nullptr || m_NavMeshLayer == kNotWalkableLayer)
        return;
    dtNavMesh* mesh = GetSettingsMesh();
    if (mesh == nullptr)
        return;
    const Vector3f a = start->GetPosition();
    const Vector3f b = end->GetPosition();
    m_DynamicLink = mesh->AddDynamicOffMeshLink(&a.x, &b.x, GetInstanceID(), m_BiDirectional,
                                                static_cast<unsigned char>(m_NavMeshLayer));
    // A result of 0 means the mesh took no link, and there is nothing to set a cost on.
    if (m_DynamicLink != 0)
        mesh->setOffMeshPolyCostOverride(m_DynamicLink, m_CostOverride);
}

void OffMeshLink::UpdatePositions()
{
    // An inactive object leaves early with m_NeedsUpdate untouched, so a pending update waits
    // until it is active.
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    // The baked connection is closed first, so that it and its dynamic replacement are not open
    // together.
    SetAccess(m_DtPolyRef, false);
    // Passing false keeps the registration, since the link is added again at once.
    DisableDynamic(false);
    EnableDynamic();
    m_NeedsUpdate = false;
}

// A pending update goes ahead even without m_AutoUpdatePositions; that flag only governs the
// search for moved ends.
void OffMeshLink::UpdateMovedPositions()
{
    if (m_NeedsUpdate)
    {
        UpdatePositions();
        return;
    }
    if (!m_AutoUpdatePositions)
        return;
    m_NeedsUpdate = ShouldUpdateDynamic();
    if (m_NeedsUpdate)
        UpdatePositions();
}

bool OffMeshLink::ShouldUpdateDynamic() const
{
    Transform* start = m_Start;
    Transform* end = m_End;
    if (start == nullptr || end == nullptr)
        return false;
    // With both ends present but no link, each call asks for another attempt.
    if (m_DynamicLink == 0)
        return true;
    const dtNavMesh* mesh = GetSettingsMesh();
    if (mesh == nullptr)
        return false;
    const dtDynamicOffMeshLinkData* record = mesh->GetDynamicOffMeshLinkData(m_DynamicLink);
    if (record == nullptr)
        return true;
    // An end counts as moved once it is at least the connection's radius from its recorded place.
    // Radius 0.5 gives 0.25: a move of 0.4 (0.16) is ignored, one of 0.5 triggers.
    const float r2 = record->con.rad * record->con.rad;
    const Vector3f a = start->GetPosition();
    const Vector3f b = end->GetPosition();
    const float* p = record->con.pos;
    return SqrMagnitude(a - Vector3f(p[0], p[1], p[2])) >= r2 || SqrMagnitude(b - Vector3f(p[3], p[4], p[5])) >= r2;
}

// Only stores the transform; an existing link keeps its old end until UpdatePositions runs.
void OffMeshLink::SetStart(Transform* start)
{
    m_Start = start;
}

void OffMeshLink::SetEnd(Transform* end)
{
    m_End = end;
}

// Forgets the link without a call to the mesh, unlike DisableDynamic.
void OffMeshLink::OnNavMeshCleanup()
{
    m_DynamicLink = 0;
}

// The old reference does not carry over to the changed mesh, so the link is marked to be added
// again by the next UpdateMovedPositions.
void OffMeshLink::OnNavMeshChanged()
{
    m_DynamicLink = 0;
    m_NeedsUpdate = true;
}

// The dynamic reference, manager index and pending flag are run-time state and are not stored;
// AwakeFromLoad sets them up again.
template<class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", kMetaHidden);
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
}

IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

void RegisterClass_OffMeshLink()
{
    RegisterInitializeClassCallback(kOffMeshLinkClassID, &RegisterClassWithSuper<OffMeshLink>, nullptr, nullptr,
                                    nullptr);
}

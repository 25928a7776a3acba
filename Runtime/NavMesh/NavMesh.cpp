// NavMesh: building the store from the blob, the height query, clean-up and the stored form.
#include "Runtime/NavMesh/NavMesh.h"

#include "External/Recast/Detour/DetourNavMesh.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Turns the stored byte blob into a live tile store with its query and, where the data calls for
// it, a height query. Waking runs Create, which starts with Cleanup, so a build that fails leaves
// all three pointers null. The result then goes to the manager if the level's settings use this
// asset. Cleanup must reach the manager before the store is freed, because a crowd may still be
// built over it.
const int kQueryNodeCount = 2048;
// The probe starts this many climb heights above the point.
const float kVerticalRangeFactor = 1.05f;
} // namespace

NavMesh::NavMesh(ObjectMemLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_AgentDimensions(0.0f, 0.0f, 0.0f)
{
}

NavMesh::~NavMesh()
{
    Cleanup();
}

void NavMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Create();
    // Rebuilding frees the store the crowd was built over; when a level load wakes the asset after the
    // level's settings, the crowd is built again over the new store.
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (settings != nullptr && manager != nullptr && settings->GetNavMesh() == this)
        manager->Initialize(m_NavMesh, GetHeightMeshQuery());
}

void NavMesh::SetMeshData(const uint8_t* data, size_t size)
{
    // Replaces the stored bytes only; the tile store is not rebuilt until Create is called.
    m_MeshData.clear();
    m_MeshData.resize_initialized(size);
    for (size_t i = 0; i < size; ++i)
        m_MeshData[i] = data[i];
}

void NavMesh::Create()
{
    Cleanup();
    if (m_MeshData.empty())
        return;
    m_NavMesh = dtAllocNavMesh();
    if (m_NavMesh == nullptr ||
        dtStatusFailed(m_NavMesh->initTiles(m_MeshData.data(), static_cast<int>(m_MeshData.size()))))
    {
        ErrorString("Creating NavMesh failed");
        Cleanup();
        return;
    }
    // A blob that is accepted but holds no tiles counts as no mesh: everything is freed without an
    // error.
    if (m_NavMesh->getTileCount() == 0)
    {
        Cleanup();
        return;
    }
    m_NavMeshQuery = dtAllocNavMeshQuery(m_NavMesh, kQueryNodeCount);
    if (m_NavMeshQuery == nullptr)
    {
        ErrorString("Creating NavMesh failed");
        Cleanup();
        return;
    }
    const dtMeshTile* tile = m_NavMesh->getMaxTiles() > 0 ? m_NavMesh->getTile(0) : nullptr;
    // Agent sizes come from the first tile's header. Without one they fall back to 1 in each axis,
    // and the store and query are kept without a height query.
    if (tile == nullptr || tile->header == nullptr)
    {
        m_AgentDimensions = Vector3f(1.0f, 1.0f, 1.0f);
        return;
    }
    const dtMeshHeader& header = *tile->header;
    m_AgentDimensions = Vector3f(header.walkableRadius, header.walkableHeight, header.walkableRadius);
    // Decided once per build: terrains added later to an asset that had neither source get no
    // height query until the next Create.
    if ((header.flags & DT_MESH_HEADER_HEIGHT_MESH) != 0 || !m_Heightmaps.empty())
    {
        m_HeightMeshQuery = VELTO_NEW(HeightMeshQuery, kMemNavigation)();
        // The array goes in by address, so later edits to m_Heightmaps are seen. A climb of 0.4
        // gives a range of 0.42.
        m_HeightMeshQuery->Init(&m_Heightmaps, header.walkableClimb * kVerticalRangeFactor);
        m_NavMeshQuery->setHeightQuery(m_HeightMeshQuery);
    }
}

void NavMesh::Cleanup()
{
    if (m_NavMesh != nullptr)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->CleanupMeshDependencies(m_NavMesh);
    dtFreeNavMesh(m_NavMesh);
    dtFreeNavMeshQuery(m_NavMeshQuery);
    if (m_HeightMeshQuery != nullptr)
        VELTO_DELETE(m_HeightMeshQuery, kMemNavigation);
    // Cleared so that a later Cleanup, from Create or the destructor, does not free the same
    // objects twice.
    m_NavMesh = nullptr;
    m_NavMeshQuery = nullptr;
    m_HeightMeshQuery = nullptr;
}

template<class TransferFunction>
void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MeshData, "m_MeshData");
    // The blob can have any byte length, so the stream is aligned before the terrains.
    transfer.Align();
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
}

IMPLEMENT_OBJECT_SERIALIZE(NavMesh)

void RegisterClass_NavMesh()
{
    RegisterInitializeClassCallback(kNavMeshClassID, &RegisterClassWithSuper<NavMesh>, nullptr, nullptr, nullptr);
}

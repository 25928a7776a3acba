// NavMesh: the asset carrying a level's baked navigation tiles and terrains; builds the tile store, its
// query and the height query when it wakes.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/NavMesh/HeightmapData.h"
#include "Runtime/Serialize/SerializeUtility.h"

class dtNavMesh;
class dtNavMeshQuery;
class HeightMeshQuery;

class NavMesh : public NamedObject
{
public:
    typedef NamedObject Super;
    NavMesh(ObjectMemLabel label, ObjectCreationMode mode);
    ~NavMesh() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kNavMeshClassID; }
    int GetClassIDVirtualInternal() const override { return kNavMeshClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Rebuilds the store from m_MeshData; a blob the store refuses logs "Creating NavMesh failed".
    void Create();
    // Tears down a crowd over the store, then frees store, query and height query.
    void Cleanup();

    dtNavMesh* GetInternalNavMesh() const { return m_NavMesh; }
    dtNavMeshQuery* GetInternalNavMeshQuery() const { return m_NavMeshQuery; }
    HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightMeshQuery; }
    const Vector3f& GetAgentDimensions() const { return m_AgentDimensions; }

    const dynamic_array<uint8_t>& GetMeshData() const { return m_MeshData; }
    void SetMeshData(const uint8_t* data, size_t size);
    dynamic_array<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }

private:
    Vector3f m_AgentDimensions;
    dynamic_array<uint8_t> m_MeshData;
    dynamic_array<HeightmapData> m_Heightmaps;
    dtNavMesh* m_NavMesh = nullptr;
    dtNavMeshQuery* m_NavMeshQuery = nullptr;
    HeightMeshQuery* m_HeightMeshQuery = nullptr;
};

void RegisterClass_NavMesh();

// MeshRenderer: the renderer that draws a mesh with its materials, one sub-mesh per material slot. It
// learns its mesh from the mesh filter, draws a private scaled copy under non-uniform scale, gives the
// culling its local bounds, and draws queued runs of instances as static or dynamic batches.
#pragma once

#include <memory>

#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/Matrix4x4.h"

class Mesh;

class MeshRenderer : public Renderer
{
public:
    typedef Renderer Super;
    MeshRenderer(ObjectMemLabel label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kMeshRendererClassID; }
    int GetClassIDVirtualInternal() const override { return kMeshRendererClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Velto::DeactivateOperation operation) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_SharedMesh; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void UpdateCachedMesh();
    // Null, the cached mesh, or the scaled copy.
    Mesh* GetMeshUsedForRendering();
    bool HasScaledMesh() const { return m_ScaledMesh != nullptr; }
    void FreeScaledMesh();

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void UpdateLocalAABB() override;
    void SetSubsetIndex(int slot, int subMesh) override;
    int GetStaticBatchIndex() const override;
    int GetMeshIDSmall() const override;

    // Whether one instance of this many vertices over these channels may join a dynamic batch.
    static bool CanUseDynamicBatching(const Mesh& mesh, unsigned channelMask, unsigned vertexCount);
    // The batch queue's entry for runs of two or more mesh-renderer instances.
    static void RenderMultiple(const BatchInstanceData* instances, size_t count, const ChannelAssigns& channels);

    static void InitializeClass();

    // Message handling.
    void OnTransformChanged(int changeMask);
    void OnMeshBoundsChanged();
    void OnMeshDeleted() { m_CachedMesh = nullptr; }
    void OnMeshModified();

private:
    struct ScaledMeshBuffer
    {
        Matrix4x4f scaleMatrix;
        Mesh* mesh = nullptr;
    };

    UserListNode m_MeshNode;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_SharedMesh;
    std::unique_ptr<ScaledMeshBuffer> m_ScaledMesh;
    bool m_ScaledMeshDirty = true;
    bool m_MeshWasModified = false;
};

void RegisterClass_MeshRenderer();

// One-frame renderers: a mesh drawn with a matrix, a material and a layer for exactly one frame, with no
// game object. They are culled, sorted, lit and drawn like component renderers from two kinds of list,
// the scene's (every camera; emptied by the player loop after presenting) and a camera's own (emptied
// after that camera renders). Each class takes its objects from its own block pool: terrain details and
// canvas batches create many per frame.
#pragma once

#include <cstdint>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/IntermediateUsers.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Containers/dynamic_array.h"

class Camera;
class Mesh;

class IntermediateRenderer : public BaseRenderer, public IntermediateUser
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // Layers outside 0..31 become 0; the placement is fixed from here on.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Velto::Material> material, int layer,
                    bool castShadows, bool receiveShadows);

    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Velto::Material> GetMaterial(int) const override { return m_Material; }
    uint32_t GetLayerMask() const { return 1u << uint32_t(m_Layer); }
    // Layers outside 0..31 become 0 (renderers reconfigured every frame, such as terrain trees).
    void SetLayer(int layer) { m_Layer = (layer < 0 || layer > 31) ? 0 : layer; }
    void OnAssetBoundsChanged() override {}

    // Callers fill the property block before the frame renders (then recompute its hash).
    MaterialPropertyBlock& GetPropertyBlock();
    void SetGlobalLayeringData(uint32_t data) { m_GlobalLayeringData = data; }

    // Returns the block to the class's pool.
    virtual void Destroy() = 0;

private:
    PPtr<Velto::Material> m_Material;
    int32_t m_Layer = 0;
};

class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    MeshIntermediateRenderer() = default;
    ~MeshIntermediateRenderer() override;

    // Links into the mesh's user list; a sub-mesh index outside the mesh's range becomes 0.
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, PPtr<Velto::Material> material,
                    int layer, bool castShadows, bool receiveShadows, int subMeshIndex);

    // Draws the stored sub-mesh whatever subset is asked; nothing once the mesh is gone.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int GetSubsetIndex(int) const override { return m_SubMeshIndex; }
    void OnAssetDeleted() override;
    void Destroy() override;

    Mesh* GetMesh() const { return m_Mesh; }

    static void StaticInitialize();
    static void StaticDestroy();

protected:
    Mesh* m_Mesh = nullptr;
    int32_t m_SubMeshIndex = 0;
};

class MeshIntermediateRendererWithDistanceSortingOrder : public MeshIntermediateRenderer
{
public:
    explicit MeshIntermediateRendererWithDistanceSortingOrder(uint16_t priority) : m_DistanceSortPriority(priority) {}
    int GetDistanceSortPriority() const override { return m_DistanceSortPriority; }
    void Destroy() override;

    static void StaticInitialize();
    static void StaticDestroy();

private:
    uint16_t m_DistanceSortPriority;
};

// A flat list of nodes and world bounds that culling reads directly.
class IntermediateRenderers
{
public:
    IntermediateRenderers() = default;
    ~IntermediateRenderers() { Clear(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    void Add(IntermediateRenderer* renderer, int layer);
    // Destroys the renderers from `first` on and keeps the ones before it with their bounds.
    void Clear(size_t first = 0);

    const SceneNode* GetSceneNodes() const { return m_SceneNodes.data(); }
    const AABB* GetBoundingBoxes() const { return m_BoundingBoxes.data(); }
    size_t GetRendererCount() const { return m_SceneNodes.size(); }

private:
    dynamic_array<SceneNode> m_SceneNodes;
    dynamic_array<AABB> m_BoundingBoxes;
};

// Camera null: every camera of the frame (the scene's list). A null mesh draws nothing.
IntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Velto::Material> material,
                                                  int layer, bool castShadows, bool receiveShadows, int subMeshIndex,
                                                  Camera* camera);
IntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                                  PPtr<Velto::Material> material, int layer, bool castShadows,
                                                  bool receiveShadows, int subMeshIndex, Camera* camera);
IntermediateRenderer* AddMeshIntermediateRendererWithDistanceSortOrder(const Matrix4x4f& matrix, Mesh* mesh,
                                                                       uint16_t sortPriority, const AABB& localBounds,
                                                                       PPtr<Velto::Material> material, int layer,
                                                                       bool castShadows, bool receiveShadows,
                                                                       int subMeshIndex, Camera* camera);

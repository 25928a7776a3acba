// TreeRenderer: the trees of one terrain for one camera. Near trees are full meshes (one one-frame-style
// mesh renderer per tree and sub-mesh, made once and handed to scene culling) bent by the wind and faded
// toward a flat shape; trees beyond the billboard distance are camera-facing billboards textured from the
// imposter texture, a whole leaf of the spatial tree sharing one mesh; trees beyond the tree distance are
// not drawn. Without render textures there are no billboards.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TreeBinaryTree.h"

class Camera;
class Light;
class Mesh;
namespace Velto
{
class Material;
}

// A mesh renderer in the tree renderer's arena: destroying it releases no memory.
class TreeMeshIntermediateRenderer : public MeshIntermediateRenderer
{
public:
    // This frame's layer, shadows, lightmap index and properties.
    void Update(int layer, bool shadows, int lightmapIndex, const MaterialPropertyBlock& block);
    void Destroy() override { this->~TreeMeshIntermediateRenderer(); }
};

class TreeRenderer
{
public:
    static const int kMaxTreesPerLeaf = 500;

    TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // Adds the tree the database has just appended.
    void InjectTree(const TreeInstance& tree);
    void RemoveTrees(const Vector3f& centre, float radius, int prototypeIndex);
    void ReloadTrees(int maxPerLeaf = kMaxTreesPerLeaf);
    // The maximum full-detail count is accepted and not used.
    void Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                float crossFade, int maxFullDetail, int layer);
    void CollectTreeRenderers(TerrainSceneNodes& nodes, TerrainBoundingBoxes& bounds) const;

    bool IsInert() const { return m_Database == nullptr; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    const std::vector<int>& GetFullTrees() const { return m_FullTrees; }
    const std::vector<TreeBinaryTree*>& GetRenderedBatches() const { return m_RenderedBatches; }
    const std::vector<int>& GetSingleBillboards() const { return m_SingleBillboards; }
    Mesh* GetSingleBillboardsMesh() const { return m_SingleBillboardsMesh; }
    float GetCrossFade() const { return m_CrossFade; }
    float GetSqrTreeDistance() const { return m_SqrTreeDistance; }
    float GetSqrFadeDistance() const { return m_SqrFadeDistance; }
    const std::pair<int, int>& GetRange(int instance) const { return m_Ranges[size_t(instance)]; }
    TreeMeshIntermediateRenderer* GetMeshRenderer(int sceneNode) const;
    TreeBinaryTree* GetSpatialTree() const { return m_Tree.get(); }
    ImposterRenderTexture* GetImposters() const { return m_Imposters.get(); }
    Velto::Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    const MaterialPropertyBlock& GetBillboardProperties() const { return m_BillboardProperties; }

    // The billboard mesh of the listed trees: four vertices a tree, with indices when asked.
    void GenerateBillboardMesh(Mesh& mesh, const std::vector<int>& instances, bool withIndices) const;

private:
    class Arena;

    void CreateTreeRenderer(int instance);
    void DeleteTreeRenderers();
    void CleanupBillboardMeshes();
    void RenderRecurse(TreeBinaryTree* node, const Vector3f& eye);
    void RenderBatch(TreeBinaryTree& leaf);
    void SortBillboards(TreeBinaryTree& leaf, int cell);
    void UpdateShaderProps(const Camera& camera);
    void RenderMeshIdentityMatrix(Mesh& mesh, int layer, Camera& camera);
    void UpdateFullTree(int instance, float fade, float time, float b2, const Vector3f& forward, int layer);

    TreeDatabase* m_Database = nullptr;
    Velto::Material* m_BillboardMaterial = nullptr;
    int m_BillboardMaterialID = 0;
    MaterialPropertyBlock m_BillboardProperties;
    Vector3f m_TerrainSize;
    Vector3f m_Position;
    std::unique_ptr<TreeBinaryTree> m_Tree;
    float m_SqrTreeDistance = 0.0f;
    float m_CrossFade = 0.0f;
    float m_SqrFadeDistance = 0.0f;
    int m_LightmapIndex = -1;
    Mesh* m_SingleBillboardsMesh = nullptr;
    std::vector<int> m_FullTrees;
    std::vector<int> m_SingleBillboards;
    std::vector<TreeBinaryTree*> m_RenderedBatches;
    std::unique_ptr<ImposterRenderTexture> m_Imposters;
    std::unique_ptr<Arena> m_Arena;
    dynamic_array<SceneNode> m_SceneNodes;
    dynamic_array<AABB> m_RendererBounds;
    std::vector<std::pair<int, int>> m_Ranges;
    Plane m_Frustum[6];
    int m_Layer = 0;
    Camera* m_Camera = nullptr;
};

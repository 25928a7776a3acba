// TerrainRenderer: the height surface of one terrain as one camera sees it. A quadtree over the heightmap's
// patches picks per region the coarsest level whose height error stays under a screen-space pixel error,
// keeps drawn neighbours (across neighbouring terrains too) at most one level apart, stitches borders
// between levels, keeps one device buffer per drawn patch and hands each drawn patch to the camera as
// one-frame renderers (QuadTreeNodeRenderer).
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/Heightmap.h"

class Camera;
class ChannelAssigns;
class SplatMaterials;
class TerrainData;
class TerrainRenderer;
class VBO;
namespace Velto
{
class Material;
}

struct QuadTreeNode
{
    enum State
    {
        kHidden = 0, // covered by a drawn ancestor, or below the chosen level
        kSplit = 1,  // its children decide
        kDrawn = 2,
    };
    enum Flags
    {
        kNear = 1,             // drawn with the splat passes, not the base map
        kRebuildVertices = 2,
        kRebuildIndices = 4,
    };

    VBO* vbo = nullptr;
    SubMesh subMesh;
    int edgeMask = -1;
    float error = 1.0f;
    int state = kHidden;
    int previousState = kHidden;
    int x = 0, z = 0, level = 0;
    AABB bounds; // world space
    uint8_t flags = 0;
};

// One drawn patch for one pass, for one frame. Its blocks come from the "QuadTreeNodeRenderer" pool.
class QuadTreeNodeRenderer : public MeshIntermediateRenderer
{
public:
    QuadTreeNodeRenderer() = default;
    ~QuadTreeNodeRenderer() override;
    // Links to the terrain renderer, which detaches it should it go before the frame is drawn.
    void Setup(TerrainRenderer* terrain, QuadTreeNode* node);
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void Destroy() override;

    TerrainRenderer* GetTerrainRenderer() const { return m_Terrain; }
    QuadTreeNode* GetNode() const { return m_Node; }

    static void StaticInitialize();
    static void StaticDestroy();

private:
    friend class TerrainRenderer;
    TerrainRenderer* m_Terrain = nullptr;
    QuadTreeNode* m_Node = nullptr;
    int m_SubmittedIndex = -1;
};

class TerrainRenderer : public TerrainRendererNeighbors
{
public:
    // Neighbour slots, in the order SetNeighbors takes them.
    enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

    // The instance identifier is accepted and not used.
    TerrainRenderer(int instanceID, PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    ~TerrainRenderer() override;
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    // Level selection: maximum level (0 finest), pixel error, base-map distance.
    void RenderStep1(Camera& camera, int maxLevel, float pixelError, float basemapDistance);
    // Level transitions: no drawn node borders one more than a level coarser.
    void RenderStep2();
    // Buffer upkeep and submission to the camera.
    void RenderStep3(Camera& camera, int layer, bool castShadows, Velto::Material* templateMaterial);

    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom);
    TerrainRenderer* GetNeighbor(Side side) const { return m_Neighbors[side]; }

    void ReloadAll();
    void ReloadPrecomputedError();
    void ReloadBounds();
    void CleanupMeshes();
    void UnloadVBOFromGfxDevice();
    void ReloadVBOToGfxDevice() {}

    QuadTreeNode* GetNode(int x, int z, int level);
    QuadTreeNode* GetNodeAndRenderer(int x, int z, int level, TerrainRenderer*& renderer);
    // The same-level node beside a node: 0 (x - 1), 1 (x + 1), 2 (z + 1), 3 (z - 1).
    QuadTreeNode* FindNeighbor(const QuadTreeNode& node, int direction);
    QuadTreeNode* FindNeighborAndRenderer(const QuadTreeNode& node, int direction, TerrainRenderer*& renderer);
    // Child i one level finer: 0 (2x, 2z), 1 (2x+1, 2z), 2 (2x, 2z+1), 3 (2x+1, 2z+1).
    QuadTreeNode* FindChild(const QuadTreeNode& node, int i);
    int CalculateEdgeMask(const QuadTreeNode& node);
    static float CalculateSqrDistance(const Vector3f& point, const AABB& bounds);

    VBO* CreateVBO();
    void RemoveMesh(QuadTreeNode& node);
    // Fills the node's buffer as its flags ask and draws it (QuadTreeNodeRenderer::Render).
    void DrawNode(QuadTreeNode& node, const ChannelAssigns& channels, const MaterialPropertyBlock* properties);

    QuadTreeNodeRenderer* AddQuadTreeNodeRenderer(const Matrix4x4f& matrix, const AABB& localBounds,
                                                  PPtr<Velto::Material> material, int layer, bool castShadows,
                                                  bool receiveShadows, Camera* camera);

    // Border reads of the heightmap step into the neighbours whose asset still resolves.
    const Heightmap* GetNeighborHeightmap(int side, const TerrainRendererNeighbors** renderer) const override;

    TerrainData* GetTerrainData() const;
    PPtr<TerrainData> GetTerrainDataPPtr() const { return m_TerrainData; }
    int GetLevels() const { return m_Levels; }
    std::vector<QuadTreeNode>& GetNodes() { return m_Nodes; }
    QuadTreeNode& GetRoot() { return m_Nodes.back(); }
    size_t GetSpareBufferCount() const { return m_SpareBuffers.size(); }
    const Vector3f& GetPosition() const { return m_Position; }
    float GetLevelOfDetailFactor() const { return m_LevelOfDetailFactor; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

private:
    friend class QuadTreeNodeRenderer;
    void SetupNodes();
    void SelectLevel(QuadTreeNode& node);
    void HideDescendants(QuadTreeNode& node);
    void MarkDrawn(QuadTreeNode& node, float sqrDistance);
    void TransitionNode(QuadTreeNode& node);
    void ForceSplitParent(QuadTreeNode& parent);
    void UpkeepNode(QuadTreeNode& node);
    void ReleaseSubtree(QuadTreeNode& node);
    void ReleaseChildren(QuadTreeNode& node);
    void SubmitNode(QuadTreeNode& node);
    void Track(QuadTreeNodeRenderer& renderer);
    void Forget(QuadTreeNodeRenderer& renderer);
    void DetachSubmitted();
    QuadTreeNode* GetParent(const QuadTreeNode& node);

    TerrainRenderer* m_Neighbors[4] = {nullptr, nullptr, nullptr, nullptr};
    std::vector<QuadTreeNode> m_Nodes;
    int m_Levels = 0;
    SplatMaterials* m_SplatMaterials = nullptr;
    Vector3f m_Position;
    bool m_CastShadows = false;

    Vector3f m_CameraPosition;
    int m_MaxLevel = 0;
    float m_LevelOfDetailFactor = 0.0f;
    float m_SqrBasemapDistance = 0.0f;

    int m_Layer = 0;
    Camera* m_Camera = nullptr;
    Velto::Material* m_BasemapMaterial = nullptr;
    Velto::Material** m_PassMaterials = nullptr;
    int m_PassCount = 0;

    PPtr<TerrainData> m_TerrainData;
    int m_LightmapIndex = -1;
    std::vector<VBO*> m_SpareBuffers;
    // Patch renderers handed to cameras and not yet dropped: a renderer that goes (or rebuilds its nodes)
    // before a camera draws them detaches them, so they draw nothing rather than read freed nodes.
    std::vector<QuadTreeNodeRenderer*> m_Submitted;
};

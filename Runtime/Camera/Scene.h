// Velto::Scene: the one registry of everything a camera can cull. Each renderer that should be drawn
// owns one node (layer, LOD data, flags) with its world bounds and a visibility byte in parallel flat
// arrays, so culling walks boxes and never game objects. Nodes 0..S-1 stand for the occlusion data's
// objects (S is 0 without data): their slots never move, and a renderer that is not loaded leaves a
// placeholder. The other nodes are dynamic: removing one moves the last node into its slot and tells
// the moved renderer its new index.
// While additions and removals are refused (visibility and will-render callbacks), additions answer -1
// and removals are deferred to the end of the camera's render.
#pragma once

#include <cstdint>

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Containers/dynamic_array.h"

namespace Velto
{
class Scene
{
public:
    // Visibility byte bits.
    enum
    {
        kVisibleThisFrame = 1,
        kVisiblePreviousFrame = 2,
        kBecameVisibleCalled = 4,
    };

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene-settings class hooks: create the empty scene; destroy it.
    static void InitializeClass();
    static void CleanupClass();

    // The node index, or -1 while additions are refused.
    int AddRenderer(BaseRenderer& renderer);
    // The node's former renderer; null with an error for a bad index.
    BaseRenderer* RemoveRenderer(int index);
    void RecalculateDirtyBounds();
    // true raises the refusal count, false lowers it.
    void SetPreventAddRemoveRenderer(bool prevent);
    bool IsPreventAddRemoveRenderer() const { return m_AddRemoveRefusals > 0; }

    // Marks the culled nodes visible this frame and tells each renderer that became visible; true when
    // any renderer was told (its handler may have moved things).
    bool NotifyVisible(const CullingOutput& output);
    void NotifyInvisible();
    void BeginCameraRender();
    void EndCameraRender();

    void InitializeUmbra();
    void CleanupUmbra();
    void CleanupPVSAndRequestRebuild();
    // Empties the scene-wide one-frame renderers.
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(0); }
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }

    // ---- Node access ----
    int GetNodeCount() const { return int(m_Nodes.size()); }
    SceneNode& GetRendererNode(int index) { return m_Nodes[size_t(index)]; }
    const SceneNode& GetRendererNode(int index) const { return m_Nodes[size_t(index)]; }
    AABB& GetRendererAABB(int index) { return m_NodeBounds[size_t(index)]; }
    uint8_t GetVisibility(int index) const { return m_NodeVisibility[size_t(index)]; }
    // Lists the node for a bounds refresh before the next cull (once until refreshed).
    void SetDirtyAABB(int index);

    const SceneNode* GetStaticSceneNodes() const { return m_Nodes.data(); }
    const AABB* GetStaticBoundingBoxes() const { return m_NodeBounds.data(); }
    int GetStaticObjectCount() const { return m_StaticCount; }
    const SceneNode* GetDynamicSceneNodes() const { return m_Nodes.data() + m_StaticCount; }
    const AABB* GetDynamicBoundingBoxes() const { return m_NodeBounds.data() + m_StaticCount; }
    int GetDynamicObjectCount() const { return int(m_Nodes.size()) - m_StaticCount; }
    const UmbraTomeData& GetUmbraTome() const { return m_OcclusionData; }
    Occlusion::QueryExt* GetUmbraQuery() const { return m_OcclusionQuery; }
    // Opens or closes a gate of the occlusion data (an occlusion portal's door); ignored without it.
    void SetGateState(int gate, bool open);
    bool GetGateState(int gate) const;

private:
    void RemoveRendererNow(int index);
    void SwapNodes(int a, int b);

    dynamic_array<int32_t> m_PendingRemovals;
    IntermediateRenderers m_IntermediateRenderers;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_NodeBounds;
    dynamic_array<uint8_t> m_NodeVisibility;
    dynamic_array<int32_t> m_DirtyNodes;
    Occlusion::QueryExt* m_OcclusionQuery = nullptr;
    uint8_t* m_GateStates = nullptr;
    Occlusion::GateStateVector* m_GateStateVector = nullptr;
    UmbraTomeData m_OcclusionData;
    int32_t m_AddRemoveRefusals = 0;
    bool m_RebuildOcclusion = false;
    // S: the occlusion data's object count; 0 without occlusion data.
    int32_t m_StaticCount = 0;
};

// The scene; created by InitializeClass (tests may call it themselves).
Scene& GetScene();
// Null before InitializeClass and after CleanupClass.
Scene* GetScenePtr();
} // namespace Velto

// Renderer: the abstract base of drawable components. A component towards the object model and a
// BaseRenderer towards culling and the render loops: material slots, static-batch subset indices, the
// lightmap slot (which level loading shifts when an additive level's lightmaps join), light-probe use,
// sorting layer and order, and membership in the scene registry. Joining the scene is deferred to the
// renderer update pass (the renderer queues itself); leaving is immediate.
#pragma once

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

class MaterialPropertyBlock;
class Transform;

// The material class builds above the renderers, so its slots name it without its definition; the stored
// type name is given here instead of being read from the class.
template<>
const char* PPtrTypeString<Velto::Material>();

class Renderer;

// A link of the global renderer update list; a node whose previous link is null is not in the list.
struct RendererListNode
{
    RendererListNode* prev = nullptr;
    RendererListNode* next = nullptr;
    Renderer* owner = nullptr;
    bool IsInList() const { return prev != nullptr; }
};

class Renderer : public Velto::Component, public BaseRenderer
{
public:
    typedef Velto::Component Super;
    typedef std::vector<PPtr<Velto::Material>> MaterialArray;

    Renderer(ObjectMemLabel label, ObjectCreationMode mode, RendererType type = kRendererUnknown);
    ~Renderer() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kRendererClassID; }
    int GetClassIDVirtualInternal() const override { return kRendererClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void SmartReset() override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    // The base draws nothing; each renderer type draws its own subsets.
    void Render(int, const ChannelAssigns&) override {}

    // ---- Scene membership ----
    bool ShouldBeInScene() const;
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool GetVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    int GetSceneHandle() const override { return m_SceneHandle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    bool IsQueuedForUpdate() const { return m_UpdateListNode.IsInList(); }
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int GetLayer() const override;
    void LayerMaskChanged();
    virtual void UpdateRenderer();
    void UpdateSceneHandle();
    void UpdateLODGroup();
    void RemoveFromScene();
    void NotifySceneHandleChange(int handle) override { m_SceneHandle = handle; }
    void UpdateManagerState(bool active);
    // The renderer update pass: every queued renderer joins, refreshes or leaves the scene.
    static void UpdateAllRenderersInternal();

    // ---- Lightmap ----
    void SetLightmapIndexInt(int index) { SetLightmapIndexIntNoDirty(index); }

    // ---- Material slots ----
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Velto::Material> GetMaterial(int index) const override;
    void SetMaterialCount(int count);
    void SetMaterial(PPtr<Velto::Material> material, int index);
    const MaterialArray& GetMaterialArray() const { return m_Materials; }
    // The renderer's own instance of the slot's material (the default diffuse one for an empty slot).
    Velto::Material* GetAndAssignInstantiatedMaterial(int slot, bool allowInEditMode);

    // ---- Static-batch subsets ----
    int GetSubsetIndex(int slot) const override;
    virtual void SetSubsetIndex(int slot, int subMesh);
    void ClearSubsetIndices();
    void HealSubsetIndices();
    bool IsPartOfStaticBatch() const { return !m_SubsetIndices.empty(); }
    int GetSubsetIndexCount() const { return int(m_SubsetIndices.size()); }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }

    // ---- Light probes ----
    bool GetUseLightProbes() const { return m_UseLightProbes; }
    bool UsesLightProbes() const override { return m_UseLightProbes; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    PPtr<Transform> GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    void SetLightProbeAnchor(PPtr<Transform> anchor) { m_LightProbeAnchor = anchor; }
    Vector3f GetLightProbeInterpolationPosition(const AABB& worldBounds) const;
    // The probe tetrahedron the last interpolation ended in, where the next walk starts.
    int GetLastLightProbeTetIndex() const { return m_LastLightProbeTetIndex; }
    void SetLastLightProbeTetIndex(int index) { m_LastLightProbeTetIndex = index; }

    // ---- Sorting ----
    int GetSortingLayerUserID() const;
    uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
    // Native only (scripts cannot set it): the layer's unique identifier, its position derived from the tag
    // manager as on reading.
    void SetSortingLayerID(uint32_t uniqueID);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order);
    int16_t GetSortingLayer() const { return m_SortingLayer; }

    // ---- Transform info ----
    // Bounds to be recomputed on the next use; the scene node is marked for a refresh.
    void BoundsChanged();
    void TransformChanged(int changeMask);
    void SetTransformDirty() { m_TransformDirty = true; }
    void UpdateTransformInfo() override;
    virtual void UpdateLocalAABB() {}
    // The transform that places the renderer: the static batch root's (or the identity transform when the
    // root is gone) for a statically batched renderer, else the game object's; null without either.
    Transform* GetTransformPtr() const;

    // ---- Property block ----
    MaterialPropertyBlock& GetPropertyBlockRememberToUpdateHash();

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

private:
    void UpdateGlobalLayeringData();

    int m_SceneHandle = -1;
    RendererListNode m_UpdateListNode;
    MaterialArray m_Materials;
    std::vector<UInt32> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    [[maybe_unused]] void* m_LODGroup = nullptr;
    std::unique_ptr<MaterialPropertyBlock> m_PropertyBlock;
    bool m_Enabled = true;
    bool m_Visible = true;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
    int m_LastLightProbeTetIndex = -1;
    UInt32 m_SortingLayerID = 0;
    SInt16 m_SortingOrder = 0;
    SInt16 m_SortingLayer = 0;
};

// A game object's world bounds from its first renderer, else its mesh filter's mesh, else (false) a zero
// box.
bool CalculateWorldAABB(Velto::GameObject& gameObject, AABB* result);

// Concrete renderers register it as their base; it joins the class list with the first of them.
void RegisterClass_Renderer();

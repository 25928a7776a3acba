// Renderer: the base of drawable components. A component towards the object model and a BaseRenderer
// towards the render loops: material slots, static-batch subset indices, the lightmap slot (which level
// loading shifts when an additive level's lightmaps join), the cached transform info with its two dirty
// flags, and the per-renderer property block. Scene membership and sorting come with the render loops.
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
namespace Velto
{
class Material;
}

// The material class builds above the renderers, so its slots name it without its definition; the stored
// type name is given here instead of being read from the class.
template<>
const char* PPtrTypeString<Velto::Material>();

// The renderer's cached placement: what culling and drawing read.
struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    float invScale = 1.0f;
    int transformType = kTransformTypeNoScale;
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
    void Deactivate(Velto::DeactivateOperation operation) override;
    // The base draws nothing; each renderer type draws its own subsets.
    void Render(int, const ChannelAssigns&) override {}

    // ---- Lightmap ----
    // 255 means no lightmap; 254 lightmaps only for the editor's preview.
    static constexpr int kNoLightmap = 255;
    static constexpr int kLightmapEditorOnly = 254;
    int GetLightmapIndexInt() const { return m_LightmapIndex; }
    void SetLightmapIndexInt(int index) { m_LightmapIndex = static_cast<UInt8>(index); }
    bool IsLightmappedForRendering() const { return m_LightmapIndex < kLightmapEditorOnly; }

    // ---- Material slots ----
    int GetMaterialCount() const { return int(m_Materials.size()); }
    PPtr<Velto::Material> GetMaterial(int index) const;
    void SetMaterialCount(int count);
    void SetMaterial(PPtr<Velto::Material> material, int index);
    const MaterialArray& GetMaterialArray() const { return m_Materials; }

    // ---- Static-batch subsets ----
    // The slot's sub-mesh: its entry of the subset indices when the renderer is statically batched, else
    // the slot itself.
    int GetSubsetIndex(int slot) const;
    virtual void SetSubsetIndex(int slot, int subMesh);
    void ClearSubsetIndices();
    bool IsPartOfStaticBatch() const { return !m_SubsetIndices.empty(); }
    int GetSubsetIndexCount() const { return int(m_SubsetIndices.size()); }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    PPtr<Transform> GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    void SetLightProbeAnchor(PPtr<Transform> anchor) { m_LightProbeAnchor = anchor; }

    // ---- Transform info ----
    // Bounds to be recomputed on the next use.
    void BoundsChanged() { m_BoundsDirty = true; }
    void TransformChanged(int changeMask);
    void SetTransformDirty() { m_TransformDirty = true; }
    bool IsTransformDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }
    // Refreshes what is dirty: the world matrix (without non-uniform scale, which the local bounds then
    // carry), the local bounds through UpdateLocalAABB, and the world bounds.
    void UpdateTransformInfo();
    virtual void UpdateLocalAABB() { m_TransformInfo.localAABB = AABB(); }
    const TransformInfo& GetTransformInfo();
    void GetWorldAABB(AABB& result);
    // The scale split off the world matrix under non-uniform scale (identity otherwise), as of the last
    // transform-info update.
    const Matrix4x4f& GetNonUniformScale() const { return m_NonUniformScale; }
    bool GetEnabled() const { return m_Enabled; }
    // The transform used for rendering: the static batch root's for a statically batched renderer, else
    // the game object's; null without either.
    Transform* GetTransformPtr() const;

    // ---- Property block ----
    // Null until something asks for the block.
    const MaterialPropertyBlock* GetCustomProperties() const { return m_PropertyBlock.get(); }
    MaterialPropertyBlock& GetPropertyBlockRememberToUpdateHash();

protected:
    TransformInfo m_TransformInfo;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    // The scale the world matrix leaves out under non-uniform scale.
    Matrix4x4f m_NonUniformScale;

private:
    bool m_Enabled = true;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    UInt8 m_LightmapIndex = kNoLightmap;
    Vector4f m_LightmapTilingOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    MaterialArray m_Materials;
    std::vector<UInt32> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
    UInt32 m_SortingLayerID = 0;
    SInt16 m_SortingOrder = 0;
    std::unique_ptr<MaterialPropertyBlock> m_PropertyBlock;
};

// Concrete renderers register it as their base; it joins the class list with the first of them.
void RegisterClass_Renderer();

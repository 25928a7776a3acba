// BaseRenderer: what culling, the render loops and the batch renderer see of any drawable: its type, its
// lightmap slot and tiling, its shadow flags, its cached transform data, its per-renderer property block
// and its sort key. A Renderer component carries it as its second base; one-frame renderers carry it
// alone. The renderer types draw runs of queued subsets through the RenderMultiple function each
// registers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class ChannelAssigns;
class MaterialPropertyBlock;
class Shader;
namespace Velto
{
class Material;
}

enum RendererType
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererSprite = 4,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 9,
};

// The renderer's cached placement: what culling and drawing read.
struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    float invScale = 1.0f;
    int transformType = 0;
};

class BaseRenderer;

// One visible renderer of a cull, with a copy of its placement so the loops read one contiguous array.
struct VisibleNode : public TransformInfo
{
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
};

class BaseRenderer
{
public:
    // 255: no lightmap; 254: lightmapped for shadow casting only.
    static constexpr int kNoLightmap = 255;
    static constexpr int kLightmapEditorOnly = 254;

    explicit BaseRenderer(RendererType type);
    virtual ~BaseRenderer();

    RendererType GetRendererType() const { return RendererType(m_RendererType); }

    virtual void Render(int subsetIndex, const ChannelAssigns& channels) = 0;
    virtual void UpdateTransformInfo() = 0;
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    virtual int GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Velto::Material> GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int index) const { return index; }
    // The combined mesh's identifier for a statically batched renderer, else 0.
    virtual int GetStaticBatchIndex() const { return 0; }
    // The drawn mesh's small number, 0 without one.
    virtual int GetMeshIDSmall() const { return 0; }
    virtual int GetDistanceSortPriority() const { return 0; }
    // The renderer takes its lighting from light probes when the scene has them.
    virtual bool UsesLightProbes() const { return false; }
    // Particle renderers: their render mode (4 is never batched).
    virtual int GetRenderMode() const { return 0; }
    // The scene moved or dropped this renderer's node; component renderers keep the index.
    virtual void NotifySceneHandleChange(int) {}
    // The node index in the scene, -1 when out of it.
    virtual int GetSceneHandle() const { return -1; }

    // ---- Transform info ----
    // The world bounds, refreshing the transform info first when either dirty flag is set.
    void GetWorldAABB(AABB& result);
    const TransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    // Refreshes the transform info when either dirty flag is set and clears both.
    const TransformInfo& GetUpdatedTransformInfo();
    bool IsTransformDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }

    // ---- Lightmap ----
    // 255 reads as -1.
    int GetLightmapIndexInt() const;
    // -1 stores 255; anything else outside 0..255 stores 255 with an error.
    void SetLightmapIndexIntNoDirty(int index);
    int GetLightmapIndex() const { return m_LightmapIndex; }
    bool IsLightmappedForRendering() const { return m_LightmapIndex < kLightmapEditorOnly; }
    bool IsLightmappedForShadows() const { return m_LightmapIndex != kNoLightmap; }
    const Vector4f& GetLightmapST() const { return m_LightmapTilingOffset; }
    void SetLightmapST(const Vector4f& st) { m_LightmapTilingOffset = st; }

    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool value) { m_CastShadows = value; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool value) { m_ReceiveShadows = value; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }
    bool GetNeedsForward() const { return m_NeedsForward; }
    void SetNeedsForward(bool value) { m_NeedsForward = value; }

    // ---- Property block and sorting ----
    const MaterialPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }
    // MurmurHash2A over the block's floats, 0 without a block; callers recompute after changing it.
    void ComputeCustomPropertiesHash();
    // Writes the block's values the sub-shader uses into the material before a pass is set up.
    void ApplyCustomProperties(Velto::Material& material, Shader* shader, int subShaderIndex) const;
    // Low 16 bits the sorting layer, high 16 bits the sorting order.
    uint32_t GetGlobalLayeringData() const { return m_GlobalLayeringData; }

protected:
    Vector4f m_LightmapTilingOffset;
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex;
    bool m_CastShadows;
    bool m_ReceiveShadows;
    bool m_IsVisibleInScene;
    bool m_TransformDirty;
    bool m_BoundsDirty;
    bool m_NeedsForward;
    TransformInfo m_TransformInfo;
    MaterialPropertyBlock* m_CustomProperties;
    uint32_t m_CustomPropertiesHash;
    uint32_t m_GlobalLayeringData;
};

struct BatchInstanceData
{
    Matrix4x4f xform;
    BaseRenderer* renderer;
    int subsetIndex;
    int xformType;
};

typedef void (*RenderMultipleFunction)(const BatchInstanceData* instances, size_t count,
                                       const ChannelAssigns& channels);
// The mesh (1), sprite (4) and particle (8) renderers register theirs; other types draw nothing.
void SetRenderMultipleFunction(RendererType type, RenderMultipleFunction function);
RenderMultipleFunction GetRenderMultipleFunction(RendererType type);

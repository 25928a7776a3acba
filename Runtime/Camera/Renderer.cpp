// Renderer: stored form, material slots, subset indices, the cached transform info and registration.
#include "Runtime/Camera/Renderer.h"

#include <algorithm>
#include <limits>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"

template<>
const char* PPtrTypeString<Velto::Material>()
{
    return "PPtr<Material>";
}

Renderer::Renderer(ObjectMemLabel label, ObjectCreationMode mode, RendererType type)
    : Velto::Component(label, mode), BaseRenderer(type)
{
    // Placeholder until the first update: both dirty flags start out true, so the first
    // GetTransformInfo call replaces this matrix.
    m_TransformInfo.worldMatrix.SetIdentity();
}

// Defined here because destroying the unique_ptr member needs the complete MaterialPropertyBlock
// type, which the header only forward-declares.
Renderer::~Renderer() = default;

// The transform info, its dirty flags and the property block are not transferred; they are rebuilt
// or set again at run time.
template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", TransferMetaFlags(0x800001));
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kMetaHidden);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kMetaHidden);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kMetaHidden);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaHidden);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded values may select another transform or other bounds, so nothing cached before the
    // load is kept.
    m_TransformDirty = true;
    BoundsChanged();
}

void Renderer::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
}

// ---- Material slots ------------------------------------------------------------------------------------

PPtr<Velto::Material> Renderer::GetMaterial(int index) const
{
    if (index < 0 || index >= GetMaterialCount())
        return PPtr<Velto::Material>();
    return m_Materials[size_t(index)];
}

void Renderer::SetMaterialCount(int count)
{
    // A negative count empties the list. The subset indices are not resized with it.
    m_Materials.resize(size_t(std::max(count, 0)));
}

void Renderer::SetMaterial(PPtr<Velto::Material> material, int index)
{
    // Never grows the list: SetMaterialCount has to make room first, or the assignment is dropped.
    if (index < 0 || index >= GetMaterialCount())
        return;
    m_Materials[size_t(index)] = material;
}

// ---- Static-batch subsets ------------------------------------------------------------------------------

int Renderer::GetSubsetIndex(int slot) const
{
    if (m_SubsetIndices.empty())
        return slot;
    // Slots past the stored list map to themselves: with three entries, slot 4 gives 4.
    if (slot < 0 || size_t(slot) >= m_SubsetIndices.size())
        return slot;
    return int(m_SubsetIndices[size_t(slot)]);
}

void Renderer::SetSubsetIndex(int slot, int subMesh)
{
    // The first call seeds an identity map, so that changing one slot leaves the others alone:
    // with three materials, slot 1 set to sub-mesh 7 gives 0, 7, 2. Without materials the list
    // stays empty and nothing is stored.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = UInt32(i);
    }
    if (slot >= 0 && size_t(slot) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(slot)] = UInt32(subMesh);
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    // An empty list also ends IsPartOfStaticBatch, so GetTransformPtr ignores the batch root even
    // though the reference is kept.
    m_SubsetIndices.clear();
    BoundsChanged();
}

// ---- Transform info ------------------------------------------------------------------------------------

void Renderer::TransformChanged(int)
{
    m_TransformDirty = true;
    BoundsChanged();
}

Transform* Renderer::GetTransformPtr() const
{
    // A batch root that does not resolve falls through to the game object's own transform.
    if (IsPartOfStaticBatch())
        if (Transform* root = m_StaticBatchRoot.Resolve())
            return root;
    Velto::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponentTransform() : nullptr;
}

// The matrix and the local box are each refreshed only when their own flag is set; the world box
// depends on both, so every call recomputes it.
void Renderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        Matrix4x4f scale;
        scale.SetIdentity();
        float uniform = 1.0f;
        if (Transform* transform = GetTransformPtr())
        {
            m_TransformInfo.transformType =
                transform->CalculateTransformMatrixDisableNonUniformScale(m_TransformInfo.worldMatrix, scale, uniform);
            // A uniform scale of 4 gives 0.25; a scale of 0 gives 1 instead of dividing by zero.
            m_TransformInfo.invScale = uniform != 0.0f ? 1.0f / uniform : 1.0f;
        }
        else
        {
            m_TransformInfo.worldMatrix.SetIdentity();
            m_TransformInfo.transformType = kTransformTypeNoScale;
            m_TransformInfo.invScale = 1.0f;
        }
        // Stored for both branches, so losing the transform also resets an earlier scale to
        // identity.
        m_NonUniformScale = scale;
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Under non-uniform scale the world matrix carries none: the local box takes it first.
    AABB local = m_TransformInfo.localAABB;
    // Works on a copy, so the cached local box stays unscaled and repeated updates do not
    // accumulate scale.
    if (m_TransformInfo.transformType & kTransformTypeNonUniformScale)
        TransformAABBSlow(m_TransformInfo.localAABB, m_NonUniformScale, local);
    TransformAABB(local, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    // Cleared last, so a flag raised from within UpdateLocalAABB does not survive this update.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

// The reference points at the live cache, so a later update changes what the caller sees; copy it
// to keep a snapshot.
const TransformInfo& Renderer::GetTransformInfo()
{
    if (m_TransformDirty || m_BoundsDirty)
        UpdateTransformInfo();
    return m_TransformInfo;
}

void Renderer::GetWorldAABB(AABB& result)
{
    result = GetTransformInfo().worldAABB;
}

// ---- Property block ------------------------------------------------------------------------------------

MaterialPropertyBlock& Renderer::GetPropertyBlockRememberToUpdateHash()
{
    // Created on first request and owned by the renderer; from then on GetCustomProperties is
    // non-null, even if no property was set.
    if (!m_PropertyBlock)
        m_PropertyBlock = std::make_unique<MaterialPropertyBlock>();
    return *m_PropertyBlock;
}

void RegisterClass_Renderer()
{
    RegisterInitializeClassCallback(kRendererClassID, &RegisterClassWithSuper<Renderer>, nullptr, nullptr, nullptr);
}

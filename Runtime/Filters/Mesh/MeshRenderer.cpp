// MeshRenderer: the cached mesh, the scaled copy, local bounds, message handling and single draws.
// Batched draws are in MeshRendererBatching.cpp.
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include <limits>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRendererDraw.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
void MeshRendererTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged(data.GetInt());
}

void MeshRendererBoundsChanged(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshBoundsChanged();
}

void MeshRendererMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}

void MeshRendererMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshModified();
}

const int kScaledMeshHideFlags = 13;
} // namespace

MeshRenderer::MeshRenderer(ObjectMemLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererMesh), m_MeshNode(this)
{
}

MeshRenderer::~MeshRenderer()
{
    FreeScaledMesh();
    // Leaves the mesh's user list, so the mesh cannot send messages to a destroyed renderer.
    m_MeshNode.Clear();
}

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    // Adds no fields of its own: the mesh reference is stored by MeshFilter, which hands it over
    // through SetSharedMesh.
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

void MeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    FreeScaledMesh();
}

// ---- Cached mesh ---------------------------------------------------------------------------------------

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_SharedMesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    // A missing reference, or one of another class, leaves the renderer without a mesh and says nothing.
    Mesh* mesh = ResolveMeshQuietly(m_SharedMesh.GetInstanceID());
    // Stopping here keeps the scaled copy, the subset indices and the place in the user list when
    // the same mesh is assigned again.
    if (mesh == m_CachedMesh)
        return;
    // Subset indices refer to sub-meshes of the old mesh. When there was no mesh before, as after
    // loading, indices already set are kept.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_ScaledMeshDirty = true;
    m_MeshWasModified = true;
    // Stored before the bounds calls, because UpdateLocalAABB reads the cached mesh.
    m_CachedMesh = mesh;
    SetTransformDirty();
    BoundsChanged();
    // The node leaves the old mesh's list before joining the new one, so messages come only from
    // the mesh in use.
    m_MeshNode.Clear();
    if (mesh != nullptr)
        mesh->GetUserList().AddUser(m_MeshNode);
}

// ---- Scaled copy ---------------------------------------------------------------------------------------

void MeshRenderer::FreeScaledMesh()
{
    if (!m_ScaledMesh)
        return;
    // The renderer owns the copy, which was made by Object::Produce, and destroys it before
    // letting go of the record that points to it.
    if (m_ScaledMesh->mesh != nullptr)
        DestroySingleObject(m_ScaledMesh->mesh);
    m_ScaledMesh.reset();
    m_ScaledMeshDirty = false;
}

Mesh* MeshRenderer::GetMeshUsedForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // The usual path: the matrix work below runs only after a change of scale or mesh, and not for
    // static batches.
    if (!m_ScaledMeshDirty || IsPartOfStaticBatch())
        return m_ScaledMesh ? m_ScaledMesh->mesh : m_CachedMesh;
    m_ScaledMeshDirty = false;

    Matrix4x4f world, scale;
    world.SetIdentity();
    scale.SetIdentity();
    float uniform = 1.0f;
    int type = kTransformTypeNoScale;
    if (Transform* transform = GetTransformPtr())
        type = transform->CalculateTransformMatrixDisableNonUniformScale(world, scale, uniform);
    // Only a non-uniform scale needs vertices of its own. Otherwise, or when there are no vertices
    // to transform, any earlier copy is freed and the shared mesh is drawn.
    if (!(type & kTransformTypeNonUniformScale) || m_CachedMesh->GetVertexData().GetDataPtr() == nullptr)
    {
        FreeScaledMesh();
        m_MeshWasModified = false;
        return m_CachedMesh;
    }
    // A scale that went from (1, 2, 1) to (1, 3, 1) and back between two draws ends up here, and
    // the copy is still right. A modified mesh must not take this exit, as its copy holds old
    // geometry.
    if (m_ScaledMesh && CompareApproximately(m_ScaledMesh->scaleMatrix, scale, 0.00001f) && !m_MeshWasModified)
        return m_ScaledMesh->mesh;
    // Made once and refilled after later changes, so the copy remains the same object until
    // FreeScaledMesh.
    if (!m_ScaledMesh)
    {
        m_ScaledMesh = std::make_unique<ScaledMeshBuffer>();
        Mesh* copy = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        copy->Reset();
        copy->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        copy->SetHideFlags(kScaledMeshHideFlags);
        m_ScaledMesh->mesh = copy;
    }
    m_MeshWasModified = false;
    m_ScaledMesh->scaleMatrix = scale;
    m_ScaledMesh->mesh->CopyTransformed(*m_CachedMesh, scale);
    return m_ScaledMesh->mesh;
}

// ---- Bounds and subsets --------------------------------------------------------------------------------

void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh == nullptr)
    {
        m_TransformInfo.localAABB = AABB();
        return;
    }
    // Outside a static batch the renderer shows the whole mesh. In a batch the mesh may hold other
    // renderers' geometry too, so only the sub-meshes of its own material slots count.
    if (!IsPartOfStaticBatch())
    {
        m_TransformInfo.localAABB = m_CachedMesh->GetBounds();
        return;
    }
    if (GetMaterialCount() == 1)
    {
        m_TransformInfo.localAABB = GetSubMeshClamped(*m_CachedMesh, GetSubsetIndex(0)).localAABB;
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    // Inverted infinite limits let the first box replace both. Boxes centred at x = 0 and x = 4
    // with extent 1 give lo -1 and hi 5, so centre 2 and extent 3.
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (int slot = 0; slot < GetMaterialCount(); ++slot)
    {
        const AABB& box = GetSubMeshClamped(*m_CachedMesh, GetSubsetIndex(slot)).localAABB;
        lo = Min(lo, box.GetCenter() - box.GetExtent());
        hi = Max(hi, box.GetCenter() + box.GetExtent());
    }
    m_TransformInfo.localAABB = AABB((hi + lo) * 0.5f, (hi - lo) * 0.5f);
}

void MeshRenderer::SetSubsetIndex(int slot, int subMesh)
{
    Super::SetSubsetIndex(slot, subMesh);
    FreeScaledMesh();
}

int MeshRenderer::GetStaticBatchIndex() const
{
    // The mesh's instance ID serves as the batch number: renderers batched into the same mesh get
    // the same value, and 0 means no batch.
    return IsPartOfStaticBatch() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

int MeshRenderer::GetMeshIDSmall() const
{
    // 0 stands for no mesh and cannot clash, as small numbers start at 1.
    return m_CachedMesh != nullptr ? int(m_CachedMesh->GetSmallID()) : 0;
}

// ---- Messages ------------------------------------------------------------------------------------------

void MeshRenderer::OnTransformChanged(int changeMask)
{
    // Moving or rotating leaves the scaled copy valid; only a scale change calls for another look
    // at the next draw.
    if (changeMask & Transform::kChangedScale)
        m_ScaledMeshDirty = true;
    TransformChanged(changeMask);
}

void MeshRenderer::OnMeshBoundsChanged()
{
    // New bounds leave the vertices as they were, so the scaled copy is not marked for refilling.
    SetTransformDirty();
    BoundsChanged();
}

void MeshRenderer::OnMeshModified()
{
    // Both flags are needed: m_ScaledMeshDirty gets GetMeshUsedForRendering past its early return,
    // and m_MeshWasModified stops it from reusing the copy when the scale is unchanged.
    m_MeshWasModified = true;
    m_ScaledMeshDirty = true;
    SetTransformDirty();
    BoundsChanged();
}

// ---- Single draw ---------------------------------------------------------------------------------------

void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = GetMeshUsedForRendering();
    if (mesh == nullptr)
        return;
    // Custom properties have to reach the device before the draw that uses them.
    if (const MaterialPropertyBlock* block = GetCustomProperties())
        GetGfxDevice().SetMaterialProperties(*block);
    DrawMeshSubset(channels, *mesh, subsetIndex);
}

void MeshRenderer::InitializeClass()
{
    // Registered with an integer payload because its handler reads the change mask from the
    // message; the other three handlers ignore their data.
    Velto::GameObject::RegisterMessageHandler(kMeshRendererClassID, kTransformChanged, &MeshRendererTransformChanged,
                                              kMessageInt);
    Velto::GameObject::RegisterMessageHandler(kMeshRendererClassID, kDidModifyBounds, &MeshRendererBoundsChanged, 0);
    Velto::GameObject::RegisterMessageHandler(kMeshRendererClassID, kDidDeleteMesh, &MeshRendererMeshDeleted, 0);
    Velto::GameObject::RegisterMessageHandler(kMeshRendererClassID, kDidModifyMesh, &MeshRendererMeshModified, 0);
    // Sends batched draws of this renderer type to RenderMultiple, while Render handles single
    // ones.
    SetRenderMultipleFunction(kRendererMesh, &MeshRenderer::RenderMultiple);
}

void RegisterClass_MeshRenderer()
{
    RegisterInitializeClassCallback(kMeshRendererClassID, &RegisterClassWithSuper<MeshRenderer>,
                                    &MeshRenderer::InitializeClass, nullptr, nullptr);
}

// One-frame renderers and their lists.
#include "Runtime/Camera/IntermediateRenderer.h"

#include <new>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Containers/MemoryPool.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Graphics/DrawUtil.h"

namespace
{
// Creates mesh renderers inside two memory pools and records them in a camera's list or, without a
// camera, in the scene's. Adding one allocates a block, constructs and initialises the renderer
// there and appends it to the list; clearing the list destroys it and returns the block to the
// pool of its class. Each renderer also joins its mesh's list of users, through which it can drop
// the mesh pointer when the mesh is deleted. The pools are shared by the whole process and have to
// outlive the renderers in them.
constexpr int kIntermediatePoolBubbleSize = 64 * 1024;
MemoryPool* s_MeshIntermediatePool = nullptr;
MemoryPool* s_SortedMeshIntermediatePool = nullptr;

// Created at runtime initialisation; on first use as well, so code running without the runtime's
// start-up (tools, tests) still gets a pool.
MemoryPool& MeshIntermediatePool()
{
    if (s_MeshIntermediatePool == nullptr)
        MeshIntermediateRenderer::StaticInitialize();
    return *s_MeshIntermediatePool;
}

MemoryPool& SortedMeshIntermediatePool()
{
    if (s_SortedMeshIntermediatePool == nullptr)
        MeshIntermediateRendererWithDistanceSortingOrder::StaticInitialize();
    return *s_SortedMeshIntermediatePool;
}

void InitializeIntermediatePools()
{
    MeshIntermediateRenderer::StaticInitialize();
    MeshIntermediateRendererWithDistanceSortingOrder::StaticInitialize();
}

// The lists must be cleared before this runs: Destroy on a leftover renderer would create a new
// pool and hand it a block that pool never allocated.
void DestroyIntermediatePools()
{
    MeshIntermediateRendererWithDistanceSortingOrder::StaticDestroy();
    MeshIntermediateRenderer::StaticDestroy();
}

RegisterRuntimeInitializeAndCleanup s_IntermediatePoolCallbacks(&InitializeIntermediatePools,
                                                                &DestroyIntermediatePools);

void AddToList(IntermediateRenderer* renderer, int layer, Camera* camera)
{
    // A camera's list is created on demand, so cameras without such renderers need none.
    if (camera != nullptr)
        camera->GetOrCreateIntermediateRenderers().Add(renderer, layer);
    else
        Velto::GetScene().GetIntermediateRenderers().Add(renderer, layer);
}
} // namespace

// ---- IntermediateRenderer -------------------------------------------------------------------------------

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}

IntermediateRenderer::~IntermediateRenderer()
{
    // The renderer owns its property block. It may never have been created, and deleting null does
    // nothing.
    delete m_CustomProperties;
    m_CustomProperties = nullptr;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds,
                                      PPtr<Velto::Material> material, int layer, bool castShadows,
                                      bool receiveShadows)
{
    m_Material = material;
    // Layers run from 0 to 31; -1 or 32 becomes 0. The add functions read the layer back with
    // GetLayer, so the list gets the corrected value.
    m_Layer = (layer < 0 || layer > 31) ? 0 : layer;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    TransformInfo& info = m_TransformInfo;
    info.worldMatrix = matrix;
    float uniformScale = 1.0f;
    // This call also writes uniformScale, so it has to come before the inverse is taken. A scale
    // of 2 gives 0.5; a scale of 0 gives 1 rather than a division by zero.
    info.transformType = int(ComputeTransformType(matrix, uniformScale, 1e-5f));
    info.invScale = uniformScale != 0.0f ? 1.0f / uniformScale : 1.0f;
    info.localAABB = localBounds;
    TransformAABB(localBounds, matrix, info.worldAABB);
    m_IsVisibleInScene = true;
    // Matrix and world box were both filled in above, so neither is left marked for an update.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

MaterialPropertyBlock& IntermediateRenderer::GetPropertyBlock()
{
    // Created on first request; a null pointer tells Render that there are no custom properties to
    // set.
    if (m_CustomProperties == nullptr)
        m_CustomProperties = new MaterialPropertyBlock();
    return *m_CustomProperties;
}

// ---- MeshIntermediateRenderer ---------------------------------------------------------------------------

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    // Unlinks from the mesh's users. Otherwise that list would point into a block that Destroy is
    // about to give back to the pool.
    RemoveFromList();
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                          PPtr<Velto::Material> material, int layer, bool castShadows,
                                          bool receiveShadows, int subMeshIndex)
{
    m_Mesh = mesh;
    m_SubMeshIndex = subMeshIndex;
    if (mesh != nullptr)
    {
        // Joining the users is what lets OnAssetDeleted reach this renderer while it still waits
        // in a scene or camera list.
        mesh->GetIntermediateUsers().Add(*this);
        // An index outside the mesh falls back to the first submesh: with 3 submeshes, 3 becomes
        // 0. Without a mesh the index is kept unchecked, but Render returns before using it.
        if (subMeshIndex < 0 || subMeshIndex >= mesh->GetSubMeshCount())
            m_SubMeshIndex = 0;
    }
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

void MeshIntermediateRenderer::Render(int, const ChannelAssigns& channels)
{
    // Null when the renderer was added without a mesh or the mesh was deleted since.
    if (m_Mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    DrawUtil::DrawMeshRaw(channels, *m_Mesh, m_SubMeshIndex);
}

void MeshIntermediateRenderer::OnAssetDeleted()
{
    // The renderer itself stays in its scene or camera list until Clear; with a null mesh it just
    // draws nothing.
    m_Mesh = nullptr;
    RemoveFromList();
}

void MeshIntermediateRenderer::Destroy()
{
    // The object was built by placement new in a pool block, so the destructor is called by hand
    // and plain delete must not be used. Nothing may touch the object afterwards.
    this->~MeshIntermediateRenderer();
    MeshIntermediatePool().Deallocate(this);
}

void MeshIntermediateRenderer::StaticInitialize()
{
    // Both the start-up callback and the first use come here. Replacing an existing pool would
    // lose the one holding live renderers.
    if (s_MeshIntermediatePool == nullptr)
        s_MeshIntermediatePool = new MemoryPool(true, "MeshIntermediateRenderer", int(sizeof(MeshIntermediateRenderer)),
                                                kIntermediatePoolBubbleSize, kMemPoolAlloc);
}

void MeshIntermediateRenderer::StaticDestroy()
{
    delete s_MeshIntermediatePool;
    // Null lets a later StaticInitialize build a fresh pool.
    s_MeshIntermediatePool = nullptr;
}

void MeshIntermediateRendererWithDistanceSortingOrder::Destroy()
{
    // Overridden so that the block goes back to the pool it came from; the base version would
    // return it to the other one.
    this->~MeshIntermediateRendererWithDistanceSortingOrder();
    SortedMeshIntermediatePool().Deallocate(this);
}

void MeshIntermediateRendererWithDistanceSortingOrder::StaticInitialize()
{
    // This pool's blocks are sized for the derived class, which may be larger than its base, so
    // the two classes do not share a pool.
    if (s_SortedMeshIntermediatePool == nullptr)
        s_SortedMeshIntermediatePool =
            new MemoryPool(true, "MeshIntermediateRendererWithDistanceSortingOrder",
                           int(sizeof(MeshIntermediateRendererWithDistanceSortingOrder)), kIntermediatePoolBubbleSize,
                           kMemPoolAlloc);
}

void MeshIntermediateRendererWithDistanceSortingOrder::StaticDestroy()
{
    delete s_SortedMeshIntermediatePool;
    s_SortedMeshIntermediatePool = nullptr;
}

// ---- IntermediateRenderers ------------------------------------------------------------------------------

void IntermediateRenderers::Add(IntermediateRenderer* renderer, int layer)
{
    // Nodes and bounding boxes are parallel arrays: entry i of both describes the same renderer,
    // so they must grow and shrink together.
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    node.lodGroupIndex = 0;
    node.lodLevelMask = 0;
    m_SceneNodes.push_back(node);
    // The box is copied once, here; moving the renderer later does not update the list.
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    m_BoundingBoxes.push_back(bounds);
}

void IntermediateRenderers::Clear(size_t first)
{
    const size_t count = m_SceneNodes.size();
    // Also keeps the resizes below from growing the arrays with uninitialised entries.
    if (first >= count)
        return;
    // Entries before first survive: with 5 nodes and first = 2, nodes 2, 3 and 4 are destroyed.
    // Destroy is called through the base class, so each renderer finds its own pool.
    for (size_t i = first; i < count; ++i)
        if (m_SceneNodes[i].renderer != nullptr)
            static_cast<IntermediateRenderer*>(m_SceneNodes[i].renderer)->Destroy();
    m_SceneNodes.resize_uninitialized(first);
    m_BoundingBoxes.resize_uninitialized(first);
}

// ---- Adding ---------------------------------------------------------------------------------------------

IntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Velto::Material> material,
                                                  int layer, bool castShadows, bool receiveShadows, int subMeshIndex,
                                                  Camera* camera)
{
    // Without a mesh the renderer is still added, with an empty box at its local origin.
    AABB bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (mesh != nullptr)
        bounds = mesh->GetBounds();
    return AddMeshIntermediateRenderer(matrix, mesh, bounds, material, layer, castShadows, receiveShadows,
                                       subMeshIndex, camera);
}

IntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                                  PPtr<Velto::Material> material, int layer, bool castShadows,
                                                  bool receiveShadows, int subMeshIndex, Camera* camera)
{
    // From here on the memory belongs to the renderer and is released by Destroy, normally through
    // the list's Clear. The returned pointer is valid only until then.
    MeshIntermediateRenderer* renderer = new (MeshIntermediatePool().Allocate()) MeshIntermediateRenderer();
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows, subMeshIndex);
    // Must follow Initialize, because adding reads the layer and copies the world box.
    AddToList(renderer, renderer->GetLayer(), camera);
    return renderer;
}

IntermediateRenderer* AddMeshIntermediateRendererWithDistanceSortOrder(const Matrix4x4f& matrix, Mesh* mesh,
                                                                       uint16_t sortPriority, const AABB& localBounds,
                                                                       PPtr<Velto::Material> material, int layer,
                                                                       bool castShadows, bool receiveShadows,
                                                                       int subMeshIndex, Camera* camera)
{
    // Has to use the sorted pool, since this class's Destroy returns the block there.
    auto* renderer = new (SortedMeshIntermediatePool().Allocate())
        MeshIntermediateRendererWithDistanceSortingOrder(sortPriority);
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows, subMeshIndex);
    AddToList(renderer, renderer->GetLayer(), camera);
    return renderer;
}

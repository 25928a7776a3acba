// ParticleSystemRenderer: stored settings, cached meshes, bounds, batching and drawing.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Quad vertices are written straight into chunk memory requested with this mask, so the mask and
// the layout of ParticleSystemVertex must agree. The four frameBlend floats travel in the tangent
// slot.
const uint32_t kQuadChannels = kVertexChannelMaskVertex | kVertexChannelMaskNormal | kVertexChannelMaskColor |
                               kVertexChannelMaskTexCoord0 | kVertexChannelMaskTangent;

// Yields null both for a missing game object and for one without a particle system, so callers
// need a single null test.
ParticleSystem* SystemOf(const Velto::GameObject* go)
{
    if (go == nullptr)
        return nullptr;
    return static_cast<ParticleSystem*>(go->QueryComponentImplementation(kParticleSystemClassID));
}

// A child with its own renderer draws itself. Merging it into the parent as well would draw its
// particles twice.
bool HasOwnRenderer(const Velto::GameObject& go)
{
    return go.QueryComponentImplementation(kParticleSystemRendererClassID) != nullptr;
}

// The systems of the children a renderer draws along with the parent: those with a particle system and
// no renderer of their own.
template<class Visit>
void ForEachMergedChild(const ParticleSystem& system, Visit visit)
{
    Velto::GameObject* go = system.GetGameObjectPtr();
    if (go == nullptr)
        return;
    Transform& transform = go->GetTransform();
    // Visits direct children; the deeper levels come from visitors that call this function again
    // on the child they get. A child that is skipped therefore also cuts off everything below it.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Velto::GameObject* child = transform.GetChild(i).GetGameObjectPtr();
        // SystemOf turns a null child into a null system, so the test that follows leaves before
        // *child is dereferenced.
        ParticleSystem* childSystem = SystemOf(child);
        if (childSystem == nullptr || HasOwnRenderer(*child))
            continue;
        visit(*childSystem);
    }
}

// The result is again axis-aligned, so a rotation can make the box larger than the rotated content
// itself.
MinMaxAABB TransformBox(const MinMaxAABB& box, const Matrix4x4f& m)
{
    AABB out;
    TransformAABB(AABB(box), m, out);
    return MinMaxAABB(out);
}

// worldToRoot stays the same through the whole recursion, because every box must end up in the
// frame of the system that started the walk, not in that of its direct parent.
void CombineBoundsInto(const ParticleSystem& system, MinMaxAABB& box, bool isRoot, const Matrix4x4f& worldToRoot)
{
    const ParticleSystemState& state = system.GetState();
    MinMaxAABB own = state.bounds;
    const bool world = !system.GetReadOnlyState().moveWithTransform;
    if (isRoot)
    {
        // Bounds of a system that moves with its transform are already in the root's frame.
        // World-space bounds are brought back: with an unrotated root at x = 10, a box from 9 to
        // 11 becomes -1 to 1.
        if (world)
            own = TransformBox(own, worldToRoot);
        // The root overwrites whatever the caller passed in, which gives the children below a
        // valid box to grow.
        box = own;
    }
    else
    {
        // Into the drawing renderer's frame: through world space with the root's inverse placement.
        if (!world)
            own = TransformBox(own, state.localToWorld);
        own = TransformBox(own, worldToRoot);
        box.m_Min = Min(box.m_Min, own.m_Min);
        box.m_Max = Max(box.m_Max, own.m_Max);
    }
    ForEachMergedChild(system, [&](const ParticleSystem& child) { CombineBoundsInto(child, box, false, worldToRoot); });
}

void CornerUV(const ParticleSystemGeomConstInputData& c, const ParticleSystemParticlesTempData& temp, size_t i,
              float uv[4][2], float next[4][2], float& blend)
{
    float uL = 0.0f, uR = 1.0f, vB = 0.0f, vT = 1.0f;
    float nL = 0.0f, nR = 1.0f, nB = 0.0f, nT = 1.0f;
    blend = 0.0f;
    if (c.hasSheetIndex && temp.sheetIndex != nullptr)
    {
        // Traced for 4 x 2 tiles and a sheet position of 0.7: f is 5.6, so the frame is 5 and the
        // blend 0.6. Frame 5 is column 1, row 1, covering u 0.25 to 0.5 and v 0 to 0.5.
        const float f = c.tileCount * temp.sheetIndex[i];
        // A damaged sheet position is drawn as the first frame.
        const uint32_t frame = f >= 0.0f && f < 4294967040.0f ? uint32_t(f) : 0u;
        blend = f - float(frame);
        auto place = [&](uint32_t k, float& l, float& r, float& b, float& t) {
            const uint32_t column = k % uint32_t(c.tilesX);
            const uint32_t row = k / uint32_t(c.tilesX);
            l = c.tileWidth * float(column);
            r = l + c.tileWidth;
            // Rows count downward from the top of the texture while v grows upward, so row 0
            // starts at 1 - tileHeight.
            b = (1.0f - c.tileHeight) - c.tileHeight * float(row);
            t = b + c.tileHeight;
        };
        place(frame, uL, uR, vB, vT);
        place(frame + 1, nL, nR, nB, nT);
    }
    else
    {
        // Without a sheet both frames are the full texture and the blend is 0, so mixing them
        // gives the same image.
        nL = uL, nR = uR, nB = vB, nT = vT;
    }
    // The order is top left, top right, bottom right, bottom left. GenerateParticleGeometry builds
    // its corners in the same order, and changing one without the other would twist or flip the
    // texture.
    const float corners[4][2] = {{uL, vT}, {uR, vT}, {uR, vB}, {uL, vB}};
    const float nextCorners[4][2] = {{nL, nT}, {nR, nT}, {nR, nB}, {nL, nB}};
    for (int k = 0; k < 4; ++k)
    {
        uv[k][0] = corners[k][0], uv[k][1] = corners[k][1];
        next[k][0] = nextCorners[k][0], next[k][1] = nextCorners[k][1];
    }
}
} // namespace

// ---- Construction and stored layout ------------------------------------------------------------------

ParticleSystemRenderer::ParticleSystemRenderer(ObjectMemLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticleSystem)
{
    for (int i = 0; i < kMaxMeshes; ++i)
        m_CachedMeshIndices[i] = dynamic_array<uint16_t>(kMemDynamicArray);
    // Stays hidden until UpdateRenderer finds a particle system on the same game object.
    SetVisible(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    ClearCachedMeshes();
}

template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    // The strings name the stored fields, so renaming one changes the saved layout. The cached
    // meshes and their indices are not stored; AwakeFromLoad derives them again from the four mesh
    // references.
    Super::Transfer(transfer);
    transfer.Transfer(m_Data.renderMode, "m_RenderMode");
    transfer.Transfer(m_Data.maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_Data.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Data.velocityScale, "m_VelocityScale");
    transfer.Transfer(m_Data.lengthScale, "m_LengthScale");
    transfer.Transfer(m_Data.sortingFudge, "m_SortingFudge");
    transfer.Transfer(m_Data.normalDirection, "m_NormalDirection");
    transfer.Transfer(m_Data.sortMode, "m_SortMode");
    transfer.Transfer(m_Mesh[0], "m_Mesh");
    transfer.Transfer(m_Mesh[1], "m_Mesh1");
    transfer.Transfer(m_Mesh[2], "m_Mesh2");
    transfer.Transfer(m_Mesh[3], "m_Mesh3");
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_Data = ParticleSystemRendererData();
    for (PPtr<Mesh>& mesh : m_Mesh)
        mesh = PPtr<Mesh>();
    // The mesh references were just emptied, so the cache built from them has to go too, or
    // drawing would continue with the former meshes.
    ClearCachedMeshes();
    m_LocalBounds = AABB();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that NaN, for which every comparison is false, ends up as
    // 0 along with negative values.
    if (!(m_Data.maxParticleSize > 0.0f))
        m_Data.maxParticleSize = 0.0f;
    // Keeps the angle that RenderInternal derives from this value between 0 and 90 degrees.
    m_Data.normalDirection = ClampScalar(m_Data.normalDirection, 0.0f, 1.0f);
    // Modes outside the tables are reported here, once per load, and drawn as an unsorted billboard.
    if (m_Data.renderMode < 0 || m_Data.renderMode >= kParticleRenderModeCount)
    {
        VELTO_LOG(Format("Particle renderer has an unknown render mode %d; drawing billboards", int(m_Data.renderMode)),
                  kError, GetInstanceID());
        // Both modes are replaced together, so the sort check below then passes and a bad render
        // mode logs one message, not two.
        m_Data.renderMode = kParticleRenderBillboard;
        m_Data.sortMode = kParticleSortNone;
    }
    if (m_Data.sortMode < 0 || m_Data.sortMode >= kParticleSortModeCount)
    {
        VELTO_LOG(Format("Particle renderer has an unknown sort mode %d; drawing unsorted", int(m_Data.sortMode)),
                  kError, GetInstanceID());
        m_Data.sortMode = kParticleSortNone;
    }
}

int ParticleSystemRenderer::GetRenderMode() const
{
    // Repeats the range check on reading, so a value that has not gone through CheckConsistency
    // still selects an existing mode.
    return m_Data.renderMode >= 0 && m_Data.renderMode < kParticleRenderModeCount ? m_Data.renderMode
                                                                                  : kParticleRenderBillboard;
}

int ParticleSystemRenderer::GetSortMode() const
{
    // An unknown render mode also switches sorting off, matching the pair of values
    // CheckConsistency would store.
    if (m_Data.renderMode < 0 || m_Data.renderMode >= kParticleRenderModeCount)
        return kParticleSortNone;
    return m_Data.sortMode >= 0 && m_Data.sortMode < kParticleSortModeCount ? m_Data.sortMode : kParticleSortNone;
}

void ParticleSystemRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Must follow the loading of m_Mesh, since the cache is resolved from those references.
    UpdateCachedMesh();
}

// ---- Cached meshes -----------------------------------------------------------------------------------

void ParticleSystemRenderer::ClearCachedMeshes()
{
    for (int i = 0; i < kMaxMeshes; ++i)
    {
        m_CachedMeshes[i] = nullptr;
        // Destroys the node that ties this renderer to the mesh's user list. The nodes are owned
        // here, one per cache slot.
        m_MeshUserNodes[i].reset();
        m_CachedMeshIndices[i].clear();
    }
}

void ParticleSystemRenderer::SetMesh(int slot, PPtr<Mesh> mesh)
{
    // Other slot numbers are ignored. Only the reference changes here; drawing reads the cache,
    // which keeps its earlier content until UpdateCachedMesh runs.
    if (slot >= 0 && slot < kMaxMeshes)
        m_Mesh[slot] = mesh;
}

void ParticleSystemRenderer::UpdateCachedMesh()
{
    ClearCachedMeshes();
    // Accepted meshes are packed to the front, so a cache index can differ from the slot in
    // m_Mesh. With slot 0 empty, slots 1 and 3 usable and two submeshes in slot 2, the meshes of
    // slots 1 and 3 land in cache entries 0 and 1.
    int next = 0;
    for (int slot = 0; slot < kMaxMeshes; ++slot)
    {
        Mesh* mesh = m_Mesh[slot].Resolve();
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        dynamic_array<uint16_t>& indices = m_CachedMeshIndices[next];
        // For any other topology the index list stays empty. The mesh still takes a cache entry,
        // and GetCachedMeshCount stops counting there.
        const int topology = mesh->GetSubMeshFast(0).topology;
        if (topology == kPrimitiveTriangles || topology == kPrimitiveTriangleStripDeprecated)
        {
            // Strips take the same path as lists because the drawing code reads the cached indices
            // in threes.
            std::vector<uint32_t> triangles;
            mesh->GetTriangles(triangles, 0);
            indices.resize_uninitialized(triangles.size());
            for (size_t i = 0; i < triangles.size(); ++i)
                indices[i] = uint16_t(triangles[i]);
        }
        m_CachedMeshes[next] = mesh;
        m_MeshUserNodes[next] = std::make_unique<UserListNode>(this);
        // Being on the mesh's user list is what lets the deletion of the mesh reach
        // OnDidDeleteMesh, so that the raw pointer stored above can be dropped.
        mesh->GetUserList().AddUser(*m_MeshUserNodes[next]);
        ++next;
    }
}

void ParticleSystemRenderer::OnDidDeleteMesh()
{
    // The message does not name the mesh; a mesh being destroyed has already given up its instance
    // identifier. Its slots empty (their links go with the mesh's user list); later slots stay unused
    // until the next awake, as an empty slot ends the usable ones.
    for (int i = 0; i < kMaxMeshes; ++i)
        if (m_CachedMeshes[i] != nullptr && m_CachedMeshes[i]->GetInstanceID() == 0)
        {
            m_CachedMeshes[i] = nullptr;
            m_CachedMeshIndices[i].clear();
        }
}

int ParticleSystemRenderer::GetCachedMeshCount() const
{
    // Counts the unbroken run of drawable entries from the start. If entry 1 of three was emptied
    // by a deletion, the answer is 1 although entry 2 still holds a mesh. Callers may use every
    // index below the result without further checks.
    int m = 0;
    while (m < kMaxMeshes && m_CachedMeshes[m] != nullptr && !m_CachedMeshIndices[m].empty() &&
           m_CachedMeshes[m]->GetVertexCount() > 0)
        ++m;
    return m;
}

// ---- Bounds and the renderer update ------------------------------------------------------------------

void ParticleSystemRenderer::Update(const AABB& localBounds)
{
    // The box has to be in the game object's frame without scale, which is the frame
    // CombineBoundsRec produces and GetWorldAABB converts from.
    m_LocalBounds = localBounds;
    UpdateManagerState(true);
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = m_LocalBounds;
}

AABB ParticleSystemRenderer::GetWorldAABB() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    // With no game object there is no placement to apply, so the local box is returned unchanged.
    if (go == nullptr)
        return m_LocalBounds;
    AABB out;
    TransformAABB(m_LocalBounds, go->GetTransform().GetLocalToWorldMatrixNoScale(), out);
    return out;
}

void ParticleSystemRenderer::UpdateRenderer()
{
    // A renderer without a particle system has nothing to draw, so it is withdrawn from the
    // manager and hidden. The base class update runs last in both cases and sees the new state.
    if (SystemOf(GetGameObjectPtr()) != nullptr)
    {
        SetVisible(true);
        BoundsChanged();
    }
    else
    {
        UpdateManagerState(false);
        SetVisible(false);
    }
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // Passes the change on to the particle system, if there is one, after the base class has
    // handled it. RendererBecameInvisible mirrors this.
    if (ParticleSystem* system = SystemOf(GetGameObjectPtr()))
        system->RendererBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* system = SystemOf(GetGameObjectPtr()))
        system->RendererBecameInvisible();
}

// ---- The walks ---------------------------------------------------------------------------------------

void ParticleSystemRenderer::CalculateTotalParticleCount(size_t& count, const ParticleSystem& system, bool)
{
    // Adds to count without clearing it, so the caller starts from zero. The walk covers the same
    // systems as CombineParticleBuffersRec, whose target buffer is sized from this total.
    count += system.GetParticleCount();
    ForEachMergedChild(system, [&](const ParticleSystem& child) { CalculateTotalParticleCount(count, child, false); });
}

void ParticleSystemRenderer::SetUsesAxisOfRotationRec(ParticleSystem& system, bool)
{
    // Covers the children too, because in mesh mode their axes are merged together with those of
    // the parent.
    system.SetUsesAxisOfRotation();
    ForEachMergedChild(system, [&](const ParticleSystem& child) {
        // The shared walk hands out const references. The cast restores write access to objects
        // that were reached through non-const component pointers.
        SetUsesAxisOfRotationRec(const_cast<ParticleSystem&>(child), false);
    });
}

void ParticleSystemRenderer::CombineBoundsRec(const ParticleSystem& system, MinMaxAABB& box, bool isRoot)
{
    // Remains the identity when the system has no game object; its bounds are then combined as if
    // the root stood at the world origin.
    Matrix4x4f worldToRoot = Matrix4x4f::identity;
    if (Velto::GameObject* go = system.GetGameObjectPtr())
        worldToRoot = go->GetTransform().GetWorldToLocalMatrixNoScale();
    CombineBoundsInto(system, box, isRoot, worldToRoot);
}

void ParticleSystemRenderer::CombineParticleBuffersRec(size_t& offset, ParticleSystemParticles& merged,
                                                       ParticleSystemParticlesTempData& temp,
                                                       const ParticleSystem& system, bool, bool needsAxisOfRotation)
{
    const ParticleSystemParticles& own = system.GetParticles();
    const size_t n = own.array_size();
    // A system that no longer fits is left out whole. With room for 100 particles and 80 written,
    // a system of 30 is skipped and offset stays at 80, while its children are still tried.
    if (n > 0 && offset + n <= merged.array_size())
    {
        merged.array_merge_preallocated(own, offset, needsAxisOfRotation, false);
        if (system.GetReadOnlyState().moveWithTransform)
        {
            // Merged particles share one buffer and are drawn with an identity placement, so
            // systems simulated in local space are converted to world space here. Positions take
            // the translation; velocities and axes are directions and must not.
            const Matrix4x4f& m = system.GetState().localToWorld;
            for (size_t i = offset; i < offset + n; ++i)
            {
                merged.position[i] = m.MultiplyPoint3(merged.position[i]);
                merged.velocity[i] = m.MultiplyVector3(merged.velocity[i]);
                merged.animatedVelocity[i] = m.MultiplyVector3(merged.animatedVelocity[i]);
                if (merged.usesAxisOfRotation)
                    merged.axisOfRotation[i] = m.MultiplyVector3(merged.axisOfRotation[i]);
            }
        }
        // Runs per system because each one has its own module settings. It works on just the slice
        // copied above, so it has to come before offset moves on.
        ParticleSystem::UpdateModulesNonIncremental(system, merged, temp, offset, offset + n);
        offset += n;
    }
    // offset is passed by reference through the recursion, so each child starts where the system
    // before it stopped.
    ForEachMergedChild(system, [&](const ParticleSystem& child) {
        CombineParticleBuffersRec(offset, merged, temp, child, false, needsAxisOfRotation);
    });
}

// ---- Sorting -----------------------------------------------------------------------------------------

int32_t ParticleSystemRenderer::SortKey(float value)
{
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so these cases
    // are settled before the cast.
    if (std::isnan(value))
        return 0;
    // The literal rounds to 2^31 as a float, one more than the largest int32_t. Every float below
    // it converts without overflow.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

void ParticleSystemRenderer::GenerateSortIndices(ParticleSort* records, const Vector3f& direction,
                                                 const ParticleSystemParticles& ps, int sortMode)
{
    const size_t n = ps.array_size();
    for (size_t i = 0; i < n; ++i)
    {
        // Scaling by 40000 keeps fractions that the integer key would drop: a difference of 0.001
        // becomes 40. For the age modes, a particle with start lifetime 5 and lifetime 4 gets
        // 40000 and one with lifetime 2 gets 120000. Keys sort ascending, so youngest first draws
        // the former first, and the negated form reverses this.
        float value = 0.0f;
        if (sortMode == kParticleSortByDistance)
            value = 40000.0f * Dot(direction, ps.position[i]);
        else if (sortMode == kParticleSortYoungestFirst)
            value = 40000.0f * (ps.startLifetime[i] - ps.lifetime[i]);
        else if (sortMode == kParticleSortOldestFirst)
            value = -40000.0f * (ps.startLifetime[i] - ps.lifetime[i]);
        records[i].index = int32_t(i);
        records[i].key = SortKey(value);
    }
}

void ParticleSystemRenderer::Sort(const Matrix4x4f& matrix, ParticleSystemParticles& ps, int sortMode,
                                  ParticleSystemParticlesTempData* temp)
{
    const size_t n = ps.array_size();
    // Fewer than two particles have no order to change, and this also spares the allocations
    // below.
    if (n < 2 || sortMode == kParticleSortNone)
        return;
    // These elements form the row that produces view-space z. The translation is left out because
    // it shifts all keys equally. Points ahead of the camera have negative z, so ascending keys
    // draw the farthest particle first.
    const Vector3f direction(matrix[2], matrix[6], matrix[10]);
    std::vector<ParticleSort> records(n);
    GenerateSortIndices(records.data(), direction, ps, sortMode);
    // std::sort is not stable, so particles with equal keys may end up in either order.
    std::sort(records.begin(), records.end(), [](const ParticleSort& a, const ParticleSort& b) { return a.key < b.key; });
    // records[k].index is the particle drawn k-th; apply as in-place swaps with a destination map.
    std::vector<int32_t> destination(n);
    for (size_t k = 0; k < n; ++k)
        destination[size_t(records[k].index)] = int32_t(k);
    for (size_t i = 0; i < n; ++i)
        while (size_t(destination[i]) != i)
        {
            // Each swap puts the particle at i into its final place d, so the loop ends after at
            // most n - 1 swaps. With a, b, c wanted as c, a, b, destination is 1, 2, 0: swapping 0
            // and 1 gives b, a, c, then swapping 0 and 2 gives c, a, b.
            const size_t d = size_t(destination[i]);
            // Swapping whole elements keeps all arrays of a particle together. A non-null temp
            // already holds colours and sizes by index, so it has to follow the same swaps.
            ps.element_swap(i, d);
            if (temp != nullptr)
                temp->element_swap(i, d);
            std::swap(destination[i], destination[d]);
        }
}

// ---- Geometry ----------------------------------------------------------------------------------------

void ParticleSystemRenderer::GenerateParticleGeometry(ParticleSystemVertex* out,
                                                      const ParticleSystemGeomConstInputData& c,
                                                      const ParticleSystemRendererData& data,
                                                      const ParticleSystemParticles& ps,
                                                      const ParticleSystemParticlesTempData& temp, size_t begin,
                                                      size_t end, const Matrix4x4f& localToCamera,
                                                      const Matrix4x4f& cameraToWorld, int renderMode)
{
    for (size_t i = begin; i < end; ++i)
    {
        const Vector3f p = localToCamera.MultiplyPoint3(ps.position[i]);
        // Caps the size by depth in perspective and by a constant in orthographic views. With a
        // far plane length of 20, a maximum of 0.5 and a far distance of 100, sizePerDepth is
        // -0.1. At z = -30 the limit is 3, so a particle of size 5 gets a half size of 1.5.
        const float limit = c.sizePerDepth * p.z + c.sizeLimitOrtho;
        const float size = temp.size[i];
        const float h = 0.5f * std::min(size, limit);
        Vector3f corner[4], dir[4];
        if (renderMode == kParticleRenderStretched)
        {
            // Motion in view space, less the configured share of the camera's own motion, so a
            // moving camera can stretch particles too.
            const Vector3f u = localToCamera.MultiplyVector3(ps.velocity[i] + ps.animatedVelocity[i]) -
                               c.cameraVelocityView * data.cameraVelocityScale;
            Vector3f q = p;
            float ax = 1.0f, ay = 0.0f;
            const float uu = SqrMagnitude(u);
            // Guards the division by length below. For a particle almost at rest q stays equal to
            // p, so the quad has no length and covers no area.
            if (uu > 1e-5f)
            {
                const float length = std::sqrt(uu);
                // The streak is as long as speed times velocityScale plus size times lengthScale.
                // Speed 4, scales 0.5 and 2, and size 1 give 4 * (0.5 + 2 / 4) = 4, that is 2 + 2.
                // The size used here is the uncapped one; the limit affects the width alone.
                const Vector3f e = u * (data.velocityScale + data.lengthScale * size / length);
                q = p - e;
                // The eye is the origin of view space, so this product is perpendicular to the
                // plane through the eye and both ends, and the strip turns its width to the
                // viewer. When the streak points straight at the eye the product is zero and the
                // width collapses instead of dividing by zero.
                const Vector3f cross = Cross(q, p);
                const float l2 = std::sqrt(cross.x * cross.x + cross.y * cross.y);
                ax = l2 > 0.0f ? cross.x / l2 : 0.0f;
                ay = l2 > 0.0f ? cross.y / l2 : 0.0f;
            }
            const Vector3f g(ax, ay, 0.0f);
            // Corners 0 and 3 are at the particle and 1 and 2 at the tail, so u runs along the
            // streak and v across it.
            corner[0] = p + g * h, corner[1] = q + g * h, corner[2] = q - g * h, corner[3] = p - g * h;
            dir[0] = dir[1] = g, dir[2] = dir[3] = -g;
        }
        else if (renderMode == kParticleRenderHorizontal || renderMode == kParticleRenderVertical)
        {
            // The added eighth of a turn makes a and b point at corners instead of edges. With no
            // rotation, a is the top left and b the top right diagonal of the two spans.
            const float angle = ps.rotation[i] + 0.78539818f;
            const float S = std::sin(angle), C = std::cos(angle);
            const Vector3f a = c.spanX * C + c.spanY * S;
            const Vector3f b = c.spanY * C - c.spanX * S;
            corner[0] = p + a * h, corner[1] = p + b * h, corner[2] = p - a * h, corner[3] = p - b * h;
            dir[0] = a, dir[1] = b, dir[2] = -a, dir[3] = -b;
        }
        else
        {
            const float s = std::sin(ps.rotation[i]), co = std::cos(ps.rotation[i]);
            // At rotation 0 the directions are (-1, 1), (1, 1), (1, -1) and (-1, -1); a quarter
            // turn takes the first to (1, 1), so positive angles turn clockwise. Each has length
            // sqrt(2), which normalBend makes up for in billboard mode.
            dir[0] = Vector3f(s - co, s + co, 0.0f);
            dir[1] = Vector3f(s + co, co - s, 0.0f);
            dir[2] = -dir[0];
            dir[3] = -dir[1];
            for (int k = 0; k < 4; ++k)
                corner[k] = Vector3f(p.x + dir[k].x * h, p.y + dir[k].y * h, p.z);
        }
        float uv[4][2], next[4][2], blend;
        CornerUV(c, temp, i, uv, next, blend);
        // Output counts from begin, not from 0, so every chunk is filled from its first vertex.
        ParticleSystemVertex* v = out + (i - begin) * 4;
        for (int k = 0; k < 4; ++k)
        {
            v[k].position = corner[k];
            // Adds an outward tilt per corner to the common facing normal. Positions stay in view
            // space while normals are turned to world space.
            v[k].normal = c.normalFace + cameraToWorld.MultiplyVector3(dir[k] * c.normalBend);
            v[k].color = temp.color[i];
            v[k].uv[0] = uv[k][0];
            v[k].uv[1] = uv[k][1];
            // Carries the next frame's coordinates and the blend weight; the last float has no use
            // and is zeroed so no stale chunk memory remains in it.
            v[k].frameBlend[0] = next[k][0];
            v[k].frameBlend[1] = next[k][1];
            v[k].frameBlend[2] = blend;
            v[k].frameBlend[3] = 0.0f;
        }
    }
}

int ParticleSystemRenderer::ChooseMesh(uint32_t randomSeed, int meshCount)
{
    // The choice depends on the particle's seed and the mesh count alone, so a particle keeps its
    // mesh from frame to frame without storing it. The arithmetic relies on unsigned wraparound.
    const uint32_t x = randomSeed - 1135456673u;
    const uint32_t w = x * 1790253981u + 1900727103u;
    const uint32_t t = x ^ (x << 11);
    float kUlp;
    const uint32_t bits = 0x34000001u;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules.
    std::memcpy(&kUlp, &bits, sizeof(kUlp));
    // The mask leaves 23 bits and the shift by 19 leaves 13, so the integer stays below 2^23 and
    // converts to float exactly. The scaled result lies between 0 and 1, both included.
    const float r = float(((w ^ t ^ (t >> 8)) & 0x7FFFFFu) ^ (w >> 19)) * kUlp;
    return ChooseMeshForValue(r, meshCount);
}

int ParticleSystemRenderer::ChooseMeshForValue(float r, int meshCount)
{
    // Requires meshCount above 0, which DrawMeshParticles ensures by returning early. Both ends of
    // a band count and the first match wins: with four meshes, 0.5 belongs to mesh 1, not mesh 2.
    const float step = 1.0f / float(meshCount);
    for (int j = 0; j < meshCount; ++j)
        if (float(j) * step <= r && r <= float(j + 1) * step)
            return j;
    // Reached when rounding leaves a value just outside the bands.
    return meshCount - 1;
}

// ---- Drawing -----------------------------------------------------------------------------------------

void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    // Waits for the particle jobs first, since the code below reads and may reorder the buffers
    // they work on.
    ParticleSystem::SyncJobs();
    ParticleSystem* system = SystemOf(GetGameObjectPtr());
    if (system == nullptr || GetRenderManager().GetCurrentCameraPtr() == nullptr)
        return;
    size_t count = 0;
    // The total includes merged children, so a parent without particles of its own still draws.
    // The null vertex pointer makes RenderInternal fetch and draw its own chunks.
    CalculateTotalParticleCount(count, *system, true);
    if (count > 0)
        RenderInternal(*system, *this, channels, nullptr, count);
}

void ParticleSystemRenderer::RenderMultiple(const BatchInstanceData* instances, size_t count,
                                            const ChannelAssigns& channels)
{
    ParticleSystem::SyncJobs();
    if (count == 0)
        return;
    // first marks the start of the run not yet drawn and total its particles. Instances without a
    // system may lie inside a run, because RenderBatch skips them again.
    size_t first = 0, total = 0;
    for (size_t i = 0; i < count;)
    {
        auto* renderer = static_cast<ParticleSystemRenderer*>(instances[i].renderer);
        ParticleSystem* system = SystemOf(renderer->GetGameObjectPtr());
        if (system == nullptr)
        {
            ++i;
            continue;
        }
        size_t n = 0;
        CalculateTotalParticleCount(n, *system, true);
        if (total + n <= size_t(kMaxNumParticlesPerBatch))
        {
            total += n;
            ++i;
            continue;
        }
        // The run is drawn without instance i, and i is not advanced, so that instance is measured
        // again against an empty run. With a limit of 1000 and counts of 400, 500 and 300, the
        // first two go out as 900 and the third opens the next run.
        if (total > 0)
        {
            RenderBatch(instances + first, i - first, total, channels);
            first = i;
            total = 0;
            continue;
        }
        // One instance alone exceeds the limit. It gets a batch of its own, which RenderInternal
        // splits into several chunks.
        RenderBatch(instances + i, 1, n, channels);
        ++i;
        first = i;
        total = 0;
    }
    // Draws the last open run; one whose instances are all empty is dropped.
    if (count > first && total > 0)
        RenderBatch(instances + first, count - first, total, channels);
}

void ParticleSystemRenderer::RenderBatch(const BatchInstanceData* instances, size_t count, size_t numParticles,
                                         const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    // The properties of the first instance apply to the whole batch.
    if (count > 0)
        if (const MaterialPropertyBlock* block = instances[0].renderer->GetCustomProperties())
            device.SetMaterialProperties(*block);
    const Matrix4x4f view(device.GetViewMatrix());
    ParticleSystemVertex* chunk = nullptr;
    DynamicVBO& vbo = device.GetDynamicVBO();
    // Up to the limit, all instances write into one chunk and share one draw call. Above it no
    // chunk is taken here and each instance draws itself.
    const bool shared = numParticles <= size_t(kMaxNumParticlesPerBatch);
    if (shared)
    {
        void* vertices = nullptr;
        if (!vbo.GetChunk(kQuadChannels, uint32_t(numParticles * 4), 0, DynamicVBO::kDrawQuads, &vertices, nullptr))
            return;
        chunk = static_cast<ParticleSystemVertex*>(vertices);
    }
    size_t written = 0;
    for (size_t i = 0; i < count; ++i)
    {
        auto* renderer = static_cast<ParticleSystemRenderer*>(instances[i].renderer);
        ParticleSystem* system = SystemOf(renderer->GetGameObjectPtr());
        if (system == nullptr)
            continue;
        size_t n = 0;
        CalculateTotalParticleCount(n, *system, true);
        if (n == 0)
            continue;
        if (shared && written + n > numParticles)
            n = numParticles - written; // a system grew since counting: stay inside the chunk
        RenderInternal(*system, *renderer, channels, shared ? chunk + written * 4 : nullptr, n);
        written += n;
    }
    if (shared)
    {
        // Releases the number of vertices actually written, which is lower than the reservation if
        // particles have gone since the count.
        vbo.ReleaseChunk(uint32_t(written * 4), 0);
        // The vertices are already in view space, so the draw needs an identity view matrix. The
        // saved one is put back afterwards for later draws.
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
        vbo.DrawChunk(channels);
        // A particle is two triangles and four vertices: 10 particles report 20 and 40. A single
        // instance saves no draw call and is not reported.
        if (count >= 2)
            device.AddBatchingStats(int(written * 2), int(written * 4), int(count));
        device.SetViewMatrix(view.GetPtr());
    }
}

void ParticleSystemRenderer::RenderInternal(ParticleSystem& system, const ParticleSystemRenderer& renderer,
                                            const ChannelAssigns& channels, ParticleSystemVertex* vertices,
                                            size_t particleCount)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view(device.GetViewMatrix());
    ParticleSystemParticles& own = system.GetParticles();
    ParticleSystemParticles mergedStorage;
    ParticleSystemParticles* P = &own;
    size_t n = own.array_size();
    // A total above the system's own count means children contribute. If they are all empty, the
    // cheaper path without a copy is taken.
    const bool merged = particleCount > n;
    const int renderMode = renderer.GetRenderMode();
    if (merged)
    {
        // Set before the resize, since CombineParticleBuffersRec writes an axis for every merged
        // particle while this flag is true and needs room for it.
        mergedStorage.usesAxisOfRotation = renderMode == kParticleRenderMesh;
        mergedStorage.array_resize(particleCount);
        P = &mergedStorage;
        n = particleCount;
    }
    if (n == 0)
        return;
    // Comes before the merge, which copies the axes out of each system.
    if (renderMode == kParticleRenderMesh)
        SetUsesAxisOfRotationRec(system, true);

    Matrix4x4f L = Matrix4x4f::identity;
    Velto::GameObject* go = system.GetGameObjectPtr();
    // Only an unmerged system simulated in local space needs a placement. Merged particles have
    // been converted to world space, and world-space ones start there.
    if (!merged && system.GetReadOnlyState().moveWithTransform && go != nullptr)
        L = go->GetTransform().GetLocalToWorldMatrixNoScale();

    // temp borrows pointers into these two vectors, so they must stay alive and keep their size
    // until the geometry is written.
    std::vector<ColorRGBA32> colors(n);
    std::vector<float> sizes(n);
    ParticleSystemParticlesTempData temp;
    temp.color = colors.data();
    temp.size = sizes.data();
    temp.particleCount = n;
    const int sortMode = renderer.GetSortMode();
    if (merged)
    {
        size_t offset = 0;
        // Merging also evaluates the modules, so temp is full before the sort and has to be
        // reordered with the particles. These are in world space, so the plain view matrix
        // supplies the sort direction.
        CombineParticleBuffersRec(offset, *P, temp, system, true, renderMode == kParticleRenderMesh);
        if (sortMode != kParticleSortNone)
            Sort(view, *P, sortMode, &temp);
    }
    else
    {
        // Here the sort comes before the modules, so temp is filled in the final order and need
        // not be swapped. The system's own buffer is reordered in place.
        if (sortMode != kParticleSortNone)
        {
            // The unmerged positions may be local, so the sort direction has to include the
            // placement.
            Matrix4x4f viewLocal;
            MultiplyMatrices3x4(view, L, viewLocal);
            Sort(viewLocal, *P, sortMode, nullptr);
        }
        ParticleSystem::UpdateModulesNonIncremental(system, *P, temp, 0, n);
    }

    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    ParticleSystemGeomConstInputData c;
    c.viewMatrix = view;
    if (camera != nullptr)
    {
        // In perspective the far plane length is divided by the far distance to give a limit per
        // unit of depth. It is negated because depth in front of the camera is negative.
        const float w = camera->CalculateFarPlaneWorldSpaceLength();
        if (camera->GetOrthographic())
            c.sizeLimitOrtho = w * renderer.m_Data.maxParticleSize;
        else
            c.sizePerDepth = -(w * renderer.m_Data.maxParticleSize) / camera->GetFar();
        // Turned into view space, where the stretched mode subtracts it from the particle's
        // motion.
        c.cameraVelocityView = view.MultiplyVector3(camera->GetVelocity());
    }
    int tilesX = 1, tilesY = 1;
    system.GetNumTiles(tilesX, tilesY);
    // At least one tile per axis keeps the divisions below and the modulo in CornerUV away from
    // zero.
    c.tilesX = std::max(tilesX, 1);
    c.tilesY = std::max(tilesY, 1);
    c.tileCount = float(c.tilesX * c.tilesY);
    c.tileWidth = 1.0f / float(c.tilesX);
    c.tileHeight = 1.0f / float(c.tilesY);
    for (int i = 0; i < kMaxMeshes; ++i)
    {
        c.meshIndices[i] = renderer.m_CachedMeshIndices[i].data();
        c.meshIndexCounts[i] = int32_t(renderer.m_CachedMeshIndices[i].size());
    }
    // Starts with the horizontal case, a quad lying in the world XZ plane. Vertical mode replaces
    // both spans, with world up as the second.
    Vector3f spanX(-1.0f, 0.0f, 0.0f), spanY(0.0f, 0.0f, 1.0f);
    if (renderMode == kParticleRenderVertical)
    {
        spanY = Vector3f(0.0f, 1.0f, 0.0f);
        // NormalizeSafe covers crossed vectors that are parallel, whose product has no length to
        // divide by.
        spanX = NormalizeSafe(Cross(Vector3f(0.0f, 1.0f, 0.0f), view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f))));
    }
    c.spanX = view.MultiplyVector3(spanX);
    c.spanY = view.MultiplyVector3(spanY);
    // Has to be read after the modules have run on temp.
    c.hasSheetIndex = temp.sheetIndex != nullptr;
    Matrix4x4f inverseView;
    InvertMatrix4x4_General3D(view.GetPtr(), inverseView.GetPtr());
    // At 0 the facing part vanishes and the normals only fan outward; at 1 they all equal the face
    // normal; at 0.5 the angle is 45 degrees and both parts weigh about 0.707.
    const float phi = renderer.m_Data.normalDirection * 90.0f * 0.017453292f;
    Vector3f face(0.0f, 0.0f, 1.0f);
    if (renderMode == kParticleRenderHorizontal || renderMode == kParticleRenderVertical)
        face = view.MultiplyVector3(NormalizeSafe(Cross(c.spanX, c.spanY)));
    c.normalFace = inverseView.MultiplyVector3(face * std::sin(phi));
    // Billboard directions have length sqrt(2), so the factor 1/sqrt(2) brings them to the scale
    // of the unit directions in the other modes.
    c.normalBend = (renderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f) * std::cos(phi);

    Matrix4x4f localToCamera;
    MultiplyMatrices4x4(&view, &L, &localToCamera);
    if (renderMode == kParticleRenderMesh)
    {
        DrawMeshParticles(system, renderer, channels, *P, temp, view, L);
        return;
    }
    if (vertices != nullptr)
    {
        // In a shared batch the caller owns the chunk and will release and draw it.
        GenerateParticleGeometry(vertices, c, renderer.m_Data, *P, temp, 0, n, localToCamera, inverseView, renderMode);
        return;
    }
    DynamicVBO& vbo = device.GetDynamicVBO();
    for (size_t first = 0; first < n;)
    {
        // With a limit of 1000, 2500 particles are drawn as 1000, 1000 and 500. If a chunk cannot
        // be obtained, the remaining particles are not drawn.
        const size_t chunkCount = std::min<size_t>(n - first, size_t(kMaxNumParticlesPerBatch));
        void* memory = nullptr;
        if (!vbo.GetChunk(kQuadChannels, uint32_t(chunkCount * 4), 0, DynamicVBO::kDrawQuads, &memory, nullptr))
            return;
        GenerateParticleGeometry(static_cast<ParticleSystemVertex*>(memory), c, renderer.m_Data, *P, temp, first,
                                 first + chunkCount, localToCamera, inverseView, renderMode);
        vbo.ReleaseChunk(uint32_t(chunkCount * 4), 0);
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
        vbo.DrawChunk(channels);
        device.SetViewMatrix(view.GetPtr());
        first += chunkCount;
    }
}

void ParticleSystemRenderer::DrawMeshParticles(ParticleSystem&, const ParticleSystemRenderer& renderer,
                                               const ChannelAssigns& channels, const ParticleSystemParticles& ps,
                                               const ParticleSystemParticlesTempData& temp, const Matrix4x4f& view,
                                               const Matrix4x4f& localToWorld)
{
    // Particles are spread over the usable meshes. With none, ChooseMesh would have no valid
    // answer, so nothing is drawn.
    const int m = renderer.GetCachedMeshCount();
    if (m == 0)
        return;
    struct MeshData
    {
        std::vector<Vector3f> positions, normals;
        std::vector<Vector4f> tangents;
        std::vector<ColorRGBA32> colors;
        std::vector<Vector2f> uvs;
        const dynamic_array<uint16_t>* indices = nullptr;
        int vertexCount = 0;
    };
    std::vector<MeshData> meshes(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j)
    {
        const Mesh& mesh = *renderer.m_CachedMeshes[j];
        MeshData& d = meshes[size_t(j)];
        d.vertexCount = int(mesh.GetVertexCount());
        const unsigned available = mesh.GetAvailableChannels();
        d.positions.resize(size_t(d.vertexCount));
        mesh.ExtractVertexArray(d.positions.data());
        // Channels the mesh lacks keep neutral defaults: zero normals, tangents and coordinates,
        // and white, which leaves the particle colour unchanged when multiplied.
        d.normals.assign(size_t(d.vertexCount), Vector3f::zero);
        if (available & kVertexChannelMaskNormal)
            mesh.ExtractNormalArray(d.normals.data());
        d.tangents.assign(size_t(d.vertexCount), Vector4f(0, 0, 0, 0));
        if (available & kVertexChannelMaskTangent)
            mesh.ExtractTangentArray(d.tangents.data());
        d.colors.assign(size_t(d.vertexCount), ColorRGBA32(255, 255, 255, 255));
        if (available & kVertexChannelMaskColor)
            mesh.ExtractColorArray(d.colors.data());
        d.uvs.assign(size_t(d.vertexCount), Vector2f(0, 0));
        if (available & kVertexChannelMaskTexCoord0)
            mesh.ExtractUvArray(0, d.uvs.data());
        d.indices = &renderer.m_CachedMeshIndices[j];
    }
    const uint32_t source = channels.GetSourceMap();
    const bool wantTangent = (source & kVertexChannelMaskTangent) != 0;
    // Asking for tangents brings in normals as well, even if the shader does not list them.
    const bool wantNormal = wantTangent || (source & kVertexChannelMaskNormal) != 0;
    uint32_t format = kVertexChannelMaskVertex | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0;
    if (wantNormal)
        format |= kVertexChannelMaskNormal;
    if (wantTangent)
        format |= kVertexChannelMaskTangent;
    // The vertex loop writes position, normal, colour, coordinates and tangent in this order, 52
    // bytes with everything and 24 without normal and tangent. The stride must match those sums.
    const size_t stride = size_t(GetDefaultVertexStride(format));

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const size_t n = ps.array_size();
    // Chosen once up front, so the pass that counts vertices and the pass that writes them use the
    // same mesh.
    std::vector<int> chosen(n);
    for (size_t i = 0; i < n; ++i)
        chosen[i] = ChooseMesh(ps.randomSeed[i], m);
    for (size_t first = 0; first < n;)
    {
        size_t vertexTotal = 0, indexTotal = 0, end = first;
        while (end < n)
        {
            const MeshData& d = meshes[size_t(chosen[end])];
            // 16-bit indices can address 65536 vertices. The first particle of a chunk is taken
            // regardless, so the loop moves forward. The index total is tested before adding, so
            // it may pass 31999 by one mesh: with 24 vertices and 36 indices, a chunk closes at
            // 889 particles and 32004 indices.
            if (end > first && (vertexTotal + size_t(d.vertexCount) > 65536 || indexTotal > 31999))
                break;
            vertexTotal += size_t(d.vertexCount);
            indexTotal += d.indices->size();
            ++end;
        }
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        if (!vbo.GetChunk(format, uint32_t(vertexTotal), uint32_t(indexTotal), DynamicVBO::kDrawIndexedTriangles,
                          &vertexMemory, &indexMemory))
            return;
        uint8_t* out = static_cast<uint8_t*>(vertexMemory);
        uint16_t* indexOut = static_cast<uint16_t*>(indexMemory);
        size_t base = 0;
        for (size_t i = first; i < end; ++i)
        {
            const MeshData& d = meshes[size_t(chosen[i])];
            Vector3f axis = ps.usesAxisOfRotation ? ps.axisOfRotation[i] : Vector3f(0, 1, 0);
            const float length = Magnitude(axis);
            // Normalising keeps the quaternion below a pure rotation. An axis too short to have a
            // clear direction falls back to up.
            axis = length > 1e-5f ? axis / length : Vector3f(0, 1, 0);
            const float half = ps.rotation[i] * 0.5f;
            const Quaternionf q(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half),
                                std::cos(half));
            Matrix4x4f R;
            R.SetTR(ps.position[i], q);
            Matrix4x4f S = R;
            // Scales the rotation part and leaves the translation alone, so the mesh grows around
            // the particle's position. Normals and tangents use the unscaled R and keep their
            // length.
            for (int k = 0; k < 3; ++k)
                for (int row = 0; row < 3; ++row)
                    S.Get(row, k) *= temp.size[i];
            const ColorRGBA32 pc = temp.color[i];
            for (int v = 0; v < d.vertexCount; ++v)
            {
                uint8_t* cursor = out;
                const Vector3f position = S.MultiplyPoint3(d.positions[size_t(v)]);
                std::memcpy(cursor, &position, 12);
                cursor += 12;
                if (wantNormal)
                {
                    const Vector3f normal = R.MultiplyVector3(d.normals[size_t(v)]);
                    std::memcpy(cursor, &normal, 12);
                    cursor += 12;
                }
                const ColorRGBA32 mc = d.colors[size_t(v)];
                // Adding 1 lets a mesh value of 255 pass the particle colour through exactly: 256
                // * 200 >> 8 is 200. A mesh value of 128 gives 129 * 200 >> 8 = 100.
                const ColorRGBA32 color(uint8_t(((mc.r + 1) * pc.r) >> 8), uint8_t(((mc.g + 1) * pc.g) >> 8),
                                        uint8_t(((mc.b + 1) * pc.b) >> 8), uint8_t(((mc.a + 1) * pc.a) >> 8));
                std::memcpy(cursor, &color, 4);
                cursor += 4;
                std::memcpy(cursor, &d.uvs[size_t(v)], 8);
                cursor += 8;
                if (wantTangent)
                {
                    // The fourth component is the handedness of the tangent frame, which a
                    // rotation does not change.
                    const Vector4f& t = d.tangents[size_t(v)];
                    const Vector3f rotated = R.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                    const Vector4f tangent(rotated.x, rotated.y, rotated.z, t.w);
                    std::memcpy(cursor, &tangent, 16);
                }
                out += stride;
            }
            const dynamic_array<uint16_t>& indices = *d.indices;
            // Each mesh numbers its vertices from 0, so its indices are shifted by the vertices
            // already written. For the third particle of a 24-vertex mesh, base is 48 and index 5
            // becomes 53.
            for (size_t k = 0; k + 2 < indices.size(); k += 3)
            {
                indexOut[k] = uint16_t(indices[k] + base);
                indexOut[k + 1] = uint16_t(indices[k + 1] + base);
                indexOut[k + 2] = uint16_t(indices[k + 2] + base);
            }
            indexOut += indices.size();
            base += size_t(d.vertexCount);
        }
        vbo.ReleaseChunk(uint32_t(vertexTotal), uint32_t(indexTotal));
        device.SetViewMatrix(view.GetPtr());
        // Unlike the quads, these vertices are in the particles' own space, so the draw needs the
        // real view matrix and the placement.
        device.SetWorldMatrix(localToWorld.GetPtr());
        vbo.DrawChunk(channels);
        first = end;
    }
}

// ---- Class registration ------------------------------------------------------------------------------

namespace
{
void ParticleRendererDidDeleteMesh(Object* receiver, int, MessageData&)
{
    // The handler is registered under this renderer's class ID, which is what makes the unchecked
    // downcast valid.
    static_cast<ParticleSystemRenderer*>(receiver)->OnDidDeleteMesh();
}
} // namespace

void ParticleSystemRenderer::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kParticleSystemRendererClassID, kDidDeleteMesh,
                                              &ParticleRendererDidDeleteMesh, 0);
    // Lets the render loop hand several particle renderers to one call, which RenderMultiple then
    // splits by particle count.
    SetRenderMultipleFunction(kRendererParticleSystem, &ParticleSystemRenderer::RenderMultiple);
}

void RegisterClass_ParticleSystemRenderer()
{
    RegisterInitializeClassCallback(kParticleSystemRendererClassID, &RegisterClassWithSuper<ParticleSystemRenderer>,
                                    &ParticleSystemRenderer::InitializeClass, nullptr, nullptr);
}

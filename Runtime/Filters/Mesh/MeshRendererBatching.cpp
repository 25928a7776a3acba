// MeshRenderer batching: runs of queued instances drawn as one static batch (sub-meshes of one combined
// mesh), one dynamic batch (small meshes transformed into the device's dynamic buffer) or one by one.
// Also the raw sub-mesh draws the single path shares.
#include <algorithm>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/MeshRendererDraw.h"
#include "Runtime/Filters/Mesh/MeshRenderingSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"

namespace
{
// Cuts a queue of instances into runs and hands each run to the device. From each head instance, a
// non-zero static batch index gathers followers that share its buffer, and index zero gathers
// small meshes whose vertices are transformed together; a head that cannot gather is drawn alone.
// DrawRunFrom stores the head's channels, transform type and topology in members before either run
// method reads them. Each run method returns the index just past what it handled, which moves the
// walk forward. Meshes are looked up again at each stage through MeshOf instead of being kept.
const unsigned kDynamicBatchingVertexLimit = 300;
const unsigned kDynamicBatchingVertexChannelLimit = 900;
const unsigned kDynamicBatchMaxVertices = 65536; // the batch stays below: 16-bit indices
// A head that already counts this many is drawn alone, while a growing run may reach exactly this
// total.
const unsigned kDynamicBatchMaxIndices = 32000;

// What a run compares between its head and the next instance.
struct InstanceMesh
{
    Mesh* mesh = nullptr;
    VBO* vbo = nullptr;
    const SubMesh* subMesh = nullptr;
};

// Fills in as much as it can: a renderer without a mesh gives three nulls, and the buffer or
// sub-mesh can still be null when the mesh is not, so callers test each one they need.
InstanceMesh MeshOf(const BatchInstanceData& instance, unsigned channelMask)
{
    InstanceMesh result;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(instance.renderer);
    result.mesh = renderer->GetMeshUsedForRendering();
    if (result.mesh == nullptr)
        return result;
    result.vbo = result.mesh->GetSharedVBO(channelMask);
    // The clamped lookup needs at least one sub-mesh, so an empty mesh keeps the null here.
    if (result.mesh->GetSubMeshCount() > 0)
        result.subMesh = &GetSubMeshClamped(*result.mesh, instance.subsetIndex);
    return result;
}

// The channels of the mesh's buffer that its vertex data really supplies, within the mask. The buffer
// records every channel a draw asked for, also those the mesh lacks (a draw alone leaves those
// attributes off); a batch lays its vertices out by this set, so it must hold only what each mesh writes.
// The second texture coordinates are read from the first when the mesh has none.
unsigned SuppliedChannels(const Mesh& mesh, unsigned channelMask)
{
    unsigned own = mesh.GetAvailableChannels();
    if (own & kVertexChannelMaskTexCoord0)
        own |= kVertexChannelMaskTexCoord1;
    return mesh.GetChannelsInVBO() & own & channelMask;
}

// Whether the mesh's vertices are on the CPU to be transformed into a dynamic batch.
bool HasCpuVertices(const Mesh& mesh)
{
    return mesh.GetVertexData().GetDataPtr() != nullptr;
}

// Extra indices to budget for joining triangle strips; other topologies need none. Callers pass 1
// for the head and 3 for each follower, so strips of 10 and 7 indices count as 11 + 10 = 21, while
// two lists of those sizes count as 17.
unsigned StripExtra(int topology, unsigned amount)
{
    return topology == kPrimitiveTriangleStripDeprecated ? amount : 0;
}

// Batched vertices are already in world space: a uniform scale is reported as non-uniform, so the
// device renormalizes normals.
TransformType BatchedTransformType(int type)
{
    if (type & kTransformTypeUniformScale)
        type = (type & ~(kTransformTypeUniformScale | kTransformTypeNonUniformScale)) | kTransformTypeNonUniformScale;
    return TransformType(type);
}

// Lives for one RenderMultiple call and keeps a pointer to the instances and a reference to the
// channels, so both must outlive it. The first instance's property block serves the whole queue.
class RunDrawer
{
public:
    RunDrawer(const BatchInstanceData* instances, size_t count, const ChannelAssigns& channels)
        : m_Instances(instances), m_Count(count), m_Channels(channels), m_ChannelMask(channels.GetSourceMap()),
          m_Device(GetGfxDevice())
    {
        // Read once before anything is drawn, because a dynamic batch sets the device's inverse
        // scale to 1 and later single draws need this value back.
        m_InvScale = m_Device.GetBuiltinParamValues().GetInstanceVectorParam(0).w;
        m_Block = static_cast<const MeshRenderer*>(instances[0].renderer)->GetCustomProperties();
        if (m_Block != nullptr)
            m_Device.SetMaterialProperties(*m_Block);
        m_DynamicBatching = GetMeshRenderingSettings().enableDynamicBatching;
    }

    void DrawAll()
    {
        size_t i = 0;
        // Every path returns at least head + 1, so the walk always ends.
        while (i < m_Count)
            i = DrawRunFrom(i);
    }

private:
    // Draws the run headed by instance `head`; returns the first instance after it.
    size_t DrawRunFrom(size_t head)
    {
        const InstanceMesh h = MeshOf(m_Instances[head], m_ChannelMask);
        if (h.mesh == nullptr || h.vbo == nullptr || h.subMesh == nullptr)
            return head + 1;
        const MeshRenderer* renderer = static_cast<const MeshRenderer*>(m_Instances[head].renderer);
        m_UsedChannels = SuppliedChannels(*h.mesh, m_ChannelMask);
        const int staticIndex = renderer->GetStaticBatchIndex();
        m_TransformType = m_Instances[head].xformType;
        m_Topology = h.subMesh->topology;
        // The static index is tested first, so the dynamic batching setting affects only instances
        // whose index is 0.
        if (staticIndex != 0)
            return DrawStaticRun(head, h, staticIndex);
        if (!m_DynamicBatching)
            return DrawOneByOne(head, head + 1);
        return DrawDynamicRun(head, h);
    }

    // Gathers followers with the same static index, transform type, topology, buffer and supplied
    // channels. Sharing the buffer is what lets the head's mesh provide the indices and sub-meshes
    // for the whole run.
    size_t DrawStaticRun(size_t head, const InstanceMesh& h, int staticIndex)
    {
        unsigned indexTotal = h.subMesh->indexCount + StripExtra(m_Topology, 1);
        size_t end = head + 1;
        for (; end < m_Count; ++end)
        {
            const BatchInstanceData& next = m_Instances[end];
            if (next.xformType != m_TransformType || next.renderer->GetStaticBatchIndex() != staticIndex)
                break;
            const InstanceMesh n = MeshOf(next, m_ChannelMask);
            // The head's buffer is known not to be null here, so this comparison also turns away a
            // follower without a buffer.
            if (n.mesh == nullptr || n.subMesh == nullptr || n.subMesh->topology != m_Topology || n.vbo != h.vbo ||
                SuppliedChannels(*n.mesh, m_ChannelMask) != m_UsedChannels)
                break;
            const unsigned added = n.subMesh->indexCount + StripExtra(m_Topology, 3);
            // Only followers are held to the limit; a head that exceeds it by itself becomes a run
            // of one and is drawn singly.
            if (indexTotal + added > GetMaxStaticBatchIndices())
                break;
            indexTotal += added;
        }
        IndexBufferData indices;
        h.mesh->GetIndexBufferData(indices);
        // Without index data on the CPU nothing can be merged, so the whole gathered range is
        // drawn singly and the walk still resumes at its end.
        if (end - head < 2 || indices.indices == nullptr)
            return DrawOneByOne(head, end);

        m_Device.BeginStaticBatching(m_Channels, GfxPrimitiveType(m_Topology));
        for (size_t i = head; i < end; ++i)
        {
            const SubMesh& sm = GetSubMeshClamped(*h.mesh, m_Instances[i].subsetIndex);
            m_Device.StaticBatchMesh(sm.firstVertex, sm.vertexCount, indices, sm.firstByte, sm.indexCount);
        }
        // One matrix, the head's, places the whole batch.
        m_Device.EndStaticBatching(*h.vbo, m_Instances[head].xform, TransformType(m_TransformType),
                                   int(h.mesh->GetChannelsInVBO()));
        h.mesh->SetRenderFence(m_Device.InsertCPUFence());
        return end;
    }

    size_t DrawDynamicRun(size_t head, const InstanceMesh& h)
    {
        unsigned vertexTotal = h.subMesh->vertexCount;
        unsigned indexTotal = h.subMesh->indexCount + StripExtra(m_Topology, 1);
        // These tests concern the head alone. A list of 32000 indices is refused, and so is a
        // strip of 31999, since its one extra index brings it to the limit.
        if (!MeshRenderer::CanUseDynamicBatching(*h.mesh, m_ChannelMask, h.subMesh->vertexCount) ||
            !HasCpuVertices(*h.mesh) || indexTotal >= kDynamicBatchMaxIndices || m_Topology == kPrimitiveLineStrip)
            return DrawOneByOne(head, head + 1);
        size_t end = head + 1;
        for (; end < m_Count; ++end)
        {
            const BatchInstanceData& next = m_Instances[end];
            // A follower with a static index ends the run so that it can head a static run of its
            // own.
            if (next.xformType != m_TransformType || next.renderer->GetStaticBatchIndex() != 0)
                break;
            const InstanceMesh n = MeshOf(next, m_ChannelMask);
            if (n.mesh == nullptr || n.subMesh == nullptr || n.subMesh->topology != m_Topology ||
                !MeshRenderer::CanUseDynamicBatching(*n.mesh, m_ChannelMask, n.subMesh->vertexCount) ||
                !HasCpuVertices(*n.mesh))
                break;
            const unsigned indices = indexTotal + n.subMesh->indexCount + StripExtra(m_Topology, 3);
            // The vertex total stays at 65535 or less, so every vertex can be reached by a 16-bit
            // index: 65300 gathered vertices accept 235 more but not 236.
            if (vertexTotal + n.subMesh->vertexCount >= kDynamicBatchMaxVertices || indices > kDynamicBatchMaxIndices ||
                n.vbo == nullptr || SuppliedChannels(*n.mesh, m_ChannelMask) != m_UsedChannels)
                break;
            vertexTotal += n.subMesh->vertexCount;
            indexTotal = indices;
        }
        // A run with no vertices or no indices has nothing to show, so it is skipped as a whole.
        if (vertexTotal == 0 || indexTotal == 0)
            return end;
        if (end - head == 1)
            return DrawOneByOne(head, end);

        // The fence value is fetched before the batch so that each mesh can be marked with it
        // while it is being fed; the fence itself goes in after the batch has ended.
        const uint32_t fence = m_Device.GetNextCPUFence();
        m_Device.BeginDynamicBatching(m_Channels, m_UsedChannels, vertexTotal, indexTotal, GfxPrimitiveType(m_Topology));
        for (size_t i = head; i < end; ++i)
        {
            const InstanceMesh m = MeshOf(m_Instances[i], m_ChannelMask);
            if (m.mesh == nullptr || m.subMesh == nullptr)
                continue;
            VertexBufferData vertices;
            // Each mesh is asked for the same channel set the batch was begun with, so all
            // vertices share one layout.
            m.mesh->GetVertexBufferData(vertices, m_UsedChannels);
            IndexBufferData indices;
            m.mesh->GetIndexBufferData(indices);
            m.mesh->SetRenderFence(fence);
            m_Device.DynamicBatchMesh(m_Instances[i].xform, vertices, m.subMesh->firstVertex, m.subMesh->vertexCount,
                                      indices, m.subMesh->firstByte, m.subMesh->indexCount);
        }
        // The transform has already been applied to the batched vertices, so no inverse scale may
        // be applied again.
        m_Device.SetInverseScale(1.0f);
        m_Device.EndDynamicBatching(BatchedTransformType(m_TransformType));
        m_Device.InsertCPUFence();
        return end;
    }

    // Sets the property block, inverse scale and matrix anew for each instance, so a draw does not
    // depend on what an earlier batch left on the device. Instances that lack a mesh, buffer or
    // sub-mesh are passed over.
    size_t DrawOneByOne(size_t begin, size_t end)
    {
        for (size_t i = begin; i < end; ++i)
        {
            const InstanceMesh m = MeshOf(m_Instances[i], m_ChannelMask);
            if (m.mesh == nullptr || m.vbo == nullptr || m.subMesh == nullptr)
                continue;
            if (m_Block != nullptr)
                m_Device.SetMaterialProperties(*m_Block);
            m_Device.SetInverseScale(m_InvScale);
            SetupObjectMatrix(m_Instances[i].xform, m_Instances[i].xformType);
            DrawVBOMeshSubset(*m.vbo, *m.mesh, m_Channels, m_Instances[i].subsetIndex);
        }
        return end;
    }

    const BatchInstanceData* m_Instances;
    size_t m_Count;
    const ChannelAssigns& m_Channels;
    unsigned m_ChannelMask;
    GfxDevice& m_Device;
    float m_InvScale = 1.0f;
    const MaterialPropertyBlock* m_Block = nullptr;
    bool m_DynamicBatching = true;
    unsigned m_UsedChannels = 0;
    int m_TransformType = 0;
    int m_Topology = 0;
};
} // namespace

bool MeshRenderer::CanUseDynamicBatching(const Mesh& mesh, unsigned channelMask, unsigned vertexCount)
{
    if (mesh.GetStreamCompression() != 0 || mesh.GetIndexBuffer().empty() ||
        vertexCount > kDynamicBatchingVertexLimit)
        return false;
    // Counts the requested channels, not those the mesh supplies. Three channels allow the full
    // 300 vertices (900), while five allow only 180.
    return vertexCount * unsigned(__builtin_popcount(channelMask)) <= kDynamicBatchingVertexChannelLimit;
}

void MeshRenderer::RenderMultiple(const BatchInstanceData* instances, size_t count, const ChannelAssigns& channels)
{
    // The drawer's constructor reads the first instance, so an empty queue must stop here.
    if (count == 0)
        return;
    RunDrawer(instances, count, channels).DrawAll();
}

// ---- Raw sub-mesh draws --------------------------------------------------------------------------------

const SubMesh& GetSubMeshClamped(const Mesh& mesh, int index)
{
    const unsigned last = unsigned(mesh.GetSubMeshCount() - 1);
    // The unsigned comparison handles both ends at once: with three sub-meshes, index -1 becomes
    // 4294967295, exceeds 2 and gives sub-mesh 2.
    return mesh.GetSubMeshFast(int(unsigned(index) > last ? last : unsigned(index)));
}

void DrawVBOMeshSubset(VBO& vbo, const Mesh& mesh, const ChannelAssigns& channels, int subMesh)
{
    if (mesh.GetSubMeshCount() == 0)
        return;
    const SubMesh& sm = GetSubMeshClamped(mesh, subMesh);
    vbo.DrawVBO(channels, sm.firstByte, sm.indexCount, GfxPrimitiveType(sm.topology), sm.firstVertex, sm.vertexCount);
}

void DrawMeshSubset(const ChannelAssigns& channels, Mesh& mesh, int subMesh)
{
    if (VBO* vbo = mesh.GetSharedVBO(channels.GetSourceMap()))
        DrawVBOMeshSubset(*vbo, mesh, channels, subMesh);
}

Mesh* ResolveMeshQuietly(int instanceID)
{
    Object* object = PPtrToObject(instanceID);
    return object != nullptr && object->IsDerivedFrom(kMeshClassID) ? static_cast<Mesh*>(object) : nullptr;
}

// GfxDeviceBatching: the base device's CPU skinning on worker jobs, static batching (sub-meshes of one
// buffer drawn with one index list) and dynamic batching (small meshes and sprites transformed into
// the dynamic buffer's chunk and drawn at once).
#include "Runtime/GfxDevice/GfxDeviceBatching.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/MeshSkinning.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
// ---- Skinning ----------------------------------------------------------------------------------------

struct SkinTask
{
    // A job receives a pointer to this copy, so it must stay in place and unreleased until the
    // group has been waited for.
    SkinMeshInfo info;
    // Null when the caller supplied its own output memory. Otherwise stream 0 of this buffer stays
    // mapped until EndSkinning unmaps it.
    VBO* vbo;
};

// Owns the tasks from SkinMesh until EndSkinning, including those skinned on the calling thread.
std::vector<std::unique_ptr<SkinTask>> s_SkinTasks;
// A negative value means no group is open, and SkinMesh then does the work itself.
JobGroupID s_SkinGroup = -1;

// ---- Static batch ------------------------------------------------------------------------------------

struct StaticBatch
{
    bool active = false;
    int64_t startTime = 0;
    ChannelAssigns channels;
    // Counts indices as stored, with the joining and padding indices of strips included.
    unsigned indexCount = 0;
    // Sum over the appended sub-meshes, so a vertex range used by two of them counts twice.
    unsigned vertexCount = 0;
    int meshCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    // Starts at the largest value so that the first sub-mesh's std::min replaces it.
    unsigned minVertex = UINT_MAX;
    unsigned maxVertex = 0;
    // Allocated by the first BeginStaticBatching and kept between batches until
    // ReleaseStaticBatchIndexBuffer.
    uint16_t* indices = nullptr;
};
// One file-wide batch: a second Begin before End resets the counts and drops what was gathered.
StaticBatch s_StaticBatch;

// ---- Dynamic batch -----------------------------------------------------------------------------------

struct DynamicBatch
{
    // True only while a chunk of the dynamic buffer is held. HasRoom and EndDynamicBatching both
    // depend on it.
    bool active = false;
    int64_t startTime = 0;
    ChannelAssigns channels;
    unsigned channelMask = 0;
    size_t maxVertices = 0;
    // Limit in stored indices, so for quads it is already scaled to six per quad.
    size_t maxIndices = 0;
    // Next free byte in the chunk. It moves together with vertexCount, and indexWrite moves with
    // indexCount.
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    unsigned indexCount = 0;
    unsigned vertexCount = 0;
    int meshCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    // Bytes per vertex of the default layout for channelMask, used to step vertexWrite past what
    // was just written.
    unsigned stride = 0;
};
DynamicBatch s_DynamicBatch;

int64_t Now()
{
    return int64_t(GetPlatformClock().GetTicks());
}

void CountBatch(GfxDevice& device, int64_t startTime, int meshCount, unsigned indexCount, unsigned vertexCount,
                GfxPrimitiveType topology)
{
    GfxDeviceStats::DrawStats& stats = device.GetFrameStats().GetDrawStats();
    // The span starts at the batch's Begin call, so it also covers whatever the caller did between
    // Begin and End.
    stats.batchingTime += Now() - startTime;
    // Quads were turned into triangle indices on the way in.
    const GfxPrimitiveType counted = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    device.AddBatchingStats(GetPrimitiveCount(int(indexCount), counted), int(vertexCount), meshCount);
}

// Room the appended indices take, stitching included.
unsigned StitchedIndexCount(unsigned existing, unsigned n, bool stitch)
{
    // For example, with 4 indices present and a strip of 3, the result is 3 + 2 for the join + 1
    // for the odd length = 6. The capacity checks rely on this never being less than what the
    // append functions write.
    return n + (stitch && existing > 0 ? 2 : 0) + (stitch && (n & 1) ? 1 : 0);
}
} // namespace

// ---- Index and vertex helpers ------------------------------------------------------------------------

uint16_t* AppendMeshIndices(uint16_t* dst, unsigned& count, const uint16_t* src, unsigned n, bool stitch)
{
    // count is left alone until the end, because the join below still needs it to find the
    // previous strip's last index.
    uint16_t* out = dst + count;
    // With 0 1 2 2 stored and 5 6 7 appended, the join adds 2 5, the copy adds 5 6 7 and the
    // padding adds 7, so count goes from 4 to 10. An empty source adds nothing and so never reads
    // src[0].
    if (stitch && count > 0 && n > 0)
    {
        *out++ = dst[count - 1];
        *out++ = src[0];
    }
    std::copy(src, src + n, out);
    out += n;
    if (stitch && (n & 1))
    {
        *out = out[-1];
        ++out;
    }
    count = unsigned(out - dst);
    return out;
}

// Rebases indices from the source vertex buffer to the place the mesh takes in the chunk. The
// caller must have room for up to three indices more than n when stitching.
unsigned TransformIndices(uint16_t* dst, const void* srcIndices, unsigned firstByte, unsigned n, unsigned firstVertex,
                          unsigned baseVertex, bool stitch, bool hasPreviousIndices)
{
    const uint16_t* src = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(srcIndices) + firstByte);
    // The subtraction may wrap, which is harmless in 16-bit arithmetic. With firstVertex 100 and
    // baseVertex 40 the offset is 65476, and source index 103 becomes 65579 - 65536 = 43, the
    // fourth vertex from 40.
    const uint16_t offset = uint16_t(baseVertex - firstVertex);
    uint16_t* out = dst;
    // Stitch only onto indices that exist: dst[-1] is the previous mesh's last index.
    if (stitch && hasPreviousIndices && n > 0)
    {
        *out++ = dst[-1];
        *out++ = uint16_t(src[0] + offset);
    }
    unsigned i = 0;
    // Handles two indices per pass. Testing i + 1 < n rather than i < n - 1 keeps n = 0 from
    // wrapping around to a huge bound.
    for (; i + 1 < n; i += 2)
    {
        *out++ = uint16_t(src[i] + offset);
        *out++ = uint16_t(src[i + 1] + offset);
    }
    if (i < n)
        *out++ = uint16_t(src[i] + offset);
    if (stitch && (n & 1))
    {
        *out = out[-1];
        ++out;
    }
    // The count includes join and padding, so callers must advance by it and not by n. Three
    // indices stitched onto earlier ones give 6.
    return unsigned(out - dst);
}

// Resolves the channels to a start address and a stride, then hands the work to the strided
// transform. The destination must hold vertexCount vertices of the layout the mask implies.
unsigned TransformVertices(uint8_t* dst, const Matrix4x4f& matrix, const VertexBufferData& vertexData,
                           unsigned firstVertex, unsigned vertexCount, unsigned channelMask)
{
    // A channel that is not in the mask, not valid or without a buffer keeps a null pointer and a
    // zero stride.
    uint8_t* channels[kShaderChannelCount] = {};
    int strides[kShaderChannelCount] = {};
    bool multiStream = false;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = vertexData.channels[c];
        if (!(channelMask & (1u << c)) || !info.IsValid() || vertexData.buffer == nullptr)
            continue;
        const StreamInfo& stream = vertexData.streams[info.stream];
        // With a stream offset of 0, a channel offset of 12, firstVertex 10 and a stride of 32,
        // reading starts at byte 0 + 12 + 320 = 332.
        channels[c] = vertexData.buffer + stream.offset + info.offset + size_t(firstVertex) * stream.stride;
        strides[c] = stream.stride;
        // Only channels that are actually read count here; an unused one in another stream does
        // not set the flag.
        multiStream = multiStream || info.stream != 0;
    }
    TransformVerticesStridedARM(StrideIterator<Vector3f>(channels[0], strides[0]),
                                StrideIterator<Vector3f>(channels[1], strides[1]),
                                StrideIterator<ColorRGBA32>(channels[2], strides[2]),
                                StrideIterator<Vector2f>(channels[3], strides[3]),
                                StrideIterator<Vector2f>(channels[4], strides[4]),
                                StrideIterator<Vector4f>(channels[5], strides[5]), dst, matrix, vertexCount,
                                multiStream);
    return vertexCount;
}

void TransformSprite(uint8_t* dstVertices, uint16_t* dstIndices, unsigned channelMask, const Matrix4x4f& matrix,
                     const SpriteVertex* vertices, unsigned vertexCount, const uint16_t* srcIndices,
                     unsigned indexCount, const ColorRGBA32& color, unsigned baseVertex)
{
    // The size argument is in bytes, not vertices. Normal and tangent are written only if the
    // batch's mask has them, which keeps the output in step with the stride chosen in
    // BeginDynamicBatching.
    TransformSpriteVerticesNEON(dstVertices, matrix, vertexCount * sizeof(SpriteVertex), vertices, color,
                                (channelMask & (1u << kShaderChannelNormal)) != 0,
                                (channelMask & (1u << kShaderChannelTangent)) != 0);
    // Sprite indices count from the sprite's own first vertex, so adding baseVertex is enough.
    // With baseVertex 8, the indices 0 1 2 become 8 9 10.
    for (unsigned i = 0; i < indexCount; ++i)
        dstIndices[i] = uint16_t(srcIndices[i] + baseVertex);
}

DynamicVBO::RenderMode GetDynamicRenderMode(GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStripDeprecated: return DynamicVBO::kDrawIndexedTriangleStrip;
    case kPrimitiveQuads: return DynamicVBO::kDrawIndexedQuads;
    case kPrimitiveLines: return DynamicVBO::kDrawIndexedLines;
    case kPrimitivePoints: return DynamicVBO::kDrawIndexedPoints;
    default: return DynamicVBO::kDrawIndexedTriangles; // triangles and line strips
    }
}

unsigned GetMaxStaticBatchIndices()
{
    return kMaxStaticBatchIndices;
}

void ReleaseStaticBatchIndexBuffer()
{
    VELTO_FREE(kMemBatchedGeometry, s_StaticBatch.indices);
    // BeginStaticBatching allocates again when it finds null, so batching can resume after a
    // release.
    s_StaticBatch.indices = nullptr;
}

// ---- Skinning slots ----------------------------------------------------------------------------------------

void GfxDevice::BeginSkinning(int maxSkinCount)
{
    // Must come before the SkinMesh calls that are to run as jobs, and be matched by EndSkinning,
    // which waits for the group and frees the tasks.
    s_SkinGroup = GetJobScheduler().BeginGroup(maxSkinCount);
    // A negative count is clamped, since converted to size_t it would ask for an enormous
    // reservation.
    s_SkinTasks.reserve(size_t(std::max(maxSkinCount, 0)));
}

// Takes over the resources held by skin: they are released here if mapping fails, and otherwise in
// EndSkinning. The caller must not release them as well.
bool GfxDevice::SkinMesh(const SkinMeshInfo& skin, VBO* vbo)
{
    VertexStreamData mapped;
    if (vbo != nullptr && !vbo->MapVertexStream(mapped, 0))
    {
        // Release is called on a copy because skin is const.
        SkinMeshInfo copy = skin;
        copy.Release();
        return false;
    }
    // Each task lives at its own address, so jobs keep their pointer while the list grows.
    s_SkinTasks.push_back(std::make_unique<SkinTask>(SkinTask{skin, vbo}));
    SkinTask& task = *s_SkinTasks.back();
    // The mapped memory becomes the job's output. Without a VBO, the outVertices given by the
    // caller stays in use.
    if (vbo != nullptr)
        task.info.outVertices = mapped.buffer;
    // This must follow the assignment of outVertices, because the job may start as soon as it is
    // submitted.
    if (s_SkinGroup < 0 || !GetJobScheduler().SubmitJob(s_SkinGroup, &DeformSkinnedMeshJob, &task.info, nullptr))
        DeformSkinnedMeshJob(&task.info); // no room in the group: skin here
    return true;
}

void GfxDevice::EndSkinning()
{
    // Waiting comes first: running jobs still write to the mapped streams and read the infos that
    // the loop below unmaps and releases.
    if (s_SkinGroup >= 0)
        GetJobScheduler().WaitForGroup(s_SkinGroup);
    s_SkinGroup = -1;
    for (std::unique_ptr<SkinTask>& task : s_SkinTasks)
    {
        if (task->vbo != nullptr)
            task->vbo->UnmapVertexStream(0);
        task->info.Release();
    }
    // Destroys the tasks but keeps the list's capacity for the next round.
    s_SkinTasks.clear();
}

// ---- Static batching slots --------------------------------------------------------------------------------

void GfxDevice::BeginStaticBatching(const ChannelAssigns& channels, GfxPrimitiveType topology)
{
    // The buffer has its full size from the start, 49152 indices or 98304 bytes, so it never grows
    // or moves during a batch.
    if (s_StaticBatch.indices == nullptr)
        s_StaticBatch.indices = static_cast<uint16_t*>(
            VELTO_MALLOC_ALIGNED(kMemBatchedGeometry, kMaxStaticBatchIndices * sizeof(uint16_t), 32));
    s_StaticBatch.startTime = Now();
    s_StaticBatch.channels = channels;
    s_StaticBatch.topology = topology;
    s_StaticBatch.indexCount = 0;
    s_StaticBatch.vertexCount = 0;
    s_StaticBatch.meshCount = 0;
    s_StaticBatch.minVertex = UINT_MAX;
    s_StaticBatch.maxVertex = 0;
    s_StaticBatch.active = true;
}

void GfxDevice::StaticBatchMesh(unsigned firstVertex, unsigned vertexCount, const IndexBufferData& indices,
                                unsigned firstIndexByte, unsigned indexCount)
{
    if (!s_StaticBatch.active)
        return;
    const bool stitch = s_StaticBatch.topology == kPrimitiveTriangleStripDeprecated;
    // Tested before anything is changed, so a rejected mesh affects neither the vertex range nor
    // the counts, and smaller ones can still follow.
    if (s_StaticBatch.indexCount + StitchedIndexCount(s_StaticBatch.indexCount, indexCount, stitch) >
        kMaxStaticBatchIndices)
    {
        ErrorString("Static batch would exceed its index buffer; the mesh is left out of the batch");
        return;
    }
    s_StaticBatch.vertexCount += vertexCount;
    s_StaticBatch.minVertex = std::min(s_StaticBatch.minVertex, firstVertex);
    s_StaticBatch.maxVertex = std::max(s_StaticBatch.maxVertex, firstVertex + vertexCount);
    const uint16_t* src =
        reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(indices.indices) + firstIndexByte);
    // Index values are copied without rebasing, since the sub-meshes share one vertex buffer.
    // firstIndexByte above is a byte offset, so it is added before the cast to 16-bit indices.
    AppendMeshIndices(s_StaticBatch.indices, s_StaticBatch.indexCount, src, indexCount, stitch);
    ++s_StaticBatch.meshCount;
}

void GfxDevice::EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, TransformType transformType, int)
{
    if (!s_StaticBatch.active)
        return;
    // One matrix serves the whole batch, so the sub-meshes must already share a transform.
    SetWorldMatrixAndType(matrix.GetPtr(), transformType);
    vbo.DrawCustomIndexed(s_StaticBatch.channels, s_StaticBatch.indices, s_StaticBatch.indexCount,
                          s_StaticBatch.topology, s_StaticBatch.minVertex, s_StaticBatch.maxVertex,
                          s_StaticBatch.vertexCount);
    CountBatch(*this, s_StaticBatch.startTime, s_StaticBatch.meshCount, s_StaticBatch.indexCount,
               s_StaticBatch.vertexCount, s_StaticBatch.topology);
    // Later StaticBatchMesh and EndStaticBatching calls do nothing until the next Begin.
    s_StaticBatch.active = false;
}

// ---- Dynamic batching slots ---------------------------------------------------------------------------------

void GfxDevice::BeginDynamicBatching(const ChannelAssigns& shaderChannels, unsigned channelsInVBO, size_t maxVertices,
                                     size_t maxIndices, GfxPrimitiveType topology)
{
    DynamicBatch& b = s_DynamicBatch;
    b.startTime = Now();
    b.channels = shaderChannels;
    b.channelMask = channelsInVBO;
    b.maxVertices = maxVertices;
    // Quads are stored as two triangles, so a limit of 8 quad indices becomes 8 / 4 * 6 = 12.
    // Dividing first drops an incomplete quad.
    b.maxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    b.topology = topology;
    b.indexCount = 0;
    b.vertexCount = 0;
    b.meshCount = 0;
    b.stride = unsigned(GetDefaultVertexStride(channelsInVBO));
    void* vertices = nullptr;
    void* indices = nullptr;
    // If no chunk is lent the batch stays inactive: meshes and sprites are then skipped without an
    // error message, and the End call draws nothing.
    b.active = GetDynamicVBO().GetChunk(channelsInVBO, uint32_t(maxVertices), uint32_t(b.maxIndices),
                                        GetDynamicRenderMode(topology), &vertices, &indices);
    b.vertexWrite = b.active ? static_cast<uint8_t*>(vertices) : nullptr;
    b.indexWrite = b.active ? static_cast<uint16_t*>(indices) : nullptr;
}

namespace
{
// Whether the batch can take this many more vertices and indices; a batch without a chunk takes none.
bool HasRoom(const DynamicBatch& b, size_t vertices, size_t indices)
{
    if (!b.active)
        return false;
    // Both limits are checked before any write, so a mesh goes in whole or not at all.
    if (b.vertexCount + vertices > b.maxVertices || b.indexCount + indices > b.maxIndices)
    {
        ErrorString("Dynamic batch is full; the mesh is left out of the batch");
        return false;
    }
    return true;
}
} // namespace

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, unsigned firstVertex,
                                 unsigned vertexCount, const IndexBufferData& indices, unsigned firstIndexByte,
                                 unsigned indexCount)
{
    DynamicBatch& b = s_DynamicBatch;
    const bool quads = b.topology == kPrimitiveQuads;
    const bool stitch = b.topology == kPrimitiveTriangleStripDeprecated;
    // The space needed after conversion: 8 quad indices take 12, while strips take their join and
    // padding too.
    const unsigned written = quads ? indexCount / 4 * 6 : StitchedIndexCount(b.indexCount, indexCount, stitch);
    if (!HasRoom(b, vertexCount, written))
        return;
    unsigned count;
    if (quads)
    {
        const unsigned quadCount = indexCount / 4;
        // Quads are expanded in a temporary list first, still with source index values, and
        // TransformIndices then rebases them like any other mesh.
        std::vector<uint16_t> triangles(size_t(quadCount) * 6);
        const uint16_t* src =
            reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(indices.indices) + firstIndexByte);
        FillIndexBufferForQuads(triangles.data(), int(triangles.size() * sizeof(uint16_t)), src, int(quadCount));
        // Triangle lists need no joining, hence no stitching. b.vertexCount is the base and must
        // not be advanced until the indices are written.
        count = TransformIndices(b.indexWrite, triangles.data(), 0, unsigned(triangles.size()), firstVertex,
                                 b.vertexCount, false, b.indexCount > 0);
    }
    else
        count = TransformIndices(b.indexWrite, indices.indices, firstIndexByte, indexCount, firstVertex, b.vertexCount,
                                 stitch, b.indexCount > 0);
    TransformVertices(b.vertexWrite, matrix, vertices, firstVertex, vertexCount, b.channelMask);
    b.indexWrite += count;
    b.indexCount += count;
    // Advances by the stride of the batch's layout, not that of the source mesh.
    b.vertexWrite += size_t(vertexCount) * b.stride;
    b.vertexCount += vertexCount;
    ++b.meshCount;
}

void GfxDevice::DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteVertex* vertices, unsigned vertexCount,
                                   const uint16_t* indices, unsigned indexCount, const ColorRGBA32& color)
{
    DynamicBatch& b = s_DynamicBatch;
    // Sprite indices are stored one for one, without quad expansion or strip joining, so
    // indexCount is the exact space needed.
    if (!HasRoom(b, vertexCount, indexCount))
        return;
    Matrix4x4f identity;
    identity.SetIdentity();
    // A null matrix leaves the sprite's positions as they are, through the identity.
    TransformSprite(b.vertexWrite, b.indexWrite, b.channelMask, matrix != nullptr ? *matrix : identity, vertices,
                    vertexCount, indices, indexCount, color, b.vertexCount);
    b.indexWrite += indexCount;
    b.indexCount += indexCount;
    b.vertexWrite += size_t(vertexCount) * b.stride;
    b.vertexCount += vertexCount;
    ++b.meshCount;
}

void GfxDevice::EndDynamicBatching(TransformType transformType)
{
    DynamicBatch& b = s_DynamicBatch;
    if (!b.active)
        return; // no chunk was lent: nothing was written and nothing is drawn
    DynamicVBO& dynamic = GetDynamicVBO();
    // Reports the amounts really written, which may be below those requested in Begin, and must
    // come before DrawChunk.
    dynamic.ReleaseChunk(b.vertexCount, b.indexCount);
    // The mesh matrices were already applied while the vertices were written, so the draw uses
    // identity; another world matrix would transform them twice.
    SetWorldMatrixAndType(kIdentityMatrixData, transformType);
    dynamic.DrawChunk(b.channels);
    CountBatch(*this, b.startTime, b.meshCount, b.indexCount, b.vertexCount, b.topology);
    b.active = false;
}

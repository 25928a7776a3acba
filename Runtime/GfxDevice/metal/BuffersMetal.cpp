// BuffersMetal: buffers from bytes, the frame rings, mesh buffers and dynamic chunks.
//
// Sections: buffers and rings; mesh buffers; drawing; dynamic chunks.
#include "Runtime/GfxDevice/metal/BuffersMetal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/RenderSurfacesMetal.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationsMetal.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Buffers and rings ------------------------------------------------------------------------------------

namespace metal
{
namespace buffer
{
// Stamped on a mesh when its streams are bound, and the frame a new DynamicMetalVBO steps its
// rings to.
int g_CurFrame = 0;
// A mesh or ring slot stamped with a later frame than this may still be read by the GPU, so its
// buffer is replaced rather than rewritten.
int g_SafeFrame = 0;
} // namespace buffer

// The result carries one reference that the caller must release. Without a device, or for a length
// of 0, it is null and nothing is logged.
MTLBuffer* CreateBuffer(const void* bytes, size_t length)
{
    if (g_Device == nullptr || length == 0)
        return nullptr;
    MTLBuffer* made = bytes != nullptr ? g_Device->newBufferWithBytes(bytes, length, 0)
                                       : g_Device->newBufferWithLength(length, 0);
    if (made == nullptr)
        ErrorString(Format("Metal: a buffer of %zu bytes could not be made", length));
    return made;
}

// The offset is not checked against the buffer's length, so ring users call
// EnsureDynamicBufferLength first and pass the slot's `used`.
uint8_t* BeginWriteBuffer(MTLBuffer* buffer, size_t offset)
{
    return buffer != nullptr ? static_cast<uint8_t*>(buffer->contents()) + offset : nullptr;
}

// Takes over the caller's reference: the old buffer may be released here, so the caller must store
// the result in place of the pointer it passed. A length of 0 for a buffer that has bytes ends in
// null.
MTLBuffer* UpdateBuffer(MTLBuffer* buffer, bool forceNew, const void* bytes, size_t length, size_t* outLength)
{
    if (buffer != nullptr && buffer->length() == length && !forceNew)
    {
        if (bytes != nullptr)
            std::memcpy(buffer->contents(), bytes, length);
    }
    else
    {
        if (buffer != nullptr)
            buffer->release();
        buffer = CreateBuffer(bytes, length);
    }
    if (outLength != nullptr)
        *outLength = buffer != nullptr ? buffer->length() : 0;
    return buffer;
}

// Only makes room; `used` is left for the caller to advance after writing. Since a replacement
// sets `used` back to 0, callers must read the buffer and offset after this call. With capacity
// 1024 and 1000 used, a request for 20 bytes pads to 32, does not fit, and gives a new buffer of
// at least 1032 bytes.
void EnsureDynamicBufferLength(DynamicBuffer& slot, size_t size)
{
    const size_t padded = PaddedSize(size);
    if (slot.buffer != nullptr && slot.capacity >= slot.used + padded)
        return;
    // A replaced buffer stays alive while encoded draws still hold it.
    const size_t length = std::max(slot.used + padded, slot.nominal);
    SetRetained<MTLBuffer>(slot.buffer, nullptr);
    // Assigned directly, because CreateBuffer's result already carries the slot's one reference.
    slot.buffer = CreateBuffer(nullptr, length);
    // A failed creation leaves capacity 0, so the next request that needs bytes tries again.
    slot.capacity = slot.buffer != nullptr ? length : 0;
    slot.used = 0;
}

// Frame 7 takes slot 1. If that slot was last stamped 4 and the GPU has finished frame 5, its
// buffer is reused; if the GPU has only finished frame 3, the capacity drops to 0 and the next
// EnsureDynamicBufferLength replaces the buffer. A stamp of -1 marks a slot that has not served
// yet, which keeps its capacity.
int StepRing(DynamicBuffer (&ring)[3], int frame)
{
    const int index = int(uint32_t(frame) % 3u);
    DynamicBuffer& slot = ring[index];
    // Signed difference, so frame numbers that wrap still compare right.
    if (slot.frame >= 0 && int(uint32_t(slot.frame) - uint32_t(buffer::g_SafeFrame)) > 0)
        slot.capacity = 0;
    slot.frame = frame;
    slot.used = 0;
    return index;
}

// Each slot keeps its nominal size and goes back to the unused stamp of -1, so the ring can be
// used again and makes its buffers on demand.
void ReleaseRing(DynamicBuffer (&ring)[3])
{
    for (DynamicBuffer& slot : ring)
    {
        SetRetained<MTLBuffer>(slot.buffer, nullptr);
        slot = DynamicBuffer{nullptr, 0, 0, -1, slot.nominal};
    }
}
} // namespace metal

// ---- Mesh buffers -----------------------------------------------------------------------------------------

metal::DynamicBuffer MetalVBO::ms_CustomIB[3] = {{nullptr, 0, 0, -1, 131072},
                                                 {nullptr, 0, 0, -1, 131072},
                                                 {nullptr, 0, 0, -1, 131072}};
int MetalVBO::ms_CurFrameCustomIB = 0;

// Inside a destructor the virtual call resolves to this class's own Cleanup.
MetalVBO::~MetalVBO()
{
    Cleanup();
}

// The zero index count makes DrawVBO return at its first check. The scratch ring is shared by
// every MetalVBO and is not touched here.
void MetalVBO::Cleanup()
{
    metal::SetRetained<MTLBuffer>(m_VertexBuffer, nullptr);
    metal::SetRetained<MTLBuffer>(m_IndexBuffer, nullptr);
    m_IndexCount = 0;
}

// BufferAllVertexData has to run first: the strides, the data pointer and the size used below are
// read from the buffered base it fills.
void MetalVBO::UpdateVertexData(const VertexBufferData& buffer)
{
    BufferAllVertexData(buffer);
    m_Strides = 0;
    // Packs the four strides into one word that BindVertexStreams passes to the declaration
    // lookup. Strides of 32 and 12 in streams 0 and 1 give 32 + 12 * 256 = 3104. The widening to
    // unsigned keeps stream 3's shift by 24 out of an int's sign bit.
    for (int st = 0; st < 4; ++st)
        m_Strides |= uint32_t(m_BufferedStreams[st].stride) << (8 * st);
    if (m_Data == nullptr || m_DataSize <= 0)
    {
        metal::SetRetained<MTLBuffer>(m_VertexBuffer, nullptr);
        return;
    }
    // The same size is rewritten in place, unless the GPU may still read the buffer: then it is replaced.
    const bool inFlight = m_LastUsedFrame > metal::buffer::g_SafeFrame;
    m_VertexBuffer = metal::UpdateBuffer(m_VertexBuffer, inFlight, m_Data, size_t(m_DataSize), nullptr);
}

void MetalVBO::UpdateIndexData(const IndexBufferData& buffer)
{
    if (buffer.indices == nullptr || buffer.count <= 0)
    {
        metal::SetRetained<MTLBuffer>(m_IndexBuffer, nullptr);
        return;
    }
    // With a last use in frame 10 and frame 8 finished, the buffer is replaced; once frame 10 is
    // finished, an index list of the same size is copied over the old one.
    const bool inFlight = m_LastUsedFrame > metal::buffer::g_SafeFrame;
    m_IndexCount = uint32_t(buffer.count);
    m_IndexBuffer = metal::UpdateBuffer(m_IndexBuffer, inFlight, buffer.indices, size_t(buffer.count) * 2, nullptr);
}

// Reserves without advancing `used`: the caller fills the room, draws from the slot's current
// offset and then moves `used` on, or the next call returns the same bytes. A request above the
// cap is cut, so callers split their lists beforehand. On failure the result is null although
// *outBytes is set.
uint16_t* MetalVBO::MapDynamicIndexBuffer(uint32_t indexCount, size_t* outBytes)
{
    const size_t bytes = size_t(std::min(indexCount, kMaxScratchIndices)) * 2;
    metal::DynamicBuffer& slot = CurrentScratch();
    // 131,072 bytes hold the largest request, 64,000 indices or 128,000 bytes, so one buffer can
    // serve any single call.
    slot.nominal = std::max<size_t>(slot.nominal, 131072);
    metal::EnsureDynamicBufferLength(slot, bytes);
    *outBytes = bytes;
    return reinterpret_cast<uint16_t*>(metal::BeginWriteBuffer(slot.buffer, slot.used));
}

// Writing restarts at offset 0 of the chosen slot, so scratch room mapped for an earlier frame
// must not be used after this.
void MetalVBO::NewFrame(int frame)
{
    ms_CurFrameCustomIB = metal::StepRing(ms_CustomIB, frame);
}

// The ring is static and outlives each mesh, so destroying the meshes does not free it; this call
// does.
void MetalVBO::CleanupSharedBuffers()
{
    metal::ReleaseRing(ms_CustomIB);
    ms_CurFrameCustomIB = 0;
}

// Shared by both mesh draws. The declaration depends on the mesh's channels and strides and on the
// texture generation masks of the fixed-function state, so it is looked up for each draw. A null
// declaration is not rejected here but handed to SetupMetalPipeline, whose result decides.
bool MetalVBO::BindVertexStreams(const ChannelAssigns& channels)
{
    GfxDeviceMetal* device = GfxDeviceMetal::GetActive();
    if (device == nullptr || !metal::PrepareRenderTargetIfNeeded())
        return false;
    // All streams lie in the one vertex buffer and differ only in offset; a stride of 0 marks an
    // unused stream.
    for (int st = 0; st < 4; ++st)
        if (m_BufferedStreams[st].stride != 0)
            device->SetupVertexStream(m_VertexBuffer, m_BufferedStreams[st].offset, st);
    const FixedFunctionStateMetal& ff = device->GetFixedFunctionState();
    const MetalVertexDecl* decl = device->GetVertexDecls().GetVertexDecl(channels, m_Channels, m_Strides,
                                                                        ff.texGenPositionMask, ff.texGenNormalMask);
    if (decl != nullptr && decl->usesDummyStream)
        device->SetupDummyVertexStream();
    if (!device->SetupMetalPipeline(decl, channels))
        return false;
    // Stamped only once the pipeline is set, so a skipped draw does not make the next update
    // replace the buffers.
    m_LastUsedFrame = metal::buffer::g_CurFrame;
    return true;
}

// The checks come before the binding, so a rejected draw changes no device state and leaves the
// mesh's frame stamp alone. The unnamed first-vertex argument is ignored.
void MetalVBO::DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    if (m_IndexCount == 0 || indexCount == 0)
        return;
    if (m_VertexBuffer == nullptr || m_IndexBuffer == nullptr)
    {
        printf_console("metal: VB or IB is null\n");
        return;
    }
    // Widened to size_t so that the sum cannot wrap in 32 bits. Starting at byte 600, 300 indices
    // end at byte 1200, so a buffer of 1000 bytes skips the draw.
    if (size_t(firstIndexByte) + size_t(indexCount) * 2 > m_IndexBuffer->length())
    {
        ErrorString("Metal: a draw reads past its index buffer; skipped");
        return;
    }
    if (!BindVertexStreams(channels))
        return;
    // Metal has no quad primitive, so the CPU reads the quad indices back from the buffer and
    // writes triangle indices to the scratch ring.
    if (topology == kPrimitiveQuads)
    {
        const uint16_t* quads = reinterpret_cast<const uint16_t*>(
            static_cast<const uint8_t*>(m_IndexBuffer->contents()) + firstIndexByte);
        metal::DrawQuadsFromIndices(quads, indexCount, vertexCount);
        return;
    }
    metal::DrawIndexed(topology, m_IndexBuffer, firstIndexByte, indexCount, vertexCount);
}

// Draws the mesh's vertices with the caller's indices. These are copied into the scratch ring, or
// converted there for quads, so the caller may free them on return. The unnamed vertex range is
// ignored.
void MetalVBO::DrawCustomIndexed(const ChannelAssigns& channels, void* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t, uint32_t, uint32_t drawVertexCount)
{
    if (m_VertexBuffer == nullptr)
    {
        printf_console("metal: VB is null\n");
        return;
    }
    if (indices == nullptr || indexCount == 0 || !BindVertexStreams(channels))
        return;
    const uint16_t* source = static_cast<const uint16_t*>(indices);
    if (topology == kPrimitiveQuads)
    {
        metal::DrawQuadsFromIndices(source, indexCount, drawVertexCount);
        return;
    }
    // Long lists go in pieces of whole primitives, each copied into scratch room of its own.
    const uint32_t piece = topology == kPrimitiveTriangles ? 63999 : kMaxScratchIndices;
    // Strip pieces repeat the indices at the cut, so the primitives that span it are not lost. A
    // triangle strip of 100,000 indices goes as 0 to 63,999 and then 63,998 to 99,999: 63,998 +
    // 36,000 triangles, the same 99,998 as in one strip.
    const uint32_t overlap = topology == kPrimitiveTriangleStripDeprecated ? 2 : topology == kPrimitiveLineStrip ? 1 : 0;
    uint32_t start = 0;
    while (start < indexCount)
    {
        uint32_t count = std::min(piece, indexCount - start);
        // A triangle strip piece starts on an even index so its winding is kept.
        if (overlap == 2 && start + count < indexCount && (count - overlap) % 2 != 0)
            --count;
        size_t bytes = 0;
        uint16_t* room = MapDynamicIndexBuffer(count, &bytes);
        metal::DynamicBuffer& slot = CurrentScratch();
        // Pieces already encoded stay; the rest of the list is dropped.
        if (room == nullptr)
            return;
        std::memcpy(room, source + start, bytes);
        metal::DrawIndexed(topology, slot.buffer, slot.used, count, drawVertexCount);
        // Advanced only after the draw, which takes `used` as its offset. The GPU reads the
        // indices later, so the next piece must not overwrite them.
        slot.used += metal::PaddedSize(bytes);
        // Leaving here is what ends a strip: stepping back by the overlap after the last piece
        // would leave the final one or two indices to be drawn again without end.
        if (start + count >= indexCount)
            break;
        start += overlap != 0 ? count - overlap : count;
    }
}

// ---- Drawing ------------------------------------------------------------------------------------------------

namespace metal
{
namespace
{
// Quads and other unlisted types become triangles, so quad indices have to be converted before
// they get here, as both mesh draws do.
MTLPrimitiveType MetalPrimitive(GfxPrimitiveType type)
{
    switch (type)
    {
    case kPrimitiveTriangleStripDeprecated: return MTLPrimitiveTypeTriangleStrip;
    case kPrimitiveLines: return MTLPrimitiveTypeLine;
    case kPrimitiveLineStrip: return MTLPrimitiveTypeLineStrip;
    case kPrimitivePoints: return MTLPrimitiveTypePoint;
    default: return MTLPrimitiveTypeTriangle;
    }
}

// Without a device the draw simply goes uncounted.
void CountDraw(int primitives, uint32_t vertexCount)
{
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        device->GetFrameStats().AddDrawCall(primitives, int(vertexCount));
}
} // namespace

// Binds nothing itself: the vertex streams and pipeline must already be set on the encoder. The
// offset is in bytes, the count in indices, and a draw that is not encoded is not counted.
void DrawIndexed(GfxPrimitiveType type, MTLBuffer* indices, size_t offset, uint32_t count, uint32_t vertexCount)
{
    if (g_CurrentEncoder == nullptr || indices == nullptr || count == 0)
        return;
    g_CurrentEncoder->drawIndexedPrimitives(MetalPrimitive(type), count, MTLIndexTypeUInt16, indices, offset);
    CountDraw(GetPrimitiveCount(int(count), type), vertexCount);
}

// Like DrawIndexed, relies on streams and pipeline already being set. Indices after the last whole
// quad are ignored: 10 indices make 2 quads. 11,000 quads go as pieces of 10,666 and 334.
void DrawQuadsFromIndices(const uint16_t* quadIndices, uint32_t quadIndexCount, uint32_t vertexCount)
{
    // One draw's scratch room holds at most 64,000 indices: 10,666 quads; more go in further pieces.
    const uint32_t kMaxQuads = MetalVBO::kMaxScratchIndices / 6;
    uint32_t quads = quadIndexCount / 4;
    while (quads > 0)
    {
        const uint32_t n = std::min(quads, kMaxQuads);
        size_t bytes = 0;
        // A full piece asks for 63,996 indices, below the cap, so the mapped room is never cut
        // short.
        uint16_t* room = MetalVBO::MapDynamicIndexBuffer(n * 6, &bytes);
        DynamicBuffer& slot = MetalVBO::CurrentScratch();
        if (room == nullptr)
            return;
        FillIndexBufferForQuads(room, int(bytes), quadIndices, int(n));
        // Kept before `used` moves on, because the draw must start where this piece was written.
        const size_t offset = slot.used;
        slot.used += bytes;
        if (g_CurrentEncoder != nullptr)
            g_CurrentEncoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, n * 6, MTLIndexTypeUInt16, slot.buffer,
                                                    offset);
        CountDraw(int(n) * 2, vertexCount);
        // The source advances by four indices per quad, while six were written to the scratch
        // room.
        quadIndices += n * 4;
        quads -= n;
    }
}
} // namespace metal

// ---- Dynamic chunks ---------------------------------------------------------------------------------------

DynamicMetalVBO::DynamicMetalVBO(size_t vertexBytes, size_t indexBytes)
{
    for (int i = 0; i < 3; ++i)
    {
        m_VertexRing[i].nominal = vertexBytes;
        m_IndexRing[i].nominal = indexBytes;
        metal::EnsureDynamicBufferLength(m_VertexRing[i], vertexBytes);
        metal::EnsureDynamicBufferLength(m_IndexRing[i], indexBytes);
    }
    // The slots are still unstamped, so this picks the current ones without discarding their new
    // buffers.
    NewFrame(metal::buffer::g_CurFrame);
}

// The quads index buffer belongs to the object, as both rings do, so it is released along with
// them.
DynamicMetalVBO::~DynamicMetalVBO()
{
    metal::SetRetained<MTLBuffer>(m_QuadsIndexBuffer, nullptr);
    metal::ReleaseRing(m_VertexRing);
    metal::ReleaseRing(m_IndexRing);
}

// Must not come between GetChunk and the matching DrawChunk: the chunk's offsets belong to the
// slots that were current when it was handed out.
void DynamicMetalVBO::NewFrame(int frame)
{
    m_CurrentVertexSlot = metal::StepRing(m_VertexRing, frame);
    m_CurrentIndexSlot = metal::StepRing(m_IndexRing, frame);
}

// The order is GetChunk, write, ReleaseChunk, DrawChunk. This call reserves room for the maximum
// counts and remembers the layout, mode and offsets; ReleaseChunk then advances the rings by what
// was really written. A second GetChunk before ReleaseChunk can return the same bytes.
bool DynamicMetalVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode renderMode,
                               void** outVertices, void** outIndices)
{
    m_LendedChunk = true;
    m_LastChunkShaderChannelMask = channelMask;
    // The caller must write vertices in the default layout for this mask, since DrawChunk looks up
    // its declaration from the same mask.
    m_LastChunkStride = uint32_t(GetDefaultVertexStride(channelMask));
    m_LastRenderMode = renderMode;
    metal::DynamicBuffer& vertices = m_VertexRing[m_CurrentVertexSlot];
    // A maximum of 0 still reserves 8 vertices, so the caller gets a usable pointer.
    metal::EnsureDynamicBufferLength(vertices, size_t(m_LastChunkStride) * (maxVertices != 0 ? maxVertices : 8));
    // Read after the room check, which may have replaced the buffer and set `used` to 0.
    m_VertexOffset = uint32_t(vertices.used);
    *outVertices = metal::BeginWriteBuffer(vertices.buffer, vertices.used);
    void* indices = nullptr;
    // Triangle strips and quads are drawn without caller indices: strips straight from the
    // vertices, quads through the quads index buffer.
    if (maxIndices != 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads)
    {
        metal::DynamicBuffer& slot = m_IndexRing[m_CurrentIndexSlot];
        metal::EnsureDynamicBufferLength(slot, size_t(maxIndices) * 2);
        m_IndexOffset = uint32_t(slot.used);
        indices = metal::BeginWriteBuffer(slot.buffer, slot.used);
    }
    if (outIndices != nullptr)
        *outIndices = indices;
    // Speaks for the vertices alone; a null *outIndices means that none were needed or that their
    // buffer could not be made.
    return *outVertices != nullptr;
}

// The counts must not exceed the maximums given to GetChunk, because only that much room was
// reserved.
void DynamicMetalVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    const bool nonIndexed = m_LastRenderMode == kDrawTriangleStrip || m_LastRenderMode == kDrawQuads;
    if (actualVertices == 0 || (!nonIndexed && actualIndices == 0))
    {
        // DrawChunk returns on a zero mask, and as neither ring advances, the next chunk reuses
        // the room.
        m_LastChunkShaderChannelMask = 0; // nothing to draw
        return;
    }
    // Only the written part is kept: 11 vertices of 24 bytes take 264 bytes, padded to 272,
    // however many were reserved. The chunk's own offset stays unchanged for DrawChunk.
    m_VertexRing[m_CurrentVertexSlot].used += metal::PaddedSize(size_t(m_LastChunkStride) * actualVertices);
    m_IndexRing[m_CurrentIndexSlot].used += metal::PaddedSize(size_t(actualIndices) * 2);
}

// The pattern is the same for any quads, so one buffer filled once serves them all. A failed
// creation leaves the pointer null and the next call tries again.
MTLBuffer* DynamicMetalVBO::QuadsIndexBuffer()
{
    if (m_QuadsIndexBuffer == nullptr)
    {
        std::vector<uint16_t> indices(size_t(kQuadsIndexBufferQuads) * 6);
        for (uint32_t q = 0; q < kQuadsIndexBufferQuads; ++q)
        {
            const uint16_t v = uint16_t(q * 4);
            // Two triangles with the same winding that share the diagonal from corner 0 to corner
            // 2. Quad 1 starts at vertex 4 and gives 5, 6, 4 and 6, 7, 4.
            const uint16_t pattern[6] = {uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3), v};
            std::copy(pattern, pattern + 6, indices.begin() + q * 6);
        }
        m_QuadsIndexBuffer = metal::CreateBuffer(indices.data(), indices.size() * 2);
    }
    return m_QuadsIndexBuffer;
}

// The indices start at 0, so the stream must be bound at the first quad's vertex, and the encoder
// and pipeline must be ready. Vertices after the last whole quad are left out: 10 vertices draw 2
// quads.
void DynamicMetalVBO::DrawQuads(uint32_t vertexCount)
{
    // 16-bit indices reach 65,520 vertices; quads beyond are not drawn.
    const uint32_t quads = std::min(vertexCount / 4, kQuadsIndexBufferQuads);
    if (MTLBuffer* indices = QuadsIndexBuffer(); indices != nullptr && quads > 0)
    {
        metal::g_CurrentEncoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, quads * 6, MTLIndexTypeUInt16, indices, 0);
        GetRealGfxDevice().GetFrameStats().AddDrawCall(int(quads) * 2, int(vertexCount));
    }
}

// Draws what the last ReleaseChunk left, using the offsets remembered by GetChunk, because the
// rings' `used` has already moved past the chunk.
void DynamicMetalVBO::DrawChunk(const ChannelAssigns& channels)
{
    GfxDeviceMetal* device = GfxDeviceMetal::GetActive();
    if (device == nullptr || m_LastChunkShaderChannelMask == 0 || !metal::PrepareRenderTargetIfNeeded())
        return;
    // Binding at the chunk's own offset lets its indices count from 0 wherever it lies in the
    // ring.
    device->SetupVertexStream(m_VertexRing[m_CurrentVertexSlot].buffer, m_VertexOffset, 0);
    const FixedFunctionStateMetal& ff = device->GetFixedFunctionState();
    const MetalVertexDecl* decl = device->GetVertexDecls().GetVertexDecl(channels, m_LastChunkShaderChannelMask,
                                                                        ff.texGenPositionMask, ff.texGenNormalMask);
    if (decl != nullptr && decl->usesDummyStream)
        device->SetupDummyVertexStream();
    if (!device->SetupMetalPipeline(decl, channels))
        return;
    switch (m_LastRenderMode)
    {
    case kDrawTriangleStrip:
        metal::g_CurrentEncoder->drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, m_LastChunkVertices);
        // Each vertex after the first two adds a triangle: 10 vertices count as 8.
        device->GetFrameStats().AddDrawCall(int(m_LastChunkVertices) - 2, int(m_LastChunkVertices));
        return;
    case kDrawQuads: DrawQuads(m_LastChunkVertices); return;
    default: break;
    }
    // Indexed by the render mode's value, so the entries must follow the order of the enum, with
    // one for each mode below kDrawModeCount. The strip and quad modes handled above never reach
    // the lookup.
    static const GfxPrimitiveType kTypes[] = {kPrimitiveTriangles, kPrimitiveTriangleStripDeprecated, kPrimitiveQuads,
                                              kPrimitiveTriangleStripDeprecated, kPrimitiveLines, kPrimitivePoints,
                                              kPrimitiveTriangles};
    MTLBuffer* indices = m_IndexRing[m_CurrentIndexSlot].buffer;
    if (m_LastRenderMode < kDrawModeCount)
    {
        metal::DrawIndexed(kTypes[m_LastRenderMode], indices, m_IndexOffset, m_LastChunkIndices, m_LastChunkVertices);
        return;
    }
    // Unknown modes draw triangles that count no primitives.
    metal::g_CurrentEncoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, m_LastChunkIndices, MTLIndexTypeUInt16,
                                                   indices, m_IndexOffset);
    device->GetFrameStats().AddDrawCall(0, int(m_LastChunkVertices));
}

// Reserves, copies, advances and draws in one call, without GetChunk or ReleaseChunk, so the
// caller's vertices are not needed after it returns. `vertices` must hold vertexCount records laid
// out as ImmediateVertexMetal.
void DynamicMetalVBO::DrawImmediateChunk(GfxPrimitiveType type, int texCoordCount, const ChannelAssigns& channels,
                                         uint32_t vertexCount, const void* vertices)
{
    GfxDeviceMetal* device = GfxDeviceMetal::GetActive();
    if (device == nullptr || vertexCount == 0 || !metal::PrepareRenderTargetIfNeeded())
        return;
    const size_t bytes = size_t(vertexCount) * sizeof(ImmediateVertexMetal);
    metal::DynamicBuffer& slot = m_VertexRing[m_CurrentVertexSlot];
    metal::EnsureDynamicBufferLength(slot, bytes);
    uint8_t* out = metal::BeginWriteBuffer(slot.buffer, slot.used);
    if (out == nullptr)
        return;
    std::memcpy(out, vertices, bytes);
    // Saved before the advance, as the stream is bound where the copy begins. Ten vertices take
    // 760 bytes and move `used` by 768.
    const size_t offset = slot.used;
    slot.used += metal::PaddedSize(bytes);
    device->SetupVertexStream(slot.buffer, offset, 0);
    const FixedFunctionStateMetal& ff = device->GetFixedFunctionState();
    const MetalVertexDecl* decl = device->GetVertexDecls().GetImmediateVertexDecl(
        texCoordCount, channels.GetSourceMap(), ff.texGenPositionMask, ff.texGenNormalMask);
    if (decl != nullptr && decl->usesDummyStream)
        device->SetupDummyVertexStream();
    if (!device->SetupMetalPipeline(decl, channels))
        return;
    MTLRenderCommandEncoder* encoder = metal::g_CurrentEncoder;
    switch (type)
    {
    case kPrimitiveTriangles:
        encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, vertexCount);
        // Counts whole triangles only: 7 vertices count as 2.
        device->GetFrameStats().AddDrawCall(int(vertexCount / 3), int(vertexCount));
        break;
    case kPrimitiveTriangleStripDeprecated:
        encoder->drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, vertexCount);
        device->GetFrameStats().AddDrawCall(int(vertexCount) - 2, int(vertexCount));
        break;
    case kPrimitiveLines:
        encoder->drawPrimitives(MTLPrimitiveTypeLine, 0, vertexCount);
        device->GetFrameStats().AddDrawCall(int(vertexCount / 2), int(vertexCount));
        break;
    // DrawQuads adds its own entry to the statistics, so none is added here.
    case kPrimitiveQuads: DrawQuads(vertexCount); break;
    default: device->GetFrameStats().AddDrawCall(0, int(vertexCount)); break;
    }
}

// VBOGLES30: vertex input, mesh buffers and the chunk buffer of the OpenGL ES 3.0 device.
//
// Sections: helpers; vertex input; mesh buffers; the chunk buffer.
#include "Runtime/GfxDevice/opengles30/VBOGLES30.h"

#include <algorithm>
#include <cstring>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Helpers ---------------------------------------------------------------------------------------------

namespace
{
// Uploads and draws meshes and short-lived chunks on OpenGL ES 3.0 from pooled buffers. A mesh
// keeps a ring of three buffers per stream and CPU copies beside them; a chunk is lent by
// GetChunk, closed by ReleaseChunk and then drawn by DrawChunk. For a draw, both classes describe
// the attribute locations in a VertexArrayInfoGLES30, which SetupDefaultVertexArrayStateGLES30
// applies to GL and to the record shared with the OpenGL ES 2.0 path. Draws mark their buffers as
// rendered, and updates that would stall on one move to another.
gles::GLFunctions& VboGL3()
{
    return *gles::gGL;
}

// Attribute location → vertex component of the channel assignments.
const int kVertexCompTargetsGLES3[kMaxVertexAttributesGLES30] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
// Indexed by a channel's format number. The order matters beyond the lookup: formats above 1 are
// the byte types, which are normalized when the pointers are set.
const GLenum kVertexTypeGLES3[4] = {GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE};
// Indexed by GfxPrimitiveType. OpenGL ES has no quads, so entry 2 is triangles; DrawVBO turns quad
// indices into triangle indices before it draws.
const GLenum kTopologyGLES3[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_POINTS};
const int kSmallChunkBytes = 1024;
// Unit k feeds location 3 + k, so eight units end at location 10, the last one listed in the
// component table.
const int kMaxTexGenUnits = 8;

// Unsynchronized mapping means GL does not wait for draws that still read the buffer.
// MapVertexStream therefore steps to another buffer first when the current one is in use.
const GLbitfield kStreamMapAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
// With explicit flushing, only ranges passed to FlushMappedRange are sure to reach the buffer.
// ReleaseChunk relies on this to hand over just the part of a chunk that was filled.
const GLbitfield kChunkMapAccess =
    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;

// Rounds up to a multiple of 64: 65 becomes 128, while 0 and 64 stay as they are.
int RoundTo64(int bytes)
{
    return (bytes + 63) & ~63;
}

bool MappingEnabled()
{
    // The capability flag alone is not enough, as the function pointer may still be null. When
    // this is false, writes go to CPU memory and are uploaded afterwards.
    return gGraphicsCaps.gles.hasMapBufferRange && gles::gGL->glMapBufferRange != nullptr;
}

// The enabled arrays are one GL state shared with the OpenGL ES 2.0 draw path (immediate mode), so both
// keep one record: the OpenGL ES 2.0 one, in component bits.
int ComponentOfLocation(int location)
{
    return kVertexCompTargetsGLES3[location];
}

// Translates the shared record from component bits to location bits. Components 1 and 5 belong to
// locations 0 and 3, so a record of 0b100010 comes back as 0b1001. SetEnabledLocations is the
// reverse.
uint32_t EnabledLocations()
{
    const uint32_t components = GetEnabledVertexAttributesGLES20();
    uint32_t locations = 0;
    for (int i = 0; i < kMaxVertexAttributesGLES30; ++i)
        if (components & (1u << ComponentOfLocation(i)))
            locations |= 1u << i;
    return locations;
}

void SetEnabledLocations(uint32_t locations)
{
    uint32_t components = 0;
    for (int i = 0; i < kMaxVertexAttributesGLES30; ++i)
        if (locations & (1u << i))
            components |= 1u << ComponentOfLocation(i);
    SetEnabledVertexAttributesGLES20(components);
}

// Both draw paths call this before BeforeDrawCall, so the device already sees the colour source
// and topology of this draw when it prepares its state.
void NoteColorSourceAndTopology(const ChannelAssigns& channels, GfxPrimitiveType topology)
{
    if (g_DeviceStateGLES == nullptr)
        return;
    g_DeviceStateGLES->vertexDataHasColors = channels.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor;
    gles::SetDrawCallTopology(*g_DeviceStateGLES, topology);
}

// Texture-coordinate generation reads positions or normals at the generating units' locations; normals
// come second so that they win where a unit asks for both.
template <class Feed>
void FeedTexGenLocations(uint32_t presentChannels, Feed feed)
{
    GfxDevice& device = GetRealGfxDevice();
    const int units = std::min(gGraphicsCaps.maxTexUnits, kMaxTexGenUnits);
    // The call without an argument asks about all units at once and saves the loop when none of
    // them needs positions; normals are handled the same way below.
    if ((presentChannels & (1u << kShaderChannelVertex)) && device.IsPositionRequiredForTexGen())
        for (int k = 0; k < units; ++k)
            if (device.IsPositionRequiredForTexGen(k))
                feed(3 + k, kShaderChannelVertex);
    if ((presentChannels & (1u << kShaderChannelNormal)) && device.IsNormalRequiredForTexGen())
        for (int k = 0; k < units; ++k)
            if (device.IsNormalRequiredForTexGen(k))
                feed(3 + k, kShaderChannelNormal);
}

BufferManagerGLES30& Pool()
{
    return GetBufferManagerGLES30();
}

// Takes the pointer by reference and clears it, so a second call on the same member does nothing
// and no released buffer stays reachable.
void ReleaseToPool(DataBufferGLES30*& buffer)
{
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}

// After a lost context the name is gone with it: nothing goes back to the pool.
void DeleteLost(DataBufferGLES30*& buffer)
{
    if (buffer != nullptr)
    {
        buffer->Disown();
        delete buffer;
    }
    buffer = nullptr;
}
} // namespace

// Incomplete primitives are dropped by the integer division: 10 quad indices are 2 quads, counted
// as 4 triangles. An unknown topology counts as zero.
int GetPrimitiveCountGLES30(int indexCount, int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return indexCount / 3;
    case kPrimitiveTriangleStripDeprecated: return indexCount - 2;
    case kPrimitiveQuads: return indexCount / 4 * 2;
    case kPrimitiveLines: return indexCount / 2;
    case kPrimitiveLineStrip: return indexCount - 1;
    case kPrimitivePoints: return indexCount;
    default: return 0;
    }
}

// ---- Vertex input ----------------------------------------------------------------------------------------

void SetupDefaultVertexArrayStateGLES30(const VertexArrayInfoGLES30& info)
{
    gles::GLFunctions& gl = VboGL3();
    const uint32_t enabled = EnabledLocations();
    // Locations the hardware does not have are never enabled or pointed, even if the info asks for
    // them.
    const int locations = std::min(kMaxVertexAttributesGLES30, std::max(gGraphicsCaps.gles.maxAttributes, 0));
    // Puts GL in the state that bound = 0 assumes. Attributes read from CPU memory carry buffer 0
    // and need exactly this binding for their pointers to count as addresses.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    GLuint bound = 0;
    uint32_t applied = 0;
    for (int i = 0; i < kMaxVertexAttributesGLES30; ++i)
    {
        const uint32_t bit = 1u << i;
        if ((info.enabledMask & bit) && i < locations)
        {
            if (!(enabled & bit))
                gl.glEnableVertexAttribArray(GLuint(i));
            // Attributes of one stream share a buffer, so binding only on a change saves calls.
            // The buffer still has to be bound before the pointer call, which records it.
            if (info.buffers[i] != bound)
            {
                gl.glBindBuffer(GL_ARRAY_BUFFER, info.buffers[i]);
                bound = info.buffers[i];
            }
            // Capped so that an unexpected format number cannot index past the four types.
            const int format = std::min<int>(info.formats[i], 3);
            // Byte formats are scaled to 0..1 or -1..1, except at location 0, whose values are
            // passed on unscaled. Floats and half floats are not normalized.
            gl.glVertexAttribPointer(GLuint(i), info.components[i], kVertexTypeGLES3[format],
                                     GLboolean(i != 0 && format > 1), info.strides[i], info.pointers[i]);
            applied |= bit;
        }
        else if (enabled & bit)
            gl.glDisableVertexAttribArray(GLuint(i));
    }
    // Only what was really enabled goes into the record. The next call compares against it, so a
    // wrong bit would leave an array enabled without data or skip a needed enable.
    SetEnabledLocations(applied);
    // Bound and pointed here without the record.
    ForgetVertexInputBindingsGLES20();
}

void InvalidateVertexInputCacheGLES30()
{
    InvalidateVertexInputCacheGLES20();
}

// ---- Mesh buffers ----------------------------------------------------------------------------------------

GLES3VBO::~GLES3VBO()
{
    Cleanup();
}

// The usage follows the stream's mode, so a dynamic stream asks the pool for a different kind of
// buffer than a static one.
int GLES3VBO::StreamUsage(int stream) const
{
    return m_StreamModes[stream] == kStreamModeDynamic ? DataBufferGLES30::kBufferUsageDynamicVertex
                                                       : DataBufferGLES30::kBufferUsageStaticVertex;
}

void GLES3VBO::ReleaseStreamBuffers()
{
    for (Stream& stream : m_VertexStreams)
    {
        for (DataBufferGLES30*& buffer : stream.buffers)
            ReleaseToPool(buffer);
        // Swapping with an empty vector gives the memory back, which clear() would not do.
        std::vector<uint8_t>().swap(stream.copy);
    }
}

void GLES3VBO::Cleanup()
{
    ReleaseToPool(m_IndexBuffer);
    ReleaseStreamBuffers();
}

void GLES3VBO::UpdateVertexData(const VertexBufferData& buffer)
{
    // The old buffers go before the new layout is read, so a stream that is absent from the new
    // data keeps neither storage nor a copy.
    ReleaseStreamBuffers();
    const int vertexCount = std::max(buffer.vertexCount, 0);
    for (int s = 0; s < kVertexDataStreamCount; ++s)
    {
        Stream& stream = m_VertexStreams[s];
        const StreamInfo& info = buffer.streams[s];
        stream.channelMask = info.channelMask;
        stream.stride = info.stride;
        if (info.channelMask == 0)
            continue;
        // Streams lie one after another in the source block, each at its own offset with stride *
        // vertexCount bytes: 24 bytes and 100 vertices need 2400 bytes from info.offset on.
        const int size = int(info.stride) * vertexCount;
        // Bytes the data does not hold are never read: the stream then gets storage only.
        const bool hasBytes = buffer.buffer != nullptr && size_t(info.offset) + size_t(size) <= size_t(buffer.bufferSize);
        if (buffer.buffer != nullptr && !hasBytes)
            ErrorString("Vertex stream data lies beyond the vertex buffer; the stream is left empty");
        DataBufferGLES30* target = Pool().AcquireBuffer(size, DataBufferGLES30::BufferUsage(StreamUsage(s)));
        stream.buffers[stream.current] = target;
        if (hasBytes)
            target->RecreateWithData(size, buffer.buffer + info.offset);
        else
            target->RecreateStorage(size);
        // The copy has the full size even if there were no bytes to fill it, so Recreate and the
        // unmapped write path can count on its length.
        stream.copy.resize(size_t(size));
        if (hasBytes && size > 0)
            std::memcpy(stream.copy.data(), buffer.buffer + info.offset, size_t(size));
    }
    m_VertexCount = vertexCount;
    std::copy(buffer.channels, buffer.channels + kVertexDataChannelCount, m_Channels);
}

void GLES3VBO::UpdateIndexData(const IndexBufferData& buffer)
{
    // A null index pointer counts as zero indices, so the copy and the upload below never touch
    // it.
    const int count = buffer.indices != nullptr ? std::max(buffer.count, 0) : 0;
    const int bytes = 2 * count;
    const DataBufferGLES30::BufferUsage usage =
        m_IndicesDynamic ? DataBufferGLES30::kBufferUsageDynamicIndex : DataBufferGLES30::kBufferUsageStaticIndex;
    // Indices the GPU may still read from go to a new buffer instead.
    if (m_IndexBuffer != nullptr && BufferUpdateCausesStallGLES30(*m_IndexBuffer))
    {
        m_IndexBuffer->Release();
        m_IndexBuffer = Pool().AcquireBuffer(bytes, usage);
    }
    else if (m_IndexBuffer == nullptr)
        m_IndexBuffer = Pool().AcquireBuffer(bytes, usage);
    m_IndexBuffer->RecreateWithData(bytes, buffer.indices);
    const uint16_t* indices = static_cast<const uint16_t*>(buffer.indices);
    // The CPU copy bounds the ranges in DrawVBO, supplies the quad expansion and refills the
    // buffer in Recreate, so it has to follow each index upload.
    m_Indices.assign(indices, indices + count);
}

// Lends memory for rewriting a whole stream. The contents are not carried over, because the ring
// may have moved on and the mapping discards old data; the caller has to write all vertices and
// then call UnmapVertexStream.
bool GLES3VBO::MapVertexStream(VertexStreamData& outData, unsigned streamIndex)
{
    if (streamIndex >= unsigned(kVertexDataStreamCount))
        return false;
    Stream& stream = m_VertexStreams[streamIndex];
    const int size = int(stream.stride) * m_VertexCount;
    if (stream.channelMask == 0 || size <= 0)
        return false;
    const DataBufferGLES30::BufferUsage usage = DataBufferGLES30::BufferUsage(StreamUsage(int(streamIndex)));
    DataBufferGLES30* current = stream.buffers[stream.current];
    // A buffer the GPU may still read is left alone, and writing goes to the next of three. From
    // here on, draws read the new slot, since they use stream.current as well.
    if (current != nullptr && BufferUpdateCausesStallGLES30(*current))
        stream.current = (stream.current + 1) % 3;
    DataBufferGLES30*& target = stream.buffers[stream.current];
    if (target == nullptr)
        target = Pool().AcquireBuffer(size, usage);
    // The slot may hold a buffer from an earlier turn, so its storage is brought to the current
    // size before it is mapped.
    target->EnsureStorage(size);
    void* pointer = MappingEnabled() ? target->Map(0, size, kStreamMapAccess) : nullptr;
    // A refused mapping writes into the CPU copy, uploaded at the unmap.
    m_StreamMappedByGL[streamIndex] = pointer != nullptr;
    if (pointer == nullptr)
    {
        stream.copy.resize(size_t(size));
        pointer = stream.copy.data();
    }
    outData.buffer = static_cast<uint8_t*>(pointer);
    outData.channelMask = stream.channelMask;
    outData.stride = stream.stride;
    outData.vertexCount = uint32_t(m_VertexCount);
    // Set for both routes: UnmapVertexStream ignores streams without this flag, and the CPU route
    // depends on that call for its upload.
    m_IsStreamMapped[streamIndex] = true;
    return true;
}

void GLES3VBO::UnmapVertexStream(unsigned streamIndex)
{
    if (streamIndex >= unsigned(kVertexDataStreamCount) || !m_IsStreamMapped[streamIndex])
        return;
    Stream& stream = m_VertexStreams[streamIndex];
    DataBufferGLES30* target = stream.buffers[stream.current];
    if (target != nullptr)
    {
        // The flag from MapVertexStream picks the route: end the GL mapping, or send the CPU copy
        // that was written instead.
        if (m_StreamMappedByGL[streamIndex])
            target->Unmap();
        else
            target->RecreateWithData(int(stream.stride) * m_VertexCount, stream.copy.data());
    }
    m_StreamMappedByGL[streamIndex] = false;
    m_IsStreamMapped[streamIndex] = false;
}

// Describes where each wanted location finds its data and changes no GL state. A location is left
// disabled if its channel is not assigned, not in any stream, or in a stream without a buffer.
void GLES3VBO::ComputeVertexInputState(VertexArrayInfoGLES30& info, const ChannelAssigns& channels) const
{
    uint32_t present = 0;
    for (const Stream& stream : m_VertexStreams)
        present |= stream.channelMask;
    auto feed = [&](int location, int channel) {
        const ChannelInfo& ch = m_Channels[channel];
        if (ch.stream >= kVertexDataStreamCount)
            return;
        const Stream& stream = m_VertexStreams[ch.stream];
        const DataBufferGLES30* buffer = stream.buffers[stream.current];
        // Offsets mean nothing without the stream's buffer.
        if (buffer == nullptr)
            return;
        info.formats[location] = ch.format;
        // Format 2 is the unsigned byte type and is read as four components, whatever dimension
        // the channel states.
        info.components[location] = uint8_t(ch.format == 2 ? 4 : ch.dimension);
        // With a buffer bound, GL takes the pointer argument as a byte offset into it, so the
        // channel's offset is passed in pointer form.
        info.pointers[location] = reinterpret_cast<const void*>(uintptr_t(ch.offset));
        info.strides[location] = uint16_t(stream.stride);
        info.buffers[location] = buffer->GetName();
        info.enabledMask |= 1u << location;
    };
    const uint32_t targets = channels.GetTargetMap();
    for (int i = 0; i < kMaxVertexAttributesGLES30; ++i)
    {
        const int component = kVertexCompTargetsGLES3[i];
        if (!(targets & (1u << component)))
            continue;
        const int channel = channels.GetSourceForTarget(VertexComponent(component));
        if (channel < 0 || channel >= kShaderChannelCount || !(present & (1u << channel)))
            continue;
        feed(i, channel);
    }
    // Runs after the regular assignments, so a generating unit's position or normal replaces the
    // texture coordinate set for the same location.
    FeedTexGenLocations(present, feed);
}

void GLES3VBO::MarkBuffersRendered()
{
    // Marks the current buffer of each stream, even if this draw did not read all of them. The
    // stall test before a later update depends on these marks.
    for (Stream& stream : m_VertexStreams)
        if (DataBufferGLES30* buffer = stream.buffers[stream.current])
            buffer->RecordRender();
}

// The common path for indexed mesh draws: device state, vertex input, index buffer, draw,
// statistics, then the marks on the buffers. The caller keeps ownership of indexBuffer and may
// release it once this returns.
void GLES3VBO::Draw(DataBufferGLES30* indexBuffer, const ChannelAssigns& channels, GfxPrimitiveType topology,
                    uint32_t indexCount, uint32_t indexByteOffset, uint32_t vertexCount)
{
    if (indexBuffer == nullptr || topology < 0 || topology > kPrimitivePoints)
        return;
    NoteColorSourceAndTopology(channels, topology);
    // Device state is settled before the vertex input is computed, which asks the device which
    // units generate their coordinates.
    GetRealGfxDevice().BeforeDrawCall(false);
    VertexArrayInfoGLES30 info;
    ComputeVertexInputState(info, channels);
    SetupDefaultVertexArrayStateGLES30(info);
    gles::GLFunctions& gl = VboGL3();
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, indexBuffer->GetName());
    GfxDeviceStats& stats = GetRealGfxDevice().GetFrameStats();
    SampledDrawTimer timer(stats);
    // The last argument is a byte offset into the bound index buffer. The timer stops directly
    // after this call, so the bookkeeping is not part of the sample.
    gl.glDrawElements(kTopologyGLES3[topology], GLsizei(indexCount), GL_UNSIGNED_SHORT,
                      reinterpret_cast<const void*>(uintptr_t(indexByteOffset)));
    timer.Stop();
    stats.AddDrawCall(GetPrimitiveCountGLES30(int(indexCount), topology), int(vertexCount));
    // Unbound again so that a later draw with indices in CPU memory does not have its pointer
    // taken for an offset into this buffer.
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, 0);
    MarkBuffersRendered();
    indexBuffer->RecordRender();
}

void GLES3VBO::DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    // A range outside the indices draws nothing rather than reading beyond them.
    const size_t first = firstIndexByte / 2;
    if (first + indexCount > m_Indices.size())
        return;
    if (topology != kPrimitiveQuads)
    {
        Draw(m_IndexBuffer, channels, topology, indexCount, firstIndexByte, vertexCount);
        return;
    }
    // Each quad's four indices become six: 8 indices are 2 quads and 12 triangle indices. Up to
    // three left over at the end are dropped.
    const int quads = int(indexCount / 4);
    std::vector<uint16_t> triangles(size_t(quads) * 6);
    FillIndexBufferForQuads(triangles.data(), int(triangles.size() * 2), m_Indices.data() + first, quads);
    DataBufferGLES30* buffer =
        Pool().AcquireBuffer(int(triangles.size() * 2), DataBufferGLES30::kBufferUsageDynamicIndex);
    buffer->RecreateWithData(int(triangles.size() * 2), triangles.data());
    // The offset is 0 because the temporary list already starts at the first requested quad.
    Draw(buffer, channels, kPrimitiveTriangles, uint32_t(triangles.size()), 0, vertexCount);
    buffer->Release();
}

void GLES3VBO::DrawCustomIndexed(const ChannelAssigns& channels, void* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                 uint32_t)
{
    if (indices == nullptr || indexCount == 0)
        return;
    // The caller's indices are copied into a pooled buffer for this one draw, so its array is no
    // longer needed after the call.
    DataBufferGLES30* buffer = Pool().AcquireBuffer(int(indexCount * 2), DataBufferGLES30::kBufferUsageDynamicIndex);
    buffer->RecreateWithData(int(indexCount * 2), indices);
    // The vertex range only feeds the statistics here; it does not limit what the indices may
    // reach.
    Draw(buffer, channels, topology, indexCount, 0, vertexRangeEnd - vertexRangeBegin);
    buffer->Release();
}

void GLES3VBO::Recreate()
{
    // A mesh that had no index buffer before the loss gets none now. The others are filled from
    // m_Indices, since nothing can be read back from a lost context.
    if (m_IndexBuffer != nullptr)
    {
        DeleteLost(m_IndexBuffer);
        const int bytes = int(m_Indices.size() * 2);
        m_IndexBuffer = Pool().AcquireBuffer(bytes, m_IndicesDynamic ? DataBufferGLES30::kBufferUsageDynamicIndex
                                                                     : DataBufferGLES30::kBufferUsageStaticIndex);
        m_IndexBuffer->RecreateWithData(bytes, m_Indices.data());
    }
    for (int s = 0; s < kVertexDataStreamCount; ++s)
    {
        Stream& stream = m_VertexStreams[s];
        for (DataBufferGLES30*& buffer : stream.buffers)
            DeleteLost(buffer);
        // The ring starts over: all three names are gone, and only slot 0 is rebuilt. The other
        // slots are filled when they are next needed.
        stream.current = 0;
        const int size = int(stream.stride) * m_VertexCount;
        if (size <= 0 || stream.channelMask == 0)
            continue;
        stream.buffers[0] = Pool().AcquireBuffer(size, DataBufferGLES30::BufferUsage(StreamUsage(s)));
        stream.buffers[0]->RecreateWithData(size, stream.copy.size() >= size_t(size) ? stream.copy.data() : nullptr);
    }
}

// Adds up GL storage only, including ring buffers that are not current. The CPU copies are not
// counted.
int GLES3VBO::GetRuntimeMemorySize() const
{
    int total = m_IndexBuffer != nullptr ? m_IndexBuffer->GetSize() : 0;
    for (const Stream& stream : m_VertexStreams)
        for (const DataBufferGLES30* buffer : stream.buffers)
            if (buffer != nullptr)
                total += buffer->GetSize();
    return total;
}

// Returns the buffer that receives the skinned vertices and makes it current, so the mesh's next
// draws read the result. Skinning works on stream 0, and an empty stream gives 0, which makes the
// skin pass stop.
GLuint GLES3VBO::GetSkinningTargetVBO()
{
    Stream& stream = m_VertexStreams[0];
    const int size = int(stream.stride) * m_VertexCount;
    if (size <= 0)
        return 0;
    auto makeTarget = [size]() {
        DataBufferGLES30* buffer = Pool().AcquireBuffer(size, DataBufferGLES30::kBufferUsageTransformFeedback);
        buffer->EnsureStorage(size);
        return buffer;
    };
    DataBufferGLES30*& current = stream.buffers[stream.current];
    // An ordinary vertex buffer in this slot is replaced by one for transform feedback. Its
    // contents are not copied, because the pass writes all vertices anew.
    if (current == nullptr || current->GetUsage() != DataBufferGLES30::kBufferUsageTransformFeedback)
    {
        ReleaseToPool(current);
        current = makeTarget();
    }
    // If the GPU may still read the last result, the pass writes to the next slot instead. With
    // three slots, a result can be drawn while a later one is captured.
    if (BufferUpdateCausesStallGLES30(*stream.buffers[stream.current]))
    {
        stream.current = (stream.current + 1) % 3;
        DataBufferGLES30*& next = stream.buffers[stream.current];
        if (next == nullptr || next->GetUsage() != DataBufferGLES30::kBufferUsageTransformFeedback)
        {
            ReleaseToPool(next);
            next = makeTarget();
        }
    }
    DataBufferGLES30* chosen = stream.buffers[stream.current];
    // The buffer may stem from an earlier turn of the ring, so its size is checked again. It is
    // noted as updated before the pass runs, since nothing here is called after the capture.
    chosen->EnsureStorage(size);
    chosen->RecordUpdate();
    return chosen->GetName();
}

const DataBufferGLES30* GLES3VBO::GetCurrentStreamBuffer(int stream) const
{
    return stream >= 0 && stream < kVertexDataStreamCount ? m_VertexStreams[stream].buffers[m_VertexStreams[stream].current]
                                                          : nullptr;
}

// ---- The chunk buffer ------------------------------------------------------------------------------------

DynamicGLES3VBO::~DynamicGLES3VBO()
{
    Cleanup();
    // Released separately, because Cleanup runs for each new chunk and leaves the quad indices in
    // place for reuse.
    ReleaseToPool(m_QuadIndexBuffer);
}

void DynamicGLES3VBO::Cleanup()
{
    // A chunk that was lent but never closed by ReleaseChunk is still mapped. It is unmapped here
    // so that no mapped buffer goes back to the pool.
    if (m_VertexMapped && m_VertexBuffer != nullptr)
        m_VertexBuffer->Unmap();
    if (m_IndexMapped && m_IndexBuffer != nullptr)
        m_IndexBuffer->Unmap();
    m_VertexMapped = m_IndexMapped = false;
    ReleaseToPool(m_VertexBuffer);
    ReleaseToPool(m_IndexBuffer);
    m_LastChunkVertices = m_LastChunkIndices = 0;
    m_VertexArea.clear();
    m_IndexArea.clear();
}

// Lends room for one chunk and ends the previous one, whose data is gone after this call. The
// caller writes up to the given maxima and then calls ReleaseChunk with the real counts; only
// after that can DrawChunk use them.
bool DynamicGLES3VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                               RenderMode renderMode, void** outVertices, void** outIndices)
{
    Cleanup();
    const int stride = GetDefaultVertexStride(channelMask);
    // For 50 vertices of 24 bytes, 1200 bytes become 1216. ReleaseChunk rounds the used size the
    // same way, so its transfers stay within this room.
    const int vertexBytes = RoundTo64(int(maxVertices) * stride);
    const int indexBytes = RoundTo64(int(maxIndices) * 2);
    const bool mapping = MappingEnabled();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Small chunks skip the pool and are written to CPU memory, from which they can be drawn
    // directly. Vertices and indices are decided separately, so one may be mapped and the other
    // not.
    if (mapping && vertexBytes >= kSmallChunkBytes)
    {
        m_VertexBuffer = Pool().AcquireBuffer(vertexBytes, DataBufferGLES30::kBufferUsageDynamicVertex);
        vertices = m_VertexBuffer->Map(0, vertexBytes, kChunkMapAccess);
        m_VertexMapped = vertices != nullptr;
        // A refused mapping leaves the chunk to CPU memory.
        if (vertices == nullptr)
            ReleaseToPool(m_VertexBuffer);
    }
    if (vertices == nullptr && vertexBytes > 0)
    {
        if (m_VertexArea.size() < size_t(vertexBytes))
            m_VertexArea.resize(size_t(vertexBytes));
        vertices = m_VertexArea.data();
    }
    if (mapping && indexBytes >= kSmallChunkBytes)
    {
        m_IndexBuffer = Pool().AcquireBuffer(indexBytes, DataBufferGLES30::kBufferUsageDynamicIndex);
        indices = m_IndexBuffer->Map(0, indexBytes, kChunkMapAccess);
        m_IndexMapped = indices != nullptr;
        if (indices == nullptr)
            ReleaseToPool(m_IndexBuffer);
    }
    if (indices == nullptr && indexBytes > 0)
    {
        // The area holds 16-bit indices, so its element count is doubled to compare bytes and the
        // byte size is halved for the resize.
        if (m_IndexArea.size() * 2 < size_t(indexBytes))
            m_IndexArea.resize(size_t(indexBytes) / 2);
        indices = m_IndexArea.data();
    }
    if (outVertices != nullptr)
        *outVertices = vertices;
    if (outIndices != nullptr)
        *outIndices = indices;
    // These limits are what ReleaseChunk clamps to. They are zero where nothing was lent, so a
    // count given for missing memory is ignored.
    m_MaxVertices = vertices != nullptr ? maxVertices : 0;
    m_MaxIndices = indices != nullptr ? maxIndices : 0;
    m_LastRenderMode = renderMode;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastChunkStride = uint32_t(stride);
    m_LendedChunk = true;
    return true;
}

void DynamicGLES3VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    // More than the chunk was lent for was never written: nothing beyond it is read or drawn.
    actualVertices = std::min(actualVertices, m_MaxVertices);
    actualIndices = std::min(actualIndices, m_MaxIndices);
    const int vertexBytes = RoundTo64(int(actualVertices * m_LastChunkStride));
    if (m_VertexMapped)
    {
        // Sends only the filled part, which the explicit-flush mapping requires before the unmap.
        // The rounded size is capped, as flushing past the mapped range is a GL error.
        m_VertexBuffer->FlushMappedRange(0, std::min(vertexBytes, m_VertexBuffer->GetSize()));
        m_VertexBuffer->Unmap();
        m_VertexMapped = false;
    }
    else if (int(actualVertices * m_LastChunkStride) >= kSmallChunkBytes)
    {
        m_VertexBuffer = Pool().AcquireBuffer(vertexBytes, DataBufferGLES30::kBufferUsageDynamicVertex);
        m_VertexBuffer->Upload(0, vertexBytes, m_VertexArea.data());
    }
    const int indexBytes = RoundTo64(int(actualIndices * 2));
    if (m_IndexMapped)
    {
        m_IndexBuffer->FlushMappedRange(0, std::min(indexBytes, m_IndexBuffer->GetSize()));
        m_IndexBuffer->Unmap();
        m_IndexMapped = false;
    }
    else if (int(actualIndices * 2) >= kSmallChunkBytes)
    {
        m_IndexBuffer = Pool().AcquireBuffer(indexBytes, DataBufferGLES30::kBufferUsageDynamicIndex);
        m_IndexBuffer->Upload(0, indexBytes, m_IndexArea.data());
    }
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    m_LendedChunk = false;
}

void DynamicGLES3VBO::ComputeVertexInputState(VertexArrayInfoGLES30& info, const ChannelAssigns& channels) const
{
    const uint32_t mask = m_LastChunkShaderChannelMask;
    // With a buffer, base is null and the pointers become plain offsets. Without one they are real
    // addresses in m_VertexArea, paired with buffer name 0.
    const uint8_t* base = m_VertexBuffer != nullptr ? nullptr : m_VertexArea.data();
    const GLuint name = m_VertexBuffer != nullptr ? m_VertexBuffer->GetName() : 0;
    int offsets[kShaderChannelCount] = {};
    int offset = 0;
    // Channels are packed in ascending order without gaps, and the chunk's writer has to use the
    // same order. If the first two present channels take 12 and 4 bytes, the third starts at 16.
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (mask & (1u << channel))
        {
            offsets[channel] = offset;
            offset += VBO::GetDefaultChannelByteSize(channel);
        }
    auto feed = [&](int location, int channel) {
        const int format = VBO::GetDefaultChannelFormat(channel);
        info.formats[location] = uint8_t(format);
        info.components[location] = uint8_t(format == 2 ? 4 : VBO::GetDefaultChannelDimension(channel));
        info.pointers[location] = base + offsets[channel];
        info.strides[location] = uint16_t(m_LastChunkStride);
        info.buffers[location] = name;
        info.enabledMask |= 1u << location;
    };
    const uint32_t targets = channels.GetTargetMap();
    for (int i = 0; i < kMaxVertexAttributesGLES30; ++i)
    {
        const int component = kVertexCompTargetsGLES3[i];
        if (!(targets & (1u << component)))
            continue;
        const int channel = channels.GetSourceForTarget(VertexComponent(component));
        if (channel < 0 || channel >= kShaderChannelCount || !(mask & (1u << channel)))
            continue;
        feed(i, channel);
    }
    FeedTexGenLocations(mask, feed);
}

// Returns a list for at least vertexCount / 4 quads. A longer list begins with the same indices as
// a shorter one, so a buffer that is big enough serves smaller draws unchanged.
DataBufferGLES30* DynamicGLES3VBO::GetQuadArrayIndexBuffer(int vertexCount)
{
    const int quads = vertexCount / 4;
    // Six 16-bit indices per quad: 10 vertices make 2 quads and 24 bytes, and the two spare
    // vertices are not drawn.
    const int bytes = quads * 12;
    if (m_QuadIndexBuffer != nullptr && m_QuadIndexBuffer->GetSize() >= bytes)
        return m_QuadIndexBuffer;
    std::vector<uint16_t> list(size_t(quads) * 6);
    for (int k = 0; k < quads; ++k)
    {
        // The quad's first vertex. For k = 1 it is 4, and the two triangles are 5, 6, 4 and 6, 7,
        // 4.
        const uint16_t b = uint16_t(4 * k);
        uint16_t* out = &list[size_t(k) * 6];
        out[0] = uint16_t(b + 1);
        out[1] = uint16_t(b + 2);
        out[2] = b;
        out[3] = uint16_t(b + 2);
        out[4] = uint16_t(b + 3);
        out[5] = b;
    }
    // A list that is too short is rewritten in place if the GPU is done with it; otherwise it goes
    // back to the pool and a new buffer takes over.
    if (m_QuadIndexBuffer != nullptr && BufferUpdateCausesStallGLES30(*m_QuadIndexBuffer))
        ReleaseToPool(m_QuadIndexBuffer);
    if (m_QuadIndexBuffer == nullptr)
        m_QuadIndexBuffer = Pool().AcquireBuffer(bytes, DataBufferGLES30::kBufferUsageStaticIndex);
    m_QuadIndexBuffer->RecreateWithData(bytes, list.data());
    return m_QuadIndexBuffer;
}

// Draws the chunk last closed by ReleaseChunk and keeps it, so it can be drawn again until the
// next GetChunk. Without vertices it returns before touching any state.
void DynamicGLES3VBO::DrawChunk(const ChannelAssigns& channels)
{
    const int v = int(m_LastChunkVertices), x = int(m_LastChunkIndices);
    if (v == 0)
        return;
    VertexArrayInfoGLES30 info;
    ComputeVertexInputState(info, channels);
    GfxPrimitiveType topology = kPrimitiveTriangles;
    switch (m_LastRenderMode)
    {
    case kDrawTriangleStrip:
    case kDrawIndexedTriangleStrip: topology = kPrimitiveTriangleStripDeprecated; break;
    case kDrawIndexedLines: topology = kPrimitiveLines; break;
    case kDrawIndexedPoints: topology = kPrimitivePoints; break;
    default: break;
    }
    NoteColorSourceAndTopology(channels, topology);
    GetRealGfxDevice().BeforeDrawCall(false);
    SetupDefaultVertexArrayStateGLES30(info);
    gles::GLFunctions& gl = VboGL3();
    // Null stands for the start of the bound index buffer. For a small chunk it becomes an address
    // in m_IndexArea, which GL accepts only while no index buffer is bound.
    const void* indices = nullptr;
    if (m_IndexBuffer != nullptr)
        BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer->GetName());
    else
        indices = m_IndexArea.empty() ? nullptr : m_IndexArea.data();
    int triangles = 0;
    switch (m_LastRenderMode)
    {
    case kDrawIndexedTriangles:
    case kDrawIndexedQuads:
        gl.glDrawElements(GL_TRIANGLES, x, GL_UNSIGNED_SHORT, indices);
        triangles = x / 3;
        break;
    case kDrawTriangleStrip:
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, v);
        triangles = v - 2;
        break;
    case kDrawQuads:
    {
        // Unindexed quads use the shared list instead of chunk indices. 8 vertices give 8 / 4 * 6
        // = 12 indices and 8 / 2 = 4 triangles.
        DataBufferGLES30* quadIndices = GetQuadArrayIndexBuffer(v);
        BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, quadIndices->GetName());
        gl.glDrawElements(GL_TRIANGLES, v / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, 0);
        quadIndices->RecordRender();
        triangles = v / 2;
        break;
    }
    case kDrawIndexedTriangleStrip:
        gl.glDrawElements(GL_TRIANGLE_STRIP, x, GL_UNSIGNED_SHORT, indices);
        // A strip of 5 indices has 3 triangles; the test keeps the statistics from going negative
        // when there are fewer than 3.
        triangles = x >= 3 ? x - 2 : 0;
        break;
    case kDrawIndexedLines:
        gl.glDrawElements(GL_LINES, x, GL_UNSIGNED_SHORT, indices);
        triangles = x;
        break;
    case kDrawIndexedPoints:
        gl.glDrawElements(GL_POINTS, x, GL_UNSIGNED_SHORT, indices);
        triangles = 2 * x;
        break;
    default: break;
    }
    if (m_VertexBuffer != nullptr)
        m_VertexBuffer->RecordRender();
    // The index buffer is unbound before the next draw, which may pass a CPU address. Recording
    // the use lets a later stall test know the GPU may still read it.
    if (m_IndexBuffer != nullptr)
    {
        BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_IndexBuffer->RecordRender();
    }
    GetRealGfxDevice().GetFrameStats().AddDrawCall(triangles, v);
}

void DynamicGLES3VBO::Recreate()
{
    // The mappings ended with the lost context, so the flags are cleared without an unmap;
    // otherwise the next Cleanup would try to unmap.
    m_VertexMapped = m_IndexMapped = false;
    DeleteLost(m_VertexBuffer);
    DeleteLost(m_IndexBuffer);
    DeleteLost(m_QuadIndexBuffer);
    // The chunk is not restored. With zero vertices DrawChunk draws nothing until a new chunk has
    // been filled.
    m_LastChunkVertices = m_LastChunkIndices = 0;
    m_VertexArea.clear();
    m_IndexArea.clear();
}

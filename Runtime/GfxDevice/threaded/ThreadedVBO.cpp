// The client's vertex buffers: each operation as a command for the worker, or on the real buffer
// directly when the client is not threaded.
#include "Runtime/GfxDevice/threaded/ThreadedVBO.h"

#include <cstring>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

namespace
{
// Shared by DrawVBO and DrawCustomIndexed, which fill values in different orders, so the command
// id decides how the five numbers are read.
struct GfxCmdDrawVBO
{
    VBOHandleCell* cell;
    ChannelAssigns channels;
    uint32_t values[5];
};
// Pins the layout that travels through the stream as raw bytes. The five values start at 48 and
// end at 68, and the pointer's 8-byte alignment pads the record to 72.
static_assert(sizeof(GfxCmdDrawVBO) == 72 && offsetof(GfxCmdDrawVBO, values) == 48);

// Serves three commands. Unmapping sends the stream and its byte size, the stream mode command
// sends the stream and the mode, and SetIndicesDynamic puts its flag in stream and leaves value at
// 0.
struct GfxCmdStreamMode
{
    VBOHandleCell* cell;
    uint32_t stream;
    uint32_t value;
};
static_assert(sizeof(GfxCmdStreamMode) == 16);

struct GfxCmdChunk
{
    uint32_t channelMask, stride, vertices, indices;
    int32_t renderMode;
};
static_assert(sizeof(GfxCmdChunk) == 20);
} // namespace

// ---- ThreadedVBO --------------------------------------------------------------------------------------

ThreadedVBO::ThreadedVBO(GfxDeviceClient& client) : m_Client(client), m_Cell(new VBOHandleCell)
{
    // A threaded client cannot have the real buffer yet, so it queues the cell's address and uses
    // the cell as the buffer's identity in later commands. Without a thread the buffer is created
    // at once, even while commands are being recorded, and published in the cell as well.
    if (m_Client.IsThreaded())
    {
        ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
        stream.WriteValueType<uint32_t>(kGfxCmd_VBO_Constructor);
        stream.WriteValueType(m_Cell);
        stream.WriteSubmitData();
    }
    else if (GfxDevice* real = GetUncheckedRealGfxDevice())
    {
        m_DirectBuffer = real->CreateVBO();
        m_Cell->vbo.store(m_DirectBuffer, std::memory_order_release);
    }
}

ThreadedVBO::~ThreadedVBO()
{
    if (m_Client.IsThreaded())
    {
        // The worker deletes the real buffer and frees the cell.
        ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
        // Queued behind the commands already written to this stream, so those that name the cell
        // run while it still exists. After this the client must not touch the cell.
        stream.WriteValueType<uint32_t>(kGfxCmd_VBO_Destructor);
        stream.WriteValueType(m_Cell);
    }
    else
    {
        if (m_DirectBuffer != nullptr)
            if (GfxDevice* real = GetUncheckedRealGfxDevice())
                real->DeleteVBO(m_DirectBuffer);
        delete m_Cell;
    }
    m_Cell = nullptr;
    m_DirectBuffer = nullptr;
}

// Decides between the two paths of the operations below. A false result also guarantees that
// m_DirectBuffer is not null, which is why their direct branches use it unchecked.
bool ThreadedVBO::CommandMode() const
{
    // Without a direct buffer the real one is reached only through the worker.
    return m_Client.IsCommandMode() || m_DirectBuffer == nullptr;
}

void ThreadedVBO::UpdateVertexData(const VertexBufferData& buffer)
{
    if (CommandMode())
    {
        ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
        stream.WriteValueType<uint32_t>(kGfxCmd_VBO_UpdateVertexData);
        stream.WriteValueType(m_Cell);
        stream.WriteValueType(buffer);
        // The data block follows only for a non-null pointer, and the record just written carries
        // that same pointer. A negative size is raised to 0 first, since -1 cast to unsigned would
        // ask for about 4 GB.
        if (buffer.buffer != nullptr)
            m_Client.WriteBufferData(buffer.buffer, uint32_t(std::max(buffer.bufferSize, 0)));
        // The worker's buffer cannot be mapped from this side, so vertex data is kept accessible
        // on the client, except when m_MappedFromRenderThread says that mapping happens elsewhere.
        if (m_MappedFromRenderThread)
            UnbufferVertexData();
        else
            BufferAccessibleVertexData(buffer);
    }
    else
        m_DirectBuffer->UpdateVertexData(buffer);
    m_VertexDataSize = uint32_t(std::max(buffer.bufferSize, 0));
    m_VertexBufferLost = false;
}

void ThreadedVBO::UpdateIndexData(const IndexBufferData& buffer)
{
    if (CommandMode())
    {
        ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
        stream.WriteValueType<uint32_t>(kGfxCmd_VBO_UpdateIndexData);
        stream.WriteValueType(m_Cell);
        // Null indices are sent as a count of 0. Unlike the vertex case, the block below is
        // written even then, with length 0, so the command keeps one shape.
        stream.WriteValueType<int32_t>(buffer.indices != nullptr ? buffer.count : 0);
        stream.WriteValueType<uint32_t>(buffer.hasTopologies);
        // Indices are 16 bits wide, so 300 of them take 600 bytes.
        m_Client.WriteBufferData(buffer.indices, buffer.indices != nullptr ? uint32_t(buffer.count) * 2 : 0);
    }
    else
        m_DirectBuffer->UpdateIndexData(buffer);
    m_IndexDataSize = uint32_t(buffer.count) * 2;
    m_IndexBufferLost = false;
}

void ThreadedVBO::DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                          GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount)
{
    // Comes before the command id is written: another command placed in the stream between the id
    // and its record would break the framing.
    m_Client.BeforeDrawCall(false);
    if (CommandMode())
    {
        ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
        stream.WriteValueType<uint32_t>(kGfxCmd_VBO_Draw);
        GfxCmdDrawVBO draw = {m_Cell, channels, {firstIndexByte, indexCount, uint32_t(topology), firstVertex, vertexCount}};
        stream.WriteValueType(draw);
        stream.WriteSubmitData();
    }
    else
        m_DirectBuffer->DrawVBO(channels, firstIndexByte, indexCount, topology, firstVertex, vertexCount);
}

void ThreadedVBO::DrawCustomIndexed(const ChannelAssigns& channels, void* indices, uint32_t indexCount,
                                    GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                    uint32_t drawVertexCount)
{
    m_Client.BeforeDrawCall(false);
    if (CommandMode())
    {
        ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
        stream.WriteValueType<uint32_t>(kGfxCmd_VBO_DrawCustomIndexed);
        // Here values starts with the index count, whereas DrawVBO puts the first index byte
        // there. The indices themselves follow the record as streamed data.
        GfxCmdDrawVBO draw = {m_Cell, channels,
                              {indexCount, uint32_t(topology), vertexRangeBegin, vertexRangeEnd, drawVertexCount}};
        stream.WriteValueType(draw);
        stream.WriteStreamingData(indices, indexCount * 2, 4, kGfxStreamChunkSize);
    }
    else
        m_DirectBuffer->DrawCustomIndexed(channels, indices, indexCount, topology, vertexRangeBegin, vertexRangeEnd,
                                          drawVertexCount);
}

void ThreadedVBO::Recreate()
{
    if (CommandMode())
    {
        m_Client.GetCurrentStream().WriteValueType<uint32_t>(kGfxCmd_VBO_Recreate);
        m_Client.GetCurrentStream().WriteValueType(m_Cell);
    }
    else
        m_DirectBuffer->Recreate();
}

bool ThreadedVBO::MapVertexStream(VertexStreamData& outData, unsigned stream)
{
    // Guards the per-stream arrays, which are indexed by this number further down.
    if (stream >= kMaxVertexStreams)
        return false;
    if (CommandMode())
    {
        // In command mode the caller gets client-side memory from the base class, and
        // UnmapVertexStream later sends it to the worker. Success is read back from
        // m_IsStreamMapped.
        BufferedVBO::MapVertexStream(outData, stream);
        return m_IsStreamMapped[stream];
    }
    m_IsStreamMapped[stream] = m_DirectBuffer->MapVertexStream(outData, stream);
    return m_IsStreamMapped[stream];
}

void ThreadedVBO::UnmapVertexStream(unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return;
    if (CommandMode())
    {
        BufferedVBO::UnmapVertexStream(stream);
        // The whole stream is sent, whatever part the caller changed: a stride of 32 with 100
        // vertices gives 3200 bytes. A negative vertex count is treated as 0.
        const uint32_t size = uint32_t(m_BufferedStreams[stream].stride) * uint32_t(std::max(m_VertexCount, 0));
        ThreadedStreamBuffer& out = m_Client.GetCurrentStream();
        out.WriteValueType<uint32_t>(kGfxCmd_VBO_UnmapVertexStream);
        GfxCmdStreamMode record = {m_Cell, stream, size};
        out.WriteValueType(record);
        const uint8_t* bytes = GetStreamBuffer(stream);
        out.WriteStreamingData(bytes, bytes != nullptr ? size : 0, 4, kGfxStreamChunkSize);
    }
    else
        m_DirectBuffer->UnmapVertexStream(stream);
    m_IsStreamMapped[stream] = false;
}

// With a direct buffer the real one answers. Otherwise the client relies on its own flag, which
// ResetDynamicVB sets and UpdateVertexData clears, and so never has to wait for the worker.
bool ThreadedVBO::IsVertexBufferLost() const
{
    return m_DirectBuffer != nullptr ? m_DirectBuffer->IsVertexBufferLost() : m_VertexBufferLost;
}

bool ThreadedVBO::IsIndexBufferLost() const
{
    return m_DirectBuffer != nullptr ? m_DirectBuffer->IsIndexBufferLost() : m_IndexBufferLost;
}

void ThreadedVBO::SetVertexStreamMode(unsigned stream, StreamMode mode)
{
    // The range test must stay first, since it protects the array read after it. A mode that is
    // already set costs no command.
    if (stream >= kMaxVertexStreams || m_StreamModes[stream] == mode)
        return;
    VBO::SetVertexStreamMode(stream, mode);
    if (CommandMode())
    {
        m_Client.GetCurrentStream().WriteValueType<uint32_t>(kGfxCmd_VBO_SetVertexStreamMode);
        m_Client.GetCurrentStream().WriteValueType(GfxCmdStreamMode{m_Cell, stream, uint32_t(mode)});
    }
    else
        m_DirectBuffer->SetVertexStreamMode(stream, mode);
}

void ThreadedVBO::SetIndicesDynamic(bool dynamic)
{
    if (m_IndicesDynamic == dynamic)
        return;
    VBO::SetIndicesDynamic(dynamic);
    if (CommandMode())
    {
        m_Client.GetCurrentStream().WriteValueType<uint32_t>(kGfxCmd_VBO_SetIndicesDynamic);
        // The flag travels in the stream field; no vertex stream is meant.
        m_Client.GetCurrentStream().WriteValueType(GfxCmdStreamMode{m_Cell, dynamic ? 1u : 0u, 0});
    }
    else
        m_DirectBuffer->SetIndicesDynamic(dynamic);
}

int ThreadedVBO::GetRuntimeMemorySize() const
{
    if (m_DirectBuffer != nullptr)
        return m_DirectBuffer->GetRuntimeMemorySize();
    // The cell is the client's only view of a buffer the worker creates. Until its pointer has
    // been published there, the load gives null and the size is reported as 0. The acquire load
    // makes the object's contents visible along with the pointer.
    const VBO* real = m_Cell->vbo.load(std::memory_order_acquire);
    return real != nullptr ? real->GetRuntimeMemorySize() : 0;
}

void ThreadedVBO::UseAsStreamOutput()
{
    if (CommandMode())
    {
        m_Client.GetCurrentStream().WriteValueType<uint32_t>(kGfxCmd_VBO_UseAsStreamOutput);
        m_Client.GetCurrentStream().WriteValueType(m_Cell);
    }
    else
        m_DirectBuffer->UseAsStreamOutput();
}

// A single dynamic stream is enough to mark the whole vertex buffer lost. Only the client's flag
// changes and no command is sent; the mark stays until vertex data is uploaded again.
void ThreadedVBO::ResetDynamicVB()
{
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        if (m_StreamModes[stream] == kStreamModeDynamic)
            m_VertexBufferLost = true;
}

// ---- ThreadedDynamicVBO -------------------------------------------------------------------------------

bool ThreadedDynamicVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                                  RenderMode renderMode, void** outVertices, void** outIndices)
{
    // The request is remembered because ReleaseChunk needs it to clamp the counts, to size the
    // upload and to fill the command record.
    m_LendedChunk = true;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastRenderMode = renderMode;
    // Vertices are packed from the channels in the mask. If two set channels took 12 and 4 bytes,
    // the stride would be 16 and 100 vertices would need 1600 bytes.
    uint32_t stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (channelMask & (1u << channel))
            stride += uint32_t(VBO::GetDefaultChannelByteSize(channel));
    m_LastChunkStride = stride;
    m_LastChunkVertices = maxVertices;
    m_LastChunkIndices = maxIndices;
    // The caller writes into these scratch arrays, not into a device buffer. The next GetChunk may
    // resize and move them, so the lent pointers are good only until then.
    m_Vertices.resize(size_t(maxVertices) * stride);
    m_Indices.resize(maxIndices);
    *outVertices = m_Vertices.data();
    if (outIndices != nullptr)
        *outIndices = m_Indices.data();
    return true;
}

// Sends the part of the scratch arrays that was really filled, in the order record, vertices,
// indices. A chunk that came back empty sends nothing and clears m_HasData, which makes DrawChunk
// do nothing.
void ThreadedDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    // More than was lent would read past the scratch arrays.
    actualVertices = std::min(actualVertices, m_LastChunkVertices);
    actualIndices = std::min(actualIndices, m_LastChunkIndices);
    if (actualVertices == 0)
    {
        m_HasData = false;
        return;
    }
    // What zero indices mean depends on the request. If indices were lent, the chunk is empty; if
    // none were asked for, 40 vertices alone are a valid chunk without indices.
    if (m_LastChunkIndices != 0)
    {
        m_HasData = actualIndices != 0;
        if (!m_HasData)
            return;
    }
    else
        m_HasData = true;
    ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
    stream.WriteValueType<uint32_t>(kGfxCmd_DynVBO_Chunk);
    stream.WriteValueType(GfxCmdChunk{m_LastChunkShaderChannelMask, m_LastChunkStride, actualVertices, actualIndices,
                                      int32_t(m_LastRenderMode)});
    stream.WriteStreamingData(m_Vertices.data(), actualVertices * m_LastChunkStride, 4, kGfxStreamChunkSize);
    // The index block is left out when there are none; the count in the record tells the reader
    // whether to expect it.
    if (actualIndices != 0)
        stream.WriteStreamingData(m_Indices.data(), actualIndices * 2, 4, kGfxStreamChunkSize);
    stream.WriteSubmitData();
}

// Draws the chunk last sent by ReleaseChunk. m_HasData is left set, so the same chunk can be drawn
// again, for instance with other channel assignments.
void ThreadedDynamicVBO::DrawChunk(const ChannelAssigns& channels)
{
    if (!m_HasData)
        return;
    m_Client.BeforeDrawCall(false);
    ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
    stream.WriteValueType<uint32_t>(kGfxCmd_DynVBO_DrawChunk);
    stream.WriteValueType(channels);
    stream.WriteSubmitData();
}

// BufferedVBO: the CPU copy of the vertex streams, packed at 16-byte boundaries.
#include "Runtime/GfxDevice/BufferedVBO.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"

// Selects vertex streams by mode, lays them one after another in a single aligned block and
// answers pointer, offset and stride queries against it. BufferAllVertexData and
// BufferAccessibleVertexData differ just in their keep table; BufferVertexData does the work for
// both. Pointers handed out by MapVertexStream and the getters lead straight into the block, so
// they die when a buffering of another size or UnbufferVertexData releases it. The destructor
// releases the block too.
BufferedVBO::BufferedVBO() : m_Data(nullptr), m_DataSize(0), m_VertexCount(0), m_AllocatedSize(0) {}

BufferedVBO::~BufferedVBO()
{
    UnbufferVertexData();
}

void BufferedVBO::BufferAllVertexData(const VertexBufferData& buffer)
{
    const bool keep[kStreamModeCount] = {true, true, true};
    BufferVertexData(buffer, keep);
}

void BufferedVBO::BufferAccessibleVertexData(const VertexBufferData& buffer)
{
    const bool keep[kStreamModeCount] = {false, true, true};
    BufferVertexData(buffer, keep);
}

void BufferedVBO::BufferVertexData(const VertexBufferData& buffer, const bool keep[kStreamModeCount])
{
    // The channel table is taken whole, even for streams that are dropped below.
    std::memcpy(m_Channels, buffer.channels, sizeof(m_Channels));
    uint32_t total = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamLayout& dst = m_BufferedStreams[s];
        const StreamInfo& src = buffer.streams[s];
        const unsigned mode = m_StreamModes[s];
        if (mode < kStreamModeCount && keep[mode] && src.channelMask != 0)
        {
            dst = StreamLayout();
            dst.channelMask = src.channelMask;
            dst.stride = src.stride;
            dst.frequency = src.frequency;
            dst.offset = total;
            // Each size is rounded up to a multiple of 16, so the next stream starts aligned: 10
            // vertices of stride 12 take 120 bytes and advance total by 128.
            total += (uint32_t(buffer.vertexCount) * src.stride + 15u) & ~15u;
        }
        else
            dst = StreamLayout();
    }
    // The 16 spare bytes keep the block non-null even when no stream is kept.
    const int wanted = int(total) + 16;
    if (wanted != m_AllocatedSize)
    {
        // The old contents are not carried over; the copy loop at the end refills the block. An
        // equal size reuses it.
        VELTO_FREE(kMemVertexData, m_Data);
        m_Data = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemVertexData, wanted, 32));
        m_AllocatedSize = wanted;
    }
    m_DataSize = int(total);
    m_VertexCount = buffer.vertexCount;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_BufferedStreams[s].channelMask != 0)
            CopyVertexStream(buffer, m_Data + m_BufferedStreams[s].offset, s);
}

void BufferedVBO::UnbufferVertexData()
{
    if (m_Data != nullptr)
        VELTO_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
    m_AllocatedSize = 0;
    m_DataSize = 0;
}

bool BufferedVBO::MapVertexStream(VertexStreamData& outData, unsigned stream)
{
    // A stream in no-access mode cannot be mapped, even if it was buffered.
    if (stream >= kMaxVertexStreams || m_StreamModes[stream] == kStreamModeNoAccess || m_Data == nullptr)
        return false;
    const StreamLayout& layout = m_BufferedStreams[stream];
    outData.buffer = m_Data + layout.offset;
    outData.channelMask = layout.channelMask;
    outData.stride = layout.stride;
    outData.vertexCount = uint32_t(m_VertexCount);
    m_IsStreamMapped[stream] = true;
    return true;
}

void BufferedVBO::UnmapVertexStream(unsigned stream)
{
    if (stream < kMaxVertexStreams)
        m_IsStreamMapped[stream] = false;
}

uint8_t* BufferedVBO::GetStreamBuffer(unsigned stream) const
{
    // No check here: the stream must be in range and the data buffered.
    return m_Data + m_BufferedStreams[stream].offset;
}

uint8_t* BufferedVBO::GetChannelDataAndStride(ShaderChannel channel, uint32_t& outStride) const
{
    const ChannelInfo& info = m_Channels[channel];
    if (info.dimension == 0 || m_Data == nullptr)
    {
        outStride = 0;
        return nullptr;
    }
    const StreamLayout& stream = m_BufferedStreams[info.stream];
    outStride = stream.stride;
    return m_Data + stream.offset + info.offset;
}

void BufferedVBO::GetChannelDataAndStrides(void* data[kShaderChannelCount], uint32_t strides[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        data[c] = GetChannelDataAndStride(ShaderChannel(c), strides[c]);
}

void BufferedVBO::GetChannelOffsetsAndStrides(void* offsets[kShaderChannelCount],
                                              uint32_t strides[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        const StreamLayout& stream = m_BufferedStreams[info.stream];
        // A byte offset from the start of the block in pointer form, as OpenGL takes it with a
        // bound buffer. It must not be dereferenced.
        offsets[c] = reinterpret_cast<void*>(uintptr_t(stream.offset + info.offset));
        strides[c] = stream.stride;
    }
}

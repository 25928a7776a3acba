// VBO: base behaviour of the vertex buffers and the default vertex layout.
#include "Runtime/GfxDevice/VBO.h"

#include <algorithm>
#include <cstring>

// Supplies the default vertex layout as per-channel tables, the shared state of vertex buffers,
// and two copy helpers. The tables are indexed by shader channel, and the stride of a mask is the
// sum of its channels' sizes. A buffer starts outside any list and unlinks itself when destroyed.
const int kChannelVertexSize[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
const int kVertexChannelFormatSizes[kChannelFormatCount] = {4, 2, 4, 1};

namespace
{
// Float channels take 4 bytes per component, so 3 gives the 12 above; colour counts as one 4-byte
// unit.
const int kDefaultChannelDimension[kShaderChannelCount] = {3, 3, 1, 2, 2, 4};
} // namespace

int GetDefaultVertexStride(uint32_t channelMask)
{
    // Mask 0xD selects channels 0, 2 and 3: 12 + 4 + 8 = 24 bytes.
    int stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channelMask & (1u << c))
            stride += kChannelVertexSize[c];
    return stride;
}

VBO::VBO() : m_Flag(false), m_IndicesDynamic(false)
{
    m_ListNode.owner = this;
    std::memset(m_StreamModes, 0, sizeof(m_StreamModes));
    std::memset(m_IsStreamMapped, 0, sizeof(m_IsStreamMapped));
}

VBO::~VBO()
{
    // Does nothing if the node was never linked; otherwise its neighbours would keep pointing into
    // freed memory.
    m_ListNode.RemoveFromList();
}

bool VBO::HasStreamWithMode(StreamMode mode) const
{
    // Streams without channels are skipped, as their zeroed mode would otherwise match
    // kStreamModeNoAccess.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_Streams[s].channelMask != 0 && m_StreamModes[s] == mode)
            return true;
    return false;
}

int VBO::GetDefaultChannelByteSize(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kChannelVertexSize[channel] : 0;
}

int VBO::GetDefaultChannelFormat(int channel)
{
    return channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat;
}

int VBO::GetDefaultChannelDimension(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kDefaultChannelDimension[channel] : 0;
}

void CopyVertexStream(const VertexBufferData& sourceData, void* buffer, unsigned stream)
{
    if (sourceData.buffer == nullptr || stream >= kMaxVertexStreams)
        return;
    const StreamInfo& info = sourceData.streams[stream];
    std::memcpy(buffer, sourceData.buffer + info.offset, size_t(sourceData.vertexCount) * info.stride);
}

uint16_t* FillIndexBufferForQuads(uint16_t* dst, int dstBytes, const uint16_t* src, int quadCount)
{
    // A quad needs six 16-bit indices, 12 bytes, so 30 bytes hold 2 quads.
    const int count = std::min(dstBytes / 12, quadCount);
    for (int q = 0; q < count; ++q, src += 4)
    {
        *dst++ = src[0];
        *dst++ = src[1];
        *dst++ = src[2];
        *dst++ = src[0];
        *dst++ = src[2];
        *dst++ = src[3];
    }
    return dst;
}

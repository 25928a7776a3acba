// VertexBufferData: the buffer records a mesh hands to the graphics device: where each channel lies in
// which stream, the streams' layout and bytes, and the 16-bit indices. The mesh's vertex store keeps
// its description in the same records, so the device reads the CPU bytes as they are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

const int kVertexDataChannelCount = 6;
const int kVertexDataStreamCount = 4;

// Component formats of a vertex channel (VertexChannelFormat); bytes per component here.
const int kChannelFormatCount = 4;
extern const int kVertexChannelFormatSizes[kChannelFormatCount];
inline int GetChannelFormatSize(int format)
{
    return format >= 0 && format < kChannelFormatCount ? kVertexChannelFormatSizes[format] : 0;
}

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;    // bytes from the start of one vertex of the stream
    uint8_t format = 0;    // VertexChannelFormat
    uint8_t dimension = 0; // components; 0: the channel is absent

    bool IsValid() const { return dimension != 0; }
    int GetByteSize() const { return GetChannelFormatSize(format) * dimension; }
    bool operator==(const ChannelInfo& o) const
    {
        return stream == o.stream && offset == o.offset && format == o.format && dimension == o.dimension;
    }
};
static_assert(sizeof(ChannelInfo) == 4, "stream, offset, format, dimension");

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0; // bytes from the start of the data to the stream's first vertex
    uint16_t frequency = 0;
    uint8_t stride = 0;
    uint8_t dividerOp = 0;

    bool operator==(const StreamInfo& o) const
    {
        return channelMask == o.channelMask && offset == o.offset && frequency == o.frequency && stride == o.stride &&
               dividerOp == o.dividerOp;
    }
};
static_assert(sizeof(StreamInfo) == 12, "mask, offset, frequency, stride, divider");

struct VertexBufferData
{
    ChannelInfo channels[kVertexDataChannelCount];
    StreamInfo streams[kVertexDataStreamCount];
    uint8_t* buffer = nullptr; // may be null
    int bufferSize = 0;
    int vertexCount = 0;
};

struct IndexBufferData
{
    void* indices = nullptr; // 16-bit indices
    int count = 0;
    uint32_t hasTopologies = 0; // bit t for every primitive type t a sub-mesh uses
};

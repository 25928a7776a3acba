// VertexData: the buffer records a mesh hands to the graphics device: where each channel lies in
// which stream, the streams' layout and bytes, and the 16-bit indices.
#pragma once

#include <cstddef>
#include <cstdint>

const int kVertexDataChannelCount = 6;
const int kVertexDataStreamCount = 4;

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // 0: the channel is absent

    bool IsValid() const { return dimension != 0; }
};

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t frequency = 0;
    uint8_t stride = 0;
    uint8_t dividerOp = 0;
    uint8_t padding = 0;
};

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
    uint32_t hasTopologies = 0;
};

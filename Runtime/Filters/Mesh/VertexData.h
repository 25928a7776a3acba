// VertexData: a mesh's vertex store: up to six channels interleaved in up to four streams in one
// 32-byte aligned block, with the description (VertexDataInfo) of where each channel lives. Layouts
// come from fixed tables: which channels go in which stream, and each channel's format and size.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/StrideIterator.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Channel mask bits: 1 << ShaderChannel.
enum VertexChannelMask : uint32_t
{
    kVertexChannelMaskVertex = 1,
    kVertexChannelMaskNormal = 2,
    kVertexChannelMaskColor = 4,
    kVertexChannelMaskTexCoord0 = 8,
    kVertexChannelMaskTexCoord1 = 16,
    kVertexChannelMaskTangent = 32,
    kVertexChannelMaskAll = 63
};

// The channels of each stream.
struct VertexStreamsLayout
{
    uint32_t channelMasks[kVertexDataStreamCount];
};

// The format and component count of each channel.
struct VertexChannelsLayout
{
    struct Channel
    {
        uint8_t format;
        uint8_t dimension;
    };
    Channel channels[kVertexDataChannelCount];
};

extern const VertexStreamsLayout kVertexStreamsDefault;
extern const VertexStreamsLayout kVertexStreamsSkinnedHotColdSplit;
extern const VertexChannelsLayout kVertexChannelsDefault;
extern const VertexChannelsLayout kVertexChannelsCompressed;
extern const VertexChannelsLayout kVertexChannelsCompressedAggressive;

class VertexDataInfo
{
public:
    // Recomputes the whole description for n vertices; the bytes are not touched.
    void UpdateStreams(uint32_t channels, uint32_t vertexCount, const VertexStreamsLayout& streams,
                       const VertexChannelsLayout& channelsLayout);

    VertexChannelsLayout GetChannelsLayout() const;
    // No stream holds a channel the layout puts elsewhere.
    bool ConformsToStreamsLayout(const VertexStreamsLayout& layout) const;
    // Every present channel has the layout's format and dimension.
    bool ConformsToChannelsLayout(const VertexChannelsLayout& layout) const;

    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    // Bytes of one vertex of the channel's stream; 0 when the channel is absent.
    int GetChannelStride(int channel) const
    {
        return HasChannel(channel) ? m_Streams[m_Channels[channel].stream].stride : 0;
    }
    uint8_t* GetChannelPointer(int channel) const
    {
        if (!HasChannel(channel) || m_Data == nullptr)
            return nullptr;
        const ChannelInfo& info = m_Channels[channel];
        return m_Data + m_Streams[info.stream].offset + info.offset;
    }

    // The channel's value in vertex 0 with the stream's stride; null when the channel is absent.
    template<class T>
    StrideIterator<T> MakeStrideIterator(int channel) const
    {
        uint8_t* p = GetChannelPointer(channel);
        return p ? StrideIterator<T>(p, GetChannelStride(channel)) : StrideIterator<T>();
    }
    // One past the last vertex; null when the channel is absent.
    template<class T>
    StrideIterator<T> GetEndPointer(int channel) const
    {
        uint8_t* p = GetChannelPointer(channel);
        const int stride = GetChannelStride(channel);
        return p ? StrideIterator<T>(p + size_t(m_VertexCount) * size_t(stride), stride) : StrideIterator<T>();
    }

protected:
    ChannelInfo m_Channels[kVertexDataChannelCount];
    StreamInfo m_Streams[kVertexDataStreamCount];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
};

class VertexData : public VertexDataInfo
{
public:
    DECLARE_SERIALIZE(VertexData)

    VertexData() = default;
    VertexData(const VertexData& other);
    VertexData& operator=(const VertexData& other);
    ~VertexData() { Deallocate(); }

    // Re-lays the store out for n vertices of the channels; kept channels keep their first min(old, n)
    // vertices, new channels and vertices hold undefined bytes.
    void Resize(uint32_t vertexCount, uint32_t channels, const VertexStreamsLayout& streams,
                const VertexChannelsLayout& channelsLayout);
    // Frees the block; the description stays.
    void Deallocate();
    void swap(VertexData& other);

    // True when the last read found stored data that does not fit its own layout (the store is then
    // empty).
    bool ReadFailed() const { return m_ReadFailed; }

private:
    bool m_ReadFailed = false;
};

// Copies the channels in the mask for n vertices between two layouts, converting half and byte
// sources to floats; other conversions log "Unsupported conversion of vertex formats".
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams,
                  const ChannelInfo* srcChannels, const uint8_t* srcData, const StreamInfo* dstStreams,
                  const ChannelInfo* dstChannels, uint8_t* dstData);

// IEEE 754 half to single precision: zero, denormals, infinities and NaN kept, sign kept.
float HalfToFloat(uint16_t half);

// Stored forms of the device records as the vertex store writes them.
template<>
struct SerializeTraits<ChannelInfo> : SerializeTraitsValue<ChannelInfo>
{
    static const char* GetTypeString(const void*) { return "ChannelInfo"; }
    template<class TransferFunction>
    static void Transfer(ChannelInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.stream, "stream");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.format, "format");
        transfer.Transfer(data.dimension, "dimension");
    }
};

template<>
struct SerializeTraits<StreamInfo> : SerializeTraitsValue<StreamInfo>
{
    static const char* GetTypeString(const void*) { return "StreamInfo"; }
    template<class TransferFunction>
    static void Transfer(StreamInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.channelMask, "channelMask");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.stride, "stride");
        transfer.Transfer(data.dividerOp, "dividerOp");
        transfer.Transfer(data.frequency, "frequency");
    }
};

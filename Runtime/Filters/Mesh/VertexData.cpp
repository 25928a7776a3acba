// VertexData: layout computation, resizing with channel copies and conversions, and the stored form.
#include "Runtime/Filters/Mesh/VertexData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Computes where each vertex channel lies in one memory block, and resizes, converts, copies and
// serialises that block. UpdateStreams derives offsets, strides and the total size from a channel
// mask, a stream layout and a format layout, without touching the block itself. Resize and the
// reading side of Transfer call it first and then allocate to the size it computed. The block
// pointer is part of VertexDataInfo, so copying that base copies the pointer, and VertexData has
// to manage ownership around it.
const VertexStreamsLayout kVertexStreamsDefault = {{kVertexChannelMaskAll, 0, 0, 0}};
// Splits the channels over two streams: 12 + 12 + 16 = 40 bytes per vertex in the first and 4 + 8
// + 8 = 20 in the second.
const VertexStreamsLayout kVertexStreamsSkinnedHotColdSplit = {
    {kVertexChannelMaskVertex | kVertexChannelMaskNormal | kVertexChannelMaskTangent,
     kVertexChannelMaskColor | kVertexChannelMaskTexCoord0 | kVertexChannelMaskTexCoord1, 0, 0}};

// Entries are in channel order: position, normal, colour, two texture coordinates, tangent.
// UpdateStreams indexes them by channel number, so the order must match the mask bits.
const VertexChannelsLayout kVertexChannelsDefault = {{{kChannelFormatFloat, 3},
                                                      {kChannelFormatFloat, 3},
                                                      {kChannelFormatColor, 1},
                                                      {kChannelFormatFloat, 2},
                                                      {kChannelFormatFloat, 2},
                                                      {kChannelFormatFloat, 4}}};
// Normals take four half floats where the default has three floats, which keeps the channel a
// multiple of 4 bytes; the fourth is dropped on conversion back. A full vertex shrinks from 60 to
// 40 bytes.
const VertexChannelsLayout kVertexChannelsCompressed = {{{kChannelFormatFloat, 3},
                                                         {kChannelFormatFloat16, 4},
                                                         {kChannelFormatColor, 1},
                                                         {kChannelFormatFloat16, 2},
                                                         {kChannelFormatFloat16, 2},
                                                         {kChannelFormatFloat16, 4}}};
// Normals and tangents take one byte per component, bringing a full vertex to 32 bytes. Positions
// stay full floats in both compressed layouts.
const VertexChannelsLayout kVertexChannelsCompressedAggressive = {{{kChannelFormatFloat, 3},
                                                                   {kChannelFormatByte, 4},
                                                                   {kChannelFormatColor, 1},
                                                                   {kChannelFormatFloat16, 2},
                                                                   {kChannelFormatFloat16, 2},
                                                                   {kChannelFormatByte, 4}}};

namespace
{
// Spare bytes after the data so vector code may read a whole last vertex.
const size_t kVertexDataPadding = 16;
// Allocation and reallocation of the block must both pass this alignment and add the padding;
// m_DataSize counts neither padding nor alignment.
const size_t kVertexDataAlign = 32;
// Stored stores hold at most this many vertices (16-bit indices address no more).
const uint32_t kMaxStoredVertexCount = 65535;

// Adding 15 and clearing the low four bits leaves multiples of 16 alone: 16 stays 16, 17 becomes
// 32.
uint32_t RoundUp16(uint32_t value)
{
    return (value + 15u) & ~15u;
}

// The common sizes have their own loops so memcpy gets a constant length; other sizes, such as the
// 16 bytes of a float tangent, take the default case. Source and destination must not overlap.
void CopyWords(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride, uint32_t n, int bytes)
{
    switch (bytes)
    {
    case 4:
        for (uint32_t v = 0; v < n; ++v, dst += dstStride, src += srcStride)
            std::memcpy(dst, src, 4);
        break;
    case 8:
        for (uint32_t v = 0; v < n; ++v, dst += dstStride, src += srcStride)
            std::memcpy(dst, src, 8);
        break;
    case 12:
        for (uint32_t v = 0; v < n; ++v, dst += dstStride, src += srcStride)
            std::memcpy(dst, src, 12);
        break;
    default:
        for (uint32_t v = 0; v < n; ++v, dst += dstStride, src += srcStride)
            std::memcpy(dst, src, size_t(bytes));
        break;
    }
}

// Converts min(src, dst) components per vertex to floats and zero-fills the rest.
template<class Convert>
void ConvertToFloats(uint8_t* dst, int dstStride, int dstDim, const uint8_t* src, int srcStride, int srcDim,
                     int srcSize, uint32_t n, Convert convert)
{
    // Surplus source components are dropped, so a four-component normal fits a three-component
    // one. `out` holds four floats, which limits dstDim to 4.
    const int common = std::min(srcDim, dstDim);
    for (uint32_t v = 0; v < n; ++v, dst += dstStride, src += srcStride)
    {
        float out[4] = {0, 0, 0, 0};
        for (int c = 0; c < common; ++c)
            out[c] = convert(src + c * srcSize);
        std::memcpy(dst, out, sizeof(float) * size_t(dstDim));
    }
}
} // namespace

// Widens a 16-bit float to 32 bits by moving its fields and rebasing the exponent from 15 to 127.
// 0x3C00 has exponent 15, giving 15 + 112 = 127, which is 1.0.
float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // A denormal: normalise it for single precision.
            int e = -1;
            // Shifts until the leading one reaches bit 10, counting the extra shifts in e. The
            // smallest denormal, 0x0001, takes ten shifts, so e = 9 and the exponent is 127 - 15 -
            // 9 = 103, which is 2^-24.
            do
            {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400u) == 0);
            bits = sign | (uint32_t(127 - 15 - e) << 23) | ((mantissa & 0x3FFu) << 13);
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + (127 - 15)) << 23) | (mantissa << 13);
    float result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

// ---- VertexDataInfo ------------------------------------------------------------------------------------

void VertexDataInfo::UpdateStreams(uint32_t channels, uint32_t vertexCount, const VertexStreamsLayout& streams,
                                   const VertexChannelsLayout& channelsLayout)
{
    // Rebuilt from the streams below, so a requested channel that no stream mask contains is
    // dropped. The stream masks must not overlap, or the later stream would overwrite the
    // channel's entry.
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    m_VertexCount = vertexCount;
    uint32_t offset = 0;
    for (int s = 0; s < kVertexDataStreamCount; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        stream.channelMask = channels & streams.channelMasks[s];
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        uint32_t stride = 0;
        for (int c = 0; c < kVertexDataChannelCount; ++c)
        {
            if (!(stream.channelMask & (1u << c)))
                continue;
            ChannelInfo& info = m_Channels[c];
            info.stream = uint8_t(s);
            info.offset = uint8_t(stride);
            info.format = channelsLayout.channels[c].format;
            info.dimension = channelsLayout.channels[c].dimension;
            stride += uint32_t(info.GetByteSize());
        }
        // Each stream in use starts on a multiple of 16. For 3 vertices in the skinned split, the
        // first stream takes 120 bytes, the second starts at 128 and takes 60, and m_DataSize is
        // 188.
        offset = RoundUp16(offset);
        stream.offset = offset;
        stream.stride = uint8_t(stride);
        m_VertexSize += stride;
        offset += vertexCount * stride;
    }
    // Clears entries left from an earlier layout; otherwise Resize would see a difference in
    // channels that aren't present.
    for (int c = 0; c < kVertexDataChannelCount; ++c)
        if (!(m_CurrentChannels & (1u << c)))
            m_Channels[c] = ChannelInfo();
    m_DataSize = offset;
}

VertexChannelsLayout VertexDataInfo::GetChannelsLayout() const
{
    // Absent channels report the ChannelInfo defaults, so only the entries of present channels
    // describe a real format.
    VertexChannelsLayout layout;
    for (int c = 0; c < kVertexDataChannelCount; ++c)
        layout.channels[c] = {m_Channels[c].format, m_Channels[c].dimension};
    return layout;
}

bool VertexDataInfo::ConformsToStreamsLayout(const VertexStreamsLayout& layout) const
{
    // A subset test: each channel present must sit in the stream the layout assigns to it, while
    // missing channels don't matter. Positions alone in stream 0 conform to both the default and
    // the skinned layout.
    for (int s = 0; s < kVertexDataStreamCount; ++s)
        if ((m_Streams[s].channelMask & ~layout.channelMasks[s]) != 0)
            return false;
    return true;
}

// Compares format and dimension only; streams and offsets play no part.
bool VertexDataInfo::ConformsToChannelsLayout(const VertexChannelsLayout& layout) const
{
    for (int c = 0; c < kVertexDataChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        if (info.IsValid() &&
            (info.format != layout.channels[c].format || info.dimension != layout.channels[c].dimension))
            return false;
    }
    return true;
}

// ---- VertexData ----------------------------------------------------------------------------------------

VertexData::VertexData(const VertexData& other) : VertexDataInfo(other)
{
    // The base copy has just duplicated the other object's pointer; it must be cleared so the two
    // never share a block. If the source has no block, the copy keeps the counts and sizes without
    // one.
    m_Data = nullptr;
    if (other.m_Data != nullptr)
    {
        m_Data = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemVertexData, m_DataSize + kVertexDataPadding,
                                                            kVertexDataAlign));
        std::memcpy(m_Data, other.m_Data, m_DataSize);
    }
}

VertexData& VertexData::operator=(const VertexData& other)
{
    if (this != &other)
    {
        // The copy is complete before this object changes; the swap then leaves the old block with
        // the temporary.
        VertexData copy(other);
        swap(copy);
    }
    return *this;
}

// Clears only the pointer. The count and m_DataSize stay, and a null block with a nonzero size is
// how Transfer recognises dropped data.
void VertexData::Deallocate()
{
    if (m_Data != nullptr)
        VELTO_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
}

void VertexData::swap(VertexData& other)
{
    // The block pointer moves with the base, so no vertex bytes are copied.
    std::swap(static_cast<VertexDataInfo&>(*this), static_cast<VertexDataInfo&>(other));
    std::swap(m_ReadFailed, other.m_ReadFailed);
}

// Keeps the contents of channels present both before and after, for as many vertices as both sizes
// have. Nothing here fills added vertices or channels, so the caller must write them.
void VertexData::Resize(uint32_t vertexCount, uint32_t channels, const VertexStreamsLayout& streams,
                        const VertexChannelsLayout& channelsLayout)
{
    // Keeps the old layout and block pointer for the comparison and the copy. It is only the base
    // type, so it doesn't own the block.
    const VertexDataInfo old = *this;
    UpdateStreams(channels, vertexCount, streams, channelsLayout);

    // Equal channel entries mean equal formats, offsets and stream numbers, the first condition
    // for keeping the bytes where they are.
    if (old.GetDataPtr() != nullptr && std::equal(m_Channels, m_Channels + kVertexDataChannelCount, old.GetChannels()))
    {
        bool sameStreams = true;
        for (int s = 0; s < kVertexDataStreamCount; ++s)
        {
            // Offsets of later streams move with the count; only a single stream's layout can grow in place.
            const StreamInfo& a = m_Streams[s];
            const StreamInfo& b = old.GetStream(s);
            sameStreams = sameStreams && a.channelMask == b.channelMask && a.stride == b.stride &&
                          (a.offset == b.offset || a.channelMask == 0);
        }
        bool singleStream = true;
        for (int s = 1; s < kVertexDataStreamCount; ++s)
            singleStream = singleStream && m_Streams[s].channelMask == 0;
        // With several streams a new count moves the later ones: in the skinned split, going from
        // 4 to 6 vertices moves the second stream from 160 to 240, where a reallocation would not
        // put its data.
        if (sameStreams && (singleStream || vertexCount == old.GetVertexCount()))
        {
            // m_Data still points to the old block, since UpdateStreams leaves it alone.
            m_Data = static_cast<uint8_t*>(VELTO_REALLOC_ALIGNED(kMemVertexData, m_Data,
                                                                 m_DataSize + kVertexDataPadding, kVertexDataAlign));
            return;
        }
    }

    uint8_t* fresh =
        static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemVertexData, m_DataSize + kVertexDataPadding, kVertexDataAlign));
    if (old.GetDataPtr() != nullptr)
    {
        // Only vertices and channels that exist in both layouts are copied. The old block must
        // stay allocated until this is done.
        CopyChannels(std::min(old.GetVertexCount(), vertexCount), old.GetChannelMask() & m_CurrentChannels,
                     old.GetStreams(), old.GetChannels(), old.GetDataPtr(), m_Streams, m_Channels, fresh);
        VELTO_FREE(kMemVertexData, old.GetDataPtr());
    }
    m_Data = fresh;
}

void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams,
                  const ChannelInfo* srcChannels, const uint8_t* srcData, const StreamInfo* dstStreams,
                  const ChannelInfo* dstChannels, uint8_t* dstData)
{
    // Each channel is located separately on both sides, so it may change stream, offset and stride
    // during the copy. Channels in the mask must exist in both layouts.
    for (int c = 0; c < kVertexDataChannelCount; ++c)
    {
        if (!(channelMask & (1u << c)))
            continue;
        const ChannelInfo& s = srcChannels[c];
        const ChannelInfo& d = dstChannels[c];
        const int srcStride = srcStreams[s.stream].stride;
        const int dstStride = dstStreams[d.stream].stride;
        const uint8_t* src = srcData + srcStreams[s.stream].offset + s.offset;
        uint8_t* dst = dstData + dstStreams[d.stream].offset + d.offset;
        if (s.format == d.format)
            CopyWords(dst, dstStride, src, srcStride, vertexCount, GetChannelFormatSize(s.format) * s.dimension);
        else if (s.format == kChannelFormatFloat16 && d.format == kChannelFormatFloat)
            ConvertToFloats(dst, dstStride, d.dimension, src, srcStride, s.dimension, 2, vertexCount,
                            [](const uint8_t* p) {
                                uint16_t h;
                                std::memcpy(&h, p, 2);
                                // Bytes map 0..255 to -1..1, with 0 giving -1 and 255 giving 1.
                                // Zero has no exact code: 128 gives about 0.004.
                                return HalfToFloat(h);
                            });
        else if (s.format == kChannelFormatByte && d.format == kChannelFormatFloat)
            ConvertToFloats(dst, dstStride, d.dimension, src, srcStride, s.dimension, 1, vertexCount,
                            [](const uint8_t* p) { return float(*p) / 255.0f * 2.0f - 1.0f; });
        else
            ErrorString("Unsupported conversion of vertex formats");
    }
}

// ---- Stored form ---------------------------------------------------------------------------------------

namespace
{
// Whether stored stream masks and channel formats describe a store this code can lay out.
bool IsStoredLayoutSound(uint32_t vertexCount, const std::vector<ChannelInfo>& channels,
                         const std::vector<StreamInfo>& streams)
{
    // The limit also keeps the size computed by UpdateStreams well within 32 bits.
    if (vertexCount > kMaxStoredVertexCount)
        return false;
    uint32_t seen = 0;
    for (const StreamInfo& stream : streams)
    {
        // Rejects unknown channel bits and a channel claimed by two streams: masks 3 and 2 share
        // bit 1 and fail.
        if ((stream.channelMask & ~uint32_t(kVertexChannelMaskAll)) != 0 || (stream.channelMask & seen) != 0)
            return false;
        seen |= stream.channelMask;
    }
    // With no channel in any stream, the channel list is never used, so its size needn't be
    // checked.
    if (seen == 0)
        return true;
    if (channels.size() != size_t(kVertexDataChannelCount))
        return false;
    // Only channels in use are checked. Stored offsets and strides aren't looked at because
    // Transfer recomputes them.
    for (int c = 0; c < kVertexDataChannelCount; ++c)
        if ((seen & (1u << c)) &&
            (channels[size_t(c)].format >= kChannelFormatCount || channels[size_t(c)].dimension == 0 ||
             channels[size_t(c)].dimension > 4))
            return false;
    return true;
}
} // namespace

template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    // A store whose block was dropped after upload is written as an empty store.
    if constexpr (TransferFunction::IsWriting())
        if (m_Data == nullptr && m_DataSize != 0)
        {
            // A new store has no block and a size of 0, so the inner call passes this test and
            // doesn't recurse again.
            VertexData empty;
            empty.Transfer(transfer);
            return;
        }
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels");
    transfer.Transfer(m_VertexCount, "m_VertexCount");
    std::vector<ChannelInfo> channels;
    std::vector<StreamInfo> streams;
    // When reading, both lists start empty and are filled by the transfer, so their sizes come
    // from the data and must be checked before indexing.
    if constexpr (!TransferFunction::IsReading())
    {
        channels.assign(m_Channels, m_Channels + kVertexDataChannelCount);
        streams.assign(m_Streams, m_Streams + kVertexDataStreamCount);
    }
    transfer.Transfer(channels, "m_Channels");
    transfer.Transfer(streams, "m_Streams");

    // A separate variable, so that on reading the stored size can be compared with the one
    // computed from the layout.
    unsigned dataSize = m_DataSize;
    if constexpr (TransferFunction::IsReading())
    {
        // A stream list of the wrong length is replaced by empty streams, which leads to the
        // default layout below.
        if (streams.size() != size_t(kVertexDataStreamCount))
            streams.assign(kVertexDataStreamCount, StreamInfo());
        // Must come before the layout code, which indexes the channel list by channel number.
        m_ReadFailed = !IsStoredLayoutSound(m_VertexCount, channels, streams);
        if (!m_ReadFailed)
        {
            VertexStreamsLayout layout = {};
            uint32_t all = 0;
            for (int s = 0; s < kVertexDataStreamCount; ++s)
                all |= layout.channelMasks[s] = streams[size_t(s)].channelMask;
            // Stream masks take precedence over the stored m_CurrentChannels, which UpdateStreams
            // replaces. Only when all of them are empty does that stored mask select channels, in
            // the default layout.
            if (all != 0)
            {
                VertexChannelsLayout formats;
                for (int c = 0; c < kVertexDataChannelCount; ++c)
                    formats.channels[c] = {channels[size_t(c)].format, channels[size_t(c)].dimension};
                UpdateStreams(all, m_VertexCount, layout, formats);
            }
            else
                UpdateStreams(m_CurrentChannels & kVertexChannelMaskAll, m_VertexCount, kVertexStreamsDefault,
                              kVertexChannelsDefault);
        }
        // The previous block is released here, once the layout is known and before m_Data is set
        // again.
        Deallocate();
        transfer.TransferTypeless(&dataSize, "m_DataSize");
        // The stored size must equal the computed one exactly; 3 vertices in the skinned split
        // must come with 188 bytes. This makes sure the block covers each offset the layout hands
        // out.
        m_ReadFailed = m_ReadFailed || dataSize != m_DataSize;
        if (m_ReadFailed)
        {
            transfer.TransferTypelessData(dataSize, nullptr);
            // Leaves no count or size that would describe missing data. m_ReadFailed is outside
            // the base and stays true.
            static_cast<VertexDataInfo&>(*this) = VertexDataInfo();
            return;
        }
        // The padding is allocated but not stored. Even a store of size 0 gets a block, so m_Data
        // isn't null after a successful read.
        m_Data = static_cast<uint8_t*>(
            VELTO_MALLOC_ALIGNED(kMemVertexData, m_DataSize + kVertexDataPadding, kVertexDataAlign));
        transfer.TransferTypelessData(dataSize, m_Data);
    }
    else
    {
        // Size first, then bytes, in the same order as the reading branch.
        transfer.TransferTypeless(&dataSize, "m_DataSize");
        transfer.TransferTypelessData(dataSize, m_Data);
    }
}

// The template body is visible only here, so each transfer type needs its own instantiation.
template void VertexData::Transfer<StreamedBinaryWrite>(StreamedBinaryWrite&);
template void VertexData::Transfer<StreamedBinaryRead>(StreamedBinaryRead&);
template void VertexData::Transfer<RemapPPtrTransfer>(RemapPPtrTransfer&);
template void VertexData::Transfer<ProxyTransfer>(ProxyTransfer&);

// Buffered vertex data: stream packing, mapping by mode and quad index expansion.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
// Builds a three-vertex source in which each byte's value is its own offset, so a copied byte
// shows where it came from. Stream 0 holds float3 positions, 3 * 12 = 36 bytes at offsets 0 to 35;
// stream 1 holds packed colours, 3 * 4 = 12 bytes at 36 to 47. The result only points into bytes,
// so the caller's vector must outlive it and must not be resized meanwhile.
VertexBufferData TwoStreams(std::vector<uint8_t>& bytes)
{
    VertexBufferData data;
    data.vertexCount = 3;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelColor] = {1, 0, kChannelFormatColor, 1};
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    data.streams[0].stride = 12;
    data.streams[1].channelMask = 1u << kShaderChannelColor;
    data.streams[1].offset = 36;
    data.streams[1].stride = 4;
    bytes.resize(48);
    std::iota(bytes.begin(), bytes.end(), uint8_t(0));
    data.buffer = bytes.data();
    data.bufferSize = 48;
    return data;
}

TEST(BufferedVBO, StreamsArePackedAtSixteenByteBoundaries)
{
    NullGfxDevice device;
    NullVBO vbo(device);
    vbo.SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    vbo.SetVertexStreamMode(1, VBO::kStreamModeWritePersist);
    std::vector<uint8_t> bytes;
    vbo.BufferAllVertexData(TwoStreams(bytes));
    EXPECT_EQ(0u, vbo.GetBufferedStream(0).offset);
    // Stream 0 ends at byte 36, and the next multiple of 16 is 48. Stream 1 then ends at 60, which
    // rounds the total up to 64.
    EXPECT_EQ(48u, vbo.GetBufferedStream(1).offset);
    EXPECT_EQ(64, vbo.GetVertexDataSize());
    // The reported memory is 16 bytes more than the 64 of vertex data, and falls to 0 once the
    // source vertices are unloaded.
    EXPECT_EQ(80, vbo.GetRuntimeMemorySize());
    EXPECT_EQ(36, vbo.GetStreamBuffer(1)[0]); // the colour stream's first byte

    uint32_t stride = 0;
    EXPECT_EQ(vbo.GetStreamBuffer(1), vbo.GetChannelDataAndStride(kShaderChannelColor, stride));
    EXPECT_EQ(4u, stride);
    // stride still holds 4 from the call above, so the zero below shows that a missing channel
    // overwrites it.
    EXPECT_EQ(nullptr, vbo.GetChannelDataAndStride(kShaderChannelNormal, stride));
    EXPECT_EQ(0u, stride);

    // Only the accessible streams are kept: the no-access stream 0 drops out.
    vbo.SetVertexStreamMode(0, VBO::kStreamModeNoAccess);
    vbo.BufferAccessibleVertexData(TwoStreams(bytes));
    EXPECT_EQ(0u, vbo.GetBufferedStream(0).channelMask);
    // With stream 0 left out, stream 1 moves from 48 to the start, and its 12 bytes round up to
    // 16.
    EXPECT_EQ(0u, vbo.GetBufferedStream(1).offset);
    EXPECT_EQ(16, vbo.GetVertexDataSize());
}

// Mapping needs both a buffered copy and a mode other than the one a new VBO starts with. The test
// adds these one at a time, then takes the copy away again.
TEST(BufferedVBO, AStreamOfModeZeroNeverMaps)
{
    NullGfxDevice device;
    NullVBO vbo(device);
    std::vector<uint8_t> bytes;
    VertexStreamData out;
    EXPECT_FALSE(vbo.MapVertexStream(out, 0)); // no copy yet
    vbo.BufferAllVertexData(TwoStreams(bytes));
    EXPECT_FALSE(vbo.MapVertexStream(out, 0)); // copy exists, mode 0
    // The mode is changed after buffering and the existing copy becomes mappable without being
    // buffered again.
    vbo.SetVertexStreamMode(0, VBO::kStreamModeWritePersist);
    ASSERT_TRUE(vbo.MapVertexStream(out, 0));
    EXPECT_TRUE(vbo.IsVertexStreamMapped(0));
    EXPECT_EQ(12u, out.stride);
    EXPECT_EQ(3u, out.vertexCount);
    vbo.UnmapVertexStream(0);
    EXPECT_FALSE(vbo.IsVertexStreamMapped(0));
    // Stream 0 keeps its WritePersist mode here, so the failed map below comes from the missing
    // copy alone.
    vbo.UnloadSourceVertices();
    EXPECT_EQ(0, vbo.GetRuntimeMemorySize());
    EXPECT_FALSE(vbo.MapVertexStream(out, 0));
}

TEST(BufferedVBO, StreamModesAreFoundOnlyOnStreamsWithChannels)
{
    NullGfxDevice device;
    NullVBO vbo(device);
    std::vector<uint8_t> bytes;
    // Stream 3 gets no channels from TwoStreams, so its mode must not be reported. Streams 0 and 1
    // have channels and were left at the starting mode, which is why NoAccess is found.
    vbo.SetVertexStreamMode(3, VBO::kStreamModeDynamic);
    vbo.UpdateVertexData(TwoStreams(bytes));
    EXPECT_FALSE(vbo.HasStreamWithMode(VBO::kStreamModeDynamic));
    EXPECT_TRUE(vbo.HasStreamWithMode(VBO::kStreamModeNoAccess));
}

TEST(VertexBuffers, QuadsBecomeTwoTrianglesAsFarAsTheRoomGoes)
{
    const uint16_t quads[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    uint16_t dst[18] = {};
    // The room is given in bytes: 24 bytes hold 12 two-byte indices, enough for two of the three
    // quads. Each quad a, b, c, d becomes a, b, c and a, c, d.
    const uint16_t* end = FillIndexBufferForQuads(dst, 2 * 12, quads, 3);
    EXPECT_EQ(12, end - dst);
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_TRUE(std::equal(expected, expected + 12, dst));
    // The third quad would have put 8 here, so the remaining 0 shows that nothing was written past
    // the stated room, although dst itself is larger.
    EXPECT_EQ(0, dst[12]);
}

TEST(VertexBuffers, DefaultLayout)
{
    EXPECT_EQ(12, VBO::GetDefaultChannelByteSize(kShaderChannelNormal));
    EXPECT_EQ(kChannelFormatColor, VBO::GetDefaultChannelFormat(kShaderChannelColor));
    EXPECT_EQ(kChannelFormatFloat, VBO::GetDefaultChannelFormat(kShaderChannelTangent));
    EXPECT_EQ(4, VBO::GetDefaultChannelDimension(kShaderChannelTangent));
    // 12 bytes of position, 4 of colour and 8 of texture coordinate.
    EXPECT_EQ(24, GetDefaultVertexStride((1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                        (1u << kShaderChannelTexCoord0)));
}
// Per channel: bytes, format and components of the default layout; outside the channels, nothing.
TEST(VertexBuffers, DefaultLayoutOfEveryChannel)
{
    const struct
    {
        int channel, bytes, format, dimension;
    } cases[] = {{kShaderChannelVertex, 12, kChannelFormatFloat, 3},   {kShaderChannelNormal, 12, kChannelFormatFloat, 3},
                 {kShaderChannelColor, 4, kChannelFormatColor, 1},     {kShaderChannelTexCoord0, 8, kChannelFormatFloat, 2},
                 {kShaderChannelTexCoord1, 8, kChannelFormatFloat, 2}, {kShaderChannelTangent, 16, kChannelFormatFloat, 4},
                 {-1, 0, kChannelFormatFloat, 0},                      {kShaderChannelCount, 0, kChannelFormatFloat, 0}};
    unsigned all = 0;
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.bytes, VBO::GetDefaultChannelByteSize(c.channel)) << c.channel;
        EXPECT_EQ(c.format, VBO::GetDefaultChannelFormat(c.channel)) << c.channel;
        EXPECT_EQ(c.dimension, VBO::GetDefaultChannelDimension(c.channel)) << c.channel;
        // The two rows outside the channels must not reach the shift: shifting by -1 is undefined,
        // and kShaderChannelCount is no channel's bit.
        if (c.channel >= 0 && c.channel < kShaderChannelCount)
        {
            EXPECT_EQ(c.bytes, GetDefaultVertexStride(1u << c.channel)) << c.channel;
            all |= 1u << c.channel;
        }
    }
    // 12 + 12 + 4 + 8 + 8 + 16, the sum of the byte column above.
    EXPECT_EQ(60, GetDefaultVertexStride(all));
    EXPECT_EQ(0, GetDefaultVertexStride(0));
    EXPECT_EQ(60, GetDefaultVertexStride(~0u)); // bits past the channels add nothing
}

// A mode is found only on a stream with channels, whatever the other streams are mapped as.
TEST(BufferedVBO, AMappedStreamIsFoundByItsOwnModeOnly)
{
    NullGfxDevice device;
    NullVBO vbo(device);
    std::vector<uint8_t> bytes;
    vbo.SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    vbo.SetVertexStreamMode(1, VBO::kStreamModeDynamic);
    vbo.UpdateVertexData(TwoStreams(bytes));
    VertexStreamData out;
    ASSERT_TRUE(vbo.MapVertexStream(out, 0));
    EXPECT_TRUE(vbo.HasStreamWithMode(VBO::kStreamModeDynamic));
    EXPECT_FALSE(vbo.HasStreamWithMode(VBO::kStreamModeWritePersist));
    // Both streams with channels are Dynamic; the remaining streams are still at NoAccess but have
    // no channels, so they don't count.
    EXPECT_FALSE(vbo.HasStreamWithMode(VBO::kStreamModeNoAccess));
    // Stream 0 stays mapped while the mode of stream 1 changes, and the new mode is found at once.
    vbo.SetVertexStreamMode(1, VBO::kStreamModeWritePersist);
    EXPECT_TRUE(vbo.HasStreamWithMode(VBO::kStreamModeWritePersist));
    EXPECT_EQ(VBO::kStreamModeWritePersist, vbo.GetVertexStreamMode(1));
    vbo.SetVertexStreamMode(kMaxVertexStreams, VBO::kStreamModeWritePersist); // past the streams: ignored
    EXPECT_FALSE(vbo.IsVertexStreamMapped(kMaxVertexStreams));
    vbo.UnmapVertexStream(0);
}

// The copy holds each stream's bytes; channels read back where they lie, and their offsets from the copy.
TEST(BufferedVBO, TheCopyHoldsEveryStreamsBytesAndFindsEachChannel)
{
    NullGfxDevice device;
    NullVBO vbo(device);
    std::vector<uint8_t> bytes;
    VertexBufferData data = TwoStreams(bytes);
    data.streams[1].frequency = 3;
    // Places a second channel two bytes into stream 1, so that a channel's own offset is tested on
    // top of its stream's offset.
    data.channels[kShaderChannelTexCoord0] = {1, 2, kChannelFormatFloat, 1};
    vbo.BufferAllVertexData(data);
    EXPECT_EQ(0, std::memcmp(vbo.GetStreamBuffer(0), bytes.data(), 36));
    // The source has stream 1 at byte 36 while the copy has it at 48, so the streams must be
    // copied one by one, not as a single block.
    EXPECT_EQ(0, std::memcmp(vbo.GetStreamBuffer(1), bytes.data() + 36, 12));
    EXPECT_EQ(3, vbo.GetBufferedStream(1).frequency);
    EXPECT_EQ(4, vbo.GetBufferedStream(1).stride);

    void* pointers[kShaderChannelCount];
    void* offsets[kShaderChannelCount];
    uint32_t strides[kShaderChannelCount];
    vbo.GetChannelDataAndStrides(pointers, strides);
    EXPECT_EQ(vbo.GetStreamBuffer(0), pointers[kShaderChannelVertex]);
    EXPECT_EQ(12u, strides[kShaderChannelVertex]);
    EXPECT_EQ(vbo.GetStreamBuffer(1) + 2, pointers[kShaderChannelTexCoord0]);
    EXPECT_EQ(4u, strides[kShaderChannelTexCoord0]);
    EXPECT_EQ(nullptr, pointers[kShaderChannelTangent]);
    EXPECT_EQ(0u, strides[kShaderChannelTangent]);
    vbo.GetChannelOffsetsAndStrides(offsets, strides);
    EXPECT_EQ(0u, uintptr_t(offsets[kShaderChannelVertex]));
    // Offsets come back in pointer-typed slots but are plain numbers from the start of the copy:
    // 48 for the packed stream plus 2 within the vertex.
    EXPECT_EQ(48u + 2u, uintptr_t(offsets[kShaderChannelTexCoord0]));
    EXPECT_EQ(4u, strides[kShaderChannelColor]);

    // Nothing is copied from a missing buffer or past the last stream.
    // Room for the whole of stream 1 (three vertices of four bytes).
    uint8_t target[12] = {9, 9, 9, 9};
    CopyVertexStream(data, target, kMaxVertexStreams);
    VertexBufferData empty = data;
    empty.buffer = nullptr;
    CopyVertexStream(empty, target, 0);
    // The marker 9 survives both calls above; a copy of stream 0 would have left 0 here.
    EXPECT_EQ(9, target[0]);
    CopyVertexStream(data, target, 1);
    EXPECT_EQ(36, target[0]);
}

TEST(VertexBuffers, QuadsStopAtTheLastWholeQuadThatFits)
{
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const struct
    {
        // A quad needs 12 bytes of output. 23 bytes hold one whole quad, so 6 indices; 11 bytes
        // hold none; with 100 bytes the quad count is the limit, which keeps the writes inside the
        // 12 entries of dst.
        int bytes, quads, written;
    } cases[] = {{23, 2, 6}, {24, 2, 12}, {100, 2, 12}, {11, 2, 0}, {24, 0, 0}};
    for (const auto& c : cases)
    {
        uint16_t dst[12] = {};
        EXPECT_EQ(c.written, FillIndexBufferForQuads(dst, c.bytes, quads, c.quads) - dst) << c.bytes << " " << c.quads;
    }
}
} // namespace

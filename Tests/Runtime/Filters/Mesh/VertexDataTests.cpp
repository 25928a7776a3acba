// The vertex store: layouts from the fixed tables, resizing, channel copies and conversions.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Math/FloatToHalfConverter.h"
#include "Runtime/Math/Vector3.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(VertexData, LayoutsFromTheFixedTables)
{
    VertexDataInfo positions;
    positions.UpdateStreams(kVertexChannelMaskVertex, 10, kVertexStreamsDefault, kVertexChannelsDefault);
    EXPECT_EQ(12, positions.GetStream(0).stride);
    EXPECT_EQ(120u, positions.GetDataSize());
    EXPECT_EQ(1u, positions.GetChannelMask());
    EXPECT_FALSE(positions.HasChannel(kShaderChannelNormal));

    VertexDataInfo split;
    split.UpdateStreams(kVertexChannelMaskAll, 3, kVertexStreamsSkinnedHotColdSplit, kVertexChannelsDefault);
    EXPECT_EQ(40, split.GetStream(0).stride);
    EXPECT_EQ(0u, split.GetStream(0).offset);
    EXPECT_EQ(20, split.GetStream(1).stride);
    EXPECT_EQ(128u, split.GetStream(1).offset);
    EXPECT_EQ(188u, split.GetDataSize());
    EXPECT_EQ(60u, split.GetVertexSize());
    // Tangent follows position and normal in stream 0; colour leads stream 1.
    EXPECT_EQ(24, split.GetChannel(kShaderChannelTangent).offset);
    EXPECT_EQ(1, split.GetChannel(kShaderChannelColor).stream);
    EXPECT_EQ(0, split.GetChannel(kShaderChannelColor).offset);

    VertexDataInfo all;
    all.UpdateStreams(kVertexChannelMaskAll, 1, kVertexStreamsDefault, kVertexChannelsDefault);
    EXPECT_EQ(60, all.GetStream(0).stride);
    all.UpdateStreams(kVertexChannelMaskAll, 1, kVertexStreamsDefault, kVertexChannelsCompressed);
    EXPECT_EQ(12 + 8 + 4 + 4 + 4 + 8, all.GetStream(0).stride);
    EXPECT_TRUE(all.ConformsToChannelsLayout(kVertexChannelsCompressed));
    EXPECT_FALSE(all.ConformsToChannelsLayout(kVertexChannelsDefault));
    EXPECT_TRUE(all.ConformsToStreamsLayout(kVertexStreamsDefault));
    EXPECT_FALSE(all.ConformsToStreamsLayout(kVertexStreamsSkinnedHotColdSplit));

    // Absent channels have null iterators at both ends.
    EXPECT_TRUE(positions.MakeStrideIterator<Vector3f>(kShaderChannelNormal).IsNull());
    EXPECT_TRUE(positions.GetEndPointer<Vector3f>(kShaderChannelNormal).IsNull());
}

// The channel mask names exactly the channels laid out, with or without positions among them, and an
// empty set lays out nothing.
TEST(VertexData, TheChannelMaskNamesExactlyTheChannelsLaidOut)
{
    for (uint32_t channels : {0u, uint32_t(kVertexChannelMaskColor), uint32_t(kVertexChannelMaskTexCoord0),
                              uint32_t(kVertexChannelMaskNormal | kVertexChannelMaskTangent),
                              uint32_t(kVertexChannelMaskVertex | kVertexChannelMaskNormal)})
    {
        VertexDataInfo info;
        info.UpdateStreams(channels, 4, kVertexStreamsDefault, kVertexChannelsDefault);
        EXPECT_EQ(channels, info.GetChannelMask()) << channels;
        EXPECT_EQ(channels & kVertexChannelMaskVertex ? true : false, info.HasChannel(kShaderChannelVertex)) << channels;
        if (channels == 0)
        {
            EXPECT_EQ(0u, info.GetVertexSize());
        }
    }
}

TEST(VertexData, ResizingKeepsTheLeadingVertices)
{
    VertexData data;
    data.Resize(10, kVertexChannelMaskVertex, kVertexStreamsDefault, kVertexChannelsDefault);
    StrideIterator<Vector3f> p = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (int i = 0; i < 10; ++i)
        p[size_t(i)] = Vector3f(float(i), 1, 2);
    data.Resize(12, kVertexChannelMaskVertex, kVertexStreamsDefault, kVertexChannelsDefault);
    EXPECT_EQ(144u, data.GetDataSize());
    p = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Vector3f(float(i), 1, 2), p[size_t(i)]) << i;
    EXPECT_EQ(size_t(12 * 12), size_t(data.GetEndPointer<Vector3f>(kShaderChannelVertex).GetPointer() - data.GetDataPtr()));

    // Adding a channel re-lays the stream out and still keeps the positions.
    data.Resize(12, kVertexChannelMaskVertex | kVertexChannelMaskNormal, kVertexStreamsDefault, kVertexChannelsDefault);
    p = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    EXPECT_EQ(24, p.GetStride());
    EXPECT_EQ(Vector3f(9, 1, 2), p[9]);
}

TEST(VertexData, HalfNormalsBecomeFloatsAndFloatsCannotBecomeHalves)
{
    VertexData half;
    half.Resize(2, kVertexChannelMaskVertex | kVertexChannelMaskNormal, kVertexStreamsDefault, kVertexChannelsCompressed);
    uint16_t* n = reinterpret_cast<uint16_t*>(half.GetChannelPointer(kShaderChannelNormal));
    const float values[2][4] = {{0.5f, -1.0f, 2.0f, 7.0f}, {0.0f, 65504.0f, -0.25f, 1.0f}};
    for (int v = 0; v < 2; ++v)
        for (int c = 0; c < 4; ++c)
            g_FloatToHalf.Convert(values[v][c], n[v * 10 + c]); // 20-byte vertices: 12 position + 8 normal
    // Stride check so the fixture writes where the store reads.
    ASSERT_EQ(20, half.GetChannelStride(kShaderChannelNormal));
    std::memset(half.GetChannelPointer(kShaderChannelVertex), 0, 12);

    VertexData floats = half;
    floats.Resize(2, kVertexChannelMaskVertex | kVertexChannelMaskNormal, kVertexStreamsDefault, kVertexChannelsDefault);
    StrideIterator<Vector3f> normals = floats.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    EXPECT_EQ(Vector3f(0.5f, -1.0f, 2.0f), normals[0]); // the fourth half component is dropped
    EXPECT_EQ(Vector3f(0.0f, 65504.0f, -0.25f), normals[1]);

    // A destination with more components than the source gets zeros.
    VertexChannelsLayout wide = kVertexChannelsCompressed;
    wide.channels[kShaderChannelTexCoord0] = {kChannelFormatFloat16, 2};
    VertexChannelsLayout wider = kVertexChannelsDefault;
    wider.channels[kShaderChannelTexCoord0] = {kChannelFormatFloat, 4};
    VertexData uv;
    uv.Resize(1, kVertexChannelMaskTexCoord0, kVertexStreamsDefault, wide);
    g_FloatToHalf.Convert(0.75f, reinterpret_cast<uint16_t*>(uv.GetChannelPointer(kShaderChannelTexCoord0))[0]);
    g_FloatToHalf.Convert(-2.0f, reinterpret_cast<uint16_t*>(uv.GetChannelPointer(kShaderChannelTexCoord0))[1]);
    uv.Resize(1, kVertexChannelMaskTexCoord0, kVertexStreamsDefault, wider);
    const float* out = reinterpret_cast<const float*>(uv.GetChannelPointer(kShaderChannelTexCoord0));
    EXPECT_EQ(0.75f, out[0]);
    EXPECT_EQ(-2.0f, out[1]);
    EXPECT_EQ(0.0f, out[2]);
    EXPECT_EQ(0.0f, out[3]);

    // Float to half: that channel logs and is left alone, the positions still copy.
    LogCapture capture;
    VertexData back = floats;
    StrideIterator<Vector3f> pos = back.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    pos[1] = Vector3f(4, 5, 6);
    back.Resize(2, kVertexChannelMaskVertex | kVertexChannelMaskNormal, kVertexStreamsDefault, kVertexChannelsCompressed);
    EXPECT_EQ(1u, capture.CountContaining("Unsupported conversion of vertex formats"));
    EXPECT_EQ(Vector3f(4, 5, 6), back.MakeStrideIterator<Vector3f>(kShaderChannelVertex)[1]);
}

TEST(VertexData, HalfConversionKeepsSpecialValues)
{
    EXPECT_EQ(0.0f, HalfToFloat(0x0000));
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
    EXPECT_EQ(std::ldexp(1.0f, -24), HalfToFloat(0x0001)); // smallest denormal
    EXPECT_EQ(std::ldexp(1023.0f, -24), HalfToFloat(0x03FF));
    EXPECT_TRUE(std::isinf(HalfToFloat(0x7C00)));
    EXPECT_TRUE(std::isinf(HalfToFloat(0xFC00)) && HalfToFloat(0xFC00) < 0);
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
    EXPECT_EQ(-2.0f, HalfToFloat(0xC000));
}

TEST(VertexData, ByteChannelsConvertToSignedUnitFloats)
{
    VertexData bytes;
    bytes.Resize(1, kVertexChannelMaskNormal, kVertexStreamsDefault, kVertexChannelsCompressedAggressive);
    uint8_t* n = bytes.GetChannelPointer(kShaderChannelNormal);
    n[0] = 0;
    n[1] = 255;
    n[2] = 51;
    bytes.Resize(1, kVertexChannelMaskNormal, kVertexStreamsDefault, kVertexChannelsDefault);
    const float* f = reinterpret_cast<const float*>(bytes.GetChannelPointer(kShaderChannelNormal));
    EXPECT_FLOAT_EQ(-1.0f, f[0]);
    EXPECT_FLOAT_EQ(1.0f, f[1]);
    EXPECT_FLOAT_EQ(51.0f / 255.0f * 2.0f - 1.0f, f[2]);
}
} // namespace

// The client's vertex buffers and dynamic chunks: with a worker thread and with the worker run inline, the
// real buffer receives each call with the arguments and bytes the direct calls give it, and a chunk reaches
// the real device as lent, written and released.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedVBO.h"
#include "Tests/Runtime/GfxDevice/threaded/RecorderClientFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Folds the bytes in order, so swapped bytes change the result: {1, 8} gives 1 * 31 + 8 = 39. The
// modulus keeps each intermediate value well below 2^53, where a double still holds whole numbers
// exactly. A null pointer gives -1, which no real sum can be, while zero bytes at a valid pointer
// give 0. Null must come with size 0, because the loop runs before the pointer is tested.
double Checksum(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    double sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum = std::fmod(sum * 31 + bytes[i], 1e12);
    return bytes != nullptr ? sum : -1.0;
}

// A CPU buffer that logs every call with all its arguments and a checksum of the bytes it is given.
class LoggingVBO : public NullVBO
{
public:
    // The device serves as the log, so entries from the buffer and from the device land in one
    // list and their relative order can be compared. It is held by reference and must outlive the
    // buffer.
    explicit LoggingVBO(NullGfxDevice& device) : NullVBO(device), m_Log(device) {}
    void UpdateVertexData(const VertexBufferData& buffer) override
    {
        NullVBO::UpdateVertexData(buffer);
        m_Log.LogCall("vertices", {double(buffer.bufferSize), double(buffer.streams[0].stride),
                                   double(buffer.streams[1].channelMask), double(buffer.channels[1].offset),
                                   Checksum(buffer.buffer, size_t(std::max(buffer.bufferSize, 0)))});
    }
    void UpdateIndexData(const IndexBufferData& buffer) override
    {
        NullVBO::UpdateIndexData(buffer);
        m_Log.LogCall("indices", {double(buffer.hasTopologies), Checksum(buffer.indices, size_t(buffer.count) * 2)});
    }
    void DrawCustomIndexed(const ChannelAssigns& channels, void* indices, uint32_t count, GfxPrimitiveType topology,
                           uint32_t begin, uint32_t end, uint32_t drawn) override
    {
        NullVBO::DrawCustomIndexed(channels, indices, count, topology, begin, end, drawn);
        m_Log.LogCall("custom indices", {Checksum(indices, size_t(count) * 2), double(channels.GetSourceMap()),
                                         double(count), double(topology), double(begin), double(end), double(drawn)});
    }
    void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override
    {
        NullVBO::DrawVBO(channels, firstIndexByte, indexCount, topology, firstVertex, vertexCount);
        m_Log.LogCall("draw", {double(channels.GetSourceMap()), double(firstIndexByte), double(indexCount),
                               double(topology), double(firstVertex), double(vertexCount)});
    }
    bool MapVertexStream(VertexStreamData& out, unsigned stream) override
    {
        // The base class runs first here because its answer is part of the log entry.
        const bool mapped = NullVBO::MapVertexStream(out, stream);
        m_Log.LogCall("map", {double(stream), double(mapped)});
        return mapped;
    }
    void UnmapVertexStream(unsigned stream) override
    {
        const BufferedVBO::StreamLayout& layout = GetBufferedStream(stream);
        // The bytes are summed before the base class ends the mapping, so the entry shows what the
        // stream held when unmap was called. The size is stride times vertex count, 12 * 3 = 36
        // for the first stream of Streams.
        m_Log.LogCall("unmap", {double(stream), Checksum(GetStreamBuffer(stream), size_t(layout.stride) * size_t(GetVertexCount()))});
        NullVBO::UnmapVertexStream(stream);
    }
    void SetVertexStreamMode(unsigned stream, StreamMode mode) override
    {
        m_Log.LogCall("stream mode", {double(stream), double(mode)});
        NullVBO::SetVertexStreamMode(stream, mode);
    }
    void SetIndicesDynamic(bool dynamic) override
    {
        m_Log.LogCall("indices dynamic", {double(dynamic)});
        NullVBO::SetIndicesDynamic(dynamic);
    }
    void Recreate() override { m_Log.LogCall("recreate"); }
    void UseAsStreamOutput() override { m_Log.LogCall("stream output"); }
    // A constant answer that no update can change, so a test can tell whether a client asks this
    // buffer or relies on its own record.
    bool IsVertexBufferLost() const override { return true; }
    bool IsIndexBufferLost() const override { return true; }

private:
    NullGfxDevice& m_Log;
};

class BufferRecorder : public NullGfxDevice
{
public:
    // Points at the device made by the latest Create, without owning it. It has to be read again
    // after each new client device, since the earlier one may be gone. A recorder built directly
    // on the stack does not change it.
    static inline BufferRecorder* s_Last = nullptr;
    static GfxDevice* Create()
    {
        s_Last = new BufferRecorder();
        return s_Last;
    }
    VBO* CreateVBO() override
    {
        LoggingVBO* vbo = new LoggingVBO(*this);
        OnCreateVBO(vbo);
        LogCall("CreateVBO");
        return vbo;
    }
};

// Two streams of three vertices: positions (12 bytes) in the first, a colour in the second.
struct Streams
{
    std::vector<uint8_t> bytes = std::vector<uint8_t>(3 * 12 + 3 * 4);
    VertexBufferData data;
    Streams()
    {
        // The values wrap at 256: byte 1 is 8, and byte 47 is 330 - 256 = 74.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 7 + 1);
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        // The colour's channel offset is 0 because it counts from the start of its own stream. The
        // 36 bytes of positions that come before it are given by the stream's offset below.
        data.channels[kShaderChannelColor] = {1, 0, kChannelFormatColor, 4};
        data.streams[0] = {1u << kShaderChannelVertex, 0, 0, 12, 0};
        data.streams[1] = {1u << kShaderChannelColor, 36, 0, 4, 0};
        // Points into this object's own vector, so a copied Streams would still refer to the bytes
        // of the one it was copied from.
        data.buffer = bytes.data();
        data.bufferSize = int(bytes.size());
        data.vertexCount = 3;
    }
};

// A client asked again for what it has, or for a stream past the last, hands the buffer nothing.
std::vector<std::string> RunBufferCalls(GfxDevice& device, bool client)
{
    std::vector<std::string> answers;
    VBO* vbo = device.CreateVBO();
    // The client gets the same two settings twice but the direct device once. As the logs must
    // come out equal, the client has to swallow the repeat.
    for (int twice = 0; twice < (client ? 2 : 1); ++twice)
    {
        vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
        vbo->SetIndicesDynamic(true);
    }
    vbo->SetVertexStreamMode(1, VBO::kStreamModeWritePersist);
    // kMaxVertexStreams is one past the last valid stream index. The direct run skips this call,
    // so an entry for it in the client's log would make the comparison fail.
    if (client)
        vbo->SetVertexStreamMode(kMaxVertexStreams, VBO::kStreamModeDynamic);
    // A real change from true to false, so unlike the repeats above it has to reach the buffer.
    vbo->SetIndicesDynamic(false);
    Streams streams;
    vbo->UpdateVertexData(streams.data);
    // The index arrays and the Streams are locals, and the callers wait with FinishRendering only
    // after this function has returned. A queued command must therefore not depend on these
    // pointers still being valid when it runs.
    uint16_t indices[6] = {0, 1, 2, 2, 1, 0};
    IndexBufferData indexData;
    indexData.indices = indices;
    indexData.count = 6;
    indexData.hasTopologies = 1u << kPrimitiveLines;
    vbo->UpdateIndexData(indexData);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    // Starts at byte 2, which is the second 16-bit index, and takes four indices over vertices 1
    // and 2. The log entry for it ends in "2 4 3 1 2", where the 3 is the topology.
    vbo->DrawVBO(channels, 2, 4, kPrimitiveLines, 1, 2);
    // A count unlike every other argument, so that each is seen in its place.
    uint16_t custom[4] = {2, 0, 1, 1};
    vbo->DrawCustomIndexed(channels, custom, 4, kPrimitivePoints, 1, 3, 2);

    // The first stream rewritten in place: each of its bytes doubled.
    VertexStreamData mapped;
    answers.push_back(vbo->MapVertexStream(mapped, 0) ? "mapped" : "not mapped");
    // 36 bytes are three positions of 12. Doubling wraps at 256, so byte 19 goes from 134 to 268 -
    // 256 = 12, and the expected bytes in the test wrap the same way.
    if (mapped.buffer != nullptr)
        for (size_t i = 0; i < 36; ++i)
            mapped.buffer[i] = uint8_t(mapped.buffer[i] * 2);
    answers.push_back(vbo->IsVertexStreamMapped(0) ? "is mapped" : "is not mapped");
    vbo->UnmapVertexStream(0);
    answers.push_back(vbo->IsVertexStreamMapped(0) ? "is mapped" : "is not mapped");
    // Adds a fourth answer that the direct run does not have; the test appends "not mapped" to the
    // direct answers to match.
    if (client)
        answers.push_back(vbo->MapVertexStream(mapped, kMaxVertexStreams) ? "mapped" : "not mapped");
    vbo->Recreate();
    vbo->UseAsStreamOutput();
    // An empty vertex update that still points at bytes, then an empty index update after a full one.
    VertexBufferData empty = streams.data;
    // Size 0 with a valid pointer logs a checksum of 0, while the null indices below log -1. The
    // two kinds of empty update stay distinct in the log.
    empty.bufferSize = 0;
    empty.vertexCount = 0;
    vbo->UpdateVertexData(empty);
    indexData.indices = nullptr;
    indexData.count = 0;
    vbo->UpdateIndexData(indexData);
    // A draw of no indices is still passed on, and its entry ends in "0 0 0 0 3".
    vbo->DrawVBO(channels, 0, 0, kPrimitiveTriangles, 0, 3);
    device.DeleteVBO(vbo);
    return answers;
}

using ClientVertexBufferTest = RecorderClientFixture<BufferRecorder>;

// The direct run supplies the reference log and is itself checked against values worked out by
// hand. Without that check, a mistake shared by the direct and client runs would go unnoticed.
// Each client's log is then compared with it as a whole, order included.
TEST_F(ClientVertexBufferTest, ThreadedAndInlineClientsHandTheBufferWhatTheDirectCallsDo)
{
    BufferRecorder direct;
    const std::vector<std::string> directAnswers = RunBufferCalls(direct, false);
    EXPECT_EQ((std::vector<std::string>{"mapped", "is mapped", "is not mapped"}), directAnswers);
    const std::vector<std::string>& calls = direct.GetCallLog();
    // The bytes the direct run's buffer ends with, worked by hand: the first stream doubled.
    EXPECT_EQ(1, direct.CountCalls("unmap"));
    Streams doubled;
    for (size_t i = 0; i < 36; ++i)
        doubled.bytes[i] = uint8_t(doubled.bytes[i] * 2);
    char unmap[64];
    // Must match a log entry character for character: the name, the stream, then the checksum to
    // nine significant digits.
    std::snprintf(unmap, sizeof(unmap), "unmap 0 %.9g", Checksum(doubled.bytes.data(), 36));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), std::string(unmap)));
    // Each draw with its ranges and topology, after the checksum and the channels.
    const auto endsWith = [&](const std::string& name, const std::string& tail) {
        // Counts the entries that start with the name and end with the tail. What lies between,
        // such as the checksum and the source map, is left out because it is not worked out by
        // hand here.
        return std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.rfind(name, 0) == 0 && call.size() >= tail.size() &&
                   call.compare(call.size() - tail.size(), tail.size(), tail) == 0;
        });
    };
    EXPECT_EQ(1, endsWith("draw ", " 2 4 3 1 2"));
    EXPECT_EQ(1, endsWith("draw ", " 0 0 0 0 3"));
    EXPECT_EQ(1, endsWith("custom indices ", " 4 5 1 3 2"));

    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        LogCapture quiet;
        GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr);
        ASSERT_NE(nullptr, device);
        BufferRecorder* real = BufferRecorder::s_Last;
        // Drops whatever was logged while the device was being made, since the direct log starts
        // at CreateVBO.
        real->ClearCallLog();
        std::vector<std::string> expectedAnswers = directAnswers;
        expectedAnswers.push_back("not mapped");
        EXPECT_EQ(expectedAnswers, RunBufferCalls(*device, true));
        // With a worker the log is still growing until this returns, so it must come before the
        // log is read. The call logs itself, which is why its entry is removed below; the direct
        // run has none.
        device->FinishRendering();
        std::vector<std::string> got = real->GetCallLog();
        got.erase(std::remove(got.begin(), got.end(), "FinishRendering"), got.end());
        // (With a thread the caller writes the client's copy and the worker maps the real stream to copy it
        // in: the one map the real buffer sees.)
        EXPECT_EQ(calls, got);
        delete device;
    }
}

TEST_F(ClientVertexBufferTest, LostBuffersAreTheRealOnesWithoutAThreadAndTheClientsOwnWithOne)
{
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        LogCapture quiet;
        GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, flags, 0, nullptr);
        ASSERT_NE(nullptr, device);
        // The cast relies on a client device handing out ThreadedVBO objects, with or without a
        // worker.
        ThreadedVBO* vbo = static_cast<ThreadedVBO*>(device->CreateVBO());
        // The logging buffer always says lost; the threaded client knows only what it was told.
        const bool threaded = flags != 0;
        EXPECT_EQ(!threaded, vbo->IsVertexBufferLost());
        EXPECT_EQ(!threaded, vbo->IsIndexBufferLost());
        vbo->ResetDynamicVB();
        EXPECT_EQ(!threaded, vbo->IsVertexBufferLost()) << "no dynamic stream";
        // With one dynamic stream the same reset now marks the vertex buffer lost, but it leaves
        // the index buffer's state alone.
        vbo->SetVertexStreamMode(1, VBO::kStreamModeDynamic);
        vbo->ResetDynamicVB();
        EXPECT_TRUE(vbo->IsVertexBufferLost());
        EXPECT_EQ(!threaded, vbo->IsIndexBufferLost());
        Streams streams;
        // New vertex data clears the client's vertex mark. Without a thread the answer stays true,
        // because it comes from the logging buffer.
        vbo->UpdateVertexData(streams.data);
        EXPECT_EQ(!threaded, vbo->IsVertexBufferLost());
        vbo->MarkBuffersLost();
        EXPECT_TRUE(vbo->IsVertexBufferLost());
        EXPECT_TRUE(vbo->IsIndexBufferLost());
        IndexBufferData none;
        // Even an update without indices clears the client's index mark.
        vbo->UpdateIndexData(none);
        EXPECT_EQ(!threaded, vbo->IsIndexBufferLost());
        device->DeleteVBO(vbo);
        device->FinishRendering();
        delete device;
    }
}

TEST_F(ClientVertexBufferTest, AChunkReachesTheRealDeviceAsLentWrittenAndReleased)
{
    LogCapture quiet;
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, kGfxClientThreaded, 0, nullptr);
    ASSERT_NE(nullptr, device);
    BufferRecorder* real = BufferRecorder::s_Last;
    DynamicVBO& dynamic = device->GetDynamicVBO();
    // The client must lend from a dynamic buffer of its own; otherwise the checks below would only
    // be testing the real device against itself.
    ASSERT_NE(&real->GetDynamicVBO(), &dynamic);
    ChannelAssigns channels;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor); // 16 bytes a vertex
    const struct
    {
        // The real device is asked for what was used, not for what was lent. In the first case 4
        // vertices and 6 indices are lent, 3 and 5 are used, and the real GetChunk gets 3 and 5.
        // The leading 5 is the channel mask and the closing 6 the draw mode. No used indices still
        // draws when none were lent (second case), but not when some were (last case).
        uint32_t lentVertices, lentIndices, usedVertices, usedIndices;
        const char* expected; // the real device's calls; empty: nothing drawn
    } cases[] = {
        {4, 6, 3, 5, "GetChunk 5 3 5 6|ReleaseChunk 3 5|BeforeDrawCall 0|DrawChunk 3 5 6"},
        {4, 0, 4, 0, "GetChunk 5 4 0 6|ReleaseChunk 4 0|BeforeDrawCall 0|DrawChunk 4 0 6"},
        // More than was lent is what was lent.
        {2, 3, 9, 9, "GetChunk 5 2 3 6|ReleaseChunk 2 3|BeforeDrawCall 0|DrawChunk 2 3 6"},
        {4, 6, 0, 6, ""},
        {4, 6, 4, 0, ""},
    };
    // Lets the worker finish its earlier commands, so that none of them is logged after the first
    // clear. Later passes rely on the wait at the end of the pass before.
    device->FinishRendering();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lentVertices << " " << c.lentIndices << " " << c.usedVertices << " "
                                        << c.usedIndices);
        real->ClearCallLog();
        void* vertices = nullptr;
        void* indices = nullptr;
        EXPECT_FALSE(dynamic.IsChunkLent());
        ASSERT_TRUE(dynamic.GetChunk(mask, c.lentVertices, c.lentIndices, DynamicVBO::kDrawIndexedQuads, &vertices,
                                     c.lentIndices != 0 ? &indices : nullptr));
        EXPECT_TRUE(dynamic.IsChunkLent());
        // Vertex bytes count up from 3 and indices count down from the number lent, so a shifted
        // or misplaced copy shows. All that was lent is filled, including the part not used.
        for (uint32_t i = 0; i < c.lentVertices * 16; ++i)
            static_cast<uint8_t*>(vertices)[i] = uint8_t(i + 3);
        for (uint32_t i = 0; i < c.lentIndices; ++i)
            static_cast<uint16_t*>(indices)[i] = uint16_t(c.lentIndices - i);
        dynamic.ReleaseChunk(c.usedVertices, c.usedIndices);
        EXPECT_FALSE(dynamic.IsChunkLent());
        // Called even when nothing was used; in those cases the draw must leave no entry at the
        // real device.
        dynamic.DrawChunk(channels);
        device->FinishRendering();
        std::string said;
        for (const std::string& call : real->GetCallLog())
            if (call != "FinishRendering")
                said += (said.empty() ? "" : "|") + call;
        EXPECT_EQ(c.expected, said);
        // Nothing reached the real device in this pass, so its chunk has no new contents to
        // compare.
        if (*c.expected == '\0')
            continue;
        const NullDynamicVBO& chunk = real->GetNullDynamicVBO();
        // Clamps as the client must: 9 used of 2 lent gives 2 vertices, or 32 bytes. The size is
        // asserted first so that the loop cannot read past the end.
        const uint32_t used = std::min(c.usedVertices, c.lentVertices);
        ASSERT_EQ(size_t(used) * 16, chunk.GetVertices().size());
        for (uint32_t i = 0; i < used * 16; ++i)
            ASSERT_EQ(uint8_t(i + 3), chunk.GetVertices()[i]) << i;
        const uint32_t usedIndices = std::min(c.usedIndices, c.lentIndices);
        ASSERT_EQ(size_t(usedIndices), chunk.GetIndices().size());
        for (uint32_t i = 0; i < usedIndices; ++i)
            EXPECT_EQ(uint16_t(c.lentIndices - i), chunk.GetIndices()[i]) << i;
    }
    delete device;
}

TEST_F(ClientVertexBufferTest, TheThreadedClientKeepsACopyToMapOnlyOfBuffersNotMappedOnTheRenderThread)
{
    LogCapture quiet;
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, kGfxClientThreaded, 0, nullptr);
    ASSERT_NE(nullptr, device);
    for (const bool renderThread : {false, true})
    {
        SCOPED_TRACE(renderThread ? "mapped on the render thread" : "mapped here");
        VBO* vbo = device->CreateVBO();
        vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
        // Mode and flag are set before the update, so both are known when the bytes a copy would
        // be made from arrive.
        vbo->SetMappedFromRenderThread(renderThread);
        Streams streams;
        vbo->UpdateVertexData(streams.data);
        VertexStreamData mapped;
        const bool got = vbo->MapVertexStream(mapped, 0);
        // A stream to be mapped on the render thread leaves nothing here to map, so the call has
        // to fail. Unmap is paired only with a map that succeeded.
        EXPECT_EQ(!renderThread, got);
        if (got)
        {
            ASSERT_NE(nullptr, mapped.buffer);
            EXPECT_EQ(0, std::memcmp(mapped.buffer, streams.bytes.data(), 36)) << "the client's copy of stream 0";
            vbo->UnmapVertexStream(0);
        }
        device->DeleteVBO(vbo);
    }
    device->FinishRendering();
    delete device;
}
} // namespace

namespace
{
TEST_F(ClientVertexBufferTest, AStreamUnmappedWhileTheDeviceIsLostIsDroppedAndTheNextOneArrives)
{
    LogCapture quiet;
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererMetal, kGfxClientThreaded, 0, nullptr);
    ASSERT_NE(nullptr, device);
    BufferRecorder* real = BufferRecorder::s_Last;
    VBO* vbo = device->CreateVBO();
    vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    Streams streams;
    vbo->UpdateVertexData(streams.data);
    // Each pass writes the first stream's bytes times its factor; only the pass on a valid device reaches it.
    for (const int factor : {2, 3})
    {
        // The lost pass runs first, so the valid pass also shows that the dropped stream leaves
        // nothing behind that blocks or alters the next one.
        const bool valid = factor == 3;
        SCOPED_TRACE(valid ? "valid" : "lost");
        // The worker has to be done before the state changes. Otherwise the vertex update, or the
        // previous pass's unmap, could run under the wrong state or be logged after the clear.
        device->FinishRendering();
        real->SetValidState(valid);
        real->ClearCallLog();
        VertexStreamData mapped;
        // Mapping succeeds in both passes, even while the real device is lost, because the caller
        // writes to the client's copy.
        ASSERT_TRUE(vbo->MapVertexStream(mapped, 0));
        std::vector<uint8_t> written(36);
        // Computed from the original bytes, not from the mapped ones, so the factors do not build
        // up: byte 1 is 8 and becomes 16, then 24 rather than 48.
        for (size_t i = 0; i < 36; ++i)
            written[i] = mapped.buffer[i] = uint8_t(streams.bytes[i] * factor);
        vbo->UnmapVertexStream(0);
        device->FinishRendering();
        std::vector<std::string> said = real->GetCallLog();
        said.erase(std::remove(said.begin(), said.end(), "FinishRendering"), said.end());
        char unmap[64];
        std::snprintf(unmap, sizeof(unmap), "unmap 0 %.9g", Checksum(written.data(), 36));
        // On a valid device the worker maps stream 0 with success, "map 0 1", and unmaps it with
        // the new bytes. On a lost one neither call may appear.
        const std::vector<std::string> expected =
            valid ? std::vector<std::string>{"map 0 1", unmap} : std::vector<std::string>{};
        EXPECT_EQ(expected, said);
    }
    device->DeleteVBO(vbo);
    device->FinishRendering();
    delete device;
}
} // namespace

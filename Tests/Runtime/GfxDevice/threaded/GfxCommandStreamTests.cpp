// The threaded device's command stream: the bytes a client without a worker writes, read back with
// the stream's own reader, and the answers the client gives without asking the worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxReadback.h"
#include "Runtime/GfxDevice/threaded/ThreadedVBO.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Interfaces/ISubPrograms.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Runs the client half of the threaded device with no worker behind it and checks what it leaves
// in its command queue. The fixture's tests call m_Client, then take ids and records off the queue
// in the order written; a value has to be read as the type it was written as, or everything after
// it is misread. Other tests copy raw bytes to pin exact offsets. Since nothing executes the
// commands, a test frees the records a worker would have freed. Tests that change process-wide
// state put it back before they end.
class GfxCommandStreamTest : public ::testing::Test
{
protected:
    // The first argument gives the client a queue; zero and null ask for the default size in
    // memory of its own. A new client for each test means its first command starts at offset 0 of
    // the buffer.
    void SetUp() override { m_Client = std::make_unique<GfxDeviceClient>(true, true, 0, nullptr); }

    // The test is the writer through the client and the reader through this reference, both on one
    // thread. A read must therefore find its data already published.
    ThreadedStreamBuffer& Queue() { return m_Client->GetCommandQueue(); }
    // Publishes what the client left unsubmitted, so a read never waits.
    uint32_t ReadId()
    {
        Queue().WriteSubmitData();
        return Queue().ReadValueType<uint32_t>();
    }
    std::unique_ptr<GfxDeviceClient> m_Client;
};

TEST_F(GfxCommandStreamTest, HalfTheRingTravelsInlineAndOneByteMoreIsStreamedInChunks)
{
    // Half the queue is the largest block that still travels inline, so the test takes that size
    // and the next one up.
    const uint32_t half = kGfxDefaultQueueSize / 2;
    std::vector<uint8_t> pixels(half + 1);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);

    // Exactly half: the record, then the bytes in place at the next 4-byte boundary.
    m_Client->UploadTexture2D(TextureID(5), kTexDim2D, pixels.data(), int(half), 1024, 1024, 4, 1, 0, 0,
                              kTexUsageNone, kTexColorSpaceLinear);
    EXPECT_EQ(kGfxCmd_UploadTexture2D, ReadId());
    const GfxCmdUploadTexture2D inlineRecord = Queue().ReadValueType<GfxCmdUploadTexture2D>();
    EXPECT_EQ(int(half), inlineRecord.dataSize);
    EXPECT_EQ(5, inlineRecord.texture.m_ID);
    // The pointer leads into the queue's own memory, so the comparison has to come before the
    // release below.
    const char* inlineBytes = Queue().GetReadDataPointer(half, 4);
    ASSERT_NE(nullptr, inlineBytes);
    EXPECT_EQ(0, std::memcmp(inlineBytes, pixels.data(), half));
    // Gives the space back to the writer. The next upload needs more than half the queue for its
    // bytes and marks, which would not fit beside this one.
    Queue().ReadReleaseData();

    // One byte more: a length, then 1,025 chunks of at most 4,096 bytes each followed by 1234.
    m_Client->UploadTexture2D(TextureID(6), kTexDim2D, pixels.data(), int(half + 1), 1024, 1024, 4, 1, 0, 0,
                              kTexUsageNone, kTexColorSpaceLinear);
    EXPECT_EQ(kGfxCmd_UploadTexture2D, ReadId());
    EXPECT_EQ(int(half + 1), Queue().ReadValueType<GfxCmdUploadTexture2D>().dataSize);
    // A streamed block repeats its length as a word of its own after the record, ahead of the
    // first chunk.
    EXPECT_EQ(half + 1, Queue().ReadValueType<uint32_t>());
    std::vector<uint8_t> received;
    int chunks = 0;
    while (received.size() < half + 1)
    {
        // Full chunks until fewer bytes than that remain; the last one carries the rest.
        const uint32_t length = std::min<uint32_t>(kGfxStreamChunkSize, uint32_t(half + 1 - received.size()));
        // A chunk takes up a multiple of 4 bytes: a single byte occupies (1 + 3) & ~3 = 4. The
        // padding has to be read too, or the mark after it would be missed, but only length bytes
        // are kept.
        const char* chunk = Queue().GetReadDataPointer((length + 3) & ~3u, 4);
        ASSERT_NE(nullptr, chunk);
        received.insert(received.end(), chunk, chunk + length);
        // The mark shows that the reader is still in step. A wrong chunk length would put other
        // bytes here and stop the test at that chunk.
        ASSERT_EQ(1234u, Queue().ReadValueType<uint32_t>()) << "after chunk " << chunks;
        // Releasing lets the writer reuse the space, so it follows the copy into received.
        Queue().ReadReleaseData();
        ++chunks;
    }
    EXPECT_EQ(1025, chunks);
    EXPECT_EQ(pixels, received);

    // Inside a recording the same block stays inline: a list is replayed from its own bytes.
    ASSERT_TRUE(m_Client->BeginRecording());
    m_Client->UploadTexture2D(TextureID(7), kTexDim2D, pixels.data(), int(half + 1), 1024, 1024, 4, 1, 0, 0,
                              kTexUsageNone, kTexColorSpaceLinear);
    const ThreadedStreamBuffer& recording = m_Client->GetCurrentStream();
    // The id takes 4 bytes and the record starts at the next multiple of 8, hence 8 plus the
    // record's size.
    const size_t recordEnd = 8 + sizeof(GfxCmdUploadTexture2D);
    // The total leaves no room for a length word or marks: the bytes follow the record directly
    // and are padded at the end to a multiple of 4.
    EXPECT_EQ(recordEnd + ((half + 1 + 3) & ~3u), recording.GetCurrentSize());
    EXPECT_EQ(0, std::memcmp(recording.GetBuffer() + recordEnd, pixels.data(), half + 1));
    GfxDisplayList* list = nullptr;
    // The current device is process-wide. It is put back below, so that it does not go on pointing
    // at this test's client after the fixture has destroyed it.
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(m_Client.get()); // the list calls itself once on the current device
    EXPECT_FALSE(m_Client->EndRecording(&list)) << "an upload cannot be recorded";
    SetGfxDevice(previous);
    // The list was still called once; with no worker here, its reference is dropped as the worker would.
    EXPECT_EQ(kGfxCmd_DisplayList_Call, ReadId());
    Queue().ReadValueType<ThreadedDisplayList*>()->Release();
}

TEST_F(GfxCommandStreamTest, TextureNameIsItsRecordThenTheNameWithItsZeroUnpadded)
{
    m_Client->SetTextureName(TextureID(9), "abc");
    // A second command shows where the first one ended: its id sits directly behind the name if
    // nothing was padded in between.
    m_Client->DisableFog();
    const char* start = Queue().GetBuffer();
    uint32_t id;
    // Copied straight from the start of the buffer, which checks the layout itself and not merely
    // that the reader agrees with the writer.
    std::memcpy(&id, start, 4);
    EXPECT_EQ(uint32_t(kGfxCmd_SetTextureName), id);
    GfxCmdTextureName record;
    std::memcpy(&record, start + 8, sizeof(record));
    EXPECT_EQ(9, record.texture.m_ID);
    // The length counts the closing zero, so "abc" is 4. The comparison below covers that zero as
    // well.
    EXPECT_EQ(4, record.length);
    EXPECT_EQ(0, std::memcmp(start + 24, "abc", 4));
    // The next id starts at the next multiple of 4 after the name's 28 bytes.
    std::memcpy(&id, start + 28, 4);
    EXPECT_EQ(uint32_t(kGfxCmd_DisableFog), id);
}

TEST_F(GfxCommandStreamTest, OnlyThePresentWithoutOneOutstandingAsksForTheEvent)
{
    // Nothing takes the first present off the queue before the second is made, so it is still
    // outstanding then.
    m_Client->PresentFrame();
    m_Client->PresentFrame();
    for (uint32_t frame = 1; frame <= 2; ++frame)
    {
        EXPECT_EQ(kGfxCmd_PresentFrame, ReadId());
        const GfxCmdPresentFrame present = Queue().ReadValueType<GfxCmdPresentFrame>();
        // Frame 1 asks for the event because none was pending. Frame 2 finds that request still
        // open and carries 0.
        EXPECT_EQ(frame == 1 ? 1 : 0, present.signalPresent) << "present " << frame;
        EXPECT_EQ(0, present.hasChannels);
        // Frames are numbered from 1 and go up by one with each present.
        EXPECT_EQ(frame, present.frame);
    }
}

TEST_F(GfxCommandStreamTest, IdenticalStateDescriptionsShareOneRecordAndOneCommand)
{
    GfxBlendState a;
    a.srcBlend = kBlendSrcAlpha;
    GfxBlendState b;
    // Different padding bytes must not make a second record.
    std::memset(static_cast<void*>(&b), 0xAB, sizeof(b));
    b = GfxBlendState();
    b.srcBlend = kBlendSrcAlpha;
    DeviceBlendState* first = m_Client->CreateBlendState(a);
    DeviceBlendState* second = m_Client->CreateBlendState(b);
    // Equal descriptions give back the same pointer, so callers may compare state objects by
    // address.
    EXPECT_EQ(first, second);
    // A marker: its id must come right after the one creation, which shows that the second
    // CreateBlendState wrote nothing.
    m_Client->InvalidateState();
    EXPECT_EQ(kGfxCmd_CreateBlendState, ReadId());
    // The command carries the address of the client's record, the same value the caller holds.
    EXPECT_EQ(static_cast<void*>(first), Queue().ReadValueType<void*>());
    EXPECT_EQ(kGfxCmd_InvalidateState, ReadId());
}

TEST_F(GfxCommandStreamTest, ClientAnswersFromItsOwnCopy)
{
    Matrix4x4f world = Matrix4x4f::identity;
    // With the world kept, the result would differ from the view alone: view times world would
    // have 3 * 5 = 15 in element 12, where the view has 0.
    world.GetPtr()[12] = 5.0f;
    m_Client->SetWorldMatrix(world.GetPtr());
    Matrix4x4f view = Matrix4x4f::identity;
    view.GetPtr()[13] = 2.0f;
    view.GetPtr()[0] = 3.0f;
    m_Client->SetViewMatrix(view.GetPtr());
    float modelView[16];
    m_Client->GetMatrix(modelView);
    EXPECT_EQ(0, std::memcmp(modelView, view.GetPtr(), sizeof(modelView))) << "the view resets the world";

    // Setting a rectangle turns the scissor on and disabling turns it off. The answers come at
    // once, although the commands are still unread in the queue.
    EXPECT_FALSE(m_Client->IsScissorEnabled());
    m_Client->SetScissorRect(1, 2, 3, 4);
    EXPECT_TRUE(m_Client->IsScissorEnabled());
    m_Client->DisableScissor();
    EXPECT_FALSE(m_Client->IsScissorEnabled());

    m_Client->SetTextureTransform(3, kTexDim2D, kTexGenObject, true, Matrix4x4f::identity.GetPtr());
    // Generation from object space needs the position and not the normal; sphere mapping, tested
    // below, is the reverse.
    EXPECT_TRUE(m_Client->IsPositionRequiredForTexGen(3));
    EXPECT_FALSE(m_Client->IsNormalRequiredForTexGen(3));
    m_Client->SetTextureTransform(3, kTexDim2D, kTexGenDisabled, true, Matrix4x4f::identity.GetPtr());
    // The first and the last unit the client keeps, on and off again; a unit past them needs nothing.
    for (int unit : {0, 31})
    {
        m_Client->SetTextureTransform(unit, kTexDim2D, kTexGenSphereMap, true, Matrix4x4f::identity.GetPtr());
        EXPECT_TRUE(m_Client->IsNormalRequiredForTexGen(unit)) << unit;
        // Without an argument the question covers the units together. Each unit is therefore
        // switched off again before the next one is tried, or the answer below could not be false.
        EXPECT_TRUE(m_Client->IsNormalRequiredForTexGen()) << unit;
        EXPECT_FALSE(m_Client->IsPositionRequiredForTexGen(unit)) << unit;
        m_Client->SetTextureTransform(unit, kTexDim2D, kTexGenDisabled, true, Matrix4x4f::identity.GetPtr());
        EXPECT_FALSE(m_Client->IsNormalRequiredForTexGen()) << unit;
    }
    // One past the last unit. It must not be mistaken for one of the kept units, so the combined
    // answer stays false.
    m_Client->SetTextureTransform(32, kTexDim2D, kTexGenSphereMap, true, Matrix4x4f::identity.GetPtr());
    EXPECT_FALSE(m_Client->IsNormalRequiredForTexGen());
    EXPECT_EQ(GfxDevice::kPresentAfterDraw, m_Client->GetPresentMode());
}

TEST_F(GfxCommandStreamTest, UnchangedInvertProjectionWritesNothing)
{
    m_Client->SetInvertProjectionMatrix(m_Client->GetInvertProjectionMatrix());
    m_Client->SetInvertProjectionMatrix(!m_Client->GetInvertProjectionMatrix());
    EXPECT_EQ(kGfxCmd_SetInvertProjectionMatrix, ReadId());
}

TEST_F(GfxCommandStreamTest, WaitingOnAFenceNotYetInsertedIsAnError)
{
    LogCapture log;
    // The number the next inserted fence will get. Asking for it inserts nothing.
    const uint32_t next = m_Client->GetNextCPUFence();
    // The call has to return with an error and not wait: no fence with that number is in the
    // queue, so nothing could ever complete it.
    m_Client->WaitOnCPUFence(next);
    EXPECT_TRUE(log.Contains("CPU fence is invalid or very old!"));
    EXPECT_EQ(next, m_Client->InsertCPUFence());
    // The insertion is the first command found, so the refused wait wrote nothing.
    EXPECT_EQ(kGfxCmd_InsertCPUFence, ReadId());
}

TEST(GfxDeviceClientFactory, RealDeviceOnlyFlagLeavesTheThreadingModeAlone)
{
    // The threading mode is shared by the whole process and is saved so that later tests find it
    // as it was.
    const GfxThreadingMode before = GetGfxThreadingMode();
    SetGfxThreadingMode(kGfxThreadingModeThreaded);
    // The null renderer has no device: null comes back, and nothing else happens.
    EXPECT_EQ(nullptr, CreateClientGfxDevice(kGfxRendererNull, kGfxClientRealDeviceOnly | kGfxClientThreaded, 0,
                                             nullptr));
    EXPECT_EQ(kGfxThreadingModeThreaded, GetGfxThreadingMode());
    SetGfxThreadingMode(before);
}

TEST(GfxDeviceClientFactory, FlagsLeftOpenAreRefused)
{
    for (unsigned flags : {0x08u, 0x11u})
    {
        // A capture for each value, so the message from the first round cannot satisfy the second.
        LogCapture log;
        EXPECT_EQ(nullptr, CreateClientGfxDevice(kGfxRendererOpenGLES30, flags, 0, nullptr));
        EXPECT_TRUE(log.Contains("are not supported")) << flags;
    }
}
} // namespace

namespace
{
TEST(ThreadedDisplayListPatches, MatrixFromAShortOrMissingGlobalArrayIsIdentity)
{
    Tintforge::PropertySheet& globals = Tintforge::GetGlobalProperties();
    const Tintforge::FastPropertyName shortName("_ThreadedShortMatrix_t");
    const Tintforge::FastPropertyName fullName("_ThreadedFullMatrix_t");
    // A matrix needs 16 floats, so three are too few. Their values differ from the identity's, so
    // even a partial copy would show.
    const float three[3] = {7, 8, 9};
    float sixteen[16];
    for (int i = 0; i < 16; ++i)
        sixteen[i] = float(i + 1);
    globals.SetValueArray(shortName, three, 3);
    globals.SetValueArray(fullName, sixteen, 16);
    const struct
    {
        // The key is the name's index, as a patch holds it. The second case uses a name for which
        // no value was set.
        int name;
        const float* expected;
    } cases[] = {
        {shortName.index, Matrix4x4f::identity.GetPtr()},
        {Tintforge::FastPropertyName("_ThreadedNoMatrix_t").index, Matrix4x4f::identity.GetPtr()},
        {fullName.index, sixteen},
    };
    for (const auto& c : cases)
    {
        // Starts as zeros, which match none of the expected matrices, so a call that wrote nothing
        // would fail.
        float out[16] = {};
        // The null storage pointer is what sends the patch to the global sheet for its value by
        // name.
        ThreadedDisplayList::PatchableData::PatchMatrix(GfxPatch{c.name, nullptr, 0}, out);
        EXPECT_EQ(0, std::memcmp(out, c.expected, sizeof(out))) << c.name;
    }
    // The sheet is shared with the other tests, so the arrays set here are removed.
    globals.Clear();
}
} // namespace

namespace
{
TEST_F(GfxCommandStreamTest, VertexBuffersWriteOnlyWhatChanges)
{
    VBO* vbo = m_Client->CreateVBO();
    EXPECT_EQ(kGfxCmd_VBO_Constructor, ReadId());
    // The command carries a cell and not the client's buffer object. The later commands for this
    // buffer name it by the same cell.
    VBOHandleCell* cell = Queue().ReadValueType<VBOHandleCell*>();
    EXPECT_EQ(static_cast<ThreadedVBO*>(vbo)->GetHandleCell(), cell);
    EXPECT_EQ(0, vbo->GetRuntimeMemorySize()) << "the worker has not made the buffer yet";

    vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    // The same mode again is no change and must write nothing.
    vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
    DynamicVBO& dynamic = m_Client->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(1u << kShaderChannelVertex, 4, 6, DynamicVBO::kDrawIndexedTriangles, &vertices,
                                 &indices));
    // Four vertices and six indices were reserved, but the chunk is given back with none used.
    // That is why the draw below has nothing to send.
    dynamic.ReleaseChunk(0, 0);
    ChannelAssigns channels;
    dynamic.DrawChunk(channels);
    m_Client->InvalidateState();

    EXPECT_EQ(kGfxCmd_VBO_SetVertexStreamMode, ReadId());
    // The value is not checked, but it has to be read to reach the stream index and the mode
    // behind it.
    Queue().ReadValueType<VBOHandleCell*>();
    EXPECT_EQ(0u, Queue().ReadValueType<uint32_t>());
    EXPECT_EQ(uint32_t(VBO::kStreamModeDynamic), Queue().ReadValueType<uint32_t>());
    EXPECT_EQ(kGfxCmd_InvalidateState, ReadId()) << "one mode change, no chunk and no draw";

    m_Client->DeleteVBO(vbo);
    EXPECT_EQ(kGfxCmd_VBO_Destructor, ReadId());
    // Without a worker nobody else frees the cell.
    delete Queue().ReadValueType<VBOHandleCell*>();
}
} // namespace

namespace
{
TEST(GfxReadbackExchange, RepliesOfAnyLengthEndWithAShortChunk)
{
    // Empty, one byte, shorter than a chunk, exactly one chunk and one byte more, two whole chunks (ended by
    // an empty one), and several chunks with a remainder.
    for (uint32_t length : {0u, 1u, 5u, 16u, 17u, 32u, 40u})
    {
        // A ring for each length, so one exchange cannot leave anything behind for the next.
        ThreadedStreamBuffer ring;
        ring.Create(ThreadedStreamBuffer::kModeThreaded, 4096);
        std::vector<uint8_t> reply(length);
        // Counting from 1 keeps zero out of the reply, so a byte that was never filled in cannot
        // pass for a real one.
        for (uint32_t i = 0; i < length; ++i)
            reply[i] = uint8_t(i + 1);
        // The two ends of the exchange run at the same time on two threads: this one supplies the
        // reply, and the call below gathers it.
        std::thread reader([&] { gfxreadback::WritebackData(ring, reply.data(), length); });
        std::vector<uint8_t> received;
        // With chunks of 16, a reply of 17 comes as 16 and 1, and one of 40 as 16, 16 and 8. The
        // first chunk that is not full ends it.
        gfxreadback::ReadbackData(ring, received, 16);
        // The thread uses the ring and the reply by reference, so it must have finished before
        // they go out of scope.
        reader.join();
        EXPECT_EQ(reply, received) << length;
    }
}

// The queue is the size asked (the default for none), in the memory given when that memory can hold it; it
// frames commands either way.
TEST(GfxDeviceClientQueue, TheQueueIsTheSizeAskedInTheMemoryGivenWhenItCanHoldIt)
{
    // One byte longer than the queue asked for, so the case that starts at memory + 1 still has
    // 4096 bytes. It is refused for its alignment and not for its length.
    alignas(16) static char memory[4096 + 1];
    const struct
    {
        uint32_t size;
        char* memory;
        uint32_t expectedSize; // 0: a little less than the memory, whose head holds the queue's states
        // The third case is the one that uses the given memory. The last two fall back to memory
        // of the queue's own and log an error, but still get the size asked for.
        bool inMemory, error;
    } cases[] = {{0, nullptr, kGfxDefaultQueueSize, false, false},
                 {4096, nullptr, 4096, false, false},
                 {4096, memory, 0, true, false},
                 {4096, memory + 1, 4096, false, true},
                 // Too small for the queue's states: a queue of that size of its own.
                 {32, memory, 32, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " memory " << (c.memory ? c.memory - memory : -1));
        LogCapture log;
        GfxDeviceClient client(true, true, c.size, c.memory);
        const ThreadedStreamBuffer& queue = client.GetCommandQueue();
        const char* buffer = queue.GetBuffer();
        // The comparison is strict at the start because the states come first: a buffer inside the
        // given memory begins past its head.
        EXPECT_EQ(c.inMemory, buffer > c.memory && buffer < c.memory + c.size);
        // In the given memory, up to 64 bytes may go to the states: of 4096 bytes, at least 4032
        // and fewer than 4096 are left.
        if (c.expectedSize != 0)
            EXPECT_EQ(c.expectedSize, queue.GetBufferSize());
        else
            EXPECT_TRUE(queue.GetBufferSize() < c.size && queue.GetBufferSize() >= c.size - 64) << queue.GetBufferSize();
        EXPECT_EQ(c.error, log.Contains("cannot hold the stream records")) << log.All();
        // One command goes through each queue, including the one of 32 bytes, to show that it can
        // be written and read.
        client.SetViewport(1, 2, 3, 4);
        client.GetCommandQueue().WriteSubmitData();
        EXPECT_EQ(kGfxCmd_SetViewport, client.GetCommandQueue().ReadValueType<uint32_t>());
        const GfxCmdRect rect = client.GetCommandQueue().ReadValueType<GfxCmdRect>();
        EXPECT_EQ(3, rect.width);
    }
    // Without a thread there is no queue at all.
    GfxDeviceClient inline_(false, true, 4096, memory);
    // The size and the memory passed in make no difference when the first argument is false.
    EXPECT_EQ(0u, inline_.GetCommandQueue().GetBufferSize());
}

TEST_F(GfxCommandStreamTest, NestedOwnershipWritesOneHandOverEachWay)
{
    // Ownership is counted: of two calls, the outer one changes hands and the inner one raises the
    // count.
    m_Client->AcquireThreadOwnership();
    m_Client->AcquireThreadOwnership();
    EXPECT_FALSE(m_Client->IsCommandMode());
    // This undoes the inner call alone. The release below brings the count to zero and hands
    // ownership back.
    m_Client->ReleaseThreadOwnership();
    m_Client->ReleaseThreadOwnership();
    EXPECT_TRUE(m_Client->IsCommandMode());
    // The marker must be the third id, which shows that the inner pair of calls left nothing in
    // the queue.
    m_Client->InvalidateState();
    EXPECT_EQ(kGfxCmd_AcquireThreadOwnership, ReadId());
    EXPECT_EQ(kGfxCmd_ReleaseThreadOwnership, ReadId());
    EXPECT_EQ(kGfxCmd_InvalidateState, ReadId());
}

TEST_F(GfxCommandStreamTest, ColourAndDepthTargetsOfDifferentSizesAreReported)
{
    RenderSurfaceHandle color = m_Client->CreateRenderColorSurface(TextureID(1), 16, 16, 1, 1, kTexDim2D, 0, 0);
    // 32 by 32 against a colour surface of 16 by 16, to provoke the message; the next surface
    // matches.
    RenderSurfaceHandle big = m_Client->CreateRenderDepthSurface(TextureID(2), 32, 32, 1, kTexDim2D, 2, 0);
    RenderSurfaceHandle same = m_Client->CreateRenderDepthSurface(TextureID(3), 16, 16, 1, kTexDim2D, 2, 0);
    RenderSurfaceHandle colors[1] = {color};
    LogCapture log;
    m_Client->SetRenderTargets(1, colors, big, 0, kCubeFaceUnknown);
    EXPECT_TRUE(log.Contains("Dimensions of color surface does not match dimensions of depth surface"));
    // A second capture counts what is logged from here on, so the expected message above does not
    // spoil the zero below.
    LogCapture quiet;
    m_Client->SetRenderTargets(1, colors, same, 0, kCubeFaceUnknown);
    // The back buffer's record is exempt whatever its size.
    RenderSurfaceHandle backBuffer[1] = {RenderSurfaceHandle(m_Client->GetBackBufferColorSurface())};
    m_Client->SetRenderTargets(1, backBuffer, big, 0, kCubeFaceUnknown);
    EXPECT_EQ(0u, quiet.Count());
    // No worker reads the commands here: the test frees the client's records itself.
    for (RenderSurfaceHandle handle : {color, big, same})
        delete static_cast<ClientDeviceRenderSurface*>(handle.object);
}

// Acts as the worker for the records the client handed out, so the test frees what it read.
void DeleteSurfaceRecord(ThreadedStreamBuffer& queue)
{
    // Call it right after the id of a destroy command has been read: the next value in the queue
    // is then the record's address, and reading it also moves past the command.
    delete queue.ReadValueType<ClientDeviceRenderSurface*>();
}

TEST_F(GfxCommandStreamTest, RenderSurfacesAreClientRecordsNamedByAddressInTheirCommands)
{
    // Four samples are asked for here. The record will answer 1, while the command still carries
    // the 4 for the real device.
    RenderSurfaceHandle color =
        m_Client->CreateRenderColorSurface(TextureID(7), 64, 32, 4, 1, kTexDim2D, 2, kSurfaceCreateMipmap);
    RenderSurfaceHandle depth = m_Client->CreateRenderDepthSurface(TextureID(8), 64, 32, 4, kTexDim2D, 2, 0);
    ASSERT_TRUE(color.IsValid());
    // The record answers its size at once, with one sample whatever was asked, and no real surface yet.
    EXPECT_EQ(64, color.object->width);
    EXPECT_EQ(32, color.object->height);
    EXPECT_EQ(1, color.object->samples);
    EXPECT_FALSE(color.object->colorSurface);
    EXPECT_EQ(nullptr, static_cast<ClientDeviceRenderSurface*>(color.object)->real);

    EXPECT_EQ(kGfxCmd_CreateRenderColorSurface, ReadId());
    // The address comes ahead of the arguments and is the same pointer the caller's handle holds.
    // Later commands name the surface by it.
    EXPECT_EQ(color.object, Queue().ReadValueType<ClientDeviceRenderSurface*>());
    const GfxCmdCreateRenderColorSurface colorArgs = Queue().ReadValueType<GfxCmdCreateRenderColorSurface>();
    EXPECT_EQ(7, colorArgs.texture.m_ID);
    EXPECT_EQ(4, colorArgs.samples);
    EXPECT_EQ(2, colorArgs.format);
    EXPECT_EQ(uint32_t(kSurfaceCreateMipmap), colorArgs.createFlags);
    EXPECT_EQ(kGfxCmd_CreateRenderDepthSurface, ReadId());
    EXPECT_EQ(depth.object, Queue().ReadValueType<ClientDeviceRenderSurface*>());
    const GfxCmdCreateRenderDepthSurface depthArgs = Queue().ReadValueType<GfxCmdCreateRenderDepthSurface>();
    EXPECT_EQ(8, depthArgs.texture.m_ID);
    EXPECT_EQ(2, depthArgs.depthFormat);

    // The targets travel as the four active records (unused ones null) and the depth record, then the flags.
    RenderSurfaceHandle colors[1] = {color};
    // Giving flags selects the command that has a flags word; that word is read separately, after
    // the record.
    m_Client->SetRenderTargets(1, colors, depth, 2, kCubeFaceUnknown, 5u);
    EXPECT_EQ(color.object, m_Client->GetActiveRenderColorSurface(0).object);
    EXPECT_EQ(nullptr, m_Client->GetActiveRenderColorSurface(1).object);
    // Indices past the four targets name none.
    for (int index : {-1, 4, 1000, -1000})
        EXPECT_EQ(nullptr, m_Client->GetActiveRenderColorSurface(index).object) << index;
    EXPECT_EQ(depth.object, m_Client->GetActiveRenderDepthSurface().object);
    EXPECT_EQ(kGfxCmd_SetRenderTargetsWithFlags, ReadId());
    const GfxCmdSetRenderTargets targets = Queue().ReadValueType<GfxCmdSetRenderTargets>();
    EXPECT_EQ(color.object, targets.colors[0]);
    // One colour target was passed, so slots 1 to 3 are sent as null. Count says how many of the
    // four are meant.
    EXPECT_EQ(nullptr, targets.colors[1]);
    EXPECT_EQ(nullptr, targets.colors[3]);
    EXPECT_EQ(depth.object, targets.depth);
    EXPECT_EQ(1, targets.count);
    EXPECT_EQ(2, targets.mipLevel);
    EXPECT_EQ(5u, Queue().ReadValueType<uint32_t>());

    m_Client->SetSurfaceFlags(color, 3, 1);
    EXPECT_EQ(kGfxCmd_SetSurfaceFlags, ReadId());
    const GfxCmdSetSurfaceFlags flags = Queue().ReadValueType<GfxCmdSetSurfaceFlags>();
    EXPECT_EQ(color.object, flags.surface);
    EXPECT_EQ(3u, flags.flags);
    EXPECT_EQ(1u, flags.keepFlags);

    // Destroying clears the handle and the active answer; the record itself is the worker's to free.
    RenderSurfaceBase* colorRecord = color.object;
    m_Client->DestroyRenderSurface(color);
    EXPECT_FALSE(color.IsValid());
    EXPECT_EQ(nullptr, m_Client->GetActiveRenderColorSurface(0).object);
    EXPECT_EQ(kGfxCmd_DestroyRenderSurface, ReadId());
    // A mismatch ends the test here, before the wrong record could be deleted on the next line.
    ASSERT_EQ(colorRecord, Queue().ReadValueType<ClientDeviceRenderSurface*>());
    delete static_cast<ClientDeviceRenderSurface*>(colorRecord);
    m_Client->DestroyRenderSurface(depth);
    EXPECT_EQ(kGfxCmd_DestroyRenderSurface, ReadId());
    DeleteSurfaceRecord(Queue());

    // A null handle sends nothing.
    RenderSurfaceHandle none;
    m_Client->DestroyRenderSurface(none);
    // The marker's id must be the next in the queue, which shows that destroying the null handle
    // wrote no command.
    m_Client->InvalidateState();
    EXPECT_EQ(kGfxCmd_InvalidateState, ReadId());
}

TEST(GfxDeviceClientSurfaces, BackBufferRecordsCarryTheirMarkers)
{
    // A client without a queue has its back buffer records as soon as it is constructed, before
    // any other call.
    GfxDeviceClient client(false, true, 0, nullptr);
    const RenderSurfaceBase* color = client.GetBackBufferColorSurface();
    const RenderSurfaceBase* depth = client.GetBackBufferDepthSurface();
    ASSERT_NE(nullptr, color);
    ASSERT_NE(nullptr, depth);
    EXPECT_TRUE(color->backBuffer && color->colorSurface);
    EXPECT_TRUE(depth->backBuffer);
    EXPECT_FALSE(depth->colorSurface);
}
} // namespace

namespace
{
// Sub-programs as the shader module would answer for them: a program of the stage's kind and a layout of
// one vector (stage 1) or two (stage 2).
class FakeGpuProgram : public GpuProgram
{
public:
    // The stage is stored as the program's kind, so the client can read which stage the program
    // serves.
    explicit FakeGpuProgram(int kind) { m_ImplType = kind; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// Answers by comparing the sub-program's address: VertexSub gets the vertex program and layout,
// and whatever else is passed gets the fragment ones. Tests register an instance with
// SetISubPrograms, and it has to outlive that registration.
class FakeSubPrograms : public ISubPrograms
{
public:
    FakeSubPrograms() : vertex(kShaderVertex), fragment(kShaderFragment)
    {
        // The first number is the offset of the value in bytes. One vector of four floats fills 16
        // bytes, so the fragment layout's second vector starts at 16 and that layout is 32 bytes
        // long.
        vertexParams.AddVectorParam(0, kShaderParamFloat, 4, "_ClientStageOne_t", -1, nullptr);
        fragmentParams.AddVectorParam(0, kShaderParamFloat, 4, "_ClientStageTwoA_t", -1, nullptr);
        fragmentParams.AddVectorParam(16, kShaderParamFloat, 4, "_ClientStageTwoB_t", -1, nullptr);
    }
    GpuProgram* GetGpuProgram(Tintforge::SubProgram* sub) override
    {
        return sub == VertexSub() ? static_cast<GpuProgram*>(&vertex) : &fragment;
    }
    GpuProgramParameters* GetReadyParams(Tintforge::SubProgram* sub, int) override
    {
        GpuProgramParameters& p = sub == VertexSub() ? vertexParams : fragmentParams;
        // The layout is made ready before it is handed out, so the caller can use it at once for
        // sizes and offsets.
        p.MakeReady();
        return &p;
    }
    const ChannelAssigns* GetChannels(Tintforge::SubProgram*) override { return nullptr; }
    // The two addresses are labels to compare. No object lies behind them, so they must never be
    // followed.
    static Tintforge::SubProgram* VertexSub() { return reinterpret_cast<Tintforge::SubProgram*>(uintptr_t(0x10)); }
    static Tintforge::SubProgram* FragmentSub() { return reinterpret_cast<Tintforge::SubProgram*>(uintptr_t(0x20)); }

    FakeGpuProgram vertex, fragment;
    GpuProgramParameters vertexParams, fragmentParams;
};

TEST_F(GfxCommandStreamTest, ShadersForTwoStagesAreTheRecordThenBothStagesValuesBackToBack)
{
    FakeSubPrograms subPrograms;
    ISubPrograms* previous = GetISubPrograms();
    SetISubPrograms(&subPrograms);
    Tintforge::PropertySheet& globals = Tintforge::GetGlobalProperties();
    const Vector4f one(1, 2, 3, 4), twoA(5, 6, 7, 8), twoB(9, 10, 11, 12);
    globals.SetVector(Tintforge::FastPropertyName("_ClientStageOne_t"), one);
    globals.SetVector(Tintforge::FastPropertyName("_ClientStageTwoA_t"), twoA);
    globals.SetVector(Tintforge::FastPropertyName("_ClientStageTwoB_t"), twoB);

    // The position in the array is the stage: 1 for the vertex program, 2 for the fragment
    // program, and null for the stages without one.
    Tintforge::SubProgram* programs[kShaderTypeCount] = {nullptr, FakeSubPrograms::VertexSub(),
                                                         FakeSubPrograms::FragmentSub()};
    m_Client->SetShadersMainThread(programs, nullptr);
    EXPECT_EQ(kGfxCmd_SetShadersMainThread, ReadId());
    const GfxCmdSetShaders record = Queue().ReadValueType<GfxCmdSetShaders>();
    for (int stage : {0, 3, 4, 5})
    {
        EXPECT_EQ(nullptr, record.programs[stage]) << stage;
        EXPECT_EQ(nullptr, record.params[stage]) << stage;
        EXPECT_EQ(0, record.sizes[stage]) << stage;
    }
    EXPECT_EQ(&subPrograms.vertex, record.programs[1]);
    EXPECT_EQ(&subPrograms.fragmentParams, record.params[2]);
    // One vector of four 4-byte floats is 16 bytes; the fragment stage's two make 32.
    EXPECT_EQ(16, record.sizes[1]);
    EXPECT_EQ(32, record.sizes[2]);
    // 16 + 32 = 48 bytes in one piece. An alignment of 1 means the values follow the record with
    // no padding between them.
    const char* values = Queue().GetReadDataPointer(48, 1);
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(0, std::memcmp(values, &one, 16));
    // The fragment values start where the vertex stage's 16 bytes end, and their own offset of 16
    // puts the second vector at 32.
    EXPECT_EQ(0, std::memcmp(values + 16, &twoA, 16));
    EXPECT_EQ(0, std::memcmp(values + 32, &twoB, 16));
    // The client answers from the stages the programs serve.
    EXPECT_TRUE(m_Client->IsShaderActive(kShaderVertex));
    EXPECT_TRUE(m_Client->IsShaderActive(kShaderFragment));
    EXPECT_FALSE(m_Client->IsShaderActive(ShaderType(3)));

    globals.Clear();
    // The registered object is local to this test, so the previous one has to be back before it
    // goes out of scope.
    SetISubPrograms(previous);
}

// Sub-programs whose fogged variants the device cannot make: their fogged layouts stay empty, as the real
// device leaves them when the fog patch or the link fails (here no worker runs the asks at all).
class UnfoggableSubPrograms : public FakeSubPrograms
{
public:
    // Gives layouts nobody fills, whatever the fog mode. The unfogged ones still come from the
    // base class through GetReadyParams.
    GpuProgramParameters* GetParams(Tintforge::SubProgram* sub, int) override
    {
        return sub == VertexSub() ? &foggedVertex : &foggedFragment;
    }
    bool IsFogVariantFailed(Tintforge::SubProgram* sub, int fog) override
    {
        // A failure belongs to a sub-program together with a fog mode, so one that failed for
        // linear fog would still be tried for another mode.
        return std::find(failed.begin(), failed.end(), std::make_pair(sub, fog)) != failed.end();
    }
    // Adds an entry without looking for an existing one, so the size of the list also shows
    // whether a failure was marked twice.
    void MarkFogVariantFailed(Tintforge::SubProgram* sub, int fog) override { failed.emplace_back(sub, fog); }

    GpuProgramParameters foggedVertex, foggedFragment;
    std::vector<std::pair<Tintforge::SubProgram*, int>> failed;
};

// Answers for sub-programs while it lives, then puts back what answered before.
struct SubProgramsInUse
{
    explicit SubProgramsInUse(ISubPrograms* subPrograms) { SetISubPrograms(subPrograms); }
    ~SubProgramsInUse() { SetISubPrograms(previous); }
    // Read by its initializer, which runs before the constructor's body. It therefore holds the
    // earlier object and not the new one.
    ISubPrograms* previous = GetISubPrograms();
};

TEST_F(GfxCommandStreamTest, AFoggedVariantTheDeviceCannotMakeIsAskedForOnceAndDrawsWithTheUnfoggedLayout)
{
    UnfoggableSubPrograms subPrograms;
    // Declared after subPrograms and so destroyed first: the registration ends while the object
    // still exists.
    const SubProgramsInUse inUse(&subPrograms);
    GfxFogParams fog;
    fog.mode = kFogLinear;
    m_Client->EnableFog(fog);
    EXPECT_EQ(kGfxCmd_EnableFog, ReadId());
    // Moves past the fog parameters without checking them, so that the next read starts at the
    // next command's id.
    Queue().GetReadDataPointer(sizeof(GfxFogParams), 4);

    Tintforge::SubProgram* programs[kShaderTypeCount] = {nullptr, FakeSubPrograms::VertexSub(),
                                                         FakeSubPrograms::FragmentSub()};
    for (int bind = 0; bind < 3; ++bind)
    {
        // Only the first bind asks the worker, once a stage; every bind draws with the unfogged layouts.
        m_Client->SetShadersMainThread(programs, nullptr);
        uint32_t id = ReadId();
        if (bind == 0)
            for (Tintforge::SubProgram* asked : {programs[1], programs[2]})
            {
                ASSERT_EQ(kGfxCmd_CreateShaderParameters, id);
                const GfxCmdCreateShaderParameters ask = Queue().ReadValueType<GfxCmdCreateShaderParameters>();
                EXPECT_EQ(asked, ask.subProgram);
                EXPECT_EQ(kFogLinear, ask.fogMode);
                id = ReadId();
            }
        ASSERT_EQ(kGfxCmd_SetShadersMainThread, id) << "bind " << bind;
        const GfxCmdSetShaders record = Queue().ReadValueType<GfxCmdSetShaders>();
        // The layouts are those of the base class and not the empty fogged ones. With those, the
        // 48 bytes of values read below would not be there.
        EXPECT_EQ(&subPrograms.vertexParams, record.params[1]) << "bind " << bind;
        EXPECT_EQ(&subPrograms.fragmentParams, record.params[2]) << "bind " << bind;
        // The values have to be read past even though they are not compared, or the next round
        // would take them for an id.
        ASSERT_NE(nullptr, Queue().GetReadDataPointer(48, 1));
    }
    // One failure per stage after three binds: the later binds found the marks and neither asked
    // nor marked again.
    EXPECT_EQ(2u, subPrograms.failed.size());
}

// Until the fog is set again after the state is forgotten, programs bind with their unfogged layouts and no
// fogged variant is asked for.
TEST_F(GfxCommandStreamTest, ShadersBoundWhileTheFogIsUnknownAskForNoFoggedVariant)
{
    UnfoggableSubPrograms subPrograms;
    const SubProgramsInUse inUse(&subPrograms);
    m_Client->InvalidateState();
    EXPECT_EQ(kGfxCmd_InvalidateState, ReadId());
    // Forgetting the state leaves the mode at -1, so the client can tell unknown fog from fog that
    // is off.
    EXPECT_EQ(-1, m_Client->GetFogParams().mode);

    Tintforge::SubProgram* programs[kShaderTypeCount] = {nullptr, FakeSubPrograms::VertexSub(),
                                                         FakeSubPrograms::FragmentSub()};
    m_Client->SetShadersMainThread(programs, nullptr);
    ASSERT_EQ(kGfxCmd_SetShadersMainThread, ReadId());
    const GfxCmdSetShaders record = Queue().ReadValueType<GfxCmdSetShaders>();
    EXPECT_EQ(&subPrograms.vertexParams, record.params[1]);
    EXPECT_EQ(&subPrograms.fragmentParams, record.params[2]);
    // Nothing was asked for, so nothing was marked as failed either. The variants can still be
    // asked for once the fog is known.
    EXPECT_TRUE(subPrograms.failed.empty());
}

TEST_F(GfxCommandStreamTest, ShadersWithoutProgramAccessAreSaidOnceAndBindNothing)
{
    ISubPrograms* previous = GetISubPrograms();
    // Takes away the object that turns sub-programs into programs. The client then has no way to
    // look them up.
    SetISubPrograms(nullptr);
    Tintforge::SubProgram* programs[kShaderTypeCount] = {nullptr, FakeSubPrograms::VertexSub(),
                                                         FakeSubPrograms::FragmentSub()};
    LogCapture cap;
    // Binding no program at all needs no access: nothing to say yet.
    Tintforge::SubProgram* none[kShaderTypeCount] = {};
    m_Client->SetShadersMainThread(none, nullptr);
    EXPECT_EQ(kGfxCmd_SetShadersMainThread, ReadId());
    // Read past so that the next id is found; binding nothing still sends a full record.
    Queue().ReadValueType<GfxCmdSetShaders>();
    EXPECT_EQ(0u, cap.CountContaining("no shader program access registered")) << cap.All();
    for (int i = 0; i < 2; ++i)
    {
        m_Client->SetShadersMainThread(programs, nullptr);
        EXPECT_EQ(kGfxCmd_SetShadersMainThread, ReadId());
        const GfxCmdSetShaders record = Queue().ReadValueType<GfxCmdSetShaders>();
        // The bind is sent all the same, with null programs, so the earlier shaders do not stay
        // bound.
        EXPECT_EQ(nullptr, record.programs[1]);
        EXPECT_EQ(nullptr, record.programs[2]);
    }
    // Two failed binds and one message: a problem met at every draw would otherwise flood the log.
    EXPECT_EQ(1u, cap.CountContaining("no shader program access registered")) << cap.All();
    EXPECT_FALSE(m_Client->IsShaderActive(kShaderVertex));
    SetISubPrograms(previous);
}

TEST_F(GfxCommandStreamTest, CubeAndVolumeUploadsAreCommandsWithTheirBytes)
{
    // Six faces of 4 bytes make 24. The bytes after the sixth are zero.
    const uint8_t bytes[24] = {1, 2, 3, 4, 5, 6};
    m_Client->UploadTextureCube(TextureID(3), bytes, 24, 4, 1, 4, 1, 0, kTexColorSpaceLinear);
    EXPECT_EQ(kGfxCmd_UploadTextureCube, ReadId());
    const GfxCmdUploadTextureCube cube = Queue().ReadValueType<GfxCmdUploadTextureCube>();
    EXPECT_EQ(24, cube.dataSize);
    EXPECT_EQ(4, cube.faceDataSize);
    // The size of all faces together is what travels, in one block behind the record. Compare
    // before the release, since the pointer leads into the queue.
    EXPECT_EQ(0, std::memcmp(Queue().GetReadDataPointer(24, 4), bytes, 24));
    Queue().ReadReleaseData();
    // A volume of 2 by 2 by 2 at one byte each uses the first 8 of the bytes.
    m_Client->UploadTexture3D(TextureID(4), bytes, 8, 2, 2, 2, 1, 1, 0);
    EXPECT_EQ(kGfxCmd_UploadTexture3D, ReadId());
    const GfxCmdUploadTexture3D volume = Queue().ReadValueType<GfxCmdUploadTexture3D>();
    EXPECT_EQ(2, volume.depth);
    EXPECT_EQ(0, std::memcmp(Queue().GetReadDataPointer(8, 4), bytes, 8));
}

TEST_F(GfxCommandStreamTest, TextureCombinersAreARecordWithCopiedBindingsAndTheirStagesTravelPrepared)
{
    const GraphicsCaps savedCaps = gGraphicsCaps;
    // Fixed at two units so that the test does not depend on the machine: two stages fit and three
    // do not. The full set of capabilities is put back at the end.
    gGraphicsCaps.maxTexUnits = 2;
    Tintforge::PropertySheet& globals = Tintforge::GetGlobalProperties();
    const Tintforge::FastPropertyName colorName("_ClientCombinerColor_t");
    globals.SetVector(colorName, Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    Tintforge::TextureBinding bindings[3];
    bindings[0].texturePropertyName = Tintforge::FastPropertyName("_ClientCombinerTex_t");
    bindings[0].colorCombiner = 7;
    // The first stage's colour is looked up by name in the global sheet, while the second has no
    // name and uses its own numbers 0, 0.25, 0.5 and 0.75.
    bindings[0].constantColor.name = colorName;
    bindings[1].colorCombiner = 9;
    for (int k = 0; k < 4; ++k)
        bindings[1].constantColor.val[k].val = float(k) / 4;

    // More stages than texture units: no combiners and nothing written.
    EXPECT_EQ(nullptr, m_Client->CreateTextureCombiners(3, bindings, nullptr, true, false).object);
    TextureCombinersHandle handle = m_Client->CreateTextureCombiners(2, bindings, nullptr, true, false);
    ASSERT_NE(nullptr, handle.object);
    bindings[0].colorCombiner = 99; // the record keeps its own copy
    EXPECT_EQ(kGfxCmd_CreateTextureCombiners, ReadId());
    const ClientDeviceTextureCombiners* record = Queue().ReadValueType<ClientDeviceTextureCombiners*>();
    EXPECT_EQ(handle.object, record);
    const GfxCmdCreateTextureCombiners args = Queue().ReadValueType<GfxCmdCreateTextureCombiners>();
    EXPECT_EQ(2, args.count);
    EXPECT_EQ(1, args.hasVertexColorOrLighting);
    EXPECT_EQ(0, args.separateSpecular);
    EXPECT_EQ(2, record->count);
    EXPECT_EQ(7u, record->bindings[0].colorCombiner);
    EXPECT_EQ(9u, record->bindings[1].colorCombiner);

    // Setting them forgets the texture-coordinate needs of the units past the stages.
    m_Client->SetTextureTransform(3, kTexDim2D, kTexGenObject, false, Matrix4x4f::identity.GetPtr());
    EXPECT_TRUE(m_Client->IsPositionRequiredForTexGen(3));
    EXPECT_EQ(kGfxCmd_SetTextureTransform, ReadId());
    Queue().ReadValueType<GfxCmdTextureTransform>();
    m_Client->SetTextureCombiners(handle, nullptr);
    EXPECT_FALSE(m_Client->IsPositionRequiredForTexGen(3));
    EXPECT_EQ(kGfxCmd_SetTextureCombiners, ReadId());
    EXPECT_EQ(record, Queue().ReadValueType<ClientDeviceTextureCombiners*>());
    // One 88-byte record for each of the two stages, already resolved by the client, so the reader
    // needs no property lookups.
    const TexEnvData* envs = reinterpret_cast<const TexEnvData*>(Queue().GetReadDataPointer(2 * 88, 8));
    ASSERT_NE(nullptr, envs);
    EXPECT_EQ(kTexDim2D, envs[0].GetDimension()) << "no property: the default 2D environment";
    EXPECT_TRUE(envs[0].IsIdentityMatrix());
    const float* colors = reinterpret_cast<const float*>(Queue().GetReadDataPointer(2 * 16, 4));
    ASSERT_NE(nullptr, colors);
    // The first four are the vector from the sheet and the last four the second stage's own
    // numbers, in stage order.
    const float expected[8] = {0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.25f, 0.5f, 0.75f};
    EXPECT_EQ(0, std::memcmp(expected, colors, sizeof(expected)));

    m_Client->DeleteTextureCombiners(handle);
    EXPECT_EQ(nullptr, handle.object);
    EXPECT_EQ(kGfxCmd_DeleteTextureCombiners, ReadId());
    EXPECT_EQ(record, Queue().ReadValueType<ClientDeviceTextureCombiners*>());
    // The array is reached through the record, so it goes first.
    delete[] record->bindings; // no worker frees it here
    delete record;
    globals.Clear();
    gGraphicsCaps = savedCaps;
}

TEST_F(GfxCommandStreamTest, MaterialPropertiesTravelAsTheBlocksRecordsThenItsFloats)
{
    MaterialPropertyBlock block;
    // A float and a vector make two properties and 1 + 4 = 5 floats.
    block.AddPropertyFloat(Tintforge::FastPropertyName("_ClientBlockFloat_t"), 0.5f);
    block.AddPropertyVector(Tintforge::FastPropertyName("_ClientBlockVector_t"), Vector4f(1, 2, 3, 4));
    m_Client->SetMaterialProperties(block);
    m_Client->SetMaterialProperties(MaterialPropertyBlock());
    m_Client->DisableFog();

    const char* start = Queue().GetBuffer();
    uint32_t id;
    std::memcpy(&id, start, 4);
    EXPECT_EQ(uint32_t(kGfxCmd_SetMaterialProperties), id);
    GfxCmdMaterialProperties counts;
    std::memcpy(&counts, start + 4, sizeof(counts));
    EXPECT_EQ(2, counts.propertyCount);
    // The two counts are what lets a reader find the end: two records of 16 bytes and five floats
    // of 4.
    EXPECT_EQ(5, counts.floatCount);
    // The 16-byte records as the block stores them, then its floats, each right after the last.
    EXPECT_EQ(0, std::memcmp(start + 12, block.GetProperties().data(), 32));
    const float values[5] = {0.5f, 1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(start + 44, values, sizeof(values)));
    // An empty block is its two zero counts alone.
    std::memcpy(&id, start + 64, 4);
    EXPECT_EQ(uint32_t(kGfxCmd_SetMaterialProperties), id);
    std::memcpy(&counts, start + 68, sizeof(counts));
    EXPECT_EQ(0, counts.propertyCount);
    EXPECT_EQ(0, counts.floatCount);
    std::memcpy(&id, start + 76, 4);
    EXPECT_EQ(uint32_t(kGfxCmd_DisableFog), id);
}

TEST_F(GfxCommandStreamTest, GpuProgramCreationGoesOnTheQueueWithItsSlotEvenWhileRecording)
{
    // The command holds a pointer to this text and no copy, so the string has to live until the
    // record has been read.
    const std::string source = "!!GLES3 void main(){}";
    CreateGpuProgramOutput output;
    ASSERT_TRUE(m_Client->BeginRecording());
    MaterialPropertyBlock block;
    block.AddPropertyFloat(Tintforge::FastPropertyName("_ClientBlockFloat_t"), 2.0f);
    m_Client->SetMaterialProperties(block);
    EXPECT_EQ(nullptr, m_Client->CreateGpuProgram(source, output)) << "no worker fills the slot here";

    // The properties are recorded; the program is not part of the list.
    const ThreadedStreamBuffer& recording = m_Client->GetCurrentStream();
    uint32_t id;
    std::memcpy(&id, recording.GetBuffer(), 4);
    EXPECT_EQ(uint32_t(kGfxCmd_SetMaterialProperties), id);
    // Id, two counts, one property record and one float make 32 bytes. The program's command would
    // have made the recording longer.
    EXPECT_EQ(4u + 8u + 16u + 4u, recording.GetCurrentSize());
    // On the queue, already submitted: the id, then the 24-byte record at the next 8-byte boundary.
    EXPECT_EQ(kGfxCmd_CreateGpuProgram, Queue().ReadValueType<uint32_t>());
    GfxCmdCreateGpuProgram raw;
    // Copied from the fixed offset and compared with what the reader returns, so the position of
    // the record is checked as well as its contents.
    std::memcpy(&raw, Queue().GetBuffer() + 8, sizeof(raw));
    const GfxCmdCreateGpuProgram record = Queue().ReadValueType<GfxCmdCreateGpuProgram>();
    EXPECT_EQ(0, std::memcmp(&raw, &record, sizeof(raw)));
    EXPECT_EQ(source.c_str(), record.source);
    EXPECT_EQ(&output, record.output);
    // The address where the new program is to be put. It is checked for null and not followed.
    EXPECT_NE(nullptr, record.result);

    GfxDisplayList* list = nullptr;
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(m_Client.get()); // the list calls itself once on the current device
    // This recording can be ended successfully because the program creation went past it to the
    // queue and the property block can be replayed.
    EXPECT_TRUE(m_Client->EndRecording(&list));
    SetGfxDevice(previous);
    EXPECT_EQ(kGfxCmd_DisplayList_Call, ReadId());
    // The queued call holds a reference of its own, apart from the one EndRecording gave the
    // caller, so the list is released twice.
    Queue().ReadValueType<ThreadedDisplayList*>()->Release();
    ASSERT_NE(nullptr, list);
    list->Release();
}

// A real device's skinning info that only remembers its layout.
struct LayoutOnlySkinningInfo : GPUSkinningInfo
{
    void UpdateSourceData(const void*, const BoneInfluence*, bool) override {}
    void UpdateSourceBones(int, const Matrix4x4f*) override {}
    void SkinMesh(bool) override {}
};

TEST_F(GfxCommandStreamTest, SkinningCommandsCarryTheRealInfoAndTheDestinationCell)
{
    // It can live on the stack because the delete command merely names it, and nothing runs that
    // command here.
    LayoutOnlySkinningInfo real;
    ClientGPUSkinningInfo* wrapper = new ClientGPUSkinningInfo(&real);
    wrapper->SetVertexCount(12);
    wrapper->SetStride(40);
    // Setting through the wrapper is seen in the real info, and reading through the wrapper gives
    // the value back.
    EXPECT_EQ(12u, real.GetVertexCount()) << "layout values live in the real info";
    EXPECT_EQ(40, wrapper->GetStride());
    VBO* destination = m_Client->CreateVBO();
    EXPECT_EQ(kGfxCmd_VBO_Constructor, ReadId());
    Queue().ReadValueType<VBOHandleCell*>();
    wrapper->SetDestVBO(destination);
    EXPECT_EQ(nullptr, real.GetDestVBO()) << "the destination is the wrapper's own";

    Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    // The second pose is made different from the first, so sending one of them twice would be
    // noticed.
    poses[1].GetPtr()[12] = 3.0f;
    m_Client->UpdateSkinBonePoses(wrapper, 2, poses);
    m_Client->SkinOnGPU(wrapper, true);
    // The wrapper is not used after this call. The checks below go by the real info's address,
    // which is what the three commands carry.
    m_Client->DeleteGPUSkinningInfo(wrapper);

    EXPECT_EQ(kGfxCmd_UpdateSkinBonePoses, ReadId());
    EXPECT_EQ(static_cast<GPUSkinningInfo*>(&real), Queue().ReadValueType<GPUSkinningInfo*>());
    EXPECT_EQ(2, Queue().ReadValueType<int32_t>());
    // Two matrices of 16 floats are 2 * 64 = 128 bytes, placed inline behind the count.
    const char* posed = Queue().GetReadDataPointer(128, 4);
    ASSERT_NE(nullptr, posed);
    EXPECT_EQ(0, std::memcmp(posed, poses, 128));
    EXPECT_EQ(kGfxCmd_SkinOnGPU, ReadId());
    EXPECT_EQ(static_cast<GPUSkinningInfo*>(&real), Queue().ReadValueType<GPUSkinningInfo*>());
    // The destination travels as its cell, the same one its constructor command carried, and not
    // as the client's buffer object.
    EXPECT_EQ(static_cast<ThreadedVBO*>(destination)->GetHandleCell(), Queue().ReadValueType<VBOHandleCell*>());
    // The flag is a single byte in the stream. Reading it as a wider type would misplace the next
    // id.
    EXPECT_EQ(1, Queue().ReadValueType<uint8_t>());
    EXPECT_EQ(kGfxCmd_DeleteGPUSkinningInfo, ReadId());
    EXPECT_EQ(static_cast<GPUSkinningInfo*>(&real), Queue().ReadValueType<GPUSkinningInfo*>());
    m_Client->DeleteVBO(destination);
    EXPECT_EQ(kGfxCmd_VBO_Destructor, ReadId());
    // Without a worker nobody else frees the cell.
    delete Queue().ReadValueType<VBOHandleCell*>();
}
} // namespace

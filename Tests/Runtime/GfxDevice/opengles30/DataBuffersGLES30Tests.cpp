// The OpenGL ES 3.0 buffer pool: which pooled buffer serves a request, the two-frame wait before a
// released buffer is reused, pruning by age and size, uploads into buffers without storage, and the
// lost-context path that deletes nothing.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Usage = DataBufferGLES30::BufferUsage;
const Usage kVertex = DataBufferGLES30::kBufferUsageDynamicVertex;

class GLES30BufferPoolTest : public GLES30Test
{
protected:
    void SetUp() override
    {
        GLES30Test::SetUp();
        if (m_Context == nullptr)
            return;
        m_Pool = std::make_unique<BufferManagerGLES30>();
    }
    void TearDown() override
    {
        m_Pool.reset();
        GLES30Test::TearDown();
    }

    void AdvanceTo(uint32_t frame)
    {
        while (m_Pool->GetFrame() < frame)
            m_Pool->AdvanceFrame();
    }

    // Puts buffers of these sizes straight into the free pool (the frame must be 2 or later).
    std::vector<DataBufferGLES30*> Pooled(std::initializer_list<int> sizes)
    {
        std::vector<DataBufferGLES30*> buffers;
        for (int size : sizes)
            buffers.push_back(m_Pool->AcquireBuffer(size, kVertex));
        for (DataBufferGLES30* buffer : buffers)
            buffer->Release();
        return buffers;
    }

    std::unique_ptr<BufferManagerGLES30> m_Pool;
};

TEST_F(GLES30BufferPoolTest, ARequestTakesTheSmallestFitUnderTwiceItsSize)
{
    AdvanceTo(2);
    struct Case
    {
        std::initializer_list<int> pooled;
        int takenSize; // 0: a new buffer
    };
    const Case cases[] = {{{150, 300}, 150}, {{300}, 0}, {{200}, 0}, {{199}, 199}};
    for (const Case& c : cases)
    {
        m_Pool = std::make_unique<BufferManagerGLES30>();
        AdvanceTo(2);
        const std::vector<DataBufferGLES30*> pooled = Pooled(c.pooled);
        ASSERT_EQ(pooled.size(), m_Pool->GetFreeCount(kVertex));
        m_Decorator->ClearLog();
        DataBufferGLES30* taken = m_Pool->AcquireBuffer(100, kVertex);
        if (c.takenSize != 0)
        {
            EXPECT_EQ(c.takenSize, taken->GetSize());
            EXPECT_EQ(0, m_Decorator->CountCalls("glGenBuffers"));
            EXPECT_EQ(pooled.size() - 1, m_Pool->GetFreeCount(kVertex));
        }
        else
        {
            EXPECT_EQ(100, taken->GetSize());
            EXPECT_FALSE(taken->HasStorage());
            EXPECT_EQ(1, m_Decorator->CountCalls("glGenBuffers"));
            EXPECT_EQ(pooled.size(), m_Pool->GetFreeCount(kVertex));
        }
        // Another usage's pool never serves the request.
        DataBufferGLES30* index = m_Pool->AcquireBuffer(100, DataBufferGLES30::kBufferUsageStaticIndex);
        EXPECT_EQ(GLenum(GL_ELEMENT_ARRAY_BUFFER), index->GetTarget());
        index->Release();
        taken->Release();
    }
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30BufferPoolTest, ABufferDrawnAndReleasedIsFreeAfterTheSecondFrame)
{
    AdvanceTo(5);
    DataBufferGLES30* buffer = m_Pool->AcquireBuffer(64, kVertex);
    buffer->RecordRender();
    buffer->Release();
    for (int frame = 0; frame < 2; ++frame)
    {
        EXPECT_TRUE(BufferUpdateCausesStallGLES30(*buffer)) << frame;
        EXPECT_EQ(1u, m_Pool->GetPendingCount()) << frame;
        EXPECT_EQ(0u, m_Pool->GetFreeCount(kVertex)) << frame;
        m_Pool->AdvanceFrame();
    }
    EXPECT_FALSE(BufferUpdateCausesStallGLES30(*buffer));
    EXPECT_EQ(0u, m_Pool->GetPendingCount());
    EXPECT_EQ(1u, m_Pool->GetFreeCount(kVertex));
}

TEST_F(GLES30BufferPoolTest, InTheFirstTwoFramesEveryBufferCountsAsInUse)
{
    DataBufferGLES30* buffer = m_Pool->AcquireBuffer(64, kVertex);
    EXPECT_TRUE(BufferUpdateCausesStallGLES30(*buffer));
    buffer->Release();
    EXPECT_EQ(1u, m_Pool->GetPendingCount());
    m_Pool->AdvanceFrame();
    EXPECT_TRUE(BufferUpdateCausesStallGLES30(*buffer));
    EXPECT_EQ(1u, m_Pool->GetPendingCount());
    m_Pool->AdvanceFrame();
    EXPECT_FALSE(BufferUpdateCausesStallGLES30(*buffer));
    EXPECT_EQ(1u, m_Pool->GetFreeCount(kVertex));
}

TEST_F(GLES30BufferPoolTest, LargeBuffersArePrunedSoonerThanSmallOnes)
{
    struct Case
    {
        int size;
        uint32_t drawnAt, keptAt, deletedAt;
    };
    // Age plus min(size / 6000, 50) reaching 59 deletes, checked on every tenth frame.
    const Case cases[] = {
        {600000, 11, 0, 20},  // 9 frames old at frame 20
        {600000, 12, 20, 30}, // 8 frames old at 20: kept
        {100, 11, 60, 70},    // 49 at 60, 59 at 70
    };
    for (const Case& c : cases)
    {
        m_Pool = std::make_unique<BufferManagerGLES30>();
        AdvanceTo(c.drawnAt);
        DataBufferGLES30* buffer = m_Pool->AcquireBuffer(c.size, kVertex);
        buffer->RecordRender();
        buffer->Release();
        if (c.keptAt != 0)
        {
            AdvanceTo(c.keptAt);
            EXPECT_EQ(1u, m_Pool->GetFreeCount(kVertex)) << c.size << " at " << c.keptAt;
        }
        AdvanceTo(c.deletedAt - 1);
        EXPECT_EQ(1u, m_Pool->GetFreeCount(kVertex)) << c.size;
        m_Decorator->ClearLog();
        m_Pool->AdvanceFrame();
        EXPECT_EQ(0u, m_Pool->GetFreeCount(kVertex)) << c.size << " at " << c.deletedAt;
        EXPECT_EQ(1, m_Decorator->CountCalls("glDeleteBuffers")) << c.size;
    }
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30BufferPoolTest, UploadsIntoABufferWithoutStorage)
{
    AdvanceTo(3);
    const std::vector<uint8_t> bytes(64, 7);
    DataBufferGLES30* whole = m_Pool->AcquireBuffer(64, kVertex);
    // A new buffer has no storage yet and has never been made with any.
    EXPECT_FALSE(whole->HasStorage());
    EXPECT_EQ(0u, whole->GetRecreateFrame());
    m_Decorator->ClearLog();
    whole->Upload(0, 64, bytes.data());
    EXPECT_EQ(1, m_Decorator->CountCalls("glBufferData"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glBufferSubData"));
    EXPECT_TRUE(whole->HasStorage());
    EXPECT_EQ(3u, whole->GetRecreateFrame());
    EXPECT_EQ(0u, whole->GetUpdateFrame());

    DataBufferGLES30* part = m_Pool->AcquireBuffer(64, kVertex);
    m_Decorator->ClearLog();
    part->Upload(16, 32, bytes.data());
    EXPECT_EQ(1, m_Decorator->CountCalls("glBufferData"));
    EXPECT_EQ(1, m_Decorator->CountCalls("glBufferSubData"));
    EXPECT_EQ(64, part->GetSize());
    EXPECT_EQ(3u, part->GetUpdateFrame());

    // Storage grows but never shrinks; a mapping writes and stamps the update.
    m_Decorator->ClearLog();
    part->EnsureStorage(32);
    EXPECT_EQ(0, m_Decorator->CountCalls("glBufferData"));
    part->EnsureStorage(128);
    EXPECT_EQ(128, part->GetSize());
    m_Pool->AdvanceFrame();
    // Each step leaves nothing bound, so draws from client memory in between read no buffer.
    auto bound = [](GLenum binding) {
        GLint name = -1;
        gles::gGL->glGetIntegerv(binding, &name);
        return name;
    };
    void* mapped = part->Map(0, 128, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
    ASSERT_NE(nullptr, mapped);
    EXPECT_EQ(0, bound(GL_ARRAY_BUFFER_BINDING)) << "mapped";
    std::memset(mapped, 1, 128);
    part->FlushMappedRange(0, 128);
    EXPECT_EQ(0, bound(GL_ARRAY_BUFFER_BINDING)) << "flushed";
    part->Unmap();
    EXPECT_EQ(4u, part->GetUpdateFrame());
    EXPECT_EQ(0, bound(GL_ARRAY_BUFFER_BINDING)) << "unmapped";
    part->Upload(0, 16, bytes.data());
    EXPECT_EQ(0, bound(GL_ARRAY_BUFFER_BINDING)) << "uploaded";
    DataBufferGLES30* indices = m_Pool->AcquireBuffer(64, DataBufferGLES30::kBufferUsageDynamicIndex);
    indices->RecreateWithData(64, bytes.data());
    EXPECT_EQ(0, bound(GL_ELEMENT_ARRAY_BUFFER_BINDING)) << "index data";
    ASSERT_NE(nullptr, indices->Map(0, 64, GL_MAP_WRITE_BIT));
    EXPECT_EQ(0, bound(GL_ELEMENT_ARRAY_BUFFER_BINDING)) << "index mapped";
    indices->Unmap();
    indices->Release();
    whole->Release();
    part->Release();
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30BufferPoolTest, InvalidateAllDeletesNothingAndTheNextRequestIsFresh)
{
    AdvanceTo(4);
    Pooled({100, 200});
    DataBufferGLES30* drawn = m_Pool->AcquireBuffer(400, kVertex);
    drawn->RecordRender();
    drawn->Release();
    ASSERT_EQ(1u, m_Pool->GetPendingCount());
    m_Decorator->ClearLog();
    m_Pool->InvalidateAll();
    EXPECT_EQ(0, m_Decorator->CountCalls("glDeleteBuffers"));
    EXPECT_EQ(0u, m_Pool->GetPendingCount());
    EXPECT_EQ(0u, m_Pool->GetFreeCount(kVertex));
    DataBufferGLES30* fresh = m_Pool->AcquireBuffer(100, kVertex);
    EXPECT_EQ(1, m_Decorator->CountCalls("glGenBuffers"));
    EXPECT_FALSE(fresh->HasStorage());
    fresh->Release();
}

// A device shutting down takes its context's names with it: what the pool holds is deleted while the
// context is current, and a buffer of the old context handed back later is dropped without a GL call (in
// the next context its name may stand for another object), so no request is ever served an old name.
TEST_F(GLES30BufferPoolTest, ForgettingTheContextDeletesThePoolAndDropsLateReturnsUntouched)
{
    AdvanceTo(4);
    Pooled({100, 200});
    DataBufferGLES30* drawn = m_Pool->AcquireBuffer(400, kVertex);
    drawn->RecordRender();
    drawn->Release();
    DataBufferGLES30* held = m_Pool->AcquireBuffer(300, kVertex);  // a mesh still holding its buffer
    held->RecreateStorage(300);
    m_Decorator->ClearLog();
    m_Pool->ForgetContext();
    EXPECT_EQ(3, m_Decorator->CountCalls("glDeleteBuffers"));
    EXPECT_EQ(0u, m_Pool->GetPendingCount());
    EXPECT_EQ(0u, m_Pool->GetFreeCount(kVertex));

    m_Decorator->ClearLog();
    held->Release();
    EXPECT_EQ(0, m_Decorator->CountCalls("glDeleteBuffers"));
    EXPECT_EQ(0u, m_Pool->GetPendingCount());
    EXPECT_EQ(0u, m_Pool->GetFreeCount(kVertex));
    DataBufferGLES30* fresh = m_Pool->AcquireBuffer(300, kVertex);
    EXPECT_EQ(1, m_Decorator->CountCalls("glGenBuffers"));
    EXPECT_FALSE(fresh->HasStorage());
    fresh->Release();
    AdvanceTo(8);
    EXPECT_EQ(1u, m_Pool->GetFreeCount(kVertex));  // buffers of the new context pool as before
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30BufferPoolTest, EveryUsageFromTheFirstToTheLastIsPooledOnItsOwn)
{
    AdvanceTo(2);
    for (Usage usage : {DataBufferGLES30::kBufferUsageStaticVertex, DataBufferGLES30::kBufferUsageDynamicUniform})
    {
        DataBufferGLES30* buffer = m_Pool->AcquireBuffer(64, usage);
        m_Decorator->ClearLog();
        buffer->Release();
        EXPECT_EQ(0, m_Decorator->CountCalls("glDeleteBuffers")) << usage;
        EXPECT_EQ(1u, m_Pool->GetFreeCount(usage)) << usage;
        DataBufferGLES30* again = m_Pool->AcquireBuffer(64, usage);
        EXPECT_EQ(buffer, again) << usage;
        EXPECT_EQ(0, m_Decorator->CountCalls("glGenBuffers")) << usage;
        EXPECT_EQ(0u, m_Pool->GetFreeCount(usage)) << usage;
        again->Release();
    }
    EXPECT_EQ("", Errors());
}

// Each usage makes buffers for its binding point, and none is reported as invalid.
TEST_F(GLES30BufferPoolTest, EachUsageMakesBuffersOfItsTarget)
{
    struct Case
    {
        Usage usage;
        GLenum target;
    };
    const Case cases[] = {
        {DataBufferGLES30::kBufferUsageStaticVertex, GL_ARRAY_BUFFER},
        {DataBufferGLES30::kBufferUsageDynamicVertex, GL_ARRAY_BUFFER},
        {DataBufferGLES30::kBufferUsageTransformFeedback, GL_TRANSFORM_FEEDBACK_BUFFER},
        {DataBufferGLES30::kBufferUsageStaticIndex, GL_ELEMENT_ARRAY_BUFFER},
        {DataBufferGLES30::kBufferUsageDynamicIndex, GL_ELEMENT_ARRAY_BUFFER},
        {DataBufferGLES30::kBufferUsageStaticUniform, GL_UNIFORM_BUFFER},
        {DataBufferGLES30::kBufferUsageDynamicUniform, GL_UNIFORM_BUFFER},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        DataBufferGLES30* buffer = m_Pool->AcquireBuffer(32, c.usage);
        EXPECT_EQ(0u, log.Count()) << c.usage;
        EXPECT_EQ(c.target, buffer->GetTarget()) << c.usage;
        buffer->Release();
    }
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30BufferPoolTest, AnInvalidUsageIsReportedAndBecomesACopyBuffer)
{
    LogCapture log;
    DataBufferGLES30* odd = m_Pool->AcquireBuffer(16, Usage(7));
    EXPECT_TRUE(log.Contains("ERROR: Invalid DataBufferGLES30 binding: 7"));
    EXPECT_TRUE(log.Contains("ERROR: Invalid DataBufferGLES30 usage: 7"));
    EXPECT_EQ(GLenum(GL_COPY_WRITE_BUFFER), odd->GetTarget());
    odd->Release();
    AdvanceTo(3);
    // No pool serves it: once its frames are over it is deleted, not kept.
    EXPECT_EQ(1, m_Decorator->CountCalls("glDeleteBuffers"));
    EXPECT_EQ(0u, m_Pool->GetPendingCount());
    // Nor does any pool count its free buffers.
    for (int usage : {-1, int(DataBufferGLES30::kBufferUsageCount), 7})
        EXPECT_EQ(0u, m_Pool->GetFreeCount(usage)) << usage;
    EXPECT_EQ("", Errors());
}
// The driver memory on record follows each buffer's storage: its size as made again (none for an empty or a
// negative size), nothing once the name is disowned or deleted.
TEST_F(GLES30BufferPoolTest, RecordedDriverMemoryFollowsEachBuffersStorage)
{
    const int64_t before = MemoryManager::m_RegisteredGfxDriverMemory;
    auto recorded = [before] { return MemoryManager::m_RegisteredGfxDriverMemory - before; };
    DataBufferGLES30* kept = m_Pool->AcquireBuffer(100, kVertex);
    DataBufferGLES30* disowned = m_Pool->AcquireBuffer(100, kVertex);
    struct Case
    {
        int size;
        int64_t recorded;
    };
    for (const Case& c : {Case{0, 0}, Case{256, 256}, Case{64, 64}, Case{-8, 0}, Case{32, 32}})
    {
        kept->RecreateWithData(c.size, nullptr);
        EXPECT_EQ(c.recorded, recorded()) << c.size;
    }
    disowned->RecreateWithData(500, nullptr);
    EXPECT_EQ(532, recorded());
    disowned->Disown();
    EXPECT_EQ(32, recorded());
    delete disowned;
    m_Pool.reset();
    delete kept;
    EXPECT_EQ(0, recorded());
    EXPECT_EQ("", Errors());
}
} // namespace

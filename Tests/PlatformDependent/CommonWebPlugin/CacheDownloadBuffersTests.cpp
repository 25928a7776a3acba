// The download-buffer pool: the per-stream limit (waiting, or null once the stream failed) and the spares.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/CacheDownloadBuffers.h"
#include "PlatformDependent/CommonWebPlugin/VeltoWebStream.h"

TEST(CacheDownloadBuffers, TenthBufferWaitsForOneToReturnAndFailedStreamGetsNullAtOnce)
{
    CacheDownloadBuffers pool;
    std::atomic<int32_t> held {0};
    std::atomic<bool> failed {false};
    std::vector<uint8_t*> buffers;
    for (int i = 0; i < CacheDownloadBuffers::kMaxBuffersPerStream; ++i)
        buffers.push_back(pool.AllocateBuffer(held, failed));
    for (uint8_t* b : buffers)
        ASSERT_NE(nullptr, b);
    EXPECT_EQ(9, held.load());

    std::atomic<bool> got {false};
    uint8_t* tenth = nullptr;
    std::thread waiter([&] {
        tenth = pool.AllocateBuffer(held, failed);
        got = true;
    });
    EXPECT_FALSE(got.load()); // at most 9 are held, so it cannot have returned yet
    pool.DeallocateBuffer(held, buffers.back());
    buffers.pop_back();
    waiter.join();
    ASSERT_NE(nullptr, tenth);
    buffers.push_back(tenth);
    EXPECT_EQ(9, held.load());

    failed = true;
    EXPECT_EQ(nullptr, pool.AllocateBuffer(held, failed));
    EXPECT_EQ(9, held.load());

    for (uint8_t* b : buffers)
        pool.DeallocateBuffer(held, b);
    EXPECT_EQ(0, held.load());
    EXPECT_EQ(size_t(CacheDownloadBuffers::kMaxSpares), pool.SpareCount());

    // A spare is handed out again before anything new is allocated.
    std::atomic<bool> fine {false};
    uint8_t* again = pool.AllocateBuffer(held, fine);
    EXPECT_EQ(size_t(CacheDownloadBuffers::kMaxSpares - 1), pool.SpareCount());
    pool.DeallocateBuffer(held, again);
}

// The runtime's clean-up frees the process-wide pool with its spares; the next use makes an empty one.
TEST(CacheDownloadBuffers, TheShutdownCleanUpFreesThePoolAndItsSpares)
{
    std::atomic<int32_t> held {0};
    std::atomic<bool> failed {false};
    CacheDownloadBuffers& pool = GetCacheDownloadBuffers();
    pool.DeallocateBuffer(held, pool.AllocateBuffer(held, failed));
    ASSERT_LE(1u, pool.SpareCount());
    CleanupWebStreamsAtShutdown();
    EXPECT_EQ(0u, GetCacheDownloadBuffers().SpareCount());
    EXPECT_EQ(0, held.load());
}

/*
 * Checks a pool that cuts fixed-size blocks out of larger bubbles: the size arithmetic, the order
 * in which blocks are handed out and reused, growth, failures and the static registry. The sizes
 * are kept small so that a few allocations reach the limits.
 */
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/MemoryPool.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(MemoryPool, BlockAndBubbleSizes)
{
    const struct
    {
        // Blocks of 4 bytes are raised to 8, so 64 bytes hold 8 of them. 32768 / 40 gives 819 with
        // 8 bytes left over, and a bubble of 15 bytes cannot hold one block of 16.
        int blockSize, bubbleSize, expectedBlock, expectedPerBubble;
    } cases[] = {{4, 64, 8, 8}, {40, 32 * 1024, 40, 819}, {16, 15, 16, 0}};
    for (const auto& c : cases)
    {
        MemoryPool pool(false, "test", c.blockSize, c.bubbleSize, kMemPoolAlloc);
        EXPECT_EQ(pool.GetBlockSize(), c.expectedBlock);
        EXPECT_EQ(pool.GetBlocksPerBubble(), c.expectedPerBubble);
    }
}

TEST(MemoryPool, BlocksComeInAddressOrderAndReturnLastInFirstOut)
{
    MemoryPool pool(true, "test", 40, 400, kMemBaseObject);
    char* first = static_cast<char*>(pool.Allocate());
    char* second = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(second, first + 40);
    EXPECT_STREQ(GetMemoryManager().GetAllocatorContainingPtr(first)->GetName(), "ALLOC_GAMEOBJECT");

    pool.Deallocate(first);
    pool.Deallocate(second);
    // The block freed last comes back first, so the pair returns in reverse order.
    EXPECT_EQ(pool.Allocate(), second);
    EXPECT_EQ(pool.Allocate(), first);
    pool.Deallocate(nullptr);
}

TEST(MemoryPool, NewBubbleWhenTheFreeListRunsOut)
{
    MemoryPool pool(false, "test", 16, 64, kMemPoolAlloc);
    std::set<void*> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.insert(pool.Allocate(16));
    EXPECT_EQ(blocks.size(), 6u);
    // A bubble holds 64 / 16 = 4 blocks, so the fifth allocation needs a second one.
    EXPECT_EQ(pool.GetBubbleCount(), 2u);

    pool.DeallocateAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    // With no bubble left and automatic growth off, Allocate returns null.
    pool.SetAllocateMemoryAutomatically(false);
    EXPECT_EQ(pool.Allocate(), nullptr);
}

TEST(MemoryPool, Failures)
{
    MemoryPool pool(false, "test", 16, 64, kMemPoolAlloc);
    LogCapture capture;
    EXPECT_EQ(pool.Allocate(17), nullptr);
    EXPECT_TRUE(capture.Contains("requested larger amount than block size! requested: 17, blocksize: 16"));

    MemoryPool tooSmall(false, "test", 16, 8, kMemPoolAlloc);
    EXPECT_EQ(tooSmall.Allocate(), nullptr);
    EXPECT_TRUE(capture.Contains("out of memory!"));
}

TEST(MemoryPool, RegistryOwnsItsPools)
{
    // Bubbles under a label of their own, so their release is visible.
    const size_t before = GetMemoryManager().GetAllocator(kMemBaseObject)->GetAllocatedMemorySize();
    // The registry destroys this pool in StaticDestroy, so it is made with VELTO_NEW and not
    // deleted here.
    MemoryPool* pool = VELTO_NEW(MemoryPool, kMemPoolAlloc)(false, "mempoolalloc", 32, 32 * 1024, kMemBaseObject);
    ASSERT_NE(pool->Allocate(), nullptr);
    MemoryPool::RegisterStaticMemoryPool(pool);
    MemoryPool::StaticDestroy();
    EXPECT_EQ(GetMemoryManager().GetAllocator(kMemBaseObject)->GetAllocatedMemorySize(), before);
    MemoryPool::StaticInitialize();
}
} // namespace

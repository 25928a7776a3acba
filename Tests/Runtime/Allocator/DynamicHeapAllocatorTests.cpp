/*
 * Runs the TLSF heap on plain buffers, then DynamicHeapAllocator, and last two allocators under
 * four threads. The TLSF tests judge a heap by tlsf_check_heap and by a walk over its blocks. The
 * allocator tests follow pool count, large allocation count and reserved size while blocks come
 * and go: a request below half the pool size is served from a pool, a bigger one gets memory of
 * its own. Blocks go back to the heap that handed them out, and an emptied heap must hold no pool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/Tlsf.h"
#include "Runtime/Allocator/VeltoDefaultAllocator.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr uint32_t kPoolSize = 0x100000;

struct WalkedBlock
{
    size_t size;
    bool used;
};

// Lists the heap's blocks in the order of the walk, free ones included. The lambda is passed as a
// plain function pointer and so can't capture; the vector reaches it through the user argument.
std::vector<WalkedBlock> Walk(tlsf_t tlsf)
{
    std::vector<WalkedBlock> blocks;
    tlsf_walk_heap(
        tlsf, [](void*, size_t size, int used, void* user) {
            static_cast<std::vector<WalkedBlock>*>(user)->push_back({size, used != 0});
        },
        &blocks);
    return blocks;
}

// Pins the lower limit from both sides: 6575 bytes are refused with a message on stdout, while
// 6576 leave one free block of 24 bytes, so 6552 go to bookkeeping.
TEST(Tlsf, SmallestPoolHoldsOneSmallestBlock)
{
    alignas(16) static char memory[8192];
    testing::internal::CaptureStdout();
    EXPECT_EQ(tlsf_create(memory, 6575), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tlsf_create: Pool size must be at least 6576 bytes.\n");

    tlsf_t tlsf = tlsf_create(memory, 6576);
    ASSERT_NE(tlsf, nullptr);
    const std::vector<WalkedBlock> blocks = Walk(tlsf);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size, 24u);
    EXPECT_FALSE(blocks[0].used);
    // 20 bytes are rounded up to 24 and use up the only block, which is why even 8 more bytes
    // can't be served.
    void* block = tlsf_malloc(tlsf, 20);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(tlsf_malloc(tlsf, 8), nullptr);
    tlsf_free(tlsf, block);
    EXPECT_EQ(tlsf_check_heap(tlsf), 0);
}

TEST(Tlsf, RandomChurnKeepsTheHeapConsistentAndTheData)
{
    std::vector<char> memory(256 * 1024);
    tlsf_t tlsf = tlsf_create(memory.data(), memory.size());
    ASSERT_NE(tlsf, nullptr);
    struct Live
    {
        unsigned char* block;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    std::mt19937 random(7);
    for (int step = 0; step < 3000; ++step)
    {
        // 0 allocates, 1 frees, 2 reallocates; an empty live list forces an allocation, since the
        // other two need a block to pick.
        const int action = random() % 3;
        if (action == 0 || live.empty())
        {
            const size_t size = 1 + random() % (random() % 8 == 0 ? 20000 : 300);
            auto* block = static_cast<unsigned char*>(tlsf_malloc(tlsf, size));
            if (!block)
                continue;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
            EXPECT_GE(tlsf_block_size(block), size);
            const unsigned char fill = static_cast<unsigned char>(random());
            memset(block, fill, size);
            live.push_back({block, size, fill});
        }
        else
        {
            const size_t index = random() % live.size();
            Live& entry = live[index];
            // Each block was filled with one byte value, so a changed byte means that another
            // block's write or the heap's own bookkeeping reached into it.
            for (size_t i = 0; i < entry.size; ++i)
                ASSERT_EQ(entry.block[i], entry.fill) << "step " << step;
            if (action == 1)
            {
                tlsf_free(tlsf, entry.block);
                live.erase(live.begin() + static_cast<ptrdiff_t>(index));
            }
            else
            {
                const size_t size = 1 + random() % 4000;
                auto* moved = static_cast<unsigned char*>(tlsf_realloc(tlsf, entry.block, size));
                // A failed reallocation leaves the old block valid and unchanged, so its entry
                // stays and is checked again when picked later.
                if (!moved)
                    continue;
                for (size_t i = 0; i < std::min(size, entry.size); ++i)
                    ASSERT_EQ(moved[i], entry.fill) << "step " << step;
                // Bytes past the old size hold nothing defined after growth. Refilling the whole
                // block restores the rule that all entry.size bytes equal fill.
                memset(moved, entry.fill, size);
                entry.block = moved;
                entry.size = size;
            }
        }
        ASSERT_EQ(tlsf_check_heap(tlsf), 0) << "step " << step;
    }
    for (const Live& entry : live)
        tlsf_free(tlsf, entry.block);
    const std::vector<WalkedBlock> blocks = Walk(tlsf);
    ASSERT_EQ(blocks.size(), 1u) << "everything merges back into one free block";
    EXPECT_EQ(blocks[0].size, (memory.size() & ~size_t(7)) - tlsf_overhead());
    // Failures that must leave the heap alone.
    EXPECT_EQ(tlsf_malloc(tlsf, 0), nullptr);
    EXPECT_EQ(tlsf_malloc(tlsf, size_t(1) << 32), nullptr);
    void* block = tlsf_malloc(tlsf, 64);
    EXPECT_EQ(tlsf_realloc(tlsf, block, size_t(1) << 33), nullptr);
    EXPECT_EQ(tlsf_block_size(block), 64u);
    // In TLSF a reallocation to size 0 frees the block and returns null, so no tlsf_free follows
    // for it.
    EXPECT_EQ(tlsf_realloc(tlsf, block, 0), nullptr);
    EXPECT_EQ(tlsf_check_heap(tlsf), 0);
}

TEST(Tlsf, CheckHeapReportsCorruption)
{
    std::vector<char> memory(64 * 1024);
    tlsf_t tlsf = tlsf_create(memory.data(), memory.size());
    void* a = tlsf_malloc(tlsf, 100);
    // Stays live behind `a`, so that freeing `a` can't merge it into the free rest of the pool and
    // the flag changed below still belongs to a separate block.
    void* b = tlsf_malloc(tlsf, 100);
    tlsf_free(tlsf, a);
    // Clear the free flag of `a` by hand: the lists and the neighbour's flag now disagree with it.
    reinterpret_cast<size_t*>(a)[-1] &= ~size_t(1);
    EXPECT_LT(tlsf_check_heap(tlsf), 0);
    (void)b;
}

// Gives each test a fresh heap with 1 MiB pools. The second argument is the split limit; with 0 no
// request is small enough for separate pools.
class FallbackHeap : public testing::Test
{
protected:
    DynamicHeapAllocator m_Heap{kPoolSize, 0, true, "ALLOC_FALLBACK"};
};

TEST_F(FallbackHeap, PoolIsTakenForTheFirstBlockAndGivenBackWithTheLast)
{
    void* a = m_Heap.Allocate(100, 16);
    EXPECT_EQ(m_Heap.GetPoolCount(), 1);
    EXPECT_EQ(m_Heap.GetReservedSizeTotal(), kPoolSize);
    void* b = m_Heap.Allocate(100, 16);
    EXPECT_EQ(m_Heap.GetPoolCount(), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(m_Heap.GetPtrSize(a), 100u);
    EXPECT_EQ(m_Heap.GetAllocatedMemorySize(), 200u);
    EXPECT_TRUE(m_Heap.Contains(a));
    EXPECT_TRUE(m_Heap.CheckIntegrity());

    // The counts come back spread over 32 entries. Summing them keeps the test independent of the
    // entry a size falls in; the one free block is the rest of the pool.
    int used[32] = {}, free[32] = {};
    m_Heap.GetUsedBlockCount(used, 32);
    m_Heap.GetFreeBlockCount(free, 32);
    int usedTotal = 0, freeTotal = 0;
    for (int i = 0; i < 32; ++i)
    {
        usedTotal += used[i];
        freeTotal += free[i];
    }
    EXPECT_EQ(usedTotal, 2);
    EXPECT_EQ(freeTotal, 1);

    m_Heap.Deallocate(a);
    m_Heap.Deallocate(b);
    EXPECT_EQ(m_Heap.GetPoolCount(), 0);
    EXPECT_EQ(m_Heap.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(m_Heap.GetAllocatedMemorySize(), 0u);
    EXPECT_FALSE(m_Heap.Contains(a));
}

// 600 * 1024 = 614400 bytes lie above the half-pool mark of 524288 and reserve just their own
// size. 300 * 1024 = 307200 lie below it: three take 921600 bytes of a 1048576-byte pool, and the
// fourth needs a second pool.
TEST_F(FallbackHeap, RequestsOfHalfAPoolOrMoreAreLargeAllocations)
{
    void* large = m_Heap.Allocate(600 * 1024, 16);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(m_Heap.GetPoolCount(), 0);
    EXPECT_EQ(m_Heap.GetLargeAllocationCount(), 1);
    EXPECT_EQ(m_Heap.GetReservedSizeTotal(), 600u * 1024);
    EXPECT_TRUE(m_Heap.Contains(large));
    m_Heap.Deallocate(large);
    EXPECT_EQ(m_Heap.GetLargeAllocationCount(), 0);
    EXPECT_EQ(m_Heap.GetReservedSizeTotal(), 0u);

    // Below half a pool: pools, as many as the blocks need.
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i)
        blocks.push_back(m_Heap.Allocate(300 * 1024, 16));
    EXPECT_EQ(m_Heap.GetPoolCount(), 2);
    EXPECT_EQ(m_Heap.GetLargeAllocationCount(), 0);
    for (void* block : blocks)
        m_Heap.Deallocate(block);
    EXPECT_EQ(m_Heap.GetPoolCount(), 0);
}

TEST_F(FallbackHeap, ReallocateKeepsContentsInPoolsAndBeyond)
{
    auto* block = static_cast<unsigned char*>(m_Heap.Allocate(40, 32));
    for (int i = 0; i < 40; ++i)
        block[i] = static_cast<unsigned char>(i);
    // 200 and 20000 bytes fit a pool, 700000 exceeds half a pool and becomes a large allocation,
    // and 64 returns to a pool. No size is below 40, so the whole pattern must survive each move.
    for (size_t size : {size_t(200), size_t(20000), size_t(700000), size_t(64)})
    {
        block = static_cast<unsigned char*>(m_Heap.Reallocate(block, size, 32));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
        EXPECT_EQ(m_Heap.GetPtrSize(block), size);
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(block[i], i) << size;
        EXPECT_EQ(m_Heap.GetAllocatedMemorySize(), size);
    }
    EXPECT_TRUE(m_Heap.CheckIntegrity());
    m_Heap.Deallocate(block);
    EXPECT_EQ(m_Heap.GetReservedSizeTotal(), 0u);
    EXPECT_EQ(m_Heap.GetNumberOfAllocations(), 0);
}

TEST_F(FallbackHeap, ForeignBlockIsReportedAndNothingChanges)
{
    DynamicHeapAllocator other(kPoolSize, 0, true, "other");
    // Big enough to be a large allocation of the other heap, so it lies in no pool and the release
    // ends in the search of the large allocations.
    void* foreign = other.Allocate(600 * 1024, 16);
    void* mine = m_Heap.Allocate(64, 16);
    const size_t used = m_Heap.GetAllocatedMemorySize();
    {
        LogCapture capture;
        m_Heap.Deallocate(foreign);
        EXPECT_TRUE(capture.Contains("Could not find reallocpointer in LargeAllocationlist"));
    }
    EXPECT_EQ(m_Heap.GetAllocatedMemorySize(), used);
    EXPECT_FALSE(m_Heap.Contains(foreign));
    EXPECT_TRUE(other.Contains(foreign));
    other.Deallocate(foreign);
    m_Heap.Deallocate(mine);
}

// The limit is 256: 16 bytes fall below it and 1000 above, so two pools exist although one of 64
// KiB could hold both.
TEST(DynamicHeapAllocator, SplitLimitSendsSmallRequestsToTheirOwnPools)
{
    DynamicHeapAllocator heap(64 * 1024, 256, false, "split");
    void* small = heap.Allocate(16, 16);
    void* big = heap.Allocate(1000, 16);
    EXPECT_EQ(heap.GetPoolCount(), 2);
    EXPECT_TRUE(heap.Contains(small));
    EXPECT_TRUE(heap.Contains(big));
    heap.Deallocate(small);
    heap.Deallocate(big);
    EXPECT_EQ(heap.GetPoolCount(), 0);
}

// A heap of many pools, small and large ones interleaved in memory, finds each block's pool among them, and
// takes no address just outside a pool for its own, while pools come and go in any order.
TEST(DynamicHeapAllocator, ManyPoolsEachFindTheirBlocks)
{
    DynamicHeapAllocator heap(64 * 1024, 256, false, "many");
    DynamicHeapAllocator other(64 * 1024, 256, false, "other");
    std::vector<void*> blocks;
    // Gives 40 blocks of 16 bytes and 80 of 20480. At two to a 64 KiB pool the big ones fill 40
    // pools and the small ones add at least one, hence more than 40.
    for (int i = 0; i < 120; ++i)
        blocks.push_back(heap.Allocate(i % 3 == 0 ? 16 : 20 * 1024, 16));
    void* foreign = other.Allocate(20 * 1024, 16);
    EXPECT_GT(heap.GetPoolCount(), 40);
    for (void* block : blocks)
        ASSERT_TRUE(heap.Contains(block));
    EXPECT_FALSE(heap.Contains(foreign));
    std::mt19937 random(7);
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        heap.Deallocate(blocks[i]);
        if (i + 1 < blocks.size())
            ASSERT_TRUE(heap.Contains(blocks[i + 1])) << i;
    }
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_FALSE(heap.Contains(blocks.front()));
    other.Deallocate(foreign);
}
} // namespace

namespace
{
// Both heaps serve every thread: concurrent churn must leave the counters and the pools consistent.
TEST(SharedHeaps, ConcurrentChurnLeavesConsistentCounters)
{
    DynamicHeapAllocator fallback(kPoolSize, 0, true, "ALLOC_FALLBACK");
    VeltoDefaultAllocator general("ALLOC_DEFAULT");
    for (BaseAllocator* allocator : {static_cast<BaseAllocator*>(&fallback), static_cast<BaseAllocator*>(&general)})
    {
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < 4; ++t)
        {
            threads.emplace_back([allocator, t] {
                std::mt19937 random(t);
                std::vector<unsigned char*> live(64, nullptr);
                for (int step = 0; step < 4000; ++step)
                {
                    unsigned char*& slot = live[random() % live.size()];
                    if (slot)
                    {
                        // The thread's number was written into the first byte, so a block handed
                        // to two threads at once could show the other's number here.
                        EXPECT_EQ(slot[0], static_cast<unsigned char>(t));
                        allocator->Deallocate(slot);
                    }
                    slot = static_cast<unsigned char*>(allocator->Allocate(8 + random() % 2000, 16));
                    slot[0] = static_cast<unsigned char>(t);
                }
                // A slot that was never picked is still null, so Deallocate has to accept null as
                // well.
                for (unsigned char* block : live)
                    allocator->Deallocate(block);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(allocator->GetAllocatedMemorySize(), 0u) << allocator->GetName();
        EXPECT_EQ(allocator->GetNumberOfAllocations(), 0) << allocator->GetName();
        EXPECT_TRUE(allocator->CheckIntegrity());
    }
    EXPECT_EQ(fallback.GetPoolCount(), 0);
    EXPECT_EQ(fallback.GetReservedSizeTotal(), 0u);
}
} // namespace

// The system-heap allocator that sanitizer builds serve every label from: its ownership table, the sizes and
// counters it keeps, alignment, reallocation, and what it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Allocator/HeapAllocator.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The counters cover requested bytes and live blocks; GetAllocatorSizeTotalUsed adds
// kBlockOverhead per block, here 100 + 0 plus two overheads. Releasing brings all three to zero,
// null is ignored, and only the peak keeps its 100.
TEST(HeapAllocator, BlocksAreOwnedSizedAndCountedUntilReleased)
{
    HeapAllocator heap("heap test");
    void* a = heap.Allocate(100, 16);
    void* b = heap.Allocate(0, 4);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b); // an empty request still gets a block of its own
    EXPECT_NE(a, b);
    EXPECT_TRUE(heap.Contains(a));
    EXPECT_TRUE(heap.Contains(b));
    EXPECT_FALSE(heap.Contains(nullptr));
    int onStack = 0;
    EXPECT_FALSE(heap.Contains(&onStack));
    EXPECT_EQ(100u, heap.GetPtrSize(a));
    EXPECT_EQ(0u, heap.GetPtrSize(b));
    // An address the heap doesn't know has size 0, the same answer as for a live empty block, so
    // ownership has to be asked through Contains.
    EXPECT_EQ(0u, heap.GetPtrSize(&onStack));
    EXPECT_EQ(100u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(2, heap.GetNumberOfAllocations());
    EXPECT_EQ(100u + 2 * HeapAllocator::kBlockOverhead, heap.GetAllocatorSizeTotalUsed());

    heap.Deallocate(a);
    heap.Deallocate(b);
    heap.Deallocate(nullptr);
    EXPECT_FALSE(heap.Contains(a));
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
    EXPECT_EQ(0u, heap.GetAllocatorSizeTotalUsed());
    EXPECT_EQ(100u, heap.GetPeakAllocatedMemorySize());
}

TEST(HeapAllocator, EveryAlignmentIsHonouredAsThePowerOfTwoAtOrAboveIt)
{
    HeapAllocator heap("heap test");
    for (int alignment : {1, 8, 16, 32, 48, 64, 256, 4096})
    {
        void* block = heap.Allocate(24, alignment);
        ASSERT_NE(nullptr, block) << alignment;
        // Finds the smallest power of two that is not below the alignment: 48 passes 1, 2, 4, 8,
        // 16 and 32 and stops at 64, while 1 and 4096 stay as they are.
        size_t want = 1;
        while (want < static_cast<size_t>(alignment))
            want <<= 1;
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % want) << alignment;
        heap.Deallocate(block);
    }
}

TEST(HeapAllocator, ReallocationKeepsTheContentsAndMovesTheRecord)
{
    HeapAllocator heap("heap test");
    auto* block = static_cast<uint8_t*>(heap.Reallocate(nullptr, 8, 16)); // none yet: a new block
    ASSERT_NE(nullptr, block);
    for (int i = 0; i < 8; ++i)
        block[i] = static_cast<uint8_t>(i + 1);
    // Growth also raises the alignment from 16 to 64. One block of 64 bytes counted afterwards
    // shows that the old record was replaced, not added to.
    auto* grown = static_cast<uint8_t*>(heap.Reallocate(block, 64, 64));
    ASSERT_NE(nullptr, grown);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(grown) % 64);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i + 1, grown[i]) << i;
    EXPECT_EQ(64u, heap.GetPtrSize(grown));
    EXPECT_EQ(64u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(1, heap.GetNumberOfAllocations());
    // 3 bytes are fewer than the pattern, so just its first three can be compared.
    auto* shrunk = static_cast<uint8_t*>(heap.Reallocate(grown, 3, 16));
    ASSERT_NE(nullptr, shrunk);
    EXPECT_EQ(0, std::memcmp(shrunk, "\x01\x02\x03", 3));
    EXPECT_EQ(3u, heap.GetAllocatedMemorySize());
    heap.Deallocate(shrunk);
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
}

TEST(HeapAllocator, ForeignBlocksAndHugeRequestsAreRefused)
{
    HeapAllocator heap("heap test");
    EXPECT_EQ(nullptr, heap.Allocate(HeapAllocator::kMaxRequestSize + 1, 16));
    // Adding anything to SIZE_MAX wraps round to a small number, so the refusal can't rest on a
    // sum of size and overhead.
    EXPECT_EQ(nullptr, heap.Allocate(SIZE_MAX, 16));
    void* block = heap.Allocate(16, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(nullptr, heap.Reallocate(block, SIZE_MAX, 16));
    EXPECT_EQ(16u, heap.GetPtrSize(block)); // the block is kept as it was
    int foreign[4] = {};
    // Reallocating a block the heap does not own returns null; releasing one logs a single entry
    // that carries the heap's name. Neither may change the count.
    EXPECT_EQ(nullptr, heap.Reallocate(foreign, 32, 16));
    {
        LogCapture log;
        heap.Deallocate(foreign);
        EXPECT_EQ(1u, log.CountContaining("heap test was asked to release a block it does not own")) << log.All();
    }
    EXPECT_EQ(1, heap.GetNumberOfAllocations());
    heap.Deallocate(block);
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
}
} // namespace

/*
 * Tests a fixed-size stack allocator directly, as a 1024-byte block backed by a second allocator,
 * and through the memory manager that gives a thread its own stack. In the direct tests a block
 * comes from the top, goes to the overflow allocator when it does not fit, and is resized or
 * released through the stack wherever it lives. Counters and Contains on both allocators show
 * which one served a request. In the manager tests each thread calls ThreadInitialize before it
 * takes temp memory and ThreadCleanup when done.
 */
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/VeltoDefaultAllocator.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class StackAllocatorTest : public testing::Test
{
protected:
    // Declared before the stack, which is given its address: members are built in this order and
    // destroyed in reverse, so the overflow allocator outlives its user.
    VeltoDefaultAllocator m_Overflow{"ALLOC_DEFAULT"};
    StackAllocator m_Stack{1024, "stack", &m_Overflow};
};

TEST_F(StackAllocatorTest, ReleaseInAndOutOfOrderEmptiesTheStack)
{
    const struct
    {
        const char* name;
        bool topFirst;
    } cases[] = {{"B then A", true}, {"A then B", false}};
    for (const auto& c : cases)
    {
        void* a = m_Stack.Allocate(100, 16);
        void* b = m_Stack.Allocate(50, 16);
        ASSERT_NE(a, nullptr);
        EXPECT_GT(b, a);
        EXPECT_TRUE(m_Stack.Contains(a));
        EXPECT_EQ(m_Stack.GetAllocatedMemorySize(), 150u);
        EXPECT_EQ(m_Stack.GetPtrSize(b), 50u);
        // In the second case the lower block goes first while b still sits above it, so the stack
        // must not count as empty until b is released too.
        m_Stack.Deallocate(c.topFirst ? b : a);
        EXPECT_FALSE(m_Stack.IsEmpty()) << c.name;
        m_Stack.Deallocate(c.topFirst ? a : b);
        EXPECT_TRUE(m_Stack.IsEmpty()) << c.name;
        EXPECT_EQ(m_Stack.GetAllocatedMemorySize(), 0u);
        EXPECT_EQ(m_Stack.GetReservedSizeTotal(), 1024u);
        // The freed space is handed out again from the start.
        void* again = m_Stack.Allocate(100, 16);
        // The same address shows the top went all the way back; a leftover from either block would
        // push this one higher.
        EXPECT_EQ(again, a) << c.name;
        m_Stack.Deallocate(again);
    }
}

TEST_F(StackAllocatorTest, HonoursWideAlignment)
{
    // A 16-aligned block of 3 bytes ends at an address that is no multiple of 128, so the next
    // block needs padding to meet its alignment.
    void* a = m_Stack.Allocate(3, 16);
    void* b = m_Stack.Allocate(10, 128);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 128, 0u);
    EXPECT_TRUE(m_Stack.Contains(b));
    m_Stack.Deallocate(b);
    m_Stack.Deallocate(a);
    EXPECT_TRUE(m_Stack.IsEmpty());
}

TEST_F(StackAllocatorTest, RequestThatDoesNotFitGoesToTheOverflowAllocator)
{
    void* top = m_Stack.Allocate(100, 16);
    void* big = m_Stack.Allocate(4000, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(m_Overflow.Contains(big));
    // The stack also claims blocks it passed on, so a caller can release them through it without
    // knowing where they live.
    EXPECT_TRUE(m_Stack.Contains(big));
    EXPECT_EQ(m_Stack.GetOverflowBytes(), 4000);
    // The top did not move: the next small block still comes from the stack.
    void* next = m_Stack.Allocate(16, 16);
    EXPECT_FALSE(m_Overflow.Contains(next));
    m_Stack.Deallocate(next);
    m_Stack.Deallocate(big);
    EXPECT_EQ(m_Stack.GetOverflowBytes(), 0);
    EXPECT_EQ(m_Overflow.GetAllocatedMemorySize(), 0u);
    m_Stack.Deallocate(top);

    // Once empty, frame maintenance grows the block to cover what overflowed.
    m_Stack.FrameMaintenance(false);
    // 8192 is 1024 doubled three times, the first doubling that holds the old block plus the
    // overflow, 1024 + 4000 = 5024 bytes; 4096 would not.
    EXPECT_EQ(m_Stack.GetBlockSize(), 8192u);
    EXPECT_EQ(m_Stack.GetPeakOverflowBytes(), 0);
    void* fits = m_Stack.Allocate(4000, 16);
    EXPECT_FALSE(m_Overflow.Contains(fits));
    m_Stack.Deallocate(fits);
}

// A block that went to the overflow allocator is resized there, its bytes kept, and the overflow count and its
// peak follow the sizes the overflow allocator gives.
TEST_F(StackAllocatorTest, AnOverflowedBlockIsResizedWhereItLivesAndCounted)
{
    auto* big = static_cast<uint8_t*>(m_Stack.Allocate(4000, 16));
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(m_Overflow.Contains(big));
    std::memset(big, 7, 4000);
    auto* bigger = static_cast<uint8_t*>(m_Stack.Reallocate(big, 6000, 16));
    ASSERT_NE(bigger, nullptr);
    EXPECT_TRUE(m_Overflow.Contains(bigger));
    EXPECT_EQ(std::vector<uint8_t>(4000, 7), std::vector<uint8_t>(bigger, bigger + 4000));
    // The overflow allocator may give more than the 6000 bytes asked for, so the stack's counters
    // are compared with the size it reports, not with the request.
    const ptrdiff_t grown = ptrdiff_t(m_Overflow.GetPtrSize(bigger));
    EXPECT_GE(grown, 6000);
    EXPECT_EQ(grown, m_Stack.GetOverflowBytes());
    EXPECT_EQ(grown, m_Stack.GetPeakOverflowBytes());
    auto* smaller = static_cast<uint8_t*>(m_Stack.Reallocate(bigger, 3000, 16));
    ASSERT_NE(smaller, nullptr);
    EXPECT_EQ(7, smaller[2999]);
    EXPECT_EQ(ptrdiff_t(m_Overflow.GetPtrSize(smaller)), m_Stack.GetOverflowBytes());
    EXPECT_EQ(grown, m_Stack.GetPeakOverflowBytes()); // the peak stays
    m_Stack.Deallocate(smaller);
    EXPECT_EQ(0, m_Stack.GetOverflowBytes());
    EXPECT_EQ(0u, m_Overflow.GetAllocatedMemorySize());
    EXPECT_TRUE(m_Stack.IsEmpty());
}

TEST_F(StackAllocatorTest, ReallocateGrowsTheTopInPlaceAndMovesLowerBlocks)
{
    auto* lower = static_cast<char*>(m_Stack.Allocate(32, 16));
    memset(lower, 'L', 32);
    auto* top = static_cast<char*>(m_Stack.Allocate(32, 16));
    memset(top, 'T', 32);

    EXPECT_EQ(m_Stack.Reallocate(top, 200, 16), top);
    EXPECT_EQ(m_Stack.GetPtrSize(top), 200u);
    EXPECT_EQ(m_Stack.GetAllocatedMemorySize(), 232u);

    auto* moved = static_cast<char*>(m_Stack.Reallocate(lower, 64, 16));
    // The lower block cannot grow past its neighbour, so its contents are copied to a new block
    // above top.
    EXPECT_GT(moved, top);
    EXPECT_EQ(std::string(moved, 32), std::string(32, 'L'));
    EXPECT_EQ(m_Stack.Reallocate(moved, 16, 16), moved) << "shrinking stays in place";

    // Beyond the block: the data moves to the overflow allocator.
    auto* overflowed = static_cast<char*>(m_Stack.Reallocate(top, 5000, 16));
    EXPECT_TRUE(m_Overflow.Contains(overflowed));
    EXPECT_EQ(std::string(overflowed, 32), std::string(32, 'T'));
    m_Stack.Deallocate(overflowed);
    // Reallocate has already given up the old places of lower and top; otherwise the stack would
    // still hold blocks after this release.
    m_Stack.Deallocate(moved);
    EXPECT_TRUE(m_Stack.IsEmpty());
    EXPECT_EQ(m_Stack.GetAllocatedMemorySize(), 0u);
}

TEST_F(StackAllocatorTest, ResizingIsRefusedWhileBlocksAreLive)
{
    void* block = m_Stack.Allocate(8, 16);
    {
        LogCapture capture;
        m_Stack.SetBlockSize(4096);
        EXPECT_TRUE(capture.Contains("while it holds no blocks"));
    }
    EXPECT_EQ(m_Stack.GetBlockSize(), 1024u);
    m_Stack.Deallocate(block);
    m_Stack.SetBlockSize(4096);
    EXPECT_EQ(m_Stack.GetBlockSize(), 4096u);
    EXPECT_EQ(m_Stack.GetReservedSizeTotal(), 4096u);
}

#ifndef VELTO_SANITIZER_BUILD
class TempAllocTest : public testing::Test
{
protected:
    // Size 0 selects the manager's own default, which is kMainThreadTempSize for this thread and
    // kThreadTempSize for a worker.
    void SetUp() override { m_Manager->ThreadInitialize(0); }
    void TearDown() override { m_Manager->ThreadCleanup(); }
    std::unique_ptr<MemoryManager> m_Manager = std::make_unique<MemoryManager>();
};

TEST_F(TempAllocTest, OverflowIsServedByTheDefaultAllocatorAndReturnedUnderTempAlloc)
{
    BaseAllocator* defaultAllocator = m_Manager->GetAllocator(kMemDefault);
    // The default allocator may already hold other blocks, so the test compares against this
    // reading instead of zero.
    const size_t before = defaultAllocator->GetAllocatedMemorySize();
    void* big = m_Manager->Allocate(MemoryManager::kMainThreadTempSize + 1, 16, kMemTempAlloc);
    ASSERT_NE(big, nullptr);
    EXPECT_STREQ(m_Manager->GetAllocatorContainingPtr(big)->GetName(), "ALLOC_DEFAULT");
    EXPECT_EQ(defaultAllocator->GetAllocatedMemorySize(), before + MemoryManager::kMainThreadTempSize + 1);
    m_Manager->Deallocate(big, kMemTempAlloc);
    EXPECT_EQ(defaultAllocator->GetAllocatedMemorySize(), before);
}

TEST_F(TempAllocTest, ThreadStacksHaveTheirSizesAndCanBeResized)
{
    auto* stack = static_cast<StackAllocator*>(m_Manager->GetTempAllocator()->GetCurrentAllocator());
    EXPECT_EQ(stack->GetBlockSize(), MemoryManager::kMainThreadTempSize);
    size_t workerSize = 0, resized = 0;
    std::thread worker([&] {
        m_Manager->ThreadInitialize(0);
        auto* own = static_cast<StackAllocator*>(m_Manager->GetTempAllocator()->GetCurrentAllocator());
        workerSize = own->GetBlockSize();
        // This acts on the calling thread's stack, which holds no temp block here, as resizing
        // requires. The pointer own stays usable because the allocator object is kept while its
        // block changes.
        m_Manager->SetTempAllocatorSize(0x40000);
        resized = own->GetBlockSize();
        m_Manager->ThreadCleanup();
    });
    worker.join();
    EXPECT_EQ(workerSize, MemoryManager::kThreadTempSize);
    EXPECT_EQ(resized, 0x40000u);
}

TEST_F(TempAllocTest, ThreadBeyondTheTableStillGetsAWorkingStack)
{
    // One more thread than the table has places, besides the main thread that SetUp already
    // initialized.
    constexpr int kThreads = TLSAllocator::kMaxThreads + 1;
    // Without this meeting point an early thread could clean up and leave its place to a later
    // one, and the table might never be exceeded.
    std::barrier allHoldStacks(kThreads);
    // One int per thread rather than vector<bool>, which packs flags into shared words, so that
    // threads writing neighbouring flags at once would race.
    std::vector<int> served(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back([&, i] {
            m_Manager->ThreadInitialize(4096);
            void* block = m_Manager->Allocate(64, 16, kMemTempAlloc);
            allHoldStacks.arrive_and_wait();
            served[i] = m_Manager->GetTempAllocator()->Contains(block) &&
                        m_Manager->GetAllocatorContainingPtr(block) == m_Manager->GetTempAllocator();
            m_Manager->Deallocate(block, kMemTempAlloc);
            m_Manager->ThreadCleanup();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(served[i], 1) << i;
}
#endif
} // namespace

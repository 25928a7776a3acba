#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Allocator/SmallBlockHeap.h"

namespace
{
uintptr_t SpanStart(const void* block)
{
    return reinterpret_cast<uintptr_t>(block) & ~(SmallBlockHeap::kSpanSize - 1);
}

// Every 8-byte step of a whole span (its header, its slots, the bytes past its last slot) and
// into its neighbours: only the starts of blocks still handed out are live, for slot sizes that
// are powers of two and sizes that are not, up to the largest.
TEST(SmallBlockHeap, OnlyTheStartOfABlockStillHandedOutIsLive)
{
    const struct
    {
        size_t size;
        size_t slotSize;
    } cases[] = {{1, 32}, {16, 32}, {32, 48}, {48, 64}, {100, 128}, {256, 272}, {1000, 1024}, {1024, 1040}};
    for (const auto& c : cases)
    {
        SmallBlockHeap heap(true, nullptr, nullptr);
        const size_t perSpan = (SmallBlockHeap::kSpanSize - SmallBlockHeap::kSpanHeader) / c.slotSize;
        std::vector<void*> blocks;
        for (size_t i = 0; i < perSpan + 2; ++i) // the last ones in a second span
            blocks.push_back(heap.Allocate(c.size));
        std::set<uintptr_t> live;
        for (size_t i = 0; i < blocks.size(); ++i)
            if (i % 3 == 1)
                heap.Deallocate(blocks[i]);
            else
                live.insert(reinterpret_cast<uintptr_t>(blocks[i]));
        EXPECT_EQ(SmallBlockHeap::SlotCapacity(blocks[0]), c.slotSize - SmallBlockHeap::kBlockHeader) << c.size;

        int wrong = 0;
        for (void* probe : {blocks.front(), blocks.back()})
        {
            const uintptr_t span = SpanStart(probe);
            for (uintptr_t address = span; address < span + SmallBlockHeap::kSpanSize; address += 8)
            {
                const bool expected = live.count(address) != 0;
                const void* pointer = reinterpret_cast<const void*>(address);
                if (heap.IsLive(pointer) != expected || SmallBlockHeap::HeapOf(pointer) != &heap)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "size " << c.size;
        EXPECT_EQ(heap.LiveBlocks(), live.size()) << c.size;
        EXPECT_EQ(heap.UsedBytes(), live.size() * c.size) << c.size;
        for (uintptr_t address : live)
            heap.Deallocate(reinterpret_cast<void*>(address));
        EXPECT_EQ(heap.LiveBlocks(), 0u) << c.size;
        EXPECT_EQ(heap.UsedBytes(), 0u) << c.size;
        EXPECT_FALSE(heap.IsLive(blocks.front())) << c.size;
    }
    int onStack = 0;
    EXPECT_EQ(SmallBlockHeap::HeapOf(&onStack), nullptr);
    EXPECT_EQ(SmallBlockHeap::HeapOf(nullptr), nullptr);
    EXPECT_EQ(SmallBlockHeap::SlotCapacity(&onStack), 0u);
}

// Released slots that sit in another thread's cache (more than it keeps of one class, so part
// goes back to the heap) are not live: the counts are right while that thread still runs, and
// after it ends.
TEST(SmallBlockHeap, CountsHoldWhileAnotherThreadKeepsReleasedSlots)
{
    std::atomic<size_t> peak{0};
    SmallBlockHeap heap(true, &peak, nullptr);
    std::vector<void*> blocks;
    size_t total = 0;
    for (size_t i = 0; i < 300; ++i)
    {
        const size_t size = i % 2 ? 40 : 200;
        blocks.push_back(heap.Allocate(size));
        total += size;
    }
    EXPECT_EQ(peak.load(), total);
    std::binary_semaphore released{0}, finish{0};
    size_t releasedBytes = 0;
    std::thread worker([&] {
        for (size_t i = 0; i < 250; ++i)
        {
            releasedBytes += i % 2 ? 40 : 200;
            heap.Deallocate(blocks[i]);
        }
        released.release();
        finish.acquire();
    });
    released.acquire();
    EXPECT_EQ(heap.LiveBlocks(), 50u);
    EXPECT_EQ(heap.UsedBytes(), total - releasedBytes);
    EXPECT_FALSE(heap.IsLive(blocks[0]));
    EXPECT_TRUE(heap.IsLive(blocks[250]));
    finish.release();
    worker.join();
    EXPECT_EQ(heap.LiveBlocks(), 50u);
    EXPECT_EQ(heap.UsedBytes(), total - releasedBytes);
    for (size_t i = 250; i < blocks.size(); ++i)
        heap.Deallocate(blocks[i]);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    EXPECT_EQ(heap.UsedBytes(), 0u);
    EXPECT_EQ(peak.load(), total);
}

// The peak counts the bytes every thread still holds. A thread that has come and gone leaves two
// caches (one holding 256 KB) when the main thread starts allocating: its 256 KB reach the peak
// together with the other thread's, to within the step by which one of several threads publishes.
TEST(SmallBlockHeap, ThePeakCountsAThreadStillHoldingBlocksAfterAnotherHasEnded)
{
    std::atomic<size_t> peak{0};
    SmallBlockHeap heap(true, &peak, nullptr);
    constexpr size_t kBlock = 1024, kBlocks = 256, kHeld = kBlock * kBlocks;
    std::binary_semaphore holding{0}, finish{0};
    std::vector<void*> held;
    std::thread holder([&] {
        for (size_t i = 0; i < kBlocks; ++i)
            held.push_back(heap.Allocate(kBlock));
        holding.release();
        finish.acquire();
        for (void* block : held)
            heap.Deallocate(block);
    });
    holding.acquire();
    std::thread([&] { heap.Deallocate(heap.Allocate(64)); }).join();
    EXPECT_EQ(peak.load(), kHeld);

    std::vector<void*> mine;
    for (size_t i = 0; i < kBlocks; ++i)
        mine.push_back(heap.Allocate(kBlock));
    EXPECT_EQ(heap.UsedBytes(), 2 * kHeld);
    EXPECT_GT(peak.load(), kHeld + kHeld / 2);
    EXPECT_LE(peak.load(), 2 * kHeld);
    for (void* block : mine)
        heap.Deallocate(block);
    finish.release();
    holder.join();
    EXPECT_EQ(heap.UsedBytes(), 0u);
    EXPECT_GT(peak.load(), kHeld + kHeld / 2);
}

// Two threads that take slots of one class in turns (each turn more than one refill) get them from
// spans of their own, so no block of one shares a span, let alone a cache line, with the other's. Once
// both have ended, their spans serve the next thread without a new one, and the counts stay exact.
TEST(SmallBlockHeap, ThreadsTakeSlotsFromSpansOfTheirOwn)
{
    SmallBlockHeap heap(true, nullptr, nullptr);
    constexpr int kTurns = 12, kPerTurn = 40;
    std::binary_semaphore turn[2] = {std::binary_semaphore{1}, std::binary_semaphore{0}};
    std::vector<void*> blocks[2];
    auto run = [&](int t) {
        for (int i = 0; i < kTurns; ++i)
        {
            turn[t].acquire();
            for (int k = 0; k < kPerTurn; ++k)
                blocks[t].push_back(heap.Allocate(48));
            if (t == 1 && i == kTurns - 1) // the last turn: both threads hold all their blocks
            {
                EXPECT_EQ(heap.LiveBlocks(), size_t(2 * kTurns * kPerTurn));
            }
            turn[1 - t].release();
        }
        if (t == 0)
            turn[0].acquire(); // until the check above
        for (void* block : blocks[t])
            heap.Deallocate(block);
    };
    std::thread first(run, 0), second(run, 1);
    first.join();
    second.join();
    std::set<uintptr_t> spans[2];
    for (int t = 0; t < 2; ++t)
        for (void* block : blocks[t])
            spans[t].insert(SpanStart(block));
    int shared = 0;
    for (uintptr_t span : spans[0])
        shared += int(spans[1].count(span));
    EXPECT_EQ(shared, 0);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    EXPECT_EQ(heap.UsedBytes(), 0u);

    std::vector<void*> later;
    for (int k = 0; k < 2 * kTurns * kPerTurn; ++k)
        later.push_back(heap.Allocate(48));
    int outside = 0;
    for (void* block : later)
        outside += int(!spans[0].count(SpanStart(block)) && !spans[1].count(SpanStart(block)));
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(heap.LiveBlocks(), later.size());
    EXPECT_EQ(heap.UsedBytes(), later.size() * 48);
    for (void* block : later)
        heap.Deallocate(block);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

// Four threads fill and empty blocks of every class at once, each releasing half of its
// neighbour's, so that refills, flushes and releases into other threads' spans of the same class
// and of different classes run side by side: no block is handed out twice, and the counts are
// exact with every block live, with none, and again once the threads have ended and their spans
// serve another.
TEST(SmallBlockHeap, ThreadsFillingAndEmptyingEveryClassAtOnceKeepTheCountsExact)
{
    SmallBlockHeap heap(true, nullptr, nullptr);
    constexpr int kThreads = 4;
    constexpr size_t kPerThread = 3000;
    auto sizeOf = [](size_t i) { return 1 + (i * 37) % SmallBlockHeap::kMaxSize; };
    std::vector<void*> blocks[kThreads];
    std::barrier filled(kThreads + 1), checked(kThreads + 1);
    auto run = [&](int t) {
        for (size_t i = 0; i < kPerThread; ++i)
            blocks[t].push_back(heap.Allocate(sizeOf(i + size_t(t))));
        filled.arrive_and_wait();
        checked.arrive_and_wait();
        const std::vector<void*>& next = blocks[(t + 1) % kThreads];
        for (size_t i = 0; i < kPerThread; ++i)
            heap.Deallocate(i % 2 ? next[i] : blocks[t][i]);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(run, t);
    filled.arrive_and_wait();
    std::set<void*> distinct;
    size_t bytes = 0, live = 0;
    for (int t = 0; t < kThreads; ++t)
        for (size_t i = 0; i < kPerThread; ++i)
        {
            distinct.insert(blocks[t][i]);
            bytes += sizeOf(i + size_t(t));
            live += heap.IsLive(blocks[t][i]);
        }
    EXPECT_EQ(distinct.size(), kThreads * kPerThread);
    EXPECT_EQ(live, kThreads * kPerThread);
    EXPECT_EQ(heap.LiveBlocks(), kThreads * kPerThread);
    EXPECT_EQ(heap.UsedBytes(), bytes);
    checked.arrive_and_wait();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    EXPECT_EQ(heap.UsedBytes(), 0u);

    std::vector<void*> again;
    bytes = 0;
    for (size_t i = 0; i < kPerThread; ++i)
    {
        again.push_back(heap.Allocate(sizeOf(i)));
        bytes += sizeOf(i);
    }
    EXPECT_EQ(std::set<void*>(again.begin(), again.end()).size(), again.size());
    EXPECT_EQ(heap.LiveBlocks(), again.size());
    EXPECT_EQ(heap.UsedBytes(), bytes);
    for (void* block : again)
        heap.Deallocate(block);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    EXPECT_EQ(heap.UsedBytes(), 0u);
}

// Once every slot a span handed out is back in its pool (here another thread released them all
// and ended), the span is carved again from its first slot: the owner's next refill takes the
// span's first slots in address order, not the pool's scrambled order, and the counts stay exact.
TEST(SmallBlockHeap, ASpanWhoseSlotsAllCameBackStartsOverFromItsFirstSlot)
{
    SmallBlockHeap heap(true, nullptr, nullptr);
    constexpr size_t kSize = 48, kSlot = 64, kCount = 96; // three whole refills: the bin is empty after
    std::vector<void*> blocks;
    for (size_t i = 0; i < kCount; ++i)
        blocks.push_back(heap.Allocate(kSize));
    uintptr_t first = UINTPTR_MAX;
    for (void* block : blocks)
        first = std::min(first, reinterpret_cast<uintptr_t>(block));
    EXPECT_EQ(first, SpanStart(blocks[0]) + SmallBlockHeap::kFirstBlock);
    std::thread releaser([&] {
        for (size_t i = 0; i < kCount; ++i)
            heap.Deallocate(blocks[(i * 37) % kCount]);
    });
    releaser.join();
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    for (void* block : blocks)
        EXPECT_FALSE(heap.IsLive(block));

    std::set<uintptr_t> taken, expected;
    std::vector<void*> again;
    for (size_t i = 0; i < 32; ++i)
    {
        again.push_back(heap.Allocate(kSize));
        taken.insert(reinterpret_cast<uintptr_t>(again.back()));
        expected.insert(first + i * kSlot);
    }
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(heap.LiveBlocks(), 32u);
    EXPECT_EQ(heap.UsedBytes(), 32 * kSize);
    size_t live = 0;
    for (void* block : blocks)
        live += heap.IsLive(block);
    EXPECT_EQ(live, 32u);
    // The span's other slots are handed out after, once each.
    for (size_t i = 32; i < 200; ++i)
        again.push_back(heap.Allocate(kSize));
    EXPECT_EQ(std::set<void*>(again.begin(), again.end()).size(), again.size());
    for (void* block : again)
        heap.Deallocate(block);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    EXPECT_EQ(heap.UsedBytes(), 0u);
}

// A thread that outlives a heap must not reach that heap's cache through a later heap in the
// same place of the heap table: the heap that goes clears the entry in every thread.
TEST(SmallBlockHeap, AHeapThatGoesClearsItsCacheInThreadsThatStay)
{
    auto first = std::make_unique<SmallBlockHeap>(true, nullptr, nullptr);
    std::unique_ptr<SmallBlockHeap> second;
    std::binary_semaphore toWorker{0}, toMain{0};
    bool liveInSecond = false;
    size_t usedInSecond = 0;
    std::thread worker([&] {
        first->Deallocate(first->Allocate(64)); // this thread now has a cache of the first heap
        toMain.release();
        toWorker.acquire();
        void* block = second->Allocate(64);
        liveInSecond = second->IsLive(block);
        usedInSecond = second->UsedBytes();
        second->Deallocate(block);
        toMain.release();
    });
    toMain.acquire();
    first.reset();
    second = std::make_unique<SmallBlockHeap>(true, nullptr, nullptr);
    toWorker.release();
    toMain.acquire();
    worker.join();
    EXPECT_TRUE(liveInSecond);
    EXPECT_EQ(usedInSecond, 64u);
    EXPECT_EQ(second->UsedBytes(), 0u);
    EXPECT_EQ(second->LiveBlocks(), 0u);
}
} // namespace

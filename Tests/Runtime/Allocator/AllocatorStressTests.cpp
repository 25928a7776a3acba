// Four threads allocating, filling, checking and releasing at once, including blocks that other
// threads made: the per-thread caches, the lock-free ownership lookup and the counters must agree.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/VeltoDefaultAllocator.h"

namespace
{
constexpr int kThreads = 4;
constexpr int kSteps = 20000;
constexpr size_t kWindow = 64;

struct Block
{
    unsigned char* data;
    size_t size;
    unsigned char seed;
};

void Fill(const Block& b) { std::memset(b.data, b.seed, b.size); }
bool Intact(const Block& b)
{
    for (size_t i = 0; i < b.size; ++i)
        if (b.data[i] != b.seed)
            return false;
    return true;
}

// Blocks handed between threads, so that releases also happen away from the allocating thread.
class Exchange
{
public:
    void Put(const Block& b)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Blocks.push_back(b);
    }
    bool Take(Block& b)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Blocks.empty())
            return false;
        b = m_Blocks.back();
        m_Blocks.pop_back();
        return true;
    }

private:
    std::mutex m_Mutex;
    std::vector<Block> m_Blocks;
};

// Runs the churn on four threads; `take` and `give` are the allocation path under test, `owns`
// its ownership test. Returns the number of faults seen (corrupt contents, ownership wrong).
template <typename Take, typename Give, typename Owns>
int Churn(Take take, Give give, Owns owns, void (*threadStart)(), void (*threadEnd)())
{
    Exchange exchange;
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            if (threadStart)
                threadStart();
            std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1u);
            std::vector<Block> live(kWindow, Block{nullptr, 0, 0});
            for (int step = 0; step < kSteps; ++step)
            {
                Block& slot = live[random() % kWindow];
                if (slot.data)
                {
                    if (!Intact(slot) || !owns(slot.data))
                        ++faults;
                    if (random() % 4 == 0)
                        exchange.Put(slot); // another thread releases it
                    else
                        give(slot.data);
                }
                Block foreign;
                if (exchange.Take(foreign))
                {
                    if (!Intact(foreign) || !owns(foreign.data))
                        ++faults;
                    give(foreign.data);
                }
                // Mostly small blocks, some past the small-block limit.
                const size_t size = random() % 16 == 0 ? 1025 + random() % 4000 : 1 + random() % 600;
                slot = Block{static_cast<unsigned char*>(take(size)), size, static_cast<unsigned char>(random())};
                if (!slot.data)
                {
                    ++faults;
                    continue;
                }
                Fill(slot);
            }
            for (Block& b : live)
                if (b.data)
                {
                    if (!Intact(b))
                        ++faults;
                    give(b.data);
                }
            if (threadEnd)
                threadEnd();
        });
    for (std::thread& thread : threads)
        thread.join();
    Block rest;
    while (exchange.Take(rest))
    {
        if (!Intact(rest) || !owns(rest.data))
            ++faults;
        give(rest.data);
    }
    return faults;
}

TEST(AllocatorStress, FourThreadsShareTheDefaultAllocator)
{
    VeltoDefaultAllocator allocator("stress");
    const int faults = Churn([&](size_t size) { return allocator.Allocate(size, 16); },
                             [&](void* block) { allocator.Deallocate(block); },
                             [&](const void* block) { return allocator.Contains(block); }, nullptr, nullptr);
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    EXPECT_EQ(allocator.GetReservedSizeTotal(), 0u);
    EXPECT_GT(allocator.GetPeakAllocatedMemorySize(), 0u);
}

MemoryManager* g_Manager = nullptr;

TEST(AllocatorStress, FourThreadsThroughTheMemoryManagerUnderMixedLabels)
{
    MemoryManager manager;
    manager.ThreadInitialize(0);
    g_Manager = &manager;
    const size_t defaultBefore = manager.GetAllocator(kMemDefault)->GetAllocatedMemorySize(); // this thread's stack
    // (Temporary blocks belong to their thread, so TempAlloc is not among them.)
    const MemLabelId labels[] = {kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture, kMemProfiler};
    std::atomic<unsigned> next{0};
    // Released under a label other than the one it was made with now and then: the owner still
    // gets it back.
    const int faults = Churn(
        [&](size_t size) { return manager.Allocate(size, 16, labels[next++ % 5]); },
        [&](void* block) { manager.Deallocate(block, labels[next++ % 4]); },
        [&](const void* block) { return manager.GetAllocatorContainingPtr(block) != nullptr; },
        [] { g_Manager->ThreadInitialize(0); }, [] { g_Manager->ThreadCleanup(); });
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(manager.GetAllocator(kMemDefault)->GetAllocatedMemorySize(), defaultBefore);
    for (MemLabelId label : {kMemBaseObject, kMemTexture, kMemProfiler})
        EXPECT_EQ(manager.GetAllocator(label)->GetAllocatedMemorySize(), 0u) << GetMemLabelName(label);
    manager.ThreadCleanup();
    g_Manager = nullptr;
}
} // namespace

// Small-block churn: the default allocator of most labels against the system's malloc and free,
// plus the fallback heap's TLSF pools. Blocks of 16 to 256 bytes are replaced at random in a window
// of live blocks, the common pattern of short-lived engine objects.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/VeltoDefaultAllocator.h"
#include "bench/BenchParts.h"

namespace
{
constexpr size_t kWindow = 1024;

struct Churn
{
    std::vector<size_t> sizes;
    std::vector<size_t> slots;
    Churn()
    {
        std::mt19937 random(11);
        for (int i = 0; i < 4096; ++i)
        {
            sizes.push_back(16 + random() % 241);
            slots.push_back(random() % kWindow);
        }
    }
};

template <typename AllocateFn, typename FreeFn>
void RunChurn(benchmark::State& state, AllocateFn allocate, FreeFn release)
{
    static const Churn churn;
    std::vector<void*> live(kWindow, nullptr);
    size_t step = 0;
    for (auto _ : state)
    {
        const size_t index = step++ & 4095;
        void*& slot = live[churn.slots[index]];
        release(slot);
        slot = allocate(churn.sizes[index]);
        benchmark::DoNotOptimize(slot);
    }
    for (void* block : live)
        release(block);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_SystemMallocChurn(benchmark::State& state)
{
    RunChurn(state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}

void BM_DefaultAllocatorChurn(benchmark::State& state)
{
    static VeltoDefaultAllocator allocator("ALLOC_DEFAULT");
    RunChurn(state, [](size_t size) { return allocator.Allocate(size, 16); },
             [](void* block) { allocator.Deallocate(block); });
}

void BM_DynamicHeapChurn(benchmark::State& state)
{
    static DynamicHeapAllocator allocator(0x100000, 0, true, "ALLOC_FALLBACK");
    RunChurn(state, [](size_t size) { return allocator.Allocate(size, 16); },
             [](void* block) { allocator.Deallocate(block); });
}

// Release through the memory manager adds the label lookup and the ownership test.
void BM_ManagerDefaultLabelChurn(benchmark::State& state)
{
    RunChurn(state, [](size_t size) { return GetMemoryManager().Allocate(size, 16, kMemDefault); },
             [](void* block) { GetMemoryManager().Deallocate(block, kMemDefault); });
}
} // namespace

BENCHMARK(BM_SystemMallocChurn);
BENCHMARK(BM_DefaultAllocatorChurn);
BENCHMARK(BM_DynamicHeapChurn);
BENCHMARK(BM_ManagerDefaultLabelChurn);
BENCHMARK(BM_SystemMallocChurn)->Threads(4);
BENCHMARK(BM_DefaultAllocatorChurn)->Threads(4);

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Cost of the memory manager's common paths: a labelled allocation and release, a temporary
// allocation, a release under the wrong label (found by search), and a global new/delete.
#include <benchmark/benchmark.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "bench/BenchParts.h"

namespace
{
void AllocateAndRelease(benchmark::State& state, MemLabelId label, MemLabelId releaseLabel)
{
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        void* block = malloc_internal(size, 16, label, 0, "", __LINE__);
        benchmark::DoNotOptimize(block);
        free_alloc_internal(block, releaseLabel);
    }
}

void BM_LabelledAllocation(benchmark::State& state) { AllocateAndRelease(state, kMemDefault, kMemDefault); }
void BM_TempAllocation(benchmark::State& state) { AllocateAndRelease(state, kMemTempAlloc, kMemTempAlloc); }
void BM_ReleaseBySearch(benchmark::State& state) { AllocateAndRelease(state, kMemProfiler, kMemDefault); }

void BM_GlobalNewDelete(benchmark::State& state)
{
    for (auto _ : state)
    {
        int* value = new int(1);
        benchmark::DoNotOptimize(value);
        delete value;
    }
}
} // namespace

BENCHMARK(BM_LabelledAllocation)->Arg(16)->Arg(4096);
BENCHMARK(BM_TempAllocation)->Arg(16)->Arg(4096);
BENCHMARK(BM_ReleaseBySearch)->Arg(16);
BENCHMARK(BM_GlobalNewDelete);

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    return 0;
}

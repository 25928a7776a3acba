// Collection cost: a full collection over a heap of live lists of references, and allocation plus
// collection of short-lived objects (the per-frame garbage case).
#include <benchmark/benchmark.h>

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/String.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
using Strings = zx::List<zx::Ref<zx::String>>;

// The rooted list keeps all its strings reachable, so each timed pass has to walk the whole heap
// and finds none of them to reclaim. The item rate is therefore live strings visited per second.
void CollectLiveHeap(benchmark::State& state)
{
    const int64_t count = state.range(0);
    zx::Root<Strings> live(zx::New<Strings>());
    for (int64_t i = 0; i < count; ++i)
        live->Add(zx::Str("live"));
    // Takes away whatever building the list left unreachable, so the first timed pass meets the
    // same heap as the later ones.
    zx::Collector::Collect();
    for (auto _ : state)
        benchmark::DoNotOptimize(zx::Collector::Collect());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(CollectLiveHeap)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void AllocateAndCollectGarbage(benchmark::State& state)
{
    const int64_t count = state.range(0);
    for (auto _ : state)
    {
        // No reference outlives its statement, so all these strings are garbage by the time of the
        // collection below, which is timed along with them.
        for (int64_t i = 0; i < count; ++i)
            benchmark::DoNotOptimize(zx::Str("garbage").Get());
        zx::Collector::Collect();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AllocateAndCollectGarbage)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    return 0;
}

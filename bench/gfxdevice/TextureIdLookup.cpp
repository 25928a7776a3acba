// Texture-id lookups, one per texture bind: the device's id map against std::unordered_map holding
// the same ids. Ids are handed out in order, as the device does, and looked up in a shuffled order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "bench/BenchParts.h"

namespace
{
struct Ids
{
    std::vector<intptr_t> lookups;
    explicit Ids(int count)
    {
        for (int i = 1; i <= count; ++i)
            lookups.push_back(i);
        std::shuffle(lookups.begin(), lookups.end(), std::mt19937(7));
    }
};

void BM_TextureIdMapLookup(benchmark::State& state)
{
    const Ids ids(int(state.range(0)));
    TextureIdMap::Initialize();
    for (intptr_t id : ids.lookups)
        TextureIdMap::UpdateTexture(TextureID(id), id * 3);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(TextureIdMap::QueryNativeTexture(TextureID(ids.lookups[i])));
        i = i + 1 == ids.lookups.size() ? 0 : i + 1;
    }
    for (intptr_t id : ids.lookups)
        TextureIdMap::RemoveTexture(TextureID(id));
}
BENCHMARK(BM_TextureIdMapLookup)->Arg(64)->Arg(1024)->Arg(16384);

template <class Hash>
void BM_UnorderedMapLookup(benchmark::State& state)
{
    const Ids ids(int(state.range(0)));
    std::unordered_map<intptr_t, intptr_t, Hash> map;
    for (intptr_t id : ids.lookups)
        map[id] = id * 3;
    size_t i = 0;
    for (auto _ : state)
    {
        auto it = map.find(ids.lookups[i]);
        benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
        i = i + 1 == ids.lookups.size() ? 0 : i + 1;
    }
}
// The standard identity hash, and the map's own hash for a like-for-like table comparison.
BENCHMARK_TEMPLATE(BM_UnorderedMapLookup, std::hash<intptr_t>)->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK_TEMPLATE(BM_UnorderedMapLookup, TextureIdMap::TextureIDHashFunctor)->Arg(64)->Arg(1024)->Arg(16384);
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    return 0;
}

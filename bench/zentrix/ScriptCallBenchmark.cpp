// Script calls and small script objects, with the memory manager started as the player does:
// - an outermost zentrix_runtime_invoke of a void method against the same call inside an open
//   runtime scope (the entry gate's cost is the difference);
// - a call returning a boxed int (one small object each) and small object allocation alone;
// - a full collection over 100,000 live objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/String.h"
#include "Platform/Zentrix/ZentrixApi.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace zbench
{
// The script class being called. Its methods do almost nothing, so the timings show the cost of
// the call itself.
class Ticker : public zx::Object
{
public:
    // The names given here are the ones Calls looks up with FindMethod, so a rename has to be made
    // in both places.
    static void Describe(zx::ClassBuilder<Ticker>& b)
    {
        b.Field("ticks", &Ticker::ticks).Public();
        b.Method<&Ticker::Tick>("Tick");
        b.Method<&Ticker::Value>("Value");
    }
    void Tick() { ++ticks; }
    // Returns a value type, which the invoke has to box; Tick returns nothing and so leaves no
    // object behind.
    int32_t Value() { return ticks; }
    int32_t ticks;
};
} // namespace zbench

namespace
{
struct Calls
{
    // The order matters: the class is registered before it is looked up, and its methods are found
    // before any benchmark invokes them.
    Calls()
    {
        zx::RegisterClass<zbench::Ticker, zx::Object>(zx::kGameImageName, "", "BenchTicker");
        klass = zx::ClassOf<zbench::Ticker>();
        tick = klass->FindMethod("Tick");
        value = klass->FindMethod("Value");
        // The handle is never released. It keeps the ticker alive through the collections the
        // benchmarks run, which the plain object pointer beside it relies on.
        handle = zx::Collector::NewHandle(zx::New<zbench::Ticker>().Get());
        object = zx::Collector::GetHandleTarget(handle);
    }
    zx::Class* klass;
    ZentrixMethod* tick;
    ZentrixMethod* value;
    uint32_t handle;
    zx::Object* object;
};

Calls& GetCalls()
{
    // Built on the first call. main makes that call before the benchmarks start, so registration
    // and lookup stay out of the timings.
    static Calls s_Calls;
    return s_Calls;
}

constexpr int kCallsPerRound = 2000000;
// Each allocation leaves a box behind, and a round asks for no collection midway, so this also
// sets how much garbage one round piles up.
constexpr int kAllocationsPerRound = 200000;

// No scope is open here, so each of the calls goes through the entry gate by itself.
double OutermostInvokes()
{
    Calls& c = GetCalls();
    ZentrixException* exception = nullptr;
    return bench::Seconds([&] {
        for (int i = 0; i < kCallsPerRound; ++i)
            benchmark::DoNotOptimize(zentrix_runtime_invoke(c.tick, c.object, nullptr, &exception));
    });
}

double InScopeInvokes()
{
    Calls& c = GetCalls();
    ZentrixException* exception = nullptr;
    // Opened before the clock starts, so the round pays for the nested calls but not for entering
    // the scope.
    zx::RuntimeScope scope;
    return bench::Seconds([&] {
        for (int i = 0; i < kCallsPerRound; ++i)
            benchmark::DoNotOptimize(zentrix_runtime_invoke(c.tick, c.object, nullptr, &exception));
    });
}

// Allocation of small objects (boxed ints) alone, collected between rounds outside the timing.
double BoxAllocations()
{
    // Reclaims the boxes of the previous round before the clock starts, so rounds begin from a
    // similar heap.
    zx::Collector::Collect();
    zx::RuntimeScope scope;
    return bench::Seconds([] {
        for (int i = 0; i < kAllocationsPerRound; ++i)
            benchmark::DoNotOptimize(zx::Box(int32_t(i)).Get());
    });
}

// The system's zero-filled allocation of the same size, as a yardstick.
double CallocAllocations()
{
    // Static, so the pointer table is allocated once, outside the timing, and the lambda can use
    // it without a capture.
    static std::vector<void*> blocks(kAllocationsPerRound);
    const double seconds = bench::Seconds([] {
        for (int i = 0; i < kAllocationsPerRound; ++i)
            blocks[size_t(i)] = std::calloc(1, 32);
    });
    // Freed after the clock has stopped, so only calloc is measured, just as the boxed side leaves
    // its collection out.
    for (void* block : blocks)
        std::free(block);
    return seconds;
}

void BM_OutermostInvokeVoid(benchmark::State& state)
{
    Calls& c = GetCalls();
    ZentrixException* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(zentrix_runtime_invoke(c.tick, c.object, nullptr, &exception));
}
BENCHMARK(BM_OutermostInvokeVoid);

void BM_InScopeInvokeVoid(benchmark::State& state)
{
    Calls& c = GetCalls();
    ZentrixException* exception = nullptr;
    zx::RuntimeScope scope;
    for (auto _ : state)
        benchmark::DoNotOptimize(zentrix_runtime_invoke(c.tick, c.object, nullptr, &exception));
}
BENCHMARK(BM_InScopeInvokeVoid);

void BM_InvokeReturningBoxedInt(benchmark::State& state)
{
    Calls& c = GetCalls();
    ZentrixException* exception = nullptr;
    int64_t n = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(zentrix_runtime_invoke(c.value, c.object, nullptr, &exception));
        // Each call leaves a boxed int behind. Collecting after every 100,000 calls, with the
        // clock paused, keeps the heap bounded without charging the collection to the calls.
        if (++n % 100000 == 0)
        {
            state.PauseTiming();
            zx::Collector::Collect();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InvokeReturningBoxedInt);

void BM_SmallObjectAllocation(benchmark::State& state)
{
    // Held for the whole run, so the loop measures allocation inside an open scope, as
    // BoxAllocations does.
    zx::RuntimeScope scope;
    int64_t n = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(zx::Box(int32_t(n)).Get());
        if (++n % 100000 == 0)
        {
            state.PauseTiming();
            zx::Collector::Collect();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SmallObjectAllocation);

void BM_Collect100000LiveObjects(benchmark::State& state)
{
    using Strings = zx::List<zx::Ref<zx::String>>;
    zx::Root<Strings> live(zx::New<Strings>());
    for (int i = 0; i < 100000; ++i)
        live->Add(zx::Str("live"));
    // Clears what filling the list left over, so the timed passes see only a steady live heap.
    zx::Collector::Collect();
    for (auto _ : state)
        benchmark::DoNotOptimize(zx::Collector::Collect());
}
BENCHMARK(BM_Collect100000LiveObjects)->Unit(benchmark::kMicrosecond);
} // namespace

// The memory manager starts first, because GetCalls already allocates a script object, and this
// thread is marked as the main one before that happens.
int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    zx::Collector::SetMainThread(true);
    GetCalls();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    // Read after Initialize, which removes the benchmark library's own flags from the arguments.
    const int rounds = bench::RoundsArgument(argc, argv);
    const std::vector<double> invoke = bench::RatioRounds(
        "Outermost invoke of a void method against the same call in an open scope", rounds,
        {{"in scope", &InScopeInvokes}, {"outermost", &OutermostInvokes}});
    std::vector<double> box;
    // Turns a round's seconds into nanoseconds per allocation: 0.01 s over 200,000 boxes gives 50
    // ns. These rounds are separate from the ones the ratio below runs for itself.
    for (int r = 0; r < rounds; ++r)
        box.push_back(BoxAllocations() / kAllocationsPerRound * 1e9);
    bench::RatioRounds("Small script object (boxed int) against calloc of 32 bytes", rounds,
                       {{"calloc", &CallocAllocations}, {"boxed int", &BoxAllocations}});
    std::printf("  small script object: median %.1f ns per allocation\n", bench::Median(box));
    benchmark::Shutdown();
    return 0;
}

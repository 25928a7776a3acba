// Shared by the benchmark programs: start-up of the memory manager as the player does it, and
// ratio rounds that time an engine path against its reference in the same process, in rotating
// order, and print the median ratio with its spread.
//
// Each round is timed twice: by the CPU time of the process (what the work costs, which stays
// meaningful on a loaded machine, where a program waits for a core for a good part of its wall
// time) and by the wall clock (which also shows waiting on locks). Both ratios are printed.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "bench/BenchParts.h"

namespace bench
{
// The player's start-up order: this thread becomes the main thread, then the memory manager
// creates its allocators and is active from here on.
inline void StartMemoryManagerAsPlayer()
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    MemoryManager::StaticInitialize();
}

// The main of a benchmark program of engine code: the memory manager started as the player starts
// it, then the registered benchmarks.
inline int RunAsPlayer(int argc, char** argv)
{
    StartMemoryManagerAsPlayer();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::RunBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// One timed variant: `run` does one round's work and returns what bench::Seconds() measured of
// it (so set-up outside the measured part can be left out).
struct Variant
{
    std::string name;
    std::function<double()> run;
};

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

inline double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The wall time of the last Seconds() call on this thread (Seconds returns the CPU time).
inline double& LastWallSeconds()
{
    static thread_local double seconds = 0;
    return seconds;
}

namespace detail
{
inline void PrintRatios(const char* clock, const std::vector<Variant>& variants, const std::vector<std::vector<double>>& times,
                        std::vector<double>* medians)
{
    const size_t count = variants.size();
    const size_t rounds = times[0].size();
    std::printf("  -- %s\n", clock);
    for (size_t v = 0; v < count; ++v)
    {
        std::printf("  %-44s median %10.3f us\n", variants[v].name.c_str(), Median(times[v]) * 1e6);
        if (v == 0)
            continue;
        std::vector<double> ratios;
        for (size_t r = 0; r < rounds; ++r)
            ratios.push_back(times[v][r] / times[0][r]);
        const double median = Median(ratios);
        if (medians)
            medians->push_back(median);
        std::printf("  ratio %-38s median %.3f  (min %.3f, max %.3f)\n",
                    (variants[v].name + " / " + variants[0].name).c_str(), median,
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    }
}
} // namespace detail

// The number of rounds a `--rounds=N` argument asks for (the first one that reads), else `fallback`.
inline int RoundsArgument(int argc, char** argv, int fallback = 11)
{
    int rounds = fallback;
    for (int i = 1; i < argc; ++i)
        if (std::sscanf(argv[i], "--rounds=%d", &rounds) == 1)
            break;
    return rounds;
}

// Runs `rounds` rounds; in round r the variants start at index r (mod count), so none is always
// first or last. Before the first round each variant runs once untimed, so that no round times a
// scene's first-use set-up (made on a variant's first call) or cold caches. Prints per variant and
// clock the median time and, for every variant after the first, its ratio to variant 0 (the
// reference): median, lowest and highest over the rounds. Returns the median CPU-time ratios.
inline std::vector<double> RatioRounds(const std::string& title, int rounds, const std::vector<Variant>& variants)
{
    const size_t count = variants.size();
    rounds = rounds < 1 ? 1 : rounds;
    for (const Variant& variant : variants)
        variant.run();
    std::vector<std::vector<double>> cpu(count), wall(count);
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < count; ++k)
        {
            const size_t v = (static_cast<size_t>(r) + k) % count;
            cpu[v].push_back(variants[v].run());
            wall[v].push_back(LastWallSeconds());
        }
    std::printf("\n== %s (%d rounds, %u hardware threads) ==\n", title.c_str(), rounds,
                std::thread::hardware_concurrency());
    std::vector<double> medians;
    detail::PrintRatios("process CPU time", variants, cpu, &medians);
    detail::PrintRatios("wall time", variants, wall, nullptr);
    std::fflush(stdout);
    return medians;
}

// Runs `work`; returns the process CPU seconds it took and keeps its wall seconds for
// LastWallSeconds().
template <typename F>
double Seconds(F&& work)
{
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    LastWallSeconds() = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ProcessCpuSeconds() - cpuStart;
}

// One variant of a lockstep round: `step` runs one step of the variant's own scene.
struct Stepper
{
    std::string name;
    std::function<void()> step;
};

// Lockstep rounds: in each round every variant's scene is alive at once and they take turns a
// step at a time (step i starts at variant i mod count), each step timed on its own. Where the
// machine's pace drifts over seconds (other guests on a shared host), whole rounds one after the
// other meet different paces; scenes that take turns every few milliseconds meet the same one.
// `makeRound(r)` gives round r's steppers (fresh scenes or the same ones, as the caller needs).
// Prints per variant the median step time and, for every variant after the first, the median,
// lowest and highest over the rounds of its round total against variant 0's. Returns each
// variant's CPU-time totals, one a round.
inline std::vector<std::vector<double>> LockstepRounds(const std::string& title, int rounds, int steps, int stepsATurn,
                                                       const std::function<std::vector<Stepper>(int)>& makeRound)
{
    rounds = rounds < 1 ? 1 : rounds;
    stepsATurn = stepsATurn < 1 ? 1 : stepsATurn;
    std::vector<Variant> names;
    std::vector<std::vector<double>> cpu, wall;
    for (int r = 0; r < rounds; ++r)
    {
        std::vector<Stepper> steppers = makeRound(r);
        const size_t count = steppers.size();
        if (r == 0)
        {
            for (const Stepper& s : steppers)
                names.push_back({s.name, {}});
            cpu.resize(count);
            wall.resize(count);
        }
        std::vector<double> cpuTotal(count, 0.0), wallTotal(count, 0.0);
        for (int i = 0; i < steps; i += stepsATurn)
        {
            const int n = std::min(stepsATurn, steps - i);
            for (size_t k = 0; k < count; ++k)
            {
                const size_t v = (static_cast<size_t>(i / stepsATurn) + k) % count;
                cpuTotal[v] += Seconds([&] {
                    for (int j = 0; j < n; ++j)
                        steppers[v].step();
                });
                wallTotal[v] += LastWallSeconds();
            }
        }
        for (size_t v = 0; v < count; ++v)
        {
            cpu[v].push_back(cpuTotal[v] / steps);
            wall[v].push_back(wallTotal[v] / steps);
        }
    }
    std::printf("\n== %s (%d lockstep rounds of %d steps, %u hardware threads) ==\n", title.c_str(), rounds, steps,
                std::thread::hardware_concurrency());
    detail::PrintRatios("process CPU time, a step", names, cpu, nullptr);
    detail::PrintRatios("wall time, a step", names, wall, nullptr);
    std::fflush(stdout);
    return cpu;
}
} // namespace bench

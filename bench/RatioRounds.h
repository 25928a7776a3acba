// Shared by the benchmark programs: start-up of the memory manager as the player does it, and
// ratio rounds that time an engine path against its reference in the same process, in rotating
// order, and print the median ratio with its spread.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"

namespace bench
{
// The player's start-up order: this thread becomes the main thread, then the memory manager
// creates its allocators and is active from here on.
inline void StartMemoryManagerAsPlayer()
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    MemoryManager::StaticInitialize();
}

// One timed variant: `run` does one round's work and returns the seconds it took (so set-up
// outside the measured part can be left out).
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

// Runs `rounds` rounds; in round r the variants start at index r (mod count), so none is always
// first or last. Prints per variant the median time and, for every variant after the first,
// its ratio to variant 0 (the reference): median, lowest and highest over the rounds.
inline std::vector<double> RatioRounds(const std::string& title, int rounds, const std::vector<Variant>& variants)
{
    const size_t count = variants.size();
    rounds = rounds < 1 ? 1 : rounds;
    std::vector<std::vector<double>> times(count);
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < count; ++k)
        {
            const size_t v = (static_cast<size_t>(r) + k) % count;
            times[v].push_back(variants[v].run());
        }
    std::printf("\n== %s (%d rounds, %u hardware threads) ==\n", title.c_str(), rounds,
                std::thread::hardware_concurrency());
    std::vector<double> medians;
    for (size_t v = 0; v < count; ++v)
    {
        std::printf("  %-44s median %10.3f us\n", variants[v].name.c_str(), Median(times[v]) * 1e6);
        if (v == 0)
            continue;
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r)
            ratios.push_back(times[v][static_cast<size_t>(r)] / times[0][static_cast<size_t>(r)]);
        const double median = Median(ratios);
        medians.push_back(median);
        std::printf("  ratio %-38s median %.3f  (min %.3f, max %.3f)\n",
                    (variants[v].name + " / " + variants[0].name).c_str(), median,
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    }
    std::fflush(stdout);
    return medians;
}

template <typename F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace bench

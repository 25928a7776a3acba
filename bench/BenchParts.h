// A benchmark program holds every file of one bench/ folder, each file a part (bench_camera holds
// bench/camera/ShadowBenchmark.cpp as the part ShadowBenchmark). The build compiles each file through a
// generated wrapper that renames its main to the part's main and hands its registered benchmarks to
// HoldForPart, so a file reads as a program of its own. bench/BenchMain.cpp picks the parts to run;
// each runs in a process of its own with only its own benchmarks registered. The parts of a folder link
// into one program: file-local helpers and types go in an anonymous namespace (or are static), since
// two files' global names would meet at the link. The parts also compile as one translation unit (see
// velto_benchmarks in CMakeLists.txt), each file inside a namespace of its own after its headers: a file
// includes its headers at its top, and a file that declares a name extern (which would land in that
// namespace) compiles on its own.
#pragma once

#include <cstddef>

#include <benchmark/benchmark.h>

#include "bench/BenchParts.h"

namespace bench
{
// An option a part reads itself, besides the benchmark library's flags and --rounds=N. A part file that
// has some lists them in `const bench::Option kPartOptions[]` at file scope (the build finds the table and
// hands it to the program's list of parts); the program refuses every argument that neither the library
// nor a part it runs takes, before any part starts.
struct Option
{
    const char* name;  // "--runs"; one ending in '*' takes every option that starts with the rest
    const char* value; // nullptr: the name alone; "N": --name=N, a whole number from min to max; else
                       // --name=VALUE, any text (the word is what the help shows)
    long min, max;
    const char* help;
};

struct Options
{
    const Option* options;
    size_t count;
};

struct Part
{
    const char* name;
    int (*main)(int argc, char** argv);
    Options (*options)(); // nullptr for a part that takes only the common options
    bool readsRounds;     // whether it reads the common --rounds=N (the build sees it in the file)
};

// Keeps `benchmark` (registered by a file of part `part`) until the program runs that part.
benchmark::internal::Benchmark* HoldForPart(const char* part, benchmark::internal::Benchmark* benchmark);

// Runs the registered benchmarks as bench::RunBenchmarks() does, but in CSV (to the terminal
// or a --benchmark_out file) with a column for every counter any benchmark sets: the library's CSV
// reporter writes its header from the first benchmark and aborts on a counter a later one adds. Every
// part calls this one.
size_t RunBenchmarks();

// A check that a ratio's two sides did the same work found they did not: the part still prints its
// figures, but its program then exits with a failure, so a script never reads such a ratio as good.
void NoteDifferentWork();
// "yes" for a same-work check that held, "NO" (noted as above) for one that did not.
inline const char* SameWorkVerdict(bool same)
{
    if (!same)
        NoteDifferentWork();
    return same ? "yes" : "NO";
}
} // namespace bench

// The library's BENCHMARK_MAIN, running the benchmarks through bench::RunBenchmarks.
#undef BENCHMARK_MAIN
#define BENCHMARK_MAIN()                                                                                        \
    int main(int argc, char** argv)                                                                             \
    {                                                                                                           \
        ::benchmark::Initialize(&argc, argv);                                                                   \
        if (::benchmark::ReportUnrecognizedArguments(argc, argv))                                               \
            return 1;                                                                                           \
        ::bench::RunBenchmarks();                                                                               \
        ::benchmark::Shutdown();                                                                                \
        return 0;                                                                                               \
    }                                                                                                           \
    int main(int, char**)

// The program's parts, in file-name order (generated with the program).
extern const bench::Part kBenchParts[];
extern const size_t kBenchPartCount;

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

namespace bench
{
struct Part
{
    const char* name;
    int (*main)(int argc, char** argv);
};

// Keeps `benchmark` (registered by a file of part `part`) until the program runs that part.
benchmark::internal::Benchmark* HoldForPart(const char* part, benchmark::internal::Benchmark* benchmark);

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

// The program's parts, in file-name order (generated with the program).
extern const bench::Part kBenchParts[];
extern const size_t kBenchPartCount;

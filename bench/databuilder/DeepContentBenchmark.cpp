// What deep and large content costs, at two sizes ten times apart, and the quotient of the two times (linear
// cost reads about 10): the data builder writing a level of 20,000 and of 200,000 game objects (side by side,
// as one parent chain, and side by side as cubes with a mesh and a material each), and velto-player loading, playing two frames of and destroying a level whose
// objects form one chain 10,000 and 100,000 deep (a child process each, headless, its CPU time).
//   ./build/default/bench_databuilder DeepContentBenchmark
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Tools/DataBuilder/DeepContentData.h"
#include "bench/RatioRounds.h"

// Takes wall-clock time for writing levels and child-process CPU time for playing them, then
// prints the medians as pairs. main runs the registered benchmark first, then its own rounds, in
// which WriteSeconds calls the data builder and PlayerSeconds starts the player on a folder
// written beforehand. Everything goes below one scratch folder, which ScratchFolder makes on first
// use and main removes at the end. The player half exists only when VELTO_PLAYER_PROGRAM is
// defined at build time.
extern char** environ;

namespace
{
std::string ScratchFolder()
{
    // The lambda runs once per process, so later calls return the same folder. mkdtemp replaces
    // the six X characters inside the buffer it is given, which is why the pattern is a writable
    // string and is read back afterwards.
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "velto-deep-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()) ? pattern.c_str() : "");
    }();
    return folder;
}

double WriteSeconds(DeepContentShape shape, int count)
{
    // The path is built before the clock starts, so making the scratch folder on the first call is
    // not timed. Calls share this one target folder. A failed write is reported, but its elapsed
    // time is still returned.
    const std::string folder = ScratchFolder() + "/write/Data";
    const auto start = std::chrono::steady_clock::now();
    if (!BuildDeepContentFolder(folder, shape, count))
        std::printf("the folder of %d objects could not be written\n", count);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

#ifdef VELTO_PLAYER_PROGRAM
// The player's CPU seconds for the chain level (written beforehand), -1 when it did not exit 0.
double PlayerSeconds(const std::string& data)
{
    std::vector<std::string> args = {VELTO_PLAYER_PROGRAM, "--data", data, "--home", ScratchFolder() + "/home",
                                     "--frames", "2", "--skip-draw"};
    // These pointers refer to the characters inside args, so args must not grow or change once
    // they are taken. The null entry ends the list, as posix_spawn requires.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Our settings stand ahead of the inherited ones, so a lookup that scans from the front meets
    // them first even if the caller's environment sets the same names. The two display variables
    // are dropped, which keeps the child off the user's screen.
    std::vector<std::string> variables = {"LIBGL_ALWAYS_SOFTWARE=1", "EGL_PLATFORM=surfaceless", "LP_NUM_THREADS=0"};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
            variables.push_back(*e);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path without searching PATH, and returns an error number
    // instead of setting errno, hence the test against 0.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, so an earlier player run does not add to the
    // figure. A signal can interrupt the wait, in which case it is simply repeated.
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::printf("velto-player on %s ended with status %d\n", data.c_str(), status);
        return -1;
    }
    // User and system time are added: 1 s 500,000 us of user and 0 s 250,000 us of system time
    // give 1.75.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}
#endif

void PrintPair(const char* what, int small, double smallSeconds, int large, double largeSeconds)
{
    // With 0.050 s and 0.600 s the quotient is 12.0. A small time of zero or less prints 0.0
    // instead of dividing.
    std::printf("  %-44s %7d: %8.3f s  %7d: %8.3f s  quotient %.1f\n", what, small, smallSeconds, large, largeSeconds,
                smallSeconds > 0 ? largeSeconds / smallSeconds : 0.0);
}

void BM_WriteObjects(benchmark::State& state)
{
    for (auto _ : state)
        WriteSeconds(DeepContentShape::Flat, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Iterations(1) fixes the run at a single write of the level, instead of letting the library
// repeat it until the time is long enough.
BENCHMARK(BM_WriteObjects)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    const int rounds = bench::RoundsArgument(argc, argv, 3);
    std::printf("\n== Deep and large content (median of %d rounds; linear cost gives a quotient near 10) ==\n", rounds);
    const struct
    {
        DeepContentShape shape;
        const char* what;
    } shapes[] = {{DeepContentShape::Flat, "velto-data writes objects side by side"},
                  {DeepContentShape::Chain, "velto-data writes a chain"},
                  {DeepContentShape::Cubes, "velto-data writes cubes of their own"}};
    for (const auto& [shape, what] : shapes)
    {
        std::vector<double> small, large;
        for (int r = 0; r < rounds; ++r)
        {
            // Small and large alternate within a round, so a slow drift of the machine falls on
            // both sizes rather than on one.
            small.push_back(WriteSeconds(shape, 20000));
            large.push_back(WriteSeconds(shape, 200000));
        }
        PrintPair(what, 20000, bench::Median(small), 200000, bench::Median(large));
    }
#ifdef VELTO_PLAYER_PROGRAM
    const std::string smallData = ScratchFolder() + "/chain10k/Data", largeData = ScratchFolder() + "/chain100k/Data";
    // Both chains are written once, outside the player's measurement, and reused in every round.
    // If the small one fails, the large one is not attempted and the player part is skipped.
    if (BuildDeepContentFolder(smallData, DeepContentShape::Chain, 10000) &&
        BuildDeepContentFolder(largeData, DeepContentShape::Chain, 100000))
    {
        std::vector<double> small, large;
        for (int r = 0; r < rounds; ++r)
        {
            small.push_back(PlayerSeconds(smallData));
            large.push_back(PlayerSeconds(largeData));
        }
        PrintPair("velto-player loads, plays and ends a chain", 10000, bench::Median(small), 100000, bench::Median(large));
    }
#endif
    std::fflush(stdout);
    // The overload taking an error code does not throw when the file system refuses, so a failed
    // removal does not change the exit code.
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
    benchmark::Shutdown();
    return 0;
}

// One running frame of the full game scene against the sample scene's frame, both through the real
// velto-player headless on OpenGL ES 3 (Mesa's software renderer) at the iPhone 5's 640 x 1136. The game runs
// on velto-data's game folder from a fresh home: the first launch's crafting, then a tap on the field starts a
// run and two more jump, so the measured frames have the scripts, the soft-body quavel, the kit's panels and
// the sliding platforms all at work. The sample runs velto-data's sample folder with no controls.
// A frame's cost is the difference between a long and a short run of the same program (start-up, level load,
// the crafting and clean-up cancel out) divided by the extra ticks: the child's CPU time (every thread of the
// process) and its wall time, in ratio rounds (--rounds=N, default 3), with the game's frame on a tiny screen
// beside them to tell the renderer's fill from the engine's own work.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/RatioRounds.h"

extern char** environ;

namespace
{
#if defined(VELTO_PLAYER_PROGRAM) && defined(VELTO_DATA_PROGRAM)
// Ticks at 60 a second on the player's virtual time. The crafting of the first launch is over by tick 300;
// the tap at 320 starts the run and the menu has faded by 360; the hazard catches the quavel near tick 600.
// Both runs end inside the run, so the extra ticks are running frames.
constexpr int kShortRun = 380;
constexpr int kLongRun = 560;
// The taps at the same places of the screen at either size.
const char* const kGameControls = "320 tap 320 800\n370 tap 320 600\n430 tap 320 600\n";
const char* const kSmallGameControls = "320 tap 32 80\n370 tap 32 60\n430 tap 32 60\n";
const char* const kSize = "640x1136";
// The same frame on a screen a hundredth the size: the renderer fills next to nothing, so what is left is the
// engine's own share (scripts, soft body, panels, the draw calls).
const char* const kSmallSize = "64x114";

// The child's CPU seconds (user and system, all its threads) and wall seconds, or -1 CPU seconds when it
// could not run or did not exit 0. Its output is dropped.
struct ChildTimes
{
    double cpu = -1.0;
    double wall = 0.0;
};

ChildTimes RunChild(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Mesa's software renderer without a display, as the player's headless tests run it, rasterizing on the
    // drawing thread unless the caller says otherwise: the CPU time is then the frame's work and not the
    // rasterizer threads' waiting, which swamps the figure on a loaded machine.
    std::vector<std::string> variables = {"LIBGL_ALWAYS_SOFTWARE=1", "EGL_PLATFORM=surfaceless"};
    if (getenv("LP_NUM_THREADS") == nullptr)
        variables.push_back("LP_NUM_THREADS=0");
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "LIBGL_ALWAYS_SOFTWARE=", 22) != 0 && std::strncmp(*e, "EGL_PLATFORM=", 13) != 0)
            variables.push_back(*e);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildTimes times;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return times;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return times;
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    times.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return times;
}

// The two Data folders velto-data writes, in a folder of their own, removed at exit.
struct BenchFolders
{
    ~BenchFolders()
    {
        if (!root.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }
    std::string root;
    bool ready = false;
};

BenchFolders& Folders()
{
    static BenchFolders s_Folders;
    if (s_Folders.root.empty())
    {
        char folder[] = "/tmp/velto-game-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return s_Folders;
        s_Folders.root = folder;
        std::ofstream(s_Folders.root + "/game-controls-" + kSize + ".txt") << kGameControls;
        std::ofstream(s_Folders.root + "/game-controls-" + kSmallSize + ".txt") << kSmallGameControls;
        std::ofstream(s_Folders.root + "/no-controls.txt");
        s_Folders.ready = RunChild({VELTO_DATA_PROGRAM, "game", s_Folders.root + "/Game/Data"}).cpu >= 0 &&
                          RunChild({VELTO_DATA_PROGRAM, "sample", s_Folders.root + "/Sample/Data"}).cpu >= 0;
        if (!s_Folders.ready)
            std::fprintf(stderr, "velto-data could not write the game's or the sample's Data folder\n");
    }
    return s_Folders;
}

// One headless run of `frames` ticks of `which` ("Game" or "Sample") at `size` on a fresh home.
ChildTimes RunPlayer(const std::string& which, int frames, const char* size)
{
    const BenchFolders& folders = Folders();
    const std::string home = folders.root + "/home-" + which;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    const std::string controls =
        folders.root + (which == "Game" ? "/game-controls-" + std::string(size) + ".txt" : "/no-controls.txt");
    return RunChild({VELTO_PLAYER_PROGRAM, "--data", folders.root + "/" + which + "/Data", "--home", home, "--headless",
                     "--gles", "3", "--size", size, "--frames", std::to_string(frames), "--script", controls});
}

// The CPU seconds of one frame of `which` at `size` (the wall seconds kept for LastWallSeconds), or -1.
double FrameSeconds(const std::string& which, const char* size = kSize)
{
    if (!Folders().ready)
        return -1.0;
    const ChildTimes shortRun = RunPlayer(which, kShortRun, size);
    const ChildTimes longRun = RunPlayer(which, kLongRun, size);
    if (shortRun.cpu < 0 || longRun.cpu < 0)
    {
        std::fprintf(stderr, "velto-player failed on the %s folder\n", which.c_str());
        return -1.0;
    }
    bench::LastWallSeconds() = (longRun.wall - shortRun.wall) / (kLongRun - kShortRun);
    return (longRun.cpu - shortRun.cpu) / (kLongRun - kShortRun);
}

void BM_SceneFrame(benchmark::State& state, const char* which)
{
    for (auto _ : state)
    {
        const double seconds = FrameSeconds(which);
        if (seconds < 0)
        {
            state.SkipWithError("velto-data or velto-player failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK_CAPTURE(BM_SceneFrame, game_running, "Game")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrame, sample, "Sample")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
#endif
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
#if defined(VELTO_PLAYER_PROGRAM) && defined(VELTO_DATA_PROGRAM)
    const int rounds = bench::RoundsArgument(argc, argv, 3);
    // One short run of each first: a folder the player cannot run is reported, not measured.
    if (rounds > 0 && (!Folders().ready || RunPlayer("Sample", 2, kSize).cpu < 0 || RunPlayer("Game", 2, kSize).cpu < 0 ||
                       RunPlayer("Game", 2, kSmallSize).cpu < 0))
    {
        std::fprintf(stderr, "velto-player could not run the game's or the sample's folder\n");
        benchmark::Shutdown();
        return 1;
    }
    if (rounds > 0)
        bench::RatioRounds("A running frame of the game (640 x 1136, OpenGL ES 3) against the sample scene's frame",
                           rounds, {{"the sample scene's frame", [] { return FrameSeconds("Sample"); }},
                                    {"a running frame of the game", [] { return FrameSeconds("Game"); }},
                                    {"the game's frame at 64 x 114", [] { return FrameSeconds("Game", kSmallSize); }}});
#endif
    benchmark::Shutdown();
    return 0;
}

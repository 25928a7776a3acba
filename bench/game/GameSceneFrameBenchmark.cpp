// One running frame of the full game scene against the sample scene's frame, both through the real
// velto-player headless on OpenGL ES 3 (Mesa's software renderer) at the iPhone 5's 640 x 1136. The game runs
// on velto-data's game folder from a fresh home: the first launch's crafting, then a tap on the field starts a
// run and two more jump, so the measured frames have the scripts, the soft-body quavel, the kit's panels and
// the sliding platforms all at work. The sample runs velto-data's sample folder with no controls.
// A frame's cost is measured inside one run: the player's `stats` lines mark the end of two ticks' frames, and
// the child's CPU time (every thread of the process, read as each line arrives) and the wall time between the
// two marks, divided by the ticks between them, are one frame's. Start-up, level load and clean-up, whose
// wall time swings by far more than the frames take on a loaded machine, lie outside the marks. Ratio rounds
// (--rounds=N, default 3) put the game's frame on a tiny screen beside them to tell the renderer's fill from
// the engine's own work.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"
#include "bench/game/PlayerRunSupport.h"

namespace
{
const bench::Option kPartOptions[] = {
    {"--rounds", "N", 0, 10000, "rounds of player runs (default 3; 0: the library's benchmarks only)"},
};

#if defined(VELTO_PLAYER_PROGRAM) && defined(VELTO_DATA_PROGRAM)
// Ticks at 60 a second on the player's virtual time. The crafting of the first launch is over by tick 300;
// the tap at 320 starts the run and the menu has faded by 360; the hazard catches the quavel near tick 600.
// The frames between the two marks are running frames.
constexpr int kFirstMark = 380;
constexpr int kLastMark = 560;
// The taps at the same places of the screen at either size, and the marks.
const char* const kGameControls = "320 tap 320 800\n370 tap 320 600\n380 stats\n430 tap 320 600\n560 stats\n";
const char* const kSmallGameControls = "320 tap 32 80\n370 tap 32 60\n380 stats\n430 tap 32 60\n560 stats\n";
const char* const kSampleControls = "380 stats\n560 stats\n";
const char* const kSize = "640x1136";
// The same frame on a screen a hundredth the size: the renderer fills next to nothing, so what is left is the
// engine's own share (scripts, soft body, panels, the draw calls).
const char* const kSmallSize = "64x114";

// The child's CPU seconds (user and system, all its threads) and wall seconds at each of its `stats` lines, and
// whether it ran and exited 0. Its other output is dropped.
struct ChildTimes
{
    bool ok = false;
    std::vector<double> cpu;
    std::vector<double> wall;
};

// The CPU seconds a running process has used, all its threads, those gone included; -1 when it cannot be read.
double ProcessCpuSecondsOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The fields after the command's name, which is in parentheses and may hold spaces: utime and stime are the
    // 12th and 13th of them.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(text.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                    &stime) != 2)
        return -1.0;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

ChildTimes RunChild(std::vector<std::string> args)
{
    ChildTimes times;
    playerrun::PipedChild child(std::move(args));
    const auto start = std::chrono::steady_clock::now();
    for (const char* line = nullptr; child.NextLine(line);)
        if (std::strncmp(line, "velto-player: tick ", 19) == 0 && std::strstr(line, " draw calls") != nullptr)
        {
            times.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            times.cpu.push_back(ProcessCpuSecondsOf(child.Pid()));
        }
    times.ok = child.Finish();
    return times;
}

// The two Data folders velto-data writes, in a folder of their own, removed at exit.
using BenchFolders = playerrun::ScratchFolder;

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
        std::ofstream(s_Folders.root + "/sample-controls.txt") << kSampleControls;
        s_Folders.ready = RunChild({VELTO_DATA_PROGRAM, "game", s_Folders.root + "/Game/Data"}).ok &&
                          RunChild({VELTO_DATA_PROGRAM, "sample", s_Folders.root + "/Sample/Data"}).ok;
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
        folders.root + (which == "Game" ? "/game-controls-" + std::string(size) + ".txt" : "/sample-controls.txt");
    return RunChild({VELTO_PLAYER_PROGRAM, "--data", folders.root + "/" + which + "/Data", "--home", home, "--headless",
                     "--gles", "3", "--size", size, "--frames", std::to_string(frames), "--script", controls});
}

// The CPU seconds of one frame of `which` at `size` between the run's two marks (the wall seconds kept for
// LastWallSeconds), or -1.
double FrameSeconds(const std::string& which, const char* size = kSize)
{
    if (!Folders().ready)
        return -1.0;
    const ChildTimes run = RunPlayer(which, kLastMark + 2, size);
    if (!run.ok || run.cpu.size() != 2 || run.cpu[0] < 0 || run.cpu[1] < 0)
    {
        std::fprintf(stderr, "velto-player failed on the %s folder or missed its marks\n", which.c_str());
        return -1.0;
    }
    bench::LastWallSeconds() = (run.wall[1] - run.wall[0]) / (kLastMark - kFirstMark);
    return (run.cpu[1] - run.cpu[0]) / (kLastMark - kFirstMark);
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
    bench::RunBenchmarks();
#if defined(VELTO_PLAYER_PROGRAM) && defined(VELTO_DATA_PROGRAM)
    const int rounds = bench::RoundsArgument(argc, argv, 3);
    // One short run of each first: a folder the player cannot run is reported, not measured.
    if (rounds > 0 && (!Folders().ready || !RunPlayer("Sample", 2, kSize).ok || !RunPlayer("Game", 2, kSize).ok ||
                       !RunPlayer("Game", 2, kSmallSize).ok))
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

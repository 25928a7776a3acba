// The costliest frame of a whole game, through the real velto-player headless on OpenGL ES 3 (Mesa's software
// renderer) with one rasterizer thread (LP_NUM_THREADS=1 unless the caller's environment sets it): the first
// launch on a fresh home (the crafting of the first skin), then a second launch on that home whose tap starts
// a run that the idle quavel loses, its finish screen, the restart, the second run, its death and its finish
// screen. Every tick is marked (`mark`: the process's CPU time as the tick begins, every thread counted), so
// a frame's cost is the CPU time between its mark and the next one; a rasterizer thread that draws queued
// frames late shows as the frame it catches up in. Printed: the costliest frames of each launch at 640 x 1136,
// and the median running frame at 640 x 1136 and at 64 x 114 (where the renderer fills next to nothing).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/game/PlayerRunSupport.h"

namespace
{
#if defined(VELTO_PLAYER_PROGRAM) && defined(VELTO_DATA_PROGRAM)
constexpr int kFirstLaunchTicks = 400;
constexpr int kSecondLaunchTicks = 1000;
// The running frames: the head start is over by then and the hazard has not caught the quavel yet.
constexpr int kRunningFrom = 150;
constexpr int kRunningTo = 300;
// The playtests' date: the scripts' random draws, and so the level and the death, repeat from run to run.
const char* const kClock = "2026-03-02T10:00:00";

// Each tick's CPU milliseconds (the mark of tick T to that of T + 1), by tick; empty when the run failed.
std::vector<std::pair<int, double>> RunMarked(const std::string& data, const std::string& home, const char* size,
                                              int ticks, const std::string& taps, const std::string& folder)
{
    const std::string script = folder + "/controls-" + std::to_string(ticks) + "-" + size + ".txt";
    {
        std::ofstream out(script);
        // One line a tick, the taps on their own ticks first.
        for (int tick = 1; tick < ticks; ++tick)
        {
            const std::string prefix = std::to_string(tick) + " ";
            for (size_t at = taps.find(prefix); at != std::string::npos; at = taps.find(prefix, at + 1))
                if (at == 0 || taps[at - 1] == '\n')
                    out << taps.substr(at, taps.find('\n', at) - at) << "\n";
            out << tick << " mark\n";
        }
    }
    std::vector<std::string> args = {VELTO_PLAYER_PROGRAM, "--data", data, "--home", home, "--headless", "--gles", "3",
                                     "--size", size, "--frames", std::to_string(ticks), "--clock", kClock, "--script", script};
    setenv("LP_NUM_THREADS", "1", 0);
    std::vector<std::pair<int, double>> costs;
    playerrun::PipedChild child(std::move(args));
    int lastTick = -1;
    double lastCpu = 0.0;
    for (const char* line = nullptr; child.NextLine(line);)
    {
        int tick = 0;
        double cpu = 0.0;
        if (std::sscanf(line, "velto-player: mark at tick %d: cpu %lf s", &tick, &cpu) != 2)
            continue;
        if (lastTick >= 0)
            costs.push_back({lastTick, (cpu - lastCpu) * 1000.0 / double(tick - lastTick)});
        lastTick = tick;
        lastCpu = cpu;
    }
    if (!child.Finish())
        costs.clear();
    return costs;
}

void PrintCostliest(const char* what, std::vector<std::pair<int, double>> costs)
{
    std::sort(costs.begin(), costs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::printf("  %-44s", what);
    for (size_t i = 0; i < std::min<size_t>(costs.size(), 5); ++i)
        std::printf(" %8.1f ms (tick %d)", costs[i].second, costs[i].first);
    std::printf("\n");
}

double MedianRunning(const std::vector<std::pair<int, double>>& costs)
{
    std::vector<double> running;
    for (const auto& [tick, ms] : costs)
        if (tick >= kRunningFrom && tick < kRunningTo)
            running.push_back(ms);
    if (running.empty())
        return -1.0;
    std::sort(running.begin(), running.end());
    return running[running.size() / 2];
}

// The first launch on a fresh home, then the second launch's whole game on it, at `size`; false when a run
// failed.
bool WholeGame(const std::string& root, const char* size, std::vector<std::pair<int, double>>& first,
               std::vector<std::pair<int, double>>& second)
{
    const std::string home = root + "/home-" + size;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    std::filesystem::create_directories(home, ignored);
    const bool small = std::strcmp(size, "64x114") == 0;
    first = RunMarked(root + "/Game/Data", home, size, kFirstLaunchTicks, "", root);
    // The start tap on the field, and the finish screen's restart after the first death.
    const std::string taps = small ? "60 tap 32 60\n560 tap object Restart\n" : "60 tap 320 600\n560 tap object Restart\n";
    second = RunMarked(root + "/Game/Data", home, size, kSecondLaunchTicks, taps, root);
    return !first.empty() && !second.empty();
}
#endif
} // namespace

int main(int argc, char** argv)
{
    // No timed benchmarks of its own: the runs below are the measurement.
    benchmark::Initialize(&argc, argv);
#if defined(VELTO_PLAYER_PROGRAM) && defined(VELTO_DATA_PROGRAM)
    playerrun::ScratchFolder folder;
    char name[] = "/tmp/velto-costliest-frame-XXXXXX";
    if (mkdtemp(name) == nullptr)
        return 1;
    folder.root = name;
    const char* data[] = {VELTO_DATA_PROGRAM, "game", nullptr};
    const std::string out = folder.root + "/Game/Data";
    std::vector<char*> dataArgs = {const_cast<char*>(data[0]), const_cast<char*>(data[1]), const_cast<char*>(out.c_str()), nullptr};
    pid_t builder = 0;
    int status = 0;
    if (posix_spawn(&builder, dataArgs[0], nullptr, nullptr, dataArgs.data(), environ) != 0 ||
        waitpid(builder, &status, 0) != builder || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "velto-data could not write the game's Data folder\n");
        return 1;
    }
    std::printf("== The costliest frames of a whole game, CPU of every thread, LP_NUM_THREADS=%s ==\n",
                getenv("LP_NUM_THREADS") ? getenv("LP_NUM_THREADS") : "1");
    std::vector<std::pair<int, double>> first, second, smallFirst, smallSecond;
    if (!WholeGame(folder.root, "640x1136", first, second) || !WholeGame(folder.root, "64x114", smallFirst, smallSecond))
    {
        std::fprintf(stderr, "velto-player failed on the game's folder or missed its marks\n");
        return 1;
    }
    PrintCostliest("first launch, 640 x 1136", first);
    PrintCostliest("second launch (run, death, restart), 640 x 1136", second);
    std::vector<std::pair<int, double>> all = first;
    all.insert(all.end(), second.begin(), second.end());
    std::printf("  %-44s %8.1f ms\n", "costliest frame of the whole game",
                std::max_element(all.begin(), all.end(), [](auto& a, auto& b) { return a.second < b.second; })->second);
    std::printf("  %-44s %8.2f ms\n", "median running frame, 640 x 1136", MedianRunning(second));
    std::printf("  %-44s %8.2f ms\n", "median running frame, 64 x 114", MedianRunning(smallSecond));
    PrintCostliest("second launch, 64 x 114", smallSecond);
#endif
    benchmark::Shutdown();
    return 0;
}

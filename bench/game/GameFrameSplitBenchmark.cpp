// The game's steady running frame at 64 x 114, split into script time (behaviours, the kit, tweens: every
// sample under a game, kit, UI or script-runtime frame), device time (the graphics device's layer and the
// driver, Mesa's software renderer) and engine time (the rest: culling, batching, physics, soft body, audio),
// against the sample scene's frame at the same size in the same run. Both run through the real velto-player
// headless on OpenGL ES 3; the tiny screen keeps the rasteriser's fill out of the way.
// A frame's CPU cost is taken inside one run: the control script marks two ticks of the steady window (the
// player logs its process CPU time and the monotonic clock at each), and the frame is the CPU time between the
// marks over the ticks between them, so start-up, level load, the crafting of the first launch and clean-up
// stay out of it altogether. Ratio rounds (--rounds=N, default 3) repeat the runs. The split comes from
// `perf record` of the same run on the monotonic clock: the samples of each part between the two marks, at a
// fixed sampling period. Without perf the frames are timed and the split is left out.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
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
// Ticks at 60 a second on virtual time: the crafting is over by 300, the tap at 320 starts the run, the
// menu has faded by 360, the hazard catches the quavel near 600; the window between the marks lies inside
// the run.
constexpr int kFirstMark = 380;
constexpr int kSecondMark = 560;
constexpr int kTicks = kSecondMark + 2;
const char* const kSize = "64x114";
// Control lines go in tick order; the sample only gets the marks.
const char* const kGameControls = "320 tap 32 80\n370 tap 32 60\n380 mark\n430 tap 32 60\n560 mark\n";
const char* const kSampleControls = "380 mark\n560 mark\n";
// One sample per quarter millisecond of CPU time of any thread of the child.
constexpr double kSamplePeriodSeconds = 250e-6;

struct ChildTimes
{
    double cpu = -1.0;
    double wall = 0.0;
};

// Runs `args` with the software renderer and no display, standard output into `output` (dropped when
// empty); the child's CPU time (all its threads) and wall time, or -1 CPU seconds when it could not run or
// did not exit 0.
ChildTimes RunChild(std::vector<std::string> args, const std::string& output = std::string())
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    playerrun::HeadlessEnvironment environment;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                     output.empty() ? O_WRONLY : O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildTimes times;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environment.pointers.data());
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

playerrun::ScratchFolder& BenchFolders()
{
    static playerrun::ScratchFolder s_Folders;
    if (s_Folders.root.empty())
    {
        char folder[] = "/tmp/velto-frame-split-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return s_Folders;
        s_Folders.root = folder;
        std::ofstream(s_Folders.root + "/game-controls.txt") << kGameControls;
        std::ofstream(s_Folders.root + "/sample-controls.txt") << kSampleControls;
        s_Folders.ready = RunChild({VELTO_DATA_PROGRAM, "game", s_Folders.root + "/Game/Data"}).cpu >= 0 &&
                          RunChild({VELTO_DATA_PROGRAM, "sample", s_Folders.root + "/Sample/Data"}).cpu >= 0;
        if (!s_Folders.ready)
            std::fprintf(stderr, "velto-data could not write the game's or the sample's Data folder\n");
    }
    return s_Folders;
}

// The player's command line for `frames` ticks of `which` ("Game" or "Sample") on a fresh home.
std::vector<std::string> PlayerArgs(const std::string& which, int frames)
{
    const playerrun::ScratchFolder& folders = BenchFolders();
    const std::string home = folders.root + "/home-" + which;
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return {VELTO_PLAYER_PROGRAM, "--data", folders.root + "/" + which + "/Data", "--home", home, "--headless", "--gles", "3",
            "--size", kSize, "--frames", std::to_string(frames), "--script",
            folders.root + (which == "Game" ? "/game-controls.txt" : "/sample-controls.txt")};
}

// The two marks of a run's output: process CPU seconds and monotonic seconds at each.
struct Marks
{
    double cpu[2] = {};
    double clock[2] = {};
    bool ok = false;
};

Marks ReadMarks(const std::string& output)
{
    Marks marks;
    std::ifstream in(output);
    std::string line;
    int found = 0;
    while (found < 2 && std::getline(in, line))
    {
        int tick = 0;
        double cpu = 0, clock = 0;
        if (std::sscanf(line.c_str(), "velto-player: mark at tick %d: cpu %lf s, clock %lf s", &tick, &cpu, &clock) == 3 &&
            tick == (found == 0 ? kFirstMark : kSecondMark))
        {
            marks.cpu[found] = cpu;
            marks.clock[found] = clock;
            ++found;
        }
    }
    marks.ok = found == 2;
    return marks;
}

// The marks of one run of `which` (perf recording it when `perfData` is given), or none.
Marks MarkedRun(const std::string& which, const std::string& perfData = std::string())
{
    const std::string output = BenchFolders().root + "/output-" + which + ".txt";
    std::vector<std::string> args;
    if (!perfData.empty())
        args = {"perf", "record", "-q", "-k", "CLOCK_MONOTONIC", "-e", "cpu-clock", "-c",
                std::to_string(int(kSamplePeriodSeconds * 1e9)), "--call-graph", "dwarf,8192", "-o", perfData, "--"};
    for (std::string& arg : PlayerArgs(which, kTicks))
        args.push_back(arg);
    if (RunChild(args, output).cpu < 0)
        return Marks();
    const Marks marks = ReadMarks(output);
    std::remove(output.c_str());
    return marks;
}

// CPU seconds of one frame of `which` between the marks, or -1.
double FrameSeconds(const std::string& which)
{
    if (!BenchFolders().ready)
        return -1.0;
    const Marks marks = MarkedRun(which);
    if (!marks.ok)
        return -1.0;
    bench::LastWallSeconds() = (marks.clock[1] - marks.clock[0]) / (kSecondMark - kFirstMark);
    return (marks.cpu[1] - marks.cpu[0]) / (kSecondMark - kFirstMark);
}

// ---- The split -------------------------------------------------------------------------------------

enum Part
{
    kScript,
    kEngine,
    kDevice,
    kPartCount
};
const char* const kPartNames[kPartCount] = {"script (behaviours, kit, tweens)", "engine (culling, batching, physics, soft body, audio)",
                                            "device (graphics layer and driver)"};

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// Script code: the game's, the kit's, the UI framework's and the script-facing API's classes, and the runtime.
bool IsScriptFrame(std::string symbol)
{
    for (const char* thunk : {"non-virtual thunk to ", "virtual thunk to "})
        if (StartsWith(symbol, thunk))
            symbol = symbol.substr(std::strlen(thunk));
    for (const char* prefix : {"game::", "kit::", "api::", "zx::", "zentrix_"})
        if (StartsWith(symbol, prefix))
            return true;
    return false;
}

// The graphics device's own layer in the player, and the driver's libraries (with the code it generates).
bool IsDeviceFrame(const std::string& symbol, const std::string& library)
{
    for (const char* driver : {"swrast_dri", "libLLVM", "libEGL", "libGLES", "libglapi", "libgallium", "/tmp/perf-"})
        if (library.find(driver) != std::string::npos)
            return true;
    for (const char* layer : {"gles::", "GfxDevice", "GlslGpuProgramGLES", "ApiGLES", "ContextGLES"})
        if (symbol.find(layer) != std::string::npos)
            return true;
    return false;
}

// A sample's part: from its innermost frame outwards, the first frame of the device or of script code
// decides (engine code that script calls is script time, the driver under either is device time).
Part PartOf(const std::vector<std::pair<std::string, std::string>>& chain)
{
    for (const auto& [symbol, library] : chain)
    {
        if (IsDeviceFrame(symbol, library))
            return kDevice;
        if (IsScriptFrame(symbol))
            return kScript;
    }
    // Code with no symbol and no library is the rasteriser's generated code.
    return chain.front().second == "[unknown]" ? kDevice : kEngine;
}

struct Samples
{
    double parts[kPartCount] = {};
    bool ok = false;
};

// Seconds per frame of each part of `which`'s frame: the samples of a recorded run whose time falls between
// its two marks (every thread's), read back with `perf script`.
bool FrameSplit(const std::string& which, double (&seconds)[kPartCount])
{
    const std::string data = BenchFolders().root + "/perf-" + which + ".data";
    const Marks marks = MarkedRun(which, data);
    if (!marks.ok)
        return false;
    const std::string command = "perf script --no-inline -F time,ip,sym,dso -i '" + data + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    double samples[kPartCount] = {};
    std::vector<std::pair<std::string, std::string>> chain;
    double time = -1.0;
    const auto flush = [&] {
        if (!chain.empty() && time >= marks.clock[0] && time < marks.clock[1])
            samples[PartOf(chain)] += 1;
        chain.clear();
        time = -1.0;
    };
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe) != nullptr)
    {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        const size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos)
        {
            flush();
            continue;
        }
        // A sample's first line is its time ("SECONDS:"), then one "ADDRESS SYMBOL (LIBRARY)" line per frame.
        if (text[0] != '\t' && text.back() == ':')
        {
            flush();
            time = std::strtod(text.c_str() + start, nullptr);
            continue;
        }
        const size_t space = text.find(' ', start);
        const size_t open = text.rfind(" (");
        const std::string symbol = space == std::string::npos ? "" : text.substr(space + 1, open > space ? open - space - 1 : 0);
        const std::string library = open == std::string::npos ? "" : text.substr(open + 2);
        chain.emplace_back(symbol, library);
    }
    flush();
    const bool ok = pclose(pipe) == 0;
    std::remove(data.c_str());
    for (int p = 0; p < kPartCount; ++p)
        seconds[p] = samples[p] * kSamplePeriodSeconds / (kSecondMark - kFirstMark);
    return ok;
}

bool HavePerf() { return std::system("perf --version > /dev/null 2>&1") == 0; }

void PrintSplits(int rounds)
{
    for (const char* which : {"Game", "Sample"})
    {
        std::vector<double> parts[kPartCount];
        for (int round = 0; round < rounds; ++round)
        {
            double seconds[kPartCount];
            if (!FrameSplit(which, seconds))
            {
                std::printf("perf could not record the %s folder's runs\n", which);
                return;
            }
            for (int p = 0; p < kPartCount; ++p)
                parts[p].push_back(seconds[p]);
        }
        double total = 0;
        for (int p = 0; p < kPartCount; ++p)
            total += bench::Median(parts[p]);
        std::printf("%s frame at %s, by perf samples (median of %d rounds; ms per frame, share, spread):\n",
                    std::strcmp(which, "Game") == 0 ? "The game's running" : "The sample scene's", kSize, rounds);
        for (int p = 0; p < kPartCount; ++p)
        {
            const auto [low, high] = std::minmax_element(parts[p].begin(), parts[p].end());
            const double median = bench::Median(parts[p]);
            std::printf("  %-56s %7.3f ms  %5.1f %%  (%.3f to %.3f)\n", kPartNames[p], 1e3 * median,
                        total > 0 ? 100 * median / total : 0.0, 1e3 * *low, 1e3 * *high);
        }
        std::printf("  %-56s %7.3f ms\n", "sum", 1e3 * total);
    }
}
#endif
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
#if defined(VELTO_PLAYER_PROGRAM) && defined(VELTO_DATA_PROGRAM)
    const int rounds = bench::RoundsArgument(argc, argv, 3);
    if (rounds > 0 && (!BenchFolders().ready || RunChild(PlayerArgs("Game", 2)).cpu < 0 || RunChild(PlayerArgs("Sample", 2)).cpu < 0))
    {
        std::fprintf(stderr, "velto-player could not run the game's or the sample's folder\n");
        benchmark::Shutdown();
        return 1;
    }
    if (rounds > 0)
    {
        bench::RatioRounds("The game's running frame against the sample scene's frame, both at 64 x 114 (OpenGL ES 3)", rounds,
                           {{"the sample scene's frame", [] { return FrameSeconds("Sample"); }},
                            {"a running frame of the game", [] { return FrameSeconds("Game"); }}});
        if (HavePerf())
            PrintSplits(rounds);
        else
            std::printf("perf is not installed: the frames are timed, not split\n");
    }
#endif
    benchmark::Shutdown();
    return 0;
}

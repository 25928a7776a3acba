// The sample's lit level drawn by velto-player headless on OpenGL ES 3 (Mesa's software renderer): a
// frame's time and draw calls through the forward path and the light pre-pass, against the sample's unlit
// main scene. Each is the difference between a long and a short run of the real program (level load and
// start-up cancel out) divided by the extra ticks; the draw calls of the last frame come from the player's
// `stats` line.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
#if defined(VELTO_PLAYER_PROGRAM) && defined(VELTO_DATA_PROGRAM)
const int kShortRun = 20;
const int kLongRun = 80;

// The sample Data folder, written once per program.
const std::string& SampleBundle()
{
    static const std::string s_Bundle = [] {
        const std::string bundle =
            (std::filesystem::temp_directory_path() / ("velto-lit-bench-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(bundle);
        const std::string command = std::string(VELTO_DATA_PROGRAM) + " sample '" + bundle + "/Data' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "velto-data sample failed\n");
        return bundle;
    }();
    return s_Bundle;
}

// The draw calls a `stats` line reports, or -1.
long DrawCallsAt(const std::string& log, int tick)
{
    const std::string key = "velto-player: tick " + std::to_string(tick) + ": ";
    const size_t at = log.find(key);
    return at == std::string::npos ? -1 : std::strtol(log.c_str() + at + key.size(), nullptr, 10);
}

// One headless run of `frames` ticks that loads `level` first (none: the main scene stays); its wall time
// in seconds and its log.
double RunPlayer(int level, int frames, std::string& log)
{
    const std::string& bundle = SampleBundle();
    const std::string script = bundle + "/controls.txt", output = bundle + "/run.log";
    {
        std::ofstream controls(script);
        if (level >= 0)
            controls << "1 level " << level << "\n";
        controls << frames - 1 << " stats\n";
    }
    const std::string command = std::string("LIBGL_ALWAYS_SOFTWARE=1 EGL_PLATFORM=surfaceless ") + VELTO_PLAYER_PROGRAM +
                                " --data '" + bundle + "/Data' --home '" + bundle + "/home' --headless --size 480x360" +
                                " --frames " + std::to_string(frames) + " --script '" + script + "' > '" + output +
                                "' 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    log = text.str();
    return status == 0 ? seconds : -1.0;
}

void BM_SampleLevelFrame(benchmark::State& state)
{
    const int level = int(state.range(0));
    double extraSeconds = 0.0;
    long extraCalls = 0;
    int rounds = 0;
    for (auto _ : state)
    {
        std::string shortLog, longLog;
        const double shortRun = RunPlayer(level, kShortRun, shortLog);
        const double longRun = RunPlayer(level, kLongRun, longLog);
        if (shortRun < 0 || longRun < 0)
        {
            state.SkipWithError("velto-player failed");
            return;
        }
        state.SetIterationTime((longRun - shortRun) / (kLongRun - kShortRun));
        extraSeconds += longRun - shortRun;
        extraCalls += DrawCallsAt(longLog, kLongRun - 1);
        ++rounds;
    }
    if (rounds > 0)
    {
        state.counters["ms_per_frame"] = 1000.0 * extraSeconds / (rounds * (kLongRun - kShortRun));
        state.counters["draw_calls_per_frame"] = double(extraCalls) / rounds;
    }
}
// -1: the unlit main scene; 9: the lit level drawn forward; 10: the lit level through the light pre-pass.
BENCHMARK(BM_SampleLevelFrame)->Arg(-1)->Arg(9)->Arg(10)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
#endif
} // namespace

BENCHMARK_MAIN();

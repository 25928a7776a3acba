// The shell's share of a headless frame. BM_ShellTick: a display-link tick through the main run loop,
// the queued frame block, the repaint checks, the input step, display set-up and teardown and the
// present, over an engine whose calls do nothing. BM_SampleSceneTick: the whole headless tick of
// velto-player on the sample Data (shell and player-loop pass), taken as the difference between a long
// and a one-frame run of the real program divided by the extra ticks, so start-up and clean-up cancel
// out; its counters give the pass (the tick less the shell's share) and the shell's share of the tick.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/App/VeltoAppController.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
class NullEngine : public IVeltoEngine
{
public:
    bool ParseCommandLine(int, char**) override { return true; }
    void InitApplicationNoGraphics(const std::string&) override {}
    bool IsRenderingAPISupported(int) override { return true; }
    void InitApplicationGraphics() override { GetAppController()->CallbackGfxInited(); }
    void UpdateDisplayList() override {}
    void LoadApplication() override {}
    int GetTargetFPS() override { return 60; }
    void InputProcess() override { benchmark::DoNotOptimize(++calls); }
    void PlayerLoop() override { GetAppController()->CallbackPresent(); }
    void ForcedPlayerLoop() override {}
    bool IsPaused() override { return false; }
    void Pause(bool) override {}
    void SetPlayerFocus(bool) override {}
    void Cleanup() override {}
    int calls = 0;
};

class NullDisplay : public IShellDisplay
{
public:
    bool CreateGLESContext(int) override { return true; }
    void InitRendering(int) override {}
    void Present() override { benchmark::DoNotOptimize(++presents); }
    int presents = 0;
};

// A started application delegate over the null engine on virtual time; `Tick` runs one display-link
// frame through the main run loop.
class ShellOverNullEngine
{
public:
    ShellOverNullEngine()
    {
        SetPlatformClock(&m_Clock);
        ios::RunLoop::Main().Reset();
        GetShellFlags() = VeltoShellFlags();
        VeltoInitTrampoline();
        m_Controller = std::make_unique<VeltoAppController>(m_Engine, m_Display);
        m_Controller->DidFinishLaunching("/bundle");
        m_Controller->DidBecomeActive();
        ios::RunLoop::Main().RunOnce();
    }
    ~ShellOverNullEngine()
    {
        m_Controller.reset();
        ios::RunLoop::Main().Reset();
        GetShellFlags() = VeltoShellFlags();
        SetPlatformClock(nullptr);
    }

    void Tick()
    {
        const int end = m_Controller->GetHandledTicks() + 1;
        while (m_Controller->GetHandledTicks() < end)
            ios::RunLoop::Main().RunOnce();
    }

private:
    VirtualClock m_Clock;
    NullEngine m_Engine;
    NullDisplay m_Display;
    std::unique_ptr<VeltoAppController> m_Controller;
};

void BM_ShellTick(benchmark::State& state)
{
    ShellOverNullEngine shell;
    for (auto _ : state)
        shell.Tick();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShellTick);

// The reference of the null engine: the frame's engine calls without the shell around them.
void BM_DirectEngineCalls(benchmark::State& state)
{
    NullEngine engine;
    NullDisplay display;
    for (auto _ : state)
    {
        engine.InputProcess();
        if (!engine.IsPaused())
            display.Present();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectEngineCalls);

// ---- The sample scene's headless tick, through the real program ----
#if defined(VELTO_PLAYER_PROGRAM) && defined(VELTO_DATA_PROGRAM)

// Runs the program with its output dropped; the child's CPU seconds (user and system), or -1 when it
// could not run or did not exit 0.
double RunChild(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1.0;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The sample Data folder, written once by the data builder into a folder of its own, removed at exit.
struct SampleBundleFolder
{
    ~SampleBundleFolder()
    {
        if (!path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    std::string path;
};

const std::string& SampleBundle()
{
    static SampleBundleFolder s_Bundle;
    if (s_Bundle.path.empty())
    {
        char folder[] = "/tmp/velto-shell-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return s_Bundle.path;
        s_Bundle.path = folder;
        if (RunChild({VELTO_DATA_PROGRAM, "sample", s_Bundle.path + "/Data"}) < 0)
            s_Bundle.path.clear();
    }
    return s_Bundle.path;
}

// The CPU seconds per shell tick over the null engine, measured here so the share compares like with like.
double ShellTickSeconds(ShellOverNullEngine& shell, int ticks)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    for (int i = 0; i < ticks; ++i)
        shell.Tick();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return (double(end.tv_sec - start.tv_sec) + 1e-9 * double(end.tv_nsec - start.tv_nsec)) / ticks;
}

void BM_SampleSceneTick(benchmark::State& state)
{
    const std::string& bundle = SampleBundle();
    if (bundle.empty())
    {
        state.SkipWithError("the data builder could not write the sample Data folder");
        return;
    }
    const int extraTicks = static_cast<int>(state.range(0));
    const auto run = [&bundle](int frames) {
        return RunChild({VELTO_PLAYER_PROGRAM, "--data", bundle + "/Data", "--home", bundle + "/home", "--headless",
                         "--frames", std::to_string(frames)});
    };
    ShellOverNullEngine nullShell;
    double tickSum = 0.0;
    double shellSum = 0.0;
    for (auto _ : state)
    {
        const double shortRun = run(1);
        const double longRun = run(1 + extraTicks);
        if (shortRun < 0 || longRun < 0)
        {
            state.SkipWithError("velto-player did not run to exit 0");
            return;
        }
        const double tick = (longRun - shortRun) / extraTicks;
        state.SetIterationTime(tick);
        tickSum += tick;
        shellSum += ShellTickSeconds(nullShell, 100000);
    }
    const double tick = tickSum / double(state.iterations());
    const double shell = shellSum / double(state.iterations());
    state.counters["shell_ns"] = shell * 1e9;
    state.counters["pass_ns"] = (tick - shell) * 1e9;
    state.counters["shell_share_pct"] = tick > 0 ? 100.0 * shell / tick : 0.0;
}
// Child CPU time per extra tick; a few rounds, each two runs of the program.
BENCHMARK(BM_SampleSceneTick)->Arg(20000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);
#endif
} // namespace

BENCHMARK_MAIN();

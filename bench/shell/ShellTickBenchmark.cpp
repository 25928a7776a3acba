// The shell's share of a headless frame: a display-link tick through the main run loop, the queued
// frame block, the repaint checks, the input step, display set-up and teardown and the present, over an
// engine whose calls do nothing; the reference makes the same engine calls in a plain loop.
#include <benchmark/benchmark.h>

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

void BM_ShellTick(benchmark::State& state)
{
    VirtualClock clock;
    SetPlatformClock(&clock);
    ios::RunLoop& loop = ios::RunLoop::Main();
    loop.Reset();
    GetShellFlags() = VeltoShellFlags();
    VeltoInitTrampoline();
    NullEngine engine;
    NullDisplay display;
    {
        VeltoAppController controller(engine, display);
        controller.DidFinishLaunching("/bundle");
        controller.DidBecomeActive();
        loop.RunOnce();
        for (auto _ : state)
        {
            const int end = controller.GetHandledTicks() + 1;
            while (controller.GetHandledTicks() < end)
                loop.RunOnce();
        }
    }
    state.SetItemsProcessed(state.iterations());
    loop.Reset();
    GetShellFlags() = VeltoShellFlags();
    SetPlatformClock(nullptr);
}
BENCHMARK(BM_ShellTick);

// The reference: the frame's engine calls without the shell around them.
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
} // namespace

BENCHMARK_MAIN();

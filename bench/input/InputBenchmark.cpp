// The input step with ten moving fingers against a plain copy of the 128-slot touch table, and a virtual
// axis read by name over the default layout. The input manager is live, so the step includes the mouse
// emulation and the GUI events it queues (emptied each round as the end of the frame does).
#include <benchmark/benchmark.h>

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchTable.h"
#include "bench/RatioRounds.h"

namespace
{
const int kFingers = 10;

struct Fixture
{
    InputManager* input = nullptr;
    UIViewRecord view;
    char ids[kFingers] = {};
    UITouchRecord touches[kFingers];
    float step = 0.0f;
};

Fixture& GetFixture()
{
    static Fixture* s_Fixture = nullptr;
    if (s_Fixture)
        return *s_Fixture;
    bench::StartMemoryManagerAsPlayer();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    BaseObjectManager::StaticInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    s_Fixture = new Fixture();
    Fixture& f = *s_Fixture;
    f.input = static_cast<InputManager*>(
        Object::Produce(kInputManagerClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    SetManagerPtrInContext(kInputManager, f.input);
    f.view.boundsWidth = 320.0f;
    f.view.boundsHeight = 480.0f;
    iphone::SetScreenSizeOverride(640, 960);
    InputInit();
    for (int i = 0; i < kFingers; ++i)
    {
        UITouchRecord& t = f.touches[i];
        t.identity = &f.ids[i];
        t.view = &f.view;
        t.phase = kUITouchPhaseBegan;
        t.tapCount = 1;
        t.x = t.previousX = 20.0f * i;
        t.y = t.previousY = 100.0f;
    }
    iphone::OnProcessTouchEvents({f.touches, kFingers}, {f.touches, kFingers});
    InputProcess();
    for (UITouchRecord& t : f.touches)
        t.phase = kUITouchPhaseMoved;
    return f;
}

// One frame: every finger moves once, then the input step closes the frame.
void MoveAllAndProcess(Fixture& f)
{
    f.step = f.step > 100.0f ? 0.0f : f.step + 1.0f;
    for (UITouchRecord& t : f.touches)
    {
        t.previousY = t.y;
        t.y = 100.0f + f.step;
    }
    iphone::OnProcessTouchEvents({f.touches, kFingers}, {f.touches, kFingers});
    InputProcess();
    f.input->InputEndFrame();
    GetGUIEventManager().ClearEvents();
}

void BM_InputProcessTenMovingFingers(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
        MoveAllAndProcess(f);
}
BENCHMARK(BM_InputProcessTenMovingFingers);

void BM_PlainCopyOfTouchTable(benchmark::State& state)
{
    GetFixture();
    static iphone::TouchSlot copy[iphone::kMaxTouches];
    for (auto _ : state)
    {
        std::memcpy(static_cast<void*>(copy), iphone::gTouches, sizeof(copy));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopyOfTouchTable);

void BM_GetAxisByName(benchmark::State& state)
{
    Fixture& f = GetFixture();
    const std::string names[] = {"Horizontal", "Vertical", "Fire1", "Mouse X", "Cancel"};
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(f.input->GetAxis(names[i]));
        i = i + 1 == 5 ? 0 : i + 1;
    }
}
BENCHMARK(BM_GetAxisByName);

void RunInputRatioRounds()
{
    Fixture& f = GetFixture();
    static iphone::TouchSlot copy[iphone::kMaxTouches];
    const int kFrames = 20000;
    bench::RatioRounds("InputProcess, ten moving fingers, against a plain copy of the 128-slot table", 9,
                       {{"plain copy",
                         [&] {
                             return bench::Seconds([&] {
                                 for (int i = 0; i < kFrames; ++i)
                                 {
                                     std::memcpy(static_cast<void*>(copy), iphone::gTouches, sizeof(copy));
                                     benchmark::ClobberMemory();
                                 }
                             });
                         }},
                        {"input step", [&] {
                             return bench::Seconds([&] {
                                 for (int i = 0; i < kFrames; ++i)
                                     MoveAllAndProcess(f);
                             });
                         }}});
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    RunInputRatioRounds();
    benchmark::Shutdown();
    return 0;
}

// The input step with ten moving fingers against a plain copy of the 128-slot touch table, and a virtual
// axis read by name over the default layout. The input manager is live, so the step includes the mouse
// emulation and the GUI events it queues (emptied each round as the end of the frame does).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchTable.h"
#include "bench/BenchParts.h"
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

// The reference: the touch table copied whole into one buffer, the same for the plain row and the ratio rounds.
// Where the destination sits against the source decides the copy's speed more than anything else: a buffer at
// the same offset within its 4 KiB page as the table makes every load wait on the store before it (the two
// function-local buffers these rounds once had differed by 30 times), so the copy goes to a place half a page
// off the table's (aligned as the table is).
void* TouchTableCopyDestination()
{
    static unsigned char s_Buffer[sizeof(iphone::gTouches) + 4096];
    const uintptr_t source = reinterpret_cast<uintptr_t>(iphone::gTouches);
    const uintptr_t start = reinterpret_cast<uintptr_t>(s_Buffer);
    return reinterpret_cast<void*>(start + ((source + 2048 - start) & 4095));
}

void PlainCopyOfTouchTable()
{
    static void* const s_Destination = TouchTableCopyDestination();
    std::memcpy(s_Destination, iphone::gTouches, sizeof(iphone::gTouches));
    benchmark::ClobberMemory();
}

void BM_PlainCopyOfTouchTable(benchmark::State& state)
{
    GetFixture();
    for (auto _ : state)
        PlainCopyOfTouchTable();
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
    const int kFrames = 20000;
    bench::RatioRounds("InputProcess, ten moving fingers, against a plain copy of the 128-slot table", 9,
                       {{"plain copy",
                         [&] {
                             return bench::Seconds([&] {
                                 for (int i = 0; i < kFrames; ++i)
                                     PlainCopyOfTouchTable();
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
    bench::RunBenchmarks();
    RunInputRatioRounds();
    benchmark::Shutdown();
    return 0;
}

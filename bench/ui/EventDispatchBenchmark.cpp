// UI event dispatch with the memory manager and script runtime started as the player does:
// - Execute of a click on an object with eight components (transform, five idle behaviours, two click
//   handlers), against calling the two handlers' OnPointerClick directly;
// - ExecuteHierarchy of a click from the bottom of a ten-deep chain whose top object handles it, against one
//   direct call of that handler.
// The "script_objects" counter is the growth of the script heap's object count per dispatch after warm-up
// (0: the dispatch allocates nothing there).
#include <benchmark/benchmark.h>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/ExecuteEvents.h"
#include "bench/ui/UIScriptManager.h"

namespace
{
using namespace api::ui;

// Compares sending a click through ExecuteEvents with calling the handlers directly. Scene()
// starts the script runtime and builds both object layouts on first use, then registers its
// references as collector roots. The two dispatch benchmarks send one untimed click and then
// compare heap object counts around the loop, while the direct ones call through interface
// pointers fetched beforehand. The handler only increments a counter, so nearly all the measured
// time is the cost of reaching it.
class BenchClickCounter : public api::DuruZizezodov, public IPointerClickHandler
{
public:
    // Inheriting the interface serves the C++ calls; this declares it to the script runtime as
    // well.
    static void Describe(zx::ClassBuilder<BenchClickCounter>& b) { b.Implements<IPointerClickHandler>(); }
    void OnPointerClick(zx::Ref<PointerEventData>) override { ++clicks; }
    int32_t clicks;
};

// Implements no event interface, so a dispatch has to look at it and pass it over.
class BenchIdle : public api::DuruZizezodov
{
};

bool QuietDispatchBench(LogType, const char*, va_list)
{
    return false;
}

// Owns the objects the benchmarks click on. The addresses of its fields are handed to the
// collector, so an instance must stay where it was constructed.
struct DispatchScene
{
    DispatchScene()
    {
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        SetLogEntryHandler(&QuietDispatchBench);
        // Modules come first, then the scripting runtime, then the classes and the UI scripts. All
        // of this precedes the first zx::New and AddComponent below.
        RegisterEngineModules();
        VeltoStartScripting();
        zx::RegisterClass<BenchClickCounter, api::DuruZizezodov>(zx::kGameImageName, "UIBench", "BenchClickCounter");
        zx::RegisterClass<BenchIdle, api::DuruZizezodov>(zx::kGameImageName, "UIBench", "BenchIdle");
        bench::LoadUIScriptManager();

        target = zx::New<api::GameObject>(zx::Str("Target"));
        for (int i = 0; i < 5; ++i)
            target->AddComponent<BenchIdle>();
        first = target->AddComponent<BenchClickCounter>();
        second = target->AddComponent<BenchClickCounter>();
        zx::Ref<api::GameObject> parent;
        // The first link has no parent, so it gets the handler and becomes the top. Each later
        // link hangs under the one before, and the tenth is left in parent as the bottom, nine
        // steps below the handler.
        for (int i = 0; i < 10; ++i)
        {
            zx::Ref<api::GameObject> link = zx::New<api::GameObject>(zx::Str("Link"));
            if (parent)
                link->get_transform()->set_parent(parent->get_transform());
            else
                top = link->AddComponent<BenchClickCounter>();
            parent = link;
        }
        bottom = parent;
        // The event data is given an empty event system reference, as the scene has no event
        // system.
        data = zx::New<PointerEventData>(zx::Ref<EventSystem>());
        functor = ExecuteEvents::get_pointerClickHandler();
        // These references sit in static storage, so they are registered as roots to keep their
        // objects alive through a collection. The casts rely on each reference being laid out as a
        // single object pointer.
        for (zx::Object** root : {reinterpret_cast<zx::Object**>(&target), reinterpret_cast<zx::Object**>(&first),
                                  reinterpret_cast<zx::Object**>(&second), reinterpret_cast<zx::Object**>(&top),
                                  reinterpret_cast<zx::Object**>(&bottom), reinterpret_cast<zx::Object**>(&data),
                                  reinterpret_cast<zx::Object**>(&functor)})
            zx::Collector::AddGlobalRoot(root);
    }
    zx::Ref<api::GameObject> target;
    zx::Ref<BenchClickCounter> first;
    zx::Ref<BenchClickCounter> second;
    zx::Ref<BenchClickCounter> top;
    zx::Ref<api::GameObject> bottom;
    zx::Ref<PointerEventData> data;
    zx::Ref<ExecuteEvents::EventFunction<IPointerClickHandler>> functor;
};

DispatchScene& Scene()
{
    static DispatchScene s_Scene;
    return s_Scene;
}

void BM_ExecuteEightComponents(benchmark::State& state)
{
    DispatchScene& scene = Scene();
    ExecuteEvents::Execute<IPointerClickHandler>(scene.target, scene.data, scene.functor); // warm-up: pools fill
    // Counted after the warm-up, so objects made by the first dispatch are not charged to the
    // loop.
    const size_t objectsBefore = zx::Heap::GetObjectCount();
    int64_t dispatches = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ExecuteEvents::Execute<IPointerClickHandler>(scene.target, scene.data, scene.functor));
        ++dispatches;
    }
    // Growth is averaged over the dispatches: 2,000 more objects after 1,000 dispatches would read
    // as 2. The test on the divisor avoids dividing by zero if the loop never ran.
    state.counters["script_objects"] =
        double(zx::Heap::GetObjectCount() - objectsBefore) / double(dispatches > 0 ? dispatches : 1);
}
BENCHMARK(BM_ExecuteEightComponents);

void BM_DirectCallsOfTheTwoHandlers(benchmark::State& state)
{
    DispatchScene& scene = Scene();
    // The conversion to interface pointers happens once, outside the timing. The raw pointers rely
    // on the scene's rooted references to keep the handlers alive.
    IPointerClickHandler* handlers[2] = {scene.first.Get(), scene.second.Get()};
    for (auto _ : state)
    {
        for (IPointerClickHandler* handler : handlers)
            handler->OnPointerClick(scene.data);
        // Makes the compiler treat the click counters as observed, so the increments cannot be
        // merged across iterations.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectCallsOfTheTwoHandlers);

void BM_ExecuteHierarchyTenDeep(benchmark::State& state)
{
    DispatchScene& scene = Scene();
    // An untimed dispatch, so that one-off allocations fall before the object count is taken.
    ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(scene.bottom, scene.data, scene.functor);
    const size_t objectsBefore = zx::Heap::GetObjectCount();
    int64_t dispatches = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(scene.bottom, scene.data, scene.functor).GetObject());
        ++dispatches;
    }
    state.counters["script_objects"] =
        double(zx::Heap::GetObjectCount() - objectsBefore) / double(dispatches > 0 ? dispatches : 1);
}
BENCHMARK(BM_ExecuteHierarchyTenDeep);

void BM_DirectCallOfTheChainsHandler(benchmark::State& state)
{
    DispatchScene& scene = Scene();
    // The handler sits on the top object, so this call skips the climb from the bottom that
    // ExecuteHierarchy has to make.
    IPointerClickHandler* handler = scene.top.Get();
    for (auto _ : state)
    {
        handler->OnPointerClick(scene.data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectCallOfTheChainsHandler);
} // namespace

BENCHMARK_MAIN();

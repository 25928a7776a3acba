// Stored callback lists run per frame, against direct calls of the same methods:
// - 100 entries naming a method without parameters (called through the delegate bound at resolution);
// - 100 entries naming a method with two parameters, one read from a stored field and one fixed (called
//   reflectively with the argument array reused from call to call).
// A frame of either side must leave the same calls behind (how many, and what the two-parameter method was
// given); that is checked before and after the ratio rounds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"
#include "bench/widgetkit/KitBenchSupport.h"
#include "Platform/Zentrix/Collector.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tools/SampleScripts/CallbackProbe.h"
#include "WidgetKit/Interaction/EventDelegate.h"

namespace
{
constexpr int kEntries = 100;
constexpr int kFrames = 200;

struct CallbackScene
{
    CallbackScene()
    {
        StartKitBenchEngine();
        Velto::GameObject* native = CreateGameObject("Probe", "Transform", nullptr);
        ZentrixClass* klass = zentrix_class_from_name(zx::GetImage(zx::kEngineImageName), "VeltoEngine", "GameObject");
        auto* go = static_cast<api::GameObject*>(Scripting::ConnectScriptingWrapperToObject(scripting_object_new(klass), native));
        probe = go->AddComponent<sample::CallbackProbe>().Get();
        probe->amount = 3;
        bound = zx::New<kit::EventDelegate::List>();
        reflective = zx::New<kit::EventDelegate::List>();
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&bound));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&reflective));
        for (int i = 0; i < kEntries; ++i)
        {
            bound->Add(zx::New<kit::EventDelegate>(zx::Ref<api::DuruZizezodov>(probe), zx::Str("Count")));
            zx::Ref<kit::EventDelegate> pair = zx::New<kit::EventDelegate>(zx::Ref<api::DuruZizezodov>(probe), zx::Str("ReceivePair"));
            pair->mParameters = kit::EventDelegate::ParameterArray::New(2);
            pair->mParameters->Data()[0] = zx::New<kit::EventDelegate::Parameter>(zx::Ref<api::Object>(probe), zx::Str("amount"));
            pair->mParameters->Data()[1] = zx::New<kit::EventDelegate::Parameter>(zx::Box(0.5f));
            reflective->Add(pair);
        }
    }
    sample::CallbackProbe* probe = nullptr;
    zx::Ref<kit::EventDelegate::List> bound;
    zx::Ref<kit::EventDelegate::List> reflective;
};

CallbackScene& Scene()
{
    static CallbackScene s_Scene;
    return s_Scene;
}

void DirectCalls(sample::CallbackProbe* probe, bool pair)
{
    for (int i = 0; i < kEntries; ++i)
    {
        if (pair)
            probe->ReceivePair(probe->amount, 0.5f);
        else
            probe->Count();
        benchmark::ClobberMemory();
    }
}

void StoredFrame(bool pair)
{
    kit::EventDelegate::Execute(pair ? Scene().reflective : Scene().bound);
}

// What a frame left on the probe: the calls counted and the last pair received.
std::pair<int32_t, int32_t> FrameCalls(void (*frame)(bool), bool pair)
{
    sample::CallbackProbe* probe = Scene().probe;
    probe->receiveCount = 0;
    probe->received = -1;
    frame(pair);
    return {probe->receiveCount, probe->received};
}

bool SameCalls()
{
    bool same = true;
    for (bool pair : {false, true})
    {
        const std::pair<int32_t, int32_t> direct = FrameCalls([](bool p) { DirectCalls(Scene().probe, p); }, pair);
        const std::pair<int32_t, int32_t> stored = FrameCalls(&StoredFrame, pair);
        same = same && direct == stored && direct.first == kEntries && direct.second == (pair ? 1 : -1);
    }
    return same;
}

void BM_BoundList(benchmark::State& state)
{
    CallbackScene& scene = Scene();
    for (auto _ : state)
        kit::EventDelegate::Execute(scene.bound);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_BoundList);

void BM_ReflectiveList(benchmark::State& state)
{
    CallbackScene& scene = Scene();
    for (auto _ : state)
        kit::EventDelegate::Execute(scene.reflective);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ReflectiveList);

void BM_CallbackRatios(benchmark::State& state)
{
    // The scene is made, and both sides run and compared, before any round is timed.
    const bool same = SameCalls();
    for (auto _ : state)
    {
        for (bool pair : {false, true})
        {
            const std::vector<bench::Variant> variants = {
                {"direct calls", [pair] {
                     return bench::Seconds([pair] {
                         for (int f = 0; f < kFrames; ++f)
                             DirectCalls(Scene().probe, pair);
                     });
                 }},
                {pair ? "stored list, two parameters" : "stored list, bound", [pair] {
                     return bench::Seconds([pair] {
                         for (int f = 0; f < kFrames; ++f)
                             StoredFrame(pair);
                     });
                 }},
            };
            bench::RatioRounds(pair ? "100 two-parameter callbacks per frame" : "100 bound callbacks per frame", 9, variants);
        }
    }
    const bool stillSame = SameCalls();
    std::printf("  same calls on both sides: %s\n", bench::SameWorkVerdict(same && stillSame));
    if (!same || !stillSame)
        state.SkipWithError("the stored lists and the direct calls leave different calls");
}
BENCHMARK(BM_CallbackRatios)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}

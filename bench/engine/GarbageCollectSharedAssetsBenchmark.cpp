// The unused-asset pass over a loaded scene: the cost of finding and marking what stays, with nothing to
// unload, and of unloading a batch of loaded assets that nothing refers to.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <vector>

#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/UnusedAssets/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Times the unused-asset pass in two situations: one where everything is kept, and one where a
// fresh batch of assets is there to unload in each iteration. Both benchmarks start the engine
// objects once, build a scene, run the pass in the timed loop and then destroy what they recorded
// in their list, so the next run does not inherit it. The DontSave flag is what separates the
// assets meant to stay from those meant to go.
bool Quiet(LogType, const char*, va_list) { return false; }

void StartEngineObjects()
{
    // Benchmark functions are entered repeatedly, with different arguments and iteration counts,
    // but the engine may be initialized only once.
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
    SetLogEntryHandler(&Quiet);
}

// A scene of `count` game objects with a transform and a script behaviour, and as many loaded text assets
// (instance identifiers from 2, persistent) of which those kept carry DontSave.
void MakeScene(int count, std::vector<Object*>& made)
{
    for (int i = 0; i < count; ++i)
    {
        Velto::GameObject* go = static_cast<Velto::GameObject*>(
            Object::Produce(kGameObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        go->Reset();
        Transform* transform = static_cast<Transform*>(
            Object::Produce(kTransformClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        transform->Reset();
        go->AddComponentInternal(transform);
        Object* behaviour = Object::Produce(kDuruZizezodovClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
        // Producing the behaviour may yield null; the game object then simply goes without one.
        if (behaviour != nullptr)
        {
            go->AddComponentInternal(static_cast<Velto::Component*>(behaviour));
            made.push_back(behaviour);
        }
        // Components are recorded ahead of their game object, so DestroyAll, which walks from the
        // front, destroys them before their owner.
        made.push_back(transform);
        made.push_back(go);
    }
}

void MakeLoadedAssets(int count, int firstID, bool keep, std::vector<Object*>* made)
{
    for (int i = 0; i < count; ++i)
    {
        // Identifiers go up in twos: 20,000 assets from 2 end at 40,000, well below the 100,000
        // where the unloadable batch starts.
        Object* asset = Object::Produce(kTextAssetClassID, firstID + 2 * i, kMemBaseObjectLabel, kCreateOnMainThread);
        asset->SetIsPersistent(true);
        if (keep)
            asset->SetHideFlags(kHideFlagsDontSave);
        // Callers pass null for assets that the pass itself will destroy; recording those would
        // leave dangling pointers for DestroyAll.
        if (made != nullptr)
            made->push_back(asset);
    }
}

void DestroyAll(std::vector<Object*>& made)
{
    for (Object* object : made)
        DestroySingleObject(object);
    made.clear();
}

void MarkSceneNothingToUnload(benchmark::State& state)
{
    StartEngineObjects();
    const int count = static_cast<int>(state.range(0));
    std::vector<Object*> made;
    MakeScene(count, made);
    MakeLoadedAssets(count, 2, true, &made);
    for (auto _ : state)
        GarbageCollectSharedAssets(false);
    // Four objects per count: game object, transform, behaviour and text asset, so 1,000 means
    // 4,000 items a pass.
    state.SetItemsProcessed(state.iterations() * count * 4);
    DestroyAll(made);
}
BENCHMARK(MarkSceneNothingToUnload)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void UnloadUnreferencedAssets(benchmark::State& state)
{
    StartEngineObjects();
    const int count = static_cast<int>(state.range(0));
    std::vector<Object*> made;
    // The scene stays at 1,000 objects whatever the argument, so the difference between the two
    // sizes comes from the batch.
    MakeScene(1000, made);
    for (auto _ : state)
    {
        state.PauseTiming();
        // Every iteration produces the same identifiers again, which relies on the previous pass
        // having unloaded the last batch. Producing them is kept out of the timing.
        MakeLoadedAssets(count, 100000, false, nullptr);
        state.ResumeTiming();
        GarbageCollectSharedAssets(false);
    }
    state.SetItemsProcessed(state.iterations() * count);
    DestroyAll(made);
}
BENCHMARK(UnloadUnreferencedAssets)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}

// The cost of the script binding frame, with the memory manager started as the player does:
// - a property read through its script stub (`GameObject.activeSelf`: the call slot, the self wrapper's
//   cached pointer, the native getter) against the native getter called directly;
// - `if (obj)` on a live wrapper (one internal call to the engine's equality) on the same scale.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
bool Quiet(LogType, const char*, va_list) { return false; }

struct Scene
{
    Scene()
    {
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        SetLogEntryHandler(&Quiet);
        RegisterEngineModules();
        VeltoStartScripting();
        native = CreateGameObject("Bench", "Transform", nullptr);
        ZentrixClass* klass = zentrix_class_from_name(zx::GetImage(zx::kEngineImageName), "VeltoEngine", "GameObject");
        handle = static_cast<api::GameObject*>(Scripting::ConnectScriptingWrapperToObject(scripting_object_new(klass), native));
    }
    Velto::GameObject* native;
    api::GameObject* handle;
};

Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

constexpr int kReadsPerRound = 2000000;

// The engine's getter, through a pointer the compiler cannot see through, so each read happens.
double NativeReads()
{
    Velto::GameObject* go = GetScene().native;
    return bench::Seconds([&] {
        for (int i = 0; i < kReadsPerRound; ++i)
        {
            benchmark::DoNotOptimize(go);
            benchmark::DoNotOptimize(go->IsSelfActive());
        }
    });
}

double StubReads()
{
    api::GameObject* go = GetScene().handle;
    return bench::Seconds([&] {
        for (int i = 0; i < kReadsPerRound; ++i)
            benchmark::DoNotOptimize(go->get_activeSelf());
    });
}

double LiveTests()
{
    zx::Ref<api::GameObject> go(GetScene().handle);
    return bench::Seconds([&] {
        for (int i = 0; i < kReadsPerRound; ++i)
        {
            benchmark::DoNotOptimize(go);
            benchmark::DoNotOptimize(static_cast<bool>(go));
        }
    });
}

void BM_ActiveSelfThroughStub(benchmark::State& state)
{
    api::GameObject* go = GetScene().handle;
    for (auto _ : state)
        benchmark::DoNotOptimize(go->get_activeSelf());
}
BENCHMARK(BM_ActiveSelfThroughStub);

void BM_IfObjectOnALiveWrapper(benchmark::State& state)
{
    zx::Ref<api::GameObject> go(GetScene().handle);
    for (auto _ : state)
        benchmark::DoNotOptimize(static_cast<bool>(go));
}
BENCHMARK(BM_IfObjectOnALiveWrapper);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    GetScene();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    const int rounds = bench::RoundsArgument(argc, argv);
    bench::RatioRounds("GameObject.activeSelf through its stub, and if (obj), against the native getter", rounds,
                       {{"native IsSelfActive", &NativeReads},
                        {"activeSelf through the stub", &StubReads},
                        {"if (obj) on a live wrapper", &LiveTests}});
    benchmark::Shutdown();
    return 0;
}

// The per-frame path of every moving script object, with the memory manager started as the player does:
// `transform.position` read and written and `Translate` through the script class (call slots, the self
// wrapper's cached pointer, structs through local copies), against the native transform calls made
// directly. The transform sits under a parent, as most moving objects do.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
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
bool QuietTransformBench(LogType, const char*, va_list) { return false; }

// One moving transform seen from both sides: native is the engine's object and handle is the
// script wrapper connected to it. Both therefore change the same position, and nothing resets it
// between rounds.
struct TransformScene
{
    TransformScene()
    {
        // Engine classes are registered before being initialised, and scripting is started before
        // the script Transform class is looked up. No game classes are registered, because the
        // engine image already holds the one needed.
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        SetLogEntryHandler(&QuietTransformBench);
        RegisterEngineModules();
        VeltoStartScripting();
        Velto::GameObject* parent = CreateGameObject("Parent", "Transform", nullptr);
        // An offset parent makes the mover's world position differ from its local one, so reading
        // or writing the position has to take the parent into account.
        parent->GetTransform().SetLocalPosition(Vector3f(1, 2, 3));
        Velto::GameObject* mover = CreateGameObject("Mover", "Transform", nullptr);
        native = &mover->GetTransform();
        native->SetParent(&parent->GetTransform());
        ZentrixClass* klass = zentrix_class_from_name(zx::GetImage(zx::kEngineImageName), "VeltoEngine", "Transform");
        // Creates the script object and ties it to the native transform; the result is what the
        // script-side benchmarks call through.
        handle = static_cast<api::Transform*>(Scripting::ConnectScriptingWrapperToObject(scripting_object_new(klass), native));
    }
    Transform* native;
    api::Transform* handle;
};

// Built on first use, after main has started the memory manager.
TransformScene& GetTransformScene()
{
    static TransformScene s_Scene;
    return s_Scene;
}

// Steps of 0.001 add up to roughly 500 units along x in a round.
constexpr int kCallsPerRound = 500000;
// The same step in the native and the script vector type, so both sides do equal arithmetic.
const Vector3f kNativeStep(0.001f, 0.0f, 0.0f);
const api::Vector3 kScriptStep(0.001f, 0.0f, 0.0f);

double NativeReadWrite()
{
    Transform* t = GetTransformScene().native;
    return bench::Seconds([&] {
        for (int i = 0; i < kCallsPerRound; ++i)
        {
            // Makes the compiler treat the pointer as possibly changed, so it cannot carry the
            // transform's state over from the previous iteration and skip the read.
            benchmark::DoNotOptimize(t);
            t->SetPosition(t->GetPosition() + kNativeStep);
        }
    });
}

// Mirrors NativeReadWrite: one read, one addition and one write per iteration, here through the
// script accessors.
double ScriptReadWrite()
{
    api::Transform* t = GetTransformScene().handle;
    return bench::Seconds([&] {
        for (int i = 0; i < kCallsPerRound; ++i)
            t->set_position(t->get_position() + kScriptStep);
    });
}

// What Translate in local directions does natively: read, turn the step, write.
double NativeTranslate()
{
    Transform* t = GetTransformScene().native;
    return bench::Seconds([&] {
        for (int i = 0; i < kCallsPerRound; ++i)
        {
            benchmark::DoNotOptimize(t);
            const Vector3f p = t->GetPosition();
            // No rotation is set in the scene, yet the direction is still turned on each pass,
            // because that work is part of what Translate is compared with.
            t->SetPosition(p + t->TransformDirection(kNativeStep));
        }
    });
}

// Passes only the step, leaving the space to its default; NativeTranslate spells out the matching
// steps.
double ScriptTranslate()
{
    api::Transform* t = GetTransformScene().handle;
    return bench::Seconds([&] {
        for (int i = 0; i < kCallsPerRound; ++i)
            t->Translate(kScriptStep);
    });
}

void BM_ScriptPositionRead(benchmark::State& state)
{
    api::Transform* t = GetTransformScene().handle;
    for (auto _ : state)
        benchmark::DoNotOptimize(t->get_position());
}
BENCHMARK(BM_ScriptPositionRead);

void BM_NativePositionRead(benchmark::State& state)
{
    Transform* t = GetTransformScene().native;
    for (auto _ : state)
    {
        // Same barrier as in the native rounds: without it the repeated reads could be merged into
        // one.
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(t->GetPosition());
    }
}
BENCHMARK(BM_NativePositionRead);

// Writes the same constant each time, so the position stays at (0.001, 0, 0) instead of drifting
// as it does in the read-and-write rounds.
void BM_ScriptPositionWrite(benchmark::State& state)
{
    api::Transform* t = GetTransformScene().handle;
    for (auto _ : state)
        t->set_position(kScriptStep);
}
BENCHMARK(BM_ScriptPositionWrite);

// Moves the object on by one step per iteration. Its native counterpart is timed in the ratio
// rounds only.
void BM_ScriptTranslate(benchmark::State& state)
{
    api::Transform* t = GetTransformScene().handle;
    for (auto _ : state)
        t->Translate(kScriptStep);
}
BENCHMARK(BM_ScriptTranslate);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    // Builds the scene up front, so that no benchmark or round includes engine start-up in its
    // time.
    GetTransformScene();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    // Comes after benchmark::Initialize, which strips the flags it knows from argv.
    const int rounds = bench::RoundsArgument(argc, argv);
    bench::RatioRounds("transform.position read and written through the script class, against the native calls", rounds,
                       {{"native GetPosition + SetPosition", &NativeReadWrite},
                        {"script position read + write", &ScriptReadWrite}});
    bench::RatioRounds("Translate through the script class, against the native calls", rounds,
                       {{"native read, TransformDirection, SetPosition", &NativeTranslate},
                        {"script Translate", &ScriptTranslate}});
    benchmark::Shutdown();
    return 0;
}

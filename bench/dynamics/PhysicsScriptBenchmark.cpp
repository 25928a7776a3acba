// The script paths of the physics the game uses every frame, with the memory manager started as the
// player does: `Physics.Raycast` and `Rigidbody.velocity` read and written through the script classes
// (call slots, the self wrapper, structs through local copies, the hit's collider wrapped) against the
// native manager ray cast and body calls made directly.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"
#include "bench/EngineStart.h"
#include "bench/RatioRounds.h"

namespace
{
// Times ray casts and velocity round trips over one shared scene, once through the script classes
// and once through direct calls on the native objects. The scene is a function-local static, and
// main builds it before the first benchmark so that its construction stays out of the timings. The
// four round functions return the seconds taken by a fixed number of calls and are paired up in
// main by RatioRounds, while the two BM_ functions time the script side per iteration. The
// velocity loops read and write the same body, natively or through its wrapper.
template<class T>
T* MakeObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

struct PhysicsScriptScene
{
    PhysicsScriptScene()
    {
        bench::StartScriptingEngine();
        manager = MakeObject<PhysicsManager>();
        manager->Reset();
        // The manager goes into the context before it awakes and before the first collider or body
        // is made; keep that order when adding objects to the scene.
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);

        // A row of boxes ahead of the ray; the nearest is hit.
        for (int i = 0; i < 10; ++i)
        {
            Velto::GameObject* go = CreateGameObject("Box", "Transform", nullptr);
            // The centres run from z = 5 to z = 23 (i = 9 gives 5 + 18), so all ten lie on the
            // ray's line and within its length of 100.
            go->GetTransform().SetPosition(Vector3f(0, 0, 5.0f + 2.0f * float(i)));
            BoxCollider* box = MakeObject<BoxCollider>();
            box->Reset();
            go->AddComponentInternal(box);
        }
        Velto::GameObject* bodyObject = CreateGameObject("Body", "Transform", nullptr);
        // The body gets no collider and sits 10 above the ray's line, so it does not take part in
        // the casts.
        bodyObject->GetTransform().SetPosition(Vector3f(0, 10, 0));
        body = MakeObject<Rigidbody>();
        body->Reset();
        bodyObject->AddComponentInternal(body);
        ZentrixClass* klass = zentrix_class_from_name(zx::GetImage(zx::kEngineImageName), "VeltoEngine", "Rigidbody");
        // The wrapper is connected to the same body that the native loop uses, so both velocity
        // variants act on one object.
        handle = static_cast<api::Rigidbody*>(
            Scripting::ConnectScriptingWrapperToObject(scripting_object_new(klass), body));
    }
    PhysicsManager* manager;
    Rigidbody* body;
    api::Rigidbody* handle;
};

PhysicsScriptScene& GetPhysicsScriptScene()
{
    // Built on the first call and kept for the whole process. The memory manager has to be running
    // by then, because the constructor starts the engine and produces objects.
    static PhysicsScriptScene s_Scene;
    return s_Scene;
}

// A round reports total seconds, not time per call, so both variants of a pair must loop over the
// same count for their ratio to mean anything.
constexpr int kCastsPerRound = 20000;
constexpr int kVelocityCallsPerRound = 500000;

double NativeRaycast()
{
    PhysicsManager* manager = GetPhysicsScriptScene().manager;
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    return bench::Seconds([&] {
        for (int i = 0; i < kCastsPerRound; ++i)
        {
            RaycastHit hit;
            // The mask -5 has every bit set except bit 2 (value 4). The script variant passes no
            // mask and relies on its overload for it.
            benchmark::DoNotOptimize(manager->Raycast(ray, 100.0f, hit, -5));
            benchmark::DoNotOptimize(hit);
        }
    });
}

double ScriptRaycast()
{
    // Called only for its effect: the static ray cast takes no manager, so the scene must already
    // exist.
    GetPhysicsScriptScene();
    const api::Vector3 origin(0, 0, 0), direction(0, 0, 1);
    return bench::Seconds([&] {
        for (int i = 0; i < kCastsPerRound; ++i)
        {
            api::RaycastHit hit{};
            benchmark::DoNotOptimize(api::Physics::Raycast(origin, direction, hit, 100.0f));
            benchmark::DoNotOptimize(hit);
        }
    });
}

double NativeVelocity()
{
    Rigidbody* body = GetPhysicsScriptScene().body;
    return bench::Seconds([&] {
        for (int i = 0; i < kVelocityCallsPerRound; ++i)
        {
            // Handing over the pointer itself makes the compiler assume it may have changed, so
            // the calls cannot be hoisted out of the loop.
            benchmark::DoNotOptimize(body);
            // Each write depends on the read before it, and the script loop does the same halving,
            // so the arithmetic is equal on both sides.
            body->SetVelocity(body->GetVelocity() * 0.5f);
        }
    });
}

double ScriptVelocity()
{
    api::Rigidbody* body = GetPhysicsScriptScene().handle;
    return bench::Seconds([&] {
        for (int i = 0; i < kVelocityCallsPerRound; ++i)
            body->set_velocity(body->get_velocity() * 0.5f);
    });
}

void BM_ScriptPhysicsRaycast(benchmark::State& state)
{
    GetPhysicsScriptScene();
    const api::Vector3 origin(0, 0, 0), direction(0, 0, 1);
    for (auto _ : state)
    {
        api::RaycastHit hit{};
        benchmark::DoNotOptimize(api::Physics::Raycast(origin, direction, hit, 100.0f));
    }
}
BENCHMARK(BM_ScriptPhysicsRaycast);

void BM_ScriptRigidbodyVelocity(benchmark::State& state)
{
    api::Rigidbody* body = GetPhysicsScriptScene().handle;
    for (auto _ : state)
        body->set_velocity(body->get_velocity() * 0.5f);
}
BENCHMARK(BM_ScriptRigidbodyVelocity);
} // namespace

int main(int argc, char** argv)
{
    // This must come first, since building the scene allocates engine objects.
    bench::StartMemoryManagerAsPlayer();
    GetPhysicsScriptScene();
    // Initialize takes the benchmark library's own flags out of argv, so RoundsArgument below sees
    // what is left.
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    const int rounds = bench::RoundsArgument(argc, argv);
    bench::RatioRounds("Physics.Raycast through the script class, against the manager's ray cast", rounds,
                       {{"native PhysicsManager::Raycast", &NativeRaycast}, {"script Physics.Raycast", &ScriptRaycast}});
    bench::RatioRounds("Rigidbody.velocity read and written through the script class, against the native calls",
                       rounds,
                       {{"native GetVelocity + SetVelocity", &NativeVelocity},
                        {"script velocity read + write", &ScriptVelocity}});
    benchmark::Shutdown();
    return 0;
}

// A hundred character controllers, each moved once a frame over a field of boxes, through the engine
// component (hit recording, transform write-back, velocity) against the kit's controller moves alone.
// Prints microseconds per frame of each and their ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
// Builds one engine scene and drives the same controllers in two ways, through
// CharacterController::Move and through the NxController underneath. GetControllerField holds the
// scene for the life of the process, and its frame counter is shared by the benchmark and both
// round functions, so each run carries on along the path where the last one stopped. Step supplies
// the displacement to both sides, which keeps the requested motion comparable. main starts the
// memory manager before the first engine object is made and builds the field before any timing
// begins.
bool QuietControllerBench(LogType, const char*, va_list) { return false; }

// Produces the object and resets it to its defaults, but neither attaches nor awakens it. The
// caller does that, since the manager and the controllers need AwakeFromLoad while the colliders
// here are only attached.
template<class T>
T* MakeComponent()
{
    T* component = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    component->Reset();
    return component;
}

constexpr int kControllers = 100;

// The constructor's order matters: the runtime and the class registrations come first, then class
// and message initialization, then the physics manager, and only then colliders and controllers,
// which need a physics world to live in.
struct ControllerField
{
    ControllerField()
    {
        RuntimeInitialize();
        RegisterAllClasses();
        // The controller is not in the engine's class list; the benchmark registers it.
        RegisterClass_CharacterController();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        ManagerContextInitializeClasses();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        SetLogEntryHandler(&QuietControllerBench);
        PhysicsManager* manager = MakeComponent<PhysicsManager>();
        // The manager goes into its context slot before it awakens. KitFrames later reaches it
        // through GetPhysicsManager.
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);

        Velto::GameObject* ground = CreateGameObject("Ground", "Transform", nullptr);
        // The floor is 1 thick and centred at -0.5, so its top lies at y = 0. The low boxes, 0.2
        // high and centred at 0.1, stand exactly on it.
        ground->GetTransform().SetPosition(Vector3f(0, -0.5f, 0));
        BoxCollider* floor = MakeComponent<BoxCollider>();
        ground->AddComponentInternal(floor);
        floor->SetSize(Vector3f(200, 1, 200));
        // A 20 x 20 field of low boxes to walk over and into.
        for (int i = 0; i < 400; ++i)
        {
            Velto::GameObject* go = CreateGameObject("Box", "Transform", nullptr);
            // The column is i % 20 and the row i / 20, 3 apart. Box 45 has column 5 and row 2, so
            // it lies at x = -15, z = -24.
            go->GetTransform().SetPosition(Vector3f(float(i % 20) * 3 - 30, 0.1f, float(i / 20) * 3 - 30));
            BoxCollider* box = MakeComponent<BoxCollider>();
            go->AddComponentInternal(box);
            box->SetSize(Vector3f(1, 0.2f, 1));
        }
        for (int i = 0; i < kControllers; ++i)
        {
            Velto::GameObject* go = CreateGameObject("Walker", "Transform", nullptr);
            // Ten to a row, 5 apart: walker 37 starts at x = 10, z = -10. The start height of 1.2
            // is above the box tops at 0.2, and the downward part of Step brings the walkers down.
            go->GetTransform().SetPosition(Vector3f(float(i % 10) * 5 - 25, 1.2f, float(i / 10) * 5 - 25));
            CharacterController* controller = MakeComponent<CharacterController>();
            go->AddComponentInternal(controller);
            controller->AwakeFromLoad(kDefaultAwakeFromLoad);
            controllers.push_back(controller);
        }
    }
    std::vector<CharacterController*> controllers;
    int frame = 0;
};

ControllerField& GetControllerField()
{
    // Built on the first call rather than before main, because the constructor allocates engine
    // objects and the memory manager must be running by then.
    static ControllerField s_Field;
    return s_Field;
}

// Walks in a slow circle, pressed down by gravity.
Vector3f Step(int frame, int index)
{
    // The heading turns 0.02 radians a frame, so a circle takes about 314 frames and has a radius
    // of about 2.5. The index shifts the phase by one radian per walker: frame 50, index 3 gives
    // 4.0 radians, a step of about (-0.033, -0.2, -0.038).
    const float angle = 0.02f * float(frame) + float(index);
    return Vector3f(0.05f * std::cos(angle), -0.2f, 0.05f * std::sin(angle));
}

constexpr int kFramesPerRound = 50;

double EngineFrames()
{
    ControllerField& field = GetControllerField();
    return bench::Seconds([&] {
        // One round is 50 frames of 100 controllers, 5,000 moves. The shared frame advances with
        // the loop, so successive rounds do not replay the same steps.
        for (int f = 0; f < kFramesPerRound; ++f, ++field.frame)
            for (int i = 0; i < kControllers; ++i)
                benchmark::DoNotOptimize(field.controllers[size_t(i)]->Move(Step(field.frame, i)));
    });
}

double KitFrames()
{
    ControllerField& field = GetControllerField();
    PhysicsManager& manager = GetPhysicsManager();
    return bench::Seconds([&] {
        for (int f = 0; f < kFramesPerRound; ++f, ++field.frame)
            for (int i = 0; i < kControllers; ++i)
            {
                NxController* controller = field.controllers[size_t(i)]->GetController();
                const Vector3f s = Step(field.frame, i);
                NxU32 flags = 0;
                // Tells the controller to drop the scene geometry it has cached, so the following
                // move queries the scene afresh.
                controller->reportSceneChanged();
                // The mask of groups to collide with is empty if layer 0 ignores itself, and
                // otherwise has all bits set. The minimum distance is 0, so short moves are not
                // discarded.
                controller->move(NxVec3(s.x, s.y, s.z), manager.GetIgnoreLayerCollision(0, 0) ? 0u : ~0u, 0, flags);
                benchmark::DoNotOptimize(controller->getFilteredPosition());
            }
    });
}

void BM_HundredControllersOneFrame(benchmark::State& state)
{
    ControllerField& field = GetControllerField();
    for (auto _ : state)
    {
        for (int i = 0; i < kControllers; ++i)
            field.controllers[size_t(i)]->Move(Step(field.frame, i));
        ++field.frame;
    }
}
BENCHMARK(BM_HundredControllersOneFrame)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    GetControllerField();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    const int rounds = bench::RoundsArgument(argc, argv);
    // The table gives times per round: 25,000 microseconds for a round means 500 per frame.
    std::printf("(each round: %d frames of %d controllers; divide by %d for microseconds per frame)\n",
                kFramesPerRound, kControllers, kFramesPerRound);
    bench::RatioRounds("100 character controllers moved once a frame, through the component, against the kit's moves",
                       rounds, {{"kit NxController::move alone", &KitFrames},
                                {"CharacterController::Move", &EngineFrames}});
    benchmark::Shutdown();
    return 0;
}

// A fixed step of 1,000 awake bodies, 200 of them interpolated: the module's step (kit step, write-back by
// depth into the transforms) and its per-frame interpolation, against the kit's own step of the same
// bodies made directly in a kit scene.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Times the physics module's fixed step and its interpolation separately, then a bare kit scene as
// the reference. MakeBodies and BM_KitStep both take their positions from Place, so the two sides
// hold the same arrangement of bodies. The module benchmarks share one engine, started on first
// use, but make and destroy their own bodies, while the kit benchmark creates and releases an SDK
// of its own. None of the bodies is given a collider, so the step is measured without contacts.
const int kBodies = 1000;
const int kInterpolated = 200;
// Goes to the kit's simulate and to InterpolateBodies. FixedUpdate takes no step argument, so
// changing this value does not alter what BM_ModuleFixedStep passes.
const float kStep = 0.02f;

bool Quiet(LogType, const char*, va_list) { return false; }

template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

Vector3f Place(int i)
{
    // Ten layers of 10 x 10, 1.2 apart: body 347 is in layer 3, row 4, column 7 and is placed at x
    // = 2.4, y = 4.6, z = -1.2.
    return Vector3f(float(i % 10) * 1.2f - 6, 1 + float(i / 100) * 1.2f, float((i / 10) % 10) * 1.2f - 6);
}

// The engine with the physics world up and a manager in its slot, started once per process.
PhysicsManager& StartEngine()
{
    static PhysicsManager* s_Manager = nullptr;
    // Returns the running engine on later calls, which come from both module benchmarks and from
    // the library's repeated runs of each.
    if (s_Manager)
        return *s_Manager;
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
    ManagerContextInitializeClasses();
    SetLogEntryHandler(&Quiet);
    s_Manager = Make<PhysicsManager>();
    s_Manager->Reset();
    SetManagerPtrInContext(kPhysicsManager, s_Manager);
    s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    return *s_Manager;
}

// 1,000 bodies on game objects, a fifth of them nested one level under another body.
std::vector<Object*> MakeBodies()
{
    std::vector<Object*> made;
    std::vector<Transform*> transforms;
    for (int i = 0; i < kBodies; ++i)
    {
        Velto::GameObject* go = Make<Velto::GameObject>();
        go->Reset();
        Transform* transform = Make<Transform>();
        transform->Reset();
        go->AddComponentInternal(transform);
        // Bodies 4, 9, 14 and so on hang under the body just before them, 3, 8, 13. That parent is
        // already in the list and is itself a root, so the nesting stays one level deep.
        if (i % 5 == 4)
            transform->SetParent(transforms[i - 1], Transform::kWorldPositionStays);
        go->AwakeFromLoad(kDefaultAwakeFromLoad);
        go->Activate();
        transform->SetPosition(Place(i));
        Rigidbody* body = Make<Rigidbody>();
        go->AddComponentInternal(body);
        // Bodies 0, 5, 10 up to 995 interpolate, 200 in total. None of them is a child or a parent
        // in the nesting above.
        if (i % 5 == 0)
            body->SetInterpolation(kInterpolate);
        transforms.push_back(transform);
        // Destroy goes through the list from the front, so the body and the transform are
        // destroyed before the game object that carries them.
        made.push_back(body);
        made.push_back(transform);
        made.push_back(go);
    }
    return made;
}

void Destroy(std::vector<Object*>& made)
{
    for (Object* object : made)
        DestroySingleObject(object);
    made.clear();
}

void BM_ModuleFixedStep(benchmark::State& state)
{
    PhysicsManager& manager = StartEngine();
    std::vector<Object*> made = MakeBodies();
    // Ties the hard-coded 5 in MakeBodies to kInterpolated: changing either constant alone stops
    // the build.
    static_assert(kBodies / 5 == kInterpolated, "every fifth body is interpolated");
    for (auto _ : state)
        manager.FixedUpdate();
    Destroy(made);
}
BENCHMARK(BM_ModuleFixedStep)->Unit(benchmark::kMillisecond);

void BM_ModuleInterpolation(benchmark::State& state)
{
    PhysicsManager& manager = StartEngine();
    std::vector<Object*> made = MakeBodies();
    // One step is taken first, so that the bodies have moved and there is motion to interpolate.
    manager.FixedUpdate();
    for (auto _ : state)
        manager.InterpolateBodies(kStep * 0.5f, kStep);
    Destroy(made);
}
BENCHMARK(BM_ModuleInterpolation)->Unit(benchmark::kMicrosecond);

// The reference: the same 1,000 shapeless bodies stepped by the kit alone.
void BM_KitStep(benchmark::State& state)
{
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    NxSceneDesc desc;
    desc.gravity = NxVec3(0, -9.81f, 0);
    NxScene* scene = sdk->createScene(desc);
    // In variable mode, each simulate call is one step of the time passed to it, with no division
    // into fixed substeps.
    scene->setTiming(1.0f, 8, NX_TIMESTEP_VARIABLE);
    NxBodyDesc body;
    body.mass = 1;
    // An actor without shapes has nothing from which mass and inertia could be computed, so both
    // are given here.
    body.massSpaceInertia = NxVec3(1, 1, 1);
    for (int i = 0; i < kBodies; ++i)
    {
        NxActorDesc actor;
        // All actors point to the same body description, which therefore has to outlive the loop.
        actor.body = &body;
        const Vector3f p = Place(i);
        actor.globalPose.t = NxVec3(p.x, p.y, p.z);
        scene->createActor(actor);
    }
    for (auto _ : state)
    {
        scene->simulate(kStep);
        scene->flushStream();
        // Waits for the step to finish, so the timing includes the full simulation.
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    NxReleasePhysicsSDK(sdk);
}
BENCHMARK(BM_KitStep)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}

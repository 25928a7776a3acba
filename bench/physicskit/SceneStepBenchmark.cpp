// Time per step of a scene of 1,000 bodies (boxes and spheres raining onto a ground, settling
// into piles), and of ray casts into it.
#include <benchmark/benchmark.h>

#include <memory>

#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
struct Scene1000
{
    Scene1000()
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -9.81f, 0);
        scene = sdk->createScene(desc);
        scene->setActorGroupPairFlags(0, 0, NX_NOTIFY_ALL);
        NxBoxShapeDesc ground;
        // Box dimensions are half extents, so the ground is 80 x 1 x 80 and, centred at y = -0.5,
        // has its top face at y = 0.
        ground.dimensions = NxVec3(40, 0.5f, 40);
        NxActorDesc g;
        g.globalPose.t = NxVec3(0, -0.5f, 0);
        g.shapes.push_back(&ground);
        scene->createActor(g);
        NxBoxShapeDesc box;
        box.dimensions = NxVec3(0.4f, 0.4f, 0.4f);
        NxSphereShapeDesc ball;
        ball.radius = 0.4f;
        NxBodyDesc body;
        for (int i = 0; i < 1000; ++i)
        {
            // Each body needs a fresh descriptor: shapes is appended to, so a reused one would
            // gather another shape on each pass.
            NxActorDesc a;
            a.body = &body;
            a.density = 1;
            a.shapes.push_back(i % 2 ? static_cast<const NxShapeDesc*>(&box) : &ball);
            // Ten layers of 10 x 10 at a spacing of 1.2; bodies 0.8 wide start 0.4 apart, so none
            // overlap. Body 537 is a box at (2.4, 7, -2.4).
            a.globalPose.t = NxVec3(float(i % 10) * 1.2f - 6, 1 + float(i / 100) * 1.2f, float((i / 10) % 10) * 1.2f - 6);
            scene->createActor(a);
        }
    }
    ~Scene1000() { NxReleasePhysicsSDK(sdk); }
    void Step()
    {
        scene->simulate(1.0f / 60.0f);
        scene->flushStream();
        // The true makes the call block until the step is finished, so a timed Step covers the
        // whole simulation work and the next simulate starts from fetched results.
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    NxPhysicsSDK* sdk;
    NxScene* scene;
};

// Steps while the bodies fall and pile up (the busy part).
void BM_Step1000BodiesFalling(benchmark::State& state)
{
    auto s = std::make_unique<Scene1000>();
    int steps = 0;
    for (auto _ : state)
    {
        s->Step();
        // 240 steps are 4 simulated seconds; restarting there keeps settled piles out of the
        // figure.
        if (++steps == 240)
        {
            state.PauseTiming();
            // The new scene is built before the old one is destroyed, so two exist for a moment,
            // both within the paused time.
            s = std::make_unique<Scene1000>();
            steps = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Step1000BodiesFalling)->Unit(benchmark::kMillisecond);

// Steps after ten seconds, with the bodies lying in piles (most still awake: rolling balls).
void BM_Step1000BodiesPiled(benchmark::State& state)
{
    Scene1000 s;
    for (int i = 0; i < 600; ++i)
        s.Step();
    for (auto _ : state)
        s.Step();
}
BENCHMARK(BM_Step1000BodiesPiled)->Unit(benchmark::kMillisecond);

void BM_RaycastInto1000Bodies(benchmark::State& state)
{
    Scene1000 s;
    for (int i = 0; i < 240; ++i)
        s.Step();
    float x = -6;
    NxRaycastHit hit;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s.scene->raycastClosestShape(NxRay(NxVec3(x, 50, 0.3f), NxVec3(0, -1, 0)),
                                                              NX_ALL_SHAPES, hit));
        // Sweeps x from -6 in steps of 0.37 up to about 6.21, then wraps, giving 34 rays per
        // sweep. The ground reaches 40 each way, so each ray has something to hit.
        x = x > 6 ? -6 : x + 0.37f;
    }
}
BENCHMARK(BM_RaycastInto1000Bodies)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    return 0;
}

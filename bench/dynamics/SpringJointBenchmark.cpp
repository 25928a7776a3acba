// A fixed step (0.02 s) of spring-joined bodies against the same bodies with no joints: the quavel
// ring (a light centre with no shape and frozen rotation, twelve unit-mass spheres on a 0.8 ring
// spring-joined to it, resting on a box) and a chain of 100 spheres hung from the world by stiff
// springs link to link (the chain falls freely without them). Each scene is built once and stepped; the springs' soft solver rows are what
// the joined variants pay for.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "bench/RatioRounds.h"

namespace
{
const float kStep = 0.02f;

struct KitScene
{
    KitScene()
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -9.81f, 0);
        desc.maxTimestep = kStep;
        desc.timeStepMethod = NX_TIMESTEP_FIXED;
        scene = sdk->createScene(desc);
    }
    ~KitScene() { NxReleasePhysicsSDK(sdk); }
    KitScene(const KitScene&) = delete;
    KitScene& operator=(const KitScene&) = delete;

    void Step()
    {
        scene->simulate(kStep);
        scene->flushStream();
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }

    NxActor* Sphere(const NxVec3& at, float radius)
    {
        NxSphereShapeDesc sphere;
        sphere.radius = radius;
        NxBodyDesc body;
        body.mass = 1;
        body.massSpaceInertia = NxVec3(0.02f, 0.02f, 0.02f);
        // Bodies never sleep here, so every step costs the same.
        body.sleepLinearVelocity = body.sleepAngularVelocity = 0;
        NxActorDesc desc;
        desc.body = &body;
        desc.globalPose.t = at;
        desc.shapes.push_back(&sphere);
        return scene->createActor(desc);
    }

    void Spring(NxActor* a, NxActor* b, const NxVec3& anchorOnB, float k, float c, float distance)
    {
        NxDistanceJointDesc spring;
        spring.actor[0] = a;
        spring.actor[1] = b;
        spring.localAnchor[1] = anchorOnB;
        spring.minDistance = spring.maxDistance = distance;
        spring.spring.spring = k;
        spring.spring.damper = c;
        spring.flags = NX_DJF_MIN_DISTANCE_ENABLED | NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_SPRING_ENABLED;
        scene->createJoint(spring);
    }

    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

// The ring on a box; `joined` adds the twelve springs (100, damper 8).
void BuildRing(KitScene& s, bool joined)
{
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(4, 0.25f, 4);
    NxActorDesc ground;
    ground.globalPose.t = NxVec3(0, 0.25f, 0);
    ground.shapes.push_back(&box);
    s.scene->createActor(ground);
    NxBodyDesc body;
    body.mass = 1;
    body.massSpaceInertia = NxVec3(1, 1, 1);
    body.flags |= NX_BF_FROZEN_ROT;
    body.sleepLinearVelocity = body.sleepAngularVelocity = 0;
    NxActorDesc centreDesc;
    centreDesc.body = &body;
    centreDesc.globalPose.t = NxVec3(0, 0.7f, 0);
    NxActor* centre = s.scene->createActor(centreDesc);
    std::vector<NxActor*> points;
    for (int i = 0; i < 12; ++i)
    {
        const float angle = float(i) * 3.14159265f / 6;
        const NxVec3 offset(0.8f * std::cos(angle), 0, 0.8f * std::sin(angle));
        points.push_back(s.Sphere(NxVec3(0, 0.7f, 0) + offset, 0.2f));
        if (joined)
            s.Spring(points.back(), centre, offset, 100, 8, 0);
    }
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            s.scene->setActorPairFlags(*points[i], *points[j], NX_IGNORE_PAIR);
}

// A hanging chain of 100 spheres 0.3 apart; `joined` hangs it from the world by 100 springs of 5,000.
void BuildChain(KitScene& s, bool joined)
{
    NxActor* previous = nullptr;
    for (int i = 0; i < 100; ++i)
    {
        NxActor* link = s.Sphere(NxVec3(float(i) * 0.3f, 40, 0), 0.1f);
        if (i > 0)
            s.scene->setActorPairFlags(*previous, *link, NX_IGNORE_PAIR);
        if (joined)
            s.Spring(link, previous, i == 0 ? NxVec3(0, 40, 0) : NxVec3(0, 0, 0), 5000, 50, 0.3f);
        previous = link;
    }
}

template <void (*Build)(KitScene&, bool), bool Joined>
void BM_Step(benchmark::State& state)
{
    KitScene s;
    Build(s, Joined);
    for (int i = 0; i < 50; ++i) // past the first contacts
        s.Step();
    for (auto _ : state)
        s.Step();
}
BENCHMARK(BM_Step<BuildRing, false>)->Name("BM_QuavelRingStep/NoJoints")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<BuildRing, true>)->Name("BM_QuavelRingStep/Springs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<BuildChain, false>)->Name("BM_Chain100Step/NoJoints")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<BuildChain, true>)->Name("BM_Chain100Step/Springs")->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) { return bench::RunAsPlayer(argc, argv); }

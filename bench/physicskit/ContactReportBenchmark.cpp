// A step of the 1,000-body scene (500 boxes, 500 spheres on a ground) through the kit with a
// contact report that reads every point, against the same scene built through Bullet directly:
// same shapes, margins, masses, friction, damping, sleeping, split impulse and solver iterations,
// so that both worlds move alike; once as Bullet alone and once with the program reading the same
// contacts from Bullet's manifolds.
// Two phases: the bodies falling (the first 240 steps; each round from a layout of its own, or
// all from the one --layout=N gives) and lying in piles (after 600 steps, from the even grid;
// three sets of worlds, each made anew).
// The four worlds of a phase step in lockstep, a step each in turn, so that all meet the same pace
// of the machine.
// The memory manager is started as the player starts it.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Platform/PhysicsKit/Internal/KitInternal.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
const bench::Option kPartOptions[] = {
    {"--rounds", "N", 0, 10000, "lockstep rounds (default 7; 0: the library's benchmarks only)"},
    {"--turn", "N", 1, 240, "steps a world takes in its turn (default 1)"},
    {"--layout", "N", 0, 1000000, "every falling round from this layout (0: the even grid)"},
    {"--profile-threads", nullptr, 0, 0, "no timing: the worlds step on threads of their own, for a profiler"},
    {"--profile-threads=piled", nullptr, 0, 0, "the same for the piled steps"},
};

constexpr int kBodies = 1000;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kSolverIterations = 4; // the kit's default per actor
constexpr int kFallingSteps = 240;
constexpr int kSettleSteps = 600;
constexpr int kPiledSteps = 30;

// Layout 0 is an even grid. Any other layout moves each body sideways by up to a millimetre: the
// fall is chaotic, so each layout's bodies meet in their own way. Raw Bullet's world moves as the
// kit's does, bit for bit (checked before the timing), so both meet the same pairs in each layout.
NxVec3 StartPosition(int i, int layout)
{
    const auto offset = [&](uint32_t salt) {
        if (layout == 0)
            return 0.0f;
        uint32_t h = (uint32_t(i) * 2654435761u) ^ (uint32_t(layout) * 40503u + salt);
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        return (float(h & 0xffffu) / 65535.0f - 0.5f) * 2e-3f;
    };
    return NxVec3(float(i % 10) * 1.2f - 6 + offset(0), 1 + float(i / 100) * 1.2f,
                  float((i / 10) % 10) * 1.2f - 6 + offset(0x9e3779b9u));
}

// Reads the whole report, as a consumer does.
class CountingReport : public NxUserContactReport
{
public:
    void onContactNotify(NxContactPair& pair, NxU32 events) override
    {
        ++pairs;
        flags ^= events;
        for (NxU32 i = 0; i < pair.nbShapePairs; ++i)
            for (NxU32 p = 0; p < pair.shapePairs[i].nbPoints; ++p)
            {
                ++points;
                depth += pair.shapePairs[i].points[p].separation;
            }
        depth += pair.sumNormalForce.y;
    }
    size_t pairs = 0, points = 0;
    NxU32 flags = 0;
    float depth = 0;
};

// Every bit of every report (actors by creation index): a check, outside the timed rounds, that
// the reports a change to the kit delivers stay the same.
class DigestReport : public NxUserContactReport
{
public:
    void onContactNotify(NxContactPair& pair, NxU32 events) override
    {
        Mix(uint64_t(index[pair.actors[0]]));
        Mix(uint64_t(index[pair.actors[1]]));
        Mix(uint64_t(events));
        Mix(pair.sumNormalForce);
        Mix(pair.sumFrictionForce);
        Mix(uint64_t(pair.nbShapePairs));
        for (NxU32 i = 0; i < pair.nbShapePairs; ++i)
        {
            const NxContactShapePair& sp = pair.shapePairs[i];
            Mix(uint64_t(index[&sp.shapes[0]->getActor()]));
            Mix(uint64_t(index[&sp.shapes[1]->getActor()]));
            Mix(uint64_t(sp.nbPoints));
            for (NxU32 p = 0; p < sp.nbPoints; ++p)
            {
                Mix(sp.points[p].point);
                Mix(sp.points[p].normal);
                Mix(sp.points[p].separation);
            }
        }
    }
    void Mix(uint64_t v) { digest = (digest ^ v) * 0x100000001b3ull; }
    void Mix(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        Mix(uint64_t(bits));
    }
    void Mix(const NxVec3& v)
    {
        Mix(v.x);
        Mix(v.y);
        Mix(v.z);
    }
    std::unordered_map<const NxActor*, uint64_t> index;
    uint64_t digest = 0xcbf29ce484222325ull;
};

struct KitScene
{
    explicit KitScene(int layout = 0, NxUserContactReport* other = nullptr, bool withReport = true)
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -9.81f, 0);
        desc.userContactReport = other ? other : withReport ? &report : nullptr;
        scene = sdk->createScene(desc);
        scene->setActorGroupPairFlags(0, 0, NX_NOTIFY_ALL);
        NxBoxShapeDesc ground;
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
        body.solverIterationCount = kSolverIterations;
        for (int i = 0; i < kBodies; ++i)
        {
            NxActorDesc a;
            a.body = &body;
            a.density = 1;
            a.shapes.push_back(i % 2 ? static_cast<const NxShapeDesc*>(&box) : &ball);
            a.globalPose.t = StartPosition(i, layout);
            scene->createActor(a);
        }
    }
    ~KitScene() { NxReleasePhysicsSDK(sdk); }
    void Step()
    {
        scene->simulate(kStep);
        scene->flushStream();
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    CountingReport report;
    NxPhysicsSDK* sdk;
    NxScene* scene;
};

// The same world through Bullet: the kit's box margin rule, density-1 masses, the friction of the
// kit's default material (0.5) combined as the kit combines it, the kit's sleep thresholds, sleep
// time, bounce threshold, angular damping and maximum angular velocity. Damping and the spin cap
// are applied as the kit applies them (before and after each step), so that both worlds move
// alike and hold the same manifolds: the same work.
struct BulletScene
{
    explicit BulletScene(int layout = 0)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), box(btVector3(0.4f, 0.4f, 0.4f)),
          ball(0.4f), ground(btVector3(40, 0.5f, 40))
    {
        // Bullet's sleep time is a global: the kit's, whichever world is made first.
        gDeactivationTime = 0.4f;
        // Frictions combine as the kit's default material combines them, by their average: a
        // product of square roots of 0.5 is a bit less than 0.5 in floats, and the worlds would part.
        // (A global too; the kit sets its points' friction after Bullet has combined it.)
        gCalculateCombinedFrictionCallback = &AverageFriction;
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setInternalTickCallback(&DampSpin, nullptr, true);
        world.setInternalTickCallback(&ClampSpin, nullptr, false);
        world.getSolverInfo().m_splitImpulse = 1;
        world.getSolverInfo().m_numIterations = kSolverIterations;
        world.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
        box.setMargin(0.04f);
        ground.setMargin(0.04f);
        const float friction = 0.5f;
        Add(&ground, 0, btVector3(0, -0.5f, 0), friction);
        for (int i = 0; i < kBodies; ++i)
        {
            btCollisionShape* shape = i % 2 ? static_cast<btCollisionShape*>(&box) : &ball;
            const float volume = i % 2 ? 0.8f * 0.8f * 0.8f : 4.0f / 3.0f * float(M_PI) * 0.4f * 0.4f * 0.4f;
            const NxVec3 p = StartPosition(i, layout);
            btRigidBody* b = Add(shape, volume, btVector3(p.x, p.y, p.z), friction);
            b->setSleepingThresholds(0.15f, 0.14f);
        }
    }
    ~BulletScene()
    {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at, float friction)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_friction = friction;
        bodies.emplace_back(new btRigidBody(info));
        btRigidBody* b = bodies.back().get();
        // Entered at the origin and then placed, as the kit places its actors: the broadphase's
        // first volumes are the kit's, and so are the steps at which pairs begin.
        world.addRigidBody(b);
        const btTransform pose(btQuaternion::getIdentity(), at);
        b->setWorldTransform(pose);
        b->setInterpolationWorldTransform(pose);
        world.updateSingleAabb(b);
        return b;
    }
    void Step() { world.stepSimulation(kStep, 0, kStep); }
    static btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b)
    {
        return (a->getFriction() + b->getFriction()) * 0.5f;
    }
    // The kit's angular damping (0.05 by default) as the kit damps, w / (1 + c dt), and its spin cap,
    // on the awake bodies before each step.
    static void DampSpin(btDynamicsWorld* world, btScalar dt)
    {
        btCollisionObjectArray& objects = world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (btRigidBody* b = btRigidBody::upcast(objects[i]); b && !b->isStaticObject() && b->isActive())
            {
                btVector3 w = b->getAngularVelocity() / (1.0f + kAngularDamping * dt);
                if (w.length2() > kMaxSpin * kMaxSpin)
                    w *= kMaxSpin / w.length();
                b->setAngularVelocity(w);
            }
    }
    // The kit's maximum angular velocity (7 rad/s by default), after each step as the kit does.
    static void ClampSpin(btDynamicsWorld* world, btScalar)
    {
        btCollisionObjectArray& objects = world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (btRigidBody* b = btRigidBody::upcast(objects[i]); b && !b->isStaticObject())
            {
                const btVector3 w = b->getAngularVelocity();
                if (w.length2() > kMaxSpin * kMaxSpin)
                    b->setAngularVelocity(w * (kMaxSpin / w.length()));
            }
    }
    static constexpr float kMaxSpin = 7;
    static constexpr float kAngularDamping = 0.05f;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape box;
    btSphereShape ball;
    btBoxShape ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

btDispatcher& DispatcherOf(BulletScene& s) { return s.dispatcher; }

struct KitSceneWithoutReport : KitScene
{
    explicit KitSceneWithoutReport(int layout = 0) : KitScene(layout, nullptr, false) {}
};

// Raw Bullet whose program reads the same contacts after each step straight from the manifolds,
// as the counting report reads the kit's: every touching pair and every point within the skin.
struct BulletSceneReadingContacts : BulletScene
{
    using BulletScene::BulletScene;
    void Step()
    {
        BulletScene::Step();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i)
        {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool touching = false;
            float impulse = 0;
            for (int p = 0; p < m->getNumContacts(); ++p)
            {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() > kSkin)
                    continue;
                touching = true;
                ++points;
                depth += pt.getDistance();
                impulse += pt.getAppliedImpulse();
            }
            pairs += touching;
            depth += impulse / kStep;
        }
    }
    static constexpr float kSkin = 0.025f; // the kit's default skin width
    size_t pairs = 0, points = 0;
    float depth = 0;
};

// Manifolds held and manifolds with points, summed over the falling steps: both worlds must do
// the same collision work for their times to compare.
struct ManifoldCount
{
    long held = 0, touching = 0;
};

ManifoldCount Count(btDispatcher& dispatcher)
{
    ManifoldCount c;
    c.held = dispatcher.getNumManifolds();
    for (int i = 0; i < c.held; ++i)
        c.touching += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    return c;
}
btDispatcher& DispatcherOf(KitScene& s) { return *s.scene->impl()->dispatcher; }

template <typename Scene>
ManifoldCount FallingManifolds(int layout)
{
    Scene scene(layout);
    ManifoldCount sum;
    for (int i = 0; i < kFallingSteps; ++i)
    {
        scene.Step();
        const ManifoldCount c = Count(DispatcherOf(scene));
        sum.held += c.held;
        sum.touching += c.touching;
    }
    return sum;
}

// The first step after which a body of the kit's world and the same body of raw Bullet's differ
// in place or velocity, or in how many manifolds the worlds hold; -1 when none does.
int FirstStepApart(int layout, int steps)
{
    BulletScene raw(layout);
    KitScene kit(layout);
    for (int step = 0; step < steps; ++step)
    {
        raw.Step();
        kit.Step();
        if (raw.dispatcher.getNumManifolds() != DispatcherOf(kit).getNumManifolds())
            return step;
        for (int b = 1; b <= kBodies; ++b)
        {
            const NxActor* a = kit.scene->getActors()[b];
            const btRigidBody& r = *raw.bodies[size_t(b)];
            const auto same = [](const NxVec3& k, const btVector3& v) {
                return k.x == v.x() && k.y == v.y() && k.z == v.z();
            };
            if (!same(a->getGlobalPosition(), r.getWorldTransform().getOrigin()) ||
                !same(a->getLinearVelocity(), r.getLinearVelocity()) ||
                !same(a->getAngularVelocity(), r.getAngularVelocity()))
                return step;
        }
    }
    return -1;
}

template <typename Scene>
double TimeFalling()
{
    auto scene = std::make_unique<Scene>();
    return bench::Seconds([&] {
        for (int i = 0; i < kFallingSteps; ++i)
            scene->Step();
    });
}

template <typename Scene>
void BM_Falling(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TimeFalling<Scene>() / kFallingSteps);
}

template <typename Scene>
void BM_Piled(benchmark::State& state)
{
    Scene scene;
    for (int i = 0; i < kSettleSteps; ++i)
        scene.Step();
    for (auto _ : state)
        scene.Step();
}

BENCHMARK_TEMPLATE(BM_Falling, BulletScene)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Falling, KitScene)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Piled, BulletScene)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Piled, KitScene)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    int rounds = 7;
    for (int i = 1; i < argc; ++i)
        if (std::sscanf(argv[i], "--rounds=%d", &rounds) == 1)
            break;
    if (rounds <= 0) // --rounds=0: the Google Benchmark cases only (for a profile of one of them)
    {
        benchmark::Shutdown();
        return 0;
    }
    int turn = 1;
    for (int i = 1; i < argc; ++i)
        if (std::sscanf(argv[i], "--turn=%d", &turn) == 1)
            break;
    // The falling rounds take layouts 1, 2, ... in turn, or all the one given.
    int fallingLayout = -1;
    for (int i = 1; i < argc; ++i)
        if (std::sscanf(argv[i], "--layout=%d", &fallingLayout) == 1)
            break;
    const auto layoutOf = [&](int round) { return fallingLayout >= 0 ? fallingLayout : round + 1; };
    {
        ManifoldCount raw, kit;
        for (int r = 0; r < (fallingLayout >= 0 ? 1 : rounds); ++r)
        {
            const ManifoldCount a = FallingManifolds<BulletScene>(layoutOf(r)), b = FallingManifolds<KitScene>(layoutOf(r));
            raw.held += a.held, raw.touching += a.touching, kit.held += b.held, kit.touching += b.touching;
        }
        const double perStep = double(kFallingSteps) * (fallingLayout >= 0 ? 1 : rounds);
        std::printf("Manifolds a falling step (layout %s), held / with points: raw Bullet %.0f / %.0f, kit %.0f / %.0f\n",
                    fallingLayout >= 0 ? std::to_string(fallingLayout).c_str() : ("1-" + std::to_string(rounds)).c_str(),
                    double(raw.held) / perStep, double(raw.touching) / perStep, double(kit.held) / perStep,
                    double(kit.touching) / perStep);
        // The falling phase's first layout, and the piled phase's through all its steps.
        for (const auto& [layout, steps] :
             {std::pair{layoutOf(0), kFallingSteps}, std::pair{0, kSettleSteps + kPiledSteps}})
        {
            const int apart = FirstStepApart(layout, steps);
            if (apart < 0)
                std::printf("Raw Bullet and the kit move alike: the same places, velocities and manifolds after each of "
                            "%d steps (layout %d)\n", steps, layout);
            else
            {
                std::printf("Raw Bullet and the kit part after step %d (layout %d): they no longer do the same work\n",
                            apart, layout);
                bench::NoteDifferentWork();
            }
        }
    }
    // Each round's kit against raw Bullet that reads the same contacts, from the same round's totals.
    const auto againstReading = [](const std::vector<std::vector<double>>& totals) {
        std::vector<double> ratios;
        for (size_t r = 0; r < totals[1].size(); ++r)
            ratios.push_back(totals[1][r] / totals[2][r]);
        std::printf("  ratio kit + contact report / raw Bullet reading its manifolds (CPU time) median %.3f  (min "
                    "%.3f, max %.3f)\n",
                    bench::Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    };
    // The variants in the order above: raw Bullet first, the reference of every ratio.
    // Where a world's memory lies changes its pace by a per cent or two: the first world made is the
    // slowest, whichever it is. So a world that never steps is made first, and the four after it in
    // turn from `first` on, a different one first each round.
    struct Scenes
    {
        Scenes(int layout, int first)
        {
            unstepped = std::make_unique<BulletScene>(layout);
            for (int k = 0; k < 4; ++k)
                switch ((first + k) % 4)
                {
                case 0: bullet = std::make_unique<BulletScene>(layout); break;
                case 1: kit = std::make_unique<KitScene>(layout); break;
                case 2: reading = std::make_unique<BulletSceneReadingContacts>(layout); break;
                default: quiet = std::make_unique<KitSceneWithoutReport>(layout); break;
                }
        }
        std::unique_ptr<BulletScene> unstepped;
        std::unique_ptr<BulletScene> bullet;
        std::unique_ptr<KitScene> kit;
        std::unique_ptr<BulletSceneReadingContacts> reading;
        std::unique_ptr<KitSceneWithoutReport> quiet;
        std::vector<bench::Stepper> Steppers()
        {
            return {{"raw Bullet", [this] { bullet->Step(); }},
                    {"kit + contact report", [this] { kit->Step(); }},
                    {"raw Bullet reading its manifolds", [this] { reading->Step(); }},
                    {"kit without report", [this] { quiet->Step(); }}};
        }
        // Lets the bodies come to lie in piles, untimed.
        void Settle()
        {
            for (int i = 0; i < kSettleSteps; ++i)
                for (const bench::Stepper& s : Steppers())
                    s.step();
        }
    };
    // --profile-threads: no timing; the four worlds step in turn for the falling steps, ten times
    // (layouts 1-10, or the one given), each on a thread of its own, so that a sampling profiler
    // can tell their work apart by thread. --profile-threads=piled: 1,200 piled steps the same way,
    // after settling on the main thread.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--profile-threads", 17) == 0)
        {
            const auto inTurn = [](const std::vector<bench::Stepper>& steppers, int steps) {
                std::binary_semaphore turn[4] = {std::binary_semaphore(1), std::binary_semaphore(0),
                                                 std::binary_semaphore(0), std::binary_semaphore(0)};
                std::vector<std::thread> threads;
                for (size_t v = 0; v < steppers.size(); ++v)
                    threads.emplace_back([&, v] {
                        for (int k = 0; k < steps; ++k)
                        {
                            turn[v].acquire();
                            steppers[v].step();
                            turn[(v + 1) % steppers.size()].release();
                        }
                    });
                for (std::thread& t : threads)
                    t.join();
            };
            if (std::strcmp(argv[i], "--profile-threads=piled") == 0)
            {
                Scenes scenes(0, 0);
                scenes.Settle();
                inTurn(scenes.Steppers(), 1200);
            }
            else
                for (int r = 0; r < 10; ++r)
                {
                    Scenes scenes(layoutOf(r), r);
                    inTurn(scenes.Steppers(), kFallingSteps);
                }
            benchmark::Shutdown();
            return 0;
        }
    std::unique_ptr<Scenes> falling;
    againstReading(bench::LockstepRounds("Step with contact reports, 1,000 bodies falling (the first 240 steps)",
                                         rounds, kFallingSteps, turn, [&](int r) {
                                             falling = std::make_unique<Scenes>(layoutOf(r), r);
                                             return falling->Steppers();
                                         }));
    falling.reset();

    // Three sets of piled worlds, each settled from the even grid and timed for `rounds` rounds:
    // one set's worlds keep their places in memory for all its rounds, and the pace those places
    // give differs from run to run by more than the kit's share, so each set is made anew, in
    // turn as the falling ones are.
    std::unique_ptr<Scenes> piled;
    size_t reportedPairs = 0, reportedPoints = 0;
    const auto tally = [&] {
        if (piled)
            reportedPairs += piled->kit->report.pairs, reportedPoints += piled->kit->report.points;
        piled.reset();
    };
    const int piledSets = 3;
    againstReading(bench::LockstepRounds(
        "Step with contact reports, 1,000 bodies piled (after 600 steps)", rounds * piledSets, kPiledSteps, turn,
        [&](int r) {
            if (r % rounds == 0)
            {
                tally();
                piled = std::make_unique<Scenes>(0, r / rounds);
                piled->Settle();
            }
            return piled->Steppers();
        }));
    tally();
    std::printf("  (report read %zu pairs, %zu points)\n", reportedPairs, reportedPoints);
    {
        DigestReport digest;
        KitScene scene(0, &digest);
        for (NxU32 i = 0; i < scene.scene->getNbActors(); ++i)
            digest.index[scene.scene->getActors()[i]] = i;
        for (int i = 0; i < kFallingSteps + kPiledSteps; ++i)
            scene.Step();
        std::printf("Digest of the reports of %d steps: %llu\n", kFallingSteps + kPiledSteps,
                    static_cast<unsigned long long>(digest.digest));
    }
    benchmark::Shutdown();
    return 0;
}

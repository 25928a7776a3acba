// Whole particle systems: one frame update of 10 systems x 2,000 particles on the calling thread (0
// workers) and on the scheduler's workers; billboard quads for 2,000 particles against a plain loop that
// writes the same 208 bytes per particle; world collision of 2,000 particles at quality 0 against quality 1
// (rays counted by a fake ray caster over a ground plane, and through the physics kit's own ray casts against
// a ground box).
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kParticles = 2000;

bool Quiet(LogType, const char*, va_list) { return false; }

// Runs its body once per process, however often the benchmarks are called. Classes are registered
// before they are initialized, and both happen before any object is created.
void StartUp()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    SetLogEntryHandler(&Quiet);
}

// A playing system holding n long-lived particles spread over a cube, moving, with the rotation and
// velocity modules on.
ParticleSystem* MakeSystem(int index, int n)
{
    Velto::GameObject* go = CreateGameObject("Bench", "Transform", "ParticleSystem", nullptr);
    auto* system = static_cast<ParticleSystem*>(go->QueryComponentImplementation(kParticleSystemClassID));
    // Adding 1 keeps the seed of system 0 from being zero and gives each system its own.
    system->GetReadOnlyState().randomSeed = uint32_t(index + 1);
    system->GetInitialModule().maxNumParticles = n;
    // A lifetime of a million seconds and an emission rate of zero keep the population at n:
    // nothing expires during a run and nothing is emitted on top of the particles placed below.
    system->GetInitialModule().startLifetime.scalar = 1e6f;
    system->GetEmissionModule().GetEmissionData().rate.scalar = 0.0f;
    system->GetRotationModule().SetEnabled(true);
    system->GetVelocityModule().SetEnabled(true);
    system->GetVelocityModule().y.scalar = 0.1f;
    system->AwakeFromLoad(kDefaultAwakeFromLoad);
    system->Play();
    // The particles are written straight into the arrays after Play, since emission is off. The
    // resize comes first because the loop assigns by index.
    ParticleSystemParticles& ps = system->GetParticles();
    ps.array_resize(size_t(n));
    for (int i = 0; i < n; ++i)
    {
        // The three periods share no factor, so a position repeats only after 13 * 7 * 11 = 1001
        // particles. Heights run from 2 to 8, which puts all of them above the plane y = 0 that
        // the collision benchmarks use, and the velocity below carries them down towards it.
        ps.position[size_t(i)] = Vector3f(float(i % 13), float(i % 7) + 2.0f, float(i % 11));
        ps.velocity[size_t(i)] = Vector3f(0.1f, -1.0f, 0.05f);
        ps.animatedVelocity[size_t(i)] = Vector3f::zero;
        ps.rotation[size_t(i)] = float(i);
        ps.size[size_t(i)] = 1.0f;
        ps.color[size_t(i)] = ColorRGBA32(255, 255, 255, 255);
        // Seeds are distinct and never zero: 1, 7920, 15839 and so on. For 2,000 particles the
        // product stays far inside the range of int.
        ps.randomSeed[size_t(i)] = uint32_t(i * 7919 + 1);
        // Remaining and starting lifetime are equal, so each particle begins at age zero.
        ps.lifetime[size_t(i)] = ps.startLifetime[size_t(i)] = 1e6f;
    }
    return system;
}

// Jobs may still be working on the particles, so they are waited for before any system is
// destroyed. The list is cleared afterwards because its pointers no longer refer to live objects.
void DestroySystems(std::vector<ParticleSystem*>& systems)
{
    ParticleSystem::SyncJobs();
    for (ParticleSystem* system : systems)
        DestroyObjectHighLevel(&system->GetGameObject());
    systems.clear();
}

// Argument 0: no workers (everything on this thread); otherwise the workers a device of this many cores has.
void BM_FrameUpdateTenSystems(benchmark::State& state)
{
    StartUp();
    const int workers = int(state.range(0));
    std::unique_ptr<JobScheduler> jobs = std::make_unique<JobScheduler>(workers, 16);
    // The scheduler is registered as a raw pointer while the unique_ptr keeps ownership, so it has
    // to stay alive until it is unregistered at the end of this function.
    SetParticleJobScheduler(jobs.get());
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 10; ++i)
        systems.push_back(MakeSystem(i, kParticles));
    for (auto _ : state)
    {
        ParticleSystem::BeginUpdateAll(1.0f / 60.0f);
        ParticleSystem::EndUpdateAll(1.0f / 60.0f);
    }
    // One iteration updates 10 * 2,000 = 20,000 particles, so the rate is in particles per second,
    // not systems.
    state.SetItemsProcessed(state.iterations() * 10 * kParticles);
    // The order matters: the systems finish their jobs and go first, then the scheduler is
    // unregistered, and only then does leaving the scope delete it.
    DestroySystems(systems);
    SetParticleJobScheduler(nullptr);
}
BENCHMARK(BM_FrameUpdateTenSystems)
    ->Arg(0)
    ->Arg(JobScheduler::WorkerCountForProcessors(int(std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMicrosecond);

// The input shared by both quad benchmarks, so that they read the same particles and write a
// buffer of the same size. temp points into colors and sizes, so those vectors must not be resized
// after construction, and a copy of this struct would still point into the original.
struct QuadInput
{
    ParticleSystemParticles ps;
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    ParticleSystemParticlesTempData temp;
    std::vector<ParticleSystemVertex> out;

    QuadInput()
    {
        ps.array_resize(kParticles);
        colors.assign(kParticles, ColorRGBA32(255, 128, 64, 255));
        sizes.assign(kParticles, 0.5f);
        for (int i = 0; i < kParticles; ++i)
        {
            // Rows of 40 at a spacing of 0.1, 50 rows in all: particle 41 lies at (0.1, 0.1, -5).
            ps.position[size_t(i)] = Vector3f(float(i % 40) * 0.1f, float(i / 40) * 0.1f, -5.0f);
            ps.velocity[size_t(i)] = ps.animatedVelocity[size_t(i)] = Vector3f::zero;
            ps.rotation[size_t(i)] = float(i) * 0.01f;
        }
        temp.color = colors.data();
        temp.size = sizes.data();
        temp.particleCount = kParticles;
        // Four vertices for each particle, 8,000 in all; particle i owns those from 4 * i to 4 * i
        // + 3.
        out.resize(size_t(kParticles) * 4);
    }
};

void BM_QuadGeneration(benchmark::State& state)
{
    StartUp();
    QuadInput in;
    ParticleSystemGeomConstInputData c;
    c.viewMatrix = Matrix4x4f::identity;
    c.sizeLimitOrtho = 10.0f;
    c.normalBend = 0.70710677f;
    c.normalFace = Vector3f::zero;
    const ParticleSystemRendererData data;
    for (auto _ : state)
    {
        ParticleSystemRenderer::GenerateParticleGeometry(in.out.data(), c, data, in.ps, in.temp, 0, kParticles,
                                                         Matrix4x4f::identity, Matrix4x4f::identity,
                                                         kParticleRenderBillboard);
        benchmark::DoNotOptimize(in.out.data());
    }
    // A vertex is 12 bytes of position, 12 of normal, 4 of color, 8 of uv and 16 of frameBlend, 52
    // together, and four of them make 208.
    state.SetBytesProcessed(state.iterations() * kParticles * 208);
}
BENCHMARK(BM_QuadGeneration);

// The reference: the same 208 bytes per particle written by a plain loop (axis-aligned corners, fixed
// normals and texture coordinates).
void BM_PlainQuadLoop(benchmark::State& state)
{
    StartUp();
    QuadInput in;
    // The corners go top left, top right, bottom right, bottom left, and the same index k picks
    // the texture coordinate and the offset.
    const float u[4] = {0, 1, 1, 0}, v[4] = {1, 1, 0, 0};
    const float dx[4] = {-1, 1, 1, -1}, dy[4] = {1, 1, -1, -1};
    for (auto _ : state)
    {
        for (int i = 0; i < kParticles; ++i)
        {
            const Vector3f p = in.ps.position[size_t(i)];
            // The offsets are -1 or 1, so they are scaled by half the size. With size 0.5, h is
            // 0.25 and corner 0 of particle 0 lies at (-0.25, 0.25, -5).
            const float h = 0.5f * in.sizes[size_t(i)];
            ParticleSystemVertex* q = &in.out[size_t(i) * 4];
            for (int k = 0; k < 4; ++k)
            {
                q[k].position = Vector3f(p.x + dx[k] * h, p.y + dy[k] * h, p.z);
                q[k].normal = Vector3f(dx[k], dy[k], 0);
                q[k].color = in.colors[size_t(i)];
                q[k].uv[0] = u[k];
                q[k].uv[1] = v[k];
                q[k].frameBlend[0] = u[k];
                q[k].frameBlend[1] = v[k];
                // The last two components are zero but still written, so that the loop stores as
                // many bytes as the generator.
                q[k].frameBlend[2] = 0.0f;
                q[k].frameBlend[3] = 0.0f;
            }
        }
        benchmark::DoNotOptimize(in.out.data());
    }
    state.SetBytesProcessed(state.iterations() * kParticles * 208);
}
BENCHMARK(BM_PlainQuadLoop);

// The plane y = 0; counts the rays it was given.
class GroundRaycast : public IRaycast
{
public:
    // Results are packed: a ray that misses takes no entry, and index tells which ray an entry
    // belongs to. The caller needs room for up to one result per ray. The mask and the static flag
    // are ignored.
    int BatchIntersect(const std::vector<BatchedRaycast>& rays, BatchedRaycastResult* results, unsigned int,
                       bool) const override
    {
        rayCount += int64_t(rays.size());
        int hits = 0;
        for (size_t r = 0; r < rays.size(); ++r)
        {
            const float a = rays[r].start[1], b = rays[r].end[1];
            // Skips a ray whose ends are on the same side, where a height of exactly 0 counts as
            // below. Past this test a and b differ, so the division cannot be by zero. A ray from
            // height 1 to -3 gives t = 1 / 4 = 0.25.
            if ((a > 0.0f) == (b > 0.0f))
                continue;
            const float t = a / (a - b);
            BatchedRaycastResult& out = results[hits++];
            out.index = unsigned(r);
            out.hitInfo = HitInfo{{rays[r].start[0] + (rays[r].end[0] - rays[r].start[0]) * t, 0.0f,
                                   rays[r].start[2] + (rays[r].end[2] - rays[r].start[2]) * t},
                                  {0, 1, 0},
                                  1,
                                  1};
        }
        return hits;
    }
    // Single rays report a miss and are left out of the count.
    bool Raycast(const Ray&, float, int, HitInfo&) const override { return false; }
    // Mutable because the interface's cast methods are const. It is a plain integer, so casts must
    // not come from several threads at once.
    mutable int64_t rayCount = 0;
};

class BenchBudget : public ParticleSettingsQuery
{
public:
    int GetParticleRaycastBudget() override { return 256; }
};

// One frame after another of 2,000 particles colliding with the world through `raycast`, at the quality of
// the argument (0 high, 1 medium); the rays per frame are what `rayCount` counted.
template<class Caster>
void RunWorldCollision(benchmark::State& state, Caster& raycast)
{
    BenchBudget budget;
    // The previous ray caster is kept to be put back at the end, since the one installed here
    // lives only as long as the calling benchmark.
    IRaycast* previous = GetRaycastInterface();
    SetRaycastInterface(&raycast);
    SetParticleSettingsQuery(&budget);
    // No workers, which suits the casters' unsynchronized ray counters.
    SetParticleJobScheduler(nullptr);
    std::vector<ParticleSystem*> systems{MakeSystem(0, kParticles)};
    ParticleSystem* system = systems[0];
    // Particle positions are then world positions, the same space as the ground.
    system->GetReadOnlyState().moveWithTransform = false;
    CollisionModule& collision = system->GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = CollisionModule::kWorld;
    collision.quality = int(state.range(0));
    for (auto _ : state)
    {
        ParticleSystem::BeginUpdateAll(1.0f / 60.0f);
        ParticleSystem::EndUpdateAll(1.0f / 60.0f);
    }
    // The count covers the whole run, so it is divided by the iterations. This relies on a caster
    // that starts at zero, which the callers ensure by constructing a new one for each run.
    state.counters["rays_per_frame"] = benchmark::Counter(double(raycast.rayCount) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kParticles);
    // The systems go before the ray caster and the budget are taken away, because waiting for
    // their jobs may still need both. The budget must be unregistered before return, as it is a
    // local.
    DestroySystems(systems);
    SetRaycastInterface(previous);
    SetParticleSettingsQuery(nullptr);
}

void BM_WorldCollision(benchmark::State& state)
{
    StartUp();
    GroundRaycast raycast;
    RunWorldCollision(state, raycast);
}
BENCHMARK(BM_WorldCollision)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Counts the rays it hands on to the physics module's ray caster.
class CountingRaycast : public IRaycast
{
public:
    // Keeps a reference and no ownership, so the wrapped caster must outlive this object.
    explicit CountingRaycast(IRaycast& real) : m_Real(real) {}
    int BatchIntersect(const std::vector<BatchedRaycast>& rays, BatchedRaycastResult* results, unsigned int mask,
                       bool staticOnly) const override
    {
        rayCount += int64_t(rays.size());
        return m_Real.BatchIntersect(rays, results, mask, staticOnly);
    }
    bool Raycast(const Ray& ray, float distance, int mask, HitInfo& hit) const override
    {
        ++rayCount;
        return m_Real.Raycast(ray, distance, mask, hit);
    }
    mutable int64_t rayCount = 0;

private:
    IRaycast& m_Real;
};

// The physics manager and a 40 x 40 static ground box whose top is the plane y = 0; the physics module's
// ray caster is then the process's.
IRaycast* StartPhysicsGround()
{
    static IRaycast* s_Physics = nullptr;
    if (s_Physics != nullptr)
        return s_Physics;
    // Each step rests on the one before: classes are registered, then initialized, then the
    // manager is created, reset and placed in the context before it awakes. The collider is
    // created only after that.
    StartUp();
    Object::CallInitializeClass();
    ManagerContextInitializeClasses();
    auto* manager = static_cast<PhysicsManager*>(
        Object::Produce(kPhysicsManagerClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    manager->Reset();
    SetManagerPtrInContext(kPhysicsManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    Velto::GameObject* ground = CreateGameObject("Ground", "Transform", "BoxCollider", nullptr);
    // Scaled to a height of 1 and centred at -0.5, the box has its top at 0. It spans x from -14
    // to 26 and z from -15 to 25, centred under particles that start at x 0 to 12 and z 0 to 10.
    ground->GetTransform().SetPosition(Vector3f(6.0f, -0.5f, 5.0f));
    ground->GetTransform().SetLocalScale(Vector3f(40.0f, 1.0f, 40.0f));
    s_Physics = GetRaycastInterface();
    return s_Physics;
}

// The same over the physics module's ray casts.
void BM_WorldCollisionPhysics(benchmark::State& state)
{
    IRaycast* physics = StartPhysicsGround();
    // The pointer is dereferenced below, so a missing caster ends the benchmark with an error
    // message instead.
    if (physics == nullptr)
    {
        state.SkipWithError("the physics module gives no ray caster");
        return;
    }
    CountingRaycast raycast(*physics);
    RunWorldCollision(state, raycast);
}
BENCHMARK(BM_WorldCollisionPhysics)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

// Catching up a system culled for 10 s (what coming back into view runs: one restarting Simulate over the
// time since its start of play) against stepping the same system through those 10 s at 60 frames per
// second. The system emits 200 particles a second living 2 s.
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Drops each log message without formatting it, so logging adds no output to the timings.
bool QuietCulling(LogType, const char*, va_list) { return false; }

void StartUpCulling()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    SetLogEntryHandler(&QuietCulling);
    // With no scheduler set, both benchmarks are compared without worker threads.
    SetParticleJobScheduler(nullptr);
}

// Settings are written before AwakeFromLoad and Play, so the system starts with them. At 200
// particles a second living 2 s, about 400 are alive once emission has settled. The fixed seed
// gives both benchmarks the same system.
ParticleSystem* MakeCullingSystem()
{
    Velto::GameObject* go = CreateGameObject("Bench", "Transform", "ParticleSystem", nullptr);
    auto* system = static_cast<ParticleSystem*>(go->QueryComponentImplementation(kParticleSystemClassID));
    system->GetReadOnlyState().randomSeed = 7;
    system->GetReadOnlyState().lengthInSec = 3.0f;
    system->GetInitialModule().startLifetime.scalar = 2.0f;
    system->GetInitialModule().startSpeed.scalar = 1.0f;
    system->GetEmissionModule().GetEmissionData().rate.scalar = 200.0f;
    system->AwakeFromLoad(kDefaultAwakeFromLoad);
    system->Play();
    return system;
}

void BM_CatchUpAfterTenSecondsCulled(benchmark::State& state)
{
    StartUpCulling();
    ParticleSystem* system = MakeCullingSystem();
    for (auto _ : state)
    {
        // The second argument restarts the system, so each iteration simulates the full 10 s from
        // the beginning and needs no untimed reset.
        system->Simulate(10.0f, true);
        system->Play(true);
        benchmark::DoNotOptimize(system->GetParticleCount());
    }
    // Both benchmarks report their final count, which shows whether the two ways end with a
    // similar population.
    state.counters["particles"] = double(system->GetParticleCount());
    DestroyObjectHighLevel(&system->GetGameObject());
}
BENCHMARK(BM_CatchUpAfterTenSecondsCulled)->Unit(benchmark::kMicrosecond);

void BM_SteppingTenSecondsAt60Fps(benchmark::State& state)
{
    StartUpCulling();
    ParticleSystem* system = MakeCullingSystem();
    for (auto _ : state)
    {
        // Stepping has no restart of its own, so the system is emptied and started again with the
        // clock stopped.
        state.PauseTiming();
        system->Stop();
        system->Clear(false);
        system->Play(false);
        state.ResumeTiming();
        // 600 frames of 1/60 s make up the same 10 s.
        for (int frame = 0; frame < 600; ++frame)
        {
            ParticleSystem::BeginUpdateAll(1.0f / 60.0f);
            ParticleSystem::EndUpdateAll(1.0f / 60.0f);
        }
        benchmark::DoNotOptimize(system->GetParticleCount());
    }
    state.counters["particles"] = double(system->GetParticleCount());
    // The update calls name no system, so one left alive could be stepped along with the next
    // run's.
    DestroyObjectHighLevel(&system->GetGameObject());
}
BENCHMARK(BM_SteppingTenSecondsAt60Fps)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

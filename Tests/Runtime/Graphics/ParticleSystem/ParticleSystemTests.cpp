// The particle system component: playback lifecycle, the manager list, the stored layout and the
// fixed-step simulation of the frame update, on one thread and on the job scheduler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemFixture.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Adds nothing to the shared fixture beyond a suite name. Tests of playback go through Frame,
// which updates the listed systems, while tests of single steps call Update1, SimulateParticles or
// StartParticles directly.
class ParticleSystemTest : public ParticleSystemFixture
{
};

TEST_F(ParticleSystemTest, PlayTwiceRestartsTheClockAndKeepsLiveParticlesAsDoesStopThenPlay)
{
    // With a rate of 0, particles come from the burst alone, so the count is five times the number
    // of firings. The default lifetime of 5 s outlasts the test, and none dies in between.
    ParticleSystem* system = MakeSystem("Burst", 0.0f);
    SetBurst(system, 0.0f, 5);
    system->Play();
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(Listed(system));
    Frame(0.1f);
    EXPECT_EQ(5u, system->GetParticleCount());
    Frame(0.1f);
    EXPECT_EQ(5u, system->GetParticleCount());
    EXPECT_NEAR(0.2f, system->GetState().time, 1e-6f);

    // The clock is back at 0 as soon as Play returns, before a frame has run. That puts the burst
    // time of 0 ahead of it again.
    system->Play();
    EXPECT_EQ(0.0f, system->GetState().time);
    Frame(0.1f);
    EXPECT_EQ(10u, system->GetParticleCount()) << "the burst at 0 fires again, the first five live on";

    // Stop keeps the ten live particles and adds none. The Play that follows restarts the clock
    // and fires the burst a third time, giving 15.
    system->Stop();
    Frame(0.1f);
    EXPECT_EQ(10u, system->GetParticleCount());
    system->Play();
    Frame(0.1f);
    EXPECT_EQ(15u, system->GetParticleCount());
    EXPECT_TRUE(system->IsPlaying());
}

TEST_F(ParticleSystemTest, PlayOnAnInactiveObjectChangesNothing)
{
    ParticleSystem* system = MakeSystem();
    system->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    // The state is copied by value, so that the comparison is with what it was before Play.
    const ParticleSystemState before = system->GetState();
    system->Play();
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(before.needRestart, system->GetState().needRestart);
    EXPECT_EQ(before.stopEmitting, system->GetState().stopEmitting);
    EXPECT_FALSE(Listed(system));
}

TEST_F(ParticleSystemTest, ClearOnAPlayingSystemKeepsItPlayingAndEmitting)
{
    ParticleSystem* system = MakeSystem("Rate", 100.0f);
    system->Play();
    Frame(0.1f);
    ASSERT_GT(system->GetParticleCount(), 0u);
    // Clear removes the particles but not the playing state, as long as emission was not stopped.
    // The next frame therefore emits again without a new Play.
    system->Clear();
    EXPECT_EQ(0u, system->GetParticleCount());
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(Listed(system));
    Frame(0.1f);
    EXPECT_GT(system->GetParticleCount(), 0u);

    // A stopped system leaves the list when cleared.
    system->Stop();
    system->Clear();
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(Listed(system));
}

TEST_F(ParticleSystemTest, ANonLoopingSystemPlaysUntilItsLastParticleDiesAndIsUnlistedThatFrame)
{
    // Emission runs for 1 s and a particle lives 0.5 s, so the last one dies about 1.5 s after
    // Play.
    ParticleSystem* system = MakeSystem("Once", 20.0f, 0.5f);
    system->GetReadOnlyState().lengthInSec = 1.0f;
    system->GetReadOnlyState().looping = false;
    system->Play();
    int frames = 0;
    bool sawEmissionEnd = false;
    // The limit of 100 frames ends the loop with a failed check, not a hang, if the system never
    // runs empty.
    while (frames < 100)
    {
        Frame(0.1f);
        ++frames;
        // Nobody calls Stop here. The system sets the flag itself on reaching its length.
        if (system->GetState().stopEmitting)
            sawEmissionEnd = true;
        // The first frame already emits about 20 × 0.1 = 2 particles, so a count of 0 means the
        // end. The loop is left before the playing checks because the system is unlisted in this
        // same frame.
        if (system->GetParticleCount() == 0)
            break;
        EXPECT_TRUE(system->IsPlaying()) << "frame " << frames;
        EXPECT_TRUE(Listed(system));
    }
    EXPECT_TRUE(sawEmissionEnd);
    EXPECT_EQ(0u, system->GetParticleCount());
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(Listed(system));
    // 1.5 s is 15 frames of 0.1 s. One more is allowed for rounding and for a particle whose
    // lifetime lands on exactly 0, which survives that step.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
}

TEST_F(ParticleSystemTest, AFrameDeltaBelowTheThresholdChangesNothing)
{
    ParticleSystem* system = MakeSystem("Rate", 100.0f);
    system->Play();
    Frame(0.1f);
    const size_t count = system->GetParticleCount();
    const float time = system->GetState().time;
    const MinMaxAABB bounds = system->GetState().bounds;
    // The delta is 0.00005 s. The values are compared exactly, since a skipped update must not
    // touch them even by a rounding error.
    Frame(0.5e-4f);
    EXPECT_EQ(count, system->GetParticleCount());
    EXPECT_EQ(time, system->GetState().time);
    EXPECT_EQ(bounds.m_Min, system->GetState().bounds.m_Min);
    EXPECT_EQ(bounds.m_Max, system->GetState().bounds.m_Max);
    EXPECT_TRUE(system->IsPlaying());
}

TEST_F(ParticleSystemTest, TheComponentRoundTripsAndRepairsItsMainSettings)
{
    ParticleSystem* system = MakeSystem();
    // These four values lie outside their ranges. After the round trip the copy must hold 0.1 for
    // the length, 0 for delay and speed, and 0.01 for the radius.
    system->GetReadOnlyState().lengthInSec = 0.0f;
    system->GetReadOnlyState().startDelay = -3.0f;
    system->GetReadOnlyState().speed = -1.0f;
    system->GetCollisionModule().particleRadius = 0.0f;
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*system, &bytes);

    ParticleSystem* copy = Create<ParticleSystem>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_FLOAT_EQ(0.1f, copy->GetReadOnlyState().lengthInSec);
    EXPECT_EQ(0.0f, copy->GetReadOnlyState().startDelay);
    EXPECT_EQ(0.0f, copy->GetReadOnlyState().speed);
    EXPECT_FLOAT_EQ(0.01f, copy->GetCollisionModule().particleRadius);
    EXPECT_TRUE(copy->GetState().proceduralBlocked);

    // The comparison starts from the repaired copy, not from the first record. Writing it, reading
    // it back and writing again must give identical bytes, so a repaired value is not changed a
    // second time.
    std::vector<uint8_t> again, third;
    WriteObjectToVector(*copy, &again);
    ParticleSystem* copy2 = Create<ParticleSystem>();
    ReadObjectFromVector(copy2, again);
    WriteObjectToVector(*copy2, &third);
    EXPECT_EQ(again, third);
}

TEST_F(ParticleSystemTest, ADefaultComponentEqualsThePythonStructFixture)
{
    static const uint8_t kExpected[] = {
#include "Tests/Runtime/Graphics/ParticleSystem/Fixtures/DefaultParticleSystem.inc"
    };
    ParticleSystem* system = Create<ParticleSystem>();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*system, &bytes);
    // Equal sizes are asserted first because the loop indexes both arrays by the same count.
    ASSERT_EQ(sizeof(kExpected), bytes.size());
    // The loop stops at the first differing byte and names its index, which points to the field
    // whose layout or default changed. The casts to int make the bytes print as numbers.
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(int(kExpected[i]), int(bytes[i])) << "byte " << i;
}

TEST_F(ParticleSystemTest, ADamagedRecordIsRejectedWithALoggedErrorAndLeavesSaneSettings)
{
    ParticleSystem* system = MakeSystem();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*system, &bytes);
    // Cut short in the middle of the module records, and NaN in the main settings.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float five = 5.0f;
    // The field is located by value: the first 5.0f in the record is taken as lengthInSec.
    // MakeSystem also gives the start lifetime a value of 5, so the order of fields in the record
    // matters here.
    auto at = std::search(cut.begin(), cut.end(), reinterpret_cast<const uint8_t*>(&five),
                          reinterpret_cast<const uint8_t*>(&five) + 4);
    ASSERT_NE(cut.end(), at) << "lengthInSec";
    // The position in the byte vector need not be aligned for a float, so the NaN is copied in as
    // bytes.
    std::memcpy(&*at, &nan, 4);
    // Capturing starts after the record was written, so errors from writing it are not counted.
    LogCapture capture;
    ParticleSystem* copy = Create<ParticleSystem>();
    ReadObjectFromVector(copy, cut);
    EXPECT_GT(capture.Count(), 0u) << "the reader reports the short record";
    const ParticleSystemReadOnlyState& ro = copy->GetReadOnlyState();
    // A comparison with NaN is false, so these two checks reject a NaN that was kept as well as a
    // value out of range.
    EXPECT_GE(ro.lengthInSec, 0.1f);
    EXPECT_LE(ro.lengthInSec, 100000.0f);
    EXPECT_GE(copy->GetInitialModule().maxNumParticles, 0);
}

TEST_F(ParticleSystemTest, SmartResetAddsARendererWithAnEmptyMaterialSlotAndDeactivationUnlists)
{
    // The last argument leaves out the renderer, which MakeSystem would otherwise add.
    ParticleSystem* system = MakeSystem("Bare", 10.0f, 5.0f, false);
    ASSERT_EQ(nullptr, system->GetRenderer());
    system->SmartReset();
    ParticleSystemRenderer* renderer = system->GetRenderer();
    ASSERT_NE(nullptr, renderer);
    ASSERT_EQ(1, renderer->GetMaterialCount());
    // Instance ID 0 means the slot exists but has no material assigned.
    EXPECT_EQ(0, renderer->GetMaterial(0).GetInstanceID());
    // A second reset must find the renderer from the first and keep it.
    system->SmartReset();
    EXPECT_EQ(renderer, system->GetRenderer()) << "one renderer only";

    system->Play();
    Frame(0.1f);
    ASSERT_GT(system->GetParticleCount(), 0u);
    // Deactivating removes the live particles at once, without waiting for them to die, and leaves
    // the system stopped and due for a restart.
    system->Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ(0u, system->GetParticleCount());
    EXPECT_FALSE(Listed(system));
    EXPECT_TRUE(system->GetState().needRestart);
    EXPECT_TRUE(system->GetState().stopEmitting);
}

// ---- Steps ---------------------------------------------------------------------------------------------

TEST_F(ParticleSystemTest, AFrameIsSplitIntoEqualStepsOfAtMostThirtyMilliseconds)
{
    struct Case
    {
        float dt;
        int steps;
        float step;
    };
    // The step count is the delta divided by 0.03, rounded up: 0.1 / 0.03 is 3.33, so 4 steps of
    // 0.025. As floats, 0.09 is slightly more than three times 0.03, so it takes 4 steps of 0.0225
    // and not 3.
    const Case cases[] = {{0.1f, 4, 0.025f}, {0.03f, 1, 0.03f}, {0.09f, 4, 0.0225f}, {0.02f, 1, 0.02f}};
    for (const Case& c : cases)
    {
        ParticleSystem* system = MakeSystem("Steps", 0.0f);
        system->Play();
        // Update1 is called directly on this one system, so the step figures read below come from
        // this call alone.
        ParticleSystem::Update1(*system, system->GetParticles(), c.dt, false, false);
        EXPECT_EQ(c.steps, system->GetLastStepCount()) << c.dt;
        EXPECT_FLOAT_EQ(c.step, system->GetLastStepLength()) << c.dt;
        // The equal steps use up the whole delta, so no time is carried into the next frame.
        EXPECT_NEAR(0.0f, system->GetState().accumulatedDt, 1e-6f) << c.dt;
        DestroyObjectHighLevel(&system->GetGameObject());
    }
}

TEST_F(ParticleSystemTest, SpeedZeroMovesNothingAndKeepsTheBounds)
{
    ParticleSystem* system = MakeSystem("Still", 100.0f);
    // The particles need a speed of their own, as a resting particle would keep its position even
    // if time went on.
    system->GetInitialModule().startSpeed.scalar = 2.0f;
    system->Play();
    Frame(0.1f);
    ASSERT_GT(system->GetParticleCount(), 0u);
    const Vector3f first = system->GetParticles().position[0];
    const MinMaxAABB bounds = system->GetState().bounds;
    const size_t count = system->GetParticleCount();
    // The frame delta stays at 0.1 s, so it is the playback speed of 0 that brings the simulated
    // time to nothing. Particles, count and bounds must then stay exactly as they were.
    system->GetReadOnlyState().speed = 0.0f;
    Frame(0.1f);
    EXPECT_EQ(count, system->GetParticleCount());
    EXPECT_EQ(first, system->GetParticles().position[0]);
    EXPECT_EQ(bounds.m_Min, system->GetState().bounds.m_Min);
    EXPECT_EQ(bounds.m_Max, system->GetState().bounds.m_Max);
}

TEST_F(ParticleSystemTest, ALifetimeOfExactlyZeroSurvivesOneStep)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemParticles& ps = system->GetParticles();
    // Both particles start with a lifetime of 0.25, equal to the step, and the second is then
    // raised to 1. These values are exact in binary, so the first reaches exactly 0.
    FillParticles(ps, 2, 0.25f);
    ps.lifetime[1] = 1.0f;
    // A particle is removed once its lifetime is below 0, not at 0. The first is therefore still
    // there after this step and goes in the next.
    ParticleSystem::SimulateParticles(system->GetReadOnlyState(), system->GetState(), ps, 0, 0.25f);
    ASSERT_EQ(2u, ps.array_size());
    EXPECT_EQ(0.0f, ps.lifetime[0]);
    ParticleSystem::SimulateParticles(system->GetReadOnlyState(), system->GetState(), ps, 0, 0.25f);
    ASSERT_EQ(1u, ps.array_size());
    // Removal fills the gap with the last particle instead of shifting the rest, so order is not
    // kept. The survivor has 1 - 0.25 - 0.25 = 0.5 left.
    EXPECT_EQ(0.5f, ps.lifetime[0]) << "the last particle moved into the freed slot";
}

TEST_F(ParticleSystemTest, ANonLoopingSystemEmitsNothingInTheStepThatReachesItsLength)
{
    // With a lifetime of 100 s no particle dies during the test, so a change in the count can come
    // from emission alone. The limit is raised below for the same reason.
    ParticleSystem* system = MakeSystem("Once", 400.0f, 100.0f);
    system->GetReadOnlyState().lengthInSec = 1.0f;
    system->GetReadOnlyState().looping = false;
    system->GetInitialModule().maxNumParticles = 100000;
    system->Play();
    size_t before = 0;
    int steps = 0;
    while (!system->GetState().stopEmitting && steps < 100)
    {
        // The count is taken before each step, so after the loop it is the count from just before
        // the step that ended emission.
        before = system->GetParticleCount();
        ParticleSystem::Update1(*system, system->GetParticles(), 0.025f, false, false);
        ++steps;
    }
    // 1 s takes 40 steps of 0.025 s, and rounding may add one. At 10 particles per step, about 390
    // exist before the last one, hence the bound of 350.
    EXPECT_GE(steps, 40);
    // The clock is held at exactly the length, not a little past it.
    EXPECT_EQ(1.0f, system->GetState().time);
    EXPECT_GT(before, 350u);
    EXPECT_EQ(before, system->GetParticleCount()) << "the step that reached 1 s emitted";
}

TEST_F(ParticleSystemTest, RateSpreadParticlesAreAgedByFractionsOfTheStepAndBurstParticlesAreNot)
{
    ParticleSystem* system = MakeSystem("Start", 0.0f, 1.0f);
    system->Play();
    ParticleSystemState& state = system->GetState();
    // The emission state is set by hand so that the spacing is known: successive rate particles
    // lie a quarter of a step apart, beginning at 0.
    state.emissionState.carry = 0.0f;
    state.emissionState.inverseAmount = 0.25f;
    // Of the 6 particles, the first 4 come from the rate and the other 2 from a burst. The step is
    // 0.1 s long, and no further step of the frame remains.
    ParticleSystem::StartParticles(*system, system->GetParticles(), 0.0f, 0.1f, 4, 6, 0.0f);
    const ParticleSystemParticles& ps = system->GetParticles();
    ASSERT_EQ(6u, ps.array_size());
    // Rate particle i is aged by i × 0.25 × 0.1 s, which gives 0, 0.025, 0.05 and 0.075 s off a
    // lifetime of 1. The two burst particles keep the full 1.
    const float expected[6] = {1.0f, 0.975f, 0.95f, 0.925f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(expected[i], ps.lifetime[size_t(i)], 1e-6f) << i;
}

// A moving emitter's births start where it stood at their moment: a fraction of their step back, and one
// whole step further back for each step of the frame still to come.
TEST_F(ParticleSystemTest, ParticlesBornEarlierInAFrameStartFurtherBackAlongTheEmittersPath)
{
    for (float remainingSteps : {0.0f, 2.0f})
    {
        ParticleSystem* system = MakeSystem("Moving", 0.0f, 1.0f);
        system->Play();
        ParticleSystemState& state = system->GetState();
        state.emissionState.carry = 0.0f;
        state.emissionState.inverseAmount = 0.25f;
        // At 10 units per second the emitter covers exactly 1 unit in a step of 0.1 s, so
        // distances below can be read as numbers of steps. MakeSystem set the start speed to 0 and
        // switched the shape off, so nothing else moves the births.
        state.emitterVelocity = Vector3f(10, 0, 0);
        ParticleSystem::StartParticles(*system, system->GetParticles(), 0.0f, 0.1f, 4, 6, remainingSteps);
        const ParticleSystemParticles& ps = system->GetParticles();
        ASSERT_EQ(6u, ps.array_size());
        // With two steps to come, rate particle 3 starts at -(0.75 + 2) = -2.75. Burst particles
        // have no fraction but still go back by the whole steps, to -2.
        const float fraction[6] = {0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.0f};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(-(fraction[i] + remainingSteps), ps.position[size_t(i)].x, 1e-5f)
                << i << " with " << remainingSteps << " steps to come";
        DestroyObjectHighLevel(&system->GetGameObject());
    }
}

TEST_F(ParticleSystemTest, EmissionBeyondTheLimitIsDropped)
{
    // A frame of 0.1 s asks for about 100 particles, and the limit keeps 7 of them.
    ParticleSystem* system = MakeSystem("Full", 1000.0f);
    system->GetInitialModule().maxNumParticles = 7;
    system->Play();
    Frame(0.1f);
    EXPECT_EQ(7u, system->GetParticleCount());
    system->GetInitialModule().maxNumParticles = 0;
    // The seven particles from before must go first, so that a count of 0 speaks for the new
    // limit. Clear leaves the system playing, so the next frame does try to emit.
    system->Clear();
    Frame(0.1f);
    EXPECT_EQ(0u, system->GetParticleCount());
}

// Eight systems over 120 frames: the particle buffers do not depend on how many workers ran the jobs.
TEST_F(ParticleSystemTest, EightSystemsGiveBitIdenticalBuffersWithZeroAndFourWorkers)
{
    auto run = [this](int workers) {
        std::unique_ptr<JobScheduler> jobs = std::make_unique<JobScheduler>(workers, 16);
        SetParticleJobScheduler(jobs.get());
        // Both runs have to draw the same global random numbers, or they would differ for reasons
        // unrelated to the workers.
        ResetGlobalRandomSeed();
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < 8; ++i)
        {
            // Rates from 50 to 120 and lifetimes from 1.0 to 1.7 s make the jobs unequal in size,
            // so with several workers they need not finish in the order they were started.
            ParticleSystem* system = MakeSystem("Det", 50.0f + 10.0f * float(i), 1.0f + 0.1f * float(i));
            system->GetReadOnlyState().randomSeed = uint32_t(100 + i);
            system->GetInitialModule().startSpeed.scalar = 1.0f + float(i);
            system->GetShapeModule().SetEnabled(true);
            system->GetRotationModule().SetEnabled(true);
            system->GetRotationModule().curve.scalar = 1.0f;
            // MakeSystem already made this call, but the seed and the modules were changed after
            // it, so it is repeated before Play.
            system->AwakeFromLoad(kDefaultAwakeFromLoad);
            system->Play();
            systems.push_back(system);
        }
        // The delta cycles through seven values from 1/60 s to 1/60 + 0.006 s, so the steps vary
        // in length yet are the same in both runs.
        for (int frame = 0; frame < 120; ++frame)
            Frame(1.0f / 60.0f + 0.001f * float(frame % 7));
        std::vector<uint8_t> bytes;
        for (ParticleSystem* system : systems)
        {
            const ParticleSystemParticles& ps = system->GetParticles();
            const size_t n = ps.array_size();
            auto put = [&](const void* data, size_t size) {
                const uint8_t* p = static_cast<const uint8_t*>(data);
                bytes.insert(bytes.end(), p, p + size);
            };
            // The count goes in first, so that two runs with different numbers of particles differ
            // here already.
            put(&n, sizeof(n));
            put(ps.position.data(), n * sizeof(Vector3f));
            put(ps.velocity.data(), n * sizeof(Vector3f));
            put(ps.rotation.data(), n * sizeof(float));
            put(ps.lifetime.data(), n * sizeof(float));
            put(ps.randomSeed.data(), n * sizeof(uint32_t));
            put(&system->GetState().bounds, sizeof(MinMaxAABB));
            // Each system is destroyed once recorded, so that the next run starts without the
            // systems of this one.
            DestroyObjectHighLevel(&system->GetGameObject());
        }
        // The order matters: jobs are finished first, then the global pointer is cleared, and the
        // scheduler is destroyed when the lambda returns. Clearing it later would leave the
        // pointer to a dead scheduler.
        ParticleSystem::SyncJobs();
        SetParticleJobScheduler(nullptr);
        return bytes;
    };
    const std::vector<uint8_t> serial = run(0);
    const std::vector<uint8_t> parallel = run(4);
    // Two runs without particles would be equal as well. At 36 bytes per particle, more than 8000
    // bytes means that over two hundred were compared.
    ASSERT_GT(serial.size(), 8000u);
    EXPECT_TRUE(serial == parallel);
}

TEST_F(ParticleSystemTest, InactiveObjectsLeaveTheListWithoutSkippingTheSystemMovedIntoTheirSlot)
{
    ParticleSystem* a = MakeSystem("A", 10.0f);
    ParticleSystem* b = MakeSystem("B", 10.0f);
    ParticleSystem* c = MakeSystem("C", 10.0f);
    a->Play();
    b->Play();
    c->Play();
    a->GetGameObject().Deactivate(Velto::kNormalDeactivate); // Deactivate unlists it directly
    b->AddToManager();
    a->AddToManager(); // listed again though inactive: the frame update drops it
    Frame(0.1f);
    EXPECT_FALSE(Listed(a));
    // An index of -1 marks a system that is not on the list.
    EXPECT_EQ(-1, a->GetManagerIndex());
    EXPECT_GT(b->GetParticleCount(), 0u);
    EXPECT_GT(c->GetParticleCount(), 0u);
    // Each listed system stores its own slot number, and that slot must lead back to it. When an
    // entry leaves and another takes its place, the moved system's index has to be updated too.
    for (ParticleSystem* s : ParticleSystem::GetManagerSystems())
        EXPECT_EQ(s, ParticleSystem::GetManagerSystems()[size_t(s->GetManagerIndex())]);
}
} // namespace

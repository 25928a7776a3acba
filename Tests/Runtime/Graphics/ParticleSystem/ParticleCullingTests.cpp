// Culling and catching up: which systems may be culled, prewarm and Simulate, a cull of ten seconds
// against a twin that was never culled, and the longest lifetime along sub-emitter chains.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemFixture.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Gives each test a world that is playing and a clock of its own. Both matter here: nothing is
// culled outside play, and a culled system is not stepped, so the time it missed has to come from
// the world clock. A test that culls and then waits must therefore use Run, which moves that
// clock, and not Frame alone.
class ParticleCullingTest : public ParticleSystemFixture
{
protected:
    void SetUp() override
    {
        ParticleSystemFixture::SetUp();
        m_Time = Create<TimeManager>();
        // The tolerances and step counts below rest on this step: 0.5 s is 25 steps, and two
        // clocks may differ by about one step of 0.02 s.
        m_Time->SetFixedDeltaTime(0.02f);
        SetManagerPtrInContext(kTimeManager, m_Time);
        SetIsWorldPlaying(true);
    }
    void TearDown() override
    {
        // OutsidePlayNothingIsCulled ends with the flag off, so it is put back here; otherwise the
        // tests that run after it would start outside play.
        SetIsWorldPlaying(true);
        // The context is global, so the pointer is cleared before the base class tears down and
        // cannot refer to this test's manager afterwards.
        SetManagerPtrInContext(kTimeManager, nullptr);
        ParticleSystemFixture::TearDown();
    }

    // A looping system of length 2 moving its particles along z at speed 1; the rate is high so that the
    // phase of emission (within one particle's spacing) hardly moves the mean.
    ParticleSystem* MakeMoving(const char* name)
    {
        // Rate 100 and lifetime 1.5 settle at about 150 particles spread evenly from z = 0 to 1.5,
        // so the mean is near 0.75. Neighbours are 0.01 apart, which is the most a shift in phase
        // can move one of them.
        ParticleSystem* system = MakeSystem(name, 100.0f, 1.5f);
        system->GetReadOnlyState().lengthInSec = 2.0f;
        system->GetInitialModule().startSpeed.scalar = 1.0f;
        return system;
    }

    // Frames of 1/60 s with the world clock following.
    void Run(float seconds)
    {
        // Rounded, not cut off: a product that lands just below a whole number in float would
        // otherwise lose a frame. 0.5 s gives 30 frames and 10 s gives 600.
        const int frames = int(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
        {
            // The clock moves before the frame, and by a double, so that 600 small additions do
            // not drift away from the time the systems are given.
            m_Time->SetTime(m_Time->GetCurTime() + 1.0 / 60.0);
            Frame(1.0f / 60.0f);
        }
    }

    // Mean z of the live particles, in whatever space the system keeps them. An empty system also
    // gives 0, so a caller who needs particles has to check the count as well.
    static float MeanZ(const ParticleSystem* system)
    {
        const ParticleSystemParticles& ps = system->GetParticles();
        double sum = 0.0;
        for (size_t i = 0; i < ps.array_size(); ++i)
            sum += ps.position[i].z;
        return ps.array_size() > 0 ? float(sum / double(ps.array_size())) : 0.0f;
    }

    TimeManager* m_Time = nullptr;
};

// Every case makes one change to a fresh default system, and the unchanged system passes first, so
// a failure points at a single setting. DetermineSupportsProcedural judges the settings;
// CheckSupportsProcedural, used further down, also takes the renderer and the state after loading
// into account.
TEST_F(ParticleCullingTest, OnlySystemsWithClosedFormSettingsMayBeCulled)
{
    struct Case
    {
        const char* what;
        std::function<void(ParticleSystem&)> change;
    } const blocking[] = {
        {"collision", [](ParticleSystem& s) { s.GetCollisionModule().SetEnabled(true); }},
        {"sub-emitters", [](ParticleSystem& s) { s.GetSubModule().SetEnabled(true); }},
        {"external forces", [](ParticleSystem& s) { s.GetExternalForcesModule().SetEnabled(true); }},
        {"limit velocity", [](ParticleSystem& s) { s.GetClampVelocityModule().SetEnabled(true); }},
        {"rotation by speed", [](ParticleSystem& s) { s.GetRotationBySpeedModule().SetEnabled(true); }},
        {"distance emission",
         [](ParticleSystem& s) { s.GetEmissionModule().GetEmissionData().m_Type = ParticleSystemEmissionData::kEmissionTypeDistance; }},
        {"world space", [](ParticleSystem& s) { s.GetReadOnlyState().moveWithTransform = false; }},
        {"random between two constants", [](ParticleSystem& s) { s.GetInitialModule().startLifetime.minMaxState = kMMCTwoConstants; }},
        {"random between two curves", [](ParticleSystem& s) { s.GetInitialModule().startLifetime.minMaxState = kMMCTwoCurves; }},
        {"force randomised per frame",
         [](ParticleSystem& s) {
             // The force module alone does not block, as ClosedFormModulesAgreeWithSteppedOnes
             // shows by running it in closed form. It is the new draw in each frame that has no
             // closed form.
             s.GetForceModule().SetEnabled(true);
             s.GetForceModule().randomizePerFrame = true;
         }},
    };
    ParticleSystem* plain = MakeSystem("Plain");
    EXPECT_TRUE(ParticleSystem::DetermineSupportsProcedural(*plain));
    for (const Case& c : blocking)
    {
        // A new system per case keeps the changes from adding up.
        ParticleSystem* system = MakeSystem(c.what);
        c.change(*system);
        EXPECT_FALSE(ParticleSystem::DetermineSupportsProcedural(*system)) << c.what;
    }

    // A stretched renderer blocks it too, however the settings are.
    ParticleSystem* stretched = MakeSystem("Stretched");
    // Must hold before the render mode changes, or the refusal after it would prove nothing about
    // stretching.
    ASSERT_TRUE(ParticleSystem::CheckSupportsProcedural(*stretched));
    stretched->GetRenderer()->SetRenderMode(kParticleRenderStretched);
    EXPECT_FALSE(ParticleSystem::CheckSupportsProcedural(*stretched));

    // Reading the settings blocks it until the wake-up after loading, or a restarting Play.
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*plain, &bytes);
    ReadObjectFromVector(plain, bytes);
    // The flag found from the settings is still true, so the refusal on the next line comes from a
    // separate block set by reading.
    EXPECT_TRUE(plain->GetState().supportsProcedural);
    EXPECT_FALSE(ParticleSystem::CheckSupportsProcedural(*plain));
    plain->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(ParticleSystem::CheckSupportsProcedural(*plain));
    // Reading again puts the block back, so the second way of lifting it is tested on its own.
    ReadObjectFromVector(plain, bytes);
    // Stop comes first to make the following Play a restart; a Play that only resumes is not what
    // is tested here.
    plain->Stop();
    plain->Play();
    EXPECT_TRUE(ParticleSystem::CheckSupportsProcedural(*plain));
}

// The child's own settings would allow culling, as those of any default system here do. Being used
// as a sub-emitter is what blocks it, and after one frame the block shows in its state, so the
// later notice from its renderer has no effect.
TEST_F(ParticleCullingTest, ASubEmitterStaysBlocked)
{
    ParticleSystem* parent = MakeSystem("Parent");
    ParticleSystem* child = MakeSystem("Child");
    parent->GetSubModule().SetEnabled(true);
    parent->GetSubModule().subEmitterBirth = child;
    parent->Play();
    child->Play();
    Frame(0.1f);
    EXPECT_TRUE(child->GetState().proceduralBlocked);
    EXPECT_FALSE(ParticleSystem::CheckSupportsProcedural(*child));
    child->GetRenderer()->RendererBecameInvisible();
    EXPECT_FALSE(child->GetState().culled);
}

// The prewarm happens inside Play, with no frame run: the particles are already there, while the
// clock and the loop count read as if nothing had been simulated.
TEST_F(ParticleCullingTest, APrewarmedLoopingSystemStartsFullWithItsClockAtZero)
{
    ParticleSystem* system = MakeSystem("Prewarmed", 10.0f, 5.0f);
    system->GetReadOnlyState().prewarm = true;
    system->Play();
    // The margin of 2 leaves room for where in the emission spacing the first and last particles
    // fall.
    EXPECT_NEAR(50.0, double(system->GetParticleCount()), 2.0) << "rate 10 x lifetime 5";
    EXPECT_EQ(0.0f, system->GetState().time);
    EXPECT_EQ(0, system->GetState().numLoops);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(Listed(system));

    // Without prewarm it starts empty.
    ParticleSystem* cold = MakeSystem("Cold", 10.0f, 5.0f);
    cold->Play();
    EXPECT_EQ(0u, cold->GetParticleCount());
}

// The last particle is born by 1 s and lives 1 s, so by 2 s nothing is left and 2.5 s is safely
// past the end. The system must then be really stopped and off the update list, not holding dead
// particles.
TEST_F(ParticleCullingTest, SimulatingPastTheEndOfANonLoopingSystemLeavesItStoppedAndEmpty)
{
    ParticleSystem* system = MakeSystem("Short", 10.0f, 1.0f);
    system->GetReadOnlyState().looping = false;
    system->GetReadOnlyState().lengthInSec = 1.0f;
    system->Play();
    Frame(0.5f);
    // Shows that there was something to clear before Simulate runs.
    ASSERT_GT(system->GetParticleCount(), 0u);
    system->Simulate(2.5f, true);
    EXPECT_EQ(0u, system->GetParticleCount());
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(Listed(system));
}

// Near 1e9 neighbouring floats are 64 apart, so a step of 0.02 s added to such a time would be
// lost. Prewarming has to give up with one message and no particles instead of running on.
TEST_F(ParticleCullingTest, TooLargeDurationsLogThePrecisionErrorAndClearTheSystem)
{
    ParticleSystem* system = MakeSystem("Huge", 10.0f, 1.0e9f);
    system->GetReadOnlyState().prewarm = true;
    // Created after the system is set up, so that the count of 1 covers only what Play logs.
    LogCapture log;
    system->Play();
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.Contains("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is "
                             "likely a too large value."));
    EXPECT_EQ(0u, system->GetParticleCount());
}

TEST_F(ParticleCullingTest, AfterSimulateASystemIsPausedAndPlayResumesWithoutRestarting)
{
    // No rate and a lifetime of 5: the 10 particles of the burst are the only ones, and none dies
    // during the test, so the count changes only if the burst fires again.
    ParticleSystem* system = MakeSystem("Burst", 0.0f, 5.0f);
    SetBurst(system, 0.0f, 10);
    system->Simulate(1.0f, true);
    EXPECT_EQ(10u, system->GetParticleCount());
    // Just over one fixed step, because the simulated time need not end exactly on a step.
    EXPECT_NEAR(1.0f, system->GetState().time, 0.021f);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(Listed(system));
    const float time = system->GetState().time;
    Frame(0.1f);
    EXPECT_EQ(time, system->GetState().time) << "paused";

    // The count alone could not tell resuming from restarting, since a restart would fire the
    // burst and give 10 as well. The clock settles it: after a restart it would read about 0.1,
    // not more than the earlier 1.
    system->Play();
    Frame(0.1f);
    EXPECT_EQ(10u, system->GetParticleCount()) << "the burst at 0 does not fire again";
    EXPECT_GT(system->GetState().time, time);

    // Without restart it continues from where it is.
    system->Simulate(0.5f, false);
    // 0.1 s from the frame and 0.5 s from this Simulate, on top of the time noted before.
    EXPECT_NEAR(time + 0.6f, system->GetState().time, 0.03f);
    EXPECT_FALSE(system->IsPlaying());
}

// Both systems have the same settings and are played at the same moments; one is culled for 10 s
// while the other is stepped through all 600 frames. Whatever the closed form gives on becoming
// visible is then measured against the stepped twin.
TEST_F(ParticleCullingTest, ACulledSystemCostsNothingAndCatchesUpWithItsNeverCulledTwin)
{
    ParticleSystem* culled = MakeMoving("Culled");
    ParticleSystem* twin = MakeMoving("Twin");
    culled->Play();
    twin->Play();
    Run(1.0f);
    ASSERT_GT(culled->GetParticleCount(), 0u);
    Renderer::UpdateAllRenderersInternal(); // the renderers join the scene
    ASSERT_TRUE(culled->GetRenderer()->IsInScene());

    // The notice is sent by hand in place of a camera. The particles go and the system leaves the
    // update list, but IsPlaying stays true, because to its user a culled system is still running.
    culled->GetRenderer()->RendererBecameInvisible();
    ASSERT_TRUE(culled->GetState().culled);
    EXPECT_EQ(0u, culled->GetParticleCount());
    EXPECT_FALSE(Listed(culled));
    EXPECT_TRUE(culled->IsPlaying());

    // A Play while culled culls again (it restarts the clock, so the twin plays too).
    culled->Play();
    twin->Play();
    EXPECT_TRUE(culled->GetState().culled);
    EXPECT_FALSE(Listed(culled));

    Run(10.0f);
    EXPECT_EQ(0u, culled->GetParticleCount()) << "nothing ran while culled";
    // The 10 s are made up here, inside the call and before any further frame. They span five
    // loops of length 2, so the loop count is compared along with the time within the loop.
    culled->GetRenderer()->RendererBecameVisible();
    EXPECT_FALSE(culled->GetEmitReplay().empty()) << "caught up in closed form";
    EXPECT_FALSE(culled->GetState().culled);
    EXPECT_TRUE(Listed(culled));
    EXPECT_TRUE(culled->IsPlaying());
    EXPECT_EQ(twin->GetState().numLoops, culled->GetState().numLoops);
    EXPECT_NEAR(twin->GetState().time, culled->GetState().time, 0.03f);
    // With about 150 particles, 5 percent allows a difference of 7 or so; for a mean z near 0.75
    // it allows about 0.04.
    const double count = double(twin->GetParticleCount());
    EXPECT_NEAR(count, double(culled->GetParticleCount()), 0.05 * count);
    EXPECT_NEAR(MeanZ(twin), MeanZ(culled), 0.05f * std::fabs(MeanZ(twin)));
}

// Within one lifetime nothing has died, so the closed form must give what stepping gives: the same
// particles (same draws, same order), each aged by its emission's time alive plus its rate-spread share.
TEST_F(ParticleCullingTest, ClosedFormSimulationRebuildsWhatSteppingGives)
{
    ParticleSystem* closed = MakeMoving("Closed");
    ParticleSystem* stepped = MakeMoving("Stepped");
    // Set on the state and not through a setting, so both systems keep equal settings and differ
    // only in the way they are simulated.
    stepped->GetState().supportsProcedural = false;
    for (ParticleSystem* s : {closed, stepped})
    {
        MinMaxCurve& speed = s->GetInitialModule().startSpeed; // 0.5 to 2: the speed draw matters
        speed.minMaxState = kMMCTwoConstants;
        // The lower curve is multiplied by the scalar: 0.25 x 2 = 0.5 is the slowest start speed.
        speed.GetMinCurve().GetKeysForWriting()[0].value = 0.25f;
        speed.scalar = 2.0f;
        // The keys were written directly, so the curve's optimised form has to be built again and
        // its flag stored; without this the edit might not reach the evaluation.
        speed.isOptimizedCurve = speed.BuildCurves();
        // 7 from the burst and about 100 from the rate in 1 s, hence the lower bound of 90 below.
        // At 1 s none has reached its lifetime of 1.5.
        SetBurst(s, 0.0f, 7);
        s->Simulate(1.0f, true);
    }
    // The remembered emissions tell the two paths apart: only the closed form leaves them behind
    // here.
    EXPECT_FALSE(closed->GetEmitReplay().empty());
    EXPECT_TRUE(stepped->GetEmitReplay().empty());
    const ParticleSystemParticles& a = closed->GetParticles();
    const ParticleSystemParticles& b = stepped->GetParticles();
    ASSERT_GT(b.array_size(), 90u);
    ASSERT_EQ(b.array_size(), a.array_size());
    for (size_t i = 0; i < a.array_size(); ++i)
    {
        // Fatal, unlike the checks after it: with different seeds the particles at this index are
        // not the same one, and comparing them means nothing.
        ASSERT_EQ(b.randomSeed[i], a.randomSeed[i]) << i;
        EXPECT_NEAR(b.lifetime[i], a.lifetime[i], 1e-3f) << i;
        EXPECT_NEAR(b.position[i].z, a.position[i].z, 1e-3f) << i;
        // Tighter than the position, because the velocity is drawn once and stays constant, while
        // the position gathers rounding over 50 steps.
        EXPECT_NEAR(b.velocity[i].z, a.velocity[i].z, 1e-5f) << i;
    }
    EXPECT_EQ(stepped->GetState().time, closed->GetState().time);
}

// Gravity and the velocity, force and rotation modules in closed form; stepping integrates the same
// constants one step at a time (accelerations one step behind: half a step's travel per second of age).
TEST_F(ParticleCullingTest, ClosedFormModulesAgreeWithSteppedOnes)
{
    // Has to stay in scope for the whole loop, since the last case scales its gravity.
    ScopedGravityPhysics physics;
    struct Case
    {
        const char* what;
        std::function<void(ParticleSystem&)> enable;
        // The largest distance or turn by which the two paths may differ. For the force of 2 at an
        // age of 1 s the lag is 2 x 0.02 / 2 = 0.02, which fits under 0.025; constant velocities
        // and turns have no such lag and get 1e-3.
        float tolerance;
    };
    const Case cases[] = {
        {"velocity over lifetime",
         [](ParticleSystem& s) {
             s.GetVelocityModule().SetEnabled(true);
             s.GetVelocityModule().x.scalar = 0.0f;
             s.GetVelocityModule().y.scalar = 1.5f;
             s.GetVelocityModule().z.scalar = 0.0f;
         },
         1e-3f},
        {"force over lifetime",
         [](ParticleSystem& s) {
             s.GetForceModule().SetEnabled(true);
             s.GetForceModule().x.scalar = 2.0f;
             s.GetForceModule().y.scalar = 0.0f;
             s.GetForceModule().z.scalar = 0.0f;
         },
         0.025f},
        {"rotation over lifetime",
         [](ParticleSystem& s) {
             s.GetRotationModule().SetEnabled(true);
             s.GetRotationModule().curve.scalar = 3.0f;
         },
         1e-3f},
        {"gravity", [](ParticleSystem& s) { s.GetInitialModule().gravityModifier = 0.2f; }, 0.025f},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* closed = MakeMoving("Closed");
        ParticleSystem* stepped = MakeMoving("Stepped");
        stepped->GetState().supportsProcedural = false;
        for (ParticleSystem* s : {closed, stepped})
        {
            c.enable(*s);
            s->Simulate(1.0f, true);
        }
        ASSERT_FALSE(closed->GetEmitReplay().empty()) << c.what;
        const ParticleSystemParticles& a = closed->GetParticles();
        const ParticleSystemParticles& b = stepped->GetParticles();
        ASSERT_EQ(b.array_size(), a.array_size()) << c.what;
        ASSERT_GT(a.array_size(), 0u) << c.what;
        // The worst particle counts and not the average, so that one misplaced particle cannot
        // hide among a hundred good ones.
        float worst = 0.0f, worstTurn = 0.0f;
        for (size_t i = 0; i < a.array_size(); ++i)
        {
            worst = std::max(worst, Magnitude(a.position[i] - b.position[i]));
            worstTurn = std::max(worstTurn, std::fabs(a.rotation[i] - b.rotation[i]));
        }
        EXPECT_LT(worst, c.tolerance) << c.what;
        EXPECT_LT(worstTurn, c.tolerance) << c.what;
        // The oldest particle moved or turned at all (a module that did nothing would pass the above).
        EXPECT_GT(Magnitude(a.position[0] - Vector3f(0, 0, a.position[0].z)) + std::fabs(a.rotation[0]), 0.5f)
            << c.what;
        // Each pair goes before the next case, so no case runs with the systems of an earlier one
        // around.
        DestroyObjectHighLevel(&closed->GetGameObject());
        DestroyObjectHighLevel(&stepped->GetGameObject());
    }
}

// An emission is remembered with the capacity left; once all of its particles have died it is forgotten.
TEST_F(ParticleCullingTest, RememberedEmissionsRespectTheCapacityAndGoWhenTheirParticlesHaveDied)
{
    ParticleSystem* system = MakeMoving("Bursts");
    system->GetEmissionModule().GetEmissionData().rate.scalar = 0.0f;
    system->GetInitialModule().startLifetime.scalar = 1.0f;
    // Room for the first burst of 10 and only 2 of the second.
    system->GetInitialModule().maxNumParticles = 12;
    SetBurst(system, 0.0f, 10);
    SetBurst(system, 0.3f, 10);
    system->Play();
    ParticleSystem::Update(*system, 0.5f, true, true);
    // A reference to the live list, so the checks after each later update see the current entries.
    const std::vector<ParticleSystemEmitReplay>& replay = system->GetEmitReplay();
    ASSERT_EQ(2u, replay.size());
    EXPECT_EQ(10, replay[0].particleCount);
    EXPECT_EQ(2, replay[1].particleCount) << "only what the capacity leaves";
    EXPECT_NEAR(0.02f * float(system->GetLastStepCount() - 1), replay[0].aliveTime, 1e-4f)
        << "aged by every step after its own";
    EXPECT_EQ(12u, system->GetParticleCount());

    // A further step fills nothing new; past the first burst's lifetime its entry goes.
    ParticleSystem::Update(*system, 0.6f, true, true);
    // At 1.1 s the first burst is past its lifetime of 1, while the second, born at 0.3, is only
    // 0.8 old. Its entry moves to index 0.
    ASSERT_EQ(1u, replay.size());
    EXPECT_EQ(2, replay[0].particleCount);
    EXPECT_EQ(2u, system->GetParticleCount());
    // At 1.6 s the second burst is 1.3 old and gone as well. The loop of length 2 has not come
    // round, so no burst has fired again.
    ParticleSystem::Update(*system, 0.5f, true, true);
    EXPECT_TRUE(replay.empty());
    EXPECT_EQ(0u, system->GetParticleCount());
}

// A closed-form system is bounded by its settings: travel along z at the start speed for the longest
// lifetime plus the size margin, whatever its particles are doing; otherwise by the particles.
TEST_F(ParticleCullingTest, ClosedFormSystemsAreBoundedByTheirSettings)
{
    ParticleSystem* system = MakeMoving("Bounded");
    system->GetInitialModule().startLifetime.scalar = 3.0f;
    system->GetInitialModule().startSpeed.scalar = 2.0f;
    system->Play();
    Frame(0.1f);
    ASSERT_GT(system->GetParticleCount(), 0u);
    // Also a reference: it shows the new bounds after the second frame. In z the box runs from 0 -
    // 0.71 to 2 x 3 + 0.71; in x there is no travel, only the margin.
    const MinMaxAABB& box = system->GetState().bounds;
    EXPECT_NEAR(-0.71f, box.GetMin().z, 1e-5f);
    EXPECT_NEAR(6.71f, box.GetMax().z, 1e-5f);
    EXPECT_NEAR(0.71f, box.GetMax().x, 1e-5f);

    // Blocking the closed form makes the bounds follow the particles: about 0.4 of travel plus
    // 0.71, well under the limit of 2, where the settings would still give 6.71.
    system->GetState().proceduralBlocked = true;
    Frame(0.1f);
    EXPECT_LT(box.GetMax().z, 2.0f) << "the particles, at most 0.2 s at speed 2 plus the margin";
}

TEST_F(ParticleCullingTest, OutsidePlayNothingIsCulled)
{
    ParticleSystem* system = MakeMoving("Editing");
    system->Play();
    Run(0.5f);
    const size_t count = system->GetParticleCount();
    // Switched off only after the system has run, so that the notice from the renderer is the one
    // thing that happens outside play.
    SetIsWorldPlaying(false);
    system->GetRenderer()->RendererBecameInvisible();
    EXPECT_FALSE(system->GetState().culled);
    EXPECT_EQ(count, system->GetParticleCount());
    EXPECT_TRUE(Listed(system));
}

// The argument is the system's own lifetime, and the longest chain below it is added. Birth and
// death sub-emitters count alike.
TEST_F(ParticleCullingTest, SubEmitterChainsAddTheirLifetimesAndACycleEnds)
{
    ParticleSystem* a = MakeSystem("A", 10.0f, 1.0f);
    ParticleSystem* b = MakeSystem("B", 10.0f, 2.0f);
    ParticleSystem* c = MakeSystem("C", 10.0f, 4.0f);
    a->GetSubModule().SetEnabled(true);
    a->GetSubModule().subEmitterBirth = b;
    b->GetSubModule().SetEnabled(true);
    b->GetSubModule().subEmitterDeath = c;
    EXPECT_FLOAT_EQ(7.0f, a->CalculateSubEmitterMaximumLifeTime(1.0f)) << "1 + 2 + 4";

    // A -> B -> A: each system counted once.
    b->GetSubModule().subEmitterDeath = a;
    // C is no longer reachable, and coming back to A adds nothing: 1 + 2 = 3. Without that rule
    // the walk would not end.
    EXPECT_FLOAT_EQ(3.0f, a->CalculateSubEmitterMaximumLifeTime(1.0f));
    // A system that is its own sub-emitter is skipped.
    c->GetSubModule().SetEnabled(true);
    c->GetSubModule().subEmitterBirth = c;
    EXPECT_FLOAT_EQ(4.0f, c->CalculateSubEmitterMaximumLifeTime(4.0f));
}
} // namespace

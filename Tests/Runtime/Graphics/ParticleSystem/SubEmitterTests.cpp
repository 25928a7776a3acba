// Sub-emitters: the bounded command buffer, the birth window of a delayed sub system, death bursts at the
// dying particles, the emission frame of a sub-emission, and how references resolve.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemFixture.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestSupport.h"

namespace
{
// The emitting tests give the parent a rate of 0 and plant its particles by hand, so what turns up
// in a sub system comes from the parent's sub-emitter slots. MakeSub builds the receiving side.
// Its defaults keep world positions and leave room for the bursts, and a test that needs a tighter
// limit sets its own afterwards.
class SubEmitterTest : public ParticleSystemFixture
{
protected:
    // A sub system that emits only when told to (no rate of its own unless given).
    ParticleSystem* MakeSub(const char* name, float rate = 0.0f)
    {
        ParticleSystem* sub = MakeSystem(name, rate, 5.0f);
        // Simulated in world space, so a sub particle's stored position can be compared directly
        // with world points.
        sub->GetReadOnlyState().moveWithTransform = false;
        // High enough that the limit does not cut an emission short; the limit test below lowers
        // it to 4 and 0.
        sub->GetInitialModule().maxNumParticles = 100000;
        return sub;
    }
};

// 2000 living particles with two birth sub-emitters could ask for 4000 commands in one step. The
// buffer stops at 1024 and the rest are dropped instead of growing it or writing past its end.
TEST_F(SubEmitterTest, TwoThousandParticlesWithTwoBirthSubEmittersRecordAtMost1024Commands)
{
    ParticleSystem* parent = MakeSystem("Parent", 0.0f, 10.0f);
    ParticleSystem* a = MakeSub("A", 1000.0f);
    ParticleSystem* b = MakeSub("B", 1000.0f);
    // Leaves room for the 2000 particles planted below.
    parent->GetInitialModule().maxNumParticles = 5000;
    SubModule& sub = parent->GetSubModule();
    sub.SetEnabled(true);
    sub.subEmitterBirth = a;
    sub.subEmitterBirth1 = b;
    parent->Play();
    FillParticles(parent->GetParticles(), 2000, 10.0f, 10.0f);
    // The update is split so that the command count can be read halfway: recording happens in the
    // first half, and the second half uses the commands up and sets the count back to 0.
    ParticleSystem::BeginUpdateAll(0.1f);
    EXPECT_EQ(1024, parent->GetState().maxSubEmitterCommands);
    EXPECT_EQ(1024, parent->GetState().numSubEmitterCommands);
    ParticleSystem::EndUpdateAll(0.1f);
    EXPECT_EQ(0, parent->GetState().numSubEmitterCommands);
    EXPECT_GT(a->GetParticleCount(), 0u);
    // Being referenced by the parent is enough to mark it. Its own rate of 1000 is not run on its
    // own, so the particles counted above came from the commands.
    EXPECT_TRUE(a->GetState().isSubEmitter);
    EXPECT_TRUE(a->GetState().stopEmitting) << "a sub-emitter never emits by itself";
}

TEST_F(SubEmitterTest, ADelayedBirthSubSystemIsFedFromAgeHalfToOneAndAHalfOnly)
{
    ParticleSystem* parent = MakeSystem("Parent", 0.0f, 10.0f);
    ParticleSystem* subSystem = MakeSub("Sub", 1000.0f);
    for (bool looping : {false, true})
    {
        ParticleSystemSubEmitterData data;
        data.emissionData = subSystem->GetEmissionModule().GetEmissionDataRef();
        data.startDelay = 0.5f;
        // A looping sub system has no end to its window, so the largest float stands for its
        // length and only the delay still limits it.
        data.lengthInSec = looping ? std::numeric_limits<float>::max() : 1.0f;
        data.emitter = subSystem;
        ParticleSystemState& state = parent->GetState();
        // More slots than the six particles need, so the bound of the buffer plays no part here.
        std::vector<SubEmitterEmitCommand> commands(64);
        state.subEmitters[kSubEmitterBirth] = &data;
        state.numSubEmitters[kSubEmitterBirth] = 1;
        state.subEmitterCommands = commands.data();
        state.maxSubEmitterCommands = 64;
        state.numSubEmitterCommands = 0;
        // Leaves the requests in the buffer, where the loop below reads them.
        state.deferSubEmitterEmission = true;

        ParticleSystemParticles& ps = parent->GetParticles();
        const float ages[6] = {0.505f, 0.52f, 1.0f, 1.505f, 1.52f, 2.0f};
        FillParticles(ps, 6, 10.0f, 10.0f);
        ps.SetUsesEmitAccumulator(1);
        for (size_t i = 0; i < 6; ++i)
        {
            ps.lifetime[i] = 10.0f - ages[i];
            // The x coordinate carries the particle's index, which lets a recorded command be
            // traced back to the particle that caused it.
            ps.position[i] = Vector3f(float(i), 0, 0);
        }
        parent->GetSubModule().Update(parent->GetReadOnlyState(), state, ps, 0, 6, 0.01f);
        std::vector<int> fed;
        for (int c = 0; c < state.numSubEmitterCommands; ++c)
            fed.push_back(int(commands[size_t(c)].position.x));
        if (looping)
            EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), fed);
        else
            EXPECT_EQ((std::vector<int>{1, 2, 3}), fed);
        // The state holds raw pointers to data and commands, which end with this pass of the loop.
        // Clearing it keeps the next pass and the teardown from following them.
        state = ParticleSystemState();
    }
}

// A parent simulated in world space or in its own moved object's space: the death points are where the
// particles died in the world either way.
TEST_F(SubEmitterTest, ADeathBurstOfTenGivesTenParticlesAtEachDeathPoint)
{
    for (const bool local : {false, true})
    {
        SCOPED_TRACE(local);
        ParticleSystem* parent = MakeSystem("Parent", 0.0f, 10.0f);
        parent->GetReadOnlyState().moveWithTransform = local;
        // The parent is moved in both passes, but the move may shift the death points only when
        // its particles live in its own space.
        parent->GetGameObject().GetTransform().SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
        ParticleSystem* death = MakeSub("Death");
        SetBurst(death, 0.0f, 10);
        SubModule& sub = parent->GetSubModule();
        sub.SetEnabled(true);
        sub.subEmitterDeath = death;
        parent->Play();
        ParticleSystemParticles& ps = parent->GetParticles();
        // With 0.01 s left to live, all three die within the 0.02 s frame.
        FillParticles(ps, 3, 0.01f, 1.0f);
        // In world space these are world points; in local space they sit 100 further along x.
        for (size_t i = 0; i < 3; ++i)
            ps.position[i] = Vector3f(float(i) * 10.0f, 1.0f, 0.0f);
        const int offset = local ? 100 : 0;
        Frame(0.02f);
        EXPECT_EQ(0u, parent->GetParticleCount());
        // The loop below indexes 30 positions, so a smaller count has to end the test here.
        ASSERT_EQ(30u, death->GetParticleCount());
        // Only the parent was played; receiving the burst is what sets the sub system going and
        // puts it on the list.
        EXPECT_TRUE(death->IsPlaying());
        EXPECT_TRUE(Listed(death));
        std::map<int, int> perPoint;
        for (size_t i = 0; i < 30; ++i)
        {
            const Vector3f& p = death->GetParticles().position[i];
            EXPECT_NEAR(1.0f, p.y, 1e-5f);
            // Rounding to whole units groups the ten particles of a point even if the transform
            // leaves a small error in x.
            ++perPoint[int(std::lround(p.x))];
        }
        EXPECT_EQ((std::map<int, int>{{offset, 10}, {offset + 10, 10}, {offset + 20, 10}}), perPoint);
        // Both systems go before the next pass, which makes its own pair.
        DestroyObjectHighLevel(&parent->GetGameObject());
        DestroyObjectHighLevel(&death->GetGameObject());
    }
}

// The emission frame points its z axis along the velocity. Straight down is parallel to the usual
// y up hint, which would give no sideways axis, so z serves as the hint and becomes the frame's
// up.
TEST_F(SubEmitterTest, ACollisionSubEmissionMovingStraightDownUsesTheUpHintZ)
{
    const Matrix4x4f m = ParticleSystem::CalculateEmitMatrix(Vector3f(1, 2, 3), Vector3f(0, -4, 0));
    const Vector3f forward = m.GetAxisZ();
    const Vector3f up = m.GetAxisY();
    EXPECT_NEAR(-1.0f, forward.y, 1e-6f);
    EXPECT_NEAR(1.0f, up.z, 1e-6f);
    EXPECT_EQ(Vector3f(1, 2, 3), m.GetPosition());
    // No velocity: no turn.
    const Matrix4x4f still = ParticleSystem::CalculateEmitMatrix(Vector3f::zero, Vector3f(0, 1e-6f, 0));
    // A speed of 1e-6 counts as standing still, so its direction is not used.
    EXPECT_TRUE(still.IsIdentity());

    // Through a collision: the sub system's particles start at the bounced particle moving up.
    ParticleSystem* parent = MakeSystem("Parent", 0.0f, 10.0f);
    ParticleSystem* splash = MakeSub("Splash");
    splash->GetInitialModule().startSpeed.scalar = 1.0f;
    SetBurst(splash, 0.0f, 2);
    parent->GetReadOnlyState().moveWithTransform = false;
    parent->GetSubModule().SetEnabled(true);
    parent->GetSubModule().subEmitterCollision = splash;
    Velto::GameObject* floor = MakeGameObject("Floor");
    parent->GetCollisionModule().SetEnabled(true);
    parent->GetCollisionModule().planes[0] = &floor->GetTransform();
    parent->Play();
    FillParticles(parent->GetParticles(), 1, 5.0f, 5.0f);
    // At 1 unit per second the particle would go from y = 0.05 to -0.05 in the 0.1 s frame, so it
    // crosses the floor plane at 0 and bounces.
    parent->GetParticles().position[0] = Vector3f(0, 0.05f, 0);
    parent->GetParticles().velocity[0] = Vector3f(0, -1, 0);
    Frame(0.1f);
    ASSERT_EQ(2u, splash->GetParticleCount());
    // The start speed is 1, so a y velocity close to 1 means that the whole of it points up, along
    // the bounced velocity.
    EXPECT_GT(splash->GetParticles().velocity[0].y, 0.99f);
}

TEST_F(SubEmitterTest, ReferencesResolveToParticleSystemsOnlyAndMoveUp)
{
    ParticleSystem* parent = MakeSystem("Parent");
    ParticleSystem* death = MakeSub("Death");
    SubModule& sub = parent->GetSubModule();
    // Only the second death slot is filled; the result must still come back at index 0 with no gap
    // before it.
    sub.subEmitterDeath1 = death;
    EXPECT_EQ(1, sub.GetSubEmitterTypeCount(kSubEmitterDeath));
    ParticleSystem* found[2] = {nullptr, nullptr};
    ASSERT_EQ(1, sub.GetSubEmitterPtrsDeath(found));
    EXPECT_EQ(death, found[0]);
    EXPECT_EQ(0, sub.GetSubEmitterTypeCount(kSubEmitterBirth));
    // A type outside the known ones counts as having no sub-emitters.
    EXPECT_EQ(0, sub.GetSubEmitterTypeCount(7));

    // A reference to something that is not a particle system is left out.
    sub.subEmitterBirth = PPtr<ParticleSystem>::FromInstanceID(parent->GetGameObject().GetTransform().GetInstanceID());
    // An ID that belongs to no object is left out in the same way.
    sub.subEmitterCollision = PPtr<ParticleSystem>::FromInstanceID(123456789);
    EXPECT_EQ(0, sub.GetSubEmitterTypeCount(kSubEmitterBirth));
    EXPECT_EQ(0, sub.GetSubEmitterTypeCount(kSubEmitterCollision));
    ParticleSystem* all[SubModule::kMaxSubEmitters];
    EXPECT_EQ(1, sub.GetSubEmitterPtrs(all));
    EXPECT_EQ(death, all[0]);
    // The array was not initialised, so this null was written by the call for an unused slot.
    EXPECT_EQ(nullptr, all[1]);
}
} // namespace

namespace
{
// A sub system's own particle limit caps what a death burst gives it: a limit of 4 takes four of the ten,
// one of 0 takes none.
TEST_F(SubEmitterTest, ADeathBurstStopsAtTheSubSystemsParticleLimit)
{
    for (const int limit : {4, 0})
    {
        SCOPED_TRACE(limit);
        ParticleSystem* parent = MakeSystem("Parent", 0.0f, 10.0f);
        ParticleSystem* death = MakeSub("Death");
        // Replaces the large limit from MakeSub. The burst asks for ten, so the count ends at the
        // smaller of ten and the limit.
        death->GetInitialModule().maxNumParticles = limit;
        SetBurst(death, 0.0f, 10);
        SubModule& sub = parent->GetSubModule();
        sub.SetEnabled(true);
        sub.subEmitterDeath = death;
        parent->Play();
        FillParticles(parent->GetParticles(), 1, 0.01f, 1.0f);
        Frame(0.02f);
        EXPECT_EQ(0u, parent->GetParticleCount());
        EXPECT_EQ(size_t(limit), death->GetParticleCount());
        DestroyObjectHighLevel(&parent->GetGameObject());
        DestroyObjectHighLevel(&death->GetGameObject());
    }
}
} // namespace

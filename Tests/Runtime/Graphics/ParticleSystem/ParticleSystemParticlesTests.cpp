// The particle buffer: growth without shrinking, optional arrays, copies and merges.
#include <gtest/gtest.h>

#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestSupport.h"

namespace
{
TEST(ParticleSystemParticles, ResizingKeepsStorage)
{
    ParticleSystemParticles ps;
    FillParticles(ps, 16);
    // The addresses are remembered to tell reused storage from a new allocation that happens to
    // hold equal values.
    const Vector3f* positions = ps.position.data();
    const float* lifetimes = ps.lifetime.data();
    // Emptying the buffer drops the count to 0 but keeps room for 16, so growing back to 16 must
    // return the same addresses.
    ps.array_resize(0);
    EXPECT_EQ(0u, ps.array_size());
    EXPECT_EQ(16u, ps.position.capacity());
    ps.array_resize(16);
    EXPECT_EQ(positions, ps.position.data());
    EXPECT_EQ(lifetimes, ps.lifetime.data());
    // One particle more than the capacity forces a new allocation, after which the pointers saved
    // above must not be used.
    ps.array_resize(17);
    EXPECT_EQ(17u, ps.position.capacity()); // exactly the requested count
    // The size covers one particle across the arrays of an external block. The borrowed block of
    // four in a later test is therefore 4 × 84 = 336 bytes.
    EXPECT_EQ(84u, ParticleSystemParticles::GetParticleSize());
}

TEST(ParticleSystemParticles, OptionalArraysStartFromKnownValues)
{
    ParticleSystemParticles ps;
    FillParticles(ps, 3);
    // Switching an optional array on while particles exist must also fill it for them: speed 0 and
    // the y axis.
    ps.SetUsesRotationalSpeed();
    ps.SetUsesAxisOfRotation();
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0.0f, ps.rotationalSpeed[i]);
        EXPECT_EQ(Vector3f(0, 1, 0), ps.axisOfRotation[i]);
    }
    // Particles started afterwards get the z axis from the initial module.
    InitialModule initial;
    ParticleSystemReadOnlyState ro;
    ro.randomSeed = 5;
    initial.ResetSeed(ro);
    // Growing from 3 to 5 makes slots 3 and 4 for the new particles. Start is given 3 as its first
    // index and must leave slots 0 to 2 alone, which is why slot 2 still has the y axis.
    ps.array_resize(5);
    initial.Start(ro, ParticleSystemState(), ps, Matrix4x4f::identity, 3, 0.0f);
    EXPECT_EQ(Vector3f(0, 0, 1), ps.axisOfRotation[3]);
    EXPECT_EQ(Vector3f(0, 0, 1), ps.axisOfRotation[4]);
    EXPECT_EQ(Vector3f(0, 1, 0), ps.axisOfRotation[2]);
}

// Asked for more accumulators than there are (or fewer than none), the particles keep to the two there are,
// and the collision events beside them stay as they were.
TEST(ParticleSystemParticles, AccumulatorsPastTheTwoThereAreLeaveTheCollisionEventsAlone)
{
    // 2 is the highest count that fits, 3 is one past it and 100 is far past it. All three must
    // end at 2.
    for (int asked : {2, 3, 100})
    {
        ParticleSystemParticles ps;
        FillParticles(ps, 5);
        ps.SetUsesCollisionEvents(true);
        for (int i = 0; i < 3; ++i)
        {
            // The IDs 40, 41 and 42 mark the events, so that a write running over them from the
            // accumulators would be noticed.
            ps.collisionEvents.AddEvent(
                ParticleCollisionEvent(Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 0), 40 + i, 0));
        }
        ps.SetUsesEmitAccumulator(asked);
        EXPECT_EQ(2, ps.numEmitAccumulators) << asked;
        EXPECT_EQ(5u, ps.emitAccumulator[0].size());
        EXPECT_EQ(5u, ps.emitAccumulator[1].size());
        const dynamic_array<ParticleCollisionEvent>& events = ps.collisionEvents.GetFilling();
        ASSERT_EQ(3u, events.size()) << asked;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(40 + i, events[size_t(i)].m_ColliderInstanceID) << asked;
    }
    ParticleSystemParticles none;
    FillParticles(none, 2);
    // A negative request is raised to 0 instead of being stored as a count.
    none.SetUsesEmitAccumulator(-1);
    EXPECT_EQ(0, none.numEmitAccumulators);
}

TEST(ParticleSystemParticles, AccumulatorsLoweredThenRaisedComeBackZeroed)
{
    ParticleSystemParticles ps;
    FillParticles(ps, 2);
    ps.SetUsesEmitAccumulator(2);
    // A nonzero value is planted so that stale contents can be told from freshly zeroed ones.
    ps.emitAccumulator[1][0] = ps.emitAccumulator[1][1] = 7.0f;
    ps.SetUsesEmitAccumulator(1);
    ps.array_resize(4); // the second accumulator is no longer resized
    EXPECT_EQ(2u, ps.emitAccumulator[1].size());
    // Raising the count again must bring the second array from 2 to 4 entries and also zero the
    // first two, which still hold 7 from before.
    ps.SetUsesEmitAccumulator(2);
    ASSERT_EQ(4u, ps.emitAccumulator[1].size());
    for (float value : ps.emitAccumulator[1])
        EXPECT_EQ(0.0f, value);
}

TEST(ParticleSystemParticles, AssignSwapAndMerge)
{
    ParticleSystemParticles ps;
    FillParticles(ps, 3);
    ps.position[2] = Vector3f(1, 2, 3);
    // Assigning a particle to itself must leave it unchanged.
    ps.element_assign(2, 2);
    EXPECT_EQ(Vector3f(1, 2, 3), ps.position[2]);
    ps.element_swap(0, 2);
    EXPECT_EQ(Vector3f(1, 2, 3), ps.position[0]);
    // Seed 3 belongs to the particle filled at index 2, so the swap moved its other arrays along
    // with its position.
    EXPECT_EQ(3u, ps.randomSeed[0]);

    ParticleSystemParticles staged;
    ps.array_merge_preallocated(staged, 3, true, true); // empty: nothing happens
    EXPECT_EQ(3u, ps.array_size());
    FillParticles(staged, 2);
    staged.size[1] = 9.0f;
    // The merge does not grow the target. The caller makes room first, here 3 + 2 = 5, and passes
    // 3 as the first slot to write, so staged particle 1 lands in slot 4.
    ps.array_resize(5);
    ps.array_merge_preallocated(staged, 3, false, false);
    EXPECT_EQ(9.0f, ps.size[4]);
    EXPECT_EQ(2u, ps.randomSeed[4]);
}

TEST(ParticleSystemParticles, ExternalBlockIsBorrowedAndGrowingCopiesIt)
{
    std::vector<uint8_t> block(ParticleSystemParticles::GetParticleSize() * 4);
    ParticleSystemParticles ps;
    // The arrays now point into the caller's block, with the positions at its very start. The
    // block must outlive this use, and the buffer must not free it.
    ps.array_assign_external(block.data(), 4);
    EXPECT_EQ(static_cast<void*>(block.data()), static_cast<void*>(ps.position.data()));
    ps.position[3] = Vector3f(4, 5, 6);
    // Eight particles do not fit in a block for four, so the buffer has to move to storage of its
    // own and carry the existing particles over.
    ps.array_resize(8); // must leave the borrowed block alone
    EXPECT_NE(static_cast<void*>(block.data()), static_cast<void*>(ps.position.data()));
    EXPECT_EQ(Vector3f(4, 5, 6), ps.position[3]);
}
} // namespace

TEST(ParticleSystemParticles, MergingWithAxesAndAccumulatorsAppendsThemAfterTheKeptOnes)
{
    ParticleSystemParticles ps;
    FillParticles(ps, 2);
    ps.usesAxisOfRotation = true;
    ps.SetUsesEmitAccumulator(2);
    // The count stays at 2, but the axis flag was set directly, so this resize is what gives the
    // axis array its entries before the loop writes to them.
    ps.array_resize(2);
    for (size_t i = 0; i < 2; ++i)
    {
        ps.axisOfRotation[i] = Vector3f(1, 0, 0);
        ps.emitAccumulator[0][i] = ps.emitAccumulator[1][i] = 1.0f + float(i);
    }
    // Staged: three particles with one accumulator and axes, then two with neither.
    ParticleSystemParticles staged;
    FillParticles(staged, 3);
    staged.usesAxisOfRotation = true;
    staged.SetUsesEmitAccumulator(1);
    staged.array_resize(3);
    for (size_t i = 0; i < 3; ++i)
    {
        staged.axisOfRotation[i] = Vector3f(0, 0, 1);
        staged.emitAccumulator[0][i] = 5.0f + float(i);
    }
    // Room is made for both merges at once: 2 kept + 3 staged + 2 plain = 7. The first merge
    // writes slots 2 to 4, the second slots 5 and 6.
    ps.array_resize(7);
    ps.array_merge_preallocated(staged, 2, true, true);
    ParticleSystemParticles plain;
    FillParticles(plain, 2);
    ps.array_merge_preallocated(plain, 5, true, true);
    // The kept values 1 and 2 come first, then 5, 6 and 7 from the staged buffer. The plain
    // particles have no accumulator and get 0.
    EXPECT_EQ((std::vector<float>{1, 2, 5, 6, 7, 0, 0}),
              std::vector<float>(ps.emitAccumulator[0].begin(), ps.emitAccumulator[0].end()));
    // The staged buffer has one accumulator against two in the target, so its three particles get
    // 0 in the second.
    EXPECT_EQ((std::vector<float>{1, 2, 0, 0, 0, 0, 0}),
              std::vector<float>(ps.emitAccumulator[1].begin(), ps.emitAccumulator[1].end()));
    // Particles merged from a buffer without axes get the y axis, the same start value as when the
    // array is switched on.
    const Vector3f expectedAxes[7] = {Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 1),
                                      Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(expectedAxes[i], ps.axisOfRotation[i]) << i;
}

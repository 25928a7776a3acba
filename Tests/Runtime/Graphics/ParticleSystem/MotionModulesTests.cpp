// Velocity, force, wind and speed-limit modules.
#include <gtest/gtest.h>

#include "Runtime/Graphics/ParticleSystem/Modules/MotionModules.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"

namespace
{
// Sets the mode along with the scalar, because in the curve modes the scalar only multiplies the
// curve. isOptimizedCurve is left alone, so a test that needs the built form calls BuildCurves
// itself.
void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
}

TEST(ForceModule, ConstantForceIntegratesIntoVelocity)
{
    ForceModule force;
    SetConstant(force.x, 0.0f);
    SetConstant(force.y, -9.81f);
    SetConstant(force.z, 0.0f);
    ParticleSystemParticles ps;
    FillParticles(ps, 3);
    for (int step = 1; step <= 3; ++step)
    {
        force.Update(ParticleSystemReadOnlyState(), ParticleSystemState(), ps, 0, 3, 0.02f);
        // Each step adds -9.81 * 0.02 = -0.1962, with no mass dividing the force. Looking at the
        // last particle also covers the end of the updated range.
        EXPECT_NEAR(-0.1962f * step, ps.velocity[2].y, 1e-5);
    }
}

TEST(ForceModule, PerFrameRandomFactorsChangeFixedOnesDoNot)
{
    ForceModule force;
    for (MinMaxCurve* c : {&force.x, &force.y, &force.z})
    {
        c->minMaxState = kMMCTwoConstants;
        // The two-constants rule reads the first key of each curve, so changing this one value is
        // enough to spread the minimum and maximum apart. BuildCurves follows the edit so that the
        // built form matches the new key.
        c->GetMinCurve().GetKeysForWriting()[0].value = -1.0f;
        c->isOptimizedCurve = c->BuildCurves();
    }
    ParticleSystemParticles ps;
    FillParticles(ps, 1);
    // With a time step of 1 the change in velocity is the force itself, so comparing two steps
    // compares the random factors behind them.
    auto step = [&] {
        const Vector3f before = ps.velocity[0];
        force.Update(ParticleSystemReadOnlyState(), ParticleSystemState(), ps, 0, 1, 1.0f);
        return ps.velocity[0] - before;
    };
    const Vector3f fixed = step();
    // Exact comparison is sound here: the velocity goes from 0 to f to 2f, and doubling a float
    // and taking f away again loses nothing.
    EXPECT_EQ(fixed, step());
    force.randomizePerFrame = true;
    EXPECT_NE(step(), step());
}

TEST(VelocityModule, CurveSpaceIsTurnedIntoTheSimulationSpace)
{
    VelocityModule velocity;
    SetConstant(velocity.x, 1.0f);
    SetConstant(velocity.y, 0.0f);
    SetConstant(velocity.z, 0.0f);
    velocity.inWorldSpace = true;
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    // Turned a quarter round z: world x is local -y.
    state.localToWorld.SetIdentity();
    // Get takes the row, then the column. The first column (0, 1, 0) sends local x to world y and
    // the second (-1, 0, 0) sends local y to world -x, so going back, world x becomes local -y.
    state.localToWorld.Get(0, 0) = 0.0f;
    state.localToWorld.Get(1, 0) = 1.0f;
    state.localToWorld.Get(0, 1) = -1.0f;
    state.localToWorld.Get(1, 1) = 0.0f;
    ParticleSystemParticles ps;
    FillParticles(ps, 1);
    ro.moveWithTransform = true; // local simulation
    velocity.Update(ro, state, ps, 0, 1);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, -1, 0), ps.animatedVelocity[0]));
    ro.moveWithTransform = false; // world simulation: no transform
    velocity.Update(ro, state, ps, 0, 1);
    // Update adds to the animated velocity and does not replace it: the (0, -1, 0) of the first
    // call is still there and (1, 0, 0) comes on top.
    EXPECT_TRUE(CompareApproximately(Vector3f(1, -1, 0), ps.animatedVelocity[0]));
}

TEST(VelocityModule, ProceduralMotionMatchesTheIntegral)
{
    VelocityModule velocity;
    SetConstant(velocity.x, 2.0f);
    SetConstant(velocity.y, 0.0f);
    SetConstant(velocity.z, -1.0f);
    for (MinMaxCurve* c : {&velocity.x, &velocity.y, &velocity.z})
        c->isOptimizedCurve = c->BuildCurves();
    ParticleSystemParticles ps;
    FillParticles(ps, 1, 1.0f, 4.0f); // 3 s old of 4
    velocity.UpdateProcedural(ParticleSystemReadOnlyState(), ParticleSystemState(), ps);
    // The position is velocity times age: 2 * 3 = 6 and -1 * 3 = -3.
    EXPECT_TRUE(CompareApproximately(Vector3f(6, 0, -3), ps.position[0]));
    MinMaxAABB bounds;
    // The box covers the whole path over a lifetime of 4, including the start at the origin. That
    // is why x runs from 0 to 2 * 4 = 8 and z from -1 * 4 = -4 to 0.
    velocity.CalculateProceduralBounds(bounds, Matrix4x4f::identity, 4.0f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, -4), bounds.m_Min));
    EXPECT_TRUE(CompareApproximately(Vector3f(8, 0, 0), bounds.m_Max));
}

TEST(ClampVelocityModule, MagnitudeLimitWithDampening)
{
    struct Case
    {
        float speed, dampen, expected;
    };
    // Dampen is the share of the excess over the limit that is removed. Speed 6 over limit 2 has
    // an excess of 4, so 0.5 leaves 2 + 2 = 4 and 1 leaves 2. A speed at the limit is untouched,
    // and speed 0 must stay 0 although it has no direction to scale along.
    for (const Case& c : {Case{6, 0.5f, 4}, Case{6, 1, 2}, Case{2, 0.5f, 2}, Case{0, 1, 0}})
    {
        ClampVelocityModule clamp;
        SetConstant(clamp.magnitude, 2.0f);
        clamp.dampen = c.dampen;
        ParticleSystemParticles ps;
        FillParticles(ps, 1);
        ps.velocity[0] = Vector3f(0, 0, c.speed);
        clamp.Update(ParticleSystemReadOnlyState(), ParticleSystemState(), ps, 0, 1);
        EXPECT_FLOAT_EQ(c.expected, Magnitude(ps.velocity[0])) << c.speed << " " << c.dampen;
    }
}

TEST(ClampVelocityModule, SeparateAxesAndRepairedLimits)
{
    ClampVelocityModule clamp;
    clamp.separateAxis = true;
    for (MinMaxCurve* c : {&clamp.x, &clamp.y, &clamp.z})
        SetConstant(*c, 1.0f);
    ParticleSystemParticles ps;
    FillParticles(ps, 1);
    ps.velocity[0] = Vector3f(3, -3, 0.5f);
    clamp.Update(ParticleSystemReadOnlyState(), ParticleSystemState(), ps, 0, 1);
    // Each axis is held between -1 and 1 by itself and keeps its sign, so 0.5 passes through while
    // 3 and -3 are cut.
    EXPECT_EQ(Vector3f(1, -1, 0.5f), ps.velocity[0]);

    // A negative stored limit becomes 0: the total velocity stops.
    ClampVelocityModule stored;
    SetConstant(stored.magnitude, -4.0f);
    stored.dampen = 3.0f;
    const std::vector<uint8_t> bytes = WriteToBytes(stored);
    ReadFromBytes(stored, bytes);
    // The limit -4 is raised to 0 and the dampen value 3 is lowered to 1.
    stored.CheckConsistency();
    EXPECT_EQ(0.0f, stored.magnitude.scalar);
    EXPECT_EQ(1.0f, stored.dampen);
    ps.velocity[0] = Vector3f(1, 2, 3);
    ps.animatedVelocity[0] = Vector3f(0.5f, 0, 0);
    stored.Update(ParticleSystemReadOnlyState(), ParticleSystemState(), ps, 0, 1);
    // The limit applies to the sum of own and animated velocity, so the sum is what must vanish.
    // If the animated part stays (0.5, 0, 0), the own velocity has to end at (-0.5, 0, 0) and not
    // at zero.
    EXPECT_TRUE(CompareApproximately(Vector3f::zero, ps.velocity[0] + ps.animatedVelocity[0]));
}

TEST(ExternalForcesModule, WindZonesPullAndBlow)
{
    ParticleSystemParticles ps;
    FillParticles(ps, 3);
    ps.position[0] = Vector3f(5, 0, 0);  // half the radius away
    ps.position[1] = Vector3f(10, 0, 0); // on the rim
    ps.position[2] = Vector3f::zero;     // at the centre
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    state.bounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(10, 0, 0));

    WindZoneData zones[3];
    zones[0].mode = 1;
    zones[0].radius = 10.0f;
    zones[0].windMain = 2.0f;
    zones[1].mode = 2; // unknown: no effect
    zones[1].windMain = 100.0f;
    zones[1].direction = Vector3f(1, 0, 0);
    ExternalForcesModule::AllocateAndCache(ro, state, zones, 2, 0.0f);
    // The zone of unknown mode still takes a place in the cache; it is merely without effect in
    // Update. The third zone lies outside the count passed in.
    ASSERT_EQ(2, state.numCachedForces);
    ExternalForcesModule wind;
    wind.Update(ro, state, ps, 0, 3, 1.0f);
    EXPECT_TRUE(CompareApproximately(Vector3f(-1.5f, 0, 0), ps.velocity[0])); // 0.75 of strength 2
    // The 0.75 at half the radius fits a falloff of 1 - (d / radius)², which is 0 on the rim. At
    // the centre there is no direction to pull in, and the result must be zero and not NaN.
    EXPECT_EQ(Vector3f::zero, ps.velocity[1]);
    EXPECT_EQ(Vector3f::zero, ps.velocity[2]);
    // The cached forces belong to the state, so each AllocateAndCache here is paired with a
    // FreeCache before the next one.
    ExternalForcesModule::FreeCache(state);
    EXPECT_EQ(0, state.numCachedForces);

    // A directional zone, scaled by the multiplier.
    zones[2].mode = 0;
    zones[2].direction = Vector3f(0, 1, 0);
    ExternalForcesModule::AllocateAndCache(ro, state, &zones[2], 1, 0.0f);
    wind.multiplier = 3.0f;
    // Only particle 2 is in the range. Its velocity is still zero from the first part, so the
    // result is this zone's gain alone: strength 1 times multiplier 3 times 0.5 s = 1.5.
    wind.Update(ro, state, ps, 2, 3, 0.5f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 1.5f, 0), ps.velocity[2]));
    ExternalForcesModule::FreeCache(state);

    // The pulse: at phase 0 every cosine is 1.
    WindZoneData pulsed;
    pulsed.windMain = 2.0f;
    pulsed.windPulseMagnitude = 1.0f;
    pulsed.windPulseFrequency = 0.5f;
    // The result is 3.998, just under twice the main strength. With the cosines at 1 the pulse
    // frequency has no influence on it.
    EXPECT_FLOAT_EQ(2.0f * (0.999f + 1.0f), ComputeWindStrength(pulsed, 0.0f));
}

TEST(ExternalForcesModule, StoredRecordRoundTrips)
{
    ExternalForcesModule wind;
    wind.enabled = true;
    wind.multiplier = 0.25f;
    const std::vector<uint8_t> bytes = WriteToBytes(wind);
    // The flag is padded to four bytes, and the float takes the other four.
    EXPECT_EQ(8u, bytes.size());
    ExternalForcesModule back;
    ReadFromBytes(back, bytes);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(0.25f, back.multiplier);
}
} // namespace

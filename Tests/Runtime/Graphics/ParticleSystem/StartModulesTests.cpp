// The modules that start particles: initial values and seeds (against a Python model of the
// generator), emission counts and bursts, and the emission shapes.
#include <gtest/gtest.h>

#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ShapeModule.h"
#include "Tests/Runtime/Filters/Mesh/MeshFixture.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"

namespace
{
// Every other setting keeps its default. A seed of 0 does not mean a fixed sequence: it makes a
// module take its seed from the global counter.
ParticleSystemReadOnlyState Seeded(uint32_t seed)
{
    ParticleSystemReadOnlyState ro;
    ro.randomSeed = seed;
    return ro;
}

// Starts n particles through the initial module and, when given, the shape module.
void StartParticles(ParticleSystemParticles& ps, size_t n, InitialModule& initial, ShapeModule* shape,
                    const Matrix4x4f& matrix = Matrix4x4f::identity, uint32_t seed = 7)
{
    // Reseeding on each call makes the outcome depend only on the arguments and the module
    // settings, so two calls with the same non-zero seed give the same particles.
    const ParticleSystemReadOnlyState ro = Seeded(seed);
    ParticleSystemState state;
    initial.ResetSeed(ro);
    // The array gets its size first, because Start fills in particles that already have a slot,
    // here from index 0 on.
    ps.array_resize(n);
    initial.Start(ro, state, ps, matrix, 0, 0.0f);
    if (shape)
    {
        // The shape runs second: it replaces the start position and heading that the initial
        // module wrote and may tint the colour. In the other order the initial values would
        // overwrite its work.
        shape->ResetSeed(ro);
        shape->Start(ro, state, ps, matrix, 0, 0.0f);
    }
}

// Writes the module, reads it back into the same object and expects every byte to be consumed. The
// checks that follow see the joint result of reading and CheckConsistency. A failed ASSERT_EQ
// leaves only this helper, so the calling test goes on with a module that was not repaired.
template<class T>
void RoundTrip(T& module)
{
    const std::vector<uint8_t> bytes = WriteToBytes(module);
    ASSERT_EQ(bytes.size(), ReadFromBytes(module, bytes));
    module.CheckConsistency();
}

// ---- Initial module ----

TEST(InitialModule, ColourBytesAndSeedsFollowTheGenerator)
{
    // The two colours span the full range in all four channels, so each channel shows the random
    // byte directly and one number describes the whole colour.
    InitialModule initial;
    initial.startColor.minMaxState = kMMGRandomBetweenTwoColors;
    initial.startColor.minColor = ColorRGBA32(0, 0, 0, 0);
    initial.startColor.maxColor = ColorRGBA32(255, 255, 255, 255);
    ParticleSystemParticles ps;
    StartParticles(ps, 5, initial, nullptr, Matrix4x4f::identity, 4920);
    // From a Python model: colour byte b of each first draw, seed from each second draw.
    const int bytes[5] = {216, 159, 229, 178, 106};
    const uint32_t seeds[5] = {0xcd28c333, 0xc7cc0149, 0x14c8a755, 0x9838d1d2, 0xc016ef2c};
    for (int i = 0; i < 5; ++i)
    {
        // The blend scales by 255 and shifts by 8 instead of dividing by 255, so a byte of 216
        // gives 55080 >> 8 = 215. Rounding in another way would miss the expected colour by one.
        const uint8_t channel = uint8_t((255 * bytes[i]) >> 8);
        EXPECT_EQ(ColorRGBA32(channel, channel, channel, channel), ps.color[i]) << i;
        EXPECT_EQ(seeds[i], ps.randomSeed[i]) << i;
        // With no shape module the particles head along +z at the default speed of 1.
        EXPECT_EQ(Vector3f(0, 0, 1), ps.velocity[i]);
        EXPECT_EQ(1.0f, ps.lifetime[i]);
    }
}

TEST(InitialModule, NonZeroSeedRepeatsAfterEveryReseed)
{
    InitialModule initial;
    // Random sizes between two constants make the comparison worth something: with a single
    // constant the sizes would be equal whatever the seed.
    initial.startSize.minMaxState = kMMCTwoConstants;
    initial.startSize.GetMinCurve().GetKeysForWriting()[0].value = 0.5f;
    ParticleSystemParticles first, second;
    StartParticles(first, 8, initial, nullptr, Matrix4x4f::identity, 99);
    StartParticles(second, 8, initial, nullptr, Matrix4x4f::identity, 99);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(first.size[i], second.size[i]);
        EXPECT_EQ(first.randomSeed[i], second.randomSeed[i]);
    }
    // Neighbouring particles must differ, which shows that the sizes really come from the
    // generator.
    EXPECT_NE(first.size[0], first.size[1]);

    // Seed 0 takes the global counter: two systems differ.
    ResetGlobalRandomSeed();
    // The counter starts at 4920 and moves on by one for each module that asks, so the order of
    // the two resets decides which one gets 4921.
    InitialModule a, b;
    a.ResetSeed(Seeded(0));
    b.ResetSeed(Seeded(0));
    EXPECT_EQ(Rand(4920).x, a.GetRandom().x);
    EXPECT_EQ(Rand(4921).x, b.GetRandom().x);
    // The counter is global; putting it back keeps later tests independent of how many seeds were
    // taken here.
    ResetGlobalRandomSeed();
}

TEST(InitialModule, StoredValuesAreRepaired)
{
    InitialModule initial;
    // A zero lifetime is raised to 0.05, while NaN and negative counts become 0. The comparison
    // with 0 also proves that the NaN is gone, since NaN equals nothing.
    initial.startLifetime.scalar = 0.0f;
    initial.startSize.scalar = NAN;
    initial.maxNumParticles = -3;
    initial.enabled = false;
    RoundTrip(initial);
    EXPECT_EQ(0.05f, initial.startLifetime.scalar);
    EXPECT_EQ(0.0f, initial.startSize.scalar);
    EXPECT_EQ(0, initial.maxNumParticles);
    // The initial module cannot be stored as switched off: it comes back enabled.
    EXPECT_TRUE(initial.enabled);
}

TEST(InitialModule, StepResetsAnimatedVelocityWithoutGravity)
{
    InitialModule initial;
    initial.gravityModifier = 1.0f; // no physics module: zero gravity
    ParticleSystemParticles ps;
    // The flag has to be set before the fill, which writes the rotational speeds only when they
    // are in use.
    ps.SetUsesRotationalSpeed();
    FillParticles(ps, 2);
    ps.velocity[0] = Vector3f(1, 2, 3);
    ps.animatedVelocity[0] = Vector3f(4, 5, 6);
    ps.rotationalSpeed[1] = 3.0f;
    // Covers particles 0 up to but not including 2. Animated velocity and rotational speed begin
    // each step at zero, whereas the particle's own velocity carries over and changes only by
    // gravity.
    initial.Update(ParticleSystemReadOnlyState(), ParticleSystemState(), ps, 0, 2, 0.02f);
    EXPECT_EQ(Vector3f(1, 2, 3), ps.velocity[0]);
    EXPECT_EQ(Vector3f::zero, ps.animatedVelocity[0]);
    EXPECT_EQ(0.0f, ps.rotationalSpeed[1]);
}

TEST(InitialModule, GravityIsScaledAndTurnedIntoLocalSpace)
{
    // Installs itself as the engine's physics for the rest of this scope, so it has to exist
    // before the first GetGravity call.
    ScopedGravityPhysics physics;
    InitialModule initial;
    initial.gravityModifier = 0.5f;
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    // Upside down: world -y is local +y.
    state.worldToLocal.SetIdentity();
    // Negating both y and z is a half turn around x, a true rotation; negating y alone would be a
    // mirror image.
    state.worldToLocal.Get(1, 1) = -1.0f;
    state.worldToLocal.Get(2, 2) = -1.0f;
    ro.moveWithTransform = false;
    // A system simulated in world space uses gravity as it is, scaled only: -10 * 0.5 = -5.
    EXPECT_EQ(Vector3f(0, -5, 0), initial.GetGravity(ro, state));
    ro.moveWithTransform = true;
    // A system that moves with its transform keeps velocities in local space, so the same pull is
    // turned by worldToLocal and points to local +y.
    EXPECT_EQ(Vector3f(0, 5, 0), initial.GetGravity(ro, state));
    ParticleSystemParticles ps;
    FillParticles(ps, 1);
    initial.Update(ro, state, ps, 0, 1, 0.1f);
    // The particle starts at rest and gains 5 * 0.1 = 0.5 in one step.
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0.5f, 0), ps.velocity[0]));
}

TEST(InitialModule, ProceduralRegenerationSkipsDeadParticles)
{
    InitialModule initial;
    initial.startLifetime.scalar = 1.0f;
    ParticleSystemReadOnlyState ro = Seeded(11);
    ParticleSystemState state;
    ParticleSystemEmitReplay emit;
    emit.emissionTime = 0.0f;
    // The newest particle is 0.5 old out of a lifetime of 1, and each further one is 0.2 older.
    emit.aliveTime = 0.5f;
    emit.emissionCarry = 0.0f;
    emit.rateSpacing = 0.2f;
    emit.particleCount = 4;
    emit.rateSpreadCount = 4; // remaining 0.5, 0.3, 0.1, -0.1: the last is dead
    // The count of draws at the end is only meaningful from a known starting point, so the seed is
    // set right before the regeneration.
    initial.ResetSeed(ro);
    ParticleSystemParticles ps;
    initial.GenerateProcedural(ro, state, ps, emit);
    // The array shrinks to the living particles although four were asked for.
    ASSERT_EQ(3u, ps.array_size());
    EXPECT_FLOAT_EQ(0.5f, ps.lifetime[0]);
    EXPECT_FLOAT_EQ(0.1f, ps.lifetime[2]);
    // The full lifetime is kept beside the remaining one, so the age can still be worked out: 1 -
    // 0.1 = 0.9.
    EXPECT_EQ(1.0f, ps.startLifetime[2]);
    // Three particles took two draws each, the dead one a single draw.
    Rand expected(11);
    // 3 * 2 + 1 = 7 draws. One draw more or less for a dead particle would shift the random values
    // of everything that is generated after it.
    for (int i = 0; i < 7; ++i)
        expected.Get();
    EXPECT_EQ(expected.w, initial.GetRandom().w);
}

TEST(ParticleSystemReadOnlyState, StoredSettingsAreRepaired)
{
    ParticleSystemReadOnlyState ro;
    // A length of 0 is raised to 0.1 and a huge one cut to 100000; a negative delay and a NaN
    // speed become 0.
    ro.lengthInSec = 0.0f;
    ro.startDelay = -1.0f;
    ro.speed = NAN;
    ro.CheckConsistency();
    EXPECT_FLOAT_EQ(0.1f, ro.lengthInSec);
    EXPECT_EQ(0.0f, ro.startDelay);
    EXPECT_EQ(0.0f, ro.speed);
    ro.lengthInSec = 1e9f;
    ro.CheckConsistency();
    EXPECT_EQ(100000.0f, ro.lengthInSec);
}

TEST(ShapeModule, HemispheresStayAboveTheBase)
{
    InitialModule initial;
    ShapeModule shape;
    shape.type = kShapeHemiSphereShell;
    shape.radius = 2.0f;
    ParticleSystemParticles ps;
    StartParticles(ps, 500, initial, &shape);
    for (size_t i = 0; i < ps.array_size(); ++i)
    {
        EXPECT_GE(ps.position[i].z, 0.0f);
        EXPECT_NEAR(2.0f, Magnitude(ps.position[i]), 1e-4);
        // The heading is the outward normal, so at speed 1 the velocity equals the position
        // divided by the radius of 2.
        EXPECT_TRUE(CompareApproximately(ps.position[i] / 2.0f, ps.velocity[i], 1e-4f));
    }
}

TEST(ShapeModule, ProceduralBoundsOfABox)
{
    ShapeModule box;
    box.type = kShapeBox;
    box.boxX = 2.0f;
    box.boxY = 4.0f;
    box.boxZ = 6.0f;
    MinMaxAABB bounds;
    // The vector scales the box and the pair gives the shortest and longest travel distance. In z
    // the half size 3 times the scale 2 gives -6 ... 6, and the travel of 10 extends only the
    // upper side to 16. The x and y bounds stay at the scaled half sizes, because a box sends its
    // particles along z.
    box.CalculateProceduralBounds(bounds, Vector3f(1, 1, 2), Vector2f(0.0f, 10.0f));
    EXPECT_EQ(Vector3f(-1, -2, -6), bounds.m_Min);
    EXPECT_EQ(Vector3f(1, 2, 16), bounds.m_Max); // z travels 0 ... 1 times the longest distance
}

// ---- Emission ----

TEST(EmissionModule, RateCarriesFractionsBetweenSteps)
{
    ParticleSystemEmissionData data;
    data.rate.scalar = 10.0f;
    ParticleSystemEmissionState state;
    size_t amount = 0, spread = 0, total = 0;
    EmissionModule::Emit(state, amount, spread, data, Vector3f::zero, 0.0f, 0.02f, 0.02f, 5.0f);
    // 10 per second over 0.02 seconds is 0.2 of a particle. Nothing is emitted yet; the fraction
    // waits in carry, and its inverse 1 / 0.2 = 5 is kept as well.
    EXPECT_FLOAT_EQ(0.2f, state.carry);
    EXPECT_FLOAT_EQ(5.0f, state.inverseAmount);
    EXPECT_EQ(0u, amount);
    for (int step = 1; step < 50; ++step)
    {
        // The state is handed on from step to step, since the carry in it is what adds up to whole
        // particles. Without it a rate this low would emit nothing at all.
        EmissionModule::Emit(state, amount, spread, data, Vector3f::zero, step * 0.02f, (step + 1) * 0.02f, 0.02f, 5.0f);
        // With no bursts every emitted particle comes from the rate and is spread over the step.
        EXPECT_EQ(amount, spread);
        total += amount;
    }
    // 50 steps of 0.2 make 10, but rounding in the carry may leave the last particle just short of
    // a whole one.
    EXPECT_GE(total, 9u);
    EXPECT_LE(total, 10u);

    data.rate.scalar = 0.0f;
    const float carry = state.carry;
    EmissionModule::Emit(state, amount, spread, data, Vector3f::zero, 0.0f, 0.02f, 0.02f, 5.0f);
    // A rate of 0 has no inverse, so 1 stands in for it, and the waiting fraction is left alone.
    EXPECT_EQ(1.0f, state.inverseAmount);
    EXPECT_EQ(carry, state.carry);
}

TEST(EmissionModule, BurstsFireOncePerLoop)
{
    ParticleSystemEmissionData data;
    data.rate.scalar = 0.0f;
    data.m_BurstCount = 3;
    data.burstTime[0] = 0.0f;    // every loop's first step
    data.burstTime[1] = 1.0f;    // the loop length: the wrapping step
    data.burstTime[2] = 1.0002f; // beyond length + 1e-4: never
    // Counts of 1, 10 and 100 make the sum tell which bursts fired: 11 can only be the first two
    // together.
    data.burstParticleCount[0] = 1;
    data.burstParticleCount[1] = 10;
    data.burstParticleCount[2] = 100;
    // A step whose end is smaller than its start has wrapped around the end of the loop.
    struct Step
    {
        float from, to;
        size_t expected;
    };
    // The step 0.99 to 0.01 passes both the loop's end and its new start, so it fires the bursts
    // at 1 and at 0. The step 0.98 to 1 fires nothing: its end is excluded, which keeps the burst
    // at 1 from firing again in the step that wraps.
    const Step steps[] = {{0.0f, 0.02f, 1}, {0.02f, 0.04f, 0}, {0.99f, 0.01f, 11}, {0.98f, 1.0f, 0}};
    for (const Step& s : steps)
    {
        // A fresh state for each row keeps the rows independent of each other.
        ParticleSystemEmissionState state;
        size_t amount = 0, spread = 0;
        EmissionModule::Emit(state, amount, spread, data, Vector3f::zero, s.from, s.to, 0.02f, 1.0f);
        EXPECT_EQ(s.expected, amount) << s.from << " .. " << s.to;
        // Burst particles all start at once, so they are not part of the count spread over the
        // step.
        EXPECT_EQ(0u, spread);
    }
}

TEST(EmissionModule, DistanceModeAndStoredRepairs)
{
    ParticleSystemEmissionData data;
    data.m_Type = ParticleSystemEmissionData::kEmissionTypeDistance;
    data.rate.scalar = 100.0f;
    data.m_BurstCount = 1;
    ParticleSystemEmissionState state;
    size_t amount = 0, spread = 0;
    EmissionModule::Emit(state, amount, spread, data, Vector3f::zero, 0.0f, 0.02f, 0.02f, 1.0f);
    EXPECT_EQ(0u, amount); // a still emitter; bursts are not used
    EmissionModule::Emit(state, amount, spread, data, Vector3f(0, 0, 10), 0.0f, 0.02f, 0.02f, 1.0f);
    // In distance mode the rate counts per unit travelled: a speed of 10 for 0.02 seconds covers
    // 0.2 units, times 100 gives 20.
    EXPECT_EQ(20u, amount);

    EmissionModule module;
    // The burst count is limited to 4, which matters because it is used as the bound for the burst
    // arrays.
    module.GetEmissionData().m_BurstCount = 9;
    module.GetEmissionData().burstTime[1] = -2.0f;
    module.GetEmissionData().rate.scalar = NAN;
    RoundTrip(module);
    EXPECT_EQ(4, module.GetEmissionDataRef().m_BurstCount);
    EXPECT_EQ(0.0f, module.GetEmissionDataRef().burstTime[1]);
    EXPECT_EQ(0.0f, module.GetEmissionDataRef().rate.scalar);
    // A default that needed no repair has to survive the round trip unchanged.
    EXPECT_EQ(30, module.GetEmissionDataRef().burstParticleCount[3]);
}

// ---- Shapes ----

TEST(ShapeModule, StoredValuesAreClamped)
{
    ShapeModule shape;
    // An unknown type falls back to the highest valid one, and the angle is cut to 90. The radius
    // keeps a minimum of 0.01 instead of 0.
    shape.type = 12;
    shape.angle = 120.0f;
    shape.radius = 0.0f;
    shape.placementMode = -1;
    shape.boxY = NAN;
    RoundTrip(shape);
    EXPECT_EQ(kShapeConeVolumeShell, shape.type);
    EXPECT_EQ(90.0f, shape.angle);
    EXPECT_EQ(0.01f, shape.radius);
    EXPECT_EQ(0, shape.placementMode);
    EXPECT_EQ(0.0f, shape.boxY);
}

TEST(ShapeModule, FlatConeAndEmptyBox)
{
    InitialModule initial;
    ShapeModule cone;
    // At an angle of 0 the cone turns into a cylinder: particles start on the disc of the default
    // radius 1 and all head straight along +z.
    cone.angle = 0.0f;
    ParticleSystemParticles ps;
    StartParticles(ps, 200, initial, &cone);
    for (size_t i = 0; i < ps.array_size(); ++i)
    {
        EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 1), ps.velocity[i])) << i;
        EXPECT_EQ(0.0f, ps.position[i].z);
        EXPECT_LE(Magnitude(ps.position[i]), 1.0001f);
    }

    ShapeModule box;
    box.type = kShapeBox;
    // A box without any extent puts every particle at its centre and must still give a valid
    // heading.
    box.boxX = box.boxY = box.boxZ = 0.0f;
    Matrix4x4f at;
    // The translation moves positions only; the velocities checked below are directions and stay
    // (0, 0, 1).
    at.SetTranslate(Vector3f(1, 2, 3));
    StartParticles(ps, 50, initial, &box, at);
    for (size_t i = 0; i < ps.array_size(); ++i)
    {
        EXPECT_EQ(Vector3f(1, 2, 3), ps.position[i]);
        EXPECT_EQ(Vector3f(0, 0, 1), ps.velocity[i]);
    }
}

TEST(ShapeModule, RandomDirectionsFromASphereAverageOut)
{
    InitialModule initial;
    ShapeModule sphere;
    sphere.type = kShapeSphere;
    sphere.randomDirection = true;
    ParticleSystemParticles ps;
    // Each component of an even random direction deviates by about 0.577, so the mean of 10000
    // deviates by about 0.006. The limit of 0.02 is more than three times that, and the fixed seed
    // makes the outcome repeatable.
    StartParticles(ps, 10000, initial, &sphere);
    Vector3f sum = Vector3f::zero;
    for (size_t i = 0; i < ps.array_size(); ++i)
    {
        EXPECT_NEAR(1.0f, Magnitude(ps.velocity[i]), 1e-4);
        EXPECT_LE(Magnitude(ps.position[i]), 1.0001f);
        sum += ps.velocity[i];
    }
    sum = sum / 10000.0f;
    EXPECT_LT(std::fabs(sum.x), 0.02f);
    EXPECT_LT(std::fabs(sum.y), 0.02f);
    EXPECT_LT(std::fabs(sum.z), 0.02f);
}

class ShapeModuleMesh : public MeshFixture
{
protected:
    // A unit square in the xy plane, made of two triangles of area 0.5 each, with all normals
    // along +z. That gives simple expectations: an area of 1, positions within 0 ... 1 and
    // headings along +z.
    Mesh* ColouredQuad(bool withColors, int topology = kPrimitiveTriangles)
    {
        Mesh* mesh = NewMesh();
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
        const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        mesh->SetVertices(positions, 4);
        mesh->SetNormals(normals, 4);
        if (withColors)
        {
            const ColorRGBA32 red(255, 0, 0, 255);
            const ColorRGBA32 colors[4] = {red, red, red, red};
            mesh->SetColors(colors, 4);
        }
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        // For lines only the first four indices are used, as the pairs 0-1 and 2-0. Such a mesh
        // has vertices and colours but no triangles to emit from.
        mesh->SetIndices(indices, topology == kPrimitiveLines ? 4 : 6, 0, topology);
        return mesh;
    }
};

TEST_F(ShapeModuleMesh, MeshColoursTintAndMissingMeshesFallBack)
{
    InitialModule initial;
    for (int placement : {kPlacementVertex, kPlacementEdge, kPlacementTriangle})
    {
        for (bool withColors : {true, false})
        {
            ShapeModule shape;
            shape.type = kShapeMesh;
            shape.placementMode = placement;
            Mesh* owner = NewMesh();
            // SetMesh comes before AwakeFromLoad, which resolves the mesh and builds the triangle
            // and area tables checked next.
            shape.SetMesh(ColouredQuad(withColors));
            shape.AwakeFromLoad(owner, Seeded(3));
            EXPECT_EQ(2u, shape.GetMeshTriangleCount());
            EXPECT_FLOAT_EQ(1.0f, shape.GetMeshTotalArea());
            // The module is entered in the mesh's user list exactly once; a second entry would
            // bring it each notice twice.
            EXPECT_EQ(1, shape.GetResolvedMesh()->GetUserList().GetSize());
            ParticleSystemParticles ps;
            StartParticles(ps, 20, initial, &shape);
            for (size_t i = 0; i < ps.array_size(); ++i)
            {
                // The mesh colour is applied to the white start colour, so red vertices give red
                // and a mesh without colours leaves white.
                const ColorRGBA32 expected = withColors ? ColorRGBA32(255, 0, 0, 255) : ColorRGBA32(255, 255, 255, 255);
                EXPECT_EQ(expected, ps.color[i]) << placement;
                EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 1), ps.velocity[i]));
                EXPECT_GE(ps.position[i].x, 0.0f);
                EXPECT_LE(ps.position[i].x, 1.0f);
            }
        }
    }

    // Modifying the mesh rebuilds the tables once the handler runs.
    {
        ShapeModule shape;
        shape.type = kShapeMesh;
        Mesh* mesh = ColouredQuad(false);
        shape.SetMesh(mesh);
        shape.AwakeFromLoad(NewMesh(), Seeded(3));
        const uint32_t one[3] = {0, 1, 2};
        mesh->SetIndices(one, 3, 0, kPrimitiveTriangles);
        // The handler is called directly here. Until it runs, the tables describe the old two
        // triangles.
        shape.DidModifyMeshData();
        EXPECT_EQ(1u, shape.GetMeshTriangleCount());
        EXPECT_FLOAT_EQ(0.5f, shape.GetMeshTotalArea());
    }

    // No mesh, a deleted mesh, and a mesh of lines: particles stay at the emitter moving along +z.
    ShapeModule shape;
    shape.type = kShapeMesh;
    shape.AwakeFromLoad(nullptr, Seeded(3));
    ShapeModule deleted;
    deleted.type = kShapeMesh;
    deleted.SetMesh(ColouredQuad(true));
    deleted.AwakeFromLoad(NewMesh(), Seeded(3));
    // Only the notice is given; the mesh object itself still exists. The module has to drop it and
    // everything it took from it.
    deleted.DidDeleteMesh();
    ShapeModule lines;
    lines.type = kShapeMesh;
    lines.SetMesh(ColouredQuad(true, kPrimitiveLines));
    lines.AwakeFromLoad(NewMesh(), Seeded(3));
    EXPECT_EQ(nullptr, lines.GetResolvedMesh());
    for (ShapeModule* module : {&shape, &deleted, &lines})
    {
        ParticleSystemParticles ps;
        Matrix4x4f at;
        // An offset emitter tells "at the emitter" apart from "at the origin".
        at.SetTranslate(Vector3f(5, 0, 0));
        StartParticles(ps, 10, initial, module, at);
        for (size_t i = 0; i < ps.array_size(); ++i)
        {
            EXPECT_EQ(Vector3f(5, 0, 0), ps.position[i]);
            EXPECT_EQ(Vector3f(0, 0, 1), ps.velocity[i]);
            // Two of the three modules were given a red mesh, so white shows that no mesh colours
            // are applied any more.
            EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), ps.color[i]);
        }
    }
}
} // namespace

namespace
{
// The start velocity's direction of particle i.
Vector3f Heading(const ParticleSystemParticles& ps, size_t i)
{
    // Normalizing takes the start speed out, so that only the direction is compared.
    return Normalize(ps.velocity[i]);
}
} // namespace

// Each shape type at a radius of 2, a 30 degree cone and a length of 3: where its particles start and
// where they head. Every type is told apart from its neighbours (volume from shell, base from volume).
TEST(ShapeModule, EachTypePlacesAndAimsItsParticles)
{
    const float R = 2.0f, kLength = 3.0f;
    // Degrees to radians: 30 / 360 of a full turn is about 0.524, with a tangent of about 0.577
    // and a cosine of about 0.866.
    const float tanA = std::tan(30.0f / 360.0f * kTwoPI), cosA = std::cos(30.0f / 360.0f * kTwoPI);
    struct Case
    {
        int type;
        // A plain function pointer accepts only lambdas without captures, so the dimensions are
        // passed in as arguments.
        bool (*fits)(const Vector3f& p, const Vector3f& d, float R, float tanA, float cosA, float length);
        // True for a particle only this type (of those near it) places.
        bool (*telling)(const Vector3f& p, float R);
    };
    const Case cases[] = {
        {kShapeSphere,
         [](const Vector3f& p, const Vector3f& d, float R, float, float, float) {
             return Magnitude(p) <= R + 1e-4f && CompareApproximately(Normalize(p), d, 1e-3f);
         },
         [](const Vector3f& p, float R) { return Magnitude(p) < 0.8f * R; }},
        {kShapeSphereShell,
         [](const Vector3f& p, const Vector3f& d, float R, float, float, float) {
             return std::fabs(Magnitude(p) - R) < 1e-3f && CompareApproximately(p / R, d, 1e-3f);
         },
         [](const Vector3f& p, float) { return p.z < -0.5f; }},
        {kShapeCone,
         [](const Vector3f& p, const Vector3f& d, float R, float, float cosA, float) {
             const float side = p.x * d.y - p.y * d.x; // heads outwards in the plane of its start
             // d.z is the cosine of the angle to the axis, so a value of at least cosA means
             // within 30 degrees. side is the 2D cross product, which is 0 when the start and the
             // heading point the same way.
             return p.z == 0.0f && Magnitude(p) <= R + 1e-4f && d.z >= cosA - 1e-4f && std::fabs(side) < 1e-3f;
         },
         [](const Vector3f& p, float R) { return Magnitude(p) < 0.8f * R; }},
        {kShapeConeShell,
         [](const Vector3f& p, const Vector3f& d, float R, float, float cosA, float) {
             return p.z == 0.0f && std::fabs(Magnitude(p) - R) < 1e-3f && std::fabs(d.z - cosA) < 1e-3f;
         },
         [](const Vector3f&, float) { return true; }},
        {kShapeConeVolume,
         [](const Vector3f& p, const Vector3f& d, float R, float tanA, float cosA, float length) {
             // The cone widens by tanA per unit of height: at z = 1 a particle may be up to 2 +
             // 0.577 from the axis.
             const float across = std::sqrt(p.x * p.x + p.y * p.y);
             // Along its own heading, up to the length: a start on the axis reaches the full length.
             return p.z >= 0.0f && p.z <= length + 1e-3f && across <= R + p.z * tanA + 1e-3f &&
                    d.z >= cosA - 1e-4f;
         },
         [](const Vector3f& p, float) { return p.z > 1.0f; }},
        {kShapeConeVolumeShell,
         [](const Vector3f& p, const Vector3f& d, float R, float tanA, float cosA, float length) {
             const float across = std::sqrt(p.x * p.x + p.y * p.y);
             // On the wall the length of 3 is measured along the slope, so the height ends at 3 *
             // 0.866 = 2.598, and the distance from the axis must match the wall at that height,
             // not merely stay inside it.
             return p.z >= 0.0f && p.z <= length * cosA + 1e-3f && std::fabs(across - (R + p.z * tanA)) < 1e-3f &&
                    std::fabs(d.z - cosA) < 1e-3f;
         },
         [](const Vector3f& p, float) { return p.z > 1.0f; }},
    };
    for (const Case& c : cases)
    {
        InitialModule initial;
        ShapeModule shape;
        shape.type = c.type;
        shape.radius = R;
        shape.angle = 30.0f;
        shape.length = kLength;
        ParticleSystemParticles ps;
        StartParticles(ps, 400, initial, &shape);
        int telling = 0;
        for (size_t i = 0; i < ps.array_size(); ++i)
        {
            const Vector3f& p = ps.position[i];
            EXPECT_TRUE(c.fits(p, Heading(ps, i), R, tanA, cosA, kLength))
                << "type " << c.type << ", particle " << i << " at " << p.x << ", " << p.y << ", " << p.z;
            telling += c.telling(p, R) ? 1 : 0;
        }
        // fits alone would pass if a volume type placed everything on its shell or its base. More
        // than 20 of the 400 particles have to lie where the similar type places none.
        EXPECT_GT(telling, 20) << "type " << c.type;
    }
}

// A cone's random direction stays inside the cone but no longer follows the start position; a box
// spreads over its own three sizes and heads along z.
TEST(ShapeModule, ConeRandomDirectionAndBoxSizes)
{
    const float cosA = std::cos(30.0f / 360.0f * kTwoPI);
    for (int type : {int(kShapeCone), int(kShapeConeShell)})
    {
        InitialModule initial;
        ShapeModule cone;
        cone.type = type;
        cone.radius = 2.0f;
        cone.angle = 30.0f;
        cone.randomDirection = true;
        ParticleSystemParticles ps;
        StartParticles(ps, 400, initial, &cone);
        int across = 0;
        for (size_t i = 0; i < ps.array_size(); ++i)
        {
            const Vector3f d = Heading(ps, i);
            EXPECT_GE(d.z, cosA - 1e-4f) << type;
            const Vector3f& p = ps.position[i];
            // The same cross product as in the test above, where a heading that follows the start
            // keeps it below 0.001. Here a clear sideways part is wanted, in more than a quarter
            // of the particles.
            across += std::fabs(p.x * d.y - p.y * d.x) > 0.1f ? 1 : 0;
        }
        EXPECT_GT(across, 100) << type;
    }

    InitialModule initial;
    ShapeModule box;
    box.type = kShapeBox;
    box.boxX = 2.0f;
    box.boxY = 4.0f;
    box.boxZ = 6.0f;
    ParticleSystemParticles ps;
    StartParticles(ps, 400, initial, &box);
    // Largest distance from the centre seen on each axis. The limits in the loop prove that
    // nothing leaves the box, and this one that the box is really filled.
    Vector3f most = Vector3f::zero;
    for (size_t i = 0; i < ps.array_size(); ++i)
    {
        const Vector3f& p = ps.position[i];
        EXPECT_LE(std::fabs(p.x), 1.0f);
        EXPECT_LE(std::fabs(p.y), 2.0f);
        EXPECT_LE(std::fabs(p.z), 3.0f);
        most = Vector3f(std::max(most.x, std::fabs(p.x)), std::max(most.y, std::fabs(p.y)), std::max(most.z, std::fabs(p.z)));
        EXPECT_TRUE(CompareApproximately(Vector3f::zAxis, Heading(ps, i)));
    }
    // 90 percent of the half sizes 1, 2 and 3. Three different sizes also reveal axes that were
    // swapped.
    EXPECT_GT(most.x, 0.9f);
    EXPECT_GT(most.y, 1.8f);
    EXPECT_GT(most.z, 2.7f);
}

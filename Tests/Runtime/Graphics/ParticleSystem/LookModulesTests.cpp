// Colour, size and rotation modules and the texture-sheet animation.
#include <gtest/gtest.h>

#include "Runtime/Graphics/ParticleSystem/Modules/LookModules.h"
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"

namespace
{
// Makes the curve a straight line from one value at time 0 to the other at time 1. Both keys carry
// the slope to - from, which over a unit interval leaves no easing, so the value at age a is from
// + a * (to - from). The curves are built after the keys are in place, since they are derived from
// them.
void SetLinear(MinMaxCurve& curve, float from, float to)
{
    curve.minMaxState = kMMCCurve;
    const Keyframe keys[2] = {Keyframe(0, from, to - from, to - from), Keyframe(1, to, to - from, to - from)};
    curve.GetMaxCurve().Assign(keys, keys + 2);
    curve.isOptimizedCurve = curve.BuildCurves();
}

TEST(ColorModule, ConstantColourModulates)
{
    ColorModule color;
    color.gradient.maxColor = ColorRGBA32(255, 0, 0, 128);
    ParticleSystemParticles ps;
    FillParticles(ps, 2);
    ColorRGBA32 colors[2] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(100, 100, 100, 100)};
    color.Update(ps, colors, 0, 2);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 128), colors[0]);
    // Alpha is 100 * 128 / 255, about 50.2, and is stored as 50; red is multiplied by 255 / 255
    // and keeps its 100.
    EXPECT_EQ(ColorRGBA32(100, 0, 0, 50), colors[1]);

    // A black two-key gradient takes every channel to 0; a one-time gradient leaves colours alone.
    color.gradient.minMaxState = kMMGGradient;
    color.gradient.maxGradient.m_Keys[0] = color.gradient.maxGradient.m_Keys[1] = ColorRGBA32(0, 0, 0, 0);
    ColorRGBA32 white = ColorRGBA32(255, 255, 255, 255);
    color.Update(ps, &white, 0, 1);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), white);
}

// The speed is the length of velocity and animatedVelocity together, so 3 + 2 gives 5, and (5 - 0)
// / (10 - 0) evaluates the gradient at 0.5. The third particle keeps the velocity it was filled
// with and lands on the first key.
TEST(ColorBySpeedModule, SpeedMapsThroughTheRange)
{
    ColorBySpeedModule color;
    color.range = Vector2f(0, 10);
    color.gradient.minMaxState = kMMGGradient;
    GradientNEW& g = color.gradient.maxGradient;
    g.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    g.m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    ParticleSystemParticles ps;
    FillParticles(ps, 3);
    ps.velocity[0] = Vector3f(0, 3, 0);
    ps.animatedVelocity[0] = Vector3f(0, 2, 0); // speed 5: the middle
    ps.velocity[1] = Vector3f(20, 0, 0);        // beyond the range: 1
    ColorRGBA32 colors[3] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                             ColorRGBA32(255, 255, 255, 255)};
    color.Update(ps, colors, 0, 3);
    // The expected colour goes through the same optimized gradient and modulation, so the
    // comparison can be exact without assuming how the middle grey rounds.
    OptimizedGradient optimized;
    g.InitializeOptimized(optimized);
    EXPECT_EQ(ModulateColor(ColorRGBA32(255, 255, 255, 255), optimized.Evaluate(0.5f)), colors[0]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), colors[1]);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), colors[2]);
}

// A range of 5 to 5 has no width to map a speed across. Colour and size lower the start by 0.001,
// while rotation keeps the start and raises the end.
TEST(ByspeedModules, EmptyRangesAreRepairedAtDifferentEnds)
{
    ColorBySpeedModule color;
    SizeBySpeedModule size;
    RotationBySpeedModule rotation;
    color.range = size.range = rotation.range = Vector2f(5, 5);
    color.CheckConsistency();
    size.CheckConsistency();
    rotation.CheckConsistency();
    EXPECT_FLOAT_EQ(4.999f, color.range.x);
    EXPECT_FLOAT_EQ(4.999f, size.range.x);
    EXPECT_EQ(5.0f, rotation.range.x);
    EXPECT_FLOAT_EQ(5.001f, rotation.range.y);
}

TEST(SizeModule, NegativeValuesGiveZeroSize)
{
    SizeModule size;
    SetLinear(size.curve, -1.0f, 1.0f);
    ParticleSystemParticles ps;
    FillParticles(ps, 3);
    ps.lifetime[0] = 1.0f;  // age 0: -1
    ps.lifetime[1] = 0.0f;  // age 1: 1
    // With both at zero the age would be 0 / 0; counted as age 0, it reads -1 from the curve and
    // ends at size 0 like the first particle.
    ps.startLifetime[2] = ps.lifetime[2] = 0.0f; // no lifetime: age 0
    float sizes[3] = {2, 2, 2};
    size.Update(ps, sizes, 0, 3);
    EXPECT_EQ(0.0f, sizes[0]);
    EXPECT_FLOAT_EQ(2.0f, sizes[1]);
    EXPECT_EQ(0.0f, sizes[2]);
    EXPECT_EQ(1.0f, ps.size[0]); // the stored size is untouched
}

TEST(RotationModule, AddsSpeedOnlyWhenKept)
{
    RotationModule rotation;
    rotation.curve.scalar = 3.0f;
    ParticleSystemParticles ps;
    // 0.5 left of a start lifetime of 2 makes the particle's age 1.5.
    FillParticles(ps, 1, 0.5f, 2.0f);
    rotation.Update(ParticleSystemReadOnlyState(), ParticleSystemState(), ps, 0, 1);
    EXPECT_TRUE(ps.rotationalSpeed.empty());
    // Until this call the speed array is empty and Update must leave it so; afterwards there is an
    // element for the curve's 3 to be added to.
    ps.SetUsesRotationalSpeed();
    rotation.Update(ParticleSystemReadOnlyState(), ParticleSystemState(), ps, 0, 1);
    EXPECT_EQ(3.0f, ps.rotationalSpeed[0]);
    // The procedural angle is added either way: 3 rad/s over 1.5 s.
    rotation.curve.isOptimizedCurve = rotation.curve.BuildCurves();
    rotation.UpdateProcedural(ParticleSystemState(), ps);
    EXPECT_FLOAT_EQ(4.5f, ps.rotation[0]);
}

TEST(UVModule, SheetPositions)
{
    struct Case
    {
        int tilesX, tilesY, type, row;
        float cycles, lifetimeLeft, expected;
    };
    // The position is the fraction of cycles * age, and a single row squeezes it to (row +
    // fraction) / tilesY. At age 0.99 in row 1 of 2 that is (1 + 0.99) / 2 = 0.995, so the result
    // is not snapped to a tile. At age 1, two cycles give exactly 2, whose fraction wraps to 0.
    const Case cases[] = {
        {4, 4, UVModule::kWholeSheet, 0, 2, 0.25f, 0.5f}, // age 0.75: c = 1.5
        {4, 4, UVModule::kWholeSheet, 0, 2, 0.0f, 0.0f},  // end of life: the first frame
        {4, 2, UVModule::kSingleRow, 1, 1, 1.0f, 0.5f},   // row 1 starts half way
        {4, 2, UVModule::kSingleRow, 1, 1, 0.5f, 0.75f},
        {4, 2, UVModule::kSingleRow, 1, 1, 0.01f, 0.995f},
    };
    for (const Case& c : cases)
    {
        UVModule uv;
        SetLinear(uv.frameOverTime, 0.0f, 1.0f);
        uv.tilesX = c.tilesX;
        uv.tilesY = c.tilesY;
        uv.animationType = c.type;
        uv.rowIndex = c.row;
        // The single-row cases need rowIndex to decide the row; a random one would make their
        // expected values depend on the seed.
        uv.randomRow = false;
        uv.cycles = c.cycles;
        ParticleSystemParticles ps;
        FillParticles(ps, 1, c.lifetimeLeft, 1.0f);
        // Starts outside the sheet, so a value Update failed to write cannot pass for a result.
        float sheet = -1.0f;
        uv.Update(ps, &sheet, 0, 1);
        EXPECT_NEAR(c.expected, sheet, 1e-5) << c.tilesX << "x" << c.tilesY << " left " << c.lifetimeLeft;
    }
}

// A draw of exactly 1 times 3 rows gives row 3, which would start at 1.0, past the sheet. It has
// to be held to row 2, and with the frame curve at 0 the result is that row's start, 2 / 3.
TEST(UVModule, RandomRowsStayOnTheSheet)
{
    UVModule uv;
    uv.frameOverTime.scalar = 0.0f;
    uv.tilesX = 2;
    uv.tilesY = 3;
    uv.animationType = UVModule::kSingleRow;
    ParticleSystemParticles ps;
    FillParticles(ps, 1);
    // A seed whose row draw is exactly 1 (its first output has the 23 low bits set).
    ps.randomSeed[0] = 7597963u - 0xAF502044u;
    float sheet = -1.0f;
    uv.Update(ps, &sheet, 0, 1);
    EXPECT_FLOAT_EQ(2.0f / 3.0f, sheet); // the start of the last row
}

TEST(UVModule, StoredValuesAreRepaired)
{
    UVModule uv;
    uv.tilesY = 3;
    // Rows count from 0, so with three of them the last valid index is 2.
    uv.rowIndex = 5;
    uv.cycles = 2.7f;
    uv.animationType = 4;
    uv.tilesX = 0;
    uv.frameOverTime.scalar = 3.0f;
    const std::vector<uint8_t> bytes = WriteToBytes(uv);
    UVModule back;
    ReadFromBytes(back, bytes);
    back.CheckConsistency();
    EXPECT_EQ(2, back.rowIndex);
    // The fraction is dropped, not rounded: 2.7 becomes 2. The lower limit is one cycle, as the
    // zero below shows.
    EXPECT_EQ(2.0f, back.cycles);
    EXPECT_EQ(1, back.animationType);
    EXPECT_EQ(1, back.tilesX);
    EXPECT_EQ(1.0f, back.frameOverTime.scalar);
    back.cycles = 0.0f;
    back.CheckConsistency();
    EXPECT_EQ(1.0f, back.cycles);
}
} // namespace

#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Serialize/ProxyTransfer.h"

namespace
{
// Runs the module's own transfer code against a proxy that records the fields in root, where the
// module itself becomes the root node and its fields the children. The returned pointers point
// into root.m_Children, so root must outlive them and stay unchanged while they are used.
template<class T>
std::vector<const TypeTree*> DescribeFields(T& module, TypeTree& root)
{
    ProxyTransfer proxy(root, 0, &module, int(sizeof(T)));
    proxy.Transfer(module, "module");
    std::vector<const TypeTree*> fields;
    for (const TypeTree& child : root.m_Children)
        fields.push_back(&child);
    return fields;
}

TEST(ParticleModuleLayouts, FieldsInStoredOrder)
{
    ColorBySpeedModule color;
    TypeTree colorTree;
    const std::vector<const TypeTree*> colorFields = DescribeFields(color, colorTree);
    // Stops the test here on a wrong count, because the lines below index the fields.
    ASSERT_EQ(3u, colorFields.size());
    EXPECT_EQ("enabled", colorFields[0]->m_FieldName);
    EXPECT_EQ("MinMaxGradient", colorFields[1]->m_TypeName);
    EXPECT_EQ("Vector2f", colorFields[2]->m_TypeName);
    EXPECT_NE(0, colorFields[2]->m_MetaFlags & 0x200000);
    ASSERT_EQ(2u, colorFields[2]->m_Children.size());
    EXPECT_EQ("float", colorFields[2]->m_Children.front().m_TypeName);

    EmissionModule emission;
    TypeTree emissionTree;
    std::vector<std::string> names;
    for (const TypeTree* field : DescribeFields(emission, emissionTree))
        names.push_back(field->m_FieldName);
    // Comparing whole vectors checks names, count and order together. The four counts come before
    // the four times, not in pairs, so reordering the transfer calls fails here.
    const std::vector<std::string> expected = {"enabled", "m_Type", "rate", "cnt0", "cnt1", "cnt2", "cnt3",
                                               "time0", "time1", "time2", "time3", "m_BurstCount"};
    EXPECT_EQ(expected, names);
}
} // namespace

// Min-max curves and gradients: modes, the general rule, stored forms, ranges, colour mixing and
// the global seed counter.
#include <gtest/gtest.h>

#include "Runtime/Graphics/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Graphics/ParticleSystem/MinMaxGradient.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"

namespace
{
void SetKeys(AnimationCurve& curve, std::initializer_list<Keyframe> keys)
{
    std::vector<Keyframe> list(keys);
    curve.Assign(list.data(), list.data() + list.size());
}

// Reading must consume as many bytes as writing produced, so a field that only one of the two
// handles shows up here even when its value is not compared.
MinMaxCurve RoundTrip(MinMaxCurve& curve)
{
    const std::vector<uint8_t> bytes = WriteToBytes(curve);
    MinMaxCurve back;
    EXPECT_EQ(bytes.size(), ReadFromBytes(back, bytes));
    return back;
}

TEST(MinMaxCurve, CurveStateAgreesInEveryMode)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCCurve;
    curve.scalar = 0.5f;
    // Slopes of 2 on both keys make a straight line, 2 + 2t. The scalar 0.5 turns it into 1 + t,
    // hence 1 at t = 0 and 2 at t = 1 below.
    SetKeys(curve.GetMaxCurve(), {Keyframe(0, 2, 2, 2), Keyframe(1, 4, 2, 2)});
    // The result is dropped here, so isOptimizedCurve is not updated and the mode stays slow. The
    // loaded copy has the flag set although this one does not.
    curve.BuildCurves();
    EXPECT_EQ(kEMSlow, GetCurveEvalMode(curve)); // fresh: not optimized yet

    MinMaxCurve loaded = RoundTrip(curve);
    EXPECT_TRUE(loaded.isOptimizedCurve);
    EXPECT_EQ(kEMOptimized, GetCurveEvalMode(loaded));
    for (const auto& [t, expected] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 2.0f}})
    {
        EXPECT_FLOAT_EQ(expected, EvaluateInMode(loaded, kEMOptimized, t, 0.3f));
        EXPECT_FLOAT_EQ(expected, EvaluateInMode(curve, kEMSlow, t, 0.3f));
        EXPECT_FLOAT_EQ(expected, EvaluateMinMaxCurve(curve, t, 0.3f));
        EXPECT_FLOAT_EQ(expected, EvaluateMinMaxCurve(loaded, t, 0.3f));
    }
}

TEST(MinMaxCurve, TwoConstantsStateByRuleAndByMode)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCTwoConstants;
    curve.scalar = 2.0f;
    SetKeys(curve.GetMaxCurve(), {Keyframe(0, 1, 0, 0), Keyframe(1, 3, 0, 0)});
    SetKeys(curve.GetMinCurve(), {Keyframe(0, -1, 0, 0), Keyframe(1, 5, 0, 0)});
    curve.isOptimizedCurve = curve.BuildCurves();
    // t lies on the last key, so reading the first keys and evaluating the curves give different
    // answers. The first keys -1 and 1 become -2 and 2 and mix to -1, while the values 5 and 3 at
    // t = 1 become 10 and 6 and mix to 9. r is the weight of the maximum.
    const float t = 1.0f, r = 0.25f;
    // The general rule takes the first key values.
    EXPECT_FLOAT_EQ(0.75f * -2.0f + 0.25f * 2.0f, EvaluateMinMaxCurve(curve, t, r));
    EXPECT_EQ(kEMOptimizedMinMax, GetCurveEvalMode(curve));
    EXPECT_FLOAT_EQ(0.75f * 10.0f + 0.25f * 6.0f, EvaluateInMode(curve, kEMOptimizedMinMax, t, r));
    // Mode 3 in state 3: the maximum curve alone.
    EXPECT_FLOAT_EQ(6.0f, EvaluateInMode(curve, kEMSlow, t, r));
}

TEST(MinMaxCurve, RangesScaleTheirEndsWithoutReordering)
{
    MinMaxCurve curve;
    curve.scalar = -2.0f;
    SetKeys(curve.GetMaxCurve(), {Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, 0)});
    // The curve runs from 0 to 1, and each end is multiplied by -2. The result is (0, -2), so
    // callers cannot rely on x being the smaller one.
    const Vector2f range = curve.FindMinMax();
    EXPECT_FLOAT_EQ(0.0f, range.x);
    EXPECT_FLOAT_EQ(-2.0f, range.y);

    // A bump between keys widens the range beyond the key values.
    AnimationCurve bump;
    // These slopes make the cubic 4t(1 - t), which is 0 at both keys and peaks at 1 for t = 0.5.
    SetKeys(bump, {Keyframe(0, 0, 4, 4), Keyframe(1, 0, -4, -4)});
    Vector2f widened(INFINITY, -INFINITY);
    CalculateCurveRangesValue(widened, bump);
    EXPECT_FLOAT_EQ(0.0f, widened.x);
    EXPECT_NEAR(1.0f, widened.y, 1e-5);
}

TEST(MinMaxCurve, IntegratedRangesOfAConstant)
{
    MinMaxCurve curve;
    curve.scalar = 3.0f;
    curve.minMaxState = kMMCCurve;
    curve.isOptimizedCurve = curve.BuildCurves();
    // The constant 3 integrates to 3t, which runs from 0 to 3 over the normalized time. Integrated
    // again it is 1.5t², hence the 1.5 below.
    const Vector2f integrated = curve.FindMinMaxIntegrated();
    EXPECT_FLOAT_EQ(0.0f, integrated.x);
    EXPECT_FLOAT_EQ(3.0f, integrated.y);
    curve.isOptimizedCurve = false; // through the general forms
    EXPECT_FLOAT_EQ(1.5f, curve.FindMinMaxDoubleIntegrated().y);
}

TEST(MinMaxGradient, TimesMixingAndStoredForm)
{
    // Times outside 0 to 1 are clamped to the ends of the 16-bit range and do not wrap.
    EXPECT_EQ(65535u, NormalizedTimeToGradientTime(1.2f));
    EXPECT_EQ(0u, NormalizedTimeToGradientTime(-0.3f));
    // Weight 255 does not quite reach the second colour: 255 * 255 / 256 cut to an integer is 254.
    // Weight 0 does return the first colour exactly.
    const ColorRGBA32 mixed = Lerp(ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255), 255);
    EXPECT_EQ(ColorRGBA32(254, 254, 254, 254), mixed);
    EXPECT_EQ(ColorRGBA32(9, 8, 7, 6), Lerp(ColorRGBA32(9, 8, 7, 6), ColorRGBA32(255, 0, 255, 0), 0));

    MinMaxGradient gradient;
    gradient.minMaxState = kMMGRandomBetweenTwoColors;
    gradient.minColor = ColorRGBA32(10, 20, 30, 40);
    gradient.maxColor = ColorRGBA32(50, 60, 70, 80);
    // Random between two colours does not need the gradient, yet its keys must survive storing as
    // well.
    gradient.maxGradient.m_Keys[0] = ColorRGBA32(1, 2, 3, 4);
    const std::vector<uint8_t> bytes = WriteToBytes(gradient);
    MinMaxGradient back;
    ReadFromBytes(back, bytes);
    EXPECT_EQ(gradient.minColor, back.minColor);
    EXPECT_EQ(gradient.maxColor, back.maxColor);
    EXPECT_EQ(kMMGRandomBetweenTwoColors, back.minMaxState);
    EXPECT_EQ(1, back.maxGradient.m_Keys[0].r);
    // A random factor of 0 selects the minimum colour whatever the time is.
    EXPECT_EQ(gradient.minColor, back.Evaluate(0.5f, 0));
}

TEST(GlobalRandomSeed, CountsFrom4920)
{
    // The counter is shared by the whole process, so an earlier test may have moved it. The reset
    // at the end hands later tests the same starting point.
    ResetGlobalRandomSeed();
    EXPECT_EQ(4920u, GetGlobalRandomSeed());
    EXPECT_EQ(4921u, GetGlobalRandomSeed());
    ResetGlobalRandomSeed();
}
} // namespace

// Polynomial forms of curves: building, the segment split, integration against exact rational
// arithmetic (a Python model), range searches and cubic roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Graphics/ParticleSystem/PolynomialCurve.h"

namespace
{
// The keys reach the curve in the order given and nothing here sorts them, so callers list them by
// rising time. The vector supplies the pointer range that Assign takes.
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    std::vector<Keyframe> list(keys);
    curve.Assign(list.data(), list.data() + list.size());
    return curve;
}

// count must be at least 2, since the spacing divides by count - 1. EvenKeys(4, 0, 1) gives times
// 0, 1/3, 2/3 and 1 with values 0 ... 3 and flat tangents.
AnimationCurve EvenKeys(int count, float first, float last)
{
    AnimationCurve curve;
    // Multiplying before dividing lands the last key exactly on 1 for a range of 0 to 1: 1 * 8 / 8
    // with nine keys.
    for (int i = 0; i < count; ++i)
        curve.AddKey(Keyframe(first + (last - first) * i / (count - 1), float(i), 0.0f, 0.0f));
    return curve;
}

TEST(PolynomialCurve, TwoKeysGiveTwoEqualSegments)
{
    // Both tangents are 1, so the curve is the line f(t) = t; the scale of 2 handed to the build
    // turns it into 2t.
    const AnimationCurve curve = MakeCurve({Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 1)});
    OptimizedPolynomialCurve form;
    ASSERT_TRUE(form.BuildOptimizedCurve(curve, 2.0f));
    EXPECT_EQ(1.0f, form.timeValue);
    // With no middle key the split sits at the end time 1 and both segments carry the same four
    // coefficients.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(form.segments[0][k], form.segments[1][k]);
    EXPECT_FLOAT_EQ(2.0f, form.Evaluate(1.0f)); // segment 0 at x = 1
    EXPECT_FLOAT_EQ(1.0f, form.Evaluate(0.5f));
}

TEST(PolynomialCurve, MiddleKeySplitsTheSegments)
{
    const AnimationCurve curve = MakeCurve({Keyframe(0, 0, 0, 0), Keyframe(0.3f, 1, 0, 0), Keyframe(1, 5, 0, 0)});
    OptimizedPolynomialCurve form;
    ASSERT_TRUE(form.BuildOptimizedCurve(curve, 1.0f));
    EXPECT_EQ(0.3f, form.timeValue);
    EXPECT_FLOAT_EQ(1.0f, form.Evaluate(0.3f));
    // Just past the split: segment 1 at x = 0.00001, its constant term is the middle key.
    const float x = 0.30001f - 0.3f;
    const float* s = form.segments[1];
    // Coefficients run from x^3 down to the constant, and x counts from the start of the segment,
    // not from 0. The comparison is exact, so this sum has to round as Evaluate does; another
    // order of operations could differ in the last bit.
    EXPECT_EQ(((s[0] * x + s[1]) * x + s[2]) * x + s[3], form.Evaluate(0.30001f));
    EXPECT_EQ(1.0f, s[3]);
}

TEST(PolynomialCurve, WhichCurvesFitWhichForm)
{
    // The first key lies just after 0. The optimized form accepts that small gap, while the
    // general form covers it with a segment of its own.
    const AnimationCurve nearZero = MakeCurve({Keyframe(0.00005f, 2, 0, 0), Keyframe(1, 3, 0, 0)});
    OptimizedPolynomialCurve optimized;
    EXPECT_TRUE(optimized.BuildOptimizedCurve(nearZero, 1.0f));
    PolynomialCurve general;
    general.BuildCurve(nearZero, 1.0f);
    EXPECT_EQ(2, general.segmentCount); // a leading constant segment up to 0.00005
    EXPECT_EQ(0.00005f, general.times[0]);
    EXPECT_EQ(2.0f, general.segments[0][3]);
    EXPECT_EQ(0.0f, general.segments[0][2]);

    // Four keys make three segments, one more than the optimized form holds.
    EXPECT_FALSE(IsValidPolynomialCurve(EvenKeys(4, 0, 1)));
    OptimizedPolynomialCurve untouched;
    // A marker value: a refused build must leave the split time as it was.
    untouched.timeValue = 0.25f;
    EXPECT_FALSE(untouched.BuildOptimizedCurve(EvenKeys(4, 0, 1), 1.0f));
    EXPECT_EQ(0.25f, untouched.timeValue);

    // Nine keys from 0 to 1 make eight intervals, which fill the general form exactly.
    EXPECT_TRUE(PolynomialCurve::IsValidCurve(EvenKeys(9, 0, 1)));
    general.BuildCurve(EvenKeys(9, 0, 1), 1.0f);
    EXPECT_EQ(8, general.segmentCount);
    // The last end time lies a little past 1, so that a time of 1 still falls inside the last
    // segment.
    EXPECT_EQ(1.01f, general.times[7]);
    // Keys from 0.1 to 0.9 need a segment ahead of the first key besides the eight between keys,
    // so at least nine.
    EXPECT_FALSE(PolynomialCurve::IsValidCurve(EvenKeys(9, 0.1f, 0.9f)));
    // Built anyway, it stops at eight segments instead of writing past them.
    general.BuildCurve(EvenKeys(9, 0.1f, 0.9f), 1.0f);
    EXPECT_EQ(8, general.segmentCount);
    EXPECT_TRUE(PolynomialCurve::IsValidCurve(AnimationCurve()));
}

TEST(PolynomialCurve, SteppedSegmentIsConstant)
{
    // An infinite out tangent marks a step: the value 3 holds until the next key, so at 0.9 there
    // is no trace of the 7.
    const AnimationCurve curve = MakeCurve({Keyframe(0, 3, 0, INFINITY), Keyframe(1, 7, 0, 0)});
    OptimizedPolynomialCurve form;
    ASSERT_TRUE(form.BuildOptimizedCurve(curve, 1.0f));
    EXPECT_EQ(3.0f, form.Evaluate(0.9f));
}

TEST(PolynomialCurve, GeneralIntegralsBeyondTheEndAreOne)
{
    PolynomialCurve form;
    form.BuildCurve(MakeCurve({Keyframe(0, 2, 0, 0), Keyframe(1, 2, 0, 0)}), 1.0f);
    // Integration rewrites the coefficients in place, so each kind works on its own copy, and only
    // the evaluation that matches it gives a meaningful value afterwards.
    PolynomialCurve integrated = form, doubled = form;
    integrated.Integrate();
    doubled.DoubleIntegrate();
    // The constant 2 integrates to 2t and then to t^2, which is 1 and 0.25 at t = 0.5.
    EXPECT_FLOAT_EQ(1.0f, integrated.EvaluateIntegrated(0.5f));
    EXPECT_FLOAT_EQ(0.25f, doubled.EvaluateDoubleIntegrated(0.5f));
    // 1.02 lies beyond the last end time of 1.01. The result there is a fixed 1, not the 2.04 and
    // 1.0404 that 2t and t^2 would give.
    EXPECT_EQ(1.0f, integrated.EvaluateIntegrated(1.02f));
    EXPECT_EQ(1.0f, doubled.EvaluateDoubleIntegrated(1.02f));
}

struct IntegrationCase
{
    Keyframe keys[3];
    // Values at the times 0.25, 0.5, 0.8 and 1, in the order of the times array in the test below.
    float integral[4];
    float doubleIntegral[4];
    // Extremes over the whole range 0 ... 1, including the integral's start value of 0: in the
    // first row it only falls, so its maximum is 0. In the fourth row the minimum of -0.1457 lies
    // between the sampled times, whose lowest value is -0.0783, so a search that looks only at
    // sample points or keys would miss it.
    double integralMin, integralMax, doubleMin, doubleMax;
};

// Seeded random three-key curves; expected values from exact rational arithmetic.
const IntegrationCase kIntegrationCases[] = {
    {{{0.0, -1.3966033458709717, 0.0, 0.9056068658828735}, {0.3942996561527252, -1.7102549076080322, 0.21529202163219452, -0.8058664798736572}, {1.0, -1.768004298210144, 0.04461440071463585, 0.0}}, {-0.362107233, -0.788065114, -1.3271989, -1.68296577}, {-0.044076963, -0.187034714, -0.504211201, -0.805314876}, -1.6829657700146892, 0.0, -0.805314876446078, 0.0},
    {{{0.0, -0.26541727781295776, 0.0, -2.5808675289154053}, {0.2224973887205124, -1.6371479034423828, -0.45288485288619995, 1.9611127376556396}, {1.0, -1.5047922134399414, -1.6605662107467651, 0.0}}, {-0.264736505, -0.615378928, -0.985288001, -1.25942486}, {-0.0246860577, -0.136352835, -0.376449534, -0.600132998}, -1.2594248570143678, 0.0, -0.6001329979636583, 0.0},
    {{{0.0, 1.7908357381820679, 0.0, 0.4626176953315735}, {0.5764599442481995, -0.41327810287475586, 2.8575305938720703, -2.720503807067871}, {1.0, 1.4338738918304443, -1.262344241142273, 0.0}}, {0.356580944, 0.366405442, 0.30011561, 0.525066851}, {0.0501664278, 0.147245446, 0.240157424, 0.319447017}, 0.0, 0.5250668508724257, 0.0, 0.3194470172995703},
    {{{0.0, -1.5288310050964355, 0.0, -1.1491090059280396}, {0.2865530550479889, 1.264505386352539, -1.9156416654586792, 0.4896009862422943}, {1.0, 0.5556538701057434, -0.7656147480010986, 0.0}}, {-0.0783060298, 0.235662748, 0.537563764, 0.669909795}, {-0.026176285, -0.00627766435, 0.112827795, 0.234367262}, -0.1456704694716871, 0.6699097946750205, -0.028536589592282068, 0.234367262286468},
    {{{0.0, -1.7488441467285156, 0.0, -2.642392873764038}, {0.52864670753479, -1.1761651039123535, 1.082399845123291, -0.43444615602493286}, {1.0, -0.7434113025665283, 0.5133711695671082, 0.0}}, {-0.459386665, -0.825704356, -1.16182494, -1.32984244}, {-0.0575948886, -0.221069448, -0.52090034, -0.770831077}, -1.3298424358483367, 0.0, -0.7708310774069753, 0.0},
    {{{0.0, -0.800931990146637, 0.0, 1.7662768363952637}, {0.47191062569618225, 0.7959777116775513, -1.5354208946228027, 0.44654226303100586}, {1.0, 0.10078601539134979, 2.2508249282836914, 0.0}}, {-0.0837020171, 0.0825433445, 0.242534711, 0.25495933}, {-0.0162377007, -0.0191755686, 0.0346733765, 0.0847099741}, -0.09052942462350876, 0.25495933041857205, -0.02339910789633711, 0.08470997412787547},
};

TEST(PolynomialCurve, IntegralsMatchExactArithmetic)
{
    const float times[4] = {0.25f, 0.5f, 0.8f, 1.0f};
    for (const IntegrationCase& c : kIntegrationCases)
    {
        const AnimationCurve curve = MakeCurve({c.keys[0], c.keys[1], c.keys[2]});
        OptimizedPolynomialCurve optimized;
        ASSERT_TRUE(optimized.BuildOptimizedCurve(curve, 1.0f));
        PolynomialCurve general;
        general.BuildCurve(curve, 1.0f);
        // Both forms are built from the same curve and must agree with the same expected numbers;
        // four copies keep single and double integration apart.
        OptimizedPolynomialCurve oi = optimized, od = optimized;
        PolynomialCurve gi = general, gd = general;
        oi.Integrate();
        od.DoubleIntegrate();
        gi.Integrate();
        gd.DoubleIntegrate();
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(c.integral[k], oi.EvaluateIntegrated(times[k]), 1e-5) << k;
            EXPECT_NEAR(c.integral[k], gi.EvaluateIntegrated(times[k]), 1e-5) << k;
            EXPECT_NEAR(c.doubleIntegral[k], od.EvaluateDoubleIntegrated(times[k]), 1e-5) << k;
            EXPECT_NEAR(c.doubleIntegral[k], gd.EvaluateDoubleIntegrated(times[k]), 1e-5) << k;
        }
        // The range searches read integrated coefficients, so they run on the copies that went
        // through the matching integration.
        const Vector2f range = oi.FindMinMaxIntegrated();
        EXPECT_NEAR(c.integralMin, range.x, 1e-5);
        EXPECT_NEAR(c.integralMax, range.y, 1e-5);
        for (const Vector2f& doubled : {od.FindMinMaxDoubleIntegrated(), gd.FindMinMaxDoubleIntegrated()})
        {
            EXPECT_NEAR(c.doubleMin, doubled.x, 1e-5);
            EXPECT_NEAR(c.doubleMax, doubled.y, 1e-5);
        }
    }
}

TEST(PolynomialCurve, CubicRoots)
{
    // A cubic has at most three real roots, so three slots are enough for each call.
    float roots[3];
    // (x - 1)(x - 2)(x - 3)
    ASSERT_EQ(3, CubicPolynomialRootsGeneric(roots, 1, -6, 11, -6));
    // Sorting keeps the check independent of the order in which the roots are returned.
    std::vector<float> found(roots, roots + 3);
    std::sort(found.begin(), found.end());
    EXPECT_NEAR(1.0f, found[0], 1e-4);
    EXPECT_NEAR(2.0f, found[1], 1e-4);
    EXPECT_NEAR(3.0f, found[2], 1e-4);
    // x^3 + x + 1: one real root.
    ASSERT_EQ(1, CubicPolynomialRootsGeneric(roots, 1, 0, 1, 1));
    EXPECT_NEAR(-0.6823278f, roots[0], 1e-5);
    // A triple root (p = q = 0) stays finite.
    ASSERT_GE(CubicPolynomialRootsGeneric(roots, 1, -3, 3, -1), 1);
    // Rounding may report the triple root one to three times, so only the first entry is compared.
    EXPECT_NEAR(1.0f, roots[0], 1e-4);
    // a below 0.0001 falls to the quadratic 2x^2 - 2 = 0 ...
    ASSERT_EQ(2, CubicPolynomialRootsGeneric(roots, 0.00005, 2, 0, -2));
    EXPECT_FLOAT_EQ(1.0f, roots[0]);
    EXPECT_FLOAT_EQ(-1.0f, roots[1]);
    // ... and with b = c = 0 to no root; a linear rest gives one.
    EXPECT_EQ(0, CubicPolynomialRootsGeneric(roots, 0.00005, 0, 0, 1));
    ASSERT_EQ(1, CubicPolynomialRootsGeneric(roots, 0, 0, 2, -1));
    // With a and b both 0 the equation is 2x - 1 = 0.
    EXPECT_FLOAT_EQ(0.5f, roots[0]);
}
} // namespace

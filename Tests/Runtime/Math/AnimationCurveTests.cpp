// Tests of curve evaluation: Hermite segments, steps, wrap modes and the two caches.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/AnimationCurve.h"

namespace
{
// Checks curve evaluation along its three paths, against each other and against values worked out
// by hand. Evaluate applies the wrap modes and remembers a segment in one cache, EvaluateClamp
// holds the end values whatever the modes and uses a second cache, and EvaluateWithoutCache
// computes the value afresh and serves as the reference. The helper here builds curves through
// AddKey, which keeps keys in time order and refuses a duplicate time; tests that need equal times
// write to the key array directly.
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys, int pre = kCurveWrapClamp, int post = kCurveWrapClamp)
{
    AnimationCurve curve;
    for (const Keyframe& k : keys)
        curve.AddKey(k);
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

// Four keys with uneven spacing and slopes, so every segment is a genuine cubic.
AnimationCurve MakeWavyCurve(int pre, int post)
{
    // A key is time, value, in slope, out slope: the first segment leaves 1 with slope 2 and
    // reaches 3 with slope -1.
    return MakeCurve({Keyframe(0.0f, 1.0f, 0.0f, 2.0f), Keyframe(0.5f, 3.0f, -1.0f, -1.0f),
                      Keyframe(1.75f, -2.0f, 0.5f, 4.0f), Keyframe(3.0f, 0.5f, 1.0f, 0.0f)},
                     pre, post);
}

TEST(AnimationCurve, EmptyAndSingleKeyCurves)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.GetPreInfinity(), kCurveWrapClamp);
    EXPECT_EQ(empty.GetPostInfinity(), kCurveWrapClamp);
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(empty.EvaluateClamp(0.5f), 0.0f);
    EXPECT_EQ(empty.GetRange().first, kInfinity);
    EXPECT_EQ(empty.GetRange().second, -kInfinity);

    // One key leaves a period of length zero for both repeating modes, so the key's value has to
    // come back whatever the time.
    AnimationCurve single = MakeCurve({Keyframe(2.0f, 7.0f)}, kCurveWrapRepeat, kCurveWrapPingPong);
    for (float t : {-100.0f, 1.0f, 2.0f, 3.0f, 100.0f})
    {
        EXPECT_EQ(single.Evaluate(t), 7.0f) << t;
        EXPECT_EQ(single.EvaluateClamp(t), 7.0f) << t;
        float uncached;
        single.EvaluateWithoutCache(t, uncached);
        EXPECT_EQ(uncached, 7.0f) << t;
    }
}

TEST(AnimationCurve, HermiteSegments)
{
    AnimationCurve linear = MakeCurve({Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 1)});
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.25f);

    // value(0.5) = 1 * h00 + 2 * h10 + 0 * h11 + 3 * h01 with h00 = 0.5, h10 = 0.125, h01 = 0.5.
    AnimationCurve cubic = MakeCurve({Keyframe(0, 1, 0, 2), Keyframe(1, 3, 0, 0)});
    // 1 * 0.5 + 2 * 0.125 + 3 * 0.5 = 0.5 + 0.25 + 1.5.
    EXPECT_FLOAT_EQ(cubic.Evaluate(0.5f), 2.25f);
    float uncached;
    cubic.EvaluateWithoutCache(0.5f, uncached);
    EXPECT_FLOAT_EQ(uncached, 2.25f);
    EXPECT_FLOAT_EQ(cubic.Evaluate(0.0f), 1.0f);
}

TEST(AnimationCurve, PositiveInfiniteSlopeSteps)
{
    // Either slope facing the segment is enough to make it a step: the left key's value holds
    // until just before the right key's time.
    AnimationCurve stepOut = MakeCurve({Keyframe(0, 1, 0, kInfinity), Keyframe(1, 5, 0, 0)});
    AnimationCurve stepIn = MakeCurve({Keyframe(0, 1, 0, 0), Keyframe(1, 5, kInfinity, 0)});
    for (AnimationCurve* curve : {&stepOut, &stepIn})
    {
        EXPECT_EQ(curve->Evaluate(0.5f), 1.0f);
        EXPECT_EQ(curve->Evaluate(0.99f), 1.0f);
        EXPECT_EQ(curve->Evaluate(1.0f), 5.0f);
        float uncached;
        curve->EvaluateWithoutCache(0.5f, uncached);
        EXPECT_EQ(uncached, 1.0f);
    }

    AnimationCurve negative = MakeCurve({Keyframe(0, 1, 0, -kInfinity), Keyframe(1, 5, 0, 0)});
    // Minus infinity is not taken as a step. The check only rules out the held value 1, so an
    // infinite or NaN result passes too.
    EXPECT_FALSE(negative.Evaluate(0.5f) == 1.0f);
}

TEST(AnimationCurve, WrapModesOutsideTheKeyRange)
{
    // Keys 1..3 with values 10 -> 30: L = 2.
    AnimationCurve repeat = MakeCurve({Keyframe(1, 10, 10, 10), Keyframe(3, 30, 10, 10)}, kCurveWrapRepeat,
                                      kCurveWrapRepeat);
    EXPECT_FLOAT_EQ(repeat.Evaluate(3.0f), 10.0f); // t = last wraps to the first key
    EXPECT_FLOAT_EQ(repeat.Evaluate(4.0f), 20.0f);
    // -0.5 + 2 = 1.5, and with slope 10 throughout the value is 10 * t = 15.
    EXPECT_FLOAT_EQ(repeat.Evaluate(-0.5f), 15.0f);
    EXPECT_FLOAT_EQ(repeat.WrapTime(4.0f), 2.0f);

    AnimationCurve pingPong = MakeCurve({Keyframe(1, 10, 10, 10), Keyframe(3, 30, 10, 10)}, kCurveWrapPingPong,
                                        kCurveWrapPingPong);
    // last + 0.25 L mirrors to last - 0.25 L.
    EXPECT_FLOAT_EQ(pingPong.WrapTime(3.5f), 2.5f);
    EXPECT_FLOAT_EQ(pingPong.Evaluate(3.5f), 25.0f);
    EXPECT_FLOAT_EQ(pingPong.WrapTime(0.5f), 1.5f);
    // A full there-and-back is 4 long: 5.5 is 4.5 past the first key, which leaves 0.5 and gives
    // 1.5.
    EXPECT_FLOAT_EQ(pingPong.WrapTime(5.5f), 1.5f);

    AnimationCurve clamp = MakeCurve({Keyframe(1, 10, 10, 10), Keyframe(3, 30, 10, 10)});
    EXPECT_EQ(clamp.Evaluate(-5.0f), 10.0f);
    EXPECT_EQ(clamp.Evaluate(8.0f), 30.0f);
    EXPECT_EQ(clamp.WrapTime(8.0f), 3.0f);
    EXPECT_EQ(clamp.WrapTime(2.5f), 2.5f);

    // The key range's own ends are inside it in every mode: each maps to itself.
    for (int mode : {kCurveWrapClamp, kCurveWrapRepeat, kCurveWrapPingPong})
    {
        AnimationCurve curve = MakeCurve({Keyframe(1, 10, 10, 10), Keyframe(3, 30, 10, 10)}, mode, mode);
        EXPECT_EQ(curve.WrapTime(1.0f), 1.0f) << mode;
        // WrapTime keeps the last key's time even in Repeat mode, where Evaluate(3) gives the
        // first key's 10; the two part ways at the last key.
        EXPECT_EQ(curve.WrapTime(3.0f), 3.0f) << mode;
        EXPECT_EQ(curve.EvaluateClamp(1.0f), 10.0f) << mode;
        EXPECT_EQ(curve.EvaluateClamp(3.0f), 30.0f) << mode;
    }
}

TEST(AnimationCurve, ClampBeforeFirstKeyFillsAndReusesCache)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 4, 1, 1), Keyframe(1, 6, 1, 1)});
    EXPECT_EQ(curve.Evaluate(-5.0f), 4.0f);
    // A fill before the first key reaches 1000 back from the time asked for, -5 - 1000 = -1005,
    // and ends at the first key.
    EXPECT_EQ(curve.GetCache().time, -1005.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, 0.0f);
    // -1 lies between -1005 and 0; a refill would have moved the start to -1001.
    EXPECT_EQ(curve.Evaluate(-1.0f), 4.0f);
    EXPECT_EQ(curve.GetCache().time, -1005.0f); // hit, not refilled

    EXPECT_EQ(curve.EvaluateClamp(-5.0f), 4.0f);
    EXPECT_EQ(curve.GetClampCache().time, -1005.0f);
    EXPECT_EQ(curve.EvaluateClamp(9.0f), 6.0f);
    EXPECT_EQ(curve.GetClampCache().time, 1.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, kInfinity);
}

TEST(AnimationCurve, CachedEvaluationMatchesUncached)
{
    struct Case
    {
        int pre, post;
    };
    const Case cases[] = {
        {kCurveWrapClamp, kCurveWrapClamp},
        {kCurveWrapRepeat, kCurveWrapRepeat},
        {kCurveWrapPingPong, kCurveWrapPingPong},
        {kCurveWrapClamp, kCurveWrapRepeat},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeWavyCurve(c.pre, c.post);
        // EvaluateClamp ignores the wrap modes of curve, so its reference needs the same keys with
        // both modes set to clamp.
        AnimationCurve clampCurve = MakeWavyCurve(kCurveWrapClamp, kCurveWrapClamp);
        // Forward in small steps (cache hits and hint steps), then jumping about (searches).
        std::vector<float> times;
        // -4 to 8 reaches more than one key range of 3 beyond either end, so the wrapping is
        // exercised too.
        for (float t = -4.0f; t < 8.0f; t += 0.01f)
            times.push_back(t);
        // 7919 % 1200 is 719, so each time is 7.19 later or 4.81 earlier than the one before: -4,
        // 3.19, -1.62 and so on.
        for (int i = 0; i < 200; ++i)
            times.push_back(-4.0f + static_cast<float>((i * 7919) % 1200) * 0.01f);

        for (float t : times)
        {
            float expected;
            curve.EvaluateWithoutCache(t, expected);
            EXPECT_NEAR(curve.Evaluate(t), expected, 1e-3f) << "t = " << t << " modes " << c.pre << "," << c.post;

            float clamped;
            clampCurve.EvaluateWithoutCache(t, clamped);
            EXPECT_NEAR(curve.EvaluateClamp(t), clamped, 1e-3f) << "t = " << t;
        }
    }
}

TEST(AnimationCurve, KeysSharingOneTime)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0, 0, 0), Keyframe(1, 2, 0, 0)});
    curve.GetKeysForWriting().push_back(Keyframe(1, 8, 0, 0));
    // The cubic falls back to dx = 0.0001 and stays finite.
    AnimationCurve::Cache cache;
    // Keys 1 and 2 are both at time 1, so the segment has no length to divide by.
    curve.CalculateCacheData(cache, 1, 2, 0.0f);
    for (const float coefficient : cache.coeff)
        EXPECT_TRUE(std::isfinite(coefficient));
    float value;
    curve.EvaluateWithoutCache(1.0f, value);
    // Of two keys at the time asked for, the later one in the array wins.
    EXPECT_EQ(value, 8.0f);

    // Nothing to repeat when every key has the same time: finite, no NaN from a zero period.
    AnimationCurve stacked;
    stacked.GetKeysForWriting() = {Keyframe(2, 3, 0, 0), Keyframe(2, 5, 0, 0)};
    stacked.SetPreInfinity(kCurveWrapRepeat);
    stacked.SetPostInfinity(kCurveWrapPingPong);
    // The last time minus the first is 0, so wrapping settles on the shared time.
    EXPECT_EQ(stacked.WrapTime(7.0f), 2.0f);
    EXPECT_TRUE(std::isfinite(stacked.Evaluate(-1.0f)));
    EXPECT_TRUE(std::isfinite(stacked.Evaluate(9.0f)));
}

TEST(AnimationCurve, AddKeyKeepsOrderAndRefusesDuplicateTimes)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0, 1, 1), Keyframe(2, 2, 1, 1)});
    // Fills the cache with the segment 0 to 2; without this call the check after the inserts could
    // not show a stale cache.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);

    // -1 means refused; otherwise AddKey returns the index the key landed at, as with 1, 0 and 4
    // below.
    EXPECT_EQ(curve.AddKey(Keyframe(2, 99)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.AddKey(Keyframe(1, 10)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(-1, 0)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(5, 0)), 4);
    ASSERT_EQ(curve.GetKeyCount(), 5);
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(curve.GetKey(i - 1).time, curve.GetKey(i).time);
    // The insert invalidated the cached segment: the new key shows.
    EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);

    // Removing a range keeps the keys on either side of it; the range is held to the keys there are.
    curve.RemoveKeys(1, 3); // the keys at 0 and 1
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(0).time, -1.0f);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);
    EXPECT_EQ(curve.GetKey(2).time, 5.0f);
    // 99 is cut to the key count and removes the key at 5; in the next call -4 is raised to 0 and
    // removes the key at -1.
    curve.RemoveKeys(2, 99);
    curve.RemoveKeys(-4, 1);
    ASSERT_EQ(curve.GetKeyCount(), 1);
    EXPECT_EQ(curve.GetKey(0).time, 2.0f);
    curve.RemoveKeys(1, 0);
    EXPECT_EQ(curve.GetKeyCount(), 1);
}

TEST(AnimationCurve, ScaleCurveTimeStretchesKeysAndSlopes)
{
    AnimationCurve curve = MakeWavyCurve(kCurveWrapClamp, kCurveWrapClamp);
    AnimationCurve scaled = curve;
    ScaleCurveTime(scaled, 2.0f);
    EXPECT_EQ(scaled.GetKey(1).time, 1.0f);
    // Twice the time for the same rise halves the slope, 2 to 1.
    EXPECT_EQ(scaled.GetKey(0).outSlope, 1.0f);
    for (float t = 0.0f; t < 3.0f; t += 0.1f)
        EXPECT_NEAR(scaled.Evaluate(2.0f * t), curve.Evaluate(t), 1e-4f) << t;
}

TEST(AnimationCurve, VectorCurveStepsPerComponent)
{
    AnimationCurveVec3 curve;
    // Each component decides for itself: x and z step on one infinite slope each, while y runs
    // straight from 0 to 1 with slope 1.
    curve.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(kInfinity, 1, 0)));
    curve.AddKey(KeyframeTpl<Vector3f>(1, Vector3f(4, 1, 2), Vector3f(0, 1, kInfinity), Vector3f(0, 0, 0)));
    const Vector3f v = curve.EvaluateClamp(0.5f);
    EXPECT_EQ(v.x, 0.0f); // stepped by the out slope
    EXPECT_FLOAT_EQ(v.y, 0.5f);
    EXPECT_EQ(v.z, 0.0f); // stepped by the in slope
    EXPECT_EQ(curve.EvaluateClamp(3.0f), Vector3f(4, 1, 2));
}

TEST(AnimationCurve, RotationCurveStepsAllComponentsTogether)
{
    AnimationCurveQuat curve;
    const Quaternionf a = Quaternionf::identity();
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::yAxis, 1.0f);
    // Only y has the infinite slope, yet the whole rotation stays at a; stepping y alone would mix
    // parts of two rotations.
    curve.AddKey(KeyframeTpl<Quaternionf>(0, a, Quaternionf(), Quaternionf(0, kInfinity, 0, 0)));
    curve.AddKey(KeyframeTpl<Quaternionf>(1, b));
    EXPECT_EQ(curve.EvaluateClamp(0.5f), a);
    // An infinite slope in any one component, out of the first key or into the second, steps them all.
    for (int component = 0; component < 4; ++component)
        for (bool out : {true, false})
        {
            Quaternionf slope(0, 0, 0, 0);
            slope[component] = kInfinity;
            AnimationCurveQuat stepped;
            stepped.AddKey(KeyframeTpl<Quaternionf>(0, a, Quaternionf(0, 0, 0, 0), out ? slope : Quaternionf(0, 0, 0, 0)));
            stepped.AddKey(KeyframeTpl<Quaternionf>(1, b, out ? Quaternionf(0, 0, 0, 0) : slope, Quaternionf(0, 0, 0, 0)));
            EXPECT_EQ(stepped.EvaluateClamp(0.5f), a) << component << " " << out;
        }

    AnimationCurveQuat smooth;
    smooth.AddKey(KeyframeTpl<Quaternionf>(0, a));
    smooth.AddKey(KeyframeTpl<Quaternionf>(1, b));
    const Quaternionf mid = smooth.EvaluateClamp(0.5f); // component-wise, not renormalised
    EXPECT_FLOAT_EQ(mid.w, (a.w + b.w) * 0.5f);
    // The mean of two different unit quaternions is shorter than 1, here about cos(0.25) = 0.97,
    // so a caller that needs a rotation must normalise it.
    EXPECT_LT(Magnitude(mid), 1.0f);
}
} // namespace

// Compressed rotation curves: key times in hundredths, the negative-time message, slopes stored 4 or 8
// per key, the packed bits against a Python model, and damaged packed data.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClipCompression.h"
#include "Tests/Runtime/Animation/AnimationClipFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
#include "Tests/Runtime/Animation/ClipFixtures.inc"

// Packs rotation curves and unpacks them again, comparing the packed counts, bit sizes and bytes
// on the way and the keys at the end. Some tests go through a whole clip with CompressCurves and
// DecompressCurves, others call the functions for a single curve. Times, rotations and slopes sit
// in separate packed vectors, and the tests on damaged data alter one of these and then look at
// whether unpacking refuses the curve or fills the gaps.
class AnimationClipCompressionTest : public AnimationClipFixture
{
};

// Every key holds the identity rotation, so curves made here differ just in their times unless a
// test sets slopes afterwards.
AnimationClip::QuaternionCurve CurveAt(std::initializer_list<float> times)
{
    AnimationClip::QuaternionCurve curve;
    curve.path = "Bone";
    std::vector<KeyframeTpl<Quaternionf>> keys;
    for (float t : times)
        keys.push_back(KeyframeTpl<Quaternionf>(t, Quaternionf(0, 0, 0, 1)));
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

std::vector<float> TimesOf(const AnimationClip::QuaternionCurve& curve)
{
    std::vector<float> times;
    for (const auto& key : curve.curve.GetKeys())
        times.push_back(key.time);
    return times;
}

// The second "Clip" is the name of the clip under test. The log adds a line break, which the
// comparison appends.
const char kNegativeMessage[] = "Animation Clip Clip contains negative time keys. This may cause your animation to look "
                                "wrong, as negative time keys are not supported in compressed animation clips!";
} // namespace

TEST_F(AnimationClipCompressionTest, KeyTimesComeBackInHundredths)
{
    struct Case
    {
        std::vector<float> times;
        std::vector<float> expected;
        int messages;
    };
    // Times are cut down to hundredths, not rounded: 1/3 becomes 33 and 0.019 becomes 1. A curve
    // starting below zero is moved so that its first key is at 0, so -0.5, 0, 1 turns into 0, 0.5,
    // 1.5 with one message. A start as close to zero as -0.000005 becomes 0 and gives no message.
    const Case cases[] = {
        {{0, 1.0f / 3, 1}, {0, 0.33f, 1}, 0},
        {{0.019f}, {0.01f}, 0},
        {{0.29f}, {0.29f}, 0},  // hundredths in single precision: 29, not 28
        {{-0.5f, 0, 1}, {0, 0.5f, 1.5f}, 1},
        {{-0.000005f}, {0}, 0},
    };
    for (const Case& c : cases)
    {
        AnimationClip* clip = NewClip();
        // Two curves of the same keys: the message comes once per call however many start below zero.
        for (int i = 0; i < 2; ++i)
        {
            AnimationClip::QuaternionCurve curve;
            for (float t : c.times)
                curve.curve.GetKeysForWriting().push_back(KeyframeTpl<Quaternionf>(t, Quaternionf(0, 0, 0, 1)));
            clip->GetRotationCurves().push_back(curve);
        }
        std::vector<CompressedAnimationCurve> compressed;
        LogCapture cap;
        clip->CompressCurves(compressed);
        EXPECT_EQ(size_t(c.messages), cap.Count());
        if (c.messages)
        {
            EXPECT_EQ(std::string(kNegativeMessage) + "\n", cap.Entries()[0].text);
        }
        ASSERT_TRUE(clip->DecompressCurves(compressed));
        // The clip still had its two curves when it was unpacked, so a count of two shows that
        // they are replaced and not added to.
        ASSERT_EQ(2u, clip->GetRotationCurves().size());
        // Looks at the second curve, where anything carried over from packing the first, such as
        // its time shift, would show.
        const std::vector<float> times = TimesOf(clip->GetRotationCurves()[1]);
        ASSERT_EQ(c.expected.size(), times.size());
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_FLOAT_EQ(c.expected[i], times[i]) << c.times[i];
    }
}

TEST_F(AnimationClipCompressionTest, PackedTimesMatchThePythonModel)
{
    CompressedAnimationCurve compressed;
    CompressQuatCurve(CurveAt({0, 1.0f / 3, 1}), compressed);
    EXPECT_EQ(3u, compressed.m_Times.m_NumItems);
    // The last key is at 100 hundredths. Seven bits hold values up to 127, while six would end at
    // 63.
    EXPECT_EQ(7, compressed.m_Times.m_BitSize);
    EXPECT_EQ(std::vector<uint8_t>(kTimesBits, kTimesBits + sizeof(kTimesBits)), compressed.m_Times.m_Data);
    EXPECT_EQ(3u, compressed.m_Values.m_NumItems);
    EXPECT_EQ(12u, compressed.m_Values.m_Data.size());  // 32 bits a rotation
}

TEST_F(AnimationClipCompressionTest, SlopesTakeFourValuesPerKeyUnlessOneKeyDiffers)
{
    AnimationClip::QuaternionCurve curve = CurveAt({0, 0.5f, 1});
    auto& keys = curve.curve.GetKeysForWriting();
    // With in and out slopes equal at each of the three keys, one set of four values per key is
    // enough: 3 * 4 = 12.
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].inSlope = keys[i].outSlope = Quaternionf(0.1f * i, -0.5f, 0.25f, 1);
    CompressedAnimationCurve same;
    CompressQuatCurve(curve, same);
    EXPECT_EQ(12u, same.m_Slopes.Count());
    EXPECT_EQ(6, same.m_Slopes.m_BitSize);

    // One differing key switches the whole curve to eight values per key, 3 * 8 = 24. This also
    // edits the curve that the first packed form was made from, which matters for the comparison
    // below.
    keys[1].outSlope = Quaternionf(1, 1, -1, 0);
    CompressedAnimationCurve differs;
    CompressQuatCurve(curve, differs);
    EXPECT_EQ(24u, differs.m_Slopes.Count());

    // Restored within the 6-bit step of the packed range.
    for (const CompressedAnimationCurve* packed : {&same, &differs})
    {
        AnimationClip::QuaternionCurve back;
        ASSERT_TRUE(DecompressQuatCurve(*packed, back));
        ASSERT_EQ(3, back.curve.GetKeyCount());
        // Six bits give 64 levels and so 63 steps. The first curve's slopes run from -0.5 to 1,
        // and a range of 1.5 makes a step of about 0.024. The small addition allows for float
        // rounding.
        const float step = packed->m_Slopes.m_Range / 63.0f + 1e-6f;
        for (int i = 0; i < 3; ++i)
        {
            const auto& original = curve.curve.GetKey(i);
            const auto& restored = back.curve.GetKey(i);
            EXPECT_NEAR(original.inSlope.x, restored.inSlope.x, step);
            EXPECT_NEAR(original.inSlope.w, restored.inSlope.w, step);
            // The first form was packed before key 1 got its new out slope, and it stores no out
            // slopes. It is therefore compared with the in slope; the current out slope (1, 1, -1,
            // 0) would be the wrong expectation.
            const Quaternionf& expectedOut = packed == &same ? original.inSlope : original.outSlope;
            EXPECT_NEAR(expectedOut.x, restored.outSlope.x, step);
            EXPECT_NEAR(expectedOut.z, restored.outSlope.z, step);
            if (packed == &same)
            {
                // Exact equality holds because both slopes come from the same stored value.
                EXPECT_EQ(restored.inSlope.y, restored.outSlope.y);
            }
        }
        EXPECT_NEAR(1.0f, back.curve.GetKey(1).value.w, 0.01f);  // identity rotations
    }
}

TEST_F(AnimationClipCompressionTest, CurveWithoutKeysKeepsItsPathAndWrapModes)
{
    AnimationClip::QuaternionCurve curve;
    curve.path = "Spine";
    curve.curve.SetPreInfinity(kCurveWrapRepeat);
    curve.curve.SetPostInfinity(kCurveWrapPingPong);
    CompressedAnimationCurve compressed;
    CompressQuatCurve(curve, compressed);
    EXPECT_EQ(0u, compressed.m_Times.Count());
    EXPECT_EQ(0u, compressed.m_Slopes.Count());
    // Starts with two keys and the path "Bone", so the checks below show that unpacking overwrites
    // the target: the keys must go, and the path and wrap modes must come from the packed curve.
    AnimationClip::QuaternionCurve back = CurveAt({1, 2});
    ASSERT_TRUE(DecompressQuatCurve(compressed, back));
    EXPECT_EQ(0, back.curve.GetKeyCount());
    EXPECT_EQ("Spine", back.path);
    EXPECT_EQ(kCurveWrapRepeat, back.curve.GetPreInfinity());
    EXPECT_EQ(kCurveWrapPingPong, back.curve.GetPostInfinity());
}

TEST_F(AnimationClipCompressionTest, DamagedPackedCurvesAreRejectedOrFilledSafely)
{
    CompressedAnimationCurve good;
    AnimationClip::QuaternionCurve source = CurveAt({0, 0.5f, 1});
    // A differing out slope puts the undamaged curve into the form with eight slopes per key, so
    // the counts of 5 and 40 below are both wrong for its three keys.
    source.curve.GetKeysForWriting()[2].outSlope = Quaternionf(1, 0, 0, 0);
    CompressQuatCurve(source, good);

    struct Case
    {
        const char* name;
        std::function<void(CompressedAnimationCurve&)> damage;
        bool accepted;
    };
    // Times and rotations are required: a bit size above 32, too few bytes (8 where three
    // rotations need 12) or unequal counts reject the curve. A slope bit size above 32 does so
    // too. A wrong number of slopes with valid packing is accepted, with gaps filled and a surplus
    // ignored.
    const Case cases[] = {
        {"times bit size above 32", [](CompressedAnimationCurve& c) { c.m_Times.m_BitSize = 40; }, false},
        {"times without their bytes", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 1000; }, false},
        {"rotations without their bytes", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.resize(8); }, false},
        {"more rotations than times", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 2; }, false},
        {"slopes bit size above 32", [](CompressedAnimationCurve& c) { c.m_Slopes.m_BitSize = 33; }, false},
        {"five slopes for three keys", [](CompressedAnimationCurve& c) {
             std::vector<float> values(5, 0.5f);
             c.m_Slopes.PackFloats(values.data(), 1, 4, 5, 6, false);
         }, true},
        {"forty slopes for three keys", [](CompressedAnimationCurve& c) {
             std::vector<float> values(40, 0.5f);
             c.m_Slopes.PackFloats(values.data(), 1, 4, 40, 6, false);
         }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so the changes do not add up.
        CompressedAnimationCurve damaged = good;
        c.damage(damaged);
        AnimationClip::QuaternionCurve back;
        EXPECT_EQ(c.accepted, DecompressQuatCurve(damaged, back));
        if (!c.accepted)
        {
            // A rejected curve must not be left partly filled.
            EXPECT_EQ(0, back.curve.GetKeyCount());
            continue;
        }
        ASSERT_EQ(3, back.curve.GetKeyCount());
        const auto& last = back.curve.GetKey(2);
        if (damaged.m_Slopes.Count() == 5)
        {
            // Key 1 has its first value only; key 2 none: missing values read as 0.
            EXPECT_NEAR(0.5f, back.curve.GetKey(1).inSlope.x, 0.01f);
            // Compared without a tolerance, since this value is filled in as 0 and not unpacked
            // from bits.
            EXPECT_EQ(0.0f, back.curve.GetKey(1).inSlope.y);
            EXPECT_EQ(0.0f, last.inSlope.w);
        }
        EXPECT_EQ(last.inSlope.x, last.outSlope.x);  // neither count is 8 per key: out equals in
    }
}

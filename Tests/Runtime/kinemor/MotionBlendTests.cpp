// Motion output blending: hemisphere flips, missing weight, the field groups chosen by the flags and the
// body mask, and the override layer.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/kinemor/animation/MotionBlend.h"
#include "Runtime/kinemor/math/LinearScaleBlend.h"
#include "Runtime/kinemor/math/XformOps.h"
#include "Tests/Runtime/kinemor/PoseExpect.h"
#include "Tests/Runtime/kinemor/RigFixture.h"

using namespace kinemor::animation;
using kinemor::human::FullHumanPoseMask;
using kinemor::human::HumanPoseMask;
using math::float4;
using math::xform;

namespace
{
// Every transform distinct, gravity weight 0.6.
MotionOutput Busy(float seed)
{
    MotionOutput m;
    // A field's place in this list decides its values, since the loop below derives translation,
    // axis and angle from the position. Two swapped or skipped fields therefore show up as wrong
    // numbers.
    xform* fields[] = {&m.m_DX, &m.m_MotionX, &m.m_MotionStartX, &m.m_MotionStopX,
                       &m.m_PrevRootX, &m.m_PrevLeftFootX, &m.m_PrevRightFootX, &m.m_TargetX};
    int i = 0;
    for (xform* x : fields)
    {
        // Counting starts at 1, so that even the first transform gets a turn and cannot be
        // mistaken for an identity.
        ++i;
        *x = xform(float4(seed * i, 1, -i, 0), math::quatAxisAngle(math::normalize(float4(1, float(i), seed, 0)), 0.3f * i),
                   float4(1, 1, 1, 1));
    }
    m.m_GravityWeight = 0.6f;
    return m;
}

const float4 kZero(0, 0, 0, 0);

void ExpectSameMotion(const MotionOutput& a, const MotionOutput& b)
{
    // Both lists must name the same fields in the same order, because they are compared pairwise
    // by index.
    const xform* left[] = {&a.m_DX, &a.m_MotionX, &a.m_MotionStartX, &a.m_MotionStopX,
                           &a.m_PrevRootX, &a.m_PrevLeftFootX, &a.m_PrevRightFootX, &a.m_TargetX};
    const xform* right[] = {&b.m_DX, &b.m_MotionX, &b.m_MotionStartX, &b.m_MotionStopX,
                            &b.m_PrevRootX, &b.m_PrevLeftFootX, &b.m_PrevRightFootX, &b.m_TargetX};
    // The comparison is by bytes, with no tolerance: it suits values that were copied or left
    // alone, and even 0 against -0 would fail.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0, std::memcmp(left[i], right[i], sizeof(xform))) << "transform " << i;
    EXPECT_EQ(a.m_GravityWeight, b.m_GravityWeight);
}
} // namespace

TEST(MotionBlend, WeightsHemispheresAndMissingWeight)
{
    const HumanPoseMask full = FullHumanPoseMask();
    MotionOutput a = Busy(1), b = a, out;
    // Only this rotation is negated. Both inputs still describe the same motion, so an even blend
    // has to return it; without flipping one into the other's hemisphere the two halves would
    // cancel.
    b.m_DX.q = -a.m_DX.q;
    const MotionOutput* both[] = {&a, &b};
    const float halves[] = {0.5f, 0.5f};
    MotionOutputBlend(out, both, halves, 2, true, false, full);
    rigtest::ExpectNear4(a.m_DX.q, out.m_DX.q, 1e-6f);
    EXPECT_FLOAT_EQ(0.6f, out.m_GravityWeight);

    const MotionOutput* one[] = {&a};
    const float quarter = 0.25f;
    // With a weight sum of 0.25 the parts treat the missing 0.75 differently: the translation just
    // shrinks to a quarter, the rotation is filled up with identity and normalized, and the
    // gravity weight is divided by the sum, 0.6 * 0.25 / 0.25 = 0.6.
    MotionOutputBlend(out, one, &quarter, 1, true, false, full);
    rigtest::ExpectNear4(a.m_DX.t * math::float1(0.25f), out.m_DX.t, 1e-6f);
    rigtest::ExpectNear4(math::normalize(a.m_DX.q * math::float1(0.25f) + float4(0, 0, 0, 0.75f)), out.m_DX.q, 1e-6f);
    EXPECT_FLOAT_EQ(0.6f, out.m_GravityWeight);  // divided by the weight sum

    const float none = 0;
    // A weight sum of 0 must not reach the gravity division: that weight ends at 0, the rotations
    // at identity and the translations at zero. The human flag is set here so that the foot
    // transforms are blended too.
    MotionOutputBlend(out, one, &none, 1, true, true, full);
    for (const xform* x : {&out.m_DX, &out.m_MotionX, &out.m_PrevLeftFootX, &out.m_TargetX})
    {
        rigtest::ExpectNear4(float4(0, 0, 0, 1), x->q, 0);
        rigtest::ExpectNear4(kZero, x->t, 0);
    }
    EXPECT_EQ(0.0f, out.m_GravityWeight);
}

TEST(MotionBlend, GroupsFollowFlagsAndMask)
{
    const MotionOutput a = Busy(2);
    const MotionOutput* one[] = {&a};
    const float weight = 1;
    MotionOutput out;

    // A humanoid without root motion and an empty mask touches nothing: rotations stay all zero.
    MotionOutputBlend(out, one, &weight, 1, false, true, HumanPoseMask());
    // A group that is blended, even at weight 0, ends with an identity rotation, so an all-zero
    // rotation marks a group that was skipped. Code that reads such an output must not use that
    // rotation as a valid one.
    for (const xform* x : {&out.m_DX, &out.m_MotionX, &out.m_PrevRootX, &out.m_TargetX})
        rigtest::ExpectNear4(kZero, x->q, 0);

    // The root bit without legs: the delta and the target only.
    HumanPoseMask rootOnly;
    // This single bit stands in for the root motion flag, which stays false, but it opens only
    // part of what the flag would. The gravity weight comes along with the delta and the target.
    rootOnly.set(kinemor::human::kMaskRootIndex);
    MotionOutputBlend(out, one, &weight, 1, false, true, rootOnly);
    rigtest::ExpectNear4(a.m_DX.q, out.m_DX.q, 1e-6f);
    rigtest::ExpectNear4(a.m_TargetX.t, out.m_TargetX.t, 1e-6f);
    rigtest::ExpectNear4(kZero, out.m_MotionX.q, 0);
    rigtest::ExpectNear4(kZero, out.m_PrevLeftFootX.q, 0);
    EXPECT_FLOAT_EQ(0.6f, out.m_GravityWeight);

    // Copies: nothing without either flag; legs bring the previous root and feet.
    MotionOutput copy = Busy(5);
    // The destination starts with values unlike the source, so a stray write to a field that
    // should be left alone is visible.
    const MotionOutput before = copy;
    MotionOutputCopy(copy, a, false, false, FullHumanPoseMask());
    ExpectSameMotion(before, copy);
    HumanPoseMask legs;
    // The leg muscles are bits 18 to 33 counted from the start of the muscle bits, not from bit 0
    // of the mask. The root bit stays clear, which is why the delta below keeps its old value.
    for (int m = 18; m <= 33; ++m)
        legs.set(kinemor::human::kMaskDoFStartIndex + m);
    MotionOutputCopy(copy, a, false, true, legs);
    rigtest::ExpectNear4(a.m_PrevRightFootX.t, copy.m_PrevRightFootX.t, 0);
    rigtest::ExpectNear4(before.m_DX.t, copy.m_DX.t, 0);

    // Clearing gives identity transforms with unit scale, unlike the all-zero rotations that a
    // blend leaves in skipped groups.
    MotionOutputClear(copy);
    rigtest::ExpectNear4(float4(0, 0, 0, 1), copy.m_MotionStopX.q, 0);
    rigtest::ExpectNear4(float4(1, 1, 1, 1), copy.m_TargetX.s, 0);
    EXPECT_EQ(0.0f, copy.m_GravityWeight);
}

TEST(MotionBlend, OverrideLayer)
{
    const HumanPoseMask full = FullHumanPoseMask();
    const MotionOutput base = Busy(1), layer = Busy(3);
    MotionOutput out = base;
    // Weight 0 has to leave the output bit for bit as it was, although both flags and the full
    // mask select all the groups.
    MotionAddOverrideLayer(out, layer, 0, true, true, full);
    ExpectSameMotion(base, out);
    // Full weight has to give the layer exactly. Passing it through a blend and a normalize could
    // change the last bits and fail the byte comparison.
    MotionAddOverrideLayer(out, layer, 1, true, true, full);
    ExpectSameMotion(layer, out);

    // The output equals the layer after the step above, so it is reset before the partial weight
    // is tried.
    out = base;
    MotionOutput layerWeights = layer;
    layerWeights.m_GravityWeight = 1;
    MotionAddOverrideLayer(out, layerWeights, 0.25f, true, false, full);
    const xform expected = kinemor::lsb::xformBlend(base.m_MotionX, layer.m_MotionX, math::float1(0.25f));
    rigtest::ExpectNear4(expected.t, out.m_MotionX.t, 1e-6f);
    rigtest::ExpectNear4(expected.q, out.m_MotionX.q, 1e-6f);
    // The gravity weight moves a quarter of the way to the layer's: 0.6 + (1 - 0.6) * 0.25 = 0.7.
    EXPECT_FLOAT_EQ(0.7f, out.m_GravityWeight);
    rigtest::ExpectNear4(base.m_PrevRootX.t, out.m_PrevRootX.t, 0);  // not human: no previous group
}

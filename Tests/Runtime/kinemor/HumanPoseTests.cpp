// Human and hand poses: clearing and copies, blends and layers, mirroring, missing bones, mass centres,
// orientation and retargeting on the T-pose rig, and finger rotations.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/kinemor/hand/HandPoseOps.h"
#include "Runtime/kinemor/human/HumanPoseOps.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"
#include "Tests/Runtime/kinemor/PoseExpect.h"
#include "Tests/Runtime/kinemor/RigFixture.h"

using namespace kinemor::human;
using kinemor::skeleton::SkeletonPose;
using math::float4;
using math::xform;

namespace
{
// A pose with every field distinct from a new one.
HumanPose BusyPose(float seed)
{
    // The seed varies the root, the goal positions and the muscles, so two poses with different
    // seeds can be told apart there. The look-at values, goal rotations, goal weights and finger
    // values are the same for every seed.
    HumanPose pose;
    pose.m_RootX = xform(float4(seed, 2, 3, 0), math::normalize(float4(0.1f, seed, 0.3f, 1)), float4(2, 2, 2, 1));
    pose.m_LookAtPosition = float4(4, 5, 6, 0);
    pose.m_LookAtWeight = float4(1, 0.5f, 0.25f, 0.125f);
    // Goal g gets position weight 0.5 + 0.1 * g, so goal 0 has 0.5 and goal 2 has 0.7. The tests
    // use these numbers to see whether a weight stayed with its goal.
    for (int g = 0; g < kLastGoal; ++g)
    {
        pose.m_GoalArray[g].m_X = xform(float4(float(g) + seed, -1, 0.5f, 0), math::normalize(float4(g * 0.2f, 0.1f, -0.3f, 1)),
                                        float4(1, 1, 1, 1));
        pose.m_GoalArray[g].m_WeightT = 0.5f + g * 0.1f;
        pose.m_GoalArray[g].m_WeightR = 0.25f;
    }
    // With seed 2, muscle 13 is 2 * 0.01 * 14 - 0.2 = 0.08 and muscle 12 is 0.06. Both differ from
    // zero, so a muscle that was copied can be told from one that was cleared.
    for (int m = 0; m < kLastDoF; ++m)
        pose.m_DoFArray[m] = seed * 0.01f * (m + 1) - 0.2f;
    // Left and right finger values differ in sign and size, as 0.27 and -0.18 at index 9, so a
    // swap of the hands shows.
    for (int i = 0; i < HandPose::kLastDoF; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = 0.03f * i;
        pose.m_RightHandPose.m_DoFArray[i] = -0.02f * i;
    }
    return pose;
}

void ExpectIdentity(const xform& x)
{
    rigtest::ExpectNear4(float4(0, 0, 0, 0), x.t, 0);
    rigtest::ExpectNear4(float4(0, 0, 0, 1), x.q, 0);
    rigtest::ExpectNear4(float4(1, 1, 1, 1), x.s, 0);
}

// Rotations are compared component by component: q and -q do not match here although they turn the
// same way. Where a result may come back with the other sign, the tests call SameRotation instead.
void ExpectSameX(const xform& a, const xform& b, float tolerance = 1e-5f)
{
    rigtest::ExpectNear4(a.t, b.t, tolerance);
    rigtest::ExpectNear4(a.q, b.q, tolerance);
    rigtest::ExpectNear4(a.s, b.s, tolerance);
}

void ExpectSamePose(const HumanPose& a, const HumanPose& b)
{
    ExpectSameX(a.m_RootX, b.m_RootX, 0);
    rigtest::ExpectNear4(a.m_LookAtPosition, b.m_LookAtPosition, 0);
    rigtest::ExpectNear4(a.m_LookAtWeight, b.m_LookAtWeight, 0);
    for (int g = 0; g < kLastGoal; ++g)
    {
        ExpectSameX(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X, 0);
        EXPECT_EQ(a.m_GoalArray[g].m_WeightT, b.m_GoalArray[g].m_WeightT);
        EXPECT_EQ(a.m_GoalArray[g].m_WeightR, b.m_GoalArray[g].m_WeightR);
    }
    // The muscle and finger arrays are compared as bytes, so even 0 and -0 count as different. The
    // 20 is the number of finger values in a hand: five fingers with four values each.
    EXPECT_EQ(0, std::memcmp(a.m_DoFArray, b.m_DoFArray, sizeof(a.m_DoFArray)));
    EXPECT_EQ(0, std::memcmp(a.m_LeftHandPose.m_DoFArray, b.m_LeftHandPose.m_DoFArray, sizeof(float) * 20));
    EXPECT_EQ(0, std::memcmp(a.m_RightHandPose.m_DoFArray, b.m_RightHandPose.m_DoFArray, sizeof(float) * 20));
}
} // namespace

TEST(HumanPose, NewClearedAndCopiedPoses)
{
    HumanPose fresh;
    HumanPose busy = BusyPose(1);
    // Clearing resets the root, goal transforms, muscles and fingers, but keeps the goal weights
    // and the look-at values. That is why busy still has weight 0.7 on goal 2 and look-at w 0.125
    // further down, while the new pose has weight 0.
    HumanPoseClear(busy);
    for (const HumanPose* pose : {&fresh, &busy})
    {
        ExpectIdentity(pose->m_RootX);
        for (const HumanGoal& goal : pose->m_GoalArray)
            ExpectIdentity(goal.m_X);
        for (float value : pose->m_DoFArray)
            EXPECT_EQ(0.0f, value);
        EXPECT_EQ(0.0f, pose->m_RightHandPose.m_DoFArray[19]);
    }
    EXPECT_EQ(0.0f, fresh.m_GoalArray[2].m_WeightT);
    EXPECT_EQ(0.7f, busy.m_GoalArray[2].m_WeightT);
    EXPECT_EQ(0.125f, busy.m_LookAtWeight.w());

    const HumanPose source = BusyPose(2);
    HumanPose plain, masked, none = BusyPose(3);
    HumanPoseCopy(plain, source);
    // Both destinations start as new poses, so the parts that no copy writes are equal too, and
    // the whole poses can be compared.
    HumanPoseCopy(masked, source, FullHumanPoseMask());
    ExpectSamePose(plain, masked);
    EXPECT_EQ(0.0f, plain.m_GoalArray[1].m_WeightT);  // weights and look-at are never copied
    ExpectSameX(source.m_GoalArray[3].m_X, plain.m_GoalArray[3].m_X, 0);

    // An empty mask does not mean "leave the destination alone": what the mask leaves out is reset
    // to zero or identity. Only the goal weights and the look-at values of BusyPose(3) survive.
    HumanPoseCopy(none, source, HumanPoseMask());
    for (float value : none.m_DoFArray)
        EXPECT_EQ(0.0f, value);
    EXPECT_EQ(0.0f, none.m_LeftHandPose.m_DoFArray[5]);
    ExpectIdentity(none.m_RootX);
    ExpectIdentity(none.m_GoalArray[0].m_X);
    EXPECT_EQ(0.5f, none.m_GoalArray[0].m_WeightT);
    EXPECT_EQ(6.0f, none.m_LookAtPosition.z());

    // A partial mask mixes both effects in one call: muscle 13, goal 2 and the right hand come
    // from the source, and their neighbours end at zero.
    HumanPoseMask some;
    some.set(kMaskDoFStartIndex + 13);
    some.set(kMaskGoalStartIndex + 2);
    some.set(kMaskRightHand);
    HumanPoseCopy(none, source, some);
    EXPECT_EQ(source.m_DoFArray[13], none.m_DoFArray[13]);
    EXPECT_EQ(0.0f, none.m_DoFArray[12]);
    ExpectSameX(source.m_GoalArray[2].m_X, none.m_GoalArray[2].m_X, 0);
    EXPECT_EQ(source.m_RightHandPose.m_DoFArray[7], none.m_RightHandPose.m_DoFArray[7]);
    EXPECT_EQ(0.0f, none.m_LeftHandPose.m_DoFArray[7]);

    // The first word has all 32 bits set and 0x07FFFFFF has 27, so a full mask holds 59 entries. A
    // new maskable entry changes these constants.
    const HumanPoseMask full = FullHumanPoseMask();
    EXPECT_EQ(0xFFFFFFFFu, full.word[0]);
    EXPECT_EQ(0x07FFFFFFu, full.word[1]);
    EXPECT_TRUE(MaskHasLegs(full));
    // Muscles 18 to 25 belong to one leg and 26 to 33 to the other. MaskHasLegs wants all sixteen,
    // so dropping muscle 25 alone turns the answer to false.
    HumanPoseMask legs;
    for (int m = 18; m <= 33; ++m)
        legs.set(kMaskDoFStartIndex + m);
    EXPECT_TRUE(MaskHasLegs(legs));
    legs.set(kMaskDoFStartIndex + 25, false);
    EXPECT_FALSE(MaskHasLegs(legs));
}

TEST(HumanPose, BlendAndLayers)
{
    HumanPose pose = BusyPose(1), out;
    const HumanPose* poses[] = {&pose};
    const float half = 0.5f;
    // One pose at weight 0.5 leaves half the weight unused. For the rotation that half goes to
    // identity, which adds 0.5 to w before normalizing. The scale is not filled up: (2, 2, 2, 1)
    // becomes (1, 1, 1, 0.5). Translation and muscles are simply halved.
    HumanPoseBlend(out, poses, &half, 1);
    const float4 q = pose.m_RootX.q;
    rigtest::ExpectNear4(math::normalize(q * math::float1(0.5f) + float4(0, 0, 0, 0.5f)), out.m_RootX.q, 1e-6f);
    rigtest::ExpectNear4(float4(1, 1, 1, 0.5f), out.m_RootX.s, 1e-6f);
    rigtest::ExpectNear4(pose.m_RootX.t * math::float1(0.5f), out.m_RootX.t, 1e-6f);
    EXPECT_NEAR(pose.m_DoFArray[4] * 0.5f, out.m_DoFArray[4], 1e-7f);

    // Opposite hemispheres: the second rotation is flipped before it is summed.
    HumanPose flipped = pose;
    flipped.m_RootX.q = -pose.m_RootX.q;
    const HumanPose* both[] = {&pose, &flipped};
    const float halves[] = {0.5f, 0.5f};
    // Added without the flip, 0.5 * q and 0.5 * -q would cancel to a zero quaternion that cannot
    // be normalized.
    HumanPoseBlend(out, both, halves, 2);
    rigtest::ExpectNear4(q, out.m_RootX.q, 1e-6f);

    HumanPose base, layer;
    base.m_DoFArray[3] = 1;
    layer.m_DoFArray[3] = 3;
    layer.m_RootX.t = float4(4, 0, 0, 0);
    const HumanPoseMask full = FullHumanPoseMask();
    HumanPose unchanged = base;
    HumanPoseAddOverrideLayer(unchanged, layer, 0, full);
    ExpectSamePose(base, unchanged);
    // An override layer interpolates from the base: muscle 3 goes to 1 + 0.25 * (3 - 1) = 1.5 and
    // the root's x to 0.25 * 4 = 1.
    HumanPoseAddOverrideLayer(base, layer, 0.25f, full);
    EXPECT_FLOAT_EQ(1.5f, base.m_DoFArray[3]);
    EXPECT_FLOAT_EQ(1.0f, base.m_RootX.t.x());
    HumanPoseMask musclesOnly;
    musclesOnly.set(kMaskDoFStartIndex + 3);
    // A weight above 1 is clamped: muscle 3 lands on the layer's 3, where an unclamped 1.5 would
    // give 1.5 + 1.5 * 1.5 = 3.75. The root is outside this mask and keeps its x of 1.
    HumanPoseAddOverrideLayer(base, layer, 1.5f, musclesOnly);
    EXPECT_EQ(3.0f, base.m_DoFArray[3]);
    EXPECT_FLOAT_EQ(1.0f, base.m_RootX.t.x());

    // The additive layer composes the weighted difference and adds weighted muscles.
    HumanPose additive;
    additive.m_DoFArray[3] = 2;
    additive.m_RootX = xform(float4(2, 0, 0, 0), math::quatAxisAngle(float4(0, 1, 0, 0), 0.6f), float4(3, 3, 3, 1));
    // Muscle 3 becomes 3 + 0.5 * 2 = 4 and the root's x 1 + 0.5 * 2 = 2. The base rotation is
    // still identity here, so the result is just the weighted turn. The additive scale of 3 has no
    // effect.
    HumanPoseAddAdditiveLayer(base, additive, 0.5f, full);
    EXPECT_FLOAT_EQ(4.0f, base.m_DoFArray[3]);
    EXPECT_NEAR(2.0f, base.m_RootX.t.x(), 1e-6f);
    rigtest::ExpectNear4(math::quatWeight(additive.m_RootX.q, 0.5f), base.m_RootX.q, 1e-6f);
    rigtest::ExpectNear4(float4(1, 1, 1, 1), base.m_RootX.s, 0);
}

TEST(HumanPose, AddSubtractAndWeight)
{
    const HumanPose a = BusyPose(1);
    HumanPose b = BusyPose(2);
    b.m_RootX.s = float4(1, 1, 1, 1);  // the difference keeps no scale, so only a unit base restores
    HumanPose difference, sum, weighted;
    // The difference is what must be added on top of b to get a, so the base comes first in the
    // HumanPoseAdd call as well.
    HumanPoseSub(difference, a, b);
    HumanPoseAdd(sum, b, difference);
    rigtest::ExpectNear4(a.m_RootX.t, sum.m_RootX.t, 1e-5f);
    EXPECT_TRUE(rigtest::SameRotation(a.m_RootX.q, sum.m_RootX.q));
    rigtest::ExpectNear4(float4(1, 1, 1, 1), difference.m_RootX.s, 0);
    EXPECT_NEAR(a.m_DoFArray[20], sum.m_DoFArray[20], 1e-6f);
    EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[3], sum.m_LeftHandPose.m_DoFArray[3], 1e-6f);
    HumanPoseWeight(weighted, a, 0);
    ExpectIdentity(weighted.m_GoalArray[1].m_X);
    EXPECT_EQ(0.0f, weighted.m_DoFArray[20]);
}

TEST(HumanPose, MirrorTwiceRestores)
{
    const HumanPose original = BusyPose(1.5f);
    HumanPose pose = original;
    // Source and destination are the same object, so left and right values must be swapped without
    // one overwriting the other first.
    HumanPoseMirror(pose, pose);
    EXPECT_EQ(-original.m_DoFArray[13], pose.m_DoFArray[13]);
    EXPECT_EQ(original.m_DoFArray[12], pose.m_DoFArray[12]);
    EXPECT_EQ(original.m_DoFArray[16], pose.m_DoFArray[16]);
    // Arm muscles swap nine apart (34 with 43), leg muscles eight apart (18 with 26), and finger
    // values swap hands, all with their signs kept. Goals swap in pairs with x negated: goal 1 at
    // x = 2.5 becomes goal 0 at x = -2.5.
    EXPECT_EQ(original.m_DoFArray[43], pose.m_DoFArray[34]);
    EXPECT_EQ(original.m_DoFArray[26], pose.m_DoFArray[18]);
    EXPECT_EQ(original.m_LeftHandPose.m_DoFArray[9], pose.m_RightHandPose.m_DoFArray[9]);
    EXPECT_EQ(-original.m_GoalArray[1].m_X.t.x(), pose.m_GoalArray[0].m_X.t.x());
    // Weights stay with their index when the goals swap: goal 0 keeps 0.5 and does not take goal
    // 1's 0.6.
    EXPECT_EQ(original.m_GoalArray[0].m_WeightT, pose.m_GoalArray[0].m_WeightT);
    EXPECT_EQ(-original.m_RootX.t.x(), pose.m_RootX.t.x());
    HumanPoseMirror(pose, pose);
    for (int m = 0; m < kLastDoF; ++m)
        EXPECT_EQ(original.m_DoFArray[m], pose.m_DoFArray[m]) << m;
    for (int g = 0; g < kLastGoal; ++g)
        ExpectSameX(original.m_GoalArray[g].m_X, pose.m_GoalArray[g].m_X, 1e-6f);
    ExpectSameX(original.m_RootX, pose.m_RootX, 0);
    EXPECT_EQ(0, std::memcmp(original.m_LeftHandPose.m_DoFArray, pose.m_LeftHandPose.m_DoFArray, 80));
}

TEST(HumanPose, MissingBonesFoldIntoNeighbours)
{
    Human human;
    // Any index that is not negative marks a bone as present, and -1 marks it as missing. The fold
    // needs just this table, so no rig is built.
    for (int bone = 0; bone < kLastBone; ++bone)
        human.m_HumanBoneIndex[bone] = bone + 1;
    human.m_HumanBoneIndex[kNeck] = -1;
    human.m_HumanBoneIndex[kLeftShoulder] = -1;
    HumanPose pose = BusyPose(1);
    const HumanPose before = pose;
    HumanPoseAdjustForMissingBones(&human, pose);
    for (int i = 0; i < 3; ++i)
    {
        // The missing neck's three muscles move to the head at full strength and are then zeroed.
        // For i = 0 the head gets -0.1 + -0.13 = -0.23.
        EXPECT_EQ(0.0f, pose.m_DoFArray[6 + i]);
        EXPECT_FLOAT_EQ(before.m_DoFArray[9 + i] + before.m_DoFArray[6 + i], pose.m_DoFArray[9 + i]);
        EXPECT_EQ(before.m_DoFArray[3 + i], pose.m_DoFArray[3 + i]);  // the chest is there
    }
    // Shoulder muscles are scaled before they join the upper arm: muscle 36 becomes 0.17 + 0.15 *
    // 0.15 = 0.1925. The right shoulder is present, so muscle 43 stays.
    EXPECT_FLOAT_EQ(before.m_DoFArray[36] + 0.15f * before.m_DoFArray[34], pose.m_DoFArray[36]);
    EXPECT_FLOAT_EQ(before.m_DoFArray[37] + 0.28125f * before.m_DoFArray[35], pose.m_DoFArray[37]);
    EXPECT_EQ(before.m_DoFArray[43], pose.m_DoFArray[43]);
    EXPECT_STREQ("Left Eye In-Out", MuscleName(13));
    EXPECT_STREQ("Right Hand In-Out", MuscleName(51));
    EXPECT_STREQ("Jaw", BoneName(23));
}

namespace
{
struct HumanRigTest : ::testing::Test
{
    void SetUp() override
    {
        const uint32_t count = rig.rig.skeleton.m_Count;
        locals.resize(count);
        globals.resize(count);
        local.m_Count = global.m_Count = count;
        // The poses only point into the vectors, which own the transforms. Resizing a vector after
        // this would leave the pose pointing at freed memory.
        local.m_X = locals.data();
        global.m_X = globals.data();
    }
    // The human pose on the rig's reference pose, globals from root to tips.
    void Pose(const HumanPose& pose)
    {
        // Starting from the reference pose on each call keeps earlier poses out of the result. The
        // globals come last because they are computed from the finished locals.
        kinemor::skeleton::SkeletonPoseCopy(&rig.rig.pose, &local);
        Human2SkeletonPose(&rig.human, pose, &local);
        kinemor::skeleton::SkeletonPoseComputeGlobal(&rig.rig.skeleton, &local, &global);
    }
    rigtest::HumanRig rig;
    std::vector<xform> locals, globals;
    SkeletonPose local, global;
};
} // namespace

TEST_F(HumanRigTest, SymmetricPoseHasMirroredMassCentresAndUprightOrientation)
{
    // Both arms (34 to 42 and 43 to 51) and both legs get equal values, since mirrored limbs share
    // the sign of their muscles. The arms run from -0.3 to 0.5.
    HumanPose pose;
    for (int m = 34; m < 43; ++m)
        pose.m_DoFArray[m] = pose.m_DoFArray[m + 9] = 0.1f * (m - 37);
    for (int m = 18; m < 26; ++m)
        pose.m_DoFArray[m] = pose.m_DoFArray[m + 8] = -0.05f * (m - 21);
    Pose(pose);
    const float4 left = HumanComputeBoneMassCenter(&rig.human, &global, kLeftLowerArm);
    const float4 right = HumanComputeBoneMassCenter(&rig.human, &global, kRightLowerArm);
    rigtest::ExpectNear4(math::mirrorT(left), right, 1e-5f, 3);
    EXPECT_GT(std::fabs(left.y() - 1.5f) + std::fabs(left.z()), 1e-3f);  // the arms did move

    // A mirror-symmetric body leaves its centre on the x = 0 plane; the T-pose stands upright.
    EXPECT_NEAR(0, HumanComputeMassCenter(&rig.human, &global).x(), 1e-5f);
    Pose(HumanPose());
    EXPECT_TRUE(rigtest::SameRotation(float4(0, 0, 0, 1), HumanComputeOrientation(&rig.human, &global)));
    // The orientation is measured against the human's own root rotation: an upright body with a
    // root turned by 0.5 about y reads as -0.5.
    rig.human.m_RootX.q = math::quatAxisAngle(float4(0, 1, 0, 0), 0.5f);
    EXPECT_TRUE(rigtest::SameRotation(math::quatAxisAngle(float4(0, 1, 0, 0), -0.5f),
                                      HumanComputeOrientation(&rig.human, &global)));
    // A body turned as a whole, about each axis, faces that way.
    rig.human.m_RootX.q = float4(0, 0, 0, 1);
    for (const float4& axis : {float4(0, 1, 0, 0), float4(1, 0, 0, 0), float4(0, 0, 1, 0)})
        for (float angle : {0.7f, 3.0f})  // a small turn, and one nearly round, which reads the frame another way
        {
            // The globals are turned in place below, so each round must pose the rig afresh or the
            // turns would add up.
            Pose(HumanPose());
            const float4 turn = math::quatAxisAngle(axis, angle);
            for (xform& g : globals)
            {
                g.t = math::quatMulVec(turn, g.t);
                g.q = math::quatMul(turn, g.q);
            }
            EXPECT_TRUE(rigtest::SameRotation(turn, HumanComputeOrientation(&rig.human, &global)))
                << axis.x() << " " << axis.y() << " " << axis.z() << " by " << angle;
        }

    // No mass at all: the centre stays at the root.
    for (float& mass : rig.human.m_HumanBoneMass)
        mass = 0;
    // The weighted mean would divide by a total mass of 0 here, so node 0's position is used
    // instead. The values are set by hand to differ from the posed root.
    globals[0].t = float4(3, 4, 5, 0);
    rigtest::ExpectNear4(float4(3, 4, 5, 0), HumanComputeMassCenter(&rig.human, &global), 0);
}

TEST_F(HumanRigTest, RetargetScalesTheRootAndTakesGoalsAndMusclesFromTheSecondPose)
{
    HumanPose pose = BusyPose(1), out;
    pose.m_RootX.s = float4(1, 1, 1, 1);
    const xform identity;
    rig.human.m_Scale = 2;
    // Without a second pose, the first one also supplies goals and muscles. The root at (1, 2, 3)
    // ends at (2, 4, 6), and the same transform is written to local node 0.
    RetargetTo(&rig.human, pose, nullptr, identity, out, &local, &global);
    rigtest::ExpectNear4(pose.m_RootX.t * math::float1(2), out.m_RootX.t, 1e-5f);
    ExpectSameX(out.m_RootX, locals[0], 0);
    // Hand goals move by the scale only; foot goals also step back by the foot's length.
    rigtest::ExpectNear4(pose.m_GoalArray[2].m_X.t * math::float1(2), out.m_GoalArray[2].m_X.t, 1e-5f);
    const float foot = rig.rig.axes[rig.rig.nodes[rig.human.m_HumanBoneIndex[kLeftFoot]].m_AxesId].m_Length;
    // The step back runs along the foot's own -x, turned by the goal's rotation. It is added after
    // scaling, so the foot length itself is not multiplied by 2.
    const float4 back = math::quatMulVec(out.m_GoalArray[0].m_X.q, float4(-foot, 0, 0, 0));
    rigtest::ExpectNear4(pose.m_GoalArray[0].m_X.t * math::float1(2) + back, out.m_GoalArray[0].m_X.t, 1e-5f);
    for (int m = 0; m < kLastDoF; ++m)
        EXPECT_EQ(pose.m_DoFArray[m], out.m_DoFArray[m]) << m;
    // The hips sit in the retargeted body's frame: at the mass centre's offset, upright.
    const int hips = rig.human.m_HumanBoneIndex[kHips];
    const float4 center = HumanComputeMassCenter(&rig.human, &global);
    const float4 turn = HumanComputeOrientation(&rig.human, &global);
    rigtest::ExpectNear4(math::quatMulVec(math::quatConj(turn), globals[hips].t - center), locals[hips].t, 1e-5f);

    // With a second pose: its goals and muscles, the first pose's root.
    const HumanPose second = BusyPose(4);
    // The two sources are easy to tell apart: goal 3 ends at x = 14 from the second pose instead
    // of 8, and the root at x = 2 from the first instead of 8.
    RetargetTo(&rig.human, pose, &second, identity, out, &local, &global);
    rigtest::ExpectNear4(second.m_GoalArray[3].m_X.t * math::float1(2), out.m_GoalArray[3].m_X.t, 1e-5f);
    rigtest::ExpectNear4(pose.m_RootX.t * math::float1(2), out.m_RootX.t, 1e-5f);
    EXPECT_EQ(second.m_DoFArray[40], out.m_DoFArray[40]);
    EXPECT_EQ(second.m_RightHandPose.m_DoFArray[2], out.m_RightHandPose.m_DoFArray[2]);
}

TEST_F(HumanRigTest, FingerValuesTurnOnlyTheirPhalanges)
{
    using namespace kinemor::hand;
    Pose(HumanPose());
    const std::vector<xform> before = locals;

    kinemor::hand::Hand missing;
    HandPose spread;
    // Finger values are stored four to a finger, while the bone table below holds three phalanges
    // to a finger, hence the factors 4 and 3.
    spread.m_DoFArray[4 * kMiddle + kSpread] = 0.5f;
    Hand2SkeletonPose(&missing, &rig.rig.skeleton, &spread, &local);
    EXPECT_EQ(0, std::memcmp(before.data(), locals.data(), before.size() * sizeof(xform)));

    Hand2SkeletonPose(&rig.leftHand, &rig.rig.skeleton, &spread, &local);
    const int proximal = rig.leftHand.m_HandBoneIndex[3 * kMiddle + kProximal];
    for (size_t node = 0; node < locals.size(); ++node)
        if (int(node) != proximal)
        {
            EXPECT_TRUE(rigtest::SameRotation(before[node].q, locals[node].q)) << node;
        }
    // Spread turns the proximal bone about y alone. A |q.y| above 0.1 means a turn of more than
    // about 0.2 radians.
    const float4 q = locals[proximal].q;
    EXPECT_NEAR(0, q.x(), 1e-6f);
    EXPECT_NEAR(0, q.z(), 1e-6f);
    EXPECT_GT(std::fabs(q.y()), 0.1f);

    HandPose destination;
    destination.m_GrabX.t = float4(1, 2, 3, 0);
    destination.m_Grab = 0.5f;
    // The source comes first here, the reverse of HumanPoseCopy. Only the finger values are
    // copied; the destination keeps its own grab transform and grab amount.
    HandPoseCopy(&spread, &destination);
    EXPECT_EQ(0.5f, destination.m_DoFArray[4 * kMiddle + kSpread]);
    EXPECT_EQ(2.0f, destination.m_GrabX.t.y());
    EXPECT_EQ(0.5f, destination.m_Grab);
    EXPECT_STREQ("Little", FingerName(4));
    EXPECT_STREQ("Intermediate", PhalangeName(1));
    EXPECT_STREQ("Spread", FingerDoFName(1));
}

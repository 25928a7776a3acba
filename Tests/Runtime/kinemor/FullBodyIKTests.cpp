// Full-body IK on the humanoid T-pose rig: the look-at target clamp, the head turning to its target, hand
// goals by rotation and out of reach, and twist distribution.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/kinemor/human/FullBodyIK.h"
#include "Runtime/kinemor/human/HumanPoseOps.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"
#include "Tests/Runtime/kinemor/RigFixture.h"

using namespace kinemor;
using namespace kinemor::human;
using math::float4;

namespace
{
struct Poses
{
    explicit Poses(rigtest::HumanRig& r) : rig(r), lx(r.rig.reference), gx(lx.size()), wx(lx.size())
    {
        for (SkeletonPoseRef p : {SkeletonPoseRef{&local, &lx}, SkeletonPoseRef{&global, &gx}, SkeletonPoseRef{&work, &wx}})
        {
            p.pose->m_Count = static_cast<uint32_t>(p.storage->size());
            p.pose->m_X = p.storage->data();
        }
        HumanPoseClear(pose);
    }
    struct SkeletonPoseRef
    {
        skeleton::SkeletonPose* pose;
        std::vector<math::xform>* storage;
    };
    void Global() { skeleton::SkeletonPoseComputeGlobal(&rig.rig.skeleton, &local, &global); }
    void Solve()
    {
        Global();
        FullBodySolve(&rig.human, pose, &local, &global, &work);
        Global();
    }
    int32_t Node(int bone) const { return rig.human.m_HumanBoneIndex[bone]; }

    rigtest::HumanRig& rig;
    std::vector<math::xform> lx, gx, wx;
    skeleton::SkeletonPose local, global, work;
    HumanPose pose;
};

float Dot3(const float4& a, const float4& b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; }
float Length3(const float4& a) { return std::sqrt(Dot3(a, a)); }
} // namespace

TEST(FullBodyIK, TheLookAtClampPullsATargetOutsideTheConeOntoIt)
{
    const float4 moved = ClampLookAtTarget(float4(0, 0, 0, 0), math::quatIdentity(), float4(2, -0.05f, -0.58f, 0), 1);
    EXPECT_NEAR(2.0f, moved.v[0], 1e-3f);
    EXPECT_NEAR(-2.083f, moved.v[1], 1e-3f);
    EXPECT_NEAR(-0.58f, moved.v[2], 1e-3f);
    // Inside the cone (straight along the line of sight) the target is kept.
    const float4 kept = ClampLookAtTarget(float4(0, 0, 0, 0), math::quatIdentity(), float4(0.1f, -3, 0, 0), 0.5f);
    EXPECT_EQ(0.1f, kept.v[0]);
    EXPECT_EQ(-3.0f, kept.v[1]);
}

TEST(FullBodyIK, WithoutWeightsNothingMoves)
{
    rigtest::HumanRig rig;
    Poses p(rig);
    p.pose.m_LookAtPosition = float4(3, 3, 3, 0);
    p.pose.m_GoalArray[kLeftHandGoal].m_X.t = float4(5, 5, 5, 0);
    const std::vector<math::xform> before = p.lx;
    p.Solve();
    for (size_t n = 0; n < before.size(); ++n)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(before[n].q.v[k], p.lx[n].q.v[k]) << n;
}

TEST(FullBodyIK, TheHeadTurnsToItsTargetWithTheNeckTakingAShare)
{
    rigtest::HumanRig rig;
    Poses p(rig);
    p.Global();
    const int32_t head = p.Node(kHead), neck = p.Node(kNeck);
    const float4 eye = p.gx[head].t;
    // The head looks along -y of its axis frame; put the target off that line.
    const float4 sight = math::quatMulVec(AddAxis(rig.human, head, p.gx[head].q), float4(0, -1, 0, 0));
    const float4 side = math::quatMulVec(AddAxis(rig.human, head, p.gx[head].q), float4(0, 0, 1, 0));
    p.pose.m_LookAtPosition = eye + sight * math::float1(2) + side * math::float1(0.8f);
    p.pose.m_LookAtWeight = float4(0, 0, 1, 0);
    const math::xform neckBefore = p.lx[neck];
    p.Solve();
    EXPECT_GT(std::fabs(p.lx[neck].q.v[0] - neckBefore.q.v[0]) + std::fabs(p.lx[neck].q.v[1] - neckBefore.q.v[1]) +
                  std::fabs(p.lx[neck].q.v[2] - neckBefore.q.v[2]),
              1e-3f);
    const float4 now = math::quatMulVec(AddAxis(rig.human, head, p.gx[head].q), float4(0, -1, 0, 0));
    const float4 toTarget = p.pose.m_LookAtPosition - p.gx[head].t;
    EXPECT_GT(Dot3(now, toTarget) / (Length3(now) * Length3(toTarget)), 0.999f);
}

TEST(FullBodyIK, AHandGoalRotationIsReachedExactlyWithTheForearmTakingTheTwist)
{
    rigtest::HumanRig rig;
    Poses p(rig);
    const int32_t hand = p.Node(kLeftHand), forearm = p.Node(kLeftLowerArm);
    const float4 goalQ = math::normalize(float4(std::sin(0.3f), 0.1f, 0, std::cos(0.3f)));
    p.pose.m_GoalArray[kLeftHandGoal].m_X.q = goalQ;
    p.pose.m_GoalArray[kLeftHandGoal].m_WeightR = 1;
    const float4 forearmBefore = p.lx[forearm].q;
    p.Solve();
    const float4 reached = AddAxis(rig.human, hand, p.gx[hand].q);
    const float d = std::fabs(math::dot(reached, goalQ).tofloat());
    EXPECT_NEAR(1.0f, d, 1e-4f);
    EXPECT_GT(std::fabs(math::dot(forearmBefore, p.lx[forearm].q).tofloat() - 1.0f), 1e-5f);
}

TEST(FullBodyIK, AnUnreachableHandGoalStretchesTheArmByAtMostItsStretch)
{
    rigtest::HumanRig rig;
    Poses p(rig);
    p.Global();
    const int32_t top = p.Node(kLeftUpperArm), middle = p.Node(kLeftLowerArm), hand = p.Node(kLeftHand);
    // The arm's full length, its two segments laid straight.
    const float before = Length3(p.gx[middle].t - p.gx[top].t) + Length3(p.gx[hand].t - p.gx[middle].t);
    const float4 goal = p.gx[top].t + float4(-10, 2, 1, 0);
    p.pose.m_GoalArray[kLeftHandGoal].m_X.t = goal;
    p.pose.m_GoalArray[kLeftHandGoal].m_WeightT = 1;
    p.Solve();
    const float4 arm = p.gx[hand].t - p.gx[top].t;
    EXPECT_LE(Length3(arm), before * (1 + rig.human.m_ArmStretch) + 1e-4f);
    EXPECT_GT(Length3(arm), before);
    const float4 toGoal = goal - p.gx[top].t;
    EXPECT_GT(Dot3(arm, toGoal) / (Length3(arm) * Length3(toGoal)), 0.999f);
}

TEST(FullBodyIK, FixTwistWithFactorOneChangesNothing)
{
    rigtest::HumanRig rig;
    Poses p(rig);
    const int32_t forearm = p.Node(kLeftLowerArm), hand = p.Node(kLeftHand);
    p.lx[forearm].q = math::normalize(float4(0.2f, 0.1f, 0.05f, 1));
    p.lx[hand].q = math::normalize(float4(0.1f, -0.1f, 0.2f, 1));
    const math::xform f = p.lx[forearm], h = p.lx[hand];
    HumanFixTwist(rig.human, &p.local, &p.work, kLeftLowerArm, kLeftHand, 1);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(f.q.v[k], p.lx[forearm].q.v[k], 1e-4f);
        EXPECT_NEAR(h.q.v[k], p.lx[hand].q.v[k], 1e-4f);
    }
}

// The twist pass spreads each limb's twist by the human's factors: with every factor 1 but the left
// forearm's, the body ends as that forearm's own fix leaves it.
TEST(FullBodyIK, TheTwistPassFixesEachLimbByItsFactor)
{
    rigtest::HumanRig rig;
    rig.human.m_ArmTwist = rig.human.m_LegTwist = rig.human.m_UpperLegTwist = 1;
    rig.human.m_ForeArmTwist = 0.5f;
    Poses solved(rig), expected(rig);
    const int32_t forearm = solved.Node(kLeftLowerArm), hand = solved.Node(kLeftHand);
    for (Poses* p : {&solved, &expected})
    {
        p->lx[forearm].q = math::normalize(float4(0.2f, 0.1f, 0.05f, 1));
        p->lx[hand].q = math::normalize(float4(0.6f, -0.1f, 0.2f, 1));
    }
    const math::xform before = solved.lx[forearm];
    TwistSolve(&rig.human, &solved.local, &solved.work);
    HumanFixTwist(rig.human, &expected.local, &expected.work, kLeftLowerArm, kLeftHand, 0.5f);
    float moved = 0;
    for (int k = 0; k < 4; ++k)
        moved = std::max(moved, std::fabs(before.q.v[k] - expected.lx[forearm].q.v[k]));
    EXPECT_GT(moved, 1e-3f) << "the forearm takes part of the twist";
    for (size_t n = 0; n < solved.lx.size(); ++n)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(expected.lx[n].q.v[k], solved.lx[n].q.v[k], 1e-4f) << "node " << n;
    TwistSolve(nullptr, &solved.local, &solved.work);  // no human: nothing to do
}

namespace
{
// Turns `q` (a global rotation) by the part `weight` of the rotation that carries `from` onto `to`, both
// seen from the origin: the half-angle's tangent scales by the weight.
float4 WeightedTurn(const float4& from, const float4& to, float weight)
{
    const float4 axis = math::cross(from, to);
    const float length = Length3(axis);
    if (length == 0)
        return math::quatIdentity();
    const float angle = std::atan2(length, Dot3(from, to));
    const float turned = 2 * std::atan(weight * std::tan(angle / 2));
    return math::quatAxisAngle(axis * math::float1(1 / length), turned);
}

float AngleBetween(const float4& a, const float4& b)
{
    const float c = std::fabs(math::dot(math::normalize(a), math::normalize(b)).tofloat());
    return 2 * std::acos(std::min(1.0f, c));
}

// The head's look at the target as a model of its documented steps: the neck turns half of the head
// weight toward the target from the eyes' line of sight, then the head turns `passes` times with the
// squared head weight, its eyes moving with it. The head's world transform is recomputed after each head
// pass only, so the first pass still sees the head where it stood before the neck turned; its rotation is
// then kept in the world and its position follows the neck.
struct HeadModel
{
    float4 neckPivot, headPivot, headQ, eyeOffset, postQ, target;
    float4 turnedPivot;

    float4 Eye() const { return headPivot + math::quatMulVec(headQ, eyeOffset); }
    float4 Look() const
    {
        const float4 eye = Eye();
        const float4 sight = math::quatMulVec(math::quatMul(headQ, postQ), float4(0, -1, 0, 0));
        return eye + sight * math::float1(Length3(target - eye));
    }
    float4 TurnNeck(float weight)
    {
        const float4 turn = WeightedTurn(Look() - neckPivot, target - neckPivot, weight);
        turnedPivot = neckPivot + math::quatMulVec(turn, headPivot - neckPivot);
        return turn;
    }
    void TurnHead(float weight, int passes)
    {
        for (int pass = 0; pass < passes; ++pass)
        {
            headQ = math::normalize(math::quatMul(WeightedTurn(Look() - headPivot, target - headPivot, weight), headQ));
            headPivot = turnedPivot;
        }
    }
};
} // namespace

TEST(FullBodyIK, TheNeckTurnsHalfWayThenTheHeadTurnsThreeTimes)
{
    for (float headWeight : {1.0f, 0.6f})
    {
        rigtest::HumanRig rig;
        Poses p(rig);
        p.Global();
        const int32_t head = p.Node(kHead), neck = p.Node(kNeck);
        const int32_t leftEye = p.Node(kLeftEye), rightEye = p.Node(kRightEye);
        HeadModel model;
        model.neckPivot = p.gx[neck].t;
        model.headPivot = p.gx[head].t;
        model.headQ = p.gx[head].q;
        const auto& reference = rig.human.m_SkeletonPose->m_X;
        model.eyeOffset = (reference[leftEye].t + reference[rightEye].t) * math::float1(0.5f);
        model.postQ = math::quatMul(math::quatConj(p.gx[head].q), AddAxis(rig.human, head, p.gx[head].q));
        // Well off the line of sight, so that neither the neck nor three head passes close the gap.
        const float4 sight = math::quatMulVec(AddAxis(rig.human, head, p.gx[head].q), float4(0, -1, 0, 0));
        const float4 side = math::quatMulVec(AddAxis(rig.human, head, p.gx[head].q), float4(0, 0, 1, 0));
        model.target = model.Eye() + sight * math::float1(1.5f) + side * math::float1(1.2f);
        p.pose.m_LookAtPosition = model.target;
        p.pose.m_LookAtWeight = float4(0, 0, headWeight, 0);
        const float4 neckBefore = p.gx[neck].q;
        p.Solve();

        // The neck's own turn, in the world.
        const float4 neckTurn = math::quatMul(p.gx[neck].q, math::quatConj(neckBefore));
        const float4 expectedNeckTurn = model.TurnNeck(headWeight / 2);
        EXPECT_LT(AngleBetween(expectedNeckTurn, neckTurn), 1e-3f) << headWeight;
        EXPECT_GT(AngleBetween(math::quatIdentity(), neckTurn), 0.05f) << headWeight;

        // Three head passes. At full weight the first already closes the gap: the head looks from its eye
        // point at the target. Below it, two or four passes would leave the head elsewhere.
        std::vector<float> offBy;
        for (int passes : {2, 3, 4})
        {
            HeadModel after = model;
            after.TurnHead(headWeight * headWeight, passes);
            offBy.push_back(AngleBetween(after.headQ, p.gx[head].q));
        }
        EXPECT_LT(offBy[1], 1e-3f) << headWeight;
        if (headWeight < 1)
        {
            EXPECT_GT(offBy[0], 5e-3f) << headWeight;
            EXPECT_GT(offBy[2], 5e-3f) << headWeight;
        }
        else
        {
            const float4 eye = p.gx[head].t + math::quatMulVec(p.gx[head].q, model.eyeOffset);
            const float4 now = math::quatMulVec(AddAxis(rig.human, head, p.gx[head].q), float4(0, -1, 0, 0));
            const float4 toTarget = model.target - eye;
            EXPECT_GT(Dot3(now, toTarget) / (Length3(now) * Length3(toTarget)), 0.9999f);
        }
    }
}

// The head looks from between its eyes; a rig missing either eye looks from the head's pivot, as one without
// eyes does.
TEST(FullBodyIK, ARigMissingAnEyeLooksFromTheHeadsPivot)
{
    auto solvedHead = [](bool leftEye, bool rightEye) {
        rigtest::HumanRig rig;
        if (!leftEye)
            rig.human.m_HumanBoneIndex[kLeftEye] = -1;
        if (!rightEye)
            rig.human.m_HumanBoneIndex[kRightEye] = -1;
        Poses p(rig);
        p.Global();
        const int32_t head = p.Node(kHead);
        const float4 sight = math::quatMulVec(AddAxis(rig.human, head, p.gx[head].q), float4(0, -1, 0, 0));
        const float4 side = math::quatMulVec(AddAxis(rig.human, head, p.gx[head].q), float4(0, 0, 1, 0));
        p.pose.m_LookAtPosition = p.gx[head].t + sight * math::float1(0.6f) + side * math::float1(0.5f);
        p.pose.m_LookAtWeight = float4(0, 0, 1, 0);
        p.Solve();
        return p.gx[head].q;
    };
    // Rotations compared by their largest component difference, exact where acos is not.
    auto apart = [](const float4& a, const float4& b) {
        const float sign = math::dot(a, b).tofloat() < 0 ? -1.0f : 1.0f;
        float most = 0;
        for (int k = 0; k < 4; ++k)
            most = std::max(most, std::fabs(a.v[k] - sign * b.v[k]));
        return most;
    };
    const float4 none = solvedHead(false, false);
    EXPECT_GT(apart(solvedHead(true, true), none), 1e-3f) << "the eyes' point counts";
    EXPECT_LT(apart(solvedHead(true, false), none), 1e-6f);
    EXPECT_LT(apart(solvedHead(false, true), none), 1e-6f);
}

namespace
{
// Arms stretch by the arm stretch and legs by the leg stretch: with one of them 0, an unreachable goal
// stretches only the limb of the other kind.
TEST(FullBodyIK, ArmsAndLegsStretchByTheirOwnSetting)
{
    const struct
    {
        int goal, top, middle, end;
        float armStretch, legStretch;
        float4 offset;
        bool stretches;
    } cases[] = {
        {kLeftHandGoal, kLeftUpperArm, kLeftLowerArm, kLeftHand, 0.2f, 0.0f, float4(-10, 2, 1, 0), true},
        {kLeftHandGoal, kLeftUpperArm, kLeftLowerArm, kLeftHand, 0.0f, 0.2f, float4(-10, 2, 1, 0), false},
        {kRightHandGoal, kRightUpperArm, kRightLowerArm, kRightHand, 0.2f, 0.0f, float4(10, 2, 1, 0), true},
        {kLeftFootGoal, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot, 0.0f, 0.2f, float4(1, -10, 2, 0), true},
        {kLeftFootGoal, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot, 0.2f, 0.0f, float4(1, -10, 2, 0), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "goal " << c.goal << " arm " << c.armStretch << " leg " << c.legStretch);
        rigtest::HumanRig rig;
        rig.human.m_ArmStretch = c.armStretch;
        rig.human.m_LegStretch = c.legStretch;
        Poses p(rig);
        p.Global();
        const int32_t top = p.Node(c.top), middle = p.Node(c.middle), end = p.Node(c.end);
        const float before = Length3(p.gx[middle].t - p.gx[top].t) + Length3(p.gx[end].t - p.gx[middle].t);
        p.pose.m_GoalArray[c.goal].m_X.t = p.gx[top].t + c.offset;
        p.pose.m_GoalArray[c.goal].m_WeightT = 1;
        p.Solve();
        const float after = Length3(p.gx[end].t - p.gx[top].t);
        if (c.stretches)
            EXPECT_GT(after, before * 1.1f);
        else
            EXPECT_LE(after, before + 1e-4f);
    }
}
} // namespace

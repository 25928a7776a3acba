// Full-body inverse kinematics and twist distribution.
#include "Runtime/kinemor/human/FullBodyIK.h"

#include <algorithm>
#include <cmath>

#include "Runtime/kinemor/human/HumanPoseOps.h"
#include "Runtime/kinemor/math/XformOps.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"

namespace kinemor
{
namespace human
{
namespace
{
using math::float4;
using skeleton::SkeletonPose;

// Turns the spine, head and eyes toward a look-at target, pulls hands and feet to their goals, and
// shifts twist between neighbouring limb bones. FullBodySolve works from the spine outward, then
// places the limbs, then sets end rotations, because later stages read transforms that earlier
// ones moved. Local rotations are the result; globals go stale below a changed node until
// Solver::Chain rebuilds them. The work pose is scratch for rotations measured relative to a limb
// bone's parent. TwistSolve needs no global pose and keeps the child's rotation while its parent's
// twist is scaled.
const skeleton::Skeleton* SkeletonOf(const Human& human) { return human.m_Skeleton.IsNull() ? nullptr : human.m_Skeleton.Get(); }

// An out-of-range bone number gives -1, and an unmapped bone gives its negative entry, so callers
// need one test for both.
int32_t NodeOf(const Human& human, int bone) { return bone >= 0 && bone < kLastBone ? human.m_HumanBoneIndex[bone] : -1; }

// Null covers a negative node, one past the skeleton's count and a node with no axes entry.
const math::Axes* AxesOfNode(const Human& human, int32_t node)
{
    const skeleton::Skeleton* sk = SkeletonOf(human);
    if (sk == nullptr || node < 0 || static_cast<uint32_t>(node) >= sk->m_Count)
        return nullptr;
    const int32_t id = sk->m_Node[node].m_AxesId;
    return id >= 0 && static_cast<uint32_t>(id) < sk->m_AxesCount ? &sk->m_AxesArray[id] : nullptr;
}

// Needs a skeleton and a valid node; callers test both first. A negative result marks a node with
// no parent.
int32_t ParentOf(const Human& human, int32_t node) { return SkeletonOf(human)->m_Node[node].m_ParentId; }

float4 Cross3(const float4& a, const float4& b) { return math::cross(a, b); }
float Dot3(const float4& a, const float4& b) { return math::dot3(a, b).tofloat(); }
float Length3(const float4& a) { return std::sqrt(Dot3(a, a)); }

struct Goals
{
    int top, middle, end;
};
// Legs come first: FullBodySolve takes g < 2 to mean a leg when it picks the stretch limit.
const Goals kGoalBones[kLastGoal] = {{kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                     {kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                     {kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                     {kRightUpperArm, kRightLowerArm, kRightHand}};

// The state shared by the stages of one FullBodySolve call. It owns nothing, so the human and both
// poses must outlive it.
struct Solver
{
    const Human& human;
    const skeleton::Skeleton* sk;
    SkeletonPose* lp;
    SkeletonPose* gp;

    // Rebuilds globals from locals along one chain; callers pass the descendant first and the
    // ancestor last. The ancestor's own parent must already be current.
    void Chain(int32_t from, int32_t to) { skeleton::SkeletonPoseComputeGlobal(sk, lp, gp, from, to); }
    // The delta is multiplied on the left, so it turns the node about world axes. The local
    // rotation is then derived from the new global one, which needs the parent's global rotation
    // to be current. Nodes below keep their old globals until the next Chain.
    void Apply(const float4& delta, int32_t node)
    {
        gp->m_X[node].q = math::normalize(math::quatMul(delta, gp->m_X[node].q));
        skeleton::SkeletonPoseComputeLocalQ(sk, gp, lp, node, node);
    }
    float4 HeadRotation(int32_t head) { return AddAxis(human, head, gp->m_X[head].q); }
    // Takes the midpoint of the eyes' reference translations as an offset from the head and
    // carries it along with the head. Without both eyes or a reference pose, the head's own
    // position stands in.
    float4 EyePoint(int32_t head)
    {
        const int32_t left = NodeOf(human, kLeftEye), right = NodeOf(human, kRightEye);
        const math::xform& h = gp->m_X[head];
        if (left < 0 || right < 0 || human.m_SkeletonPose.IsNull())
            return h.t;
        const SkeletonPose& reference = *human.m_SkeletonPose;
        const float4 middle = (reference.m_X[left].t + reference.m_X[right].t) * math::float1(0.5f);
        return h.t + math::quatMulVec(h.q, h.s * middle);
    }
};

// The rotation of `end` relative to `middle`'s parent, with that parent's work rotation the identity.
float4 RelativeRotation(const Human& human, SkeletonPose* local, SkeletonPose* work, int32_t middle, int32_t end)
{
    const skeleton::Skeleton* sk = SkeletonOf(human);
    const int32_t parent = ParentOf(human, middle);
    // With the parent at identity, the walk from middle to end yields a rotation free of
    // everything above the limb. The identity stays in the work pose, and KeepEnd depends on it.
    if (parent >= 0)
        work->m_X[parent].q = math::quatIdentity();
    skeleton::SkeletonPoseComputeGlobalQ(sk, local, work, end, middle);
    return work->m_X[end].q;
}

// `end` keeps the rotation `e` relative to `middle`'s parent after `middle` changed.
void KeepEnd(const Human& human, SkeletonPose* local, SkeletonPose* work, int32_t middle, int32_t end, const float4& e)
{
    // Must follow RelativeRotation for the same middle bone and work pose, so that `e` and the
    // rebuilt work rotations share one frame.
    const skeleton::Skeleton* sk = SkeletonOf(human);
    skeleton::SkeletonPoseComputeGlobalQ(sk, local, work, end, middle);
    // Replaces the rotation that followed the changed middle bone; the local one is then solved
    // against the end's parent.
    work->m_X[end].q = e;
    skeleton::SkeletonPoseComputeLocalQ(sk, work, local, end, end);
}
} // namespace

float4 AddAxis(const Human& human, int32_t node, const float4& q)
{
    const math::Axes* axes = AxesOfNode(human, node);
    return math::normalize(axes ? math::quatMul(q, axes->m_PostQ) : q);
}

// Undoes AddAxis, since a unit quaternion times its conjugate is the identity. A node without axes
// passes through both, merely normalised.
float4 RemoveAxis(const Human& human, int32_t node, const float4& q)
{
    const math::Axes* axes = AxesOfNode(human, node);
    return math::normalize(axes ? math::quatMul(q, math::quatConj(axes->m_PostQ)) : q);
}

float4 GetLookAtDeltaQ(const float4& pivot, const float4& eyePosition, const float4& eyeRotation, const float4& eyeAxis,
                       const float4& target, float weight)
{
    const float d = Length3(target - eyePosition);
    // The point on the line of sight as far away as the target. The axis is negated, so passing +y
    // means the eye looks along -y of its axis frame.
    const float4 look = eyePosition - math::quatMulVec(eyeRotation, eyeAxis * math::float1(d));
    const float4 a = look - pivot, b = target - pivot;
    const float squared = Dot3(a, a) * Dot3(b, b);
    const float4 axis = Cross3(a, b);
    // Cross product plus dot product and lengths gives the half-angle quaternion without
    // trigonometry: perpendicular unit vectors give a vector part of length 1 and w = 1, which
    // normalises to 90 degrees.
    const float4 q = math::normalize(float4(axis.v[0], axis.v[1], axis.v[2], Dot3(a, b) + (squared > 0 ? std::sqrt(squared) : 0.0f)));
    // Scaling the vector part scales the tangent of the half angle, not the angle: 90 degrees at
    // weight 0.5 becomes about 53. Weight 0 leaves no turn.
    return math::normalize(float4(weight * q.v[0], weight * q.v[1], weight * q.v[2], q.v[3]));
}

float4 ClampLookAtTarget(const float4& eye, const float4& headAxisRotation, const float4& target, float k)
{
    const float4 v = target - eye;
    const float d = Length3(v);
    // The head looks along -y of its axis frame; the vector is given the target's distance so the
    // two can be compared.
    const float4 l = math::quatMulVec(headAxisRotation, float4(0, -d, 0, 0));
    float4 u = math::quatArcRotate(l, v);
    // Both signs are the same rotation; a non-negative w picks the turn of at most 180 degrees,
    // which the cone test below relies on.
    if (u.v[3] < 0)
        u = -u;
    // Cosine of half the cone's angle: k = 0.5 allows 90 degrees from the line of sight, so c =
    // cos(45) = 0.707. k = 1 closes the cone entirely.
    const float c = std::cos((1 - k) * 180 * 0.017453292f * 0.5f);
    // A larger w means a smaller turn, so a target inside the cone is returned unchanged.
    if (!(c > u.v[3]))
        return target;
    // Pull the rotation from the line of sight toward the target back onto the cone.
    const float a = (c - u.v[3]) / c;
    // At the cone's edge a = 0 and the turn stays as it is. The further outside, the more it
    // shrinks: a target straight behind has w = 0, so a = 1 and it lands on the line of sight.
    const float4 x(u.v[0] * (1 - a), u.v[1] * (1 - a), u.v[2] * (1 - a), 0);
    const float w = c + (1 - c) * a;
    // Turns l by the quaternion (x, w), written out as vector terms, and moves it back to the eye.
    return eye + l * math::float1(2 * w * w - 1) + Cross3(x, l) * math::float1(2 * w) + x * math::float1(2 * Dot3(x, l));
}

void FullBodySolve(const Human* humanPtr, HumanPose& pose, SkeletonPose* lp, SkeletonPose* gp, SkeletonPose* wp)
{
    // Any missing input leaves the poses untouched.
    if (humanPtr == nullptr || SkeletonOf(*humanPtr) == nullptr || lp == nullptr || gp == nullptr || wp == nullptr)
        return;
    const Human& human = *humanPtr;
    Solver s{human, SkeletonOf(human), lp, gp};
    // The weight lanes are x for the clamp, y for the body, z for the head and w for the eyes,
    // each limited to 0..1.
    const float k = std::clamp(pose.m_LookAtWeight.v[0], 0.0f, 1.0f);
    const float wb = std::clamp(pose.m_LookAtWeight.v[1], 0.0f, 1.0f);
    const float wh = std::clamp(pose.m_LookAtWeight.v[2], 0.0f, 1.0f);
    const float we = std::clamp(pose.m_LookAtWeight.v[3], 0.0f, 1.0f);
    const int32_t head = NodeOf(human, kHead), spine = NodeOf(human, kSpine), chest = NodeOf(human, kChest);
    const int32_t neck = NodeOf(human, kNeck), hips = NodeOf(human, kHips);
    float4 target = pose.m_LookAtPosition;
    const float4 up(0, 1, 0, 0);
    // Without a head or spine the look-at stages are skipped, but the limb goals below still run.
    if (head >= 0 && spine >= 0)
    {
        if (k > 0)
            target = ClampLookAtTarget(s.EyePoint(head), s.HeadRotation(head), target, k);
        if (wb > 0)
        {
            // With a chest, the spine takes half the weight and the chest then applies the full
            // weight to what remains: wb = 0.8 gives 0.4, then 0.8.
            const float spineWeight = chest >= 0 ? wb / 2 : wb;
            s.Apply(GetLookAtDeltaQ(gp->m_X[spine].t, gp->m_X[head].t, s.HeadRotation(head), up, target, spineWeight), spine);
            if (chest >= 0)
            {
                // The spine's turn moved the chest and head, so their globals are rebuilt before
                // the error is measured again.
                s.Chain(head, spine);
                s.Apply(GetLookAtDeltaQ(gp->m_X[chest].t, gp->m_X[head].t, s.HeadRotation(head), up, target, wb), chest);
            }
        }
        if (wh > 0)
        {
            s.Chain(head, spine);
            if (neck >= 0)
                s.Apply(GetLookAtDeltaQ(gp->m_X[neck].t, s.EyePoint(head), s.HeadRotation(head), up, target, wh / 2), neck);
            // A fixed three passes, whatever error remains.
            for (int pass = 0; pass < 3; ++pass)
            {
                // Squaring makes partial weights gentler per pass: 0.5 applies a weight of 0.25
                // three times, each time to the error still left.
                s.Apply(GetLookAtDeltaQ(gp->m_X[head].t, s.EyePoint(head), s.HeadRotation(head), up, target, wh * wh), head);
                // Rebuilds the head from its new local rotation so the next pass measures from
                // there.
                s.Chain(head, head);
            }
        }
        if (we > 0)
            for (int bone : {kLeftEye, kRightEye})
            {
                const int32_t eye = NodeOf(human, bone);
                if (eye < 0)
                    continue;
                // The body, neck and head stages may have moved the eye, so the whole chain from
                // the spine is rebuilt.
                s.Chain(eye, spine);
                const float4 at = gp->m_X[eye].t;
                // The eye turns about its own position, and the negated axis makes +x of its axis
                // frame the line of sight.
                s.Apply(GetLookAtDeltaQ(at, at, AddAxis(human, eye, gp->m_X[eye].q), float4(-1, 0, 0, 0), target, we), eye);
            }
    }
    if (hips < 0)
        return;
    // Positions are solved for the limbs before any end rotation, because bending a limb also
    // turns the hand or foot at its end.
    for (int g = 0; g < kLastGoal; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        const int32_t top = NodeOf(human, kGoalBones[g].top), middle = NodeOf(human, kGoalBones[g].middle);
        const int32_t end = NodeOf(human, kGoalBones[g].end);
        // Written as a negated test so that a NaN weight is skipped along with zero and negative
        // ones.
        if (!(goal.m_WeightT > 0) || top < 0 || middle < 0 || end < 0)
            continue;
        const float w = std::min(goal.m_WeightT, 1.0f);
        // The look-at stages may have moved the spine under the arms, so globals are rebuilt from
        // the hips.
        s.Chain(end, hips);
        // The length step aims at a point blended by the weight, while the two-bone solve gets the
        // full goal and the weight separately.
        const float4 reach = gp->m_X[end].t + (goal.m_X.t - gp->m_X[end].t) * math::float1(w);
        // The stretch allowance fades with the weight: a limit of 0.05 at weight 0.5 gives 0.025.
        const float stretch = w * (g < 2 ? human.m_LegStretch : human.m_ArmStretch);
        skeleton::Skeleton2BoneAdjustLength(s.sk, top, middle, end, reach, stretch, lp, gp);
        // The solve must see the limb as the length step left it, so globals are rebuilt from the
        // top bone down.
        s.Chain(end, top);
        skeleton::Skeleton2BoneIK(s.sk, top, middle, end, goal.m_X.t, w, lp, gp);
    }
    for (int g = 0; g < kLastGoal; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        const int32_t end = NodeOf(human, kGoalBones[g].end);
        // The top bone is not needed for a rotation, but the middle one is, since it takes over
        // twist from the end.
        if (!(goal.m_WeightR > 0) || end < 0 || NodeOf(human, kGoalBones[g].middle) < 0)
            continue;
        const float w = std::min(goal.m_WeightR, 1.0f);
        s.Chain(end, hips);
        const float4 c = AddAxis(human, end, gp->m_X[end].q);
        // A quaternion and its negative are the same rotation; matching signs makes the blend go
        // the short way round.
        const float sign = math::dot(c, goal.m_X.q).tofloat() < 0 ? -1.0f : 1.0f;
        // A straight blend, then normalised. Goal rotations are in the axis frame, so the result
        // goes back through RemoveAxis before it is used.
        const float4 q = math::normalize(c + (goal.m_X.q * math::float1(sign) - c) * math::float1(w));
        ReachGoalRotation(human, RemoveAxis(human, end, q), g, lp, gp, wp);
    }
}

void ReachGoalRotation(const Human& human, const float4& rotation, int goal, SkeletonPose* local, SkeletonPose* global,
                       SkeletonPose* work)
{
    const int32_t n = NodeOf(human, kGoalBones[goal].end);
    if (n < 0)
        return;
    const int32_t parent = ParentOf(human, n);
    // The parent's global rotation must be current. FullBodySolve rebuilds the chain just before;
    // the global pose is read here, not updated.
    const float4 parentQ = parent >= 0 ? global->m_X[parent].q : math::quatIdentity();
    local->m_X[n].q = math::normalize(math::quatMul(math::quatConj(parentQ), rotation));
    HumanFixEndDoF(human, local, work, kGoalBones[goal].middle, kGoalBones[goal].end);
}

// Moves the end bone's twist onto the middle bone, while the end keeps its rotation relative to
// the middle's parent.
void HumanFixEndDoF(const Human& human, SkeletonPose* local, SkeletonPose* work, int middleBone, int endBone)
{
    const int32_t m = NodeOf(human, middleBone), e = NodeOf(human, endBone);
    const math::Axes* axesM = AxesOfNode(human, m);
    const math::Axes* axesE = AxesOfNode(human, e);
    if (m < 0 || e < 0 || axesM == nullptr || axesE == nullptr)
        return;
    const skeleton::Skeleton* sk = SkeletonOf(human);
    const float4 endRelative = RelativeRotation(human, local, work, m, e);
    const float4 m0 = local->m_X[m].q;
    // Pre rotation times the conjugate of the post rotation is a bone's zero pose.
    const float4 zm = math::normalize(math::quatMul(axesM->m_PreQ, math::quatConj(axesM->m_PostQ)));
    const float4 ze = math::normalize(math::quatMul(axesE->m_PreQ, math::quatConj(axesE->m_PostQ)));
    // Both local rotations are overwritten only for the measurement; the steps below replace them,
    // so nothing may return in between.
    local->m_X[m].q = zm;
    local->m_X[e].q = ze;
    skeleton::SkeletonPoseComputeGlobalQ(sk, local, work, e, m);
    // The middle bone takes over all of the end's rotation beyond its zero pose...
    local->m_X[m].q = math::normalize(math::quatMul(math::quatMul(endRelative, math::quatConj(work->m_X[e].q)), zm));
    // ...of which only the twist about its own axis remains.
    skeleton::SkeletonAlign(sk, m0, local->m_X[m].q, m);
    // Also replaces the zero pose written to the end bone above with a rotation that makes up for
    // the middle's new twist.
    KeepEnd(human, local, work, m, e, endRelative);
}

void HumanFixTwist(const Human& human, SkeletonPose* local, SkeletonPose* work, int bone, int childBone, float factor)
{
    const int32_t a = NodeOf(human, bone), b = NodeOf(human, childBone);
    if (a < 0 || b < 0 || AxesOfNode(human, a) == nullptr)
        return;
    const skeleton::Skeleton* sk = SkeletonOf(human);
    const float4 childRelative = RelativeRotation(human, local, work, a, b);
    const float4 a0 = local->m_X[a].q;
    float4 v = skeleton::SkeletonGetDoF(sk, local, a);
    // Lane x is the twist: 0.6 at factor 0.5 becomes 0.3. Factor 1 keeps the twist and 0 removes
    // it from this bone.
    v.v[0] *= factor;
    skeleton::SkeletonSetDoF(sk, local, v, a);
    // Limits the change from a0 to twist about the bone's own axis, as in HumanFixEndDoF.
    skeleton::SkeletonAlign(sk, a0, local->m_X[a].q, a);
    // The child takes up the twist its parent lost, so its rotation relative to the limb's parent
    // is unchanged.
    KeepEnd(human, local, work, a, b, childRelative);
}

void TwistSolve(const Human* human, SkeletonPose* local, SkeletonPose* work)
{
    if (human == nullptr || SkeletonOf(*human) == nullptr || local == nullptr || work == nullptr)
        return;
    // The lower bone of a limb comes before the upper one. The upper step hands twist down to the
    // lower bone, and in the opposite order that share would be scaled a second time.
    const struct
    {
        int bone, child;
        float factor;
    } steps[] = {{kLeftLowerArm, kLeftHand, human->m_ForeArmTwist},   {kLeftUpperArm, kLeftLowerArm, human->m_ArmTwist},
                 {kRightLowerArm, kRightHand, human->m_ForeArmTwist}, {kRightUpperArm, kRightLowerArm, human->m_ArmTwist},
                 {kLeftLowerLeg, kLeftFoot, human->m_LegTwist},       {kLeftUpperLeg, kLeftLowerLeg, human->m_UpperLegTwist},
                 {kRightLowerLeg, kRightFoot, human->m_LegTwist},     {kRightUpperLeg, kRightLowerLeg, human->m_UpperLegTwist}};
    for (const auto& step : steps)
        HumanFixTwist(*human, local, work, step.bone, step.child, step.factor);
}
} // namespace human
} // namespace kinemor

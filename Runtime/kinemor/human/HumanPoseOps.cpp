// Human poses: vocabulary, pose arithmetic and layers, mirroring, missing bones, muscle values to
// skeleton rotations, mass centre and orientation, and retargeting.
//
// Sections: vocabulary and mask · pose arithmetic · mirror, blend and layers · skeleton · retargeting
#include "Runtime/kinemor/human/HumanPoseOps.h"

#include <algorithm>

#include "Runtime/kinemor/hand/HandPoseOps.h"
#include "Runtime/kinemor/math/LinearScaleBlend.h"
#include "Runtime/kinemor/math/XformOps.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"

namespace kinemor
{
namespace human
{
using math::float1;
using math::float4;
using math::xform;

// ---- Vocabulary and mask ----

namespace
{
// Combines human poses by adding, weighting, blending, layering and mirroring, and turns their
// muscle values into skeleton rotations. Muscles are addressed by plain index, so the names,
// mirror ranges, missing-bone folds and kBone2DoF all rest on one order. RetargetTo ties the parts
// together: it places root and goals, folds the muscles of absent bones into neighbours, writes
// local rotations, computes globals and re-centres the hips on the body's mass. Root and goals are
// transforms and combine by multiplication, while muscles and fingers are plain numbers.
const char* const kBoneNames[kLastBone] = {
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw"};

// The order is a contract: 0-5 spine and chest, 6-11 neck and head, 12-17 eyes and jaw, 18-25 left
// leg, 26-33 right leg, 34-42 left arm, 43-51 right arm. Left and right limbs list their muscles
// in the same sequence, so mirroring can swap whole ranges.
const char* const kMuscleNames[kLastDoF] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right",
    "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out",
    "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back",
    "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out",
    "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back",
    "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down",
    "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back",
    "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up",
    "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up",
    "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out",
    "Right Hand Down-Up", "Right Hand In-Out"};

// Front-back bends keep their sign in a mirror; left-right bends and twists change it.
const float kBodyDoFMirror[6] = {1, -1, -1, 1, -1, -1};
// Entry i belongs to muscle 6 + i, so the last one flips muscle 17, the jaw's left-right value.
const float kHeadDoFMirror[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};

// Unit quaternions in goal order; both feet share one, while the hands differ.
const float4 kGoalOrientationOffset[kLastGoal] = {
    float4(0.5f, -0.5f, 0.5f, 0.5f), float4(0.5f, -0.5f, 0.5f, 0.5f), float4(0.707107f, 0, 0.707107f, 0),
    float4(0, 0.707107f, 0, 0.707107f)};

// Per goal: the goal bone's index, whose axes give the foot's length.
const int kGoalBone[kLastGoal] = {kLeftFoot, kRightFoot, kLeftHand, kRightHand};

// Counts finger values, 20 per hand, not fingers.
const int kFingerCount = HandPose::kLastDoF;
} // namespace

// Muscles that drive a bone's x, y and z values; -1 holds that axis at zero. The left lower leg,
// bone 3, has {22, -1, 21}: twist on x, nothing on y, stretch on z. Hips have no muscles. The rows
// follow the Bones enum and the numbers follow kMuscleNames, so a change to either must be made
// here too.
const int32_t kBone2DoF[kLastBone][3] = {
    {-1, -1, -1}, {20, 19, 18}, {28, 27, 26}, {22, -1, 21}, {30, -1, 29}, {-1, 24, 23}, {-1, 32, 31},
    {2, 1, 0},    {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {-1, 35, 34}, {-1, 44, 43}, {38, 37, 36},
    {47, 46, 45}, {40, -1, 39}, {49, -1, 48}, {-1, 42, 41}, {-1, 51, 50}, {-1, -1, 25}, {-1, -1, 33},
    {-1, 13, 12}, {-1, 15, 14}, {-1, 17, 16}};

// The name lookups and the goal offset index their tables without a range check.
const char* BoneName(int bone) { return kBoneNames[bone]; }
const char* MuscleName(int muscle) { return kMuscleNames[muscle]; }
float4 HumanGetGoalOrientationOffset(int goal) { return kGoalOrientationOffset[goal]; }

HumanPoseMask FullHumanPoseMask()
{
    HumanPoseMask mask;
    mask.set_all();
    return mask;
}

bool MaskHasLegs(const HumanPoseMask& mask)
{
    // Muscles 18 to 33 are both legs, and one missing muscle is enough to answer false. The foot
    // goals' mask bits are not consulted.
    for (int muscle = 18; muscle <= 33; ++muscle)
        if (!mask.test(kMaskDoFStartIndex + muscle))
            return false;
    return true;
}

// ---- Pose arithmetic ----

void HumanPoseClear(HumanPose& pose)
{
    // Resets transforms and values only: goal weights, look-at data and the hands' grab fields
    // keep what they held.
    pose.m_RootX = xform();
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = xform();
    std::fill(pose.m_DoFArray, pose.m_DoFArray + kLastDoF, 0.0f);
    std::fill(pose.m_LeftHandPose.m_DoFArray, pose.m_LeftHandPose.m_DoFArray + kFingerCount, 0.0f);
    std::fill(pose.m_RightHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray + kFingerCount, 0.0f);
}

void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    std::copy(source.m_DoFArray, source.m_DoFArray + kLastDoF, destination.m_DoFArray);
    hand::HandPoseCopy(&source.m_LeftHandPose, &destination.m_LeftHandPose);
    hand::HandPoseCopy(&source.m_RightHandPose, &destination.m_RightHandPose);
    // RetargetTo uses this exit to take muscles and fingers from a second pose without losing the
    // root and goals it has already placed.
    if (musclesOnly)
        return;
    // Goals copy their transform alone; the destination's goal weights and look-at data stay.
    destination.m_RootX = source.m_RootX;
    for (int g = 0; g < kLastGoal; ++g)
        destination.m_GoalArray[g].m_X = source.m_GoalArray[g].m_X;
}

namespace
{
void CopyFingers(HandPose& destination, const HandPose& source, bool copy)
{
    for (int i = 0; i < kFingerCount; ++i)
        destination.m_DoFArray[i] = copy ? source.m_DoFArray[i] : 0.0f;
}
} // namespace

// Parts outside the mask are reset to zero or a default transform, not left as they were. A caller
// that wants to keep them needs HumanPoseAddOverrideLayer.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (mask.all())
    {
        HumanPoseCopy(destination, source, false);
        return;
    }
    for (int m = 0; m < kLastDoF; ++m)
        destination.m_DoFArray[m] = mask.test(kMaskDoFStartIndex + m) ? source.m_DoFArray[m] : 0.0f;
    CopyFingers(destination.m_LeftHandPose, source.m_LeftHandPose, mask.test(kMaskLeftHand));
    CopyFingers(destination.m_RightHandPose, source.m_RightHandPose, mask.test(kMaskRightHand));
    for (int g = 0; g < kLastGoal; ++g)
        destination.m_GoalArray[g].m_X = mask.test(kMaskGoalStartIndex + g) ? source.m_GoalArray[g].m_X : xform();
    destination.m_RootX = mask.test(kMaskRootIndex) ? source.m_RootX : xform();
}

namespace
{
// out = a (op) b over every muscle and finger value.
template<class Op>
void CombineValues(HumanPose& out, const HumanPose& a, const HumanPose& b, Op op)
{
    // Each element is read before it is written, so out may be the same pose as a or b;
    // HumanPoseBlend accumulates that way.
    for (int m = 0; m < kLastDoF; ++m)
        out.m_DoFArray[m] = op(a.m_DoFArray[m], b.m_DoFArray[m]);
    for (int i = 0; i < kFingerCount; ++i)
    {
        out.m_LeftHandPose.m_DoFArray[i] = op(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
        out.m_RightHandPose.m_DoFArray[i] = op(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
    }
}

// The difference is expressed in b's frame, inverse(b) * a, so multiplying b by it gives a back
// when scales are 1. With b unrotated at x = 1 and a at x = 3, it is 2 along x. The scale is set
// to 1, not divided.
xform SubtractX(const xform& a, const xform& b)
{
    const float4 inverse = math::quatConj(b.q);
    return xform(math::quatMulVec(inverse, a.t - b.t), math::normalize(math::quatMul(inverse, a.q)),
                 float4(1, 1, 1, 1));
}
} // namespace

void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    // The order matters for transforms: b is applied within a's frame. Adding the result of
    // HumanPoseSub(a, b) to b therefore needs b as the first operand.
    out.m_RootX = math::xformMul(a.m_RootX, b.m_RootX);
    for (int g = 0; g < kLastGoal; ++g)
        out.m_GoalArray[g].m_X = math::xformMul(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    CombineValues(out, a, b, [](float x, float y) { return x + y; });
}

void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    out.m_RootX = SubtractX(a.m_RootX, b.m_RootX);
    for (int g = 0; g < kLastGoal; ++g)
        out.m_GoalArray[g].m_X = SubtractX(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    CombineValues(out, a, b, [](float x, float y) { return x - y; });
}

void HumanPoseWeight(HumanPose& out, const HumanPose& source, float weight)
{
    out.m_RootX = lsb::xformWeight(source.m_RootX, float1(weight));
    for (int g = 0; g < kLastGoal; ++g)
        out.m_GoalArray[g].m_X = lsb::xformWeight(source.m_GoalArray[g].m_X, float1(weight));
    // The operation ignores its second input, so the source is simply passed twice.
    CombineValues(out, source, source, [weight](float x, float) { return x * weight; });
}

// ---- Mirror, blend and layers ----

void HumanPoseMirror(HumanPose& out, const HumanPose& pose)
{
    // Works in place when both are the same pose; otherwise the full copy also brings along the
    // look-at data and weights.
    if (&out != &pose)
        out = pose;
    // The central muscles have no partner on the other side, so they change sign instead of being
    // swapped.
    for (int m = 0; m < 6; ++m)
        out.m_DoFArray[m] *= kBodyDoFMirror[m];
    for (int m = 0; m < 12; ++m)
        out.m_DoFArray[6 + m] *= kHeadDoFMirror[m];
    // Swaps muscles 34-42 with 43-51, the arms, and then 18-25 with 26-33, the legs. Limb values
    // are not negated, because they are already expressed per side.
    std::swap_ranges(out.m_DoFArray + 34, out.m_DoFArray + 43, out.m_DoFArray + 43);
    std::swap_ranges(out.m_DoFArray + 18, out.m_DoFArray + 26, out.m_DoFArray + 26);
    // Only the transforms trade places; the weights stay with their goal index.
    std::swap(out.m_GoalArray[kLeftFootGoal].m_X, out.m_GoalArray[kRightFootGoal].m_X);
    std::swap(out.m_GoalArray[kLeftHandGoal].m_X, out.m_GoalArray[kRightHandGoal].m_X);
    for (int g = 0; g < kLastGoal; ++g)
    {
        xform& x = out.m_GoalArray[g].m_X;
        x = math::mirrorX(x);
        // These quaternions are half turns, about y for a foot and about z for a hand, applied in
        // the goal's own frame after the reflection. The test needs the foot goals to come before
        // the hand goals.
        const float4 turn = g < kLeftHandGoal ? float4(0, 1, 0, 0) : float4(0, 0, 1, 0);
        x.q = math::normalize(math::quatMul(x.q, turn));
    }
    out.m_RootX = math::mirrorX(out.m_RootX);
    std::swap_ranges(out.m_LeftHandPose.m_DoFArray, out.m_LeftHandPose.m_DoFArray + kFingerCount,
                     out.m_RightHandPose.m_DoFArray);
}

namespace
{
void AccumulateX(xform& sum, const xform& x, float weight)
{
    sum.t += x.t * float1(weight);
    // Flips a quaternion that points away from the sum, since q and -q are one rotation but would
    // cancel. On the first pose the sum is zero, the dot product is 0 and the weight keeps its
    // sign.
    const float signedWeight = math::dot(sum.q, x.q).tofloat() < 0 ? -weight : weight;
    sum.q += x.q * float1(signedWeight);
    sum.s = lsb::scaleAdd(sum.s, x.s, float1(weight));
}
} // namespace

void HumanPoseBlend(HumanPose& out, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    // Rotations start from an all-zero quaternion because they are summed and normalised at the
    // end. The output is cleared before the inputs are read, so it must not be one of them.
    const xform zero(float4(0, 0, 0, 0), float4(0, 0, 0, 0), lsb::scaleInit());
    out.m_RootX = zero;
    for (HumanGoal& goal : out.m_GoalArray)
        goal.m_X = zero;
    CombineValues(out, out, out, [](float, float) { return 0.0f; });

    float sum = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        const HumanPose& pose = *poses[i];
        CombineValues(out, out, pose, [w](float x, float y) { return x + y * w; });
        AccumulateX(out.m_RootX, pose.m_RootX, w);
        for (int g = 0; g < kLastGoal; ++g)
            AccumulateX(out.m_GoalArray[g].m_X, pose.m_GoalArray[g].m_X, w);
        sum += w;
    }
    // Weight missing from 1 goes to the identity rotation: 0.3 + 0.5 leaves 0.2. A sum above 1
    // leaves none. With no poses, w = 1 keeps the normalisation valid and yields the identity.
    const float4 rest(0, 0, 0, std::clamp(1 - sum, 0.0f, 1.0f));
    out.m_RootX.q = math::normalize(out.m_RootX.q + rest);
    for (HumanGoal& goal : out.m_GoalArray)
        goal.m_X.q = math::normalize(goal.m_X.q + rest);
}

void HumanPoseAddOverrideLayer(HumanPose& pose, const HumanPose& layer, float weight, const HumanPoseMask& mask)
{
    // The negated test also skips a NaN weight.
    if (!(weight > 0))
        return;
    const bool full = weight >= 1;
    // From weight 1 up the layer's value is taken exactly, so larger weights do not overshoot. At
    // 0.25, a value of 1 under a layer of 0 becomes 0.75.
    auto mix = [&](float& value, float over) { value = full ? over : (1 - weight) * value + weight * over; };
    for (int m = 0; m < kLastDoF; ++m)
        if (mask.test(kMaskDoFStartIndex + m))
            mix(pose.m_DoFArray[m], layer.m_DoFArray[m]);
    for (int i = 0; i < kFingerCount; ++i)
    {
        if (mask.test(kMaskLeftHand))
            mix(pose.m_LeftHandPose.m_DoFArray[i], layer.m_LeftHandPose.m_DoFArray[i]);
        if (mask.test(kMaskRightHand))
            mix(pose.m_RightHandPose.m_DoFArray[i], layer.m_RightHandPose.m_DoFArray[i]);
    }
    // Transforms follow the same rule, but a partial weight goes through a transform blend rather
    // than a mix of single numbers.
    auto mixX = [&](xform& x, const xform& over) { x = full ? over : lsb::xformBlend(x, over, float1(weight)); };
    for (int g = 0; g < kLastGoal; ++g)
        if (mask.test(kMaskGoalStartIndex + g))
            mixX(pose.m_GoalArray[g].m_X, layer.m_GoalArray[g].m_X);
    if (mask.test(kMaskRootIndex))
        mixX(pose.m_RootX, layer.m_RootX);
}

void HumanPoseAddAdditiveLayer(HumanPose& pose, const HumanPose& layer, float weight, const HumanPoseMask& mask)
{
    if (!(weight > 0))
        return;
    // The layer holds differences, such as HumanPoseSub makes. Sums are not limited here, so a
    // value can leave the range of its inputs.
    for (int m = 0; m < kLastDoF; ++m)
        if (mask.test(kMaskDoFStartIndex + m))
            pose.m_DoFArray[m] += layer.m_DoFArray[m] * weight;
    for (int i = 0; i < kFingerCount; ++i)
    {
        if (mask.test(kMaskLeftHand))
            pose.m_LeftHandPose.m_DoFArray[i] += layer.m_LeftHandPose.m_DoFArray[i] * weight;
        if (mask.test(kMaskRightHand))
            pose.m_RightHandPose.m_DoFArray[i] += layer.m_RightHandPose.m_DoFArray[i] * weight;
    }
    auto add = [&](xform& x, const xform& difference) {
        // The weighted difference is multiplied on the right, in the pose's own frame, which
        // matches how HumanPoseAdd combines transforms.
        x = math::xformMul(x, lsb::xformWeight(difference, float1(weight)));
    };
    for (int g = 0; g < kLastGoal; ++g)
        if (mask.test(kMaskGoalStartIndex + g))
            add(pose.m_GoalArray[g].m_X, layer.m_GoalArray[g].m_X);
    if (mask.test(kMaskRootIndex))
        add(pose.m_RootX, layer.m_RootX);
}

void HumanPoseAdjustForMissingBones(const Human* human, HumanPose& pose)
{
    float* dof = pose.m_DoFArray;
    // Moves a muscle into a neighbour and zeroes the source, so a repeated call adds nothing more.
    auto fold = [dof](int into, int from, float factor) {
        dof[into] += factor * dof[from];
        dof[from] = 0;
    };
    // Neck muscles 6-8 go to the head's 9-11, and chest muscles 3-5 below go to the spine's 0-2,
    // in full and in matching order.
    if (human->m_HumanBoneIndex[kNeck] < 0)
        for (int i = 0; i < 3; ++i)
            fold(9 + i, 6 + i, 1);
    if (human->m_HumanBoneIndex[kChest] < 0)
        for (int i = 0; i < 3; ++i)
            fold(0 + i, 3 + i, 1);
    if (human->m_HumanBoneIndex[kLeftShoulder] < 0)
    {
        // Only a part of the shoulder's motion passes to the upper arm: 0.4 on muscle 34 adds 0.06
        // to muscle 36. The right side below uses the same factors.
        fold(36, 34, 0.15f);
        fold(37, 35, 0.28125f);
    }
    if (human->m_HumanBoneIndex[kRightShoulder] < 0)
    {
        fold(45, 43, 0.15f);
        fold(46, 44, 0.28125f);
    }
}

// ---- Skeleton ----

void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* local, int32_t bone)
{
    const int32_t node = human->m_HumanBoneIndex[bone];
    // The rig lacks this bone, so its muscles have no node to drive.
    if (node == -1)
        return;
    float4 values;
    for (int axis = 0; axis < 3; ++axis)
    {
        const int32_t muscle = kBone2DoF[bone][axis];
        // For the left lower arm, {40, -1, 39} gives x the twist, y zero and z the stretch.
        values[axis] = muscle == -1 ? 0.0f : pose.m_DoFArray[muscle];
    }
    skeleton::SkeletonSetDoF(human->m_Skeleton.Get(), local, values, node);
}

void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* local)
{
    // Starts after the hips, which have no muscles; their local transform stays as the caller set
    // it, and RetargetTo's second pass relies on that.
    for (int32_t bone = 1; bone < kLastBone; ++bone)
        Human2SkeletonPose(human, pose, local, bone);
    if (human->m_HasLeftHand && human->m_LeftHand)
        hand::Hand2SkeletonPose(human->m_LeftHand.Get(), human->m_Skeleton.Get(), &pose.m_LeftHandPose, local);
    if (human->m_HasRightHand && human->m_RightHand)
        hand::Hand2SkeletonPose(human->m_RightHand.Get(), human->m_Skeleton.Get(), &pose.m_RightHandPose, local);
}

namespace
{
// The global position of a bone's node; the origin for an unmapped bone, so damaged rigs read nothing
// outside the pose.
inline float4 BonePosition(const Human* human, const skeleton::SkeletonPose* global, int bone)
{
    const int32_t node = human->m_HumanBoneIndex[bone];
    return node < 0 ? float4(0, 0, 0, 0) : global->m_X.Get()[node].t;
}
inline bool HasBone(const Human* human, int bone) { return human->m_HumanBoneIndex[bone] >= 0; }
} // namespace

float4 HumanComputeBoneMassCenter(const Human* human, const skeleton::SkeletonPose* global, int32_t bone)
{
    // The numbers below are Bones values: 1 and 2 are the upper legs, 7 the spine, 13 and 14 the
    // upper arms. A missing neighbour would count as the origin and drag the average there, hence
    // the tests for chest, neck and shoulders.
    auto B = [&](int k) { return BonePosition(human, global, k); };
    const float1 half(0.5f), third(0.33333334f);
    switch (bone)
    {
        case kHips: return (B(1) + B(2) + B(7)) * third;
        case kLeftUpperLeg: return (B(1) + B(3)) * half;
        case kRightUpperLeg: return (B(2) + B(4)) * half;
        case kLeftLowerLeg: return (B(3) + B(5)) * half;
        case kRightLowerLeg: return (B(4) + B(6)) * half;
        case kSpine:
            // Without a chest the spine stands for the whole trunk, so the centre moves up toward
            // the arms; 0.1 + 2 * 0.45 = 1 keeps it an average.
            return HasBone(human, kChest) ? (B(7) + B(8)) * half : B(7) * float1(0.1f) + (B(13) + B(14)) * float1(0.45f);
        case kChest:
            if (HasBone(human, kNeck) && HasBone(human, kLeftShoulder) && HasBone(human, kRightShoulder))
                return (B(8) + B(9) + B(11) + B(12)) * float1(0.25f);
            // Used as soon as neck or either shoulder is missing, with the upper arms in their
            // place.
            return (B(8) + B(13) + B(14)) * third;
        case kNeck: return (B(9) + B(10)) * half;
        case kLeftShoulder: return (B(11) + B(13)) * half;
        case kRightShoulder: return (B(12) + B(14)) * half;
        case kLeftUpperArm: return (B(13) + B(15)) * half;
        case kRightUpperArm: return (B(14) + B(16)) * half;
        case kLeftLowerArm: return (B(15) + B(17)) * half;
        case kRightLowerArm: return (B(16) + B(18)) * half;
        // Head, feet, hands, toes, eyes and jaw count as points at their own node.
        default: return B(bone);
    }
}

float4 HumanComputeMassCenter(const Human* human, const skeleton::SkeletonPose* global)
{
    float4 sum(0, 0, 0, 0);
    float mass = 0;
    // Absent bones add neither position nor mass, so the centre is that of the bones the rig has.
    for (int bone = 0; bone < kLastBone; ++bone)
        if (HasBone(human, bone))
        {
            sum += HumanComputeBoneMassCenter(human, global, bone) * float1(human->m_HumanBoneMass[bone]);
            mass += human->m_HumanBoneMass[bone];
        }
    // No mass to weigh: the centre stays at the skeleton's root.
    if (!(mass > 0))
        return global->m_Count > 0 ? global->m_X.Get()[0].t : float4(0, 0, 0, 0);
    // Dividing by the summed mass means the masses need not be normalised: 2 at height 1 and 1 at
    // height 4 give height 2.
    return sum * float1(math::rcp(mass));
}

float4 HumanComputeOrientation(const Human* human, const skeleton::SkeletonPose* global)
{
    auto B = [&](int k) { return BonePosition(human, global, k); };
    const float1 half(0.5f);
    // Up runs from the middle of the upper legs to the middle of the upper arms. Those four bones
    // must be mapped, as a missing one would read as the origin.
    const float4 up = math::normalize((B(kLeftUpperArm) + B(kRightUpperArm)) * half -
                                      (B(kLeftUpperLeg) + B(kRightUpperLeg)) * half);
    // Adds the hip line and the shoulder line, so a twisted trunk gives a direction between the
    // two.
    const float4 right = math::normalize((B(kRightUpperLeg) - B(kLeftUpperLeg)) + (B(kRightUpperArm) - B(kLeftUpperArm)));
    const float4 z = math::normalize(math::cross(right, up));
    // The right direction need not be square to up, so x is rebuilt from up and z to get a proper
    // frame.
    const float4 x = math::cross(up, z);
    const float4 q = math::quatFromFrame(x, up, z);
    // Takes out the human's own root rotation, so the result is measured from that rather than
    // from the world axes.
    return math::normalize(math::quatMul(q, math::quatConj(human->m_RootX.q)));
}

// ---- Retargeting ----

namespace
{
// The body scale affects the child's translation, not its rotation or scale. With an unrotated,
// unscaled x at (1, 0, 0), a child at (0, 2, 0) and scale 0.5 end at (1, 1, 0).
inline xform Place(const xform& x, const xform& child, float scale)
{
    return xform(x.t + math::quatMulVec(x.q, x.s * (child.t * float1(scale))), math::normalize(math::quatMul(x.q, child.q)),
                 x.s * child.s);
}

// The length of the axes at a human bone's node, or 0 when the node or its axes are missing.
float BoneAxesLength(const Human* human, int bone)
{
    const int32_t node = human->m_HumanBoneIndex[bone];
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    if (node < 0 || skeleton == nullptr)
        return 0;
    const int32_t axes = skeleton->m_Node.Get()[node].m_AxesId;
    // A length of 0 makes the foot shift in RetargetTo vanish when axes are missing.
    return axes < 0 ? 0.0f : skeleton->m_AxesArray.Get()[axes].m_Length;
}
} // namespace

// Root and body centre come from the first pose; goals, final muscles and fingers come from the
// second when there is one. On return the global pose reflects the state before hips and node 0
// were rewritten, so it no longer matches the local pose.
void RetargetTo(const Human* human, const HumanPose& pose, const HumanPose* second, const xform& x, HumanPose& out,
                skeleton::SkeletonPose* local, skeleton::SkeletonPose* global)
{
    HumanPoseCopy(out, pose, false);
    const float k = human->m_Scale;
    out.m_RootX = Place(x, pose.m_RootX, k);
    const HumanPose& goals = second ? *second : pose;
    for (int g = 0; g < kLastGoal; ++g)
    {
        xform& goal = out.m_GoalArray[g].m_X;
        goal = Place(x, goals.m_GoalArray[g].m_X, k);
        // Moves a foot goal along its own negative x axis by the foot's axes length: 0.1 at scale
        // 2 shifts it by 0.2.
        if (g == kLeftFootGoal || g == kRightFootGoal)
            goal.t += math::quatMulVec(goal.q, float4(-BoneAxesLength(human, kGoalBone[g]) * goal.s.x(), 0, 0, 0));
    }

    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    // Starts from the reference pose so that nodes without muscles still have valid transforms.
    skeleton::SkeletonPoseCopy(human->m_SkeletonPose.Get(), local);
    // The fold must come before the rotations are written, or the motion of absent bones would be
    // lost.
    HumanPoseAdjustForMissingBones(human, out);
    Human2SkeletonPose(human, out, local);
    skeleton::SkeletonPoseComputeGlobal(skeleton, local, global);

    // Measured on the freshly computed global pose, so this must follow the muscle step and
    // precede the hips' rewrite.
    const float4 center = HumanComputeMassCenter(human, global);
    const float4 inverse = math::quatConj(HumanComputeOrientation(human, global));
    const int32_t hips = human->m_HumanBoneIndex[kHips];
    xform* l = local->m_X.Get();
    if (hips >= 0)
    {
        const xform& g = global->m_X.Get()[hips];
        // Expresses the hips relative to the mass centre and body orientation, so that the root
        // transform places the body's centre rather than its hips. Hips at height 0.9 under a
        // centre at 1.0 get an offset of -0.1 when the orientation is the identity.
        l[hips] = xform(math::quatMulVec(inverse, g.t - center), math::normalize(math::quatMul(inverse, g.q)), g.s);
    }
    if (second)
    {
        HumanPoseCopy(out, *second, true);
        // The copy brought in unfolded muscles, so the fold is needed again. The hips keep their
        // transform from above, since this pass does not write them.
        HumanPoseAdjustForMissingBones(human, out);
        Human2SkeletonPose(human, out, local);
    }
    // Node 0 carries the placed root and is written last, after the centre has been measured
    // without it.
    l[0] = out.m_RootX;
}
} // namespace human
} // namespace kinemor

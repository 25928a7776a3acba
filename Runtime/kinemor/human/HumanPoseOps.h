// Human poses: the muscle and bone vocabulary, the 59-bit pose mask, combining poses (clear, copy, add,
// subtract, weight, mirror, blend, override and additive layers), folding missing bones, muscle values to
// skeleton rotations, the body's mass centre and orientation, and retargeting onto a human skeleton.
// Nothing here allocates or reports.
#pragma once

#include "Runtime/kinemor/Bitset.h"
#include "Runtime/kinemor/human/Human.h"
#include "Runtime/kinemor/human/HumanPose.h"

namespace kinemor
{
namespace human
{
enum Goal { kLeftFootGoal, kRightFootGoal, kLeftHandGoal, kRightHandGoal };

// Bit 0 the root, 1 + m muscle m, 53 + g goal g, 57 and 58 the left and right hand's fingers.
enum
{
    kMaskRootIndex = 0,
    kMaskDoFStartIndex = 1,
    kMaskGoalStartIndex = kMaskDoFStartIndex + kLastDoF,
    kMaskLeftHand = kMaskGoalStartIndex + kLastGoal,
    kMaskRightHand = kMaskLeftHand + 1,
    kLastMaskIndex = kMaskRightHand + 1
};
typedef bitset<kLastMaskIndex> HumanPoseMask;
HumanPoseMask FullHumanPoseMask();
// All 16 leg muscles (18 to 33) present.
bool MaskHasLegs(const HumanPoseMask& mask);

const char* BoneName(int bone);
const char* MuscleName(int muscle);
// The muscle driving each axis (x twist, y, z) of a human bone, or -1.
extern const int32_t kBone2DoF[kLastBone][3];
math::float4 HumanGetGoalOrientationOffset(int goal);

void HumanPoseClear(HumanPose& pose);
// Muscles and fingers; unless musclesOnly, also the root and goal transforms. Look-at, goal weights and
// the hands' other fields are never copied.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly = false);
// Set bits copy, clear bits zero (muscles, fingers) or reset to the identity (root, goals).
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& out, const HumanPose& source, float weight);
// Mirrors in place; both arguments name the same pose.
void HumanPoseMirror(HumanPose& out, const HumanPose& pose);
void HumanPoseBlend(HumanPose& out, const HumanPose* const* poses, const float* weights, uint32_t count);
void HumanPoseAddOverrideLayer(HumanPose& pose, const HumanPose& layer, float weight, const HumanPoseMask& mask);
void HumanPoseAddAdditiveLayer(HumanPose& pose, const HumanPose& layer, float weight, const HumanPoseMask& mask);
// Folds the muscles of bones the rig lacks (neck, chest, shoulders) into their neighbours.
void HumanPoseAdjustForMissingBones(const Human* human, HumanPose& pose);

// One bone's local rotation from its muscles; nothing for an unmapped bone.
void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* local, int32_t bone);
// Bones 1 to 23, then the mapped hands.
void Human2SkeletonPose(const Human* human, const HumanPose& pose, skeleton::SkeletonPose* local);

math::float4 HumanComputeBoneMassCenter(const Human* human, const skeleton::SkeletonPose* global, int32_t bone);
// The mass-weighted centre of the mapped bones; with no mass at all, the skeleton root's position.
math::float4 HumanComputeMassCenter(const Human* human, const skeleton::SkeletonPose* global);
math::float4 HumanComputeOrientation(const Human* human, const skeleton::SkeletonPose* global);

// Retargets `pose` (goals and, when given, muscles from `second`) through `x` onto the human skeleton: fills
// `out`, the local skeleton pose (hips in the body frame, node 0 the root) and the global pose of step 4.
void RetargetTo(const Human* human, const HumanPose& pose, const HumanPose* second, const math::xform& x,
                HumanPose& out, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global);
} // namespace human
} // namespace kinemor

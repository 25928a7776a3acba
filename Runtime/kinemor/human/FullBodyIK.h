// Full-body inverse kinematics on a human skeleton: the look-at stages (target clamp, body, head, eyes),
// the four limb goals' positions and rotations, and the redistribution of twist along the limbs. Each works
// on the local pose (written), the global pose (kept in step along the chains it touches) and a work pose.
#pragma once

#include "Runtime/kinemor/human/Human.h"
#include "Runtime/kinemor/human/HumanPose.h"
#include "Runtime/kinemor/skeleton/Skeleton.h"

namespace kinemor
{
namespace human
{
// Node rotation <-> axis frame (the rotation times the node's axes post rotation).
math::float4 AddAxis(const Human& human, int32_t node, const math::float4& q);
math::float4 RemoveAxis(const Human& human, int32_t node, const math::float4& q);
// The weighted world rotation about `pivot` turning the eye's line of sight toward `target`.
math::float4 GetLookAtDeltaQ(const math::float4& pivot, const math::float4& eyePosition, const math::float4& eyeRotation,
                             const math::float4& eyeAxis, const math::float4& target, float weight);
// The look-at target after the clamp of lane x (weight k) around the head's line of sight from `eye`.
math::float4 ClampLookAtTarget(const math::float4& eye, const math::float4& headAxisRotation, const math::float4& target,
                               float k);

void FullBodySolve(const Human* human, HumanPose& pose, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global,
                   skeleton::SkeletonPose* work);
void ReachGoalRotation(const Human& human, const math::float4& rotation, int goal, skeleton::SkeletonPose* local,
                       skeleton::SkeletonPose* global, skeleton::SkeletonPose* work);
void HumanFixEndDoF(const Human& human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* work, int middleBone,
                    int endBone);
void HumanFixTwist(const Human& human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* work, int bone,
                   int childBone, float factor);
void TwistSolve(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* work);
} // namespace human
} // namespace kinemor

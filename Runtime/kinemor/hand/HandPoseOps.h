// Hand poses: the finger vocabulary, copying finger values and turning them into finger-bone rotations of
// the human skeleton.
#pragma once

#include "Runtime/kinemor/hand/Hand.h"
#include "Runtime/kinemor/human/HumanPose.h"
#include "Runtime/kinemor/skeleton/Skeleton.h"

namespace kinemor
{
namespace hand
{
// The hand pose record lives beside the human pose that holds two of them.
typedef human::HandPose HandPose;

enum { k1Stretched, kSpread, k2Stretched, k3Stretched, kLastFingerDoF };

// "Thumb" … "Little", "Proximal" … "Distal", "1 Stretched" … "3 Stretched"; indices are not checked.
const char* FingerName(int finger);
const char* PhalangeName(int phalanx);
const char* FingerDoFName(int dof);

// Copies the 20 finger values only; the destination's grab transform and other fields stay.
void HandPoseCopy(const HandPose* source, HandPose* destination);
// Sets each mapped finger bone's local rotation from its finger's values; missing bones are skipped.
void Hand2SkeletonPose(const Hand* hand, const skeleton::Skeleton* skeleton, const HandPose* pose,
                       skeleton::SkeletonPose* skeletonPose);
} // namespace hand
} // namespace kinemor

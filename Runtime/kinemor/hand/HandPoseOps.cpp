// Hand poses: finger names, finger-value copies and the finger bones' rotations.
#include "Runtime/kinemor/hand/HandPoseOps.h"

#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"

namespace kinemor
{
namespace hand
{
namespace
{
// Turns a hand's 20 finger values, four for each of five fingers, into local rotations of the
// finger bones, and offers name lookups for the same numbering. Hand2SkeletonPose picks the values
// of one phalanx and writes them through SkeletonSetDoF, so parents' rotations play no part here.
const char* const kFingerNames[kLastFinger] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[kLastPhalange] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerDoFNames[kLastFingerDoF] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
// The finger value that bends each phalanx (its z value).
const int kPhalangeBendDoF[kLastPhalange] = {k1Stretched, k2Stretched, k3Stretched};
} // namespace

const char* FingerName(int finger) { return kFingerNames[finger]; }
const char* PhalangeName(int phalanx) { return kPhalangeNames[phalanx]; }
const char* FingerDoFName(int dof) { return kFingerDoFNames[dof]; }

void HandPoseCopy(const HandPose* source, HandPose* destination)
{
    for (int i = 0; i < HandPose::kLastDoF; ++i)
        destination->m_DoFArray[i] = source->m_DoFArray[i];
}

void Hand2SkeletonPose(const Hand* hand, const skeleton::Skeleton* skeleton, const HandPose* pose,
                       skeleton::SkeletonPose* skeletonPose)
{
    for (int finger = 0; finger < kLastFinger; ++finger)
        for (int phalanx = 0; phalanx < kLastPhalange; ++phalanx)
        {
            // Bone entries run finger by finger: finger 1, phalanx 2 is entry 1 * 3 + 2 = 5.
            const int32_t node = hand->m_HandBoneIndex[finger * kLastPhalange + phalanx];
            if (node < 0)
                continue;
            // Values are grouped by finger too, so finger 2 starts at value 2 * 4 = 8.
            const float* values = pose->m_DoFArray + finger * kLastFingerDoF;
            // Spread is one value per finger and goes to the proximal bone alone; adding it to the
            // others would fan the finger repeatedly.
            const math::float4 dof(0, phalanx == kProximal ? values[kSpread] : 0.0f, values[kPhalangeBendDoF[phalanx]], 0);
            skeleton::SkeletonSetDoF(skeleton, skeletonPose, dof, node);
        }
}
} // namespace hand
} // namespace kinemor

// IAnimation: the animator's skeleton access for code outside the module; null until it registers.
#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

class Animator;

namespace kinemor
{
namespace skeleton
{
struct SkeletonPose;
}
} // namespace kinemor

class IAnimation
{
public:
    typedef void (*CalculateSkinMatricesFunc)(void* task);

    // The animator's current skeleton pose in global space, or null.
    virtual const kinemor::skeleton::SkeletonPose* GetGlobalSpaceSkeletonPose(Animator& animator) = 0;
    virtual bool CalculateWorldSpaceMatricesMainThread(Animator& animator, const uint16_t* indices, int count,
                                                       Matrix4x4f* outMatrices) = 0;
    virtual CalculateSkinMatricesFunc GetCalculateAnimatorSkinMatricesFunc() = 0;
    // Skeleton nodes of the given bone path hashes; false (indices not to be used) when any is unknown.
    virtual bool PathHashesToIndices(Animator& animator, const uint32_t* hashes, int count, uint16_t* outIndices) = 0;
    virtual ~IAnimation() {}
};

IAnimation* GetAnimationInterface();
void SetAnimationInterface(IAnimation* animation);

// IAnimation: the animator's skeleton access for code outside the module; null until it registers.
#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

class Animator;

class Transform;

class IAnimation
{
public:
    typedef void (*CalculateSkinMatricesFunc)(void* task);

    virtual ~IAnimation() {}
    virtual bool GetGlobalSpaceSkeletonPose(Animator& animator, const int* indices, int count,
                                            Matrix4x4f* outPose) = 0;
    virtual bool CalculateWorldSpaceMatricesMainThread(Animator& animator, const int* indices, int count,
                                                       Matrix4x4f* outMatrices) = 0;
    virtual CalculateSkinMatricesFunc GetCalculateAnimatorSkinMatricesFunc() = 0;
    virtual bool PathHashesToIndices(Transform& root, const uint32_t* hashes, int count, int* outIndices) = 0;
};

IAnimation* GetAnimationInterface();
void SetAnimationInterface(IAnimation* animation);

// KinemorAnimation: the animation interface the animator module installs, so that skinned meshes reach an
// animator's skeleton without depending on the module. It holds no data and forwards to the animator.
#pragma once

#include "Runtime/Interfaces/IAnimation.h"

class KinemorAnimation : public IAnimation
{
public:
    static void InitializeClass();
    static void CleanupClass();

    const kinemor::skeleton::SkeletonPose* GetGlobalSpaceSkeletonPose(Animator& animator) override;
    bool CalculateWorldSpaceMatricesMainThread(Animator& animator, const uint16_t* indices, int count,
                                               Matrix4x4f* outMatrices) override;
    CalculateSkinMatricesFunc GetCalculateAnimatorSkinMatricesFunc() override;
    bool PathHashesToIndices(Animator& animator, const uint32_t* hashes, int count, uint16_t* outIndices) override;
};

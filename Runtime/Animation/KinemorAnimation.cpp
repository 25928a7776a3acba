// The animation interface's forwarding to the animator.
#include "Runtime/Animation/KinemorAnimation.h"

#include "Runtime/Animation/AnimationPathHash.h"
#include "Runtime/Animation/Animator.h"

void KinemorAnimation::InitializeClass()
{
    if (GetAnimationInterface() == nullptr)
        SetAnimationInterface(new KinemorAnimation());
}

void KinemorAnimation::CleanupClass()
{
    delete GetAnimationInterface();
    SetAnimationInterface(nullptr);
}

const kinemor::skeleton::SkeletonPose* KinemorAnimation::GetGlobalSpaceSkeletonPose(Animator& animator)
{
    return animator.GetGlobalSpaceSkeletonPose();
}

bool KinemorAnimation::CalculateWorldSpaceMatricesMainThread(Animator& animator, const uint16_t* indices, int count,
                                                             Matrix4x4f* outMatrices)
{
    return animator.CalculateWorldSpaceMatrices(outMatrices, indices, count);
}

IAnimation::CalculateSkinMatricesFunc KinemorAnimation::GetCalculateAnimatorSkinMatricesFunc()
{
    // Skin matrices from an animator's pose are computed by the skinning job of the animator's pipeline,
    // which is not part of this build; without it skinned meshes keep their own bones.
    return nullptr;
}

bool KinemorAnimation::PathHashesToIndices(Animator& animator, const uint32_t* hashes, int count, uint16_t* outIndices)
{
    Avatar* avatar = animator.GetAvatar();
    const bool hierarchy = animator.GetHasTransformHierarchy();
    const kinemor::animation::AvatarConstant* constant = hierarchy ? nullptr : animator.GetAvatarConstant();
    return VeltoEngine::Animation::PathHashesToIndices(constant, hierarchy, avatar ? avatar->GetName() : "",
                                                       avatar ? avatar->GetInstanceID() : 0, hashes, count, outIndices);
}

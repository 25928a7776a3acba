// The animation interface's forwarding to the animator.
#include "Runtime/Animation/KinemorAnimation.h"

#include "Runtime/Animation/AnimationPathHash.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/kinemor/skeleton/Skeleton.h"

// The skinning job of a renderer below an optimized animator: one matrix per bone from the global pose, then
// base x bone x bind pose.
void DoCalculateAnimatorSkinMatrices(void* data)
{
    // The job system passes an untyped pointer, so data must point to a CalculateSkinMatricesTask.
    // Its boneToSkeleton, bindPoses and outMatrices are indexed up to boneCount - 1, and
    // skeletonPose must hold a SkeletonPose.
    CalculateSkinMatricesTask& task = *static_cast<CalculateSkinMatricesTask*>(data);
    const kinemor::skeleton::SkeletonPose& pose = *static_cast<const kinemor::skeleton::SkeletonPose*>(task.skeletonPose);
    for (int i = 0; i < task.boneCount; ++i)
    {
        const int node = task.boneToSkeleton[i];
        // A bone without a skeleton node, marked by a negative index or one at or past the pose's
        // count, gets identity and so ends as base x bind pose. The negative test comes first
        // because the cast would turn -1 into a huge number.
        if (node < 0 || static_cast<uint32_t>(node) >= pose.m_Count)
            task.outMatrices[i].SetIdentity();
        else
            Animator::PoseNodeMatrix(pose.m_X[node], task.outMatrices[i]);
    }
    for (int i = 0; i < task.boneCount; ++i)
    {
        // The first product goes into a local because outMatrices[i] is an input of this step and
        // the output of the next.
        Matrix4x4f bone;
        MultiplyMatrices4x4(&task.outMatrices[i], &task.bindPoses[i], &bone);
        MultiplyMatrices4x4(&task.rootMatrix, &bone, &task.outMatrices[i]);
    }
}

void KinemorAnimation::InitializeClass()
{
    // An interface that is already installed stays, so a second call allocates nothing.
    if (GetAnimationInterface() == nullptr)
        SetAnimationInterface(new KinemorAnimation());
}

void KinemorAnimation::CleanupClass()
{
    // This deletes whatever interface is installed, and deleting null does nothing. The reset to
    // null lets InitializeClass install a new one later.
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
    return &DoCalculateAnimatorSkinMatrices;
}

bool KinemorAnimation::PathHashesToIndices(Animator& animator, const uint32_t* hashes, int count, uint16_t* outIndices)
{
    Avatar* avatar = animator.GetAvatar();
    const bool hierarchy = animator.GetHasTransformHierarchy();
    // The avatar constant is fetched only for an animator without a transform hierarchy; otherwise
    // null is passed with the flag set. A missing avatar is passed as an empty name and ID 0.
    const kinemor::animation::AvatarConstant* constant = hierarchy ? nullptr : animator.GetAvatarConstant();
    return VeltoEngine::Animation::PathHashesToIndices(constant, hierarchy, avatar ? avatar->GetName() : "",
                                                       avatar ? avatar->GetInstanceID() : 0, hashes, count, outIndices);
}

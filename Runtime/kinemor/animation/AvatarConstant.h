// The avatar constant: a rig's skeleton and poses, its optional human description with the node maps
// between the two skeletons, and the root-motion bone of a generic rig; built in one block.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/human/Human.h"

namespace kinemor
{
namespace animation
{
struct AvatarConstant
{
    OffsetPtr<skeleton::Skeleton> m_AvatarSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<skeleton::SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<human::Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    math::xform m_RootMotionBoneX;
    OffsetPtr<skeleton::Skeleton> m_RootMotionSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    // Whether the constant describes a humanoid: a human whose skeleton has nodes.
    bool IsHuman() const;

    DECLARE_SERIALIZE(AvatarConstant)
};

// Builds a constant over existing parts (which it points at, not copies); the index arrays are made by
// matching node identifiers. Null parts stay null.
AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* skeletonPose,
                                     skeleton::SkeletonPose* defaultPose, human::Human* human,
                                     skeleton::Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const math::xform& rootMotionBoneX, memory::Allocator& alloc);
// Frees the three index arrays and the constant, not the parts it points at; null is allowed.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& alloc);

// Per node of `from`, the first node of `to` with the same identifier, or -1.
void MatchSkeletonNodes(const skeleton::Skeleton& from, const skeleton::Skeleton& to, int32_t* out);

// Checks every index the constant holds against the array it points into (parents, axes, human bones,
// finger bones, colliders, the node maps and the root-motion bone) and that every array and pose has the
// length its skeleton promises. Null when the constant is sound, else what is wrong.
const char* FindAvatarConstantDamage(const AvatarConstant& constant);

template<class TransferFunction>
void AvatarConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
    transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
    transfer.Transfer(m_DefaultPose, "m_DefaultPose");
    KINEMOR_TRANSFER_BLOB_ONLY(m_SkeletonNameIDCount);
    KINEMOR_TRANSFER_ARRAY(m_SkeletonNameIDArray, m_SkeletonNameIDCount);
    transfer.Transfer(m_Human, "m_Human");
    KINEMOR_TRANSFER_BLOB_ONLY(m_HumanSkeletonIndexCount);
    KINEMOR_TRANSFER_ARRAY(m_HumanSkeletonIndexArray, m_HumanSkeletonIndexCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_HumanSkeletonReverseIndexCount);
    KINEMOR_TRANSFER_ARRAY(m_HumanSkeletonReverseIndexArray, m_HumanSkeletonReverseIndexCount);
    transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
    transfer.Transfer(m_RootMotionSkeleton, "m_RootMotionSkeleton");
    transfer.Transfer(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
    KINEMOR_TRANSFER_BLOB_ONLY(m_RootMotionSkeletonIndexCount);
    KINEMOR_TRANSFER_ARRAY(m_RootMotionSkeletonIndexArray, m_RootMotionSkeletonIndexCount);
}
} // namespace animation
} // namespace kinemor

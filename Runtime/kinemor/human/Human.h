// The human description: a standard body of 24 bones mapped onto a human skeleton, two hands, handles,
// colliders, bone masses and the limb tuning factors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/kinemor/hand/Hand.h"
#include "Runtime/kinemor/skeleton/Skeleton.h"

namespace kinemor
{
namespace human
{
// Numbers the 24 body bones and defines the record that ties them to a skeleton, with masses,
// colliders, hands and limb tuning. The enum order is a data layout: the per-bone arrays here and
// the name, muscle and goal tables of the pose code are indexed by it, so inserting or moving a
// value shifts them all. The Transfer templates hand the fields to a serializer in declaration
// order.
enum Bones
{
    kHips,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
    kLastBone
};

// Each bone's share of the body mass before normalisation (they sum to 82.5).
extern const float kDefaultBoneMass[kLastBone];

struct Handle
{
    math::xform m_X;
    // The default has all bits set, a value far beyond the bone numbers.
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    // A 48-byte transform plus two 4-byte fields, 56 in total, without tail padding.
    static constexpr size_t kStoredSize = 48 + 8;
    DECLARE_SERIALIZE(Handle)
};

struct Human
{
    math::xform m_RootX;
    OffsetPtr<skeleton::Skeleton> m_Skeleton;
    // The reference pose: RetargetTo starts from it and the look-at code takes the eye offsets
    // from it.
    OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose;
    OffsetPtr<hand::Hand> m_LeftHand;
    OffsetPtr<hand::Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<math::Collider> m_ColliderArray;
    // Skeleton node of each body bone; a negative entry means the rig lacks that bone, so test it
    // before indexing a pose.
    int32_t m_HumanBoneIndex[kLastBone];
    // Weights for the mass centre, which is divided by the sum of the bones present, so they need
    // not add up to 1.
    float m_HumanBoneMass[kLastBone];
    int32_t m_ColliderIndex[kLastBone];
    // Multiplies the translations of the root and goals when a pose is retargeted to this body.
    float m_Scale = 1;
    // Twist factors give the share a bone keeps; the rest moves to its child. At 0.5 the two split
    // it evenly.
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    // The stretch limits are multiplied by the goal's position weight before use.
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0;
    // A hand is posed when both its flag and its pointer are set.
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;

    Human();
    DECLARE_SERIALIZE(Human)
};

} // namespace human

// A handle's fields leave 8 bytes of tail padding.
template<>
struct BlobPlainFields<human::Handle>
{
    static_assert(offsetof(human::Handle, m_ID) == 48 + 4 && std::is_trivially_copyable_v<human::Handle>);
    // 52 + 4 = 56, the end of the last field, so the count leaves out the tail padding.
    static constexpr size_t value = offsetof(human::Handle, m_ID) + sizeof(uint32_t);
};

namespace human
{
template<class TransferFunction>
void Handle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
    transfer.Transfer(m_ID, "m_ID");
}

template<class TransferFunction>
void Human::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    transfer.Transfer(m_Skeleton, "m_Skeleton");
    transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
    transfer.Transfer(m_LeftHand, "m_LeftHand");
    transfer.Transfer(m_RightHand, "m_RightHand");
    // The count goes ahead of its array, which needs it to know its length; the colliders follow
    // the same order.
    KINEMOR_TRANSFER_BLOB_ONLY(m_HandlesCount);
    KINEMOR_TRANSFER_ARRAY(m_Handles, m_HandlesCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_ColliderCount);
    KINEMOR_TRANSFER_ARRAY(m_ColliderArray, m_ColliderCount);
    KINEMOR_TRANSFER_STATIC_ARRAY(m_HumanBoneIndex);
    KINEMOR_TRANSFER_STATIC_ARRAY(m_HumanBoneMass);
    KINEMOR_TRANSFER_STATIC_ARRAY(m_ColliderIndex);
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(m_LegTwist, "m_LegTwist");
    transfer.Transfer(m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(m_LegStretch, "m_LegStretch");
    transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(m_HasRightHand, "m_HasRightHand");
    transfer.Align();
}
} // namespace human
} // namespace kinemor

// A humanoid pose: root transform, look-at target, the four limb goals, both hand poses and the 52
// body degrees of freedom. Muscle clips store their humanoid delta pose in this form.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/math/SimdTransfer.h"

namespace kinemor
{
namespace human
{
// Lays out the plain records of a human pose: a root, look-at data, limb goals, two hands and 52
// muscle values. The stored sizes are written by hand, so a changed field or count must be carried
// through to them and to the Transfer functions, which visit the fields in declaration order.
enum
{
    kLastGoal = 4,
    kLastDoF = 52,
};

struct HumanGoal
{
    math::xform m_X;
    // Position and rotation have separate weights, and FullBodySolve skips either part when its
    // weight is not above 0.
    float m_WeightT = 0;
    float m_WeightR = 0;

    static constexpr size_t kStoredSize = 48 + 8;
    DECLARE_SERIALIZE(HumanGoal)
};

struct HandPose
{
    enum { kLastDoF = 20 };

    math::xform m_GrabX;
    // Four values per finger, finger after finger.
    float m_DoFArray[kLastDoF] = {};
    float m_Override = 0;
    float m_CloseOpen = 0;
    float m_InOut = 0;
    float m_Grab = 0;

    // 48 + 4 + 80 + 16 = 148 bytes.
    static constexpr size_t kStoredSize = 48 + 4 + 4 * kLastDoF + 16;
    DECLARE_SERIALIZE(HandPose)
};

struct HumanPose
{
    math::xform m_RootX;
    math::float4 m_LookAtPosition;
    // Lanes x, y, z and w weigh the clamp, body, head and eyes.
    math::float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kLastGoal];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kLastDoF] = {};

    // Root and look-at take 80 bytes, the goals 4 + 4 * 56, the hands 2 * 148 and the muscles 4 +
    // 4 * 52, which makes 816.
    static constexpr size_t kStoredSize = 816;
    DECLARE_SERIALIZE(HumanPose)
};

template<class TransferFunction>
void HumanGoal::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_WeightT, "m_WeightT");
    transfer.Transfer(m_WeightR, "m_WeightR");
}

template<class TransferFunction>
void HandPose::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GrabX, "m_GrabX");
    KINEMOR_TRANSFER_STATIC_ARRAY(m_DoFArray);
    transfer.Transfer(m_Override, "m_Override");
    transfer.Transfer(m_CloseOpen, "m_CloseOpen");
    transfer.Transfer(m_InOut, "m_InOut");
    transfer.Transfer(m_Grab, "m_Grab");
}

template<class TransferFunction>
void HumanPose::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
    transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
    KINEMOR_TRANSFER_STATIC_ARRAY(m_GoalArray);
    transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
    transfer.Transfer(m_RightHandPose, "m_RightHandPose");
    KINEMOR_TRANSFER_STATIC_ARRAY(m_DoFArray);
}
} // namespace human
} // namespace kinemor

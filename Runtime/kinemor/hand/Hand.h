// A hand: per finger bone (finger k / 3, phalanx k % 3), its human-skeleton node or -1.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/memory/SerializeTransfer.h"

namespace kinemor
{
namespace hand
{
enum
{
    kThumb,
    kIndex,
    kMiddle,
    kRing,
    kLittle,
    kLastFinger
};
enum
{
    kProximal,
    kIntermediate,
    kDistal,
    kLastPhalange
};
constexpr int kLastFingerBone = static_cast<int>(kLastFinger) * static_cast<int>(kLastPhalange);  // 15

struct Hand
{
    int32_t m_HandBoneIndex[kLastFingerBone];

    Hand()
    {
        for (int32_t& index : m_HandBoneIndex)
            index = -1;
    }

    DECLARE_SERIALIZE(Hand)
};

template<class TransferFunction>
void Hand::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_STATIC_ARRAY(m_HandBoneIndex);
}
} // namespace hand
} // namespace kinemor

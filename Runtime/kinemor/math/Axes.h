// Per-bone records of a human skeleton: joint axes with their limits, and body colliders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/kinemor/math/SimdTransfer.h"

namespace math
{
// Defines plain per-bone records whose templated Transfer methods hand each field to the transfer
// object by name, in declaration order. An Axes nests a Limit, so its limits travel between the
// sign and length fields. The specializations at the end describe the same records as raw bytes,
// so a field added or resized must be changed in the struct, its Transfer, its stored size and its
// assert together.
struct Limit
{
    // The defaults are inverted, minimum 1 above maximum -1, so an untouched limit spans an empty
    // range in each lane.
    float4 m_Min{1, 1, 1, 1};
    float4 m_Max{-1, -1, -1, -1};

    DECLARE_SERIALIZE(Limit)
};

struct Axes
{
    float4 m_PreQ{0, 0, 0, 1};
    float4 m_PostQ{0, 0, 0, 1};
    float4 m_Sgn{1, 1, 1, 1};
    Limit m_Limit;
    float m_Length = 1;
    uint32_t m_Type = 3;

    // Three float4 values and the two in m_Limit take 80 bytes, then a float and a uint32_t add 8,
    // giving 88; sizeof is 96 because of the 16-byte alignment.
    static constexpr size_t kStoredSize = 5 * 16 + 8;
    DECLARE_SERIALIZE(Axes)
};

struct Collider
{
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0;
    float m_MaxLimitX = 0;
    float m_MaxLimitY = 0;
    float m_MaxLimitZ = 0;

    // The xform takes 48 bytes and the eight four-byte fields 32; 80 is a multiple of 16, so no
    // padding follows.
    static constexpr size_t kStoredSize = 48 + 32;
    DECLARE_SERIALIZE(Collider)
};

template<class TransferFunction>
void Limit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Min, "m_Min");
    transfer.Transfer(m_Max, "m_Max");
}

template<class TransferFunction>
void Axes::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PreQ, "m_PreQ");
    transfer.Transfer(m_PostQ, "m_PostQ");
    transfer.Transfer(m_Sgn, "m_Sgn");
    transfer.Transfer(m_Limit, "m_Limit");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_Type, "m_Type");
}

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_XMotionType, "m_XMotionType");
    transfer.Transfer(m_YMotionType, "m_YMotionType");
    transfer.Transfer(m_ZMotionType, "m_ZMotionType");
    transfer.Transfer(m_MinLimitX, "m_MinLimitX");
    transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
    transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
    transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
}
} // namespace math

// Blob forms: a collider's fields fill it; an axes record's leave 8 bytes of tail padding.
namespace kinemor
{
template<>
struct BlobPlainElement<math::Collider>
{
    static_assert(sizeof(math::Collider) == 48 + 8 * 4 && std::is_trivially_copyable_v<math::Collider>);
    static constexpr bool value = true;
};
template<>
struct BlobPlainFields<math::Axes>
{
    // These checks pin the offsets of the last two fields only; swapping two float4 members would
    // still compile.
    static_assert(offsetof(math::Axes, m_Length) == 5 * 16 && offsetof(math::Axes, m_Type) == 5 * 16 + 4 &&
                  std::is_trivially_copyable_v<math::Axes>);
    // Ends after m_Type, 84 + 4 = 88, rather than at sizeof, which keeps the padding out of the
    // count.
    static constexpr size_t value = offsetof(math::Axes, m_Type) + sizeof(uint32_t);
};
} // namespace kinemor

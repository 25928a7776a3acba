// BitField: a 32-bit mask, as layer masks use it (bit i set includes layer i).
#pragma once

#include <cstdint>

struct BitField
{
    uint32_t m_Bits = 0;

    constexpr BitField() = default;
    constexpr explicit BitField(uint32_t bits) : m_Bits(bits) {}

    constexpr bool IsSet(int bit) const { return bit >= 0 && bit < 32 && (m_Bits >> bit) & 1u; }
    void Set(int bit, bool value)
    {
        if (bit < 0 || bit >= 32)
            return;
        m_Bits = value ? (m_Bits | (1u << bit)) : (m_Bits & ~(1u << bit));
    }

    constexpr operator uint32_t() const { return m_Bits; }
    constexpr bool operator==(const BitField& other) const { return m_Bits == other.m_Bits; }
};

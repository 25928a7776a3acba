// The 4-byte header (and optional pad word) in front of every block of the default allocators and
// the dynamic heap: it records the requested size and how far the block sits from its raw memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace AllocationHeader
{
// The size is stored shifted left by one, so it must fit in 31 bits.
constexpr size_t kMaxSize = 0x7fffffff;

// A power of two at least as large as the alignment: the pad arithmetic needs one (48 becomes 64).
inline size_t PowerOfTwoAlignment(int alignment)
{
    size_t result = 1;
    while (result < static_cast<size_t>(alignment > 0 ? alignment : 1))
        result <<= 1;
    return result;
}

// Raw bytes a block of `size` needs with the given (power-of-two) alignment; 0 when it cannot be stored.
inline size_t RawSize(size_t size, size_t alignment)
{
    if (size > kMaxSize - alignment - 4)
        return 0;
    return size + alignment - 1 + 4;
}

// Writes the header (and the pad word when there is a pad) and returns the aligned user address.
// Raw memory is at least 8-byte aligned, so a pad is either 0 or at least 4: the pad word fits.
inline void* AddHeaderAndFooter(void* raw, size_t size, size_t alignment)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(raw);
    const uint32_t pad = static_cast<uint32_t>(alignment - 1 - ((address + 3) & (alignment - 1)));
    char* user = static_cast<char*>(raw) + 4 + pad;
    const uint32_t header = static_cast<uint32_t>(size << 1) | (pad ? 1u : 0u);
    std::memcpy(user - 4, &header, 4);
    if (pad)
        std::memcpy(user - 8, &pad, 4);
    return user;
}

inline uint32_t ReadHeader(const void* block)
{
    uint32_t header;
    std::memcpy(&header, static_cast<const char*>(block) - 4, 4);
    return header;
}

inline size_t GetSize(const void* block)
{
    return ReadHeader(block) >> 1;
}

inline uint32_t GetPad(const void* block)
{
    if (!(ReadHeader(block) & 1))
        return 0;
    uint32_t pad;
    std::memcpy(&pad, static_cast<const char*>(block) - 8, 4);
    return pad;
}

inline char* GetRaw(const void* block)
{
    return const_cast<char*>(static_cast<const char*>(block)) - 4 - GetPad(block);
}
} // namespace AllocationHeader

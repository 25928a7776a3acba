// The MurmurHash2 family. Blocks are read as little-endian words whatever their alignment.
#include "External/MurmurHash/MurmurHash2.h"

#include <cstring>

namespace
{
// Hashes a byte range to 32 or 64 bits from a given seed. Both hash functions consume whole blocks
// first, four or eight bytes at a time, fold in the leftover bytes, then finish with shifts and
// multiplies that spread the last input over the result. They keep no state between calls. The
// loaders go through memcpy because a block may start at an unaligned address.
uint32_t Load32(const unsigned char* p)
{
    uint32_t value;
    memcpy(&value, p, sizeof(value));
    return value;
}

uint64_t Load64(const unsigned char* p)
{
    uint64_t value;
    memcpy(&value, p, sizeof(value));
    return value;
}

const uint32_t kM32 = 0x5BD1E995u;
const int kR32 = 24;

inline void Mix(uint32_t& h, uint32_t k)
{
    k *= kM32;
    k ^= k >> kR32;
    k *= kM32;
    h *= kM32;
    h ^= k;
}
} // namespace

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // The length is mixed in as a 32-bit word, as the published variant does.
    const uint32_t totalLength = static_cast<uint32_t>(length);
    uint32_t h = seed;
    while (length >= 4)
    {
        Mix(h, Load32(bytes));
        bytes += 4;
        length -= 4;
    }
    // Collects the 0 to 3 leftover bytes, the first one in the lowest bits, and is mixed in even
    // when it is zero. Seven input bytes give one block, then bytes 4, 5 and 6 here.
    uint32_t tail = 0;
    switch (length)
    {
    case 3: tail ^= static_cast<uint32_t>(bytes[2]) << 16; [[fallthrough]];
    case 2: tail ^= static_cast<uint32_t>(bytes[1]) << 8; [[fallthrough]];
    case 1: tail ^= bytes[0];
    }
    Mix(h, tail);
    Mix(h, totalLength);
    h ^= h >> 13;
    h *= kM32;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed)
{
    const uint64_t m = 0xC6A4A7935BD1E995ull;
    const int r = 47;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint64_t h = seed ^ (static_cast<uint64_t>(length) * m);
    const size_t blocks = length / 8;
    for (size_t i = 0; i < blocks; ++i)
    {
        uint64_t k = Load64(bytes + i * 8);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    const unsigned char* tail = bytes + blocks * 8;
    // Enters at the highest leftover byte and falls through to the lowest. Eleven bytes leave
    // three, so cases 3, 2 and 1 run; a multiple of eight matches no case and skips the extra
    // multiply.
    switch (length & 7)
    {
    case 7: h ^= static_cast<uint64_t>(tail[6]) << 48; [[fallthrough]];
    case 6: h ^= static_cast<uint64_t>(tail[5]) << 40; [[fallthrough]];
    case 5: h ^= static_cast<uint64_t>(tail[4]) << 32; [[fallthrough]];
    case 4: h ^= static_cast<uint64_t>(tail[3]) << 24; [[fallthrough]];
    case 3: h ^= static_cast<uint64_t>(tail[2]) << 16; [[fallthrough]];
    case 2: h ^= static_cast<uint64_t>(tail[1]) << 8; [[fallthrough]];
    case 1:
        h ^= static_cast<uint64_t>(tail[0]);
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

// A fixed-size bit set stored as 32-bit words, bit i in word i / 32 at position i % 32: the form in which
// the human pose mask is kept and stored.
#pragma once

#include <cstdint>

namespace kinemor
{
template<int N>
struct bitset
{
    enum { kWordCount = (N + 31) / 32 };
    uint32_t word[kWordCount] = {};

    bool test(int bit) const { return (word[bit >> 5] >> (bit & 31)) & 1u; }
    void set(int bit, bool value = true)
    {
        const uint32_t m = 1u << (bit & 31);
        word[bit >> 5] = value ? (word[bit >> 5] | m) : (word[bit >> 5] & ~m);
    }
    void set_all()
    {
        for (int i = 0; i < N; ++i)
            set(i);
    }
    bool all() const
    {
        for (int i = 0; i < N; ++i)
            if (!test(i))
                return false;
        return true;
    }
};
} // namespace kinemor

// Rand: the engine's one random generator, xorshift over four 32-bit words. Particles, their
// modules and the script Random all draw from it, so one seed gives the same effect everywhere.
#pragma once

#include <cstdint>
#include <cstring>

class Rand
{
public:
    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    // One step; the result is the new fourth word.
    uint32_t Get()
    {
        uint32_t mix;
        return Get(mix);
    }

    // One step that also hands out the value mixed into the old fourth word before its own shift
    // (t ^ (t >> 8) ^ w_old): the initial module takes its colour byte from it.
    uint32_t Get(uint32_t& mix)
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        mix = t ^ (t >> 8) ^ w;
        w = mix ^ (w >> 19);
        return w;
    }

    // A float in [0, 1] that reaches 1 itself: the 23 low bits times the float just above 2^-23.
    static float GetFloatFromInt(uint32_t value) { return float(value & 0x7fffffu) * kFloatScale(); }
    // Bits 15 to 22: a byte for colour mixing.
    static uint8_t GetByteFromInt(uint32_t value) { return uint8_t(value >> 15); }

    float GetFloat() { return GetFloatFromInt(Get()); }
    // In [-1, 1].
    float GetSignedFloat() { return 1.0f - 2.0f * GetFloat(); }

    static float kFloatScale()
    {
        const uint32_t bits = 0x34000001u;
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

    uint32_t x, y, z, w;
};

// The first float draw of a generator seeded with seed + salt (wrapping).
inline float Random01(uint32_t seed, uint32_t salt)
{
    Rand rand(seed + salt);
    return rand.GetFloat();
}

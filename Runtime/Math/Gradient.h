// Colour gradients: GradientNEW with up to eight colour and eight alpha keys, and its precomputed,
// integer-only form OptimizedGradient that particles sample.
#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"

// Precomputed gradient: the colour at every key time, with reciprocals of the time spans.
struct OptimizedGradient
{
    uint32_t colors[16] = {}; // packed r in bits 0-7 ... a in bits 24-31
    uint32_t times[16] = {};  // 0..65535, ascending and unique
    uint32_t rcp[16] = {};    // rcp[i] = 0x1000000 / (times[i] - times[i - 1]) + 1; rcp[0] unused
    uint32_t count = 0;

    // Colour at normalised time x in [0, 1]; white when fewer than two entries.
    ColorRGBA32 Evaluate(float x) const;
};

// Blends two packed colours with weight f in 0..256, two channels per multiply.
uint32_t BlendPackedColors(uint32_t from, uint32_t to, uint32_t f);
// A normalised time as a 16-bit gradient time: 0 below 0, 65535 above 1, else rounded half up.
uint32_t NormalizedTimeToGradientTime(float x);

class GradientNEW
{
public:
    enum { kMaxKeys = 8 };

    // Two white, opaque keys at times 0 and 65535 for colour and alpha.
    GradientNEW();

    // Colour key i is the r, g, b of m_Keys[i]; alpha key i is its a. Times are 0..65535 for 0..1.
    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

    void InitializeOptimized(OptimizedGradient& out) const;

    // Brings stored key counts into the valid range: above 8 clamped to 8, below 2 repaired to two
    // keys at 0 and 65535 carrying key 0's colour (or alpha). Reading the stored form ends with this.
    void ValidateKeyCounts();
};

// Gradient precomputation and the integer lookup of the precomputed form.
#include "Runtime/Math/Gradient.h"

#include <algorithm>
#include <utility>

namespace
{
const uint32_t kWhite = 0xFFFFFFFFu;

// Weight 0..256 of u between two key times.
inline uint32_t BlendFactor(uint32_t u, uint32_t from, uint32_t to)
{
    uint32_t span = to - from;
    if (span == 0)
        span = 1;
    // The product cannot overflow for sorted keys: at most 65535 * 65536, just under 2^32. Halfway
    // through a span of 1000, 500 * 65536 / 1000 = 32768, and >> 8 gives 128.
    const uint32_t f = ((u - from) * 65536u) / span >> 8;
    // Only unsorted (corrupt) key times can leave the 0..256 range.
    return std::min(f, 256u);
}

// Index of the first key k >= 1 whose time is at or after u, or -1.
int FindKeyAfter(const uint16_t* times, int count, uint32_t u)
{
    // The search starts at 1 so that the caller can always blend from key k - 1. A time equal to
    // key 0 returns 1 and blends with weight 0.
    for (int k = 1; k < count; ++k)
        if (u <= times[k])
            return k;
    return -1;
}
} // namespace

uint32_t BlendPackedColors(uint32_t from, uint32_t to, uint32_t f)
{
    // A falling channel makes the difference wrap below zero; the wrap cancels in the add and the
    // mask drops what spills into the neighbouring byte. Red from 255 to 0 at f = 128 gives 127.
    // At f = 0 the result is exactly from, at f = 256 exactly to.
    const uint32_t redBlue =
        ((from & 0x00FF00FFu) + ((((to & 0x00FF00FFu) - (from & 0x00FF00FFu)) * f) >> 8)) & 0x00FF00FFu;
    // Green and alpha are taken 8 bits down for the difference, so multiplying by f puts them back
    // in place and no shift is needed.
    const uint32_t greenAlpha =
        ((from & 0xFF00FF00u) + ((((to >> 8) & 0x00FF00FFu) - ((from & 0xFF00FF00u) >> 8)) * f)) & 0xFF00FF00u;
    return redBlue | greenAlpha;
}

uint32_t NormalizedTimeToGradientTime(float x)
{
    if (x > 1.0f)
        return 65535u;
    // Negated so that NaN also gives 0 and never reaches the integer conversion.
    if (!(x >= 0.0f))
        return 0u;
    return static_cast<uint32_t>(x * 65535.0f + 0.5f);
}

ColorRGBA32 OptimizedGradient::Evaluate(float x) const
{
    if (count < 2 || count > 16)
        return ColorRGBA32(kWhite);
    // With ascending times, the clamp keeps u - times[i - 1] from going negative and makes the
    // loop return at the last entry at the latest.
    const uint32_t u = std::clamp(NormalizedTimeToGradientTime(x), times[0], times[count - 1]);
    for (uint32_t i = 1; i < count; ++i)
    {
        if (times[i] >= u)
        {
            // The stored reciprocal replaces a division: rcp is about 2^24 / span, so the shift by
            // 16 leaves a weight of 0..256.
            const uint32_t f = (rcp[i] * (u - times[i - 1])) >> 16;
            return ColorRGBA32(BlendPackedColors(colors[i - 1], colors[i], f));
        }
    }
    return ColorRGBA32(kWhite);
}

GradientNEW::GradientNEW()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void GradientNEW::ValidateKeyCounts()
{
    m_NumColorKeys = std::min<uint8_t>(m_NumColorKeys, kMaxKeys);
    m_NumAlphaKeys = std::min<uint8_t>(m_NumAlphaKeys, kMaxKeys);
    if (m_NumColorKeys < 2)
    {
        // Only r, g and b are copied, because the a of the same slot belongs to alpha key 1, which
        // may be valid on its own.
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

void GradientNEW::InitializeOptimized(OptimizedGradient& out) const
{
    // Counts beyond the key slots never reach the arrays below.
    const int colorCount = std::min<int>(m_NumColorKeys, kMaxKeys);
    const int alphaCount = std::min<int>(m_NumAlphaKeys, kMaxKeys);

    // Colour and alpha keys have separate times, so the result needs an entry at each time of
    // either kind, at most 8 + 8 = 16, the size of the output arrays.
    uint32_t times[2 * kMaxKeys];
    int count = 0;
    for (int i = 0; i < colorCount; ++i)
        times[count++] = m_ColorTimes[i];
    for (int i = 0; i < alphaCount; ++i)
        times[count++] = m_AlphaTimes[i];

    // Duplicates are swapped with the last entry and dropped; the swapped-in one is checked again.
    for (int k = 0; k < count; ++k)
    {
        for (int j = k + 1; j < count;)
        {
            if (times[j] == times[k])
                times[j] = times[--count];
            else
                ++j;
        }
    }
    std::sort(times, times + count);

    for (int i = 0; i < count; ++i)
    {
        const uint32_t u = NormalizedTimeToGradientTime(static_cast<float>(times[i]) / 65535.0f);

        uint32_t color = kWhite;
        if (colorCount > 1)
        {
            // The std::max keeps the upper bound from falling below the lower one, which
            // std::clamp requires even when the key times are unsorted.
            const uint32_t cu = std::clamp<uint32_t>(u, m_ColorTimes[0], std::max(m_ColorTimes[0], m_ColorTimes[colorCount - 1]));
            const int k = FindKeyAfter(m_ColorTimes, colorCount, cu);
            if (k > 0)
            {
                const uint32_t f = BlendFactor(cu, m_ColorTimes[k - 1], m_ColorTimes[k]);
                color = BlendPackedColors(m_Keys[k - 1].GetUInt32(), m_Keys[k].GetUInt32(), f);
            }
        }

        if (alphaCount > 1)
        {
            const uint32_t au = std::clamp<uint32_t>(u, m_AlphaTimes[0], std::max(m_AlphaTimes[0], m_AlphaTimes[alphaCount - 1]));
            const int k = FindKeyAfter(m_AlphaTimes, alphaCount, au);
            if (k > 0)
            {
                const uint32_t f = BlendFactor(au, m_AlphaTimes[k - 1], m_AlphaTimes[k]);
                const uint32_t from = m_Keys[k - 1].a;
                const uint32_t to = m_Keys[k].a;
                const uint32_t alpha = (from + (((to - from) * f) >> 8)) & 0xFFu;
                // The blended colour still carries the alpha of the colour keys' slots, so the top
                // byte is replaced by the alpha found on the alpha keys' own times.
                color = (color & 0x00FFFFFFu) | (alpha << 24);
            }
        }

        out.times[i] = times[i];
        out.colors[i] = color;
    }

    out.count = static_cast<uint32_t>(count);
    out.rcp[0] = 0;
    for (int i = 1; i < count; ++i)
    {
        uint32_t span = out.times[i] - out.times[i - 1];
        if (span == 0)
            span = 1;
        // The + 1 makes up for the truncated division, so the end of a span reaches full weight.
        // For span 3, 5592405 * 3 >> 16 is 255, while 5592406 * 3 >> 16 is 256.
        out.rcp[i] = 0x1000000u / span + 1;
    }
}

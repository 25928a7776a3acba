// The kit's float-to-int steps. Every conversion goes through SaturateToInt, so a zero screen, a zero stored
// height or an infinite ratio never reaches undefined behaviour: NaN gives 0 and out-of-range values clamp.
#pragma once

#include <cmath>
#include <cstdint>

namespace kit
{
inline int32_t SaturateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// floor(x + 0.5): how anchors and rectangles round positions and sizes.
inline int32_t RoundHalfUp(float value)
{
    return SaturateToInt(std::floor(value + 0.5f));
}

// The nearest integer with halves away from zero (the engine's RoundToInt): used everywhere else.
inline int32_t RoundToInt(float value)
{
    return SaturateToInt(std::round(value));
}
} // namespace kit

// Floating-point exception set-up and the sRGB conversions.
#include "Runtime/Math/ColorSpace.h"

#include <cmath>

void InitFloatExceptions()
{
}

// Negative values stay on the linear part below 0.04045. Above 1 the offset is dropped and a bare
// power applies.
float SRGBToLinear(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

float LinearToSRGB(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    const float p = std::pow(value, 0.41666f);
    // At exactly 1 this gives 1.055 - 0.055 = 1.
    return value <= 1.0f ? p * 1.055f - 0.055f : p;
}

// MinMaxGradient: a particle colour that is a constant, a gradient over the normalised age, or a
// random mix of two colours or two gradients by a per-particle byte.
#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"

enum MinMaxGradientState
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3,
};

// Built on the stack at each module update: maximum gradient first, then the minimum.
struct OptimizedMinMaxGradient
{
    OptimizedGradient max;
    OptimizedGradient min;
};

// Mixes A (w = 0) towards B by w in 0 ... 255 on packed colours, two channels per multiply.
inline ColorRGBA32 Lerp(const ColorRGBA32& a, const ColorRGBA32& b, uint32_t w)
{
    return ColorRGBA32(BlendPackedColors(a.GetUInt32(), b.GetUInt32(), w));
}

// Each channel of c times (g channel + 1) / 256, truncated: white leaves c as it is.
inline ColorRGBA32 ModulateColor(const ColorRGBA32& c, const ColorRGBA32& g)
{
    return ColorRGBA32(uint8_t((c.r * (g.r + 1u)) >> 8), uint8_t((c.g * (g.g + 1u)) >> 8),
                       uint8_t((c.b * (g.b + 1u)) >> 8), uint8_t((c.a * (g.a + 1u)) >> 8));
}

class MinMaxGradient
{
public:
    MinMaxGradient() = default;

    DECLARE_SERIALIZE(MinMaxGradient)

    // The maximum gradient always, the minimum one only in state 3.
    void InitializeOptimized(OptimizedMinMaxGradient& out) const;

    // Colour at normalised time t for the random byte b, by the general rule of every state.
    ColorRGBA32 Evaluate(float t, uint8_t b) const;
    // The same through forms built once by InitializeOptimized.
    ColorRGBA32 Evaluate(const OptimizedMinMaxGradient& optimized, float t, uint8_t b) const;

    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    int16_t minMaxState = kMMGColor;
};

ColorRGBA32 EvaluateRandomGradient(const OptimizedMinMaxGradient& gradient, float t, uint8_t b);
ColorRGBA32 EvaluateRandomGradient(const MinMaxGradient& gradient, float t, uint8_t b);

template<class TransferFunction>
void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxGradient, "maxGradient");
    transfer.Transfer(minGradient, "minGradient");
    transfer.Transfer(minColor, "minColor");
    transfer.Transfer(maxColor, "maxColor");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
}

// Min-max gradients: their optimized forms and the random mix of two gradients.
#include "Runtime/Graphics/ParticleSystem/MinMaxGradient.h"

// Turns gradients into their optimized forms and picks a particle's colour from constants, one
// gradient, or a mix in which byte 0 gives the minimum. Evaluating with prebuilt forms needs
// InitializeOptimized to have run in the same state, because out.min is filled only for two
// gradients. The other Evaluate builds the forms it needs on each call.
void MinMaxGradient::InitializeOptimized(OptimizedMinMaxGradient& out) const
{
    maxGradient.InitializeOptimized(out.max);
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        minGradient.InitializeOptimized(out.min);
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, uint8_t b) const
{
    switch (minMaxState)
    {
    case kMMGColor: return maxColor;
    case kMMGRandomBetweenTwoColors: return Lerp(minColor, maxColor, b);
    case kMMGRandomBetweenTwoGradients: return EvaluateRandomGradient(*this, t, b);
    // Takes the single gradient and also any unknown state value.
    default:
    {
        OptimizedGradient optimized;
        maxGradient.InitializeOptimized(optimized);
        return optimized.Evaluate(t);
    }
    }
}

ColorRGBA32 MinMaxGradient::Evaluate(const OptimizedMinMaxGradient& optimized, float t, uint8_t b) const
{
    switch (minMaxState)
    {
    case kMMGColor: return maxColor;
    case kMMGRandomBetweenTwoColors: return Lerp(minColor, maxColor, b);
    case kMMGRandomBetweenTwoGradients: return EvaluateRandomGradient(optimized, t, b);
    default: return optimized.max.Evaluate(t);
    }
}

ColorRGBA32 EvaluateRandomGradient(const OptimizedMinMaxGradient& gradient, float t, uint8_t b)
{
    return Lerp(gradient.min.Evaluate(t), gradient.max.Evaluate(t), b);
}

ColorRGBA32 EvaluateRandomGradient(const MinMaxGradient& gradient, float t, uint8_t b)
{
    // These forms are rebuilt for a single colour; loops over many particles should build them
    // once and use the other overload.
    OptimizedMinMaxGradient optimized;
    gradient.maxGradient.InitializeOptimized(optimized.max);
    gradient.minGradient.InitializeOptimized(optimized.min);
    return EvaluateRandomGradient(optimized, t, b);
}

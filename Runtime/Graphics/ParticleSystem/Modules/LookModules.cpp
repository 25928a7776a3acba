// Colour, size and rotation over lifetime and by speed.
#include "Runtime/Graphics/ParticleSystem/Modules/LookModules.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each module has its own salt, so the one seed stored in a particle gives a separate draw per
// module. Draws are recomputed from seed and salt instead of being stored, so a changed salt
// changes the result of the random curves or gradients that use it.
const uint32_t kColorSalt = 0x591BC05Cu;
const uint32_t kColorBySpeedSalt = 0x40EB95E4u;
const uint32_t kSizeSalt = 0x8D2C8431u;
const uint32_t kSizeBySpeedSalt = 0xF3857F6Fu;
const uint32_t kRotationSalt = 0x6AED452Eu;
const uint32_t kRotationBySpeedSalt = 0xDEC4AEA1u;

// A particle's speed mapped through (scale, offset) into 0 ... 1.
float SpeedParameter(const ParticleSystemParticles& ps, size_t i, const Vector2f& scaleOffset)
{
    // The speed is that of both velocity parts together. With a range of 2 to 6 the scale is 0.25
    // and the offset -0.5, so speed 5 gives 0.75, while speed 10 gives 2 and is clamped to 1.
    const float p = Magnitude(ps.velocity[i] + ps.animatedVelocity[i]) * scaleOffset.x + scaleOffset.y;
    return ClampScalar(p, 0.0f, 1.0f);
}

// Modes other than these two skip the cost of a draw and get a fixed 1. The conditional binds more
// loosely than ||, so the whole test selects between draw and 1.
float DrawFor(ParticleSystemCurveEvalMode mode, uint32_t seed, uint32_t salt)
{
    return mode == kEMOptimizedMinMax || mode == kEMSlow ? Random01(seed, salt) : 1.0f;
}

// Shared by both colour modules: param gives the sample time of particle i.
template<class Param>
void ModulateColors(const MinMaxGradient& gradient, const ParticleSystemParticles& ps, ColorRGBA32* colors,
                    size_t fromIndex, size_t toIndex, uint32_t salt, Param param)
{
    OptimizedMinMaxGradient optimized;
    // Prepared once per call, before the loop, because the gradient does not change between
    // particles.
    gradient.InitializeOptimized(optimized);
    const int state = gradient.minMaxState;
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        ColorRGBA32 g;
        // Only the two gradient states call param; the colour states ignore age and speed. The
        // random states derive their byte from seed and salt, so a particle keeps its blend from
        // step to step.
        if (state == kMMGGradient)
            g = optimized.max.Evaluate(param(i));
        else if (state == kMMGRandomBetweenTwoGradients)
            g = EvaluateRandomGradient(optimized, param(i), GetRandomByte(ps.randomSeed[i], salt));
        else if (state == kMMGRandomBetweenTwoColors)
            g = Lerp(gradient.minColor, gradient.maxColor, GetRandomByte(ps.randomSeed[i], salt));
        else
            g = gradient.maxColor;
        // Multiplies into what the array already holds, so both colour modules can be applied in
        // turn; the caller must have filled the range first.
        colors[i] = ModulateColor(colors[i], g);
    }
}

template<class Param>
void ScaleSizes(const MinMaxCurve& curve, const ParticleSystemParticles& ps, float* sizes, size_t fromIndex,
                size_t toIndex, uint32_t salt, Param param)
{
    const ParticleSystemCurveEvalMode mode = GetCurveEvalMode(curve);
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const float value = EvaluateInMode(curve, mode, param(i), DrawFor(mode, ps.randomSeed[i], salt));
        // A negative curve value would flip the sign of the size, so -0.5 gives size 0. There is
        // no upper limit.
        sizes[i] *= ClampScalar(value, 0.0f, INFINITY);
    }
}

template<class Param>
void AddRotationalSpeed(const MinMaxCurve& curve, ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex,
                        uint32_t salt, Param param)
{
    // Without rotational speed in the buffer there is nothing to write to. Otherwise the value is
    // added, so both rotation modules contribute to the same sum.
    if (!ps.usesRotationalSpeed)
        return;
    const ParticleSystemCurveEvalMode mode = GetCurveEvalMode(curve);
    for (size_t i = fromIndex; i < toIndex; ++i)
        ps.rotationalSpeed[i] += EvaluateInMode(curve, mode, param(i), DrawFor(mode, ps.randomSeed[i], salt));
}
} // namespace

void ColorModule::Update(const ParticleSystemParticles& ps, ColorRGBA32* colors, size_t fromIndex, size_t toIndex) const
{
    ModulateColors(gradient, ps, colors, fromIndex, toIndex, kColorSalt,
                   [&](size_t i) { return ps.GetNormalizedAge(i); });
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& ps, ColorRGBA32* colors, size_t fromIndex,
                                size_t toIndex) const
{
    // Depends on the range alone, so it is worked out once and captured by the lambda for all
    // particles.
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    ModulateColors(gradient, ps, colors, fromIndex, toIndex, kColorBySpeedSalt,
                   [&](size_t i) { return SpeedParameter(ps, i, scaleOffset); });
}

void ColorBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - 0.001f); }

void SizeModule::Update(const ParticleSystemParticles& ps, float* sizes, size_t fromIndex, size_t toIndex) const
{
    ScaleSizes(curve, ps, sizes, fromIndex, toIndex, kSizeSalt, [&](size_t i) { return ps.GetNormalizedAge(i); });
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& ps, float* sizes, size_t fromIndex, size_t toIndex) const
{
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    ScaleSizes(curve, ps, sizes, fromIndex, toIndex, kSizeBySpeedSalt,
               [&](size_t i) { return SpeedParameter(ps, i, scaleOffset); });
}

void SizeBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - 0.001f); }

void RotationModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&, ParticleSystemParticles& ps,
                            size_t fromIndex, size_t toIndex) const
{
    AddRotationalSpeed(curve, ps, fromIndex, toIndex, kRotationSalt, [&](size_t i) { return ps.GetNormalizedAge(i); });
}

void RotationModule::UpdateProcedural(const ParticleSystemState&, ParticleSystemParticles& ps) const
{
    // Integrate changes the polynomials in place, so it works on a copy and the module's curve
    // stays usable by Update.
    MinMaxOptimizedPolyCurves optimized = curve.polyCurves;
    MinMaxPolyCurves general;
    if (curve.isOptimizedCurve)
        optimized.Integrate();
    else
    {
        // Curves without an optimized form get a general pair built on each call, then integrated
        // the same way.
        BuildCurves(general, curve.editorCurves, curve.scalar, curve.minMaxState);
        general.Integrate();
    }
    for (size_t i = 0; i < ps.array_size(); ++i)
    {
        const float r = Random01(ps.randomSeed[i], kRotationSalt);
        const float t = ps.GetNormalizedAge(i);
        // Integration is linear, so blending the integrated minimum and maximum equals integrating
        // the blended curve. The draw uses the same salt as Update.
        const float integral =
            curve.isOptimizedCurve
                ? (1.0f - r) * optimized.min.EvaluateIntegrated(t) + r * optimized.max.EvaluateIntegrated(t)
                : (1.0f - r) * general.min.EvaluateIntegrated(t) + r * general.max.EvaluateIntegrated(t);
        // The integral runs over normalized age, so the lifetime turns it into time. A constant 90
        // with lifetime 4 at age 0.5 gives 45 * 4 = 180, the same as 90 over 2 seconds.
        ps.rotation[i] += ps.startLifetime[i] * integral;
    }
}

void RotationBySpeedModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
                                   ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex) const
{
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    AddRotationalSpeed(curve, ps, fromIndex, toIndex, kRotationBySpeedSalt,
                       [&](size_t i) { return SpeedParameter(ps, i, scaleOffset); });
}

// Moves the upper end, where the colour and size modules move the lower one: (5, 2) becomes (5,
// 5.001).
void RotationBySpeedModule::CheckConsistency() { range.y = std::max(range.y, range.x + 0.001f); }

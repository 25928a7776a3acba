// MinMaxCurve: a particle parameter that is a constant, a curve over the normalised age, or a random
// choice between two constants or two curves, made per particle from the particle's seed.
#pragma once

#include <cstdint>

#include "Runtime/Graphics/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"

enum MinMaxCurveState
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

// How a module's loop evaluates one curve for a whole range of particles.
enum ParticleSystemCurveEvalMode
{
    kEMScalar = 0,
    kEMOptimized = 1,
    kEMOptimizedMinMax = 2,
    kEMSlow = 3,
};

struct MinMaxAnimationCurves
{
    AnimationCurve max;
    AnimationCurve min;
};

bool BuildCurves(MinMaxOptimizedPolyCurves& out, const MinMaxAnimationCurves& curves, float scalar, int16_t state);
bool BuildCurves(MinMaxPolyCurves& out, const MinMaxAnimationCurves& curves, float scalar, int16_t state);
bool CurvesSupportProcedural(const MinMaxAnimationCurves& curves, int16_t state);

class MinMaxCurve
{
public:
    MinMaxCurve();

    DECLARE_SERIALIZE(MinMaxCurve)

    AnimationCurve& GetMaxCurve() { return editorCurves.max; }
    AnimationCurve& GetMinCurve() { return editorCurves.min; }
    const AnimationCurve& GetMaxCurve() const { return editorCurves.max; }
    const AnimationCurve& GetMinCurve() const { return editorCurves.min; }

    // Rebuilds the optimized forms from the curves and scalar; isOptimizedCurve is left as it is.
    bool BuildCurves() { return ::BuildCurves(polyCurves, editorCurves, scalar, minMaxState); }

    // Range of values the curve can take (curve ranges times scalar, ends not reordered).
    Vector2f FindMinMax() const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;

    // Value of the per-mode loops for one particle (t the normalised age, r its random factor).
    float EvaluateOptimized(float t) const { return polyCurves.max.Evaluate(t); }
    float EvaluateOptimizedMinMax(float t, float r) const
    {
        return (1.0f - r) * polyCurves.min.Evaluate(t) + r * polyCurves.max.Evaluate(t);
    }
    float EvaluateSlow(float t, float r) const;

    MinMaxOptimizedPolyCurves polyCurves;
    float scalar = 1.0f;
    int16_t minMaxState = kMMCScalar;
    bool isOptimizedCurve = false; // not stored
    MinMaxAnimationCurves editorCurves;
};

// The mode a single-curve loop uses: state 0, then not optimized, then states 2 and 3, else curve.
inline ParticleSystemCurveEvalMode GetCurveEvalMode(const MinMaxCurve& curve)
{
    if (curve.minMaxState == kMMCScalar)
        return kEMScalar;
    if (!curve.isOptimizedCurve)
        return kEMSlow;
    if (curve.minMaxState == kMMCTwoCurves || curve.minMaxState == kMMCTwoConstants)
        return kEMOptimizedMinMax;
    return kEMOptimized;
}

// The general evaluation rule.
float EvaluateMinMaxCurve(const MinMaxCurve& curve, float t, float r = 1.0f);

// One curve's value for one particle in the given loop mode.
inline float EvaluateInMode(const MinMaxCurve& curve, ParticleSystemCurveEvalMode mode, float t, float r)
{
    switch (mode)
    {
    case kEMScalar: return curve.scalar;
    case kEMOptimized: return curve.EvaluateOptimized(t);
    case kEMOptimizedMinMax: return curve.EvaluateOptimizedMinMax(t, r);
    default: return curve.EvaluateSlow(t, r);
    }
}

// Widens range by the values the curve takes (without any scalar).
void CalculateCurveRangesValue(Vector2f& range, const AnimationCurve& curve);
inline void CalculateMinMax(Vector2f& range, float v)
{
    range.x = range.x < v ? range.x : v;
    range.y = range.y > v ? range.y : v;
}

// The next value of the process-wide seed counter (4920 first).
uint32_t GetGlobalRandomSeed();
// Puts the counter back to its start-up value (tests).
void ResetGlobalRandomSeed();

// Clamps a scalar, turning NaN into the lower bound (damaged files).
inline float ClampScalar(float value, float lo, float hi)
{
    if (!(value >= lo))
        return lo;
    return value > hi ? hi : value;
}

template<class TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar, "scalar");
    transfer.Transfer(editorCurves.max, "maxCurve");
    transfer.Transfer(editorCurves.min, "minCurve");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    if (transfer.IsReading())
        isOptimizedCurve = BuildCurves();
}

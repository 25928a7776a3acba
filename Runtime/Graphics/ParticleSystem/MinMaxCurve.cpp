// Min-max curves: building their fast forms, the evaluation rules, range searches, the seed counter.
#include "Runtime/Graphics/ParticleSystem/MinMaxCurve.h"

#include <atomic>
#include <cmath>

namespace
{
// Evaluates particle curves, builds their polynomial forms and finds the range of values they can
// take. A curve is kept twice: as editable animation curves and, once built, as polynomials that
// already contain the scalar; isOptimizedCurve selects which of the two is used. Plain ranges come
// from the animation curves, integrated ranges from polynomials. The seed counter is the only
// state shared between curves.
std::atomic<uint32_t> s_GlobalRandomSeed{4919};

float CurveValue(const AnimationCurve& curve, float t)
{
    float value;
    curve.EvaluateWithoutCache(t, value);
    return value;
}

float FirstKeyValue(const AnimationCurve& curve) { return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f; }

bool UsesMinCurve(int16_t state) { return state == kMMCTwoCurves || state == kMMCTwoConstants; }

float SegmentValue(const float s[4], float x) { return ((s[0] * x + s[1]) * x + s[2]) * x + s[3]; }
} // namespace

// The atomic increment returns the new value in one step, so threads asking at the same time get
// different seeds until the counter wraps.
uint32_t GetGlobalRandomSeed() { return ++s_GlobalRandomSeed; }
void ResetGlobalRandomSeed() { s_GlobalRandomSeed = 4919; }

bool BuildCurves(MinMaxOptimizedPolyCurves& out, const MinMaxAnimationCurves& curves, float scalar, int16_t state)
{
    if (!out.max.BuildOptimizedCurve(curves.max, scalar))
        return false;
    // States without a minimum curve get the maximum in both places, so mixing the two yields the
    // same value for whatever r.
    return out.min.BuildOptimizedCurve(UsesMinCurve(state) ? curves.min : curves.max, scalar);
}

bool BuildCurves(MinMaxPolyCurves& out, const MinMaxAnimationCurves& curves, float scalar, int16_t state)
{
    out.max.BuildCurve(curves.max, scalar);
    return out.min.BuildCurve(UsesMinCurve(state) ? curves.min : curves.max, scalar);
}

bool CurvesSupportProcedural(const MinMaxAnimationCurves& curves, int16_t state)
{
    if (!PolynomialCurve::IsValidCurve(curves.max))
        return false;
    // The minimum curve is checked only in states that use it; an unsuitable one does not matter
    // otherwise.
    return !UsesMinCurve(state) || PolynomialCurve::IsValidCurve(curves.min);
}

MinMaxCurve::MinMaxCurve()
{
    SetPolynomialCurveToValue(editorCurves.max, polyCurves.max, 1.0f);
    SetPolynomialCurveToValue(editorCurves.min, polyCurves.min, 0.0f);
}

float MinMaxCurve::EvaluateSlow(float t, float r) const
{
    float v = CurveValue(editorCurves.max, t) * scalar;
    // r is the share of the maximum: with scaled values 4 and 2 and r = 0.25 the result is 1 + 1.5
    // = 2.5.
    if (minMaxState == kMMCTwoCurves)
        v = v * r + (1.0f - r) * (CurveValue(editorCurves.min, t) * scalar);
    return v;
}

float EvaluateMinMaxCurve(const MinMaxCurve& curve, float t, float r)
{
    // Only the first key of each curve counts, and t is ignored. Scalar 2, keys 1 and 3 and r =
    // 0.25 give 0.75 * 2 + 0.25 * 6 = 3.
    if (curve.minMaxState == kMMCTwoConstants)
        return (1.0f - r) * (curve.scalar * FirstKeyValue(curve.GetMinCurve())) +
               r * (curve.scalar * FirstKeyValue(curve.GetMaxCurve()));
    if (curve.minMaxState == kMMCScalar)
        return curve.scalar;
    // The scalar is already inside the polynomials, so after a change to the scalar or a key they
    // need BuildCurves again.
    if (curve.isOptimizedCurve)
        return curve.EvaluateOptimizedMinMax(t, r);
    return curve.EvaluateSlow(t, r);
}

void CalculateCurveRangesValue(Vector2f& range, const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    CalculateMinMax(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < n; ++i)
    {
        AnimationCurve::Cache cache;
        curve.CalculateCacheData(cache, i, i + 1, 0.0f);
        const float* s = cache.coeff;
        const float length = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        // Extremes: roots of the derivative 3a x^2 + 2b x + c.
        const float a3 = 3.0f * s[0], b2 = 2.0f * s[1], c = s[2];
        float roots[2];
        int count = 0;
        // The derivative is nearly linear, with at most one root. For the segment 4x - 4x^2 that
        // root is -4 / -8 = 0.5, where the value is 1 although both ends are 0.
        if (std::fabs(a3) < 0.00001f)
        {
            if (std::fabs(b2) > 0.00001f)
                roots[count++] = -c / b2;
        }
        else
        {
            const float delta = b2 * b2 - 4.0f * a3 * c;
            if (delta >= 0.0f)
            {
                const float sq = std::sqrt(delta);
                roots[count++] = (sq - b2) * (0.5f / a3);
                roots[count++] = (-sq - b2) * (0.5f / a3);
            }
        }
        // Roots are measured from the segment's first key; those outside the segment say nothing
        // about the curve.
        for (int k = 0; k < count; ++k)
            if (roots[k] >= 0.0f && curve.GetKey(i).time + roots[k] < curve.GetKey(i + 1).time)
                CalculateMinMax(range, SegmentValue(s, roots[k]));
        CalculateMinMax(range, SegmentValue(s, length));
    }
}

Vector2f MinMaxCurve::FindMinMax() const
{
    // The inverted infinite range lets the first value replace both ends.
    Vector2f range(INFINITY, -INFINITY);
    CalculateCurveRangesValue(range, editorCurves.max);
    if (UsesMinCurve(minMaxState))
        CalculateCurveRangesValue(range, editorCurves.min);
    // A negative scalar swaps the ends: (1, 3) times -2 gives (-2, -6).
    return Vector2f(range.x * scalar, range.y * scalar);
}

Vector2f MinMaxCurve::FindMinMaxIntegrated() const
{
    if (isOptimizedCurve)
    {
        // Integrate changes the polynomials in place, so it works on a copy and the curve stays
        // usable for evaluation.
        MinMaxOptimizedPolyCurves copy = polyCurves;
        copy.Integrate();
        return copy.FindMinMaxIntegrated();
    }
    // Without the optimized form, general polynomials are built just for this query.
    MinMaxPolyCurves curves;
    ::BuildCurves(curves, editorCurves, scalar, minMaxState);
    curves.Integrate();
    return curves.FindMinMaxIntegrated();
}

Vector2f MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    if (isOptimizedCurve)
    {
        MinMaxOptimizedPolyCurves copy = polyCurves;
        copy.DoubleIntegrate();
        return copy.FindMinMaxDoubleIntegrated();
    }
    MinMaxPolyCurves curves;
    ::BuildCurves(curves, editorCurves, scalar, minMaxState);
    curves.DoubleIntegrate();
    return curves.FindMinMaxDoubleIntegrated();
}

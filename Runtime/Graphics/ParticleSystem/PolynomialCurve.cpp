// Building, integrating and searching the polynomial forms of animation curves.
#include "Runtime/Graphics/ParticleSystem/PolynomialCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Turns animation curves into cubic segments and evaluates values and integrals from them in
// closed form. A build stores scaled coefficients, highest power first; Integrate or
// DoubleIntegrate then divides them in place, so one array holds raw, once-integrated or
// twice-integrated coefficients in turn. Each evaluator fits one of these states: Evaluate a fresh
// build, EvaluateIntegrated the state after Integrate, EvaluateDoubleIntegrated the state after
// DoubleIntegrate. A second integration step without a new build would divide again. The range
// searches call the matching evaluator and so need the same state.
void SegmentCoefficients(const AnimationCurve& curve, int lhs, int rhs, float out[4])
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, lhs, rhs, 0.0f);
    for (int k = 0; k < 4; ++k)
        out[k] = cache.coeff[k];
}

void SetConstant(float segment[4], float value)
{
    segment[0] = segment[1] = segment[2] = 0.0f;
    segment[3] = value;
}

inline void Include(Vector2f& range, float value)
{
    range.x = std::min(range.x, value);
    range.y = std::max(range.y, value);
}

// Extremes of an integrated segment on [start, end): the roots of its derivative, then its end.
template<class Curve>
void IncludeIntegratedSegment(const Curve& curve, const float s[4], float start, float end, Vector2f& range)
{
    float roots[3];
    // After Integrate the segment is x * (s[3] + x * (s[2] + x * (s[1] + x * s[0]))). Its
    // derivative has the coefficients 4 s[0], 3 s[1], 2 s[2] and s[3], which restores the built
    // cubic: the integral can turn only where the curve crosses zero.
    const int count = CubicPolynomialRootsGeneric(roots, 4.0 * s[0], 3.0 * s[1], 2.0 * s[2], s[3]);
    for (int k = 0; k < count; ++k)
    {
        // Roots are local to the segment, so start is added before the test; those outside the
        // segment lie on the cubic's continuation and are dropped.
        const float t = start + roots[k];
        if (t >= start && t < end)
            Include(range, curve.EvaluateIntegrated(t));
    }
    Include(range, curve.EvaluateIntegrated(end));
}

template<class Curve>
Vector2f SampleDoubleIntegrated(const Curve& curve)
{
    // Both bounds begin at 0, the integral's value at t = 0, so an integral that stays positive
    // reports a minimum of 0.
    Vector2f range(0.0f, 0.0f);
    float t = 0.05f;
    for (int i = 0; i < 20; ++i, t += 0.05f)
        Include(range, curve.EvaluateDoubleIntegrated(t));
    return range;
}
} // namespace

bool IsValidPolynomialCurve(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    // A curve with no key or one key is constant, so its key times do not matter.
    if (n < 2)
        return true;
    if (n > 3)
        return false;
    return std::fabs(curve.GetKey(0).time) < 0.0001f && std::fabs(curve.GetKey(n - 1).time - 1.0f) < 0.0001f;
}

// ---- Optimized form ----

bool OptimizedPolynomialCurve::BuildOptimizedCurve(const AnimationCurve& curve, float scale)
{
    if (!IsValidPolynomialCurve(curve))
        return false;
    // The cleared segments already are the result for an empty curve: a constant 0.
    std::memset(segments, 0, sizeof(segments));
    timeValue = 1.0f;
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    if (n == 1)
    {
        segments[0][3] = segments[1][3] = curve.GetKey(0).value * scale;
        return true;
    }
    // Keys at 0, 0.3 and 1 give segment 0 from the first pair, segment 1 from the second and a
    // timeValue of 0.3. With two keys segment 1 is a copy, and timeValue stays 1, so only times
    // past 1 reach it.
    for (int i = 0; i < kSegmentCount; ++i)
    {
        if (i + 1 < n)
            SegmentCoefficients(curve, i, i + 1, segments[i]);
        else
            std::memcpy(segments[i], segments[i - 1], sizeof(segments[i]));
    }
    if (n == 3)
        timeValue = curve.GetKey(1).time;
    // Scaling all four coefficients scales the value and its later integrals alike; the time axis
    // is untouched.
    for (auto& segment : segments)
        for (float& c : segment)
            c *= scale;
    return true;
}

void OptimizedPolynomialCurve::Integrate()
{
    // These are the antiderivative's coefficients with one factor x taken out, which
    // EvaluateIntegrated multiplies back in.
    for (auto& s : segments)
    {
        s[0] /= 4.0f;
        s[1] /= 3.0f;
        s[2] /= 2.0f;
    }
}

void OptimizedPolynomialCurve::DoubleIntegrate()
{
    const float* s = segments[0];
    const float T = timeValue;
    // Reads the raw coefficients, so it must come before the loop below divides them. A constant 2
    // with T = 0.5 gives 1.
    velocityValue = T * (s[3] + T * (s[2] / 2.0f + T * (s[1] / 3.0f + s[0] / 4.0f * T)));
    for (auto& seg : segments)
    {
        // Integrating a x^3 twice gives a x^5 / 20, and the lower powers give 12, 6 and 2 in the
        // same way. The common x * x is left to the evaluator.
        seg[0] /= 20.0f;
        seg[1] /= 12.0f;
        seg[2] /= 6.0f;
        seg[3] /= 2.0f;
    }
}

float OptimizedPolynomialCurve::EvaluateIntegrated(float t) const
{
    // Splits t into the time spent in each segment: with timeValue 0.3, t = 0.7 gives u = 0.3 and
    // v = 0.4. Up to timeValue v is 0 and the second segment adds nothing.
    const float u = std::min(t, timeValue);
    const float v = std::max(t - timeValue, 0.0f);
    const float* s0 = segments[0];
    const float* s1 = segments[1];
    return u * (s0[3] + u * (s0[2] + u * (s0[1] + s0[0] * u))) + v * (s1[3] + v * (s1[2] + v * (s1[1] + s1[0] * v)));
}

float OptimizedPolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const float u = std::min(t, timeValue);
    const float v = std::max(t - timeValue, 0.0f);
    const float* s0 = segments[0];
    const float* s1 = segments[1];
    // Past timeValue the first term stays at the value reached there, v * velocityValue continues
    // at the first integral reached there, and the last term adds segment 1's own part.
    return u * u * (s0[3] + u * (s0[2] + u * (s0[1] + s0[0] * u))) + v * velocityValue +
           v * v * (s1[3] + v * (s1[2] + v * (s1[1] + s1[0] * v)));
}

Vector2f OptimizedPolynomialCurve::FindMinMaxIntegrated() const
{
    Vector2f range(0.0f, 0.0f);
    IncludeIntegratedSegment(*this, segments[0], 0.0f, timeValue, range);
    IncludeIntegratedSegment(*this, segments[1], timeValue, 1.0f, range);
    return range;
}

Vector2f OptimizedPolynomialCurve::FindMinMaxDoubleIntegrated() const { return SampleDoubleIntegrated(*this); }

// ---- General form ----

bool PolynomialCurve::IsValidCurve(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    // Each neighbouring pair of keys takes a segment, and a gap before the first or after the last
    // key takes a constant one. Eight keys from 0.1 to 0.9 need 7 + 2 = 9 and are refused.
    int needed = n - 1;
    if (curve.GetKey(0).time != 0.0f)
        ++needed;
    if (curve.GetKey(n - 1).time != 1.0f)
        ++needed;
    return needed <= kMaxSegmentCount;
}

bool PolynomialCurve::BuildCurve(const AnimationCurve& curve, float scale)
{
    std::memset(segments, 0, sizeof(segments));
    std::memset(integrationCache, 0, sizeof(integrationCache));
    std::memset(doubleIntegrationCache, 0, sizeof(doubleIntegrationCache));
    std::memset(times, 0, sizeof(times));
    segmentCount = 1;
    // An end just above 1 keeps a time that rounding has pushed slightly past 1 inside the last
    // segment; beyond it the evaluators return 1.
    times[0] = 1.01f;
    const int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    if (n == 1)
    {
        segments[0][3] = curve.GetKey(0).value * scale;
        return true;
    }
    int offset = 0;
    if (curve.GetKey(0).time != 0.0f)
    {
        // Holds the first key's value from 0 until that key; the key pairs then start at segment
        // 1.
        SetConstant(segments[0], curve.GetKey(0).value);
        times[0] = curve.GetKey(0).time;
        offset = 1;
    }
    // A curve too long for this form keeps its first segments: nothing is written past the eighth.
    int count = offset;
    for (int i = 0; i + 1 < n && count < kMaxSegmentCount; ++i, ++count)
    {
        SegmentCoefficients(curve, i, i + 1, segments[count]);
        times[count] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(n - 1).time != 1.0f && count < kMaxSegmentCount)
    {
        SetConstant(segments[count], curve.GetKey(n - 1).value);
        ++count;
    }
    segmentCount = count;
    // The last segment's end is overwritten whichever branch filled it, so the search by time
    // finds a segment for t = 1.
    times[segmentCount - 1] = 1.01f;
    for (int i = 0; i < segmentCount; ++i)
        for (float& c : segments[i])
            c *= scale;
    return true;
}

float PolynomialCurve::Evaluate(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
    {
        // A time exactly on a boundary belongs to the earlier segment.
        if (t <= times[i])
        {
            const float* s = segments[i];
            const float x = t - SegmentStart(i);
            return ((s[0] * x + s[1]) * x + s[2]) * x + s[3];
        }
    }
    return 1.0f;
}

// Stores the integral accumulated before each segment. It works on raw coefficients, so Integrate
// and DoubleIntegrate call it before dividing.
void GenerateIntegrationCache(PolynomialCurve& curve)
{
    curve.integrationCache[0] = 0.0f;
    for (int i = 0; i < curve.segmentCount - 1; ++i)
    {
        const float* s = curve.segments[i];
        const float L = curve.times[i] - curve.SegmentStart(i);
        curve.integrationCache[i + 1] =
            curve.integrationCache[i] + L * (s[3] + L * (s[2] / 2.0f + L * (s[1] / 3.0f + L * s[0] / 4.0f)));
    }
}

// Needs the first cache and the coefficients already divided by DoubleIntegrate. For a constant 2
// with a first segment ending at 0.5, s[3] is 1 by then and entry 1 becomes 0.5 * 0.5 * 1 = 0.25.
void GenerateDoubleIntegrationCache(PolynomialCurve& curve)
{
    curve.doubleIntegrationCache[0] = 0.0f;
    for (int i = 0; i < curve.segmentCount - 1; ++i)
    {
        const float* s = curve.segments[i];
        const float L = std::max(curve.times[i] - curve.SegmentStart(i), 0.0f);
        curve.doubleIntegrationCache[i + 1] = curve.doubleIntegrationCache[i] + L * curve.integrationCache[i] +
                                              L * L * (s[3] + L * (s[2] + L * (s[1] + L * s[0])));
    }
}

void PolynomialCurve::Integrate()
{
    GenerateIntegrationCache(*this);
    for (int i = 0; i < segmentCount; ++i)
    {
        segments[i][0] /= 4.0f;
        segments[i][1] /= 3.0f;
        segments[i][2] /= 2.0f;
    }
}

void PolynomialCurve::DoubleIntegrate()
{
    GenerateIntegrationCache(*this);
    for (int i = 0; i < segmentCount; ++i)
    {
        segments[i][0] /= 20.0f;
        segments[i][1] /= 12.0f;
        segments[i][2] /= 6.0f;
        segments[i][3] /= 2.0f;
    }
    GenerateDoubleIntegrationCache(*this);
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
    {
        if (t <= times[i])
        {
            const float* s = segments[i];
            const float x = t - SegmentStart(i);
            return integrationCache[i] + x * (s[3] + x * (s[2] + x * (s[1] + x * s[0])));
        }
    }
    return 1.0f;
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
    {
        if (t <= times[i])
        {
            const float* s = segments[i];
            const float x = t - SegmentStart(i);
            return doubleIntegrationCache[i] + x * integrationCache[i] +
                   x * x * (s[3] + x * (s[2] + x * (s[1] + x * s[0])));
        }
    }
    return 1.0f;
}

Vector2f PolynomialCurve::FindMinMaxIntegrated() const
{
    Vector2f range(0.0f, 0.0f);
    for (int i = 0; i < segmentCount; ++i)
        IncludeIntegratedSegment(*this, segments[i], SegmentStart(i), times[i], range);
    return range;
}

Vector2f PolynomialCurve::FindMinMaxDoubleIntegrated() const { return SampleDoubleIntegrated(*this); }

// ---- Roots ----

int CubicPolynomialRootsGeneric(float roots[3], double a, double b, double c, double d)
{
    // Below this size the cubic term is dropped rather than divided by. Otherwise x = y - g
    // removes the square term, leaving y^3 + 3 p y + 2 q = 0, and the sign of D tells how many
    // real roots there are.
    if (std::fabs(a) >= double(0.0001f))
    {
        const double third = 1.0 / 3.0;
        const double g = (b / a) * third;
        const double p = (c / a) * third - g * g;
        const double q = (d / a) * 0.5 + (g * g * g - g * (c / a) * 0.5);
        const double D = p * p * p + q * q;
        double root;
        if (D >= 0.0)
        {
            const double s = std::sqrt(D) - q;
            // std::pow gives NaN for a negative base with a fractional exponent, so the sign is
            // taken outside.
            const double m = s > 0.0 ? std::pow(s, third) : -std::pow(-s, third);
            // m is 0 only when p and q are: a triple root at -g (the stated form would divide 0 by 0).
            root = m != 0.0 ? m - g - p / m : -g;
        }
        else
        {
            // D < 0 implies p < 0, so r is positive and all three roots are real. For x^3 - 6 x^2
            // + 11 x - 6, g = -2, p = -1/3 and q = 0, which gives the root 3.
            const double r = std::sqrt(-p * p * p);
            const double phi = std::acos(std::clamp(-q / r, -1.0, 1.0));
            const double k = std::pow(r, third);
            root = (k - p / k) * std::cos(phi / 3.0) - g;
        }
        const float r0 = float(root);
        roots[0] = r0;
        // Dividing out the found root leaves a x^2 + B x + C. In the example B = -3 and C = 2, so
        // the other roots are 2 and 1: roots come unsorted, and a repeated root can appear twice.
        const float B = float(r0 * a + b);
        const float C = float(r0 * b + c + r0 * (r0 * a));
        const float af = float(a);
        const float delta = B * B - 4.0f * af * C;
        if (delta < 0.0f)
            return 1;
        const float sq = std::sqrt(delta);
        roots[1] = (sq - B) * (0.5f / af);
        roots[2] = (-sq - B) * (0.5f / af);
        return 3;
    }
    const float bf = float(b), cf = float(c), df = float(d);
    // Without a square term a line is left; a nearly constant polynomial reports no root, even
    // when it is 0 everywhere.
    if (std::fabs(bf) < 0.00001f)
    {
        if (std::fabs(cf) > 0.00001f)
        {
            roots[0] = -df / cf;
            return 1;
        }
        return 0;
    }
    const float delta = cf * cf - 4.0f * bf * df;
    if (delta < 0.0f)
        return 0;
    const float sq = std::sqrt(delta);
    roots[0] = (sq - cf) * (0.5f / bf);
    roots[1] = (-sq - cf) * (0.5f / bf);
    return 2;
}

void SetPolynomialCurveToValue(AnimationCurve& curve, OptimizedPolynomialCurve& optimized, float value)
{
    // Two keys at 0 and 1 satisfy IsValidPolynomialCurve, so the build below cannot be refused.
    const Keyframe keys[2] = {Keyframe(0.0f, value, 0.0f, 0.0f), Keyframe(1.0f, value, 0.0f, 0.0f)};
    curve.Assign(keys, keys + 2);
    curve.InvalidateCache();
    optimized.BuildOptimizedCurve(curve, 1.0f);
}

// Polynomial forms of animation curves for the particle modules: the two-segment optimized form
// evaluated in the per-particle loops, and the general form of up to eight segments with the
// integration caches that closed-form simulation and range searches need.
#pragma once

#include <cstdint>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector2.h"

// Whether the curve can take the optimized form: at most three keys, first at 0, last at 1.
bool IsValidPolynomialCurve(const AnimationCurve& curve);

struct OptimizedPolynomialCurve
{
    enum { kSegmentCount = 2 };

    float segments[kSegmentCount][4] = {}; // (a, b, c, d): ((a x + b) x + c) x + d
    float timeValue = 1.0f;                 // end of segment 0, start of segment 1
    float velocityValue = 0.0f;             // integral of segment 0 up to timeValue; set by DoubleIntegrate

    bool BuildOptimizedCurve(const AnimationCurve& curve, float scale);

    float Evaluate(float t) const
    {
        const float* s = t > timeValue ? segments[1] : segments[0];
        const float x = t > timeValue ? t - timeValue : t;
        return ((s[0] * x + s[1]) * x + s[2]) * x + s[3];
    }

    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    // (min, max) over 0 ... 1, both starting at 0.
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

struct PolynomialCurve
{
    enum { kMaxSegmentCount = 8 };

    float segments[kMaxSegmentCount][4] = {};
    float integrationCache[kMaxSegmentCount] = {};
    float doubleIntegrationCache[kMaxSegmentCount] = {};
    float times[kMaxSegmentCount] = {}; // end of each segment; segment i starts at times[i - 1]
    int32_t segmentCount = 0;

    // Whether the curve needs at most eight segments.
    static bool IsValidCurve(const AnimationCurve& curve);
    // Always true; callers check IsValidCurve first (a longer curve keeps its first eight segments).
    bool BuildCurve(const AnimationCurve& curve, float scale);

    float SegmentStart(int i) const { return i > 0 ? times[i - 1] : 0.0f; }
    float Evaluate(float t) const;
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

void GenerateIntegrationCache(PolynomialCurve& curve);
void GenerateDoubleIntegrationCache(PolynomialCurve& curve);

// Real roots of a x^3 + b x^2 + c x + d written to roots; returns their count (0 ... 3).
int CubicPolynomialRootsGeneric(float roots[3], double a, double b, double c, double d);

// Keys (0, value) and (1, value) with flat slopes, and the optimized form built from them.
void SetPolynomialCurveToValue(AnimationCurve& curve, OptimizedPolynomialCurve& optimized, float value);

// Pairs built from a min-max curve: first from its maximum curve, second from its minimum curve.
template<class Curve>
struct MinMaxPolyCurvesTpl
{
    Curve max;
    Curve min;

    void Integrate()
    {
        max.Integrate();
        min.Integrate();
    }
    void DoubleIntegrate()
    {
        max.DoubleIntegrate();
        min.DoubleIntegrate();
    }
    Vector2f FindMinMaxIntegrated() const { return Combine(max.FindMinMaxIntegrated(), min.FindMinMaxIntegrated()); }
    Vector2f FindMinMaxDoubleIntegrated() const
    {
        return Combine(max.FindMinMaxDoubleIntegrated(), min.FindMinMaxDoubleIntegrated());
    }

private:
    static Vector2f Combine(const Vector2f& a, const Vector2f& b)
    {
        return Vector2f(a.x < b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
    }
};

typedef MinMaxPolyCurvesTpl<OptimizedPolynomialCurve> MinMaxOptimizedPolyCurves;
typedef MinMaxPolyCurvesTpl<PolynomialCurve> MinMaxPolyCurves;

struct DualMinMaxPolyCurves
{
    MinMaxOptimizedPolyCurves optCurves;
    MinMaxPolyCurves polyCurves;
};

struct DualMinMax3DPolyCurves
{
    MinMaxOptimizedPolyCurves optX, optY, optZ;
    MinMaxPolyCurves x, y, z;
};

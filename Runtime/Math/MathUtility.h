// Scalar helpers shared by the math types: constants, angle conversion, clamping and approximate
// comparison.
#pragma once

#include <cmath>
#include <limits>

inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float kTwoPI = 2.0f * kPI;
inline constexpr float kHalfPI = 0.5f * kPI;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr float kDeg2Rad = kPI / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPI;

inline constexpr float Deg2Rad(float degrees) { return degrees * kDeg2Rad; }
inline constexpr float Rad2Deg(float radians) { return radians * kRad2Deg; }

template<class T>
inline constexpr T Clamp(T value, T lo, T hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}

inline constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline constexpr float Lerp(float from, float to, float t) { return from + (to - from) * t; }

inline bool CompareApproximately(float a, float b, float epsilon = 1e-6f)
{
    return std::fabs(a - b) <= epsilon;
}

inline constexpr float Sqr(float value) { return value * value; }

// True for a finite value (neither infinity nor NaN).
inline bool IsFinite(float value) { return std::isfinite(value); }

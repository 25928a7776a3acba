// `VeltoEngine.Mathf`: the scalar math scripts use, evaluated in 32-bit floats in a fixed order so
// results match bit for bit wherever scripts compare them.
#pragma once

#include <cstdint>
#include <limits>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
class Mathf : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Mathf>& b);

    static constexpr float PI = 3.14159274f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Deg2Rad = 0.0174532924f;
    static constexpr float Rad2Deg = 57.2957802f;
    static constexpr float Epsilon = 1.401298e-45f;

    // Double-precision library functions of the widened argument, narrowed back.
    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Asin(float f);
    static float Acos(float f);
    static float Atan(float f);
    static float Atan2(float y, float x);
    static float Pow(float f, float p);
    static float Exp(float power);
    static float Log(float f);
    static float Log(float f, float p);
    static float Log10(float f);
    static float Sqrt(float f);

    static float Abs(float f);
    // The most negative value is returned unchanged.
    static int32_t Abs(int32_t value);
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    // Null throws NullReferenceException; an empty array gives 0.
    static float Min(zx::Ref<zx::Array<float>> values);
    static float Max(zx::Ref<zx::Array<float>> values);

    static float Floor(float f);
    static float Ceil(float f);
    // Halves away from zero.
    static float Round(float f);
    // Saturate at the integer range; NaN gives 0.
    static int32_t FloorToInt(float f);
    static int32_t CeilToInt(float f);
    // In line, without the library's round (the default target has no rounding instruction): below 2^23
    // the truncation and the fraction it leaves are exact, so the result is std::round's; above it, and for
    // NaN and the infinities, the value is already whole.
    static int32_t RoundToInt(float f)
    {
        if (!(f < 8388608.0f && f > -8388608.0f))
            return SaturatingToInt(f);
        const int32_t whole = static_cast<int32_t>(f);
        const float fraction = f - static_cast<float>(whole);
        return fraction >= 0.5f ? whole + 1 : (fraction <= -0.5f ? whole - 1 : whole);
    }
    // Saturates at the integer range; NaN gives 0.
    static int32_t SaturatingToInt(float f);
    // -1 below zero, else 1 (so 0 and -0 give 1).
    static float Sign(float f) { return f < 0.0f ? -1.0f : 1.0f; }

    static float Clamp(float value, float min, float max);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    // NaN gives 0.
    static float Clamp01(float value);
    static float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }
    static float InverseLerp(float from, float to, float value);
    static float Repeat(float t, float length) { return t - Floor(t / length) * length; }
    static float DeltaAngle(float current, float target);
    static bool Approximately(float a, float b);
    // A critically damped spring towards `target`; a smoothTime below 0.0001 (or NaN) acts as 0.0001.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                                 float deltaTime);
    // The short forms step by `Time.deltaTime`; without a speed limit the speed is unbounded.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime);
};

// A float as a 32-bit integer: toward zero, saturating at the integer range, NaN as 0.
int32_t SaturatingFloatToInt(float value);
// The bit pattern of a float as a signed integer (the hash of one component).
int32_t FloatBits(float value);
// Shifts of hash values with the script's results for negative values.
inline int32_t HashShiftLeft(int32_t value, int bits)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << bits);
}
inline int32_t HashShiftRight(int32_t value, int bits)
{
    return value >> bits; // arithmetic for negative values since C++20
}
// The class library's float equality: equal, or both NaN.
inline bool FloatEquals(float a, float b)
{
    return a == b || (a != a && b != b);
}
} // namespace api

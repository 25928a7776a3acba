// `VeltoEngine.Mathf`: every formula in the order the script rules state, in 32-bit floats.
#include "Runtime/Export/ScriptApi/Mathf.h"

#include <bit>
#include <climits>
#include <cmath>

#include "Runtime/Export/ScriptApi/TimeClasses.h"

namespace api
{
// Implements the script math functions: library wrappers, clamps, interpolation, angle helpers and
// damped smoothing. The trigonometric, power and logarithm functions compute in double and round
// to float once at the end. The smoothing overloads fill in the frame's time step and, where no
// speed limit is given, infinity, and all end in the six-argument SmoothDamp, whose only state
// between calls is the caller's currentVelocity.
int32_t SaturatingFloatToInt(float value)
{
    // Only NaN differs from itself. It has to be caught first, because both range tests below are
    // false for it and casting it to an integer is undefined.
    if (value != value)
        return 0;
    // 2147483648 is 2^31, one more than INT32_MAX, which a float cannot hold exactly. The next
    // smaller float is 2147483520, so everything that passes this test fits.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    // The cast cuts toward zero, so -2.7 gives -2; FloorToInt and CeilToInt round before they come
    // here.
    return static_cast<int32_t>(value);
}

int32_t FloatBits(float value)
{
    // Copies the bit pattern, not the value: 1.0 gives 1065353216, and 0.0 and -0.0 give different
    // results.
    return std::bit_cast<int32_t>(value);
}

float Mathf::Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
float Mathf::Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
float Mathf::Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
float Mathf::Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
float Mathf::Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
float Mathf::Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
float Mathf::Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
float Mathf::Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }
float Mathf::Exp(float power) { return static_cast<float>(std::exp(static_cast<double>(power))); }
float Mathf::Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
float Mathf::Log10(float f) { return static_cast<float>(std::log10(static_cast<double>(f))); }

float Mathf::Log(float f, float p)
{
    // Change of base: 8 to base 2 is ln 8 / ln 2 = 3. For f = 1 and p = 0.5 the quotient is -0,
    // which compares equal to 0 and is therefore replaced below.
    double result = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
    if (result == 0.0)
        result = 0.0; // the class library's two-argument logarithm never answers -0
    return static_cast<float>(result);
}

float Mathf::Sqrt(float f) { return std::sqrt(f); }

float Mathf::Abs(float f)
{
    // Clears the sign bit, which also turns -0 into 0; a comparison with zero would leave -0 as it
    // is.
    return std::bit_cast<float>(std::bit_cast<uint32_t>(f) & 0x7fffffffu);
}

int32_t Mathf::Abs(int32_t value)
{
    // Negated through unsigned arithmetic: the most negative value maps to itself.
    return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

float Mathf::Min(zx::Ref<zx::Array<float>> values)
{
    const int32_t count = values->GetLength();
    if (count == 0)
        return 0.0f;
    float* data = values->Data();
    // Comparisons with NaN are false, so a NaN in first place stays the result while a later one
    // is skipped: {NaN, 1} gives NaN, {1, NaN} gives 1. Max behaves the same way.
    float m = data[0];
    for (int32_t i = 1; i < count; ++i)
        if (data[i] < m)
            m = data[i];
    return m;
}

float Mathf::Max(zx::Ref<zx::Array<float>> values)
{
    const int32_t count = values->GetLength();
    if (count == 0)
        return 0.0f;
    float* data = values->Data();
    float m = data[0];
    for (int32_t i = 1; i < count; ++i)
        if (data[i] > m)
            m = data[i];
    return m;
}

float Mathf::Floor(float f) { return std::floor(f); }
float Mathf::Ceil(float f) { return std::ceil(f); }
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
float Mathf::Round(float f) { return std::round(f); }
int32_t Mathf::FloorToInt(float f) { return SaturatingFloatToInt(std::floor(f)); }
int32_t Mathf::CeilToInt(float f) { return SaturatingFloatToInt(std::ceil(f)); }
int32_t Mathf::SaturatingToInt(float f) { return SaturatingFloatToInt(f); }

float Mathf::Clamp(float value, float min, float max)
{
    // The lower bound is tested first, which matters when the bounds are crossed: 5 clamped to min
    // 10 and max 0 gives 10. NaN fails both tests and is returned unchanged.
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int32_t Mathf::Clamp(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float Mathf::Clamp01(float value)
{
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    // NaN compares false both ways; the script rule maps it to the lower end.
    return value != value ? 0.0f : value;
}

float Mathf::InverseLerp(float from, float to, float value)
{
    if (from < to)
    {
        if (value < from)
            return 0.0f;
        if (value > to)
            return 1.0f;
        return (value - from) / (to - from);
    }
    // Since from < to was ruled out above, this holds only for equal ends, and it keeps the
    // division below from dividing by zero.
    if (from <= to)
        return 0.0f;
    if (value < to)
        return 1.0f;
    if (value > from)
        return 0.0f;
    // For a falling range the position is measured from the far end: from 20, to 10, value 12
    // gives 1 - 2 / 10 = 0.8.
    return 1.0f - (value - to) / (from - to);
}

float Mathf::DeltaAngle(float current, float target)
{
    // Wraps the difference into one turn, then takes the shorter way round. From 350 to 10 is
    // -340, wrapped to 20; from 10 to 350 is 340, turned into -20. Exactly half a turn stays 180.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f)
        d = d + -360.0f;
    return d;
}

bool Mathf::Approximately(float a, float b)
{
    // The tolerance grows with the larger operand: around 1000 it is about 0.001. The tiny
    // constant keeps it above zero, without which 0 and 0 would fail the strict comparison. Two
    // equal infinities give false, as their difference is NaN.
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), 9.403955e-38f);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    // Keeps the division below away from zero; written this way round, the test also replaces NaN
    // by the minimum.
    smoothTime = smoothTime >= 0.0001f ? smoothTime : 0.0001f;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (((1.0f + x) + x * (x * 0.48f)) + x * (x * (x * 0.235f)));
    float change = current - target;
    // Remembers the real target, because target is moved below when the speed limit cuts the
    // change.
    const float goal = target;
    // With smoothTime 0.5 and maxSpeed 10 the change is held to 5, so going from 0 to 20 aims at 5
    // for this step. An infinite maxSpeed limits nothing.
    const float maxChange = smoothTime * maxSpeed;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    float output = target + (change + temp) * exp;
    // Both sides agree once the output has passed the goal, whichever direction it came from.
    // Going from 0 to 10, an output of 10.5 makes both true and is pulled back to 10.
    if ((goal - current > 0.0f) == (output > goal))
    {
        output = goal;
        currentVelocity = (output - goal) / deltaTime;
    }
    else
    {
        currentVelocity = (currentVelocity - omega * temp) * exp;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime)
{
    // Replaces the target by the equivalent angle nearest to current: from 350 to 10 it becomes
    // 370. The result is not wrapped back, so it can leave the range 0 to 360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed)
{
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::get_deltaTime());
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime)
{
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, Time::get_deltaTime());
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed)
{
    return SmoothDampAngle(current, target, currentVelocity, smoothTime, maxSpeed, Time::get_deltaTime());
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime)
{
    return SmoothDampAngle(current, target, currentVelocity, smoothTime, Infinity, Time::get_deltaTime());
}

void Mathf::Describe(zx::ClassBuilder<Mathf>& b)
{
    using Floats = zx::Ref<zx::Array<float>>;
    // Abstract and sealed together mark a static class: it can be neither instantiated nor derived
    // from.
    b.Abstract();
    b.Sealed();
    b.Method<&Mathf::Sin>("Sin");
    b.Method<&Mathf::Cos>("Cos");
    b.Method<&Mathf::Tan>("Tan");
    b.Method<&Mathf::Asin>("Asin");
    b.Method<&Mathf::Acos>("Acos");
    b.Method<&Mathf::Atan>("Atan");
    b.Method<&Mathf::Atan2>("Atan2");
    b.Method<&Mathf::Pow>("Pow");
    b.Method<&Mathf::Exp>("Exp");
    b.Method<static_cast<float (*)(float)>(&Mathf::Log)>("Log");
    b.Method<static_cast<float (*)(float, float)>(&Mathf::Log)>("Log");
    b.Method<&Mathf::Log10>("Log10");
    b.Method<&Mathf::Sqrt>("Sqrt");
    b.Method<static_cast<float (*)(float)>(&Mathf::Abs)>("Abs");
    b.Method<static_cast<int32_t (*)(int32_t)>(&Mathf::Abs)>("Abs");
    b.Method<static_cast<float (*)(float, float)>(&Mathf::Min)>("Min");
    b.Method<static_cast<float (*)(Floats)>(&Mathf::Min)>("Min");
    b.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Mathf::Min)>("Min");
    b.Method<static_cast<float (*)(float, float)>(&Mathf::Max)>("Max");
    b.Method<static_cast<float (*)(Floats)>(&Mathf::Max)>("Max");
    b.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Mathf::Max)>("Max");
    b.Method<&Mathf::Floor>("Floor");
    b.Method<&Mathf::Ceil>("Ceil");
    b.Method<&Mathf::Round>("Round");
    b.Method<&Mathf::FloorToInt>("FloorToInt");
    b.Method<&Mathf::CeilToInt>("CeilToInt");
    b.Method<&Mathf::RoundToInt>("RoundToInt");
    b.Method<&Mathf::Sign>("Sign");
    b.Method<static_cast<float (*)(float, float, float)>(&Mathf::Clamp)>("Clamp");
    b.Method<static_cast<int32_t (*)(int32_t, int32_t, int32_t)>(&Mathf::Clamp)>("Clamp");
    b.Method<&Mathf::Clamp01>("Clamp01");
    b.Method<&Mathf::Lerp>("Lerp");
    b.Method<&Mathf::InverseLerp>("InverseLerp");
    b.Method<&Mathf::Repeat>("Repeat");
    b.Method<&Mathf::DeltaAngle>("DeltaAngle");
    b.Method<&Mathf::Approximately>("Approximately");
    using Damp6 = float (*)(float, float, float&, float, float, float);
    using Damp5 = float (*)(float, float, float&, float, float);
    using Damp4 = float (*)(float, float, float&, float);
    // The aliases are numbered by parameter count. The velocity is a reference in each of them, as
    // the caller has to get the updated value back.
    b.Method<static_cast<Damp6>(&Mathf::SmoothDamp)>("SmoothDamp");
    b.Method<static_cast<Damp5>(&Mathf::SmoothDamp)>("SmoothDamp");
    b.Method<static_cast<Damp4>(&Mathf::SmoothDamp)>("SmoothDamp");
    b.Method<static_cast<Damp6>(&Mathf::SmoothDampAngle)>("SmoothDampAngle");
    b.Method<static_cast<Damp5>(&Mathf::SmoothDampAngle)>("SmoothDampAngle");
    b.Method<static_cast<Damp4>(&Mathf::SmoothDampAngle)>("SmoothDampAngle");
}
} // namespace api

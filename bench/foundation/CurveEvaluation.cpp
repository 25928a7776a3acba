// Curve evaluation cost: cached sequential sampling (the per-frame case), random sampling, uncached
// evaluation, repeat wrapping, and the integer gradient lookup used per particle.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"

namespace
{
// Keys sit at times 0 to keyCount - 1, one unit apart, so callers derive the curve's end as
// keyCount - 1. The value (i * 37) % 11 jumps about without randomness: four keys get 0, 4, 8 and
// 1.
AnimationCurve MakeCurve(int keyCount, int wrapMode)
{
    AnimationCurve curve;
    for (int i = 0; i < keyCount; ++i)
        curve.AddKey(Keyframe(static_cast<float>(i), static_cast<float>((i * 37) % 11), 0.5f, -0.25f));
    curve.SetPreInfinity(wrapMode);
    curve.SetPostInfinity(wrapMode);
    return curve;
}

std::vector<float> RandomTimes(float range)
{
    // The sampling loops wrap their index with & 4095, so this count must stay 4096, a power of
    // two, or that mask must change with it.
    std::vector<float> times(4096);
    uint32_t seed = 12345;
    for (float& t : times)
    {
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly; dividing by 2^24 gives a
        // fraction from 0 up to but not including 1. The fixed seed repeats the same times on
        // every run.
        t = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
    }
    return times;
}

void BM_EvaluateSequential(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve(static_cast<int>(state.range(0)), kCurveWrapClamp);
    const float last = static_cast<float>(state.range(0) - 1);
    float t = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        t += 0.016f;
        // With 4 keys the end is 3, so t climbs to about 2.992 in 188 calls and then restarts at
        // 0. Some 62 calls in a row land between the same two keys.
        if (t > last)
            t = 0.0f;
    }
}
BENCHMARK(BM_EvaluateSequential)->Arg(4)->Arg(64);

void BM_EvaluateRandom(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve(static_cast<int>(state.range(0)), kCurveWrapClamp);
    const std::vector<float> times = RandomTimes(static_cast<float>(state.range(0) - 1));
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(times[i]));
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_EvaluateRandom)->Arg(4)->Arg(64);

void BM_EvaluateWithoutCache(benchmark::State& state)
{
    // The keys and random times match BM_EvaluateRandom for the same argument, so the two results
    // differ only by the evaluation path.
    const AnimationCurve curve = MakeCurve(static_cast<int>(state.range(0)), kCurveWrapClamp);
    const std::vector<float> times = RandomTimes(static_cast<float>(state.range(0) - 1));
    size_t i = 0;
    for (auto _ : state)
    {
        float value;
        curve.EvaluateWithoutCache(times[i], value);
        benchmark::DoNotOptimize(value);
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_EvaluateWithoutCache)->Arg(4)->Arg(64);

void BM_EvaluateRepeatSequential(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve(8, kCurveWrapRepeat);
    float t = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        t += 0.016f;
        // The 8 keys end at 7, so nearly all samples lie past the last key and need wrapping. The
        // reset bounds t, which keeps the 0.016 step well above float rounding.
        if (t > 1000.0f)
            t = 0.0f;
    }
}
BENCHMARK(BM_EvaluateRepeatSequential);

void BM_GradientLookup(benchmark::State& state)
{
    GradientNEW gradient;
    gradient.m_NumColorKeys = 4;
    gradient.m_NumAlphaKeys = 3;
    for (int i = 0; i < 4; ++i)
    {
        gradient.m_Keys[i] = ColorRGBA32(static_cast<uint8_t>(i * 60), 200, static_cast<uint8_t>(255 - i * 60), 255);
        // Four keys spread evenly over the 16-bit range: 0, 21845, 43690 and 65535.
        gradient.m_ColorTimes[i] = static_cast<uint16_t>(i * 21845);
    }
    gradient.m_AlphaTimes[1] = 30000;
    gradient.m_AlphaTimes[2] = 65535;
    OptimizedGradient optimized;
    // Converted once before the loop, so the timing covers lookups alone.
    gradient.InitializeOptimized(optimized);
    const std::vector<float> times = RandomTimes(1.0f);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(optimized.Evaluate(times[i]));
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_GradientLookup);
} // namespace

BENCHMARK_MAIN();

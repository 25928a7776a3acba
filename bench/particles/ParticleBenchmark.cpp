// Particle paths against their references: a curve-mode curve evaluated through its optimized
// form against the animation curve's own evaluation, the optimized gradient against evaluating
// the stored form, and starting 10,000 particles with the initial and cone modules.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ShapeModule.h"
#include "bench/RatioRounds.h"

namespace
{
const int kParticles = 10000;

// The benchmark library may call a benchmark function several times while it settles the iteration
// count, so the static flag keeps the memory manager from being started twice. Each benchmark
// calls this before it builds any engine object.
void StartUp()
{
    static bool s_Started = false;
    if (!s_Started)
    {
        bench::StartMemoryManagerAsPlayer();
        s_Started = true;
    }
}

// Dividing by kParticles - 1 puts both ends in the set: index 0 gives 0 and index 9999 gives
// 9999/9999 = 1. The ages rise steadily, so neighbouring samples mostly fall in the same curve or
// gradient segment.
std::vector<float> Ages()
{
    std::vector<float> ages(kParticles);
    for (int i = 0; i < kParticles; ++i)
        ages[i] = float(i) / float(kParticles - 1);
    return ages;
}

MinMaxCurve ThreeKeyCurve()
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCCurve;
    curve.scalar = 2.0f;
    const Keyframe keys[3] = {Keyframe(0, 0, 1, 1), Keyframe(0.4f, 1, 0, 0), Keyframe(1, 0.2f, -1, -1)};
    curve.GetMaxCurve().Assign(keys, keys + 3);
    // The optimized form is built from the keys, so this comes after Assign. The returned flag
    // records whether the curve could be built that way.
    curve.isOptimizedCurve = curve.BuildCurves();
    return curve;
}

void BM_CurveOptimizedForm(benchmark::State& state)
{
    StartUp();
    const MinMaxCurve curve = ThreeKeyCurve();
    const std::vector<float> ages = Ages();
    std::vector<float> out(kParticles);
    for (auto _ : state)
    {
        for (int i = 0; i < kParticles; ++i)
            out[i] = EvaluateInMode(curve, kEMOptimized, ages[i], 1.0f);
        // Handing the buffer's address to the library makes its contents observable, so the
        // compiler cannot drop the loop that fills it.
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_CurveOptimizedForm);

void BM_CurveAnimationCurve(benchmark::State& state)
{
    StartUp();
    MinMaxCurve curve = ThreeKeyCurve();
    AnimationCurve& animation = curve.GetMaxCurve();
    const std::vector<float> ages = Ages();
    std::vector<float> out(kParticles);
    for (auto _ : state)
    {
        // The animation curve knows nothing of the scalar, so it is multiplied in here. At age 0.4
        // the key value 1 becomes 2.
        for (int i = 0; i < kParticles; ++i)
            out[i] = animation.Evaluate(ages[i]) * curve.scalar;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_CurveAnimationCurve);

// Key times are 16-bit fractions of the whole range: 20000 is 20000/65535, about 0.305, and 45000
// about 0.687. Red climbs 0, 60, 120, 180 while green falls 255, 195, 135, 75, so no segment is
// constant.
GradientNEW FourKeyGradient()
{
    GradientNEW gradient;
    gradient.m_NumColorKeys = 4;
    const uint16_t times[4] = {0, 20000, 45000, 65535};
    for (int i = 0; i < 4; ++i)
    {
        gradient.m_Keys[i] = ColorRGBA32(uint8_t(60 * i), uint8_t(255 - 60 * i), 128, 255);
        gradient.m_ColorTimes[i] = times[i];
    }
    return gradient;
}

void BM_GradientOptimized(benchmark::State& state)
{
    StartUp();
    const GradientNEW gradient = FourKeyGradient();
    OptimizedGradient optimized;
    // The conversion happens once before the loop, so only sampling is timed.
    gradient.InitializeOptimized(optimized);
    const std::vector<float> ages = Ages();
    std::vector<ColorRGBA32> out(kParticles);
    for (auto _ : state)
    {
        for (int i = 0; i < kParticles; ++i)
            out[i] = optimized.Evaluate(ages[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_GradientOptimized);

// The stored form has no evaluation of its own: each sample goes through the general path.
void BM_GradientStoredForm(benchmark::State& state)
{
    StartUp();
    MinMaxGradient gradient;
    gradient.minMaxState = kMMGGradient;
    gradient.maxGradient = FourKeyGradient();
    const std::vector<float> ages = Ages();
    std::vector<ColorRGBA32> out(kParticles);
    for (auto _ : state)
    {
        for (int i = 0; i < kParticles; ++i)
            out[i] = gradient.Evaluate(ages[i], 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_GradientStoredForm);

void BM_StartInitialAndCone(benchmark::State& state)
{
    StartUp();
    InitialModule initial;
    ShapeModule cone;
    ParticleSystemReadOnlyState ro;
    ro.randomSeed = 1;
    ParticleSystemState systemState;
    // Both modules take their seed from ro, so randomSeed must be set first. The fixed value makes
    // each run begin alike.
    initial.ResetSeed(ro);
    cone.ResetSeed(ro);
    ParticleSystemParticles ps;
    for (auto _ : state)
    {
        // Going through size 0 makes all 10,000 particles new in each iteration, and Start then
        // fills them from index 0. Both resizes are inside the timed loop and count towards the
        // result.
        ps.array_resize(0);
        ps.array_resize(kParticles);
        initial.Start(ro, systemState, ps, Matrix4x4f::identity, 0, 0.5f);
        cone.Start(ro, systemState, ps, Matrix4x4f::identity, 0, 0.5f);
        benchmark::DoNotOptimize(ps.position.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_StartInitialAndCone);
} // namespace

BENCHMARK_MAIN();

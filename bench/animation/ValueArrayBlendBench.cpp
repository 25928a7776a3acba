// Blending four 200-value arrays with ValueArrayBlend (masked, with defaults) against a plain weighted-sum
// loop over the same floats, for float values and for four-lane position values.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <vector>

#include "Runtime/Misc/Player/Player.h"
#include "Runtime/kinemor/animation/ValueArray.h"

using namespace kinemor;

namespace
{
// Runs the library blend and a hand-written loop with the same weights, once for floats and once
// for positions. Fixture creates the value arrays, defaults, output and mask from one layout and
// releases them at the end; the plain versions use vectors instead. Throughput is counted in
// values for all four, so a float or a whole position is one item.
constexpr uint32_t kValues = 200;
constexpr uint32_t kSources = 4;
// The weights sum to 0.85, so a blend leaves 0.15 for the defaults.
const float kWeights[kSources] = {0.1f, 0.2f, 0.3f, 0.25f};

struct Fixture
{
    explicit Fixture(ValueType type) : alloc(kMemAnimation)
    {
        // Shared by all fixtures, so the runtime starts once per process although two benchmarks
        // build one.
        static bool s_Started = false;
        if (!s_Started)
        {
            RuntimeInitialize();
            s_Started = true;
        }
        constant = CreateValueArrayConstant(type, kValues, alloc);
        for (uint32_t j = 0; j < kSources; ++j)
        {
            sources[j] = CreateValueArray(constant, alloc);
            for (uint32_t i = 0; i < kValues; ++i)
            {
                // A type other than float goes to the position branch, so the fixture serves just
                // these two types. Value 10 of the four float sources is 10, 11, 12 and 13.
                if (type == kValueFloat)
                    sources[j]->m_FloatValues[i] = static_cast<float>(i + j);
                else
                    sources[j]->m_PositionValues[i] = math::float4(static_cast<float>(i), static_cast<float>(j), 1, 0);
            }
        }
        defaults = CreateValueArray(constant, alloc);
        output = CreateValueArray(constant, alloc);
        mask = CreateValueArrayMask(constant, alloc);
        // Switches every value on, so none is left out of the blend.
        SetValueMask(mask, true);
    }
    // The layout goes last, after the arrays and the mask that were created from it.
    ~Fixture()
    {
        for (ValueArray* values : sources)
            DestroyValueArray(values, alloc);
        DestroyValueArray(defaults, alloc);
        DestroyValueArray(output, alloc);
        DestroyValueArrayMask(mask, alloc);
        DestroyValueArrayConstant(constant, alloc);
    }

    KinemorAllocator alloc;
    ValueArrayConstant* constant;
    ValueArray* sources[kSources];
    ValueArray* defaults;
    ValueArray* output;
    ValueArrayMask* mask;
};

void BM_ValueArrayBlendFloats(benchmark::State& state)
{
    Fixture f(kValueFloat);
    const ValueArray* sources[kSources] = {f.sources[0], f.sources[1], f.sources[2], f.sources[3]};
    for (auto _ : state)
    {
        ValueArrayBlend(f.defaults, f.output, sources, kWeights, kSources, f.mask);
        benchmark::DoNotOptimize(f.output->m_FloatValues[kValues - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ValueArrayBlendFloats);

void BM_PlainWeightedSumFloats(benchmark::State& state)
{
    std::vector<std::vector<float>> sources(kSources, std::vector<float>(kValues));
    // The defaults are zero-filled, so their share adds nothing to the result, but the multiply
    // and add are still done.
    std::vector<float> defaults(kValues), output(kValues);
    for (uint32_t j = 0; j < kSources; ++j)
        for (uint32_t i = 0; i < kValues; ++i)
            sources[j][i] = static_cast<float>(i + j);
    for (auto _ : state)
    {
        // Summed inside the timed loop, so working out the defaults' share is part of the measured
        // cost.
        float sum = 0;
        for (float w : kWeights)
            sum += w;
        for (uint32_t i = 0; i < kValues; ++i)
        {
            float f = 0;
            for (uint32_t j = 0; j < kSources; ++j)
                f += sources[j][i] * kWeights[j];
            // For i = 10: 1 + 2.2 + 3.6 + 3.25 = 10.05, plus 0 * 0.15 from the defaults.
            output[i] = f + defaults[i] * (1 - sum);
        }
        benchmark::DoNotOptimize(output.data());
        // Forces the stores to output to happen in each iteration, although nothing reads them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PlainWeightedSumFloats);

void BM_ValueArrayBlendPositions(benchmark::State& state)
{
    Fixture f(kValuePosition);
    const ValueArray* sources[kSources] = {f.sources[0], f.sources[1], f.sources[2], f.sources[3]};
    for (auto _ : state)
    {
        ValueArrayBlend(f.defaults, f.output, sources, kWeights, kSources, f.mask);
        benchmark::DoNotOptimize(f.output->m_PositionValues[kValues - 1]);
    }
    // Counts 200 positions, not their 800 floats, to match the plain version below.
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ValueArrayBlendPositions);

void BM_PlainWeightedSumPositions(benchmark::State& state)
{
    // The sources are all 1, so each output float comes to about 0.85. The contents differ from
    // the fixture's positions, but the amount of arithmetic does not depend on them.
    std::vector<std::vector<float>> sources(kSources, std::vector<float>(kValues * 4, 1.0f));
    std::vector<float> defaults(kValues * 4), output(kValues * 4);
    for (auto _ : state)
    {
        float sum = 0;
        for (float w : kWeights)
            sum += w;
        // Goes over all four lanes of each position, 200 * 4 = 800 floats, including the fourth
        // lane, which the fixture fills with 0.
        for (uint32_t i = 0; i < kValues * 4; ++i)
        {
            float f = 0;
            for (uint32_t j = 0; j < kSources; ++j)
                f += sources[j][i] * kWeights[j];
            output[i] = f + defaults[i] * (1 - sum);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PlainWeightedSumPositions);
} // namespace

int main(int argc, char** argv)
{
    // The value returned becomes the exit code of the process.
    return bench::RunAsPlayer(argc, argv);
}

// Matrix kernel throughput: single products, plain array products and the skinning product with a
// base matrix, against the plain Matrix4x4f product.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixKernels.h"

namespace
{
// One generator state runs through every element of every matrix, so a given count and seed
// reproduce the same data, with elements from -0.5 up to but not including 0.5. The seed is taken
// by value, leaving the caller's unchanged.
std::vector<Matrix4x4f> MakeMatrices(int count, uint32_t seed)
{
    std::vector<Matrix4x4f> matrices(count);
    for (Matrix4x4f& m : matrices)
    {
        for (float& e : m.m_Data)
        {
            seed = seed * 1664525u + 1013904223u;
            e = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
        }
    }
    return matrices;
}

void BM_PlainProduct(benchmark::State& state)
{
    const std::vector<Matrix4x4f> m = MakeMatrices(2, 1);
    Matrix4x4f out;
    for (auto _ : state)
    {
        MultiplyMatrices4x4(&m[0], &m[1], &out);
        benchmark::DoNotOptimize(out);
        // Makes the compiler treat memory as read and written here, so the stores into the result
        // cannot be dropped or carried over to a later iteration.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainProduct);

void BM_KernelProduct(benchmark::State& state)
{
    // Same count and seed as BM_PlainProduct, so both products multiply identical matrices and
    // their times compare directly.
    const std::vector<Matrix4x4f> m = MakeMatrices(2, 1);
    Matrix4x4f out;
    for (auto _ : state)
    {
        MultiplyMatrices4x4_NEON(m[0].GetPtr(), m[1].GetPtr(), out.GetPtr());
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KernelProduct);

void BM_KernelTranspose(benchmark::State& state)
{
    const std::vector<Matrix4x4f> m = MakeMatrices(1, 2);
    Matrix4x4f out;
    for (auto _ : state)
    {
        TransposeMatrix4x4_NEON(m[0].GetPtr(), out.GetPtr());
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KernelTranspose);

void BM_KernelArrayProduct(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<Matrix4x4f> a = MakeMatrices(count, 3);
    const std::vector<Matrix4x4f> b = MakeMatrices(count, 4);
    std::vector<Matrix4x4f> out(count);
    for (auto _ : state)
    {
        // The kernel gets only the first element's pointer of each vector and walks count matrices
        // from there, so count must be at least 1 and no larger than any of the three vectors.
        MultiplyMatrixArray4x4_NEON(a[0].GetPtr(), b[0].GetPtr(), out[0].GetPtr(), count);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts matrices rather than calls, so the rates for 64 and 1024 can be compared per matrix.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_KernelArrayProduct)->Arg(64)->Arg(1024);

// Skinning: the poses are overwritten in place, as the skinned mesh renderer does.
void BM_KernelSkinningProduct(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // Copies the element out, since the vector returned by MakeMatrices is gone after this
    // statement.
    const Matrix4x4f base = MakeMatrices(1, 5)[0];
    std::vector<Matrix4x4f> poses = MakeMatrices(count, 6);
    const std::vector<Matrix4x4f> bind = MakeMatrices(count, 7);
    for (auto _ : state)
    {
        // Poses are both source and destination, so the kernel must finish reading a pose before
        // storing over it. Each iteration also starts from the previous one's results, unlike the
        // array product, whose inputs stay constant.
        MultiplyMatrixArrayWithBase4x4_NEON(base.GetPtr(), poses[0].GetPtr(), bind[0].GetPtr(), poses[0].GetPtr(),
                                            count);
        benchmark::DoNotOptimize(poses.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_KernelSkinningProduct)->Arg(64)->Arg(1024);
} // namespace

BENCHMARK_MAIN();

// Portable forms of the matrix kernels. A column of a product is a sum of four columns each scaled
// by one broadcast element; four-wide vectors (a GCC/Clang extension that maps to SSE or NEON) keep
// each matrix in four registers.
#include "Runtime/Math/MatrixKernels.h"

#include <cstring>

namespace
{
typedef float Float4 __attribute__((vector_size(16)));

struct Columns
{
    Float4 c[4];
};

inline Columns Load(const float* m)
{
    Columns r;
    std::memcpy(r.c, m, sizeof(r.c)); // unaligned load: matrices need only float alignment
    return r;
}

inline void Store(const Columns& m, float* out)
{
    std::memcpy(out, m.c, sizeof(m.c));
}

inline Float4 Broadcast(float v)
{
    return Float4{v, v, v, v};
}

// a * b with b's elements broadcast straight from memory. All four result columns are formed
// before the caller stores any, so the result may overwrite b.
inline Columns Multiply(const Columns& a, const float* b)
{
    Columns r;
    for (int j = 0; j < 4; ++j)
        r.c[j] = a.c[0] * Broadcast(b[4 * j]) + a.c[1] * Broadcast(b[4 * j + 1]) + a.c[2] * Broadcast(b[4 * j + 2]) +
                 a.c[3] * Broadcast(b[4 * j + 3]);
    return r;
}
} // namespace

void CopyMatrix_NEON(const float* source, float* destination)
{
    Store(Load(source), destination);
}

void TransposeMatrix4x4_NEON(const float* source, float* destination)
{
    const Columns s = Load(source);
    // Interleave pairs of columns, then pairs of pairs: the classic four-register transpose.
    const Float4 lo01 = __builtin_shufflevector(s.c[0], s.c[1], 0, 4, 1, 5);
    const Float4 lo23 = __builtin_shufflevector(s.c[2], s.c[3], 0, 4, 1, 5);
    const Float4 hi01 = __builtin_shufflevector(s.c[0], s.c[1], 2, 6, 3, 7);
    const Float4 hi23 = __builtin_shufflevector(s.c[2], s.c[3], 2, 6, 3, 7);
    Columns t;
    t.c[0] = __builtin_shufflevector(lo01, lo23, 0, 1, 4, 5);
    t.c[1] = __builtin_shufflevector(lo01, lo23, 2, 3, 6, 7);
    t.c[2] = __builtin_shufflevector(hi01, hi23, 0, 1, 4, 5);
    t.c[3] = __builtin_shufflevector(hi01, hi23, 2, 3, 6, 7);
    Store(t, destination);
}

void MultiplyMatrices4x4_NEON(const float* a, const float* b, float* out)
{
    Store(Multiply(Load(a), b), out);
}

void MultiplyMatrixArray4x4_NEON(const float* a, const float* b, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        Store(Multiply(Load(a + 16 * i), b + 16 * i), out + 16 * i);
}

void MultiplyMatrixArrayWithBase4x4_NEON(const float* base, const float* a, const float* b, float* out, int count)
{
    const Columns baseMatrix = Load(base);
    for (int i = 0; i < count; ++i)
        Store(Multiply(Multiply(baseMatrix, a + 16 * i), b + 16 * i), out + 16 * i);
}

// Portable forms of the matrix kernels. Each column of a product is a sum of four scaled columns;
// the loops are written so the compiler can keep a matrix in vector registers.
#include "Runtime/Math/MatrixKernels.h"

#include <cstring>

namespace
{
struct Mat
{
    float c[4][4]; // c[column][row]
};

inline Mat Load(const float* m)
{
    Mat r;
    std::memcpy(r.c, m, sizeof(r.c));
    return r;
}

inline void Store(const Mat& m, float* out)
{
    std::memcpy(out, m.c, sizeof(m.c));
}

inline Mat Multiply(const Mat& a, const Mat& b)
{
    Mat r;
    for (int j = 0; j < 4; ++j)
        for (int row = 0; row < 4; ++row)
            r.c[j][row] = a.c[0][row] * b.c[j][0] + a.c[1][row] * b.c[j][1] + a.c[2][row] * b.c[j][2] +
                          a.c[3][row] * b.c[j][3];
    return r;
}
} // namespace

void CopyMatrix_NEON(const float* source, float* destination)
{
    Store(Load(source), destination);
}

void TransposeMatrix4x4_NEON(const float* source, float* destination)
{
    const Mat s = Load(source);
    Mat t;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            t.c[col][row] = s.c[row][col];
    Store(t, destination);
}

void MultiplyMatrices4x4_NEON(const float* a, const float* b, float* out)
{
    Store(Multiply(Load(a), Load(b)), out);
}

void MultiplyMatrixArray4x4_NEON(const float* a, const float* b, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        Store(Multiply(Load(a + 16 * i), Load(b + 16 * i)), out + 16 * i);
}

void MultiplyMatrixArrayWithBase4x4_NEON(const float* base, const float* a, const float* b, float* out, int count)
{
    const Mat baseMatrix = Load(base);
    for (int i = 0; i < count; ++i)
        Store(Multiply(Multiply(baseMatrix, Load(a + 16 * i)), Load(b + 16 * i)), out + 16 * i);
}

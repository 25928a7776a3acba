// Copy, transpose and product kernels for column-major 4x4 float matrices, singly and over arrays.
// Every kernel reads all of its input before storing, so results may overwrite inputs as noted.
#pragma once

// destination = source.
void CopyMatrix_NEON(const float* source, float* destination);
// destination row r = source column r; may work in place.
void TransposeMatrix4x4_NEON(const float* source, float* destination);
// out = a * b; out may be a or b.
void MultiplyMatrices4x4_NEON(const float* a, const float* b, float* out);
// out[i] = a[i] * b[i] over count matrices of 16 floats; out may be the same array as a.
void MultiplyMatrixArray4x4_NEON(const float* a, const float* b, float* out, int count);
// out[i] = (base * a[i]) * b[i]; out may be the same array as a (skinning writes over the poses).
void MultiplyMatrixArrayWithBase4x4_NEON(const float* base, const float* a, const float* b, float* out, int count);

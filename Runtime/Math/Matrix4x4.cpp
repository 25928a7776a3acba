// Matrix4x4f builders, products, determinant, inversion and batch point transforms.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixKernels.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <utility>

Matrix4x4f::Matrix4x4f(const Matrix3x3f& other)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = other.Get(r, c);
    m_Data[15] = 1.0f;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    std::memcpy(m_Data, kIdentityMatrixData, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    std::memset(m_Data, 0, sizeof(m_Data));
    return *this;
}

// The negated comparison makes a NaN element fail the test. It is also strict, so an eps of 0
// rejects even an exact identity.
bool Matrix4x4f::IsIdentity(float eps) const
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(m_Data[i] - kIdentityMatrixData[i]) < eps))
            return false;
    return true;
}

// Computed in double so that products of four elements lose less to rounding before they cancel.
// The digits after m23_ name the two columns of each minor.
double Matrix4x4f::GetDeterminant() const
{
    auto e = [this](int r, int c) { return static_cast<double>(Get(r, c)); };
    // Expansion along the first row, with 2x2 minors of the bottom two rows.
    const double m23_01 = e(2, 0) * e(3, 1) - e(2, 1) * e(3, 0);
    const double m23_02 = e(2, 0) * e(3, 2) - e(2, 2) * e(3, 0);
    const double m23_03 = e(2, 0) * e(3, 3) - e(2, 3) * e(3, 0);
    const double m23_12 = e(2, 1) * e(3, 2) - e(2, 2) * e(3, 1);
    const double m23_13 = e(2, 1) * e(3, 3) - e(2, 3) * e(3, 1);
    const double m23_23 = e(2, 2) * e(3, 3) - e(2, 3) * e(3, 2);

    // Each of c0 to c3 is the 3x3 determinant left after striking out row 0 and that column; their
    // alternating signs are applied in the return.
    const double c0 = e(1, 1) * m23_23 - e(1, 2) * m23_13 + e(1, 3) * m23_12;
    const double c1 = e(1, 0) * m23_23 - e(1, 2) * m23_03 + e(1, 3) * m23_02;
    const double c2 = e(1, 0) * m23_13 - e(1, 1) * m23_03 + e(1, 3) * m23_01;
    const double c3 = e(1, 0) * m23_12 - e(1, 1) * m23_02 + e(1, 2) * m23_01;
    return e(0, 0) * c0 - e(0, 1) * c1 + e(0, 2) * c2 - e(0, 3) * c3;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& b)
{
    // The left operand is also the destination, so the kernel has to cope with an output that
    // overlaps its first input.
    MultiplyMatrices4x4(this, &b, this);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrthoNormalBasisInverse(const Vector3f& right, const Vector3f& up, const Vector3f& forward)
{
    SetIdentity();
    const Vector3f* rows[3] = {&right, &up, &forward};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Get(r, c) = (*rows[r])[c];
    return *this;
}

// Writes all 16 elements, so the previous contents do not matter. The basis goes into columns
// here, whereas SetOrthoNormalBasisInverse puts it into rows.
Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& pos, const Vector3f& right, const Vector3f& up,
                                                       const Vector3f& forward)
{
    const Vector3f* columns[4] = {&right, &up, &forward, &pos};
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = (*columns[c])[r];
        Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetIdentity();
    m_Data[0] = scale.x;
    m_Data[5] = scale.y;
    m_Data[10] = scale.z;
    return *this;
}

// Multiplies by a scale on the right, so the scale acts before the existing transform. SetScale,
// in contrast, discards what the matrix held. Row 3 is included, which keeps the product right for
// projections too.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& scale)
{
    for (int r = 0; r < 4; ++r)
    {
        Get(r, 0) *= scale.x;
        Get(r, 1) *= scale.y;
        Get(r, 2) *= scale.z;
    }
    return *this;
}

// Multiplies by a translation on the right, so v is measured in the matrix's source space: on a
// matrix that scales by 2, moving by (1, 0, 0) adds 2 to the x position.
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += Get(r, 0) * v.x + Get(r, 1) * v.y + Get(r, 2) * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& v)
{
    SetIdentity();
    SetPosition(v);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& pos, const Quaternionf& q)
{
    QuaternionToMatrix(q, *this);
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& scale)
{
    QuaternionToMatrix(q, *this);
    // Scaling the columns of the rotation gives rotation * scale, so a point is scaled first, then
    // rotated, then moved.
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= scale.x;
        Get(r, 1) *= scale.y;
        Get(r, 2) *= scale.z;
    }
    SetPosition(pos);
    return *this;
}

// The inverse of translate * rotate is the inverse rotation times the translation by -pos, which
// is what Translate appends on the right. The conjugate is the inverse rotation only for a unit
// quaternion.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& pos, const Quaternionf& q)
{
    QuaternionToMatrix(Conjugate(q), *this);
    Translate(-pos);
    return *this;
}

// The angle is the full vertical field of view in degrees. At 90 degrees and aspect 2 the
// cotangent is 1, so y is scaled by 1 and x by 0.5.
Matrix4x4f& Matrix4x4f::SetPerspective(float fovY, float aspect, float zNear, float zFar)
{
    const float halfAngle = Deg2Rad(fovY * 0.5f);
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Must follow SetPerspectiveCotan, which writes the same element without the aspect.
    m_Data[0] = cotangent / aspect;
    return *this;
}

// Takes top before bottom, while SetOrtho takes bottom before top; both are plain floats, so the
// compiler will not catch a swap.
Matrix4x4f& Matrix4x4f::SetPerspective(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetZero();
    Get(0, 0) = 2.0f * zNear / (right - left);
    // The off-centre shift sits in column 2 because it must grow with depth to survive the later
    // division by w = -z.
    Get(0, 2) = (right + left) / (right - left);
    Get(1, 1) = 2.0f * zNear / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(zFar + zNear) / (zFar - zNear);
    Get(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotanHalfFov, float zNear, float zFar)
{
    SetZero();
    const float depth = zNear - zFar;
    Get(0, 0) = cotanHalfFov;
    Get(1, 1) = cotanHalfFov;
    // Maps view-space z = -zNear to -1 and z = -zFar to 1 after the divide by w. With near 1 and
    // far 3 the two terms are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) /
    // 3 = 1. Equal distances would divide by zero.
    Get(2, 2) = (zNear + zFar) / depth;
    Get(2, 3) = 2.0f * zNear * zFar / depth;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    Get(0, 0) = 2.0f / (right - left);
    Get(0, 3) = -(left + right) / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(1, 3) = -(bottom + top) / (top - bottom);
    // Depth stays linear here, as w remains 1. With near 0 and far 10 the terms are -0.2 and -1,
    // so z = -10 lands on 1.
    Get(2, 2) = -2.0f / (zFar - zNear);
    Get(2, 3) = -(zNear + zFar) / (zFar - zNear);
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    // Only elements above the diagonal are visited; visiting both halves would swap each pair
    // back.
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    return *this;
}

Vector4f Matrix4x4f::MultiplyVector4(const Vector4f& v) const
{
    Vector4f out;
    for (int r = 0; r < 4; ++r)
        out[r] = Get(r, 0) * v.x + Get(r, 1) * v.y + Get(r, 2) * v.z + Get(r, 3) * v.w;
    return out;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const
{
    const Vector4f p = MultiplyVector4(Vector4f(v, 1.0f));
    // Only the size of w is tested, so a point behind a perspective camera, with negative w, is
    // still divided and reported as true.
    if (std::fabs(p.w) > 1e-7f)
    {
        out = Vector3f(p.x, p.y, p.z) / p.w;
        return true;
    }
    out = Vector3f::zero;
    return false;
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* result)
{
    // The four-wide kernel sums each element in the same order as the element-by-element product
    // ((a0 b0 + a1 b1) + a2 b2) + a3 b3, so its results are the same bits, four elements at a time.
    MultiplyMatrices4x4_NEON(a->GetPtr(), b->GetPtr(), result->GetPtr());
}

// Both inputs must have (0, 0, 0, 1) as their last row: it is never read, and the result gets that
// row as a constant. The local r lets result be the same object as a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& result)
{
    Matrix4x4f r;
    for (int c = 0; c < 4; ++c)
    {
        for (int row = 0; row < 3; ++row)
        {
            float sum = a.Get(row, 0) * b.Get(0, c) + a.Get(row, 1) * b.Get(1, c) + a.Get(row, 2) * b.Get(2, c);
            // The translation of a enters only here, because the last row of b is taken to be 0 in
            // columns 0 to 2 and 1 in column 3.
            if (c == 3)
                sum += a.Get(row, 3);
            r.Get(row, c) = sum;
        }
        r.Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    result = r;
}

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    MultiplyMatrices4x4(&a, &b, &r);
    return r;
}

void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    // The copy allows source and destination to be the same matrix.
    Matrix4x4f t = *source;
    t.Transpose();
    *destination = t;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float eps)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a[i] - b[i]) < eps))
            return false;
    return true;
}

// Classifies by the lengths of the three axes alone, so the sign of a scale is not seen. The
// uniformScale output is meaningful only for the uniform result and stays 1 otherwise.
TransformType ComputeTransformType(const Matrix4x4f& m, float& uniformScale, float eps)
{
    uniformScale = 1.0f;
    const float lengths[3] = {Magnitude(m.GetAxisX()), Magnitude(m.GetAxisY()), Magnitude(m.GetAxisZ())};
    float minLength = lengths[0], maxLength = lengths[0];
    for (float length : lengths)
    {
        minLength = std::min(minLength, length);
        maxLength = std::max(maxLength, length);
    }

    const double e = eps;
    if (minLength >= 1.0 - e && maxLength <= 1.0 + e)
        return kTransformTypeNoScale;
    // The zero test guards the division, so a collapsed axis counts as non-uniform. With eps
    // 0.001, lengths 2, 2 and 2.001 have a ratio of 1.0005 and are reported as uniform with scale
    // 2.
    if (minLength != 0.0f && static_cast<double>(maxLength) / minLength < 1.0 + e)
    {
        uniformScale = minLength;
        return kTransformTypeUniformScale;
    }
    return kTransformTypeNonUniformScale;
}

// Gauss-Jordan elimination with row pivoting, valid for any last row, projections included. The
// input is copied into rows before anything is written, so in and out may be the same array, as
// Matrix3x3f::Invert needs.
bool InvertMatrix4x4_Full(const float* in, float* out)
{
    // Augmented rows [M | I]; row r of M holds elements r, r + 4, r + 8, r + 12.
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in[r + 4 * c];
            rows[r][c + 4] = r == c ? 1.0f : 0.0f;
        }

    for (int c = 0; c < 4; ++c)
    {
        // Taking the largest remaining entry as pivot keeps the factors at most 1 in size, which
        // limits rounding growth, and finds a usable row when the diagonal entry is 0.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(rows[r][c]) > std::fabs(rows[pivot][c]))
                pivot = r;
        // Only an exact zero counts as singular, so a nearly singular matrix still returns true,
        // possibly with very large elements.
        if (rows[pivot][c] == 0.0f)
        {
            std::memset(out, 0, 16 * sizeof(float));
            return false;
        }
        if (pivot != c)
            std::swap(rows[pivot], rows[c]);

        // Eliminate below the pivot.
        for (int r = c + 1; r < 4; ++r)
        {
            const float factor = rows[r][c] / rows[c][c];
            // Starting at c is enough, because the columns to its left are already zero in both
            // rows.
            for (int k = c; k < 8; ++k)
                rows[r][k] -= factor * rows[c][k];
        }
    }

    // Back substitution: scale each pivot row to 1 and clear the column above it.
    for (int c = 3; c >= 0; --c)
    {
        // Going from the last column upwards means each row used here has already been cleared to
        // the right of its pivot, so the left half ends as the identity and the right half as the
        // inverse.
        const float inv = 1.0f / rows[c][c];
        for (int k = 0; k < 8; ++k)
            rows[c][k] *= inv;
        for (int r = 0; r < c; ++r)
        {
            const float factor = rows[r][c];
            for (int k = 0; k < 8; ++k)
                rows[r][k] -= factor * rows[c][k];
        }
    }

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r + 4 * c] = rows[r][c + 4];
    return true;
}

// Inverts the upper-left 3x3 part by cofactors and derives the translation from it. The last row
// of the input is never read and is taken to be (0, 0, 0, 1), so projections need
// InvertMatrix4x4_Full.
bool InvertMatrix4x4_General3D(const float* in, float* out)
{
    auto m = [in](int r, int c) { return in[r + 4 * c]; };

    // Positive and negative products summed apart, which keeps cancellation to the final add.
    float positive = 0.0f, negative = 0.0f;
    float t = m(0, 0) * m(1, 1) * m(2, 2);
    (t >= 0.0f ? positive : negative) += t;
    t = m(1, 0) * m(2, 1) * m(0, 2);
    (t >= 0.0f ? positive : negative) += t;
    t = m(2, 0) * m(0, 1) * m(1, 2);
    (t >= 0.0f ? positive : negative) += t;
    t = -m(2, 0) * m(1, 1) * m(0, 2);
    (t >= 0.0f ? positive : negative) += t;
    t = -m(1, 0) * m(0, 1) * m(2, 2);
    (t >= 0.0f ? positive : negative) += t;
    t = -m(0, 0) * m(2, 1) * m(1, 2);
    (t >= 0.0f ? positive : negative) += t;
    const float det = positive + negative;

    // The square drops the sign, so mirrored matrices pass. The limit is about 3.2e-13 on the
    // determinant: a uniform scale of 0.0001 gives 1e-12 and is still inverted, one of 0.00005
    // gives 1.25e-13 and is refused.
    if (static_cast<double>(det) * det < 1e-25)
    {
        std::memset(out, 0, 16 * sizeof(float));
        return false;
    }

    const float invDet = 1.0f / det;
    float r[16];
    // The indices are column-major and the cofactors go in transposed, as the inverse requires.
    r[0] = (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) * invDet;
    r[4] = -(m(0, 1) * m(2, 2) - m(2, 1) * m(0, 2)) * invDet;
    r[8] = (m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)) * invDet;
    r[1] = -(m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) * invDet;
    r[5] = (m(0, 0) * m(2, 2) - m(2, 0) * m(0, 2)) * invDet;
    r[9] = -(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)) * invDet;
    r[2] = (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1)) * invDet;
    r[6] = -(m(0, 0) * m(2, 1) - m(2, 0) * m(0, 1)) * invDet;
    r[10] = (m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)) * invDet;

    const float tx = m(0, 3), ty = m(1, 3), tz = m(2, 3);
    // The inverse must undo the translation before the 3x3 part, so its own translation is minus
    // the inverted 3x3 part times t. For scale 2 and translation (5, 0, 0), r[0] is 0.5 and r[12]
    // is -2.5.
    r[12] = -(r[0] * tx + r[4] * ty + r[8] * tz);
    r[13] = -(r[1] * tx + r[5] * ty + r[9] * tz);
    r[14] = -(r[2] * tx + r[6] * ty + r[10] * tz);
    r[3] = r[7] = r[11] = 0.0f;
    r[15] = 1.0f;
    // Copied only once everything is computed, so in and out may be the same array.
    std::memcpy(out, r, sizeof(r));
    return true;
}

namespace
{
// The stride counts bytes, not points, so points can sit inside larger vertex records. Going
// through memcpy also allows addresses that are not aligned for float.
inline Vector3f LoadPoint(const Vector3f* base, size_t stride, int i)
{
    Vector3f v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(base) + stride * static_cast<size_t>(i), sizeof(v));
    return v;
}

inline void StorePoint(Vector3f* base, size_t stride, int i, const Vector3f& v)
{
    // Only the bytes of the vector are written; other data between two strides is left alone.
    std::memcpy(reinterpret_cast<uint8_t*>(base) + stride * static_cast<size_t>(i), &v, sizeof(v));
}
} // namespace

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPoints3x3(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPoints3x4(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count)
{
    // Each point is read in full before its result is stored, so transforming in place works when
    // base and stride match. With overlapping arrays and a larger output stride, a store could
    // overwrite points not yet read. A count of zero or less does nothing.
    for (int i = 0; i < count; ++i)
        StorePoint(out, outStride, i, m.MultiplyVector3(LoadPoint(in, inStride, i)));
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count)
{
    for (int i = 0; i < count; ++i)
        StorePoint(out, outStride, i, m.MultiplyPoint3(LoadPoint(in, inStride, i)));
}

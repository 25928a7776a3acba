// Matrix4x4f: a column-major 4x4 float matrix (element (r, c) at index r + 4c, translation in
// elements 12-14; p' = M * p), with transform and projection builders, inversion and point transforms.
#pragma once

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"

// Classification of a transform's scale, as ComputeTransformType returns it.
enum TransformType
{
    kTransformTypeNoScale = 0,
    kTransformTypeUniformScale = 1,
    kTransformTypeNonUniformScale = 2,
};

inline constexpr float kIdentityMatrixData[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// General inverse by Gauss-Jordan elimination; in and out may be the same array. On a singular
// matrix out becomes sixteen zeros and false is returned.
bool InvertMatrix4x4_Full(const float* in, float* out);

class Matrix4x4f
{
public:
    float m_Data[16] = {};

    Matrix4x4f() = default;
    // Sixteen floats in column-major order.
    constexpr explicit Matrix4x4f(const float data[16])
    {
        for (int i = 0; i < 16; ++i)
            m_Data[i] = data[i];
    }
    // Upper-left from the 3x3, no translation, bottom row 0, 0, 0, 1.
    explicit Matrix4x4f(const Matrix3x3f& other);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    float Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& v) { m_Data[12] = v.x; m_Data[13] = v.y; m_Data[14] = v.z; }
    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    // Every element within eps (strictly) of the identity's.
    bool IsIdentity(float eps = 1e-5f) const;
    // Full determinant, computed in double precision.
    double GetDeterminant() const;

    Matrix4x4f& operator*=(const Matrix4x4f& b);

    Matrix4x4f& SetOrthoNormalBasisInverse(const Vector3f& right, const Vector3f& up, const Vector3f& forward);
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& pos, const Vector3f& right, const Vector3f& up,
                                               const Vector3f& forward);
    Matrix4x4f& SetScale(const Vector3f& scale);
    // this = this * scale(s).
    Matrix4x4f& Scale(const Vector3f& scale);
    // this = this * translation(v).
    Matrix4x4f& Translate(const Vector3f& v);
    Matrix4x4f& SetTranslate(const Vector3f& v);
    Matrix4x4f& SetTR(const Vector3f& pos, const Quaternionf& q);
    Matrix4x4f& SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& scale);
    // The inverse of SetTR(pos, q).
    Matrix4x4f& SetTRInverse(const Vector3f& pos, const Quaternionf& q);

    // Field of view in degrees; z maps to [-1, 1], the camera looks along -z.
    Matrix4x4f& SetPerspective(float fovY, float aspect, float zNear, float zFar);
    // Off-centre frustum; note the order: top before bottom.
    Matrix4x4f& SetPerspective(float left, float right, float top, float bottom, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotanHalfFov, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4f& Transpose();
    // General inverse in place; false (and all zeros) for a singular matrix.
    bool Invert_Full() { return InvertMatrix4x4_Full(m_Data, m_Data); }

    // Affine: top three rows, no division.
    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const;
    // Full product with division by w; false (and the zero vector) when w is nearly 0.
    bool PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const;

    static const Matrix4x4f identity;
};

inline constexpr Matrix4x4f Matrix4x4f::identity(kIdentityMatrixData);

// R = A * B; R may alias A or B.
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* result);
// R = A * B using the top three rows only; R's bottom row becomes 0, 0, 0, 1.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& result);
Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);
void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);

// All sixteen differences below eps.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float eps = 1e-5f);
TransformType ComputeTransformType(const Matrix4x4f& m, float& uniformScale, float eps = 1e-5f);

// Inverse of an affine matrix (bottom row 0, 0, 0, 1); zeros and false when nearly singular.
bool InvertMatrix4x4_General3D(const float* in, float* out);

// Point transforms over arrays; in and out may be the same array, count <= 0 does nothing.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
// The same over arrays whose elements lie the given numbers of bytes apart.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count);

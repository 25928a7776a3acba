// Matrix3x3f: a column-major 3x3 float matrix (element (r, c) at index r + 3c), with the Euler,
// look-rotation and from-to rotation conversions.
#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9] = {};

    Matrix3x3f() = default;
    // Elements given row by row.
    constexpr Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                         float m22)
        : m_Data{m00, m10, m20, m01, m11, m21, m02, m12, m22}
    {
    }
    // The upper-left 3x3 part.
    explicit Matrix3x3f(const Matrix4x4f& other);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // Rows 0, 1, 2 become right, up, forward (the transpose of that basis).
    Matrix3x3f& SetOrthoNormalBasisInverse(const Vector3f& right, const Vector3f& up, const Vector3f& forward);
    Matrix3x3f& SetScale(const Vector3f& scale);
    // Rotation taking unit vector `from` onto unit vector `to`.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    // In place; on a singular matrix the result is all zeros and false is returned.
    bool Invert();
    bool InvertTranspose();
    Matrix3x3f& Transpose();

    Matrix3x3f& operator*=(const Matrix3x3f& b);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyPoint3(const Vector3f& v) const { return MultiplyVector3(v); }

    static const Matrix3x3f identity;
};

inline constexpr Matrix3x3f Matrix3x3f::identity(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);

// Euler angles (radians, wrapped into [0, 2pi)) of a rotation matrix; false in the gimbal-lock
// cases, where z is set to 0.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
// Columns right, up, forward; false with identity for a degenerate forward or up parallel to it.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* m);
// The rotation taking unit vector `from` onto `to`, written as rows then columns.
void fromToRotation(const float from[3], const float to[3], float mtx[3][3]);

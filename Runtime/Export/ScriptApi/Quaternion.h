// `VeltoEngine.Quaternion` and `VeltoEngine.Matrix4x4`: rotations and transform matrices laid out like the
// engine's Quaternionf and Matrix4x4f. Products, indexers, comparisons and texts are computed here;
// interpolation, inversion, Euler conversion and the matrix builders are internal calls.
#pragma once

#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
struct Quaternion
{
    float x, y, z, w;
    static constexpr float kEpsilon = 1e-6f;

    constexpr Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    // IndexOutOfRangeException "Invalid Quaternion index!" outside 0 to 3.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static Quaternion get_identity() { return Quaternion(0.0f, 0.0f, 0.0f, 1.0f); }
    static float Dot(const Quaternion& a, const Quaternion& b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    // t clamped to [0, 1] by the engine.
    static Quaternion Slerp(const Quaternion& from, const Quaternion& to, float t);
    // The conjugate: no division by the squared length.
    static Quaternion Inverse(const Quaternion& rotation);
    // Degrees, each about 0 to 360; a (near) zero quaternion gives zero angles.
    Vector3 get_eulerAngles() const;
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    static Quaternion Euler(const Vector3& euler) { return Internal_FromEulerRad(euler * 0.017453292f); }
    static Vector3 Internal_ToEulerRad(const Quaternion& rotation);
    static Quaternion Internal_FromEulerRad(const Vector3& euler);

    // The private by-reference forms; they share the call slots of the members above.
    static Quaternion INTERNAL_CALL_Slerp(Quaternion& from, Quaternion& to, float t);
    static Quaternion INTERNAL_CALL_Inverse(Quaternion& rotation);
    static Vector3 INTERNAL_CALL_Internal_ToEulerRad(Quaternion& rotation);
    static Quaternion INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler);

    bool Equals(zx::Ref<zx::Object> other) const;
    bool EqualsValue(const Quaternion& other) const;
    int32_t GetHashCode() const;
    zx::Ref<zx::String> ToString() const;
};
static_assert(sizeof(Quaternion) == 16);

// Hamilton product, each sum left to right.
Quaternion operator*(const Quaternion& a, const Quaternion& b);
// The point rotated (and scaled by the squared length when the quaternion is not a unit one).
Vector3 operator*(const Quaternion& rotation, const Vector3& point);
// A dot of 0.999999 or less (or NaN) is unequal; there is no `==`.
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(Quaternion::Dot(a, b) > 0.999999f); }

struct Matrix4x4
{
    // Stored column by column: m<row><column>.
    float m00, m10, m20, m30;
    float m01, m11, m21, m31;
    float m02, m12, m22, m32;
    float m03, m13, m23, m33;

    constexpr Matrix4x4()
        : m00(0), m10(0), m20(0), m30(0), m01(0), m11(0), m21(0), m31(0), m02(0), m12(0), m22(0), m32(0), m03(0), m13(0),
          m23(0), m33(0)
    {
    }

    // Storage index 0 to 15; IndexOutOfRangeException "Invalid matrix index!" otherwise.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    // Only the combined index row + column * 4 is checked.
    float get_Item(int32_t row, int32_t column) const { return get_Item(row + column * 4); }
    void set_Item(int32_t row, int32_t column, float value) { set_Item(row + column * 4, value); }
    Vector4 GetColumn(int32_t i) const;
    void SetColumn(int32_t i, const Vector4& v);
    Vector4 GetRow(int32_t i) const;
    void SetRow(int32_t i, const Vector4& v);

    static Matrix4x4 get_zero() { return Matrix4x4(); }
    static Matrix4x4 get_identity();
    static Matrix4x4 Scale(const Vector3& v);
    Vector3 MultiplyPoint(const Vector3& v) const;
    Vector3 MultiplyPoint3x4(const Vector3& v) const;
    Vector3 MultiplyVector(const Vector3& v) const;

    // All zeros when singular.
    Matrix4x4 get_inverse() const { return Inverse(*this); }
    static Matrix4x4 Inverse(const Matrix4x4& m);
    Matrix4x4 get_transpose() const { return Transpose(*this); }
    static Matrix4x4 Transpose(const Matrix4x4& m);
    // False with all zeros in `dest` when singular.
    static bool Invert(const Matrix4x4& inMatrix, Matrix4x4& dest);
    // Every element within 1e-5 of the identity's.
    bool get_isIdentity() const;
    static Matrix4x4 TRS(const Vector3& pos, const Quaternion& q, const Vector3& s);
    void SetTRS(const Vector3& pos, const Quaternion& q, const Vector3& s) { *this = TRS(pos, q, s); }
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

    static Matrix4x4 INTERNAL_CALL_Inverse(Matrix4x4& m);
    static Matrix4x4 INTERNAL_CALL_Transpose(Matrix4x4& m);
    static bool INTERNAL_CALL_Invert(Matrix4x4& inMatrix, Matrix4x4& dest);
    static Matrix4x4 INTERNAL_CALL_TRS(Vector3& pos, Quaternion& q, Vector3& s);

    bool Equals(zx::Ref<zx::Object> other) const;
    bool EqualsValue(const Matrix4x4& other) const;
    int32_t GetHashCode() const;
    // Four lines of four tab-separated elements with five decimals.
    zx::Ref<zx::String> ToString() const;
    zx::Ref<zx::String> ToString(zx::Ref<zx::String> format) const;

    float* Data() { return &m00; }
    const float* Data() const { return &m00; }
};
static_assert(sizeof(Matrix4x4) == 64);

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, const Vector4& v);
// Columns compared with the Vector4 equality.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

void RegisterRotationClasses();
} // namespace api

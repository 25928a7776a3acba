// `VeltoEngine.Vector2`, `Vector3` and `Vector4`: script-side vectors laid out like the engine's
// Vector2f, Vector3f and Vector4f, computed here without crossing into the engine.
#pragma once

#include <cstdint>
#include <cstring>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/String.h"

namespace api
{
struct Vector3;

// Squared distances below this make two vectors `==` (the float just below 1e-10).
inline constexpr float kVectorEqualityTolerance = 9.99999944e-11f;

// Composite formatting of boxed values through `VeltoString.Format`, as the script types' texts are made.
zx::Ref<zx::String> FormatValues(const char* format, std::initializer_list<zx::Ref<zx::Object>> values);

struct Vector2
{
    float x, y;
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector2() : x(0.0f), y(0.0f) {}
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}
    // Implicit from Vector3, dropping z.
    Vector2(const Vector3& v);

    // IndexOutOfRangeException "Invalid Vector2 index!" outside 0 and 1.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static Vector2 get_zero() { return Vector2(0.0f, 0.0f); }
    static Vector2 get_one() { return Vector2(1.0f, 1.0f); }
    static Vector2 get_up() { return Vector2(0.0f, 1.0f); }
    float get_magnitude() const;
    float get_sqrMagnitude() const { return x * x + y * y; }
    static float SqrMagnitude(const Vector2& v) { return v.get_sqrMagnitude(); }
    static float Dot(const Vector2& lhs, const Vector2& rhs) { return lhs.x * rhs.x + lhs.y * rhs.y; }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
    static Vector2 Lerp(const Vector2& from, const Vector2& to, float t);

    // False unless a boxed Vector2; then the components with the float equality (NaN equals NaN).
    bool Equals(zx::Ref<zx::Object> other) const;
    bool EqualsValue(const Vector2& other) const;
    int32_t GetHashCode() const;
    zx::Ref<zx::String> ToString() const;
};

struct Vector3
{
    float x, y, z;
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    constexpr Vector3(float inX, float inY) : x(inX), y(inY), z(0.0f) {}
    // Implicit from Vector2, with z 0.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

    // IndexOutOfRangeException "Invalid Vector3 index!" outside 0 to 2.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static Vector3 get_zero() { return Vector3(0.0f, 0.0f, 0.0f); }
    static Vector3 get_one() { return Vector3(1.0f, 1.0f, 1.0f); }
    static Vector3 get_forward() { return Vector3(0.0f, 0.0f, 1.0f); }
    static Vector3 get_back() { return Vector3(0.0f, 0.0f, -1.0f); }
    static Vector3 get_up() { return Vector3(0.0f, 1.0f, 0.0f); }
    static Vector3 get_down() { return Vector3(0.0f, -1.0f, 0.0f); }
    static Vector3 get_right() { return Vector3(1.0f, 0.0f, 0.0f); }
    static Vector3 get_left() { return Vector3(-1.0f, 0.0f, 0.0f); }

    float get_magnitude() const { return Magnitude(*this); }
    float get_sqrMagnitude() const { return SqrMagnitude(*this); }
    static float Magnitude(const Vector3& v);
    static float SqrMagnitude(const Vector3& v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }
    // Zero at or below length 1e-5.
    Vector3 get_normalized() const { return Normalize(*this); }
    static Vector3 Normalize(const Vector3& value);
    void Normalize() { *this = Normalize(*this); }
    static float Dot(const Vector3& lhs, const Vector3& rhs) { return (lhs.x * rhs.x + lhs.y * rhs.y) + lhs.z * rhs.z; }
    static Vector3 Cross(const Vector3& lhs, const Vector3& rhs);
    static float Distance(const Vector3& a, const Vector3& b);
    // Degrees; 90 when either vector is (near) zero.
    static float Angle(const Vector3& from, const Vector3& to);
    static Vector3 Lerp(const Vector3& from, const Vector3& to, float t);
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
    void Scale(const Vector3& scale) { *this = Scale(*this, scale); }
    static Vector3 Min(const Vector3& lhs, const Vector3& rhs);
    static Vector3 Max(const Vector3& lhs, const Vector3& rhs);

    // False unless a boxed Vector3; then the components with the float equality (NaN equals NaN).
    bool Equals(zx::Ref<zx::Object> other) const;
    bool EqualsValue(const Vector3& other) const;
    int32_t GetHashCode() const;
    zx::Ref<zx::String> ToString() const;
    zx::Ref<zx::String> ToString(zx::Ref<zx::String> format) const;
};

struct Vector4
{
    float x, y, z, w;
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // Implicit from Vector2, with z and w 0.
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}

    // IndexOutOfRangeException "Invalid Vector4 index!" outside 0 to 3.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static Vector4 get_zero() { return Vector4(0.0f, 0.0f, 0.0f, 0.0f); }
    float get_sqrMagnitude() const { return SqrMagnitude(*this); }
    static float SqrMagnitude(const Vector4& v) { return ((v.x * v.x + v.y * v.y) + v.z * v.z) + v.w * v.w; }
    static float Dot(const Vector4& a, const Vector4& b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    static Vector4 Lerp(const Vector4& from, const Vector4& to, float t);

    // False unless a boxed Vector4; then the components with the float equality (NaN equals NaN).
    bool Equals(zx::Ref<zx::Object> other) const;
    bool EqualsValue(const Vector4& other) const;
    int32_t GetHashCode() const;
    zx::Ref<zx::String> ToString() const;
};

static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);

inline Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
inline Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
inline Vector2 operator*(const Vector2& a, float d) { return Vector2(a.x * d, a.y * d); }
inline Vector2 operator*(float d, const Vector2& a) { return Vector2(a.x * d, a.y * d); }
inline Vector2 operator/(const Vector2& a, float d) { return Vector2(a.x / d, a.y / d); }
inline bool operator==(const Vector2& a, const Vector2& b) { return Vector2::SqrMagnitude(a - b) < kVectorEqualityTolerance; }
inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3 operator-(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
inline Vector3 operator*(const Vector3& a, float d) { return Vector3(a.x * d, a.y * d, a.z * d); }
inline Vector3 operator*(float d, const Vector3& a) { return Vector3(a.x * d, a.y * d, a.z * d); }
inline Vector3 operator/(const Vector3& a, float d) { return Vector3(a.x / d, a.y / d, a.z / d); }
inline bool operator==(const Vector3& a, const Vector3& b) { return Vector3::SqrMagnitude(a - b) < kVectorEqualityTolerance; }
inline bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

inline Vector4 operator-(const Vector4& a, const Vector4& b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4 operator*(const Vector4& a, float d) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
inline Vector4 operator/(const Vector4& a, float d) { return Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }
inline bool operator==(const Vector4& a, const Vector4& b) { return Vector4::SqrMagnitude(a - b) < kVectorEqualityTolerance; }
inline bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

// Registers a script value struct whose boxes answer Equals, GetHashCode and ToString with the struct's own.
template<class V>
zx::Class* RegisterScriptValueType(const char* name, void (*describe)(zx::ClassBuilder<V>&))
{
    zx::Class* klass = zx::RegisterValueType<V>(zx::kEngineImageName, "VeltoEngine", name, describe);
    klass->m_ValueToText = [](const zx::Class*, const void* payload) {
        V value;
        std::memcpy(&value, payload, sizeof(V));
        return zx::ToUtf8(value.ToString());
    };
    klass->m_ValueEquals = [](const void* a, const void* b) {
        V left, right;
        std::memcpy(&left, a, sizeof(V));
        std::memcpy(&right, b, sizeof(V));
        return left.EqualsValue(right);
    };
    klass->m_ValueHash = [](const void* payload) {
        V value;
        std::memcpy(&value, payload, sizeof(V));
        return value.GetHashCode();
    };
    return klass;
}

// The value struct `V` inside `other` when it is a boxed V.
template<class V>
bool UnboxIfSame(const zx::Ref<zx::Object>& other, V& value)
{
    zx::Object* object = other.GetObject();
    if (!object || object->GetClass() != zx::ClassOf<V>())
        return false;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + zx::kObjectHeaderSize, sizeof(V));
    return true;
}

void RegisterVectorClasses();
} // namespace api

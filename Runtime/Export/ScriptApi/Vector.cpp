// `VeltoEngine.Vector2`, `Vector3` and `Vector4`: indexers, normalisation, angles, equality, hashes and
// texts, registered as value structs of the engine image.
#include "Runtime/Export/ScriptApi/Vector.h"

#include <cmath>

#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/NumberFormat.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/ScriptUtilities.h"

namespace api
{
zx::Ref<zx::String> FormatValues(const char* format, std::initializer_list<zx::Ref<zx::Object>> values)
{
    zx::Ref<zx::Array<zx::Ref<zx::Object>>> args = zx::Array<zx::Ref<zx::Object>>::From(values);
    return VeltoString::Format(zx::Str(format), args);
}

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

float Vector2::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    default: zx::Throw<zx::IndexOutOfRangeException>("Invalid Vector2 index!");
    }
}

void Vector2::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    default: zx::Throw<zx::IndexOutOfRangeException>("Invalid Vector2 index!");
    }
}

float Vector2::get_magnitude() const { return std::sqrt(x * x + y * y); }

Vector2 Vector2::Lerp(const Vector2& from, const Vector2& to, float t)
{
    t = Mathf::Clamp01(t);
    return Vector2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
}

bool Vector2::Equals(zx::Ref<zx::Object> other) const
{
    Vector2 value;
    return UnboxIfSame(other, value) && EqualsValue(value);
}

bool Vector2::EqualsValue(const Vector2& o) const { return FloatEquals(x, o.x) && FloatEquals(y, o.y); }

int32_t Vector2::GetHashCode() const { return FloatBits(x) ^ HashShiftLeft(FloatBits(y), 2); }

zx::Ref<zx::String> Vector2::ToString() const
{
    return FormatValues("({0:F1}, {1:F1})", {zx::Box(x), zx::Box(y)});
}

float Vector3::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: zx::Throw<zx::IndexOutOfRangeException>("Invalid Vector3 index!");
    }
}

void Vector3::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    default: zx::Throw<zx::IndexOutOfRangeException>("Invalid Vector3 index!");
    }
}

float Vector3::Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }

Vector3 Vector3::Normalize(const Vector3& value)
{
    const float m = Magnitude(value);
    if (m > 1e-5f)
        return value / m;
    return Vector3(0.0f, 0.0f, 0.0f);
}

Vector3 Vector3::Cross(const Vector3& lhs, const Vector3& rhs)
{
    return Vector3(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x);
}

float Vector3::Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    float d = Dot(Normalize(from), Normalize(to));
    if (d < -1.0f)
        d = -1.0f;
    else if (d > 1.0f)
        d = 1.0f;
    return std::acos(d) * 57.29578f;
}

Vector3 Vector3::Lerp(const Vector3& from, const Vector3& to, float t)
{
    t = Mathf::Clamp01(t);
    return Vector3(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
}

Vector3 Vector3::Min(const Vector3& lhs, const Vector3& rhs)
{
    return Vector3(Mathf::Min(lhs.x, rhs.x), Mathf::Min(lhs.y, rhs.y), Mathf::Min(lhs.z, rhs.z));
}

Vector3 Vector3::Max(const Vector3& lhs, const Vector3& rhs)
{
    return Vector3(Mathf::Max(lhs.x, rhs.x), Mathf::Max(lhs.y, rhs.y), Mathf::Max(lhs.z, rhs.z));
}

bool Vector3::Equals(zx::Ref<zx::Object> other) const
{
    Vector3 value;
    return UnboxIfSame(other, value) && EqualsValue(value);
}

bool Vector3::EqualsValue(const Vector3& o) const
{
    return FloatEquals(x, o.x) && FloatEquals(y, o.y) && FloatEquals(z, o.z);
}

int32_t Vector3::GetHashCode() const
{
    return FloatBits(x) ^ HashShiftLeft(FloatBits(y), 2) ^ HashShiftRight(FloatBits(z), 2);
}

zx::Ref<zx::String> Vector3::ToString() const
{
    return FormatValues("({0:F1}, {1:F1}, {2:F1})", {zx::Box(x), zx::Box(y), zx::Box(z)});
}

zx::Ref<zx::String> Vector3::ToString(zx::Ref<zx::String> format) const
{
    const std::string f = format.IsNull() ? std::string() : zx::ToUtf8(format);
    return FormatValues("({0}, {1}, {2})", {zx::Str(zx::FormatSingle(x, f)), zx::Str(zx::FormatSingle(y, f)),
                                            zx::Str(zx::FormatSingle(z, f))});
}

float Vector4::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: zx::Throw<zx::IndexOutOfRangeException>("Invalid Vector4 index!");
    }
}

void Vector4::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    case 3: w = value; break;
    default: zx::Throw<zx::IndexOutOfRangeException>("Invalid Vector4 index!");
    }
}

Vector4 Vector4::Lerp(const Vector4& from, const Vector4& to, float t)
{
    t = Mathf::Clamp01(t);
    return Vector4(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
                   from.w + (to.w - from.w) * t);
}

bool Vector4::Equals(zx::Ref<zx::Object> other) const
{
    Vector4 value;
    return UnboxIfSame(other, value) && EqualsValue(value);
}

bool Vector4::EqualsValue(const Vector4& o) const
{
    return FloatEquals(x, o.x) && FloatEquals(y, o.y) && FloatEquals(z, o.z) && FloatEquals(w, o.w);
}

int32_t Vector4::GetHashCode() const
{
    return FloatBits(x) ^ HashShiftLeft(FloatBits(y), 2) ^ HashShiftRight(FloatBits(z), 2) ^ HashShiftRight(FloatBits(w), 1);
}

zx::Ref<zx::String> Vector4::ToString() const
{
    return FormatValues("({0:F1}, {1:F1}, {2:F1}, {3:F1})", {zx::Box(x), zx::Box(y), zx::Box(z), zx::Box(w)});
}

void RegisterVectorClasses()
{
    RegisterScriptValueType<Vector2>("Vector2", [](zx::ClassBuilder<Vector2>& b) {
        b.Field("x", &Vector2::x).Public();
        b.Field("y", &Vector2::y).Public();
    });
    RegisterScriptValueType<Vector3>("Vector3", [](zx::ClassBuilder<Vector3>& b) {
        b.Field("x", &Vector3::x).Public();
        b.Field("y", &Vector3::y).Public();
        b.Field("z", &Vector3::z).Public();
    });
    RegisterScriptValueType<Vector4>("Vector4", [](zx::ClassBuilder<Vector4>& b) {
        b.Field("x", &Vector4::x).Public();
        b.Field("y", &Vector4::y).Public();
        b.Field("z", &Vector4::z).Public();
        b.Field("w", &Vector4::w).Public();
    });
}
} // namespace api

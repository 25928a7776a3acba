// `VeltoEngine.Quaternion` and `VeltoEngine.Matrix4x4`: script-side arithmetic and the stubs of their
// internal calls (structs by reference to a local copy, results by value).
#include "Runtime/Export/ScriptApi/Quaternion.h"

#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/NumberFormat.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Struct parameters are marked `&` in the signatures and must be references in the function types
// given to `Get` below; a result is returned by value and does not appear in the text.
ScriptCall s_QuaternionSlerp(
    "VeltoEngine.Quaternion::INTERNAL_CALL_Slerp(VeltoEngine.Quaternion&,VeltoEngine.Quaternion&,System.Single)");
ScriptCall s_QuaternionInverse("VeltoEngine.Quaternion::INTERNAL_CALL_Inverse(VeltoEngine.Quaternion&)");
ScriptCall s_ToEulerRad("VeltoEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(VeltoEngine.Quaternion&)");
ScriptCall s_FromEulerRad("VeltoEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(VeltoEngine.Vector3&)");
ScriptCall s_MatrixInverse("VeltoEngine.Matrix4x4::INTERNAL_CALL_Inverse(VeltoEngine.Matrix4x4&)");
ScriptCall s_MatrixTranspose("VeltoEngine.Matrix4x4::INTERNAL_CALL_Transpose(VeltoEngine.Matrix4x4&)");
ScriptCall s_MatrixInvert("VeltoEngine.Matrix4x4::INTERNAL_CALL_Invert(VeltoEngine.Matrix4x4&,VeltoEngine.Matrix4x4&)");
ScriptCall s_MatrixIsIdentity("VeltoEngine.Matrix4x4::get_isIdentity()");
ScriptCall s_MatrixTRS(
    "VeltoEngine.Matrix4x4::INTERNAL_CALL_TRS(VeltoEngine.Vector3&,VeltoEngine.Quaternion&,VeltoEngine.Vector3&)");
ScriptCall s_MatrixOrtho("VeltoEngine.Matrix4x4::Ortho(System.Single,System.Single,System.Single,System.Single,"
                         "System.Single,System.Single)");
ScriptCall s_MatrixPerspective(
    "VeltoEngine.Matrix4x4::Perspective(System.Single,System.Single,System.Single,System.Single)");
} // namespace

// Index 0 to 3 reads x, y, z, w; anything else throws, negative numbers included. No return
// follows the switch, which relies on `Throw` not coming back.
float Quaternion::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: zx::Throw<zx::IndexOutOfRangeException>("Invalid Quaternion index!");
    }
}

// Uses the same index order as `get_Item`; a bad index throws before any component is changed.
void Quaternion::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    case 3: w = value; break;
    default: zx::Throw<zx::IndexOutOfRangeException>("Invalid Quaternion index!");
    }
}

// `t` is handed over as given, with no clamping on this side.
Quaternion Quaternion::INTERNAL_CALL_Slerp(Quaternion& from, Quaternion& to, float t)
{
    return s_QuaternionSlerp.Get<Quaternion (*)(Quaternion&, Quaternion&, float)>()(from, to, t);
}

Quaternion Quaternion::INTERNAL_CALL_Inverse(Quaternion& rotation)
{
    return s_QuaternionInverse.Get<Quaternion (*)(Quaternion&)>()(rotation);
}

Vector3 Quaternion::INTERNAL_CALL_Internal_ToEulerRad(Quaternion& rotation)
{
    return s_ToEulerRad.Get<Vector3 (*)(Quaternion&)>()(rotation);
}

Quaternion Quaternion::INTERNAL_CALL_Internal_FromEulerRad(Vector3& euler)
{
    return s_FromEulerRad.Get<Quaternion (*)(Vector3&)>()(euler);
}

// The stub takes non-const references, so the const arguments are copied first and the caller's
// values stay as they were. `Inverse` and the Euler conversions do the same.
Quaternion Quaternion::Slerp(const Quaternion& from, const Quaternion& to, float t)
{
    Quaternion a = from, b = to;
    return INTERNAL_CALL_Slerp(a, b, t);
}

Quaternion Quaternion::Inverse(const Quaternion& rotation)
{
    Quaternion q = rotation;
    return INTERNAL_CALL_Inverse(q);
}

// The native call answers in radians and the factor 180/pi turns them into degrees: pi/2 becomes
// about 90.
Vector3 Quaternion::get_eulerAngles() const
{
    return Internal_ToEulerRad(*this) * 57.29578f;
}

Vector3 Quaternion::Internal_ToEulerRad(const Quaternion& rotation)
{
    Quaternion q = rotation;
    return INTERNAL_CALL_Internal_ToEulerRad(q);
}

// Expects radians; a caller holding degrees has to convert them first.
Quaternion Quaternion::Internal_FromEulerRad(const Vector3& euler)
{
    Vector3 e = euler;
    return INTERNAL_CALL_Internal_FromEulerRad(e);
}

// The short circuit matters: `value` is filled only when `other` is a boxed `Quaternion`, so any
// other class, or null, has to end the test before the comparison.
bool Quaternion::Equals(zx::Ref<zx::Object> other) const
{
    Quaternion value;
    return UnboxIfSame(other, value) && EqualsValue(value);
}

// Compares component by component with no tolerance. `FloatEquals` lets NaN match NaN, so a
// quaternion holding NaN still equals itself. `q` and `-q` differ here, although they describe the
// same rotation.
bool Quaternion::EqualsValue(const Quaternion& o) const
{
    return FloatEquals(x, o.x) && FloatEquals(y, o.y) && FloatEquals(z, o.z) && FloatEquals(w, o.w);
}

// Shifting the components by different amounts keeps swapped values from cancelling out in the
// XOR. For (0, 0, 0, 1) only w counts: its bits are 0x3F800000, and shifted right by one they give
// 0x1FC00000.
int32_t Quaternion::GetHashCode() const
{
    return FloatBits(x) ^ HashShiftLeft(FloatBits(y), 2) ^ HashShiftRight(FloatBits(z), 2) ^ HashShiftRight(FloatBits(w), 1);
}

zx::Ref<zx::String> Quaternion::ToString() const
{
    return FormatValues("({0:F1}, {1:F1}, {2:F1}, {3:F1})", {zx::Box(x), zx::Box(y), zx::Box(z), zx::Box(w)});
}

// The product rotates by `b` first and then by `a`, so the order of operands matters: (1,0,0,0) *
// (0,1,0,0) gives (0,0,1,0), and swapped it gives (0,0,-1,0). The brackets fix the order of the
// float additions; regrouping them can change the last bits of a result.
Quaternion operator*(const Quaternion& a, const Quaternion& b)
{
    return Quaternion(((a.w * b.x + a.x * b.w) + a.y * b.z) - a.z * b.y, ((a.w * b.y + a.y * b.w) + a.z * b.x) - a.x * b.z,
                      ((a.w * b.z + a.z * b.w) + a.x * b.y) - a.y * b.x, ((a.w * b.w - a.x * b.x) - a.y * b.y) - a.z * b.z);
}

// Applies the rotation matrix of the quaternion without building it. Nothing is normalized, so the
// length is kept only for a unit quaternion. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives
// `zz` and `wz` of about 1 and takes (1, 0, 0) to about (0, 1, 0).
Vector3 operator*(const Quaternion& rotation, const Vector3& point)
{
    // Doubling first puts the factor 2 of the matrix terms into every product below: `xx` is 2x²,
    // `wz` is 2wz.
    const float x2 = rotation.x + rotation.x;
    const float y2 = rotation.y + rotation.y;
    const float z2 = rotation.z + rotation.z;
    const float xx = rotation.x * x2, yy = rotation.y * y2, zz = rotation.z * z2;
    const float xy = rotation.x * y2, xz = rotation.x * z2, yz = rotation.y * z2;
    const float wx = rotation.w * x2, wy = rotation.w * y2, wz = rotation.w * z2;
    Vector3 result;
    result.x = ((1.0f - (yy + zz)) * point.x + (xy - wz) * point.y) + (xz + wy) * point.z;
    result.y = ((xy + wz) * point.x + (1.0f - (xx + zz)) * point.y) + (yz - wx) * point.z;
    result.z = ((xz - wy) * point.x + (yz + wx) * point.y) + (1.0f - (xx + yy)) * point.z;
    return result;
}

// ---- Matrix4x4 ---------------------------------------------------------------------------------

float Matrix4x4::get_Item(int32_t index) const
{
    // The linear index runs down the columns, as row + column * 4: index 1 is row 1 of column 0,
    // and index 4 is row 0 of column 1.
    if (index < 0 || index > 15)
        zx::Throw<zx::IndexOutOfRangeException>("Invalid matrix index!");
    return Data()[index];
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    if (index < 0 || index > 15)
        zx::Throw<zx::IndexOutOfRangeException>("Invalid matrix index!");
    Data()[index] = value;
}

// Reads and writes of columns and rows go through the two-index accessors, row first, so they do
// not depend on the storage order.
Vector4 Matrix4x4::GetColumn(int32_t i) const
{
    return Vector4(get_Item(0, i), get_Item(1, i), get_Item(2, i), get_Item(3, i));
}

void Matrix4x4::SetColumn(int32_t i, const Vector4& v)
{
    set_Item(0, i, v.x);
    set_Item(1, i, v.y);
    set_Item(2, i, v.z);
    set_Item(3, i, v.w);
}

Vector4 Matrix4x4::GetRow(int32_t i) const
{
    return Vector4(get_Item(i, 0), get_Item(i, 1), get_Item(i, 2), get_Item(i, 3));
}

void Matrix4x4::SetRow(int32_t i, const Vector4& v)
{
    set_Item(i, 0, v.x);
    set_Item(i, 1, v.y);
    set_Item(i, 2, v.z);
    set_Item(i, 3, v.w);
}

// Sets the diagonal alone, so it counts on a new `Matrix4x4` starting out as zeros; `Scale` does
// too.
Matrix4x4 Matrix4x4::get_identity()
{
    Matrix4x4 m;
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v)
{
    Matrix4x4 m;
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    // Keeps w at 1, so `MultiplyPoint` divides by 1 after a pure scale.
    m.m33 = 1.0f;
    return m;
}

// The full projective transform: the bottom row yields w and the result is divided by it, so (4,
// 6, 8) with w = 2 becomes (2, 3, 4). A w of 0 is not caught and gives infinities or NaN.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& v) const
{
    Vector3 r = MultiplyPoint3x4(v);
    const float w = ((m30 * v.x + m31 * v.y) + m32 * v.z) + m33;
    // One reciprocal multiplied three times can differ in the last bit from three divisions, so
    // the two forms are not interchangeable where results are compared exactly.
    const float s = 1.0f / w;
    return Vector3(r.x * s, r.y * s, r.z * s);
}

// Adds the translation column but ignores the bottom row. It equals `MultiplyPoint` when that row
// is (0, 0, 0, 1), and saves the division.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& v) const
{
    return Vector3(((m00 * v.x + m01 * v.y) + m02 * v.z) + m03, ((m10 * v.x + m11 * v.y) + m12 * v.z) + m13,
                   ((m20 * v.x + m21 * v.y) + m22 * v.z) + m23);
}

// Leaves out the translation column, as fits directions: moving the matrix does not change the
// result.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const
{
    return Vector3((m00 * v.x + m01 * v.y) + m02 * v.z, (m10 * v.x + m11 * v.y) + m12 * v.z,
                   (m20 * v.x + m21 * v.y) + m22 * v.z);
}

Matrix4x4 Matrix4x4::INTERNAL_CALL_Inverse(Matrix4x4& m)
{
    return s_MatrixInverse.Get<Matrix4x4 (*)(Matrix4x4&)>()(m);
}

Matrix4x4 Matrix4x4::INTERNAL_CALL_Transpose(Matrix4x4& m)
{
    return s_MatrixTranspose.Get<Matrix4x4 (*)(Matrix4x4&)>()(m);
}

// Unlike the other matrix stubs it has two results: the returned flag, and the matrix written
// through `dest`.
bool Matrix4x4::INTERNAL_CALL_Invert(Matrix4x4& inMatrix, Matrix4x4& dest)
{
    return s_MatrixInvert.Get<bool (*)(Matrix4x4&, Matrix4x4&)>()(inMatrix, dest);
}

Matrix4x4 Matrix4x4::INTERNAL_CALL_TRS(Vector3& pos, Quaternion& q, Vector3& s)
{
    return s_MatrixTRS.Get<Matrix4x4 (*)(Vector3&, Quaternion&, Vector3&)>()(pos, q, s);
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& m)
{
    Matrix4x4 copy = m;
    return INTERNAL_CALL_Inverse(copy);
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& m)
{
    Matrix4x4 copy = m;
    return INTERNAL_CALL_Transpose(copy);
}

// Only the input is copied; `dest` is the caller's own matrix. Because of the copy, both arguments
// may be the same matrix without the input being overwritten while it is read.
bool Matrix4x4::Invert(const Matrix4x4& inMatrix, Matrix4x4& dest)
{
    Matrix4x4 copy = inMatrix;
    return INTERNAL_CALL_Invert(copy, dest);
}

// The signature has no parameters, since the matrix is the receiver: it travels as the first
// argument, by reference. The copy is needed because this method is const.
bool Matrix4x4::get_isIdentity() const
{
    Matrix4x4 copy = *this;
    return s_MatrixIsIdentity.Get<bool (*)(Matrix4x4&)>()(copy);
}

// Translation, rotation and scale are passed in that order; position and scale have the same type,
// so swapping them would compile unnoticed.
Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s)
{
    Vector3 p = pos, scale = s;
    Quaternion r = q;
    return INTERNAL_CALL_TRS(p, r, scale);
}

// Plain floats travel by value, so no copies are needed here or in `Perspective`. The six
// arguments share one type and only their order tells them apart.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    return s_MatrixOrtho.Get<Matrix4x4 (*)(float, float, float, float, float, float)>()(left, right, bottom, top, zNear, zFar);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    return s_MatrixPerspective.Get<Matrix4x4 (*)(float, float, float, float)>()(fov, aspect, zNear, zFar);
}

bool Matrix4x4::Equals(zx::Ref<zx::Object> other) const
{
    Matrix4x4 value;
    return UnboxIfSame(other, value) && EqualsValue(value);
}

// Goes through `Vector4::EqualsValue`, while `operator==` uses the `==` of `Vector4`; a change to
// one of these comparisons does not carry over to the other.
bool Matrix4x4::EqualsValue(const Matrix4x4& o) const
{
    for (int32_t c = 0; c < 4; ++c)
        if (!GetColumn(c).EqualsValue(o.GetColumn(c)))
            return false;
    return true;
}

// Same mixing as `Quaternion::GetHashCode`, with the hash of a whole column in place of each
// component.
int32_t Matrix4x4::GetHashCode() const
{
    return GetColumn(0).GetHashCode() ^ HashShiftLeft(GetColumn(1).GetHashCode(), 2) ^
           HashShiftRight(GetColumn(2).GetHashCode(), 2) ^ HashShiftRight(GetColumn(3).GetHashCode(), 1);
}

// Prints row by row, although the elements are stored by column: m01 follows m00. Tabs part the
// values, and each row ends with a line break, the last one included.
zx::Ref<zx::String> Matrix4x4::ToString() const
{
    return FormatValues("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n"
                        "{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n",
                        {zx::Box(m00), zx::Box(m01), zx::Box(m02), zx::Box(m03), zx::Box(m10), zx::Box(m11),
                         zx::Box(m12), zx::Box(m13), zx::Box(m20), zx::Box(m21), zx::Box(m22), zx::Box(m23),
                         zx::Box(m30), zx::Box(m31), zx::Box(m32), zx::Box(m33)});
}

// Each element is turned into text with the caller's format first, so the outer pattern needs only
// bare placeholders. A null format is replaced before the conversion to UTF-8.
zx::Ref<zx::String> Matrix4x4::ToString(zx::Ref<zx::String> format) const
{
    const std::string f = format.IsNull() ? std::string() : zx::ToUtf8(format);
    auto text = [&](float v) { return zx::Ref<zx::Object>(zx::Str(zx::FormatSingle(v, f))); };
    return FormatValues("{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n",
                        {text(m00), text(m01), text(m02), text(m03), text(m10), text(m11), text(m12), text(m13),
                         text(m20), text(m21), text(m22), text(m23), text(m30), text(m31), text(m32), text(m33)});
}

// Element (row, column) is row `row` of `a` times column `column` of `b`, so the product applies
// `b` first. The result is built in a separate matrix, as the operands are still being read while
// it fills. The terms are added left to right to keep the float results fixed.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 r;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            r.Data()[row + column * 4] = ((a.Data()[row] * b.Data()[column * 4] + a.Data()[row + 4] * b.Data()[1 + column * 4]) +
                                          a.Data()[row + 8] * b.Data()[2 + column * 4]) +
                                         a.Data()[row + 12] * b.Data()[3 + column * 4];
    return r;
}

// Keeps all four components and does not divide. With `v.w` = 1 the last column is added in full,
// as for a point; with 0 it drops out, as for a direction.
Vector4 operator*(const Matrix4x4& m, const Vector4& v)
{
    const float* d = m.Data();
    Vector4 r;
    r.x = ((d[0] * v.x + d[4] * v.y) + d[8] * v.z) + d[12] * v.w;
    r.y = ((d[1] * v.x + d[5] * v.y) + d[9] * v.z) + d[13] * v.w;
    r.z = ((d[2] * v.x + d[6] * v.y) + d[10] * v.z) + d[14] * v.w;
    r.w = ((d[3] * v.x + d[7] * v.y) + d[11] * v.z) + d[15] * v.w;
    return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b)
{
    for (int32_t c = 0; c < 4; ++c)
        if (!(a.GetColumn(c) == b.GetColumn(c)))
            return false;
    return true;
}

void RegisterRotationClasses()
{
    RegisterScriptValueType<Quaternion>("Quaternion", [](zx::ClassBuilder<Quaternion>& b) {
        b.Field("x", &Quaternion::x).Public();
        b.Field("y", &Quaternion::y).Public();
        b.Field("z", &Quaternion::z).Public();
        b.Field("w", &Quaternion::w).Public();
    });
    RegisterScriptValueType<Matrix4x4>("Matrix4x4", [](zx::ClassBuilder<Matrix4x4>& b) {
        // Listed column by column, the order in which the linear index walks the matrix: m10 comes
        // second and m01 fifth.
        const std::pair<const char*, float Matrix4x4::*> fields[] = {
            {"m00", &Matrix4x4::m00}, {"m10", &Matrix4x4::m10}, {"m20", &Matrix4x4::m20}, {"m30", &Matrix4x4::m30},
            {"m01", &Matrix4x4::m01}, {"m11", &Matrix4x4::m11}, {"m21", &Matrix4x4::m21}, {"m31", &Matrix4x4::m31},
            {"m02", &Matrix4x4::m02}, {"m12", &Matrix4x4::m12}, {"m22", &Matrix4x4::m22}, {"m32", &Matrix4x4::m32},
            {"m03", &Matrix4x4::m03}, {"m13", &Matrix4x4::m13}, {"m23", &Matrix4x4::m23}, {"m33", &Matrix4x4::m33}};
        for (const auto& [name, member] : fields)
            b.Field(name, member).Public();
    });
}
} // namespace api

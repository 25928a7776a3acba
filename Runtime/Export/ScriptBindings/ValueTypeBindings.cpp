// Native bindings of the script value types: the rotations, matrices and box queries that run in the
// engine's math, and the native gradient a script `Gradient` owns. Structs arrive by reference as their
// native twins; the asserts below hold the layouts the script side declares.
#include "Runtime/Export/ScriptBindings/ValueTypeBindings.h"

#include <atomic>
#include <cmath>
#include <cstddef>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

// The script structs are these, field for field.
static_assert(sizeof(Vector2f) == 8 && offsetof(Vector2f, y) == 4);
static_assert(sizeof(Vector3f) == 12 && offsetof(Vector3f, y) == 4 && offsetof(Vector3f, z) == 8);
static_assert(sizeof(Vector4f) == 16 && offsetof(Vector4f, z) == 8 && offsetof(Vector4f, w) == 12);
// Offsets are held as well as the size, because an order with w first would still be 16 bytes and
// yet scramble each rotation a script passes.
static_assert(sizeof(Quaternionf) == 16 && offsetof(Quaternionf, x) == 0 && offsetof(Quaternionf, w) == 12);
// Sixteen floats from offset 0 fill the 64 bytes, which leaves no room for a further member or a
// virtual table pointer.
static_assert(sizeof(Matrix4x4f) == 64 && offsetof(Matrix4x4f, m_Data) == 0);
static_assert(sizeof(AABB) == 24 && sizeof(Ray) == 24);
static_assert(sizeof(Rectf) == 16 && offsetof(Rectf, y) == 4 && offsetof(Rectf, width) == 8 && offsetof(Rectf, height) == 12);
static_assert(sizeof(ColorRGBAf) == 16 && offsetof(ColorRGBAf, a) == 12);
// One byte per channel, with green second and alpha last; a packed integer with another channel
// order would have the same size.
static_assert(sizeof(ColorRGBA32) == 4 && offsetof(ColorRGBA32, g) == 1 && offsetof(ColorRGBA32, a) == 3);
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<GradientNEW>>);

namespace
{
// Native gradients now alive: Init raises it and Cleanup lowers it. It is atomic so that calls
// from different threads lose no count.
std::atomic<size_t> s_ScriptGradients{0};

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Slerp(const Quaternionf& from, const Quaternionf& to, float t)
{
    // Holds t within 0 to 1, so 1.5 gives the end rotation and -0.2 the start instead of turning
    // past them.
    if (t > 1.0f)
        t = 1.0f;
    if (t < 0.0f)
        t = 0.0f;
    return Slerp(from, to, t);
}

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Inverse(const Quaternionf& rotation)
{
    // The conjugate is the inverse only for a unit quaternion, so the caller must pass one. (0, 0,
    // 0, 2) comes back unchanged, while its true inverse would be (0, 0, 0, 0.5).
    return Conjugate(rotation);
}

Vector3f Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf& rotation)
{
    // Scripts can pass a quaternion of any length, so it is scaled to unit length before the
    // conversion.
    const float length = std::sqrt(((rotation.x * rotation.x + rotation.y * rotation.y) + rotation.z * rotation.z) +
                                   rotation.w * rotation.w);
    // A length near zero cannot be divided by, so a zero-filled struct reads as no rotation; (0,
    // 0, 0, 2) becomes (0, 0, 0, 1).
    const Quaternionf unit = length < 1e-5f ? Quaternionf::identity() : rotation / length;
    return QuaternionToEuler(unit);
}

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f& euler)
{
    return EulerToQuaternion(euler);
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(const Matrix4x4f& m)
{
    // Inverts a copy in place, with the same buffer as source and destination, so the script's
    // matrix is untouched. The success result is dropped here; Invert is the form that reports it.
    Matrix4x4f result = m;
    InvertMatrix4x4_Full(result.GetPtr(), result.GetPtr());
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose(const Matrix4x4f& m)
{
    Matrix4x4f result = m;
    result.Transpose();
    return result;
}

ScriptingBool Matrix4x4_CUSTOM_INTERNAL_CALL_Invert(const Matrix4x4f& in, Matrix4x4f& dest)
{
    return InvertMatrix4x4_Full(in.GetPtr(), dest.GetPtr());
}

ScriptingBool Matrix4x4_Get_Custom_PropIsIdentity(const Matrix4x4f& self)
{
    // The tolerance lets a matrix with slight rounding error, such as a product with its own
    // inverse, still count as identity.
    return self.IsIdentity(1e-5f);
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s)
{
    Matrix4x4f result;
    result.SetTRS(pos, q, s);
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetOrtho(left, right, bottom, top, zNear, zFar);
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetPerspective(fov, aspect, zNear, zFar);
    return result;
}

ScriptingBool Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains(const AABB& m, const Vector3f& point)
{
    return m.IsInside(point);
}

float Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance(const AABB& m, const Vector3f& point)
{
    // The result is squared, so a caller must compare it with a squared range: 9 for 3 units. The
    // engine function takes the point first, the reverse of this binding.
    return CalculateSqrDistance(point, m);
}

ScriptingBool Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay(const Ray& ray, const AABB& bounds, float& distance)
{
    // The script's distance variable is itself the engine's output, so no copy back is needed.
    return IntersectRayAABB(ray, bounds, &distance);
}

void Gradient_CUSTOM_Init(ScriptingObjectWithIntPtrField<GradientNEW> self)
{
    // Overwrites the handle's pointer without reading it, so Init must run once per handle: a
    // second run would lose the first gradient and leave the count one too high.
    self.SetPtr(VELTO_NEW(GradientNEW, kMemDefault)());
    ++s_ScriptGradients;
}

void Gradient_CUSTOM_Cleanup(ScriptingObjectWithIntPtrField<GradientNEW> self)
{
    // Null means Init has not run or Cleanup already has. Returning here also keeps the count from
    // being lowered twice for one gradient.
    GradientNEW* gradient = self.GetPtr();
    if (!gradient)
        return;
    // The memory label must match the one Init allocated with.
    VELTO_DELETE(gradient, kMemDefault);
    // Nothing uses the pointer afterwards; clearing it makes a second call free nothing.
    self.SetPtr(nullptr);
    --s_ScriptGradients;
}
} // namespace

size_t GetScriptGradientCount()
{
    // A snapshot that other threads may change at once. Two handles initialised and one cleaned up
    // give 1.
    return s_ScriptGradients.load();
}

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/ValueTypeInternalCalls.inc"
#undef INTERNAL_CALL

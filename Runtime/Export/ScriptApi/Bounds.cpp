// `VeltoEngine.Bounds`, `Ray`, `Plane` and `Rect`: script-side geometry and the stubs of the three box
// queries that run in the engine.
#include "Runtime/Export/ScriptApi/Bounds.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Bounds keeps a centre and half-size, Rect a minimum corner and a size, and Plane a normalised
// normal with a signed offset; the arithmetic on these forms is done here. The three box queries
// take a longer path: the public method calls an Internal_ function, which copies its const
// arguments into locals, and the INTERNAL_CALL_ stub hands those by reference to the engine
// through a ScriptCall. RegisterGeometryClasses describes the fields of all four types to the
// script runtime and supplies the text conversion for Ray.
ScriptCall s_BoundsContains("VeltoEngine.Bounds::INTERNAL_CALL_Internal_Contains(VeltoEngine.Bounds&,VeltoEngine.Vector3&)");
ScriptCall s_BoundsSqrDistance(
    "VeltoEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(VeltoEngine.Bounds&,VeltoEngine.Vector3&)");
ScriptCall s_BoundsIntersectRay(
    "VeltoEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(VeltoEngine.Ray&,VeltoEngine.Bounds&,System.Single&)");
} // namespace

zx::Ref<zx::String> Ray::ToString() const
{
    return FormatValues("Origin: {0}, Dir: {1}", {zx::Box(m_Origin), zx::Box(m_Direction)});
}

// The extents are set first because the centre is built from them. Corners (0,0,0) and (4,2,2)
// give extents (2,1,1) and centre (2,1,1). The corners are not sorted, so a min above max on an
// axis leaves a negative extent there.
void Bounds::SetMinMax(const Vector3& min, const Vector3& max)
{
    m_Extents = (max - min) * 0.5f;
    m_Center = min + m_Extents;
}

// Two opposite corners are enough, since both boxes are aligned to the axes.
void Bounds::Encapsulate(const Bounds& bounds)
{
    Encapsulate(bounds.m_Center - bounds.m_Extents);
    Encapsulate(bounds.m_Center + bounds.m_Extents);
}

// The amount is growth of the full size, so half of it goes to each extent: Expand(2) on a box of
// size 4 turns extent 2 into 3 and the size into 6. A negative amount shrinks the box.
void Bounds::Expand(float amount)
{
    amount *= 0.5f;
    m_Extents = m_Extents + Vector3(amount, amount, amount);
}

bool Bounds::Intersects(const Bounds& bounds) const
{
    const Vector3 min = get_min(), max = get_max(), otherMin = bounds.get_min(), otherMax = bounds.get_max();
    // The boxes meet only if their ranges overlap on all three axes. On x, [0,2] and [2,5] overlap
    // because 2 >= 2 holds.
    return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
           min.z <= otherMax.z && max.z >= otherMin.z;
}

bool Bounds::INTERNAL_CALL_Internal_Contains(Bounds& m, Vector3& point)
{
    // The function type given to Get must agree with the signature text of the ScriptCall, because
    // the compiler cannot compare the two.
    return s_BoundsContains.Get<bool (*)(Bounds&, Vector3&)>()(m, point);
}

float Bounds::INTERNAL_CALL_Internal_SqrDistance(Bounds& m, Vector3& point)
{
    return s_BoundsSqrDistance.Get<float (*)(Bounds&, Vector3&)>()(m, point);
}

bool Bounds::INTERNAL_CALL_Internal_IntersectRay(Ray& ray, Bounds& bounds, float& distance)
{
    return s_BoundsIntersectRay.Get<bool (*)(Ray&, Bounds&, float&)>()(ray, bounds, distance);
}

bool Bounds::Internal_Contains(const Bounds& m, const Vector3& point)
{
    // The stub takes non-const references, so it gets copies; the caller's box and point cannot be
    // changed through them.
    Bounds box = m;
    Vector3 p = point;
    return INTERNAL_CALL_Internal_Contains(box, p);
}

float Bounds::Internal_SqrDistance(const Bounds& m, const Vector3& point)
{
    Bounds box = m;
    Vector3 p = point;
    return INTERNAL_CALL_Internal_SqrDistance(box, p);
}

bool Bounds::Internal_IntersectRay(const Ray& ray, const Bounds& bounds, float& distance)
{
    Ray r = ray;
    Bounds box = bounds;
    // The distance is not copied: the engine writes straight into the caller's variable.
    return INTERNAL_CALL_Internal_IntersectRay(r, box, distance);
}

bool Bounds::Contains(const Vector3& point) const { return Internal_Contains(*this, point); }
float Bounds::SqrDistance(const Vector3& point) const { return Internal_SqrDistance(*this, point); }

bool Bounds::IntersectRay(const Ray& ray) const
{
    // This only gives the engine somewhere to write; the value is dropped.
    float distance;
    return Internal_IntersectRay(ray, *this, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const
{
    return Internal_IntersectRay(ray, *this, distance);
}

bool Bounds::Equals(zx::Ref<zx::Object> other) const
{
    Bounds value;
    // The value is compared only after the unboxing has succeeded.
    return UnboxIfSame(other, value) && EqualsValue(value);
}

zx::Ref<zx::String> Bounds::ToString() const
{
    return FormatValues("Center: {0}, Extents: {1}", {zx::Box(m_Center), zx::Box(m_Extents)});
}

zx::Ref<zx::String> Bounds::ToString(zx::Ref<zx::String> format) const
{
    // The format is applied to each vector first, so finished strings go into the outer text
    // instead of boxed vectors.
    return FormatValues("Center: {0}, Extents: {1}", {m_Center.ToString(format), m_Extents.ToString(format)});
}

Plane::Plane(const Vector3& inNormal, const Vector3& inPoint) : m_Normal(Vector3::Normalize(inNormal))
{
    // Points p on the plane satisfy Dot(normal, p) + distance = 0. The stored normal must be used,
    // not the argument: normal (0,2,0) through (0,3,0) becomes (0,1,0) with distance -3.
    m_Distance = -Vector3::Dot(m_Normal, inPoint);
}

// The order of the points picks the side the normal faces: swapping b and c flips the signs of
// both normal and distance.
Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c)
    : m_Normal(Vector3::Normalize(Vector3::Cross(b - a, c - a)))
{
    m_Distance = -Vector3::Dot(m_Normal, a);
}

bool Plane::Raycast(const Ray& ray, float& enter) const
{
    const float a = Vector3::Dot(ray.m_Direction, m_Normal);
    // This test must come before the division by a below.
    if (Mathf::Approximately(a, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    // Solves Dot(origin + t * direction, normal) + distance = 0 for t. From (0,5,0) along (0,-1,0)
    // to the plane y = 3 (distance -3), a is -1, num is -5 + 3 = -2 and enter is 2. An origin on
    // the plane gives 0, which returns false.
    const float num = -Vector3::Dot(ray.m_Origin, m_Normal) - m_Distance;
    enter = num / a;
    return enter > 0.0f;
}

void Rect::set_xMin(float value)
{
    // The edge is derived from m_XMin, so it has to be read before that changes. With x 2 and
    // width 3, setting 4 keeps the edge at 5 and leaves width 1.
    const float xMax = get_xMax();
    m_XMin = value;
    m_Width = xMax - m_XMin;
}

void Rect::set_yMin(float value)
{
    const float yMax = get_yMax();
    m_YMin = value;
    m_Height = yMax - m_YMin;
}

bool Rect::Contains(const Vector2& point) const
{
    // With x 0 and width 10, 0 is inside and 10 is not, so rectangles that share an edge do not
    // both claim a point on it. A zero width or height contains nothing.
    return point.x >= get_xMin() && point.x < get_xMax() && point.y >= get_yMin() && point.y < get_yMax();
}

bool Rect::Equals(zx::Ref<zx::Object> other) const
{
    Rect value;
    return UnboxIfSame(other, value) && EqualsValue(value);
}

bool Rect::EqualsValue(const Rect& o) const
{
    return FloatEquals(m_XMin, o.m_XMin) && FloatEquals(m_YMin, o.m_YMin) && FloatEquals(m_Width, o.m_Width) &&
           FloatEquals(m_Height, o.m_Height);
}

int32_t Rect::GetHashCode() const
{
    // The shifts keep equal fields from cancelling: a plain XOR would give 0 for each square with
    // x equal to y.
    return FloatBits(m_XMin) ^ HashShiftLeft(FloatBits(m_Width), 2) ^ HashShiftRight(FloatBits(m_YMin), 2) ^
           HashShiftRight(FloatBits(m_Height), 1);
}

zx::Ref<zx::String> Rect::ToString() const
{
    return FormatValues("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})",
                        {zx::Box(m_XMin), zx::Box(m_YMin), zx::Box(m_Width), zx::Box(m_Height)});
}

void RegisterGeometryClasses()
{
    RegisterScriptValueType<Bounds>("Bounds", [](zx::ClassBuilder<Bounds>& b) {
        b.Field("m_Center", &Bounds::m_Center);
        b.Field("m_Extents", &Bounds::m_Extents);
    });
    zx::Class* ray = zx::RegisterValueType<Ray>(zx::kEngineImageName, kEngineNamespace, "Ray", [](zx::ClassBuilder<Ray>& b) {
        b.Field("m_Origin", &Ray::m_Origin);
        b.Field("m_Direction", &Ray::m_Direction);
    });
    // Gives the runtime Ray's own text. The payload is raw bytes, so it is copied into a real Ray
    // before ToString is called.
    ray->m_ValueToText = [](const zx::Class*, const void* payload) {
        Ray value;
        std::memcpy(&value, payload, sizeof(Ray));
        return zx::ToUtf8(value.ToString());
    };
    zx::RegisterValueType<Plane>(zx::kEngineImageName, kEngineNamespace, "Plane", [](zx::ClassBuilder<Plane>& b) {
        b.Field("m_Normal", &Plane::m_Normal);
        b.Field("m_Distance", &Plane::m_Distance);
    });
    RegisterScriptValueType<Rect>("Rect", [](zx::ClassBuilder<Rect>& b) {
        b.Field("m_XMin", &Rect::m_XMin);
        b.Field("m_YMin", &Rect::m_YMin);
        b.Field("m_Width", &Rect::m_Width);
        b.Field("m_Height", &Rect::m_Height);
    });
}
} // namespace api

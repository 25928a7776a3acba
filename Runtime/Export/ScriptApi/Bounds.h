// `VeltoEngine.Bounds`, `Ray`, `Plane` and `Rect`: boxes, rays, planes and rectangles laid out like the
// engine's AABB, Ray and RectT<float>. Only three box queries of `Bounds` cross into the engine.
#pragma once

#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
// These small float structs store only independent values and work out the rest on each call, so a
// minimum, maximum or size can never go stale. Setters for derived values write back to the stored
// fields: Bounds goes through SetMinMax, while Rect adjusts its corner or size directly. The
// fields are public and are registered by name with the script runtime, and the static_asserts pin
// the total size of each struct.
struct Ray
{
    Vector3 m_Origin;
    // The constructor and set_direction both normalise; a direct write to this field skips that.
    Vector3 m_Direction;

    constexpr Ray() = default;
    // The direction is stored normalised (zero at or below length 1e-5).
    Ray(const Vector3& origin, const Vector3& direction) : m_Origin(origin), m_Direction(Vector3::Normalize(direction)) {}
    Vector3 get_origin() const { return m_Origin; }
    void set_origin(const Vector3& value) { m_Origin = value; }
    Vector3 get_direction() const { return m_Direction; }
    void set_direction(const Vector3& value) { m_Direction = Vector3::Normalize(value); }
    // Because the direction has unit length, the argument is a true distance: origin (1,0,0) and a
    // direction made from (0,0,5) give (1,0,2) at distance 2. Negative values lie behind the
    // origin.
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
    zx::Ref<zx::String> ToString() const;
};
static_assert(sizeof(Ray) == 24);

struct Bounds
{
    Vector3 m_Center;
    // Half the size on each axis, measured from the centre.
    Vector3 m_Extents;

    constexpr Bounds() = default;
    // Takes the full size, not the extents: size (4,2,2) is stored as (2,1,1).
    Bounds(const Vector3& center, const Vector3& size) : m_Center(center), m_Extents(size * 0.5f) {}

    Vector3 get_center() const { return m_Center; }
    // Moves the box and keeps its size, unlike set_min and set_max, which change centre and
    // extents together.
    void set_center(const Vector3& value) { m_Center = value; }
    Vector3 get_extents() const { return m_Extents; }
    void set_extents(const Vector3& value) { m_Extents = value; }
    Vector3 get_size() const { return m_Extents + m_Extents; }
    void set_size(const Vector3& value) { m_Extents = value * 0.5f; }
    Vector3 get_min() const { return m_Center - m_Extents; }
    // The opposite corner is computed before anything is written, so it stays put. On an axis with
    // centre 0 and extent 1, a new minimum of -3 keeps the maximum at 1 and gives extent 2 and
    // centre -1.
    void set_min(const Vector3& value) { SetMinMax(value, get_max()); }
    Vector3 get_max() const { return m_Center + m_Extents; }
    void set_max(const Vector3& value) { SetMinMax(get_min(), value); }
    void SetMinMax(const Vector3& min, const Vector3& max);
    // Can only grow the box, and the current corners take part. To enclose a set of points, start
    // from a box placed on one of them, or the starting position is enclosed as well.
    void Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point)); }
    void Encapsulate(const Bounds& bounds);
    void Expand(float amount);
    // Each component is the growth of the full size on that axis, half to either side.
    void Expand(const Vector3& amount) { m_Extents = m_Extents + amount * 0.5f; }
    // Boxes that only touch intersect.
    bool Intersects(const Bounds& bounds) const;
    // Inside or on the surface.
    bool Contains(const Vector3& point) const;
    // 0 inside the box.
    float SqrDistance(const Vector3& point) const;
    bool IntersectRay(const Ray& ray) const;
    // The entry distance, negative when the origin is inside; left unwritten on a miss.
    bool IntersectRay(const Ray& ray, float& distance) const;

    static bool Internal_Contains(const Bounds& m, const Vector3& point);
    static float Internal_SqrDistance(const Bounds& m, const Vector3& point);
    static bool Internal_IntersectRay(const Ray& ray, const Bounds& bounds, float& distance);
    static bool INTERNAL_CALL_Internal_Contains(Bounds& m, Vector3& point);
    static float INTERNAL_CALL_Internal_SqrDistance(Bounds& m, Vector3& point);
    static bool INTERNAL_CALL_Internal_IntersectRay(Ray& ray, Bounds& bounds, float& distance);

    bool Equals(zx::Ref<zx::Object> other) const;
    bool EqualsValue(const Bounds& other) const { return m_Center.EqualsValue(other.m_Center) && m_Extents.EqualsValue(other.m_Extents); }
    // The shift keeps equal hashes of centre and extents from cancelling to 0.
    int32_t GetHashCode() const { return m_Center.GetHashCode() ^ HashShiftLeft(m_Extents.GetHashCode(), 2); }
    zx::Ref<zx::String> ToString() const;
    zx::Ref<zx::String> ToString(zx::Ref<zx::String> format) const;
};
static_assert(sizeof(Bounds) == 24);

// Goes through Vector3's own ==, while Equals goes through EqualsValue, so a change to one
// comparison does not reach the other.
inline bool operator==(const Bounds& a, const Bounds& b) { return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents; }
inline bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

struct Plane
{
    Vector3 m_Normal;
    // Signed offset in Dot(normal, p) + distance = 0; the plane y = 3 with an upward normal has
    // distance -3.
    float m_Distance;

    constexpr Plane() : m_Distance(0.0f) {}
    Plane(const Vector3& inNormal, const Vector3& inPoint);
    // The distance is kept as given and is not rescaled with the normal: normal (0,2,0) with d -3
    // means y = 3, not y = 1.5.
    Plane(const Vector3& inNormal, float d) : m_Normal(Vector3::Normalize(inNormal)), m_Distance(d) {}
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    // False with enter 0 for a ray parallel to the plane; a plane behind the ray gives a negative enter.
    bool Raycast(const Ray& ray, float& enter) const;
};
static_assert(sizeof(Plane) == 16);

struct Rect
{
    float m_XMin, m_YMin, m_Width, m_Height;

    constexpr Rect() : m_XMin(0.0f), m_YMin(0.0f), m_Width(0.0f), m_Height(0.0f) {}
    constexpr Rect(float left, float top, float width, float height) : m_XMin(left), m_YMin(top), m_Width(width), m_Height(height) {}

    float get_x() const { return m_XMin; }
    // Moves the whole rectangle, while set_xMin drags one edge. From x 2 and width 3, set_x(4)
    // spans 4 to 7 but set_xMin(4) spans 4 to 5.
    void set_x(float value) { m_XMin = value; }
    float get_y() const { return m_YMin; }
    void set_y(float value) { m_YMin = value; }
    float get_width() const { return m_Width; }
    void set_width(float value) { m_Width = value; }
    float get_height() const { return m_Height; }
    void set_height(float value) { m_Height = value; }
    float get_xMin() const { return m_XMin; }
    float get_yMin() const { return m_YMin; }
    float get_xMax() const { return m_Width + m_XMin; }
    float get_yMax() const { return m_Height + m_YMin; }
    // The maximum edge stays where it was.
    void set_xMin(float value);
    void set_yMin(float value);
    // Only the width changes, so the minimum edge stays; a value below it gives a negative width.
    void set_xMax(float value) { m_Width = value - m_XMin; }
    void set_yMax(float value) { m_Height = value - m_YMin; }
    Vector2 get_position() const { return Vector2(m_XMin, m_YMin); }
    Vector2 get_size() const { return Vector2(m_Width, m_Height); }
    Vector2 get_center() const { return Vector2(get_x() + m_Width * 0.5f, get_y() + m_Height * 0.5f); }
    // The minimum edges belong to the rectangle, the maximum edges do not.
    bool Contains(const Vector2& point) const;
    // Ignores z and tests x and y alone.
    bool Contains(const Vector3& point) const { return Contains(Vector2(point.x, point.y)); }

    bool Equals(zx::Ref<zx::Object> other) const;
    bool EqualsValue(const Rect& other) const;
    int32_t GetHashCode() const;
    zx::Ref<zx::String> ToString() const;
};
static_assert(sizeof(Rect) == 16);

// Exact comparison: NaN is never equal.
inline bool operator==(const Rect& a, const Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}
// Negates ==, so a rectangle holding NaN is unequal even to itself.
inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

void RegisterGeometryClasses();
} // namespace api

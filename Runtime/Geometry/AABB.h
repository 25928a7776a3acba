// Axis-aligned boxes: AABB (centre and half-size, as renderers keep bounds) and MinMaxAABB (corners,
// as accumulated bounds grow), with unions, distances and transforms.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class MinMaxAABB;

class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const MinMaxAABB& box) { FromMinMaxAABB(box); }

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent) { m_Center = center; m_Extent = extent; }
    void FromMinMaxAABB(const MinMaxAABB& box);

    // Corner k: +extent on x for bit 0 of k, on y for bit 1, on z for bit 2, -extent otherwise.
    void GetVertices(Vector3f outVertices[8]) const;
    // Bounds included.
    bool IsInside(const Vector3f& point) const;
    // Grows to the smallest box holding the old box and the point.
    void Encapsulate(const Vector3f& point);
    void Expand(float amount) { m_Extent += Vector3f(amount, amount, amount); }

    bool operator==(const AABB& b) const { return m_Center == b.m_Center && m_Extent == b.m_Extent; }

    static const AABB zero;
};

inline constexpr AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

class MinMaxAABB
{
public:
    // Empty: minimum +infinity, maximum -infinity, so the first Encapsulate sets both.
    Vector3f m_Min = Vector3f::infinityVec;
    Vector3f m_Max = -Vector3f::infinityVec;

    constexpr MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& minimum, const Vector3f& maximum) : m_Min(minimum), m_Max(maximum) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Max + m_Min) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }

    void Init() { *this = MinMaxAABB(); }
    // False for the empty box.
    bool IsValid() const;
    void Encapsulate(const Vector3f& point)
    {
        m_Min = Min(m_Min, point);
        m_Max = Max(m_Max, point);
    }
    void Encapsulate(const MinMaxAABB& other)
    {
        m_Min = Min(m_Min, other.m_Min);
        m_Max = Max(m_Max, other.m_Max);
    }

    // Ring by ring: the four corners at min.z counter-clockwise from min, then the same at max.z.
    void GetVertices(Vector3f outVertices[8]) const;

    bool operator==(const MinMaxAABB& b) const { return m_Min == b.m_Min && m_Max == b.m_Max; }
};

inline void AABB::FromMinMaxAABB(const MinMaxAABB& box)
{
    m_Center = box.GetCenter();
    m_Extent = box.GetExtent();
}

// Squared distance from the point to the box; 0 inside or on it.
float CalculateSqrDistance(const Vector3f& point, const AABB& box);
// Union of two boxes; an empty operand contributes nothing.
MinMaxAABB AddAABB(const MinMaxAABB& a, const MinMaxAABB& b);

void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result);
// By the affine part of the matrix.
void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& result);
// Bounds of the eight transformed corners (affine, no division).
void TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix, AABB& result);
// The box in the local space of position and rotation.
void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result);

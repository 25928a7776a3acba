// Box corners, containment, union, distance and transforms.
#include "Runtime/Geometry/AABB.h"

#include <cmath>

void AABB::GetVertices(Vector3f outVertices[8]) const
{
    for (int k = 0; k < 8; ++k)
    {
        // Corner 5 (binary 101), for example, is +x, -y, +z. MinMaxAABB::GetVertices uses another
        // order: index 2 is (-x, +y, -z) here but (max, max, min) there, so the two corner arrays
        // are not interchangeable.
        outVertices[k] = Vector3f(m_Center.x + ((k & 1) ? m_Extent.x : -m_Extent.x),
                                  m_Center.y + ((k & 2) ? m_Extent.y : -m_Extent.y),
                                  m_Center.z + ((k & 4) ? m_Extent.z : -m_Extent.z));
    }
}

bool AABB::IsInside(const Vector3f& point) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (point[i] < m_Center[i] - m_Extent[i] || point[i] > m_Center[i] + m_Extent[i])
            return false;
    }
    return true;
}

void AABB::Encapsulate(const Vector3f& point)
{
    // Growing one side moves both centre and extent, so the work is done on corners. On an axis
    // with centre 0 and extent 1, the point 3 gives the range -1 to 3, hence centre 1 and extent
    // 2.
    MinMaxAABB box(*this);
    box.Encapsulate(point);
    FromMinMaxAABB(box);
}

bool MinMaxAABB::IsValid() const
{
    // One corner still at its empty value is enough to fail. A finite box whose minimum exceeds
    // its maximum passes.
    return !(m_Min == Vector3f::infinityVec || m_Max == -Vector3f::infinityVec);
}

void MinMaxAABB::GetVertices(Vector3f outVertices[8]) const
{
    // Corner i + 4 has the x and y of corner i, the same ring order that GetFrustumPoints
    // produces.
    outVertices[0] = Vector3f(m_Min.x, m_Min.y, m_Min.z);
    outVertices[1] = Vector3f(m_Max.x, m_Min.y, m_Min.z);
    outVertices[2] = Vector3f(m_Max.x, m_Max.y, m_Min.z);
    outVertices[3] = Vector3f(m_Min.x, m_Max.y, m_Min.z);
    outVertices[4] = Vector3f(m_Min.x, m_Min.y, m_Max.z);
    outVertices[5] = Vector3f(m_Max.x, m_Min.y, m_Max.z);
    outVertices[6] = Vector3f(m_Max.x, m_Max.y, m_Max.z);
    outVertices[7] = Vector3f(m_Min.x, m_Max.y, m_Max.z);
}

float CalculateSqrDistance(const Vector3f& point, const AABB& box)
{
    const Vector3f d = point - box.m_Center;
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // An axis adds only the part of the offset beyond the face. With extent 1 on each axis,
        // the offset (3, 0, -2) gives 2 * 2 + 0 + 1 * 1 = 5.
        const float extent = box.m_Extent[i];
        if (d[i] < -extent)
            sqrDistance += Sqr(d[i] + extent);
        else if (d[i] > extent)
            sqrDistance += Sqr(d[i] - extent);
    }
    return sqrDistance;
}

MinMaxAABB AddAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    MinMaxAABB result;
    // The result starts empty, so two empty operands give an empty box back.
    if (a.IsValid())
        result = a;
    if (!b.IsValid())
        return result;
    result.Encapsulate(b);
    return result;
}

namespace
{
// New extent on axis i: sum over j of |R(i, j) * extent j|.
Vector3f RotateExtents(const Matrix3x3f& rotation, const Vector3f& extent)
{
    // The absolute values pick, for each output axis, the corner that reaches farthest along it.
    // Extents (1, 1, 1) turned 45 degrees about z give about 1.414 on x and y and 1 on z.
    Vector3f result;
    for (int i = 0; i < 3; ++i)
        result[i] = std::fabs(rotation.Get(i, 0) * extent.x) + std::fabs(rotation.Get(i, 1) * extent.y) +
                    std::fabs(rotation.Get(i, 2) * extent.z);
    return result;
}
} // namespace

void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result)
{
    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    result.m_Extent = RotateExtents(m, box.m_Extent);
    result.m_Center = m.MultiplyPoint3(box.m_Center) + position;
}

void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& result)
{
    const Matrix3x3f m(matrix);
    // Each member of box is read before the same member of result is written, so both may be the
    // same object.
    const Vector3f extent = RotateExtents(m, box.m_Extent);
    result.m_Center = matrix.MultiplyPoint3(box.m_Center);
    result.m_Extent = extent;
}

void TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix, AABB& result)
{
    Vector3f corners[8];
    box.GetVertices(corners);
    MinMaxAABB bounds;
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(matrix.MultiplyPoint3(corner));
    result.FromMinMaxAABB(bounds);
}

void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result)
{
    Matrix3x3f m;
    // The conjugate undoes a unit rotation. The position is therefore subtracted before rotating,
    // the reverse of the order in TransformAABB.
    QuaternionToMatrix(Conjugate(rotation), m);
    result.m_Extent = RotateExtents(m, box.m_Extent);
    result.m_Center = m.MultiplyPoint3(box.m_Center - position);
}

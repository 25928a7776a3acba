// Plane: a unit normal and a distance; the signed distance of p is normal . p + d, positive on the
// side the normal points to.
#pragma once

#include "Runtime/Math/Vector3.h"

class Plane
{
public:
    Vector3f m_Normal;
    float m_Distance = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& normal, float distance) : m_Normal(normal), m_Distance(distance) {}

    const Vector3f& GetNormal() const { return m_Normal; }
    float GetDistance() const { return m_Distance; }
    float GetDistanceToPoint(const Vector3f& p) const { return Dot(m_Normal, p) + m_Distance; }

    // Through point p with the given unit normal.
    void SetNormalAndPosition(const Vector3f& normal, const Vector3f& p)
    {
        m_Normal = normal;
        m_Distance = -Dot(normal, p);
    }
};

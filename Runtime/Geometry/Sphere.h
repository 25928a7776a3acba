// Sphere: a centre and a radius.
#pragma once

#include "Runtime/Math/Vector3.h"

// A default sphere has radius 0. The constructor does not check the radius, so a negative one is
// stored unchanged.
class Sphere
{
public:
    Vector3f m_Center;
    float m_Radius = 0.0f;

    constexpr Sphere() = default;
    constexpr Sphere(const Vector3f& center, float radius) : m_Center(center), m_Radius(radius) {}

    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
};

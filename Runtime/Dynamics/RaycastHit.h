// RaycastHit: one hit of a scene ray cast. The script-side record has the same fields in the same order and
// widths (its collider held as a script object), so arrays of hits are copied across whole.
#pragma once

#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Collider;
struct NxRaycastHit;

struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID;
    float distance;
    Vector2f barycentricCoordinate; // the kit's u and v on the triangle hit
    Collider* collider;
};

// Converts a kit hit; the collider is the shape's user data.
void NxToRaycastHit(const NxRaycastHit& kitHit, RaycastHit& hit);

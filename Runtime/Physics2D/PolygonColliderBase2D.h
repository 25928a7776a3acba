// PolygonColliderBase2D: the shape check every polygon-building collider runs before it builds a shape.
#pragma once

#include "Runtime/Math/Vector2.h"

class PolygonColliderBase2D
{
public:
    // Whether the points make a proper convex polygon (3 to 8 distinct points, closed hull, positive area),
    // exactly as the core's polygon shape would build it.
    static bool ValidatePolygonShape(const Vector2f* points, int count);
};

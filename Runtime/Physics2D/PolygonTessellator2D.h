// Cuts the area inside an odd number of closed contours into convex polygons of at most 8 vertices,
// counter-clockwise. Contours may nest (outlines, holes, islands in holes) but must not cross each other.
#pragma once

#include <vector>

#include "Runtime/Math/Vector2.h"

std::vector<std::vector<Vector2f>> TessellateOddConvex2D(const std::vector<std::vector<Vector2f>>& contours,
                                                         int maxVertices);

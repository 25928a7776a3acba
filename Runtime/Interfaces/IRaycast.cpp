// IRaycast: the batch box helpers.
#include "Runtime/Interfaces/IRaycast.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Reduces line segments to axis-aligned boxes, one around a whole batch or one per ray to compare
// with a list, so both answers are conservative.
MinMaxBox IRaycast::ComputeBatchAABB(const std::vector<BatchedRaycast>& rays)
{
    const float inf = std::numeric_limits<float>::infinity();
    MinMaxBox box = {{inf, inf, inf}, {-inf, -inf, -inf}};
    for (const BatchedRaycast& ray : rays)
        for (int axis = 0; axis < 3; ++axis)
        {
            box.min[axis] = std::min({box.min[axis], ray.start[axis], ray.end[axis]});
            box.max[axis] = std::max({box.max[axis], ray.start[axis], ray.end[axis]});
        }
    return box;
}

bool IRaycast::IntersectAny(const BatchedRaycast& ray, const BatchedAABB* boxes, int count)
{
    BatchedAABB rayBox;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float delta = ray.end[axis] - ray.start[axis];
        rayBox.center[axis] = ray.start[axis] + delta / 2.0f;
        rayBox.extent[axis] = std::fabs(delta) / 2.0f;
    }
    for (int i = 0; i < count; ++i)
    {
        bool overlaps = true;
        // One separated axis is enough to rule a box out. A hit concerns the ray's box only: the
        // ray from (0, 0, 0) to (10, 10, 0) reports a box at (9, 1, 0) with extent 0.5, which the
        // segment itself misses.
        for (int axis = 0; axis < 3 && overlaps; ++axis)
            overlaps = std::fabs(rayBox.center[axis] - boxes[i].center[axis]) <=
                       rayBox.extent[axis] + boxes[i].extent[axis];
        if (overlaps)
            return true;
    }
    return false;
}

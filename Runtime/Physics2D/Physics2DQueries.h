// 2D scene queries: ray and line casts, the intersection of a 3D ray with the 2D colliders, and point and
// circle overlaps, each filtered by layer mask, trigger switch and a depth window on the collider's z.
#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Collider2D;

struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
};

namespace Physics2DQueries
{
// At most maxHits hits, nearest first; an infinite distance casts 100000 units and reports fractions as
// distances along the ray.
int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
            float maxDepth, RaycastHit2D* hits, int maxHits);
int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
               float maxDepth, dynamic_array<RaycastHit2D>* hits);
int LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                dynamic_array<RaycastHit2D>* hits);
// The colliders a 3D ray pierces on their planes, in the order it meets them.
int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                          dynamic_array<RaycastHit2D>* hits);
int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                       RaycastHit2D* hits, int maxHits);
// Overlaps come nearest the camera (smallest z) first.
Collider2D* OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth);
int OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                    dynamic_array<Collider2D*>* colliders);
Collider2D* OverlapCircle(const Vector2f& centre, float radius, int layerMask, float minDepth, float maxDepth);
} // namespace Physics2DQueries

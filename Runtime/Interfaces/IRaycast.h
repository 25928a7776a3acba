// IRaycast: the 3D physics module's ray casts, plus the batch box helpers shared by its users.
#pragma once

#include <vector>

struct BatchedRaycast
{
    unsigned int index;
    float start[3];
    float end[3];
};

struct BatchedAABB
{
    float center[3];
    float extent[3];
};

struct MinMaxBox
{
    float min[3];
    float max[3];
};

// What a ray cast of the interface reports: the impact, the collider hit and the body that owns it (the
// collider's own identifier when it has no body).
struct HitInfo
{
    float intersection[3];
    float normal[3];
    int colliderInstanceID;
    int rigidBodyOrColliderInstanceID;
};

struct BatchedRaycastResult
{
    unsigned int index; // of the segment within the batch
    HitInfo hitInfo;
};

class Ray;

class IRaycast
{
public:
    virtual ~IRaycast() {}
    // Tests every segment of the batch; each hit appends {segment index, hit} to results, which must hold
    // one entry per segment. Returns the number appended.
    virtual int BatchIntersect(const std::vector<BatchedRaycast>& rays, BatchedRaycastResult* results,
                               unsigned int layerMask, bool staticOnly) const = 0;
    virtual bool Raycast(const Ray& ray, float distance, int layerMask, HitInfo& hit) const = 0;

    // The box holding every ray's two end points; an empty batch gives the inverted (+inf, -inf) box.
    static MinMaxBox ComputeBatchAABB(const std::vector<BatchedRaycast>& rays);
    // Whether the ray's box overlaps (or touches) any of the boxes.
    static bool IntersectAny(const BatchedRaycast& ray, const BatchedAABB* boxes, int count);
};

IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* raycast);

// PhysXRaycast: single casts through the physics manager; batches do one broad-phase query for the whole
// batch and then only per-shape casts, so hundreds of particle segments cost one scene query.
#include "Runtime/Dynamics/PhysXRaycast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Ray.h"

namespace
{
// Answers ray queries against the physics scene. A single cast goes to the physics manager, while
// a batch collects the shapes touching one box around all its segments and then tests each segment
// against them, cheap box tests first and the kit's per-shape cast last. Batch hits are packed at
// the front of the results, each with the index of its ray, so the caller's array needs room for
// one result per ray. One shared instance is registered by InitializeClass and removed by
// CleanupClass.
const float kBoxMargin = 1e-5f;
const float kMinSegmentLength = 1e-6f;
const NxU32 kShapeRayHints = NX_RAYCAST_IMPACT | NX_RAYCAST_NORMAL;

PhysXRaycast* s_Raycast = nullptr;

// The second ID names the rigidbody when the collider has one and otherwise repeats the collider's
// ID.
void FillHitInfo(const Vector3f& point, const Vector3f& normal, Collider& collider, HitInfo& info)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        info.intersection[axis] = point[axis];
        info.normal[axis] = normal[axis];
    }
    info.colliderInstanceID = collider.GetInstanceID();
    Rigidbody* body = collider.GetRigidbody();
    info.rigidBodyOrColliderInstanceID = body ? body->GetInstanceID() : collider.GetInstanceID();
}

bool BoxesOverlap(const BatchedAABB& a, const BatchedAABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(a.center[axis] - b.center[axis]) > a.extent[axis] + b.extent[axis])
            return false;
    return true;
}
} // namespace

bool PhysXRaycast::Raycast(const Ray& ray, float distance, int layerMask, HitInfo& info) const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    RaycastHit hit;
    // The output is written only on success; on false the caller's info keeps its old contents.
    if (!manager || !manager->Raycast(ray, distance, hit, layerMask) || !hit.collider)
        return false;
    FillHitInfo(hit.point, hit.normal, *hit.collider, info);
    return true;
}

int PhysXRaycast::BatchIntersect(const std::vector<BatchedRaycast>& rays, BatchedRaycastResult* results,
                                 unsigned int layerMask, bool staticOnly) const
{
    NxScene* scene = GetDynamicsScene();
    if (!scene || rays.empty())
        return 0;

    const MinMaxBox batchBox = ComputeBatchAABB(rays);
    NxBounds3 bounds;
    // The margin gives the box some thickness even when all segments lie in one plane or along one
    // axis.
    bounds.min = NxVec3(batchBox.min[0], batchBox.min[1], batchBox.min[2]) - NxVec3(kBoxMargin, kBoxMargin, kBoxMargin);
    bounds.max = NxVec3(batchBox.max[0], batchBox.max[1], batchBox.max[2]) + NxVec3(kBoxMargin, kBoxMargin, kBoxMargin);

    // The kit counts every overlapping shape but stores no more than asked for.
    std::vector<NxShape*> shapes(kMaxBatchShapes, nullptr);
    const NxU32 found = scene->overlapAABBShapes(bounds, staticOnly ? NX_STATIC_SHAPES : NX_ALL_SHAPES,
                                                 kMaxBatchShapes, shapes.data(), nullptr, layerMask, nullptr);
    // If 300 shapes overlap, found is 300 but only 256 pointers were stored; without the cap the
    // loops below would run past the end of the array.
    const int count = static_cast<int>(std::min<NxU32>(found, kMaxBatchShapes));
    if (count == 0)
        return 0;
    // World bounds are fetched once here and reused for every ray in the batch.
    std::vector<BatchedAABB> boxes(count);
    for (int i = 0; i < count; ++i)
    {
        NxBounds3 shapeBounds;
        shapes[i]->getWorldBounds(shapeBounds);
        const Vector3f center = NxToVec3(shapeBounds.getCenter());
        const Vector3f extents = NxToVec3(shapeBounds.getExtents());
        for (int axis = 0; axis < 3; ++axis)
        {
            boxes[i].center[axis] = center[axis];
            boxes[i].extent[axis] = extents[axis] + kBoxMargin;
        }
    }

    int hits = 0;
    for (size_t index = 0; index < rays.size(); ++index)
    {
        const BatchedRaycast& ray = rays[index];
        // Rejects rays that meet none of the boxes before paying for the square root and the shape
        // casts.
        if (!IntersectAny(ray, boxes.data(), count))
            continue;
        float delta[3];
        for (int axis = 0; axis < 3; ++axis)
            delta[axis] = ray.end[axis] - ray.start[axis];
        const float length = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
        // Guards the division below. Written as a negated comparison so that a NaN length is
        // skipped too.
        if (!(length > kMinSegmentLength))
            continue;
        const float direction[3] = {delta[0] / length, delta[1] / length, delta[2] / length};
        HitInfo info;
        if (Intersect(ray, direction, length, boxes.data(), shapes.data(), count, info))
        {
            // If only rays 0 and 3 hit, results[0].index is 0, results[1].index is 3 and the
            // return value is 2. Entries from that count on are left untouched.
            results[hits].index = static_cast<unsigned int>(index);
            results[hits].hitInfo = info;
            ++hits;
        }
    }
    return hits;
}

// Tries all collected shapes and keeps the nearest accepted hit, because the shapes come in no
// order of distance. The info is written only when something is found.
bool PhysXRaycast::Intersect(const BatchedRaycast& ray, const float direction[3], float length,
                             const BatchedAABB* boxes, NxShape* const* shapes, int count, HitInfo& info) const
{
    BatchedAABB segmentBox;
    for (int axis = 0; axis < 3; ++axis)
    {
        // The box is built from its middle: start 2, direction 1 and length 4 give half 2, so
        // centre 4 and extent 2, covering 2 to 6. The absolute value keeps the extent positive for
        // negative directions.
        const float half = direction[axis] * length * 0.5f;
        segmentBox.center[axis] = ray.start[axis] + half;
        segmentBox.extent[axis] = std::fabs(half) + kBoxMargin;
    }
    const NxRay kitRay(NxVec3(ray.start[0], ray.start[1], ray.start[2]),
                       NxVec3(direction[0], direction[1], direction[2]));
    const Vector3f start(ray.start[0], ray.start[1], ray.start[2]);

    bool found = false;
    float nearest = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!BoxesOverlap(segmentBox, boxes[i]))
            continue;
        NxRaycastHit kitHit;
        bool hit;
        {
            // Held for one shape cast at a time, so batches on other threads can take turns
            // between shapes.
            Mutex::AutoLock lock(m_Lock);
            hit = shapes[i]->raycast(kitRay, length, kShapeRayHints, kitHit, false);
        }
        // Triggers never stop a segment, whatever ray casts are set to see.
        Collider* collider = static_cast<Collider*>(shapes[i]->userData);
        if (!hit || !collider || collider->GetIsTrigger())
            continue;
        const Vector3f point = NxToVec3(kitHit.worldImpact);
        // Squared distances order the same way as real ones, so no root is needed. The starting
        // value of nearest is never compared, because found is tested first.
        const float distance = SqrMagnitude(point - start);
        if (!found || distance < nearest)
        {
            found = true;
            nearest = distance;
            FillHitInfo(point, NxToVec3(kitHit.worldNormal), *collider, info);
        }
    }
    return found;
}

void PhysXRaycast::InitializeClass()
{
    // A repeated call keeps the existing instance and registers it again.
    if (!s_Raycast)
        s_Raycast = new PhysXRaycast();
    SetRaycastInterface(s_Raycast);
}

void PhysXRaycast::CleanupClass()
{
    // Unregister before deleting, so the interface never points at a destroyed object.
    SetRaycastInterface(nullptr);
    delete s_Raycast;
    s_Raycast = nullptr;
}

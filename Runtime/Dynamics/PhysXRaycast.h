// PhysXRaycast: the 3D physics module's IRaycast, serving single ray casts and batched segment tests (the
// particle system's world collision, the lens-flare occlusion test). Batches may come from job workers:
// the per-shape kit calls are serialised by a lock, while the broad phase only reads the scene, which is
// not simulated while jobs run.
#pragma once

#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Threads/Mutex.h"

class PhysXRaycast : public IRaycast
{
public:
    // At most this many shapes near a batch are tested; the rest are not seen.
    static constexpr int kMaxBatchShapes = 256;

    int BatchIntersect(const std::vector<BatchedRaycast>& rays, BatchedRaycastResult* results,
                       unsigned int layerMask, bool staticOnly) const override;
    bool Raycast(const Ray& ray, float distance, int layerMask, HitInfo& hit) const override;

    // Create the interface and register it; destroy it and register none.
    static void InitializeClass();
    static void CleanupClass();

private:
    // The segment from ray.start, along the unit direction, over length, against the collected shapes.
    bool Intersect(const BatchedRaycast& ray, const float direction[3], float length, const BatchedAABB* boxes,
                   class NxShape* const* shapes, int count, HitInfo& hit) const;

    mutable Mutex m_Lock;
};

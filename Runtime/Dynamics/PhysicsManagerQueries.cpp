// PhysicsManager scene queries: ray casts and the sphere test on the active scene. A query's layer mask is
// the kit's group mask, a collider's shape group being its layer.
#include <limits>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Geometry/Ray.h"

namespace
{
// All hint bits are set so the kit fills every field NxToRaycastHit copies, among them the normal,
// the face and the barycentric pair.
const NxU32 kAllHints = 0xFFFFFFFF;

// The kit takes a finite limit: +infinity means the largest float.
float KitDistance(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? std::numeric_limits<float>::max() : distance;
}

NxRay ToNxRay(const Ray& ray) { return NxRay(Vec3ToNx(ray.GetOrigin()), Vec3ToNx(ray.GetDirection())); }

// Converts each hit as the kit reports it and appends it to the caller's list, which has to
// outlive the cast because only a reference is held.
class CollectHits : public NxUserRaycastReport
{
public:
    explicit CollectHits(std::vector<RaycastHit>& hits) : m_Hits(hits) {}
    bool onHit(const NxRaycastHit& kitHit) override
    {
        RaycastHit hit;
        NxToRaycastHit(kitHit, hit);
        m_Hits.push_back(hit);
        // True asks the kit to go on to the next shape; false would end the cast after this hit.
        return true;
    }

private:
    std::vector<RaycastHit>& m_Hits;
};
} // namespace

void NxToRaycastHit(const NxRaycastHit& kitHit, RaycastHit& hit)
{
    hit.point = NxToVec3(kitHit.worldImpact);
    hit.normal = NxToVec3(kitHit.worldNormal);
    hit.faceID = kitHit.faceID;
    hit.distance = kitHit.distance;
    hit.barycentricCoordinate = Vector2f(kitHit.u, kitHit.v);
    // The shape's user data is read back as a Collider pointer, so whoever creates a shape must
    // store exactly that type there. A hit without a shape gives a null collider.
    hit.collider = kitHit.shape ? static_cast<Collider*>(kitHit.shape->userData) : nullptr;
}

bool PhysicsManager::Raycast(const Ray& ray, float distance, RaycastHit& hit, int layerMask) const
{
    NxScene* scene = GetDynamicsScene();
    if (!scene)
        return false;
    NxRaycastHit kitHit;
    // The kit writes into a local record, which is converted only after a hit. The cast to
    // unsigned keeps the bits, so a mask of -1 selects all 32 groups.
    if (!scene->raycastClosestShape(ToNxRay(ray), NX_ALL_SHAPES, kitHit, static_cast<NxU32>(layerMask),
                                    KitDistance(distance), kAllHints, nullptr))
        return false;
    NxToRaycastHit(kitHit, hit);
    return true;
}

const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, float distance, int layerMask) const
{
    static std::vector<RaycastHit> s_Hits;
    // Cleared before the scene check, so a call without a scene returns an empty list and not the
    // previous hits.
    s_Hits.clear();
    if (NxScene* scene = GetDynamicsScene())
    {
        CollectHits collect(s_Hits);
        scene->raycastAllShapes(ToNxRay(ray), collect, NX_ALL_SHAPES, static_cast<NxU32>(layerMask),
                                KitDistance(distance), kAllHints, nullptr);
    }
    return s_Hits;
}

bool PhysicsManager::SphereTest(const Vector3f& center, float radius, int layerMask) const
{
    NxScene* scene = GetDynamicsScene();
    return scene && scene->checkOverlapSphere(NxSphere(Vec3ToNx(center), radius), NX_ALL_SHAPES,
                                              static_cast<NxU32>(layerMask), nullptr);
}

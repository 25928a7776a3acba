// Scene queries: closest and all ray hits, sphere/capsule/box overlaps and bounds tests.
// The broad phase proposes objects; each kit shape on them is then tested on its own.
#include <algorithm>

#include "Platform/PhysicsKit/Internal/KitInternal.h"

namespace
{
struct OverlapCandidates : btCollisionWorld::ContactResultCallback
{
    mutable std::vector<const btCollisionObject*> objects;
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return false;
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        return 0;
    }
};

struct OverlapFound : btCollisionWorld::ContactResultCallback
{
    bool found = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        if (cp.getDistance() <= 1e-4f)
            found = true;
        return 0;
    }
};

struct AabbCandidates : btBroadphaseAabbCallback
{
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Kit shapes carried by a collision object that pass the type and group filters.
template <class F>
void ForEachShape(const btCollisionObject* object, NxShapesType type, NxU32 groups, bool forRays, F&& f)
{
    const NxKitObjectLink* link = LinkOf(object);
    if (!link)
        return;
    auto accept = [&](NxShape* s) {
        const NxKitShape& k = *s->impl();
        if (!k.btShape || !(groups & (1u << (k.group & 31))))
            return false;
        if (forRays && (k.flags & NX_SF_DISABLE_RAYCASTING))
            return false;
        const bool dynamic = k.actor->dynamic;
        return dynamic ? (type & NX_DYNAMIC_SHAPES) != 0 : (type & NX_STATIC_SHAPES) != 0;
    };
    if (link->triggerShape)
    {
        if (accept(link->triggerShape))
            f(link->triggerShape);
        return;
    }
    for (NxShape* s : link->actor->shapes)
        if (s->impl()->IsSolid() && accept(s))
            f(s);
}

bool RayUsable(const NxRay& ray, float& maxDist)
{
    if (!ray.orig.isFinite() || !ray.dir.isFinite() || std::isnan(maxDist) || maxDist < 0)
        return false;
    maxDist = std::min(maxDist, 1e7f);
    return ray.dir.magnitudeSquared() > 0;
}

// The objects whose bounds a ray crosses, in a list of this thread's kept between queries; a query made from a
// report of another (a report may cast again) takes a list of its own.
class RayObjects
{
public:
    RayObjects(const NxKitScene& s, const NxRay& ray, float maxDist)
        : m_Objects(t_Busy ? m_Own : t_Objects), m_Outer(!t_Busy)
    {
        t_Busy = true;
        m_Objects.clear();
        NxKitRayObjects(s, ToBt(ray.orig), ToBt(ray.orig + ray.dir * maxDist), m_Objects);
    }
    ~RayObjects()
    {
        if (m_Outer)
            t_Busy = false;
    }
    RayObjects(const RayObjects&) = delete;
    RayObjects& operator=(const RayObjects&) = delete;
    auto begin() const { return m_Objects.cbegin(); }
    auto end() const { return m_Objects.cend(); }

private:
    static thread_local std::vector<const btCollisionObject*> t_Objects;
    static thread_local bool t_Busy;
    std::vector<const btCollisionObject*> m_Own;
    std::vector<const btCollisionObject*>& m_Objects;
    bool m_Outer;
};
thread_local std::vector<const btCollisionObject*> RayObjects::t_Objects;
thread_local bool RayObjects::t_Busy = false;

// Tests a query shape against one kit shape exactly.
bool ShapeOverlaps(const NxKitScene& s, btCollisionObject& query, const NxShape* shape)
{
    btCollisionObject target;
    target.setCollisionShape(shape->impl()->btShape.get());
    target.setWorldTransform(shape->impl()->WorldTransform());
    OverlapFound found;
    s.world->contactPairTest(&query, &target, found);
    return found.found;
}

NxU32 Overlap(const NxKitScene& s, btCollisionShape& queryShape, const btTransform& pose, NxShapesType type,
              NxU32 nbShapes, NxShape** shapes, NxUserEntityReport<NxShape*>* report, NxU32 groups, bool stopAtFirst)
{
    btCollisionObject query;
    query.setCollisionShape(&queryShape);
    query.setWorldTransform(pose);
    OverlapCandidates candidates;
    candidates.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    candidates.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    s.world->contactTest(&query, candidates);
    NxU32 count = 0;
    bool stop = false;
    for (const btCollisionObject* o : candidates.objects)
    {
        ForEachShape(o, type, groups, false, [&](NxShape* shape) {
            if (stop || !ShapeOverlaps(s, query, shape))
                return;
            if (shapes && count < nbShapes)
                shapes[count] = shape;
            ++count;
            if (report && !report->onEvent(1, &shape))
                stop = true;
            if (stopAtFirst)
                stop = true;
        });
        if (stop)
            break;
    }
    return count;
}

btTransform CapsulePose(const NxCapsule& c, float& height)
{
    const NxVec3 axis = c.p1 - c.p0;
    height = axis.magnitude();
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt((c.p0 + c.p1) * 0.5f));
    if (height > 1e-6f)
    {
        const btVector3 up(0, 1, 0), dir = ToBt(axis) / height;
        const btVector3 cross = up.cross(dir);
        const float dot = up.dot(dir);
        if (cross.length2() < 1e-12f)
            t.setRotation(dot > 0 ? btQuaternion::getIdentity() : btQuaternion(btVector3(1, 0, 0), SIMD_PI));
        else
            t.setRotation(btQuaternion(cross.normalized(), std::acos(std::clamp(dot, -1.0f, 1.0f))));
    }
    return t;
}
}

void NxKitRayObjects(const NxKitScene& s, const btVector3& from, const btVector3& to,
                     std::vector<const btCollisionObject*>& objects)
{
    // The ray as the world's ray test hands it to the broad phase: unit direction, its inverse (1e30 across a
    // zero component), the axes' signs and the segment's length along the direction.
    const btVector3 d = to - from;
    const btScalar scale = btScalar(1) / std::sqrt(d.x() * d.x() + d.y() * d.y() + d.z() * d.z());
    const btVector3 dir(d.x() * scale, d.y() * scale, d.z() * scale);
    btScalar inverse[3];
    // Byte offsets from a node's minimum corner to the corner the ray enters through on each axis, and to the one
    // it leaves through: the maximum on axes it runs down.
    std::ptrdiff_t enter[3], leave[3];
    for (int i = 0; i < 3; ++i)
    {
        inverse[i] = dir[i] == btScalar(0) ? btScalar(1e30f) : btScalar(1) / dir[i];
        const bool down = inverse[i] < btScalar(0);
        enter[i] = (down ? std::ptrdiff_t(sizeof(btVector3)) : 0) + std::ptrdiff_t(i * sizeof(btScalar));
        leave[i] = (down ? 0 : std::ptrdiff_t(sizeof(btVector3))) + std::ptrdiff_t(i * sizeof(btScalar));
    }
    const btScalar lambdaMax = dir.x() * d.x() + dir.y() * d.y() + dir.z() * d.z();
    const btScalar ox = from.x(), oy = from.y(), oz = from.z();
    const btScalar ix = inverse[0], iy = inverse[1], iz = inverse[2];

    // Depth first through each set as Bullet walks it (second child first), the dynamic set before the fixed
    // one, with its slab test step for step. The stack is this thread's, kept between calls.
    thread_local std::vector<const btDbvtNode*> t_Stack(64);
    std::vector<const btDbvtNode*>& stack = t_Stack;
    const auto& broadphase = static_cast<const btDbvtBroadphase&>(*s.broadphase);
    for (const btDbvt& set : broadphase.m_sets)
    {
        if (!set.m_root)
            continue;
        size_t depth = 0;
        stack[depth++] = set.m_root;
        do
        {
            const btDbvtNode* node = stack[--depth];
            const char* corners = reinterpret_cast<const char*>(&node->volume.Mins());
            auto at = [corners](std::ptrdiff_t offset) { return *reinterpret_cast<const btScalar*>(corners + offset); };
            btScalar tmin = (at(enter[0]) - ox) * ix;
            btScalar tmax = (at(leave[0]) - ox) * ix;
            const btScalar tymin = (at(enter[1]) - oy) * iy;
            const btScalar tymax = (at(leave[1]) - oy) * iy;
            if (tmin > tymax || tymin > tmax)
                continue;
            if (tymin > tmin)
                tmin = tymin;
            if (tymax < tmax)
                tmax = tymax;
            const btScalar tzmin = (at(enter[2]) - oz) * iz;
            const btScalar tzmax = (at(leave[2]) - oz) * iz;
            if (tmin > tzmax || tzmin > tmax)
                continue;
            if (tzmin > tmin)
                tmin = tzmin;
            if (tzmax < tmax)
                tmax = tzmax;
            if (!(tmin < lambdaMax && tmax > btScalar(0)))
                continue;
            if (node->isinternal())
            {
                if (depth + 2 > stack.size())
                    stack.resize(stack.size() * 2);
                stack[depth++] = node->childs[0];
                stack[depth++] = node->childs[1];
            }
            else
                objects.push_back(
                    static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject));
        } while (depth);
    }
}

NxShape* NxScene::raycastClosestShape(const NxRay& ray, NxShapesType type, NxRaycastHit& hit, NxU32 groups,
                                      float maxDist, NxU32 hintFlags, const NxGroupsMask*) const
{
    if (!RayUsable(ray, maxDist))
        return nullptr;
    NxShape* best = nullptr;
    NxRaycastHit candidate;
    for (const btCollisionObject* o : RayObjects(*m_Impl, ray, maxDist))
        ForEachShape(o, type, groups, true, [&](NxShape* s) {
            if (s->raycast(ray, maxDist, hintFlags, candidate, false) && (!best || candidate.distance < hit.distance))
            {
                hit = candidate;
                best = s;
            }
        });
    return best;
}

NxU32 NxScene::raycastAllShapes(const NxRay& ray, NxUserRaycastReport& report, NxShapesType type, NxU32 groups,
                                float maxDist, NxU32 hintFlags, const NxGroupsMask*) const
{
    if (!RayUsable(ray, maxDist))
        return 0;
    NxU32 count = 0;
    bool stop = false;
    NxRaycastHit hit;
    for (const btCollisionObject* o : RayObjects(*m_Impl, ray, maxDist))
    {
        ForEachShape(o, type, groups, true, [&](NxShape* s) {
            if (stop || !s->raycast(ray, maxDist, hintFlags, hit, false))
                return;
            ++count;
            if (!report.onHit(hit))
                stop = true;
        });
        if (stop)
            break;
    }
    return count;
}

bool NxScene::raycastAnyShape(const NxRay& ray, NxShapesType type, NxU32 groups, float maxDist) const
{
    NxRaycastHit hit;
    return raycastClosestShape(ray, type, hit, groups, maxDist) != nullptr;
}

NxU32 NxScene::overlapSphereShapes(const NxSphere& sphere, NxShapesType type, NxU32 nbShapes, NxShape** shapes,
                                   NxUserEntityReport<NxShape*>* report, NxU32 groups, const NxGroupsMask*) const
{
    if (!sphere.center.isFinite() || !std::isfinite(sphere.radius) || sphere.radius < 0)
        return 0;
    btSphereShape shape(std::max(sphere.radius, 1e-6f));
    btTransform pose(btQuaternion::getIdentity(), ToBt(sphere.center));
    return Overlap(*m_Impl, shape, pose, type, nbShapes, shapes, report, groups, false);
}

NxU32 NxScene::overlapCapsuleShapes(const NxCapsule& capsule, NxShapesType type, NxU32 nbShapes, NxShape** shapes,
                                    NxUserEntityReport<NxShape*>* report, NxU32 groups, const NxGroupsMask*) const
{
    if (!capsule.p0.isFinite() || !capsule.p1.isFinite() || !std::isfinite(capsule.radius) || capsule.radius < 0)
        return 0;
    float height;
    const btTransform pose = CapsulePose(capsule, height);
    btCapsuleShape shape(std::max(capsule.radius, 1e-6f), height);
    return Overlap(*m_Impl, shape, pose, type, nbShapes, shapes, report, groups, false);
}

NxU32 NxScene::overlapOBBShapes(const NxBox& box, NxShapesType type, NxU32 nbShapes, NxShape** shapes,
                                NxUserEntityReport<NxShape*>* report, NxU32 groups, const NxGroupsMask*) const
{
    if (!box.center.isFinite() || !box.extents.isFinite())
        return 0;
    btBoxShape shape(ToBt(box.extents));
    shape.setMargin(0);
    btTransform pose(ToBt(box.rot), ToBt(box.center));
    return Overlap(*m_Impl, shape, pose, type, nbShapes, shapes, report, groups, false);
}

NxU32 NxScene::overlapAABBShapes(const NxBounds3& bounds, NxShapesType type, NxU32 nbShapes, NxShape** shapes,
                                 NxUserEntityReport<NxShape*>* report, NxU32 groups, const NxGroupsMask*) const
{
    if (bounds.isEmpty() || !bounds.min.isFinite() || !bounds.max.isFinite())
        return 0;
    AabbCandidates candidates;
    m_Impl->world->getBroadphase()->aabbTest(ToBt(bounds.min), ToBt(bounds.max), candidates);
    NxU32 count = 0;
    bool stop = false;
    for (const btCollisionObject* o : candidates.objects)
    {
        ForEachShape(o, type, groups, false, [&](NxShape* s) {
            NxBounds3 b;
            s->getWorldBounds(b);
            if (stop || !b.intersects(bounds))
                return;
            if (shapes && count < nbShapes)
                shapes[count] = s;
            ++count;
            if (report && !report->onEvent(1, &s))
                stop = true;
        });
        if (stop)
            break;
    }
    return count;
}

bool NxScene::checkOverlapSphere(const NxSphere& sphere, NxShapesType type, NxU32 groups, const NxGroupsMask*) const
{
    if (!sphere.center.isFinite() || !std::isfinite(sphere.radius) || sphere.radius < 0)
        return false;
    btSphereShape shape(std::max(sphere.radius, 1e-6f));
    btTransform pose(btQuaternion::getIdentity(), ToBt(sphere.center));
    return Overlap(*m_Impl, shape, pose, type, 0, nullptr, nullptr, groups, true) > 0;
}

bool NxScene::checkOverlapCapsule(const NxCapsule& capsule, NxShapesType type, NxU32 groups,
                                  const NxGroupsMask*) const
{
    if (!capsule.p0.isFinite() || !capsule.p1.isFinite() || !std::isfinite(capsule.radius) || capsule.radius < 0)
        return false;
    float height;
    const btTransform pose = CapsulePose(capsule, height);
    btCapsuleShape shape(std::max(capsule.radius, 1e-6f), height);
    return Overlap(*m_Impl, shape, pose, type, 0, nullptr, nullptr, groups, true) > 0;
}

bool NxScene::checkOverlapOBB(const NxBox& box, NxShapesType type, NxU32 groups, const NxGroupsMask*) const
{
    if (!box.center.isFinite() || !box.extents.isFinite())
        return false;
    btBoxShape shape(ToBt(box.extents));
    shape.setMargin(0);
    btTransform pose(ToBt(box.rot), ToBt(box.center));
    return Overlap(*m_Impl, shape, pose, type, 0, nullptr, nullptr, groups, true) > 0;
}

bool NxShape::checkOverlapSphere(const NxSphere& sphere) const
{
    if (!m_Impl->btShape || !sphere.center.isFinite() || !std::isfinite(sphere.radius) || sphere.radius < 0)
        return false;
    btSphereShape shape(std::max(sphere.radius, 1e-6f));
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(sphere.center)));
    return ShapeOverlaps(*m_Impl->actor->scene, query, this);
}

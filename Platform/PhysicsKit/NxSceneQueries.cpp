// Scene queries: closest and all ray hits, sphere/capsule/box overlaps and bounds tests.
// The broad phase proposes objects; each kit shape on them is then tested on its own.
#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace
{
// A ray as the world's ray test hands it to the broad phase (unit direction, its inverse with 1e30 across a zero
// component, the axes' signs, the segment's length along the direction), and Bullet's slab test of a node's
// bounds against it (btRayAabb2 from 0 to that length), step for step.
class BroadPhaseRay
{
public:
    BroadPhaseRay(const btVector3& from, const btVector3& to)
    {
        const btVector3 d = to - from;
        const btScalar scale = btScalar(1) / std::sqrt(d.x() * d.x() + d.y() * d.y() + d.z() * d.z());
        const btScalar dir[3] = {d.x() * scale, d.y() * scale, d.z() * scale};
        for (int i = 0; i < 3; ++i)
        {
            m_Origin[i] = from[i];
            m_Inverse[i] = dir[i] == btScalar(0) ? btScalar(1e30f) : btScalar(1) / dir[i];
            m_Down[i] = m_Inverse[i] < btScalar(0);
        }
        m_Length = dir[0] * d.x() + dir[1] * d.y() + dir[2] * d.z();
#if defined(__SSE2__)
        m_OriginV = _mm_setr_ps(m_Origin[0], m_Origin[1], m_Origin[2], 0);
        m_InverseV = _mm_setr_ps(m_Inverse[0], m_Inverse[1], m_Inverse[2], 0);
        m_DownV = _mm_castsi128_ps(_mm_setr_epi32(-int(m_Down[0]), -int(m_Down[1]), -int(m_Down[2]), 0));
        m_LengthV = _mm_set1_ps(m_Length);
#endif
    }

    bool Crosses(const btDbvtNode& node) const
    {
        const btVector3& lo = node.volume.Mins();
        const btVector3& hi = node.volume.Maxs();
        btScalar t0[3], t1[3];
        for (int i = 0; i < 3; ++i)
        {
            t0[i] = ((m_Down[i] ? hi : lo)[i] - m_Origin[i]) * m_Inverse[i];
            t1[i] = ((m_Down[i] ? lo : hi)[i] - m_Origin[i]) * m_Inverse[i];
        }
        if (t0[0] > t1[1] || t0[1] > t1[0])
            return false;
        const btScalar enter = t0[1] > t0[0] ? t0[1] : t0[0];
        const btScalar leave = t1[1] < t1[0] ? t1[1] : t1[0];
        if (enter > t1[2] || t0[2] > leave)
            return false;
        return (t0[2] > enter ? t0[2] : enter) < m_Length && (t1[2] < leave ? t1[2] : leave) > btScalar(0);
    }

    // Which of two nodes the ray crosses: bit 0 for the first, bit 1 for the second. The same test on both at
    // once, each comparison and each larger-of / smaller-of choice as the single test makes it (the SSE maximum
    // and minimum pick their second operand on a tie or NaN, as its conditional choices do).
    // AnyDown false is for a ray that runs down no axis (AnyDown() false): the corners are then the minimum and
    // the maximum as they are, with no choosing.
    template <bool AnyDown = true>
    unsigned CrossesPair(const btDbvtNode& a, const btDbvtNode& b) const
    {
#if defined(__SSE2__)
        auto slabs = [this](const btDbvtNode& n, __m128& t0, __m128& t1) {
            const __m128 lo = _mm_loadu_ps(&n.volume.Mins()[0]);
            const __m128 hi = _mm_loadu_ps(&n.volume.Maxs()[0]);
            __m128 enterCorner = lo, leaveCorner = hi;
            if constexpr (AnyDown)
            {
                enterCorner = _mm_or_ps(_mm_and_ps(m_DownV, hi), _mm_andnot_ps(m_DownV, lo));
                leaveCorner = _mm_or_ps(_mm_and_ps(m_DownV, lo), _mm_andnot_ps(m_DownV, hi));
            }
            t0 = _mm_mul_ps(_mm_sub_ps(enterCorner, m_OriginV), m_InverseV);
            t1 = _mm_mul_ps(_mm_sub_ps(leaveCorner, m_OriginV), m_InverseV);
        };
        __m128 a0, a1, b0, b1;
        slabs(a, a0, a1);
        slabs(b, b0, b1);
        // Lanes 0 and 1: the first node's and the second's value on one axis.
        const __m128 xy0 = _mm_unpacklo_ps(a0, b0), xy1 = _mm_unpacklo_ps(a1, b1);
        const __m128 x0 = xy0, y0 = _mm_movehl_ps(xy0, xy0), z0 = _mm_unpackhi_ps(a0, b0);
        const __m128 x1 = xy1, y1 = _mm_movehl_ps(xy1, xy1), z1 = _mm_unpackhi_ps(a1, b1);
        __m128 fail = _mm_or_ps(_mm_cmpgt_ps(x0, y1), _mm_cmpgt_ps(y0, x1));
        const __m128 enter = _mm_max_ps(y0, x0), leave = _mm_min_ps(y1, x1);
        fail = _mm_or_ps(fail, _mm_or_ps(_mm_cmpgt_ps(enter, z1), _mm_cmpgt_ps(z0, leave)));
        const __m128 pass = _mm_andnot_ps(fail, _mm_and_ps(_mm_cmplt_ps(_mm_max_ps(z0, enter), m_LengthV),
                                                          _mm_cmpgt_ps(_mm_min_ps(z1, leave), _mm_setzero_ps())));
        return unsigned(_mm_movemask_ps(pass)) & 3u;
#else
        return (Crosses(a) ? 1u : 0u) | (Crosses(b) ? 2u : 0u);
#endif
    }

    bool AnyDown() const { return m_Down[0] || m_Down[1] || m_Down[2]; }

private:
    btScalar m_Origin[3], m_Inverse[3], m_Length;
    bool m_Down[3];
#if defined(__SSE2__)
    __m128 m_OriginV, m_InverseV, m_DownV, m_LengthV;
#endif
};
} // namespace

namespace
{
// Depth first through one set as Bullet walks it (second child first). Both children of a crossed node are tested
// together and only those crossed go on the stack: the same nodes are tested and the same leaves come out in the
// same order. The stack is written through a pointer held here: the list of objects could share its memory as
// far as the compiler knows, which made every step read the vector again. (Writing both children and stepping
// the depth by the test's bits, with no branch, was slower: the next node's address then waits on the test.)
template <bool AnyDown>
void WalkSet(const BroadPhaseRay& ray, const btDbvtNode* root, std::vector<const btDbvtNode*>& stack,
             std::vector<const btCollisionObject*>& objects)
{
    const btDbvtNode** nodes = stack.data();
    size_t room = stack.size();
    size_t depth = 0;
    nodes[depth++] = root;
    do
    {
        const btDbvtNode* node = nodes[--depth];
        const btDbvtNode* second = node->childs[1];
        if (!second) // a leaf, as btDbvtNode::isleaf tells it
        {
            objects.push_back(
                static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject));
            continue;
        }
        if (depth + 2 > room)
        {
            stack.resize(room * 2);
            nodes = stack.data();
            room = stack.size();
        }
        const btDbvtNode* first = node->childs[0];
        const unsigned crossed = ray.CrossesPair<AnyDown>(*first, *second);
        if (crossed & 1u)
            nodes[depth++] = first;
        if (crossed & 2u)
            nodes[depth++] = second;
    } while (depth);
}
} // namespace

void NxKitRayObjects(const NxKitScene& s, const btVector3& from, const btVector3& to,
                     std::vector<const btCollisionObject*>& objects)
{
    const BroadPhaseRay ray(from, to);
    // The dynamic set before the fixed one, as Bullet's ray test. The stack is this thread's, kept between calls.
    thread_local std::vector<const btDbvtNode*> t_Stack(64);
    const auto& broadphase = static_cast<const btDbvtBroadphase&>(*s.broadphase);
    const bool anyDown = ray.AnyDown();
    for (const btDbvt& set : broadphase.m_sets)
    {
        if (!set.m_root || !ray.Crosses(*set.m_root))
            continue;
        if (anyDown)
            WalkSet<true>(ray, set.m_root, t_Stack, objects);
        else
            WalkSet<false>(ray, set.m_root, t_Stack, objects);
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

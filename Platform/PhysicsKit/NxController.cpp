// Capsule character controller, our own over Bullet sweeps. A move runs three passes: up by the
// step offset, sideways with sliding, and down again; a landing on a slope steeper than the
// limit after climbing undoes the climb and the move is redone without stepping.
#include "Platform/PhysicsKit/NxController.h"

#include <algorithm>

#include "Platform/PhysicsKit/Internal/KitInternal.h"

namespace
{
// Resolves displacement requests by sweeping a capsule through the Bullet world as a pure query,
// then copies the outcome to a kinematic actor that stands for the character in the scene.
// NxController::move drives it: the start is pushed out of overlaps, Mover::Run works out an
// Attempt without touching the controller, and only then are hits reported and the position
// stored. Sweeps and overlap tests share the filter Blocks, so they agree on what is an obstacle.
// A controller is listed in both its manager and its scene, and NxKitController::Destroy takes it
// out of both before freeing it.
const int kSlideIterations = 4;

// Decides for a whole collision object: one solid, collision-enabled shape in an active group is
// enough. The controller's own actor is left out, because the sweep starts inside that capsule and
// would otherwise hit it at once. The group is masked to 0..31 to keep the shift defined, so group
// 33 tests bit 1.
bool Blocks(const NxKitController& c, const btCollisionObject* object, NxU32 groups)
{
    const NxKitObjectLink* link = LinkOf(object);
    if (!link || link->triggerShape || link->actor == c.actor->impl())
        return false;
    for (const NxShape* s : link->actor->shapes)
        if (s->impl()->IsSolid() && (groups & (1u << (s->impl()->group & 31))) &&
            !(s->impl()->flags & NX_SF_DISABLE_COLLISION))
            return true;
    return false;
}

// Keeps the nearest hit that opposes the motion. The caller fills controller, groups and direction
// before the sweep, and a null object afterwards means the way was free.
struct SweepResult : btCollisionWorld::ConvexResultCallback
{
    const NxKitController* controller;
    NxU32 groups;
    btVector3 direction;
    const btCollisionObject* object = nullptr;
    btVector3 normal, point;
    int childIndex = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return Blocks(*controller, static_cast<const btCollisionObject*>(proxy->m_clientObject), groups);
    }

    // Returning the unchanged fraction drops a hit and lets the sweep go on looking. The -1e-4
    // margin also drops surfaces the capsule merely slides along; without it a floor touched
    // during a sideways pass could stop the move.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the capsule moves away from do not stop it.
        if (n.dot(direction) > -1e-4f)
            return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction)
        {
            m_closestHitFraction = r.m_hitFraction;
            object = r.m_hitCollisionObject;
            normal = n.normalized();
            point = r.m_hitPointLocal;
            childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        }
        return m_closestHitFraction;
    }
};

// Collects one correction vector from all contacts of the probe, where each axis holds the largest
// single push seen.
struct PenetrationResult : btCollisionWorld::ContactResultCallback
{
    const NxKitController* controller;
    const btCollisionObject* self;
    NxU32 groups;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return Blocks(*controller, static_cast<const btCollisionObject*>(proxy->m_clientObject), groups);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        if (cp.getDistance() >= 0)
            return 0;
        // Bullet's contact normal points from B towards A, so it is flipped when the probe is B;
        // the push then leads out of the obstacle in either order.
        const btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        // The distance is negative in an overlap, so a depth of 0.03 against a floor gives a step
        // of +0.03 in y. A second floor contact 0.02 deep leaves that at 0.03 and does not raise
        // it to 0.05.
        const btVector3 step = n * -cp.getDistance();
        // Keep the deepest push along each direction rather than summing overlapping ones.
        for (int i = 0; i < 3; ++i)
            if (std::fabs(step[i]) > std::fabs(push[i]))
                push[i] = step[i];
        return 0;
    }
};

struct Hit
{
    NxShape* shape;
    btVector3 point, normal, direction;
    float length;
};

// Outcome of one Run, held back from the controller so that move can throw it away, flags and hits
// included, and try again.
struct Attempt
{
    btVector3 position;
    NxU32 flags = 0;
    bool valid = true;
    std::vector<Hit> hits;
};

class Mover
{
public:
    Mover(NxKitController& c, NxU32 groups) : m_C(c), m_Groups(groups) {}

    // Moves as far as the way is free (keeping the skin width), filling hit data when stopped.
    float Sweep(btVector3& p, const btVector3& motion, SweepResult& result)
    {
        // The same result object serves several sweeps in a row, so object and the closest
        // fraction are reset here; a stale fraction would hide hits of the next pass.
        const float length = motion.length();
        result.object = nullptr;
        if (length < 1e-7f)
            return 0;
        // A skin width of 0 is a valid description, but some gap must remain or the next sweep
        // would begin in contact, hence the lower bound.
        const float skin = std::max(m_C.desc.skinWidth, 1e-4f);
        const btVector3 dir = motion / length;
        result.controller = &m_C;
        result.groups = m_Groups;
        result.direction = dir;
        result.m_closestHitFraction = 1;
        // The cast reaches one skin width beyond the motion, so a surface just past the target is
        // noticed too. The rotation is identity because the capsule stays upright.
        btTransform from(btQuaternion::getIdentity(), p), to(btQuaternion::getIdentity(), p + dir * (length + skin));
        m_C.scene->world->convexSweepTest(m_C.sweepShape.get(), from, to, result);
        float moved = length;
        // Travel stops one skin width short of the hit. With length 1, skin 0.1 and a hit at
        // fraction 0.5, the capsule moves 0.5 * 1.1 - 0.1 = 0.45. A hit nearer than the skin gives
        // a negative value, which is clamped to 0 so the capsule does not back off.
        if (result.object)
            moved = std::clamp(result.m_closestHitFraction * (length + skin) - skin, 0.0f, length);
        p += dir * moved;
        return moved;
    }

    // Stores the length of the motion asked for in that sweep, not the distance covered before the
    // hit.
    void Record(Attempt& a, const SweepResult& r, const btVector3& motion)
    {
        const float length = motion.length();
        a.hits.push_back({ShapeOfObject(r.object, r.childIndex), r.point, r.normal,
                          length > 0 ? motion / length : motion, length});
    }

    // Normal of the surface under a contact point, probed just beyond it.
    btVector3 GroundNormal(const btVector3& capsuleCentre, const SweepResult& r)
    {
        btVector3 out = r.point - capsuleCentre;
        out.setY(0);
        if (out.length2() > 1e-10f)
            out.normalize();
        const btVector3 from = r.point + out * 0.02f + btVector3(0, 0.05f, 0);
        const btVector3 to = from - btVector3(0, 0.15f, 0);
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        m_C.scene->world->rayTest(from, to, ray);
        if (ray.hasHit() && LinkOf(ray.m_collisionObject) && !LinkOf(ray.m_collisionObject)->triggerShape &&
            ray.m_collisionObject != m_C.actor->impl()->body.get())
            return ray.m_hitNormalWorld.normalized();
        return r.normal;
    }

    // With stepUp at 0 the capsule is not lifted, so obstacles are only slid along. The caller
    // checks valid, since a climb onto bad ground is detected only at the end.
    Attempt Run(const btVector3& start, const btVector3& disp, float stepUp)
    {
        Attempt a;
        btVector3 p = start;
        const btVector3 up(0, 1, 0);
        const float slopeCos = m_C.desc.slopeLimit;
        const float dv = disp.y();
        // Nothing higher than the step offset above the feet can be stepped onto.
        const float stepLimit = start.y() - m_C.desc.height * 0.5f - m_C.desc.radius + m_C.desc.stepOffset + 1e-3f;
        SweepResult r;

        const float upAmount = stepUp + std::max(dv, 0.0f);
        float movedUp = 0;
        if (upAmount > 0)
        {
            movedUp = Sweep(p, up * upAmount, r);
            if (r.object)
            {
                // A ceiling met only by the step lift is no upward collision of the request, so it
                // is recorded as a hit but sets no flag.
                if (dv > 0)
                    a.flags |= NXCC_COLLISION_UP;
                Record(a, r, up * upAmount);
            }
        }

        btVector3 remaining(disp.x(), 0, disp.z());
        // Each round sweeps what is left and bends the rest along the surface it met. The cap ends
        // the loop in corners where two walls keep deflecting the motion into each other; any
        // remainder is dropped.
        for (int i = 0; i < kSlideIterations && remaining.length2() > 1e-12f; ++i)
        {
            const float total = remaining.length();
            const float moved = Sweep(p, remaining, r);
            if (!r.object)
                break;
            Record(a, r, remaining);
            btVector3 left = remaining * ((total - moved) / total);
            btVector3 n = r.normal;
            // The cosine limit is compared with the normal's y: at 0.707, anything steeper than
            // about 45 degrees is a wall. The height test also catches a gentle surface that lies
            // above the step limit.
            const bool wall = n.y() < slopeCos || r.point.y() > stepLimit;
            if (wall || stepUp == 0)
            {
                // Too steep or too high to walk onto (or not stepping): push only sideways.
                if (wall)
                    a.flags |= NXCC_COLLISION_SIDES;
                // Flattening the normal keeps a steep slope from turning sideways motion into a
                // climb. A purely vertical normal has no sideways part to slide along, so the pass
                // ends there.
                n.setY(0);
                if (n.length2() < 1e-8f)
                    break;
                n.normalize();
            }
            // Only the part heading into the surface is removed. On a walkable slope with normal
            // (-0.6, 0.8, 0), a rest of (1, 0, 0) becomes (0.64, 0.48, 0), which leads up the
            // slope.
            const float into = left.dot(n);
            if (into < 0)
                left -= n * into;
            remaining = left;
        }

        // Takes back just the lift that was really achieved, at most stepUp, and adds the
        // requested fall. If a ceiling cut a lift of 0.5 to 0.2 and dv is -0.1, the way down is
        // 0.3.
        const float stepped = std::min(movedUp, stepUp);
        const float downAmount = stepped + std::max(-dv, 0.0f);
        if (downAmount > 0)
        {
            Sweep(p, -up * downAmount, r);
            if (r.object)
            {
                a.flags |= NXCC_COLLISION_DOWN;
                Record(a, r, -up * downAmount);
                const btVector3 ground = GroundNormal(p, r);
                // The slope limit judges only landings above the start, so standing on or sliding
                // down a steep slope stays valid. A slope limit of 0 switches the slope test off,
                // but the height limit still applies.
                const bool climbed = p.y() > start.y() + 1e-4f;
                if (climbed && ((slopeCos > 0 && ground.y() < slopeCos) || r.point.y() > stepLimit))
                    a.valid = false;
            }
        }
        a.position = p;
        return a;
    }

    // Works on a temporary object that is never added to the world. One push can lead into another
    // obstacle, so the test repeats up to four times and stops early once no push remains.
    void Depenetrate(btVector3& p)
    {
        btCollisionObject probe;
        probe.setCollisionShape(m_C.sweepShape.get());
        for (int i = 0; i < 4; ++i)
        {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
            PenetrationResult result;
            result.controller = &m_C;
            result.self = &probe;
            result.groups = m_Groups;
            m_C.scene->world->contactTest(&probe, result);
            if (result.push.length2() < 1e-12f)
                return;
            p += result.push;
        }
    }

private:
    NxKitController& m_C;
    NxU32 m_Groups;
};

btVector3 ToBt(const NxExtendedVec3& p) { return btVector3(float(p.x), float(p.y), float(p.z)); }
}

// Written so that NaN and infinity fail along with values out of range. Only NX_Y passes because
// Run has its up axis fixed to (0, 1, 0).
bool NxCapsuleControllerDesc::isValid() const
{
    return std::isfinite(radius) && radius > 0 && std::isfinite(height) && height > 0 && std::isfinite(skinWidth) &&
           skinWidth >= 0 && std::isfinite(stepOffset) && stepOffset >= 0 && std::isfinite(slopeLimit) &&
           slopeLimit >= 0 && std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
           upDirection == NX_Y;
}

NxControllerManager* NxCreateControllerManager() { return new NxControllerManager; }
void NxReleaseControllerManager(NxControllerManager* manager) { delete manager; }
// Controllers still listed are destroyed here, which reaches into their scenes, so those scenes
// must still exist.
NxControllerManager::~NxControllerManager() { purgeControllers(); }

void NxControllerManager::purgeControllers()
{
    // Destroy removes the controller from m_Controllers, and that is what ends this loop.
    while (!m_Controllers.empty())
        NxKitController::Destroy(m_Controllers.back());
}

// A null scene returns null silently, as the error reporter is reached through the scene. Create
// enters the controller in the scene's list; the manager's list is filled here, only on success.
NxController* NxControllerManager::createController(NxScene* scene, const NxCapsuleControllerDesc& desc)
{
    if (!scene)
        return nullptr;
    if (!desc.isValid())
    {
        scene->getPhysicsSDK().ReportError(NXE_INVALID_PARAMETER, "createController: invalid controller description");
        return nullptr;
    }
    NxController* c = NxKitController::Create(this, scene, desc);
    if (c)
        m_Controllers.push_back(c);
    return c;
}

void NxControllerManager::releaseController(NxController& controller)
{
    // Only addresses are compared, so a controller that this manager does not list is ignored
    // without being read.
    if (std::find(m_Controllers.begin(), m_Controllers.end(), &controller) != m_Controllers.end())
        NxKitController::Destroy(&controller);
}

NxController* NxKitController::Create(NxControllerManager* manager, NxScene* scene, const NxCapsuleControllerDesc& desc)
{
    NxBodyDesc body;
    body.mass = 1;
    body.massSpaceInertia = {1, 1, 1};
    // Kinematic, so the simulation does not push the actor about; its place comes from move and
    // setPosition.
    body.flags |= NX_BF_KINEMATIC;
    NxCapsuleShapeDesc capsule;
    capsule.radius = desc.radius;
    capsule.height = desc.height;
    NxActorDesc actorDesc;
    actorDesc.body = &body;
    actorDesc.globalPose.t = NxVec3(float(desc.position.x), float(desc.position.y), float(desc.position.z));
    actorDesc.shapes.push_back(&capsule);
    NxActor* actor = scene->createActor(actorDesc);
    if (!actor)
        return nullptr;
    NxController* c = new NxController;
    NxKitController* k = new NxKitController;
    c->m_Impl = k;
    k->owner = c;
    k->scene = scene->impl();
    k->manager = manager;
    k->desc = desc;
    k->position = desc.position;
    k->actor = actor;
    // Needs desc and actor, so it follows their assignment. It also creates the sweep shape,
    // without which the first move could not run.
    k->RebuildShape();
    k->scene->controllers.push_back(c);
    return c;
}

void NxKitController::Destroy(NxController* controller)
{
    NxKitController* k = controller->m_Impl;
    auto& mine = k->manager->m_Controllers;
    mine.erase(std::remove(mine.begin(), mine.end(), controller), mine.end());
    auto& inScene = k->scene->controllers;
    inScene.erase(std::remove(inScene.begin(), inScene.end(), controller), inScene.end());
    // The actor is reached through k, so it is released before k is deleted.
    k->scene->owner->releaseActor(*k->actor);
    delete k;
    delete controller;
}

// Keeps the swept capsule and the actor's shape the same size, so the controller meets others with
// the dimensions they meet it with. Must run after each change of radius or height.
void NxKitController::RebuildShape()
{
    sweepShape.reset(new btCapsuleShape(desc.radius, desc.height));
    if (NxCapsuleShape* capsule = actor->getShapes()[0]->isCapsule())
    {
        capsule->setRadius(desc.radius);
        capsule->setHeight(desc.height);
    }
}

void NxController::move(const NxVec3& disp, NxU32 activeGroups, float minDist, NxU32& collisionFlags, float,
                        const NxGroupsMask*)
{
    // Cleared before the early return, so a skipped move does not leave the caller with old flags.
    // Requests shorter than minDist are dropped, not saved up for later calls.
    collisionFlags = 0;
    NxKitController& c = *m_Impl;
    if (!disp.isFinite() || disp.magnitude() < minDist)
        return;
    btVector3 start = ToBt(c.position);
    btVector3 end = start + ToBt(disp);
    if (c.collision)
    {
        Mover mover(c, activeGroups);
        mover.Depenetrate(start);
        // A purely vertical move gets no step lift, as there is nothing to step onto.
        const bool sideways = disp.x * disp.x + disp.z * disp.z > 1e-12f;
        Attempt a = mover.Run(start, ToBt(disp), sideways ? c.desc.stepOffset : 0.0f);
        // The second attempt begins at the same corrected start and replaces the first entirely,
        // so hits from the undone climb are not reported.
        if (!a.valid)
            a = mover.Run(start, ToBt(disp), 0.0f);
        end = a.position;
        collisionFlags = a.flags;
        // Callbacks run before the new position is stored: getPosition still gives the old one,
        // and a setPosition made here is overwritten below. A callback must not release this
        // controller, which is still in use after it returns. One shape may be reported several
        // times, once per sweep it stopped.
        if (c.desc.callback)
            for (const Hit& h : a.hits)
            {
                NxControllerShapeHit hit;
                hit.controller = this;
                hit.shape = h.shape;
                hit.worldPos = NxExtendedVec3(h.point.x(), h.point.y(), h.point.z());
                hit.worldNormal = ToNx(h.normal);
                hit.dir = ToNx(h.direction);
                hit.length = h.length;
                NxController* other = nullptr;
                // Another controller is recognised by its actor, in which case onControllerHit
                // replaces onShapeHit.
                for (NxController* o : c.scene->controllers)
                    if (h.shape && o != this && &h.shape->getActor() == o->getActor())
                        other = o;
                if (other)
                {
                    NxControllersHit ch;
                    ch.controller = this;
                    ch.other = other;
                    c.desc.callback->onControllerHit(ch);
                }
                else if (h.shape)
                    c.desc.callback->onShapeHit(hit);
            }
    }
    c.position = NxExtendedVec3(end.x(), end.y(), end.z());
    const NxVec3 p = ToNx(end);
    c.actor->setGlobalPosition(p);
    c.actor->moveGlobalPosition(p);
}

// Teleports without any sweep or overlap test. If the target lies inside an obstacle, the next
// move with collision enabled starts by pushing the capsule out.
bool NxController::setPosition(const NxExtendedVec3& position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return false;
    m_Impl->position = position;
    m_Impl->actor->setGlobalPosition(NxVec3(float(position.x), float(position.y), float(position.z)));
    return true;
}

const NxExtendedVec3& NxController::getPosition() const { return m_Impl->position; }
// No smoothing is applied, so all three getters return the same stored position. The reference
// shows later moves and ends with the controller.
const NxExtendedVec3& NxController::getFilteredPosition() const { return m_Impl->position; }
const NxExtendedVec3& NxController::getDebugPosition() const { return m_Impl->position; }
NxActor* NxController::getActor() const { return m_Impl->actor; }

void NxController::setStepOffset(float offset)
{
    if (std::isfinite(offset) && offset >= 0)
        m_Impl->desc.stepOffset = offset;
}

float NxController::getStepOffset() const { return m_Impl->desc.stepOffset; }

// Clamped to the range of a cosine: above 1, even level ground would count as too steep.
// Non-finite values leave the old limit in place.
void NxController::setSlopeLimit(float cosine)
{
    if (std::isfinite(cosine))
        m_Impl->desc.slopeLimit = std::clamp(cosine, 0.0f, 1.0f);
}

// Works both ways: move stops sweeping and adds the displacement directly, and the actor's shape
// gets the flag that Blocks tests, so other controllers can pass through.
void NxController::setCollision(bool enabled)
{
    m_Impl->collision = enabled;
    m_Impl->actor->getShapes()[0]->setFlag(NX_SF_DISABLE_COLLISION, !enabled);
}

void NxController::setInteraction(NxCCTInteractionFlag flag) { m_Impl->desc.interactionFlag = flag; }
NxCCTInteractionFlag NxController::getInteraction() const { return m_Impl->desc.interactionFlag; }
// Nothing to refresh, since each move queries the world anew.
void NxController::reportSceneChanged() {}

bool NxController::setRadius(float radius)
{
    if (!std::isfinite(radius) || radius <= 0)
        return false;
    m_Impl->desc.radius = radius;
    m_Impl->RebuildShape();
    return true;
}

// The centre stays where it is, so the feet shift: going from height 1.0 to 0.5 lifts them by
// 0.25.
bool NxController::setHeight(float height)
{
    if (!std::isfinite(height) || height <= 0)
        return false;
    m_Impl->desc.height = height;
    m_Impl->RebuildShape();
    return true;
}

float NxController::getRadius() const { return m_Impl->desc.radius; }
float NxController::getHeight() const { return m_Impl->desc.height; }
void* NxController::getUserData() const { return m_Impl->desc.userData; }

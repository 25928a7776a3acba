// Scene: creation over a Bullet world, stepping with fixed or variable timing, actors, joints,
// materials and the filtering of groups, actor pairs and shape pairs.
#include "Platform/PhysicsKit/NxScene.h"

#include <algorithm>
#include <atomic>

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>

#include "Platform/PhysicsKit/Internal/KitCloth.h"
#include "Platform/PhysicsKit/Internal/KitInternal.h"

namespace
{
// Solves each batch of islands with the most iterations any of its actors asks for.
class NxKitSolver : public btSequentialImpulseConstraintSolver
{
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override
    {
        int iterations = 0;
        for (int i = 0; i < numBodies; ++i)
            if (bodies[i]->getUserIndex3() == kNxActorBodyMark && !(bodies[i]->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT))
                iterations = std::max(iterations, bodies[i]->getUserIndex());
        if (iterations == 0 || iterations == info.m_numIterations)
            return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                                   numConstraints, info, debugDrawer, dispatcher);
        btContactSolverInfo own = info;
        own.m_numIterations = iterations;
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                               numConstraints, own, debugDrawer, dispatcher);
    }

protected:
    // Bullet's joint rows have no softness of their own that stays convergent for soft springs; the
    // spring joints rewrite theirs once Bullet has set them up.
    void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override
    {
        btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
        int row = 0;
        for (int i = 0; i < numConstraints; ++i)
        {
            const int rows = m_tmpConstraintSizesPool[i].m_numConstraintRows;
            if (rows > 0 && constraints[i]->getUserConstraintType() == kNxSoftRowsMark)
                NxKitSoftenRows(*constraints[i], &m_tmpSolverNonContactConstraintPool[row], rows);
            row += rows;
        }
    }
};

// The passes before and after a step meet every body after the rest of the step (or of the
// frame) pushed it out of the cache: the lines they touch are fetched some records ahead (the
// records themselves come in order, which the hardware fetches ahead by itself).
constexpr size_t kBodiesAhead = 10;

void PrefetchBeforeStep(const NxKitActorStep* steps, size_t at, size_t count, const NxKitBodyLines& lines)
{
    if (at + kBodiesAhead < count && (steps[at + kBodiesAhead].flags & NxKitActorStep::kMoves))
    {
        const char* body = reinterpret_cast<const char*>(steps[at + kBodiesAhead].body);
        __builtin_prefetch(body + lines.activation);
        __builtin_prefetch(body + lines.updateRevision, 1);
        __builtin_prefetch(&steps[at + kBodiesAhead].body->getAngularVelocity(), 1);
    }
}

// After the step the contacts are gathered, which read the front of every touching actor (a line
// of its own): those lines are fetched here too, where the actors come in order.
void PrefetchAfterStep(const NxKitActorStep* steps, size_t at, size_t count)
{
    if (at + kBodiesAhead < count)
    {
        const NxKitActorStep& ahead = steps[at + kBodiesAhead];
        __builtin_prefetch(ahead.actor);
        if (ahead.flags & NxKitActorStep::kMoves)
            __builtin_prefetch(&ahead.body->getAngularVelocity());
    }
}

void PreTick(btDynamicsWorld* world, btScalar dt)
{
    static_cast<NxKitScene*>(world->getWorldUserInfo())->PreStep(dt);
}

// After the rigid bodies' step, before the cloths': the cloths note whom their contacts will push.
void PostRigidTick(btDynamicsWorld* world, btScalar)
{
    for (NxCloth* c : static_cast<NxKitScene*>(world->getWorldUserInfo())->cloths)
        if (c->impl()->inWorld)
            c->impl()->NoteTouchedBodies();
}

void ClearManifolds(btBroadphasePair& pair)
{
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        manifolds[i]->clearManifold();
}

// The dispatcher knows its scene, for the pair filter.
struct NxKitDispatcher : btCollisionDispatcher
{
    NxKitDispatcher(btCollisionConfiguration* config, const NxKitScene& owner) : btCollisionDispatcher(config), scene(owner) {}
    // The pool's room fits the rigid algorithms: a larger one (a cloth's) comes from the heap,
    // which freeCollisionAlgorithm tells from the pool's.
    void* allocateCollisionAlgorithm(int size) override
    {
        if (size > m_collisionAlgorithmPoolAllocator->getElementSize())
            return btAlignedAlloc(size_t(size), 16);
        return btCollisionDispatcher::allocateCollisionAlgorithm(size);
    }
    const NxKitScene& scene;
};

// The narrow phase of a pair that may collide. Bullet asks the kit about each part pair of a
// compound (ChildPairCallback) but keeps the contact points a part pair had before it became
// filtered: those are dropped here, so the solver no longer sees them.
void CollideAllowedPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info,
                        const btCollisionObject* o0, const btCollisionObject* o1)
{
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    if (!pair.m_algorithm || !(o0->getCollisionShape()->isCompound() || o1->getCollisionShape()->isCompound()))
        return;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
    {
        btPersistentManifold* m = manifolds[i];
        if (m->getNumContacts() == 0)
            continue;
        // A part pair's points all name its two parts.
        const btManifoldPoint& p = m->getContactPoint(0);
        const NxShape* s0 = ShapeOfObject(m->getBody0(), p.m_index0);
        const NxShape* s1 = ShapeOfObject(m->getBody1(), p.m_index1);
        if (s0 && s1 && !static_cast<const NxKitDispatcher&>(dispatcher).scene.ShapesCollide(s0, s1))
            m->clearManifold();
    }
}

// Runs the narrow phase only for pairs whose shapes may collide; a pair that became filtered
// drops its contact points so the solver no longer sees them.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Two actor bodies in a scene without pair flags: their groups decide, read from the bodies.
    if (o0->getUserIndex3() == kNxActorBodyMark && o1->getUserIndex3() == kNxActorBodyMark)
    {
        const NxKitScene& scene = static_cast<const NxKitDispatcher&>(dispatcher).scene;
        if (scene.actorPairFlags.empty() && scene.shapePairFlags.empty())
        {
            const uint32_t groups1 = static_cast<uint32_t>(o1->getUserIndex2());
            bool allowed = false;
            for (uint32_t groups = static_cast<uint32_t>(o0->getUserIndex2()); groups && !allowed; groups &= groups - 1)
                allowed = (scene.groupCollision[__builtin_ctz(groups)] & groups1) != 0;
            if (allowed)
                CollideAllowedPair(pair, dispatcher, info, o0, o1);
            else if (pair.m_algorithm)
                ClearManifolds(pair);
            return;
        }
    }
    const NxKitObjectLink* l0 = LinkOf(o0);
    const NxKitObjectLink* l1 = LinkOf(o1);
    if (o0->getUserIndex3() == kNxClothBodyMark || o1->getUserIndex3() == kNxClothBodyMark)
    {
        const NxKitScene& scene = static_cast<const NxKitDispatcher&>(dispatcher).scene;
        const bool first = o0->getUserIndex3() == kNxClothBodyMark;
        if (scene.ClothMayCollide(first ? o0 : o1, first ? l1 : l0))
            btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    bool allowed = true;
    if (l0 && l1)
    {
        if (l0->triggerShape && l1->triggerShape)
            allowed = false;
        else if (l0->triggerShape || l1->triggerShape)
        {
            const NxShape* trigger = l0->triggerShape ? l0->triggerShape : l1->triggerShape;
            const NxKitActor* other = l0->triggerShape ? l1->actor : l0->actor;
            const NxKitScene* scene = trigger->impl()->actor->scene;
            allowed = false;
            if (other && other != trigger->impl()->actor && !scene->PairIgnored(trigger->impl()->actor, other))
                for (const NxShape* s : other->shapes)
                    if (s->impl()->IsSolid() && scene->ShapesCollide(trigger, s))
                    {
                        allowed = true;
                        break;
                    }
        }
        else
            allowed = l0->actor->scene->ActorsMayCollide(l0->actor, l1->actor);
    }
    if (!allowed)
    {
        if (pair.m_algorithm)
            ClearManifolds(pair);
        return;
    }
    CollideAllowedPair(pair, dispatcher, info, o0, o1);
}

// The spare pool when it has the room and count asked for, else a new one.
std::unique_ptr<btPoolAllocator> PoolOf(std::unique_ptr<btPoolAllocator> spare, int room, int count)
{
    if (!spare || spare->getElementSize() != room || spare->getMaxCount() != count)
        spare.reset(new btPoolAllocator(room, count));
    return spare;
}
}

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    if (!desc.isValid())
    {
        ReportError(NXE_INVALID_PARAMETER, "createScene: invalid scene description");
        return nullptr;
    }
    NxScene* scene = new NxScene;
    NxKitScene* s = new NxKitScene;
    scene->m_Impl = s;
    s->owner = scene;
    s->sdk = this;
    // Soft-body aware, so that cloths collide with the actors; rigid pairs are handled as before.
    // Its algorithms' pool keeps the room of the rigid ones, which a rigid configuration gives it:
    // the soft configuration would widen every room for the few soft ones, and the many rigid
    // pairs' algorithms would lie further apart.
    static const int s_RigidAlgorithmRoom = [] {
        btDefaultCollisionConstructionInfo least;
        least.m_defaultMaxPersistentManifoldPoolSize = 1;
        least.m_defaultMaxCollisionAlgorithmPoolSize = 1;
        return btDefaultCollisionConfiguration(least).getCollisionAlgorithmPool()->getElementSize();
    }();
    btDefaultCollisionConstructionInfo info;
    s->algorithmPool =
        PoolOf(std::move(m_SpareAlgorithmPool), s_RigidAlgorithmRoom, info.m_defaultMaxCollisionAlgorithmPoolSize);
    info.m_collisionAlgorithmPool = s->algorithmPool.get();
    // The manifolds' pool as the configuration would make it for itself.
    s->manifoldPool = PoolOf(std::move(m_SpareManifoldPool), int(sizeof(btPersistentManifold)),
                             info.m_defaultMaxPersistentManifoldPoolSize);
    info.m_persistentManifoldPool = s->manifoldPool.get();
    s->config.reset(new btSoftBodyRigidBodyCollisionConfiguration(info));
    s->dispatcher.reset(new NxKitDispatcher(s->config.get(), *s));
    s->dispatcher->setNearCallback(&NearCallback);
    s->broadphase.reset(new btDbvtBroadphase);
    s->solver.reset(new NxKitSolver);
    s->softWorld = new btSoftRigidDynamicsWorld(s->dispatcher.get(), s->broadphase.get(), s->solver.get(),
                                                s->config.get());
    s->world.reset(s->softWorld);
    s->softWorld->getWorldInfo().m_gravity = ToBt(desc.gravity);
    s->world->setInternalTickCallback(&PreTick, s, true);
    s->world->setInternalTickCallback(&PostRigidTick, s, false);
    s->world->getSolverInfo().m_splitImpulse = 1;
    s->world->getSolverInfo().m_numIterations = 4; // the actors' default; each batch uses its actors' own
    s->gravity = desc.gravity;
    s->world->setGravity(ToBt(desc.gravity));
    s->maxTimestep = desc.maxTimestep;
    s->maxIter = desc.maxIter;
    s->method = desc.timeStepMethod;
    s->triggerReport = desc.userTriggerReport;
    s->contactReport = desc.userContactReport;
    s->notify = desc.userNotify;
    std::fill(std::begin(s->groupCollision), std::end(s->groupCollision), 0xFFFFFFFFu);
    NxMaterialDesc def;
    def.dynamicFriction = def.staticFriction = 0.5f;
    s->materials.push_back(new NxMaterial(scene, 0, def));
    m_Scenes.push_back(scene);
    return scene;
}

NxPhysicsSDK& NxScene::getPhysicsSDK() const { return *m_Impl->sdk; }

void NxScene::setGravity(const NxVec3& g)
{
    if (!g.isFinite())
        return;
    m_Impl->gravity = g;
    m_Impl->world->setGravity(ToBt(g));
    m_Impl->softWorld->getWorldInfo().m_gravity = ToBt(g);
    for (NxActor* a : m_Impl->actors)
        a->impl()->ApplyGravity();
}

void NxScene::getGravity(NxVec3& g) const { g = m_Impl->gravity; }

void NxScene::setTiming(float maxTimestep, NxU32 maxIter, NxTimeStepMethod method)
{
    if (!(maxTimestep > 0) || !std::isfinite(maxTimestep) || maxIter == 0)
        return;
    m_Impl->maxTimestep = maxTimestep;
    m_Impl->maxIter = maxIter;
    m_Impl->method = method;
    m_Impl->accumulator = 0;
}

void NxScene::getTiming(float& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const
{
    maxTimestep = m_Impl->maxTimestep;
    maxIter = m_Impl->maxIter;
    method = m_Impl->method;
}

void NxScene::simulate(float elapsedTime)
{
    NxKitScene& s = *m_Impl;
    s.lastStepCount = 0;
    if (!std::isfinite(elapsedTime) || elapsedTime < 0)
        elapsedTime = 0;
    if (s.method == NX_TIMESTEP_VARIABLE)
    {
        s.clearForcesAfterStep = true;
        // A zero step still runs collision detection so that reports flow while time stands still.
        s.StepOnce(elapsedTime);
        s.lastStepCount = elapsedTime > 0 ? 1 : 0;
    }
    else
    {
        s.accumulator += elapsedTime;
        while (s.accumulator >= s.maxTimestep * 0.9999f && s.lastStepCount < s.maxIter)
        {
            // The last sub-step's own pass over the actors clears the forces.
            const float after = std::max(0.0f, s.accumulator - s.maxTimestep);
            s.clearForcesAfterStep = !(after >= s.maxTimestep * 0.9999f && s.lastStepCount + 1 < s.maxIter);
            s.StepOnce(s.maxTimestep);
            s.accumulator = after;
            ++s.lastStepCount;
        }
        // Time beyond the step budget is dropped rather than piling up.
        s.accumulator = std::min(s.accumulator, s.maxTimestep);
    }
    // The forces last one simulate call: cleared here unless the last step's pass did it.
    // Forces are only ever added with the actor marked pushed: the others' are zero already.
    if (!s.forcesCleared)
        for (NxKitActorStep& step : s.actorSteps)
            if (step.flags & NxKitActorStep::kPushed)
            {
                step.actor->force = step.actor->torque = NxVec3();
                step.flags &= ~NxKitActorStep::kPushed;
            }
    s.clearForcesAfterStep = s.forcesCleared = false;
}

void NxScene::flushStream() {}
void NxScene::flushCaches() {}
NxU32 NxScene::getLastStepCount() const { return m_Impl->lastStepCount; }

bool NxScene::fetchResults(NxSimulationStatus, bool, NxU32* errorState)
{
    if (errorState)
        *errorState = 0;
    for (NxCloth* cloth : m_Impl->cloths)
        cloth->impl()->WriteMeshData();
    m_Impl->Deliver();
    return true;
}

bool NxScene::checkResults(NxSimulationStatus, bool) { return true; }

void NxKitScene::StepOnce(float dt)
{
    currentStep = dt;
    if (dt <= 0)
    {
        // Collision detection only: refresh contacts and triggers without moving anything.
        if (triggerActors > 0)
            for (const NxKitActorStep& step : actorSteps)
                step.actor->SyncTriggerObjects();
        dispatcher->setNearCallback(&NearCallback);
        t_SteppingScene = this;
        world->performDiscreteCollisionDetection();
        t_SteppingScene = nullptr;
        RecordContacts(0);
        return;
    }
    // Slower approaches than the bounce threshold do not bounce.
    world->getSolverInfo().m_restitutionVelocityThreshold = std::max(0.0f, -sdk->getParameter(NX_BOUNCE_THRESHOLD));
    t_SteppingScene = this;
    world->stepSimulation(dt, 0, dt);
    t_SteppingScene = nullptr;
    PostStep(dt);
}

void NxKitScene::PreStep(float dt)
{
    // A scene where every pair may collide (every group with every group, no pair flags, no triggers,
    // every actor with a solid shape) has nothing to filter: the narrow phase then runs Bullet's own
    // per-pair step, without the filter's reads of both objects for every pair.
    const bool unfiltered = actorPairFlags.empty() && shapePairFlags.empty() && triggerActors == 0 &&
                            unsolidActors == 0 && cloths.empty() && // cloths keep off what they hang on
                            std::all_of(std::begin(groupCollision), std::end(groupCollision),
                                        [](NxU32 mask) { return mask == 0xFFFFFFFFu; });
    const NxKitBodyLines& lines = NxKitBodyLines::Get();
    const NxKitActorStep* const steps = actorSteps.data();
    const size_t actorCount = actorSteps.size();
    for (size_t at = 0; at < actorCount; ++at)
    {
        PrefetchBeforeStep(steps, at, actorCount, lines);
        const NxKitActorStep& step = steps[at];
        if (step.flags & NxKitActorStep::kTriggers)
            step.actor->SyncTriggerObjects();
        if (!(step.flags & NxKitActorStep::kMoves) || !step.body->isActive())
            continue;
        btRigidBody& b = *step.body;
        // Zero forces and zero damping change nothing: most bodies have both.
        if (step.flags & NxKitActorStep::kPushed)
        {
            const NxKitActor& k = *step.actor;
            if (!(k.force == NxVec3()))
                b.applyCentralForce(ToBt(k.force));
            if (!(k.torque == NxVec3()))
                b.applyTorque(ToBt(k.torque));
        }
        // Damping of any size: v / (1 + c dt) never reverses the velocity.
        if (step.linearDamping != 0)
            b.setLinearVelocity(b.getLinearVelocity() / (1.0f + step.linearDamping * dt));
        btVector3 w = b.getAngularVelocity() / (1.0f + step.angularDamping * dt);
        const float wMax = step.maxAngularVelocity;
        if (wMax >= 0 && w.length2() > wMax * wMax)
            w *= wMax / w.length();
        b.setAngularVelocity(w);
    }
    springLoad.clear();
    for (NxJoint* j : joints)
        j->impl()->AddSpringLoad(springLoad);
    for (NxJoint* j : joints)
        j->impl()->PrepareSpring(dt, springLoad);
    for (NxCloth* c : cloths)
        if (c->impl()->inWorld)
            c->impl()->PreStep(dt);
    UpdateWheels(dt);
    dispatcher->setNearCallback(unfiltered ? &btCollisionDispatcher::defaultNearCallback : &NearCallback);
}

void NxKitScene::PostStep(float dt)
{
    const bool clearForces = clearForcesAfterStep;
    NxKitActorStep* const steps = actorSteps.data();
    const size_t actorCount = actorSteps.size();
    for (size_t at = 0; at < actorCount; ++at)
    {
        PrefetchAfterStep(steps, at, actorCount);
        NxKitActorStep& step = steps[at];
        if (step.flags & NxKitActorStep::kMoves)
        {
            const float wMax = step.maxAngularVelocity;
            btVector3 w = step.body->getAngularVelocity();
            if (wMax >= 0 && w.length2() > wMax * wMax)
                step.body->setAngularVelocity(w * (wMax / w.length()));
        }
        // Forces are only ever added with the actor marked pushed: the others' are zero already.
        if (clearForces && (step.flags & NxKitActorStep::kPushed))
        {
            step.actor->force = step.actor->torque = NxVec3();
            step.flags &= ~NxKitActorStep::kPushed;
        }
    }
    forcesCleared = forcesCleared || clearForces;
    for (NxCloth* c : cloths)
        if (c->impl()->inWorld)
        {
            c->impl()->ScaleCollisionResponse();
            c->impl()->PostStep(dt);
        }
    RecordContacts(dt);
    CheckJointBreaks(dt);
}

float NxKitScene::SkinWidth() const { return std::max(0.0f, sdk->getParameter(NX_SKIN_WIDTH)); }

bool NxKitScene::ShapesCollide(const NxShape* a, const NxShape* b) const
{
    const NxKitShape* ka = a->impl();
    const NxKitShape* kb = b->impl();
    if ((ka->flags | kb->flags) & NX_SF_DISABLE_COLLISION)
        return false;
    if (!(groupCollision[ka->group & 31] & (1u << (kb->group & 31))))
        return false;
    if (!shapePairFlags.empty())
    {
        auto it = shapePairFlags.find(Key(a, b));
        if (it != shapePairFlags.end() && (it->second & NX_IGNORE_PAIR))
            return false;
    }
    return true;
}

uint32_t NxKitNextSerial()
{
    static std::atomic<uint32_t> s_Next{0};
    return ++s_Next;
}

NxKitPairKey NxKitScene::Key(const NxActor* a, const NxActor* b)
{
    const uint32_t sa = a->impl()->serial, sb = b->impl()->serial;
    return sa < sb ? NxKitPairKey::Of(a, sa, b, sb) : NxKitPairKey::Of(b, sb, a, sa);
}

NxKitPairKey NxKitScene::Key(const NxShape* a, const NxShape* b)
{
    const uint32_t sa = a->impl()->serial, sb = b->impl()->serial;
    return sa < sb ? NxKitPairKey::Of(a, sa, b, sb) : NxKitPairKey::Of(b, sb, a, sa);
}

bool NxKitScene::PairIgnored(const NxKitActor* a, const NxKitActor* b) const
{
    if (actorPairFlags.empty())
        return false;
    auto it = actorPairFlags.find(Key(a->owner, b->owner));
    return it != actorPairFlags.end() && (it->second & NX_IGNORE_PAIR);
}

bool NxKitScene::ActorsMayCollide(const NxKitActor* a, const NxKitActor* b) const
{
    if (a == b || PairIgnored(a, b))
        return false;
    if (shapePairFlags.empty())
    {
        // Without shape-pair flags only the groups of the solid shapes decide.
        for (uint32_t groups = a->solidGroups; groups; groups &= groups - 1)
            if (groupCollision[__builtin_ctz(groups)] & b->solidGroups)
                return true;
        return false;
    }
    for (const NxShape* sa : a->shapes)
        if (sa->impl()->IsSolid())
            for (const NxShape* sb : b->shapes)
                if (sb->impl()->IsSolid() && ShapesCollide(sa, sb))
                    return true;
    return false;
}

bool NxKitScene::ClothMayCollide(const btCollisionObject* object, const NxKitObjectLink* other) const
{
    if (!other || other->triggerShape || !other->actor)
        return false;
    for (const NxCloth* cloth : cloths)
    {
        const NxKitCloth& k = *cloth->impl();
        if (k.body.get() != object)
            continue;
        if (!(groupCollision[k.desc.collisionGroup & 31] & other->actor->solidGroups))
            return false;
        // Attached particles sit inside their shapes: the cloth never collides with what it hangs on.
        for (const NxKitClothAttachment& a : k.attachments)
            if (a.shape->impl()->actor == other->actor)
                return false;
        return true;
    }
    return false;
}

NxU32 NxKitScene::ContactFlags(const NxKitActor* a, const NxKitActor* b) const
{
    NxU32 flags = 0;
    auto g = actorGroupPairFlags.find({std::min(a->group, b->group), std::max(a->group, b->group)});
    if (g != actorGroupPairFlags.end())
        flags |= g->second;
    auto p = actorPairFlags.find(Key(a->owner, b->owner));
    if (p != actorPairFlags.end())
        flags |= p->second;
    return flags;
}

NxActor** NxScene::getActors() { return m_Impl->actors.data(); }
NxU32 NxScene::getNbActors() const { return NxU32(m_Impl->actors.size()); }
void NxScene::setMaxActors(NxU32 maxActors) { m_Impl->maxActors = maxActors; }

NxU32 NxScene::getNbStaticShapes() const
{
    NxU32 n = 0;
    for (NxActor* a : m_Impl->actors)
        if (!a->isDynamic())
            n += a->getNbShapes();
    return n;
}

NxU32 NxScene::getNbDynamicShapes() const
{
    NxU32 n = 0;
    for (NxActor* a : m_Impl->actors)
        if (a->isDynamic())
            n += a->getNbShapes();
    return n;
}

NxJoint* NxScene::createJoint(const NxJointDesc& desc)
{
    NxJoint* joint = NxKitJoint::Create(m_Impl, desc);
    if (joint)
        m_Impl->joints.push_back(joint);
    return joint;
}

void NxScene::releaseJoint(NxJoint& joint)
{
    auto& js = m_Impl->joints;
    auto it = std::find(js.begin(), js.end(), &joint);
    if (it == js.end())
        return;
    js.erase(it);
    auto& breaks = m_Impl->pendingBreaks;
    breaks.erase(std::remove_if(breaks.begin(), breaks.end(), [&](const NxKitRecordedBreak& b) { return b.joint == &joint; }),
                 breaks.end());
    NxKitJoint::Destroy(&joint);
}

NxU32 NxScene::getNbJoints() const { return NxU32(m_Impl->joints.size()); }

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc)
{
    if (!desc.isValid())
    {
        m_Impl->sdk->ReportError(NXE_INVALID_PARAMETER, "createMaterial: invalid material description");
        return nullptr;
    }
    auto& ms = m_Impl->materials;
    // Indices whose low 7 bits are 1 are never handed out: a height field stores those 7 bits per sample,
    // and 1 is its hole material, so such a material would make the whole field a hole.
    size_t index = 2;
    while (index < ms.size() && (ms[index] || (index & 0x7F) == 1))
        ++index;
    if ((index & 0x7F) == 1)
        ++index;
    if (index >= 0xFFFF)
        return nullptr;
    NxMaterial* m = new NxMaterial(this, NxMaterialIndex(index), desc);
    if (index >= ms.size())
        ms.resize(index + 1, nullptr);
    ms[index] = m;
    return m;
}

void NxScene::releaseMaterial(NxMaterial& material)
{
    const NxMaterialIndex index = material.getMaterialIndex();
    auto& ms = m_Impl->materials;
    if (index == 0 || index >= ms.size() || ms[index] != &material)
        return;
    ms[index] = nullptr;
    delete &material;
    NxMaterial::Changed();
}

NxMaterial* NxScene::getMaterialFromIndex(NxMaterialIndex index)
{
    return index < m_Impl->materials.size() ? m_Impl->materials[index] : nullptr;
}

NxU32 NxScene::getNbMaterials() const
{
    return NxU32(std::count_if(m_Impl->materials.begin(), m_Impl->materials.end(), [](NxMaterial* m) { return m; }));
}

NxMaterialIndex NxScene::getHighestMaterialIndex() const { return NxMaterialIndex(m_Impl->materials.size() - 1); }

void NxScene::setGroupCollisionFlag(NxCollisionGroup g1, NxCollisionGroup g2, bool enable)
{
    if (g1 >= 32 || g2 >= 32)
        return;
    NxU32* rows = m_Impl->groupCollision;
    if (enable)
    {
        rows[g1] |= 1u << g2;
        rows[g2] |= 1u << g1;
    }
    else
    {
        rows[g1] &= ~(1u << g2);
        rows[g2] &= ~(1u << g1);
    }
}

bool NxScene::getGroupCollisionFlag(NxCollisionGroup g1, NxCollisionGroup g2) const
{
    return g1 < 32 && g2 < 32 && (m_Impl->groupCollision[g1] & (1u << g2));
}

void NxScene::setActorGroupPairFlags(NxActorGroup g1, NxActorGroup g2, NxU32 flags)
{
    m_Impl->actorGroupPairFlags[{std::min(g1, g2), std::max(g1, g2)}] = flags;
}

NxU32 NxScene::getActorGroupPairFlags(NxActorGroup g1, NxActorGroup g2) const
{
    auto it = m_Impl->actorGroupPairFlags.find({std::min(g1, g2), std::max(g1, g2)});
    return it == m_Impl->actorGroupPairFlags.end() ? 0 : it->second;
}

void NxScene::setActorPairFlags(NxActor& a, NxActor& b, NxU32 flags)
{
    m_Impl->actorPairFlags[NxKitScene::Key(&a, &b)] = flags;
}

NxU32 NxScene::getActorPairFlags(NxActor& a, NxActor& b) const
{
    auto it = m_Impl->actorPairFlags.find(NxKitScene::Key(&a, &b));
    return it == m_Impl->actorPairFlags.end() ? 0 : it->second;
}

void NxScene::setShapePairFlags(NxShape& a, NxShape& b, NxU32 flags)
{
    if (flags)
        m_Impl->shapePairFlags[NxKitScene::Key(&a, &b)] = flags;
    else
        m_Impl->shapePairFlags.erase(NxKitScene::Key(&a, &b));
}

NxU32 NxScene::getShapePairFlags(NxShape& a, NxShape& b) const
{
    auto it = m_Impl->shapePairFlags.find(NxKitScene::Key(&a, &b));
    return it == m_Impl->shapePairFlags.end() ? 0 : it->second;
}

void NxScene::setUserTriggerReport(NxUserTriggerReport* r) { m_Impl->triggerReport = r; }
NxUserTriggerReport* NxScene::getUserTriggerReport() const { return m_Impl->triggerReport; }
void NxScene::setUserContactReport(NxUserContactReport* r) { m_Impl->contactReport = r; }
NxUserContactReport* NxScene::getUserContactReport() const { return m_Impl->contactReport; }
void NxScene::setUserNotify(NxUserNotify* n) { m_Impl->notify = n; }
NxUserNotify* NxScene::getUserNotify() const { return m_Impl->notify; }

void NxKitScene::ForgetShape(NxShape* shape)
{
    for (NxCloth* c : cloths)
        c->detachFromShape(shape);
    for (auto it = shapePairFlags.begin(); it != shapePairFlags.end();)
        it = (it->first.a == shape || it->first.b == shape) ? shapePairFlags.erase(it) : std::next(it);
    for (auto it = triggerOverlaps.begin(); it != triggerOverlaps.end();)
        it = (it->a == shape || it->b == shape) ? triggerOverlaps.erase(it) : std::next(it);
    pendingTriggers.erase(std::remove_if(pendingTriggers.begin(), pendingTriggers.end(),
                                         [&](const NxKitRecordedTrigger& t) { return t.trigger == shape || t.other == shape; }),
                          pendingTriggers.end());
}

void NxKitScene::ForgetActor(NxKitActor* actor)
{
    const void* a = actor->owner;
    for (auto it = actorPairFlags.begin(); it != actorPairFlags.end();)
        it = (it->first.a == a || it->first.b == a) ? actorPairFlags.erase(it) : std::next(it);
    for (NxKitPairKey& k : touching)
        if (k.a == a || k.b == a)
            k.a = k.b = nullptr;
    // The records go; their shape pairs and points stay unreferenced until the buffers are reused.
    NxKitContactBuffers& pending = pendingContacts;
    size_t kept = 0;
    for (size_t k = 0; k < pending.order.size; ++k)
    {
        const NxContactPair& c = pending.contacts.data[pending.order.data[k]].pair;
        if (c.actors[0] != a && c.actors[1] != a)
            pending.order.data[kept++] = pending.order.data[k];
    }
    pending.order.size = kept;
}

NxCloth* NxScene::createCloth(const NxClothDesc& desc)
{
    if (!desc.isValid())
    {
        m_Impl->sdk->ReportError(NXE_INVALID_PARAMETER, "createCloth: invalid cloth description");
        return nullptr;
    }
    NxCloth* cloth = NxKitCloth::Create(m_Impl, desc);
    m_Impl->cloths.push_back(cloth);
    return cloth;
}

void NxScene::releaseCloth(NxCloth& cloth)
{
    auto& cs = m_Impl->cloths;
    auto it = std::find(cs.begin(), cs.end(), &cloth);
    if (it == cs.end())
        return;
    cs.erase(it);
    NxKitCloth::Destroy(&cloth);
}

NxU32 NxScene::getNbCloths() const { return NxU32(m_Impl->cloths.size()); }
NxCloth** NxScene::getCloths() { return m_Impl->cloths.data(); }

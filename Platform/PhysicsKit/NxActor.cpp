// Actors over Bullet rigid bodies: a compound of the solid shapes in the mass frame, trigger
// shapes as separate sensor objects, poses, mass properties, flags, forces and sleep.
#include "Platform/PhysicsKit/NxActor.h"

#include <algorithm>

#include "Platform/PhysicsKit/Internal/KitInternal.h"
#include "Platform/PhysicsKit/Internal/MassProperties.h"

// Creates, changes and releases actors, each a Bullet body whose origin sits at the centre of
// mass, not at the actor's origin. Poses therefore pass through MassFrame on the way in and out,
// and a change of mass frame has to rebuild the collision shapes and put the actor pose back.
// RefreshCollision is the central step: it takes the body out of the world, rebuilds shapes,
// sensors, mass and filters, and adds it again. Per-step data such as damping and push flags lives
// in the scene's actorSteps, which runs parallel to its actor list.
NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    if (!desc.isValid())
    {
        m_Impl->sdk->ReportError(NXE_INVALID_PARAMETER, "createActor: invalid actor description");
        return nullptr;
    }
    // A maxActors of zero means no limit.
    if (m_Impl->maxActors && m_Impl->actors.size() >= m_Impl->maxActors)
        return nullptr;
    NxActor* actor = new NxActor;
    NxKitActor* k = new NxKitActor;
    actor->m_Impl = k;
    actor->userData = desc.userData;
    k->owner = actor;
    k->scene = m_Impl;
    k->link.actor = k;
    k->dynamic = desc.body != nullptr;
    k->group = desc.group;
    if (desc.name)
        k->name = desc.name;
    k->compound.reset(new btCompoundShape(true));
    // Zero mass makes the body static at first; ApplyMassProps gives a dynamic actor its real mass
    // later, inside RefreshCollision.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, k->compound.get());
    k->body.reset(new (m_Impl->bodies.Take()) btRigidBody(info));
    k->body->setUserPointer(&k->link);
    k->body->setDamping(0, 0);
    // Keeps the world from writing its own gravity into the body when it is added, so that
    // ApplyGravity alone decides it.
    k->body->setFlags(k->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    k->body->setCollisionFlags(k->body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    NxKitScene& scene = *m_Impl;
    // Taken before the record is appended, so it is the index of the new record and matches the
    // actor's place in the actor list.
    k->stepAt = static_cast<uint32_t>(scene.actorSteps.size());
    NxKitActorStep& step = scene.actorSteps.emplace_back();
    step.body = k->body.get();
    step.actor = k;
    ++scene.unsolidActors; // until UpdateFilter finds a solid shape
    scene.actors.push_back(actor);
    for (const NxShapeDesc* sd : desc.shapes)
        if (NxShape* s = NxKitShape::Create(k, *sd))
            k->shapes.push_back(s);
    const NxPhysicsSDK& sdk = *m_Impl->sdk;
    k->Step().maxAngularVelocity = sdk.getParameter(NX_MAX_ANGULAR_VELOCITY);
    if (const NxBodyDesc* b = desc.body)
    {
        NxKitActorStep& step = k->Step();
        k->bodyFlags = b->flags;
        step.linearDamping = b->linearDamping;
        step.angularDamping = b->angularDamping;
        if (b->maxAngularVelocity >= 0)
            step.maxAngularVelocity = b->maxAngularVelocity;
        k->sleepLinear = b->sleepLinearVelocity;
        k->sleepAngular = b->sleepAngularVelocity;
        k->ccdThreshold = b->CCDMotionThreshold;
        k->solverIterations = b->solverIterationCount;
        k->contactReportThreshold = b->contactReportThreshold;
        const bool inertiaGiven = b->massSpaceInertia.magnitudeSquared() > 0;
        // Mass and inertia are taken as given only when both are positive. Otherwise the shapes
        // supply the inertia and frame, scaled to b->mass if that is positive, or weighed by
        // density if not.
        if (b->mass > 0 && inertiaGiven)
        {
            k->mass = b->mass;
            k->inertia = b->massSpaceInertia;
            k->massLocalPose = b->massLocalPose;
        }
        else
        {
            k->mass = b->mass;
            // The body isn't in the world yet, so this call just stores the numbers. When the
            // shapes yield no mass it changes nothing, and the mass set above stays with a unit
            // inertia.
            if (!actor->updateMassFromShapes(desc.density, b->mass))
            {
                k->inertia = {1, 1, 1};
                k->massLocalPose = b->massLocalPose;
            }
        }
    }
    k->UpdateMotion();
    // The mass frame must be settled by now, because the child shapes are placed relative to it
    // and SetPose below goes through it.
    k->RefreshCollision();
    k->SetPose(desc.globalPose, true);
    if (const NxBodyDesc* b = desc.body)
    {
        // Velocities come after SetPose, since a teleport zeroes those of a kinematic body. A
        // wakeUpCounter of zero or less sends the actor to sleep, which clears them again.
        k->body->setLinearVelocity(ToBt(b->linearVelocity));
        k->body->setAngularVelocity(ToBt(b->angularVelocity));
        if (b->wakeUpCounter > 0)
            k->Wake(b->wakeUpCounter);
        else
            actor->putToSleep();
    }
    return actor;
}

// Takes the actor apart from the outside in: joints, then the body, then shapes, then the scene's
// bookkeeping. An actor that isn't in this scene is left alone.
void NxScene::releaseActor(NxActor& actor)
{
    auto& as = m_Impl->actors;
    auto it = std::find(as.begin(), as.end(), &actor);
    if (it == as.end())
        return;
    // Joints on this actor go with it, as do controllers built on it.
    for (size_t i = m_Impl->joints.size(); i-- > 0;)
    {
        // Going backwards keeps the indices still to be visited valid while joints leave the list.
        NxActor *a0, *a1;
        m_Impl->joints[i]->getActors(&a0, &a1);
        if (a0 == &actor || a1 == &actor)
            releaseJoint(*m_Impl->joints[i]);
    }
    // Looked up once the joints are gone. The same index serves the actor list and the step
    // records.
    const auto at = std::find(as.begin(), as.end(), &actor) - as.begin();
    NxKitActor* k = actor.m_Impl;
    m_Impl->ForgetActor(k);
    m_Impl->world->removeRigidBody(k->body.get());
    // The body has left the world by now, so nothing there still collides with the shared shape
    // when it is given up.
    m_Impl->sharedShapes.Release(k->sharedShape);
    k->sharedShape = nullptr;
    for (NxShape* s : k->shapes)
    {
        // The world keeps a plain pointer to the sensor, so it has to be removed before the shape
        // that owns it is destroyed.
        if (btCollisionObject* o = s->impl()->triggerObject.get())
            m_Impl->world->removeCollisionObject(o);
        m_Impl->ForgetShape(s);
        NxKitShape::Destroy(s);
    }
    k->shapes.clear();
    // The records after this actor's move down a place: their actors follow.
    auto& steps = m_Impl->actorSteps;
    // The scene's counts are corrected while the record still exists, as the erase below discards
    // its flags.
    m_Impl->triggerActors -= (steps[at].flags & NxKitActorStep::kTriggers) ? 1 : 0;
    m_Impl->unsolidActors -= k->solidGroups == 0 ? 1 : 0;
    as.erase(as.begin() + at);
    steps.erase(steps.begin() + at);
    // Releasing index 1 of 4 moves records 2 and 3 down to 1 and 2, and their actors must store
    // those new indices or Step() would reach the wrong record.
    for (size_t i = size_t(at); i < steps.size(); ++i)
        steps[i].actor->stepAt = static_cast<uint32_t>(i);
    delete k;
    delete &actor;
}

// ---- NxKitActor ----

NxMat34 NxKitActor::Pose() const
{
    // The body transform is the actor pose times the mass frame, so the inverse undoes it. With
    // the centre of mass at (0, 1, 0) and an unrotated body at (5, 3, 0), the actor is at (5, 2,
    // 0).
    return ToNx(body->getWorldTransform() * MassFrame().inverse());
}

// Places the body so that the actor ends up at pose. With teleport false the interpolation
// transform stays at the old place, and Bullet derives a kinematic body's velocity from the
// distance between the two, so it pushes what it meets.
void NxKitActor::SetPose(const NxMat34& pose, bool teleport)
{
    const btTransform t = ToBt(pose) * MassFrame();
    body->setWorldTransform(t);
    if (teleport)
    {
        body->setInterpolationWorldTransform(t);
        if (IsKinematic())
        {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    // Bounds are brought up to date at once, so the broadphase knows the new place before the next
    // step.
    UpdateAabbs();
}

void NxKitActor::UpdateAabbs()
{
    if (body->getBroadphaseHandle())
        scene->world->updateSingleAabb(body.get());
    // Sensors are moved first, because their bounds below are computed from their transforms.
    SyncTriggerObjects();
    for (NxShape* s : shapes)
        if (btCollisionObject* o = s->impl()->triggerObject.get())
            if (o->getBroadphaseHandle())
                scene->world->updateSingleAabb(o);
}

void NxKitActor::SyncTriggerObjects()
{
    // The flag is kept by UpdateFilter and spares actors without sensors the walk over their
    // shapes.
    if (!(Step().flags & NxKitActorStep::kTriggers))
        return;
    for (NxShape* s : shapes)
        if (btCollisionObject* o = s->impl()->triggerObject.get())
            o->setWorldTransform(s->impl()->WorldTransform());
}

// Rebuilds all that Bullet knows of the actor's shapes. Call it after any change to the shapes,
// the mass frame or the kinematic flag; the filter group and mask are handed over when the body is
// added, so changing them means removing it and adding it again. It keeps the body transform, so a
// caller that moved the mass frame must restore the actor pose itself.
void NxKitActor::RefreshCollision()
{
    btDiscreteDynamicsWorld& world = *scene->world;
    if (body->getBroadphaseHandle())
        world.removeRigidBody(body.get());
    // Removing from the end means no other child has to be moved into the gap.
    while (compound->getNumChildShapes() > 0)
        compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    const btTransform massInv = MassFrame().inverse();
    float ccdRadius = 0;
    for (NxShape* s : shapes)
    {
        NxKitShape& ks = *s->impl();
        // Children are stored in the body's frame, which is the mass frame, hence the inverse in
        // front of the local pose.
        if (ks.IsSolid())
            compound->addChildShape(massInv * ToBt(ks.localPose) * ks.btOffset, ks.btShape.get());
        if (ks.skeleton)
            ccdRadius = std::max(ccdRadius, ks.skeleton->getRadius());
        const bool wantsSensor = ks.IsTrigger() && ks.btShape;
        if (!wantsSensor && ks.triggerObject)
        {
            world.removeCollisionObject(ks.triggerObject.get());
            ks.triggerObject.reset();
        }
        if (wantsSensor)
        {
            if (!ks.triggerObject)
            {
                ks.triggerObject.reset(new btCollisionObject);
                ks.triggerLink.triggerShape = s;
                ks.triggerObject->setUserPointer(&ks.triggerLink);
                ks.triggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
                // Bullet skips a pair when both objects are inactive. A sensor that never sleeps
                // keeps its overlap with a sleeping body tested.
                ks.triggerObject->setActivationState(DISABLE_DEACTIVATION);
            }
            else
                world.removeCollisionObject(ks.triggerObject.get());
            // A resize rebuilds the Bullet shape: the sensor must take the new one.
            ks.triggerObject->setCollisionShape(ks.btShape.get());
            ks.triggerObject->setWorldTransform(ks.WorldTransform());
            // A sensor on a dynamic actor also detects static bodies; one on a static actor leaves
            // them out.
            const int mask = dynamic ? (kNxFilterDynamic | kNxFilterStatic | kNxFilterKinematic)
                                     : (kNxFilterDynamic | kNxFilterKinematic);
            world.addCollisionObject(ks.triggerObject.get(), kNxFilterTrigger, mask);
        }
    }
    compound->recalculateLocalAabb();
    if (dynamic)
    {
        // The largest skeleton radius sets the swept sphere and a lower bound for the threshold. A
        // radius of 0.4 with a ccdThreshold of 0 gives 0.2 for both, so a skeleton turns the sweep
        // on by itself.
        body->setCcdMotionThreshold(ccdRadius > 0 ? std::max(ccdThreshold, ccdRadius * 0.5f) : ccdThreshold);
        body->setCcdSweptSphereRadius(ccdRadius * 0.5f);
    }
    // Has to precede addRigidBody, which looks at the static flag to decide whether the body is
    // tracked as a moving one.
    ApplyMassProps();
    ApplyBodyFlags();
    int group, mask;
    // Static and kinematic bodies don't look for each other or for their own kind; they meet
    // dynamic bodies and sensors.
    if (!dynamic)
        group = kNxFilterStatic, mask = kNxFilterDynamic | kNxFilterTrigger;
    else if (IsKinematic())
        group = kNxFilterKinematic, mask = kNxFilterDynamic | kNxFilterTrigger;
    else
        group = kNxFilterDynamic, mask = kNxFilterDynamic | kNxFilterStatic | kNxFilterKinematic | kNxFilterTrigger;
    // Bodies without solid shapes still simulate but touch nothing.
    const bool solid = compound->getNumChildShapes() > 0;
    // A lone shape at the mass frame is used directly: pairs of compounds cost far more.
    btCollisionShape* direct = nullptr;
    if (compound->getNumChildShapes() == 1)
    {
        const btTransform& t = compound->getChildTransform(0);
        // Two rows are enough: in a rotation the third follows from the first two. The limits are
        // squared lengths, so 1e-12 allows a deviation of about 1e-6.
        const bool identity = t.getOrigin().length2() < 1e-12f &&
                              (t.getBasis().getRow(0) - btVector3(1, 0, 0)).length2() < 1e-12f &&
                              (t.getBasis().getRow(1) - btVector3(0, 1, 0)).length2() < 1e-12f;
        if (identity)
            direct = compound->getChildShape(0);
    }
    body->setCollisionShape(direct ? direct : solid ? static_cast<btCollisionShape*>(compound.get()) : &emptyShape);
    // A body using the shape directly has no compound child to identify it, so the link records
    // which shape it is.
    link.directShape = direct ? static_cast<NxShape*>(direct->getUserPointer()) : nullptr;
    ShareLoneShape();
    UpdateLoneShape();
    if (!solid)
        mask = 0;
    int flags = body->getCollisionFlags();
    flags = solid ? (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE) : (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    body->setCollisionFlags(flags);
    world.addRigidBody(body.get(), group, mask);
    // Bullet turns gravity into a force using the current mass, so this comes after
    // ApplyMassProps.
    ApplyGravity();
    // Runs last because it looks at the sensors created or dropped above.
    UpdateFilter();
}

// Swaps the body's lone shape for one from the scene's shared set. If none can be had the body
// uses the shape's own Bullet shape, and an actor without a lone shape simply gives up what it
// held.
void NxKitActor::ShareLoneShape()
{
    btCollisionShape* const before = sharedShape;
    const NxShape* lone = link.directShape;
    sharedShape = lone ? scene->sharedShapes.Acquire(*lone->impl()) : nullptr;
    if (lone)
        body->setCollisionShape(sharedShape ? sharedShape : lone->impl()->btShape.get());
    // The old shape is released after the new one is acquired and set. If both are the same, it is
    // never without a user in between.
    scene->sharedShapes.Release(before);
}

// Recomputes which collision groups the solid shapes cover and whether there are sensors, then
// carries changes over to the scene's counts and the body's user indices.
void NxKitActor::UpdateFilter()
{
    const bool wasUnsolid = solidGroups == 0;
    NxKitActorStep& step = Step();
    const bool hadTriggers = (step.flags & NxKitActorStep::kTriggers) != 0;
    solidGroups = 0;
    bool hasTriggerObjects = false;
    for (const NxShape* s : shapes)
    {
        const NxKitShape& ks = *s->impl();
        // Group numbers wrap at 32, so groups 1 and 33 share bit 1. Solid shapes with collision
        // disabled don't count, and an actor with just those is unsolid.
        if (ks.IsSolid() && !(ks.flags & NX_SF_DISABLE_COLLISION))
            solidGroups |= 1u << (ks.group & 31);
        hasTriggerObjects = hasTriggerObjects || ks.triggerObject != nullptr;
    }
    step.flags = hasTriggerObjects ? (step.flags | NxKitActorStep::kTriggers) : (step.flags & ~NxKitActorStep::kTriggers);
    // The counts move only on a change of state: gaining sensors adds one, losing them takes one
    // off through 32-bit wrap-around, and no change adds zero.
    scene->triggerActors += uint32_t(hasTriggerObjects) - uint32_t(hadTriggers);
    scene->unsolidActors += uint32_t(solidGroups == 0) - uint32_t(wasUnsolid);
    body->setUserIndex(static_cast<int>(solverIterations));
    body->setUserIndex2(static_cast<int>(solidGroups));
    body->setUserIndex3(kNxActorBodyMark);
}

// kMoves marks dynamic actors that aren't kinematic, so it must be refreshed whenever the
// kinematic flag changes.
void NxKitActor::UpdateMotion()
{
    NxKitActorStep& step = Step();
    step.flags = dynamic && !IsKinematic() ? (step.flags | NxKitActorStep::kMoves) : (step.flags & ~NxKitActorStep::kMoves);
}

void NxKitActor::ApplyMassProps()
{
    if (!dynamic)
        return;
    // Read before setMassProps, which marks a body of zero mass as static. Writing this copy back
    // at the end replaces that mark with the kinematic one.
    int flags = body->getCollisionFlags();
    if (IsKinematic())
    {
        // The actor's own mass and inertia are kept, so clearing the kinematic flag can restore
        // them.
        body->setMassProps(0, btVector3(0, 0, 0));
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    else
    {
        body->setMassProps(mass, ToBt(inertia));
        flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
}

void NxKitActor::ApplyBodyFlags()
{
    if (!dynamic)
        return;
    const NxU32 f = bodyFlags;
    body->setLinearFactor(btVector3((f & NX_BF_FROZEN_POS_X) ? 0 : 1, (f & NX_BF_FROZEN_POS_Y) ? 0 : 1,
                                    (f & NX_BF_FROZEN_POS_Z) ? 0 : 1));
    body->setAngularFactor(btVector3((f & NX_BF_FROZEN_ROT_X) ? 0 : 1, (f & NX_BF_FROZEN_ROT_Y) ? 0 : 1,
                                     (f & NX_BF_FROZEN_ROT_Z) ? 0 : 1));
    const NxPhysicsSDK& sdk = *scene->sdk;
    // A negative sleep velocity means the SDK default, which is stored squared: 0.0225 becomes
    // 0.15. The clamp keeps the square root off negative values.
    const float lin = sleepLinear >= 0 ? sleepLinear : std::sqrt(std::max(0.0f, sdk.getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED)));
    const float ang = sleepAngular >= 0 ? sleepAngular : std::sqrt(std::max(0.0f, sdk.getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED)));
    body->setSleepingThresholds(lin, ang);
}

void NxKitActor::ApplyGravity()
{
    const bool off = !dynamic || IsKinematic() || (bodyFlags & NX_BF_DISABLE_GRAVITY);
    body->setGravity(off ? btVector3(0, 0, 0) : ToBt(scene->gravity));
}

void NxKitActor::Wake(float counter)
{
    if (!dynamic)
        return;
    // Must come before the next call, since activate resets the deactivation time to zero. A
    // counter equal to kNxSleepTime starts the clock at zero; a longer one starts it below zero,
    // and a counter of zero lets the body sleep as soon as it is slow.
    body->activate(true);
    // Bullet sleeps a body once its slow time passes the sleep time: start it so that the body
    // stays awake for at least the counter.
    body->setDeactivationTime(kNxSleepTime - std::max(0.0f, counter));
}

// ---- NxActor ----

NxScene& NxActor::getScene() const { return *m_Impl->scene->owner; }
bool NxActor::isDynamic() const { return m_Impl->dynamic; }

// Teleports the actor, with no velocity derived from the jump. Dynamic bodies are woken so that
// they react to their new surroundings; a pose that isn't finite is ignored.
void NxActor::setGlobalPose(const NxMat34& pose)
{
    if (!pose.isFinite())
        return;
    m_Impl->SetPose(pose, true);
    if (m_Impl->dynamic && !m_Impl->IsKinematic())
        m_Impl->Wake(kNxSleepTime);
}

// The partial setters take the other half from the current pose, then go through the full setter
// and its checks.
void NxActor::setGlobalPosition(const NxVec3& pos) { setGlobalPose(NxMat34(getGlobalOrientation(), pos)); }
void NxActor::setGlobalOrientation(const NxMat33& rot) { setGlobalPose(NxMat34(rot, getGlobalPosition())); }
void NxActor::setGlobalOrientationQuat(const NxQuat& rot) { setGlobalOrientation(NxMat33(rot)); }
NxMat34 NxActor::getGlobalPose() const { return m_Impl->Pose(); }
NxVec3 NxActor::getGlobalPosition() const { return m_Impl->Pose().t; }
NxMat33 NxActor::getGlobalOrientation() const { return m_Impl->Pose().M; }
NxQuat NxActor::getGlobalOrientationQuat() const { return m_Impl->Pose().M.toQuat(); }

// For kinematic actors only. Unlike setGlobalPose it keeps the old interpolation transform, so the
// body gains a velocity from the move.
void NxActor::moveGlobalPose(const NxMat34& pose)
{
    if (!m_Impl->IsKinematic() || !pose.isFinite())
        return;
    m_Impl->SetPose(pose, false);
    // Bullet works out kinematic velocity only for bodies that aren't asleep.
    m_Impl->body->activate(true);
}

void NxActor::moveGlobalPosition(const NxVec3& pos) { moveGlobalPose(NxMat34(getGlobalOrientation(), pos)); }
void NxActor::moveGlobalOrientation(const NxMat33& rot) { moveGlobalPose(NxMat34(rot, getGlobalPosition())); }
void NxActor::moveGlobalOrientationQuat(const NxQuat& rot) { moveGlobalOrientation(NxMat33(rot)); }

// Adding a shape doesn't change the mass; updateMassFromShapes has to be called for that.
NxShape* NxActor::createShape(const NxShapeDesc& desc)
{
    NxShape* s = NxKitShape::Create(m_Impl, desc);
    if (!s)
        return nullptr;
    m_Impl->shapes.push_back(s);
    m_Impl->RefreshCollision();
    return s;
}

void NxActor::releaseShape(NxShape& shape)
{
    auto& ss = m_Impl->shapes;
    auto it = std::find(ss.begin(), ss.end(), &shape);
    if (it == ss.end())
        return;
    // The shape leaves the list first, so that RefreshCollision below rebuilds the actor without
    // it.
    ss.erase(it);
    if (btCollisionObject* o = shape.impl()->triggerObject.get())
        m_Impl->scene->world->removeCollisionObject(o);
    shape.impl()->triggerObject.reset();
    m_Impl->scene->ForgetShape(&shape);
    // The compound must stop referring to the shape before it goes.
    m_Impl->RefreshCollision();
    NxKitShape::Destroy(&shape);
}

NxU32 NxActor::getNbShapes() const { return NxU32(m_Impl->shapes.size()); }
// The pointer holds only until a shape is added or released, as the list may then move.
NxShape* const* NxActor::getShapes() const { return m_Impl->shapes.data(); }
void NxActor::setGroup(NxActorGroup group) { m_Impl->group = group; }
NxActorGroup NxActor::getGroup() const { return m_Impl->group; }
void NxActor::setName(const char* name) { m_Impl->name = name ? name : ""; }
const char* NxActor::getName() const { return m_Impl->name.c_str(); }

void NxActor::setCMassOffsetLocalPose(const NxMat34& pose)
{
    if (!m_Impl->dynamic || !pose.isFinite())
        return;
    // Read before the mass frame changes, since Pose() depends on it. For an unrotated actor at x
    // = 5 whose centre of mass moves from 0 to 1, the body goes to 6 and the actor stays at 5.
    const NxMat34 actorPose = m_Impl->Pose();
    m_Impl->massLocalPose = pose;
    m_Impl->RefreshCollision();
    m_Impl->SetPose(actorPose, true);
    // Joints are rebuilt because the body's frame has shifted relative to the actor.
    m_Impl->scene->RebuildJointsOf(m_Impl);
}

void NxActor::setCMassOffsetLocalPosition(const NxVec3& pos)
{
    setCMassOffsetLocalPose(NxMat34(m_Impl->massLocalPose.M, pos));
}

NxMat34 NxActor::getCMassLocalPose() const { return m_Impl->massLocalPose; }
NxVec3 NxActor::getCMassLocalPosition() const { return m_Impl->massLocalPose.t; }
NxVec3 NxActor::getCMassGlobalPosition() const { return ToNx(m_Impl->body->getWorldTransform().getOrigin()); }

// Leaves the inertia as it was. On a kinematic actor the value is stored and takes effect once the
// kinematic flag is cleared.
void NxActor::setMass(float mass)
{
    if (!m_Impl->dynamic || !(mass > 0) || !std::isfinite(mass))
        return;
    m_Impl->mass = mass;
    m_Impl->ApplyMassProps();
}

float NxActor::getMass() const { return m_Impl->dynamic ? m_Impl->mass : 0.0f; }

void NxActor::setMassSpaceInertiaTensor(const NxVec3& inertia)
{
    // Zero is allowed: Bullet treats a zero moment as infinite, so the body won't turn about that
    // axis.
    if (!m_Impl->dynamic || !inertia.isFinite() || inertia.x < 0 || inertia.y < 0 || inertia.z < 0)
        return;
    m_Impl->inertia = inertia;
    m_Impl->ApplyMassProps();
}

NxVec3 NxActor::getMassSpaceInertiaTensor() const { return m_Impl->inertia; }

// Derives mass, inertia and mass frame from the solid shapes. A positive totalMass fixes the sum
// and leaves the shapes to decide its distribution. It returns false and changes nothing for a
// static actor or when no shape has mass.
bool NxActor::updateMassFromShapes(float density, float totalMass)
{
    NxKitActor& k = *m_Impl;
    if (!k.dynamic)
        return false;
    NxMassProperties props;
    for (NxShape* s : k.shapes)
        if (s->impl()->IsSolid())
            props.AddShape(*s->impl(), density);
    NxMat34 frame;
    NxVec3 inertia;
    float mass;
    if (!props.Finish(totalMass, mass, frame, inertia))
        return false;
    const NxMat34 actorPose = k.Pose();
    k.mass = mass;
    k.inertia = inertia;
    k.massLocalPose = frame;
    // While createActor is still setting up there is no broadphase handle, and its own
    // RefreshCollision and SetPose follow. Later calls must rebuild here and put the actor pose
    // back.
    if (k.body->getBroadphaseHandle())
    {
        k.RefreshCollision();
        k.SetPose(actorPose, true);
        k.scene->RebuildJointsOf(&k);
    }
    return true;
}

// Damping is kept in the step record, as Bullet's own was set to zero on creation. Negative,
// infinite and NaN values are ignored.
void NxActor::setLinearDamping(float d)
{
    if (d >= 0 && std::isfinite(d))
        m_Impl->Step().linearDamping = d;
}
float NxActor::getLinearDamping() const { return m_Impl->Step().linearDamping; }
void NxActor::setAngularDamping(float d)
{
    if (d >= 0 && std::isfinite(d))
        m_Impl->Step().angularDamping = d;
}
float NxActor::getAngularDamping() const { return m_Impl->Step().angularDamping; }

void NxActor::setLinearVelocity(const NxVec3& v)
{
    if (!m_Impl->dynamic || m_Impl->IsKinematic() || !v.isFinite())
        return;
    // Frozen axes stay still whichever way the body is set moving.
    m_Impl->body->setLinearVelocity(ToBt(v) * m_Impl->body->getLinearFactor());
    // Setting a zero velocity doesn't wake a sleeping body.
    if (v.magnitudeSquared() > 0)
        m_Impl->Wake(kNxSleepTime);
}

NxVec3 NxActor::getLinearVelocity() const
{
    return m_Impl->dynamic ? ToNx(m_Impl->body->getLinearVelocity()) : NxVec3();
}

void NxActor::setAngularVelocity(const NxVec3& w)
{
    if (!m_Impl->dynamic || m_Impl->IsKinematic() || !w.isFinite())
        return;
    m_Impl->body->setAngularVelocity(ToBt(w));
    if (w.magnitudeSquared() > 0)
        m_Impl->Wake(kNxSleepTime);
}

NxVec3 NxActor::getAngularVelocity() const
{
    return m_Impl->dynamic ? ToNx(m_Impl->body->getAngularVelocity()) : NxVec3();
}

void NxActor::setMaxAngularVelocity(float w)
{
    if (std::isfinite(w))
        m_Impl->Step().maxAngularVelocity = w;
}
float NxActor::getMaxAngularVelocity() const { return m_Impl->Step().maxAngularVelocity; }

NxVec3 NxActor::getPointVelocity(const NxVec3& p) const
{
    if (!m_Impl->dynamic)
        return NxVec3();
    const btRigidBody& b = *m_Impl->body;
    // Adds the spin's share at the world point p: turning at 2 about z, a point 3 along x from the
    // centre of mass gains 6 along y.
    return ToNx(b.getVelocityInLocalPoint(ToBt(p) - b.getCenterOfMassPosition()));
}

void NxActor::setCCDMotionThreshold(float t)
{
    // Negative values become zero, and so does NaN, because of the order of the arguments.
    m_Impl->ccdThreshold = std::max(0.0f, t);
    m_Impl->body->setCcdMotionThreshold(m_Impl->ccdThreshold);
    m_Impl->UpdateLoneShape();
}
float NxActor::getCCDMotionThreshold() const { return m_Impl->ccdThreshold; }
// A negative value returns to the SDK default, which ApplyBodyFlags looks up.
void NxActor::setSleepLinearVelocity(float t) { m_Impl->sleepLinear = t; m_Impl->ApplyBodyFlags(); }
float NxActor::getSleepLinearVelocity() const { return m_Impl->sleepLinear; }
void NxActor::setSleepAngularVelocity(float t) { m_Impl->sleepAngular = t; m_Impl->ApplyBodyFlags(); }
float NxActor::getSleepAngularVelocity() const { return m_Impl->sleepAngular; }
void NxActor::setSolverIterationCount(NxU32 c)
{
    // 0 becomes 1 and 300 becomes 255. The body's user index carries a copy, which UpdateFilter
    // also writes, so both must agree.
    m_Impl->solverIterations = std::clamp(c, 1u, 255u);
    m_Impl->body->setUserIndex(static_cast<int>(m_Impl->solverIterations));
}
NxU32 NxActor::getSolverIterationCount() const { return m_Impl->solverIterations; }
void NxActor::setContactReportThreshold(float t) { m_Impl->contactReportThreshold = t; }
float NxActor::getContactReportThreshold() const { return m_Impl->contactReportThreshold; }

void NxActor::raiseBodyFlag(NxBodyFlag flag)
{
    // Nothing to do if all the given bits are set already. clearBodyFlag, in turn, stops only when
    // none of them is.
    if (!m_Impl->dynamic || (m_Impl->bodyFlags & flag) == NxU32(flag))
        return;
    const bool kinematicChange = (flag & NX_BF_KINEMATIC) != 0;
    // The flags change first, because UpdateMotion and RefreshCollision read the kinematic state
    // from them.
    m_Impl->bodyFlags |= flag;
    m_Impl->UpdateMotion();
    if (kinematicChange)
    {
        m_Impl->body->setLinearVelocity(btVector3(0, 0, 0));
        m_Impl->body->setAngularVelocity(btVector3(0, 0, 0));
        // Brings the interpolation transform level with the body, so that the first kinematic step
        // doesn't derive a velocity from an old difference.
        m_Impl->body->setInterpolationWorldTransform(m_Impl->body->getWorldTransform());
        m_Impl->RefreshCollision();
    }
    else
        m_Impl->ApplyBodyFlags();
    // Needed for NX_BF_DISABLE_GRAVITY, which ApplyBodyFlags doesn't handle.
    m_Impl->ApplyGravity();
}

void NxActor::clearBodyFlag(NxBodyFlag flag)
{
    if (!m_Impl->dynamic || !(m_Impl->bodyFlags & flag))
        return;
    const bool kinematicChange = (flag & NX_BF_KINEMATIC) != 0;
    m_Impl->bodyFlags &= ~NxU32(flag);
    m_Impl->UpdateMotion();
    if (kinematicChange)
    {
        m_Impl->body->setLinearVelocity(btVector3(0, 0, 0));
        m_Impl->body->setAngularVelocity(btVector3(0, 0, 0));
        m_Impl->RefreshCollision();
        // The body is woken so that gravity and contacts act on it again.
        m_Impl->Wake(kNxSleepTime);
    }
    else
        m_Impl->ApplyBodyFlags();
    m_Impl->ApplyGravity();
}

bool NxActor::readBodyFlag(NxBodyFlag flag) const { return (m_Impl->bodyFlags & flag) != 0; }
NxU32 NxActor::getBodyFlags() const { return m_Impl->bodyFlags; }

namespace
{
// Turns a push of the given mode into a force for the step (forces) or a velocity change now.
void Push(NxKitActor& k, const NxVec3& v, NxForceMode mode, bool linear, const NxVec3* atPoint)
{
    if (!k.dynamic || k.IsKinematic() || !v.isFinite())
        return;
    btRigidBody& b = *k.body;
    // The arm runs from the centre of mass to the world point; without a point it is zero and an
    // impulse causes no spin.
    const btVector3 arm = atPoint ? ToBt(*atPoint) - b.getCenterOfMassPosition() : btVector3(0, 0, 0);
    switch (mode)
    {
    case NX_FORCE:
    case NX_SMOOTH_IMPULSE:
        // Forces are gathered in the actor and the record is flagged, so several pushes before a
        // step add up.
        k.Step().flags |= NxKitActorStep::kPushed;
        if (linear)
        {
            k.force += v;
            // A force of 3 along y at an arm of 2 along x adds a torque of 6 about z.
            if (atPoint)
                k.torque += ToNx(arm.cross(ToBt(v)));
        }
        else
            k.torque += v;
        break;
    case NX_ACCELERATION:
        k.Step().flags |= NxKitActorStep::kPushed;
        if (linear)
            k.force += v * k.mass;
        else
            k.torque += ToNx(b.getInvInertiaTensorWorld().inverse() * ToBt(v));
        break;
    case NX_IMPULSE:
        if (linear)
            b.applyImpulse(ToBt(v), arm);
        else
            b.applyTorqueImpulse(ToBt(v));
        break;
    case NX_VELOCITY_CHANGE:
    case NX_SMOOTH_VELOCITY_CHANGE:
        // Independent of mass. Bullet's velocity setters don't apply the axis factors, so frozen
        // axes are masked here.
        if (linear)
            b.setLinearVelocity(b.getLinearVelocity() + ToBt(v) * b.getLinearFactor());
        else
            b.setAngularVelocity(b.getAngularVelocity() + ToBt(v) * b.getAngularFactor());
        break;
    }
}
}

void NxActor::addForce(const NxVec3& f, NxForceMode mode, bool wakeup)
{
    Push(*m_Impl, f, mode, true, nullptr);
    // Wake does its own check for static actors. Without wakeup, a sleeping body isn't woken here.
    if (wakeup)
        m_Impl->Wake(kNxSleepTime);
}

void NxActor::addLocalForce(const NxVec3& f, NxForceMode mode, bool wakeup)
{
    // A force is a direction, so it is rotated but not moved by the actor's position.
    addForce(getGlobalOrientation() * f, mode, wakeup);
}

void NxActor::addTorque(const NxVec3& t, NxForceMode mode, bool wakeup)
{
    Push(*m_Impl, t, mode, false, nullptr);
    if (wakeup)
        m_Impl->Wake(kNxSleepTime);
}

void NxActor::addLocalTorque(const NxVec3& t, NxForceMode mode, bool wakeup)
{
    addTorque(getGlobalOrientation() * t, mode, wakeup);
}

void NxActor::addForceAtPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode, bool wakeup)
{
    if (!pos.isFinite())
        return;
    Push(*m_Impl, f, mode, true, &pos);
    if (wakeup)
        m_Impl->Wake(kNxSleepTime);
}

void NxActor::addForceAtLocalPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode, bool wakeup)
{
    // The point is local and takes the full pose, while f stays in world axes.
    addForceAtPos(f, getGlobalPose() * pos, mode, wakeup);
}

void NxActor::wakeUp(float counter)
{
    if (m_Impl->dynamic && std::isfinite(counter))
        m_Impl->Wake(counter);
}

void NxActor::putToSleep()
{
    if (!m_Impl->dynamic)
        return;
    // Velocities are cleared so that the body doesn't resume its old motion when it is woken.
    m_Impl->body->setLinearVelocity(btVector3(0, 0, 0));
    m_Impl->body->setAngularVelocity(btVector3(0, 0, 0));
    m_Impl->body->setActivationState(ISLAND_SLEEPING);
}

bool NxActor::isSleeping() const
{
    return m_Impl->dynamic && m_Impl->body->getActivationState() == ISLAND_SLEEPING;
}

// Fills d so that createActor can make a body in the same state; the pose and shapes aren't part
// of it. For a static actor d is left untouched.
bool NxActor::saveBodyToDesc(NxBodyDesc& d) const
{
    const NxKitActor& k = *m_Impl;
    if (!k.dynamic)
        return false;
    d.massLocalPose = k.massLocalPose;
    d.massSpaceInertia = k.inertia;
    d.mass = k.mass;
    d.linearVelocity = getLinearVelocity();
    d.angularVelocity = getAngularVelocity();
    // Zero for a sleeping body makes createActor put the new one to sleep as well. An awake body
    // gets the full sleep time, not what was left of it.
    d.wakeUpCounter = isSleeping() ? 0.0f : kNxSleepTime;
    const NxKitActorStep& step = k.Step();
    d.linearDamping = step.linearDamping;
    d.angularDamping = step.angularDamping;
    d.maxAngularVelocity = step.maxAngularVelocity;
    d.CCDMotionThreshold = k.ccdThreshold;
    d.flags = k.bodyFlags;
    d.sleepLinearVelocity = k.sleepLinear;
    d.sleepAngularVelocity = k.sleepAngular;
    d.solverIterationCount = k.solverIterations;
    d.contactReportThreshold = k.contactReportThreshold;
    return true;
}

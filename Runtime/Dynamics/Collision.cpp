// The kit's report callbacks: record triggers, touching pairs with their contact points, and broken
// joints, for the manager to deliver after the step.
#include "Runtime/Dynamics/Collision.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"

namespace
{
// The kit's void userData is read back as a Collider, so the code that creates a shape must store
// exactly that type there. A null shape gives a null collider, and so does a shape whose userData
// was left null.
Collider* ColliderOf(NxShape* shape)
{
    return shape ? static_cast<Collider*>(shape->userData) : nullptr;
}

// An actor with several shapes is represented by its first one; an actor that is null or has no
// shapes gives null.
Collider* FirstColliderOf(NxActor* actor)
{
    return actor && actor->getNbShapes() > 0 ? ColliderOf(actor->getShapes()[0]) : nullptr;
}

// A null or non-dynamic actor counts as standing still, so a body moving at (3, 0, 0) against a
// static one gives a relative velocity of (3, 0, 0).
NxVec3 VelocityOf(NxActor* actor)
{
    return actor && actor->isDynamic() ? actor->getLinearVelocity() : NxVec3(0, 0, 0);
}
} // namespace

void TriggerMessage::onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status)
{
    RecordedTrigger record;
    record.status = status;
    record.trigger = ColliderOf(&triggerShape);
    record.other = ColliderOf(&otherShape);
    m_List.push_back(record);
}

void ContactMessage::onContactNotify(NxContactPair& pair, NxU32 events)
{
    // The record is appended empty and filled in place, which spares a copy of its contact vector.
    // The reference stays valid because nothing else is appended to m_List before the method
    // returns.
    m_List.emplace_back();
    Collision& record = m_List.back();
    record.events = events;
    for (int side = 0; side < 2; ++side)
    {
        // A side marked as deleted is treated as null before its userData or shapes are read, so
        // its rigidbody and collider are recorded as null.
        NxActor* actor = pair.isDeletedActor[side] ? nullptr : pair.actors[side];
        record.rigidbody[side] = actor ? static_cast<Rigidbody*>(actor->userData) : nullptr;
        record.collider[side] = FirstColliderOf(actor);
    }
    record.normalForceSum = NxToVec3(pair.sumNormalForce);
    record.frictionForceSum = NxToVec3(pair.sumFrictionForce);
    record.relativeVelocity = NxToVec3(VelocityOf(pair.actors[0]) - VelocityOf(pair.actors[1]));
    // The points of all shape pairs go into one flat list: two shape pairs with 4 and 1 points
    // give five contacts.
    for (NxU32 i = 0; i < pair.nbShapePairs; ++i)
    {
        const NxContactShapePair& shapes = pair.shapePairs[i];
        for (NxU32 p = 0; p < shapes.nbPoints; ++p)
        {
            ContactPoint point;
            // The colliders come from the touching shapes themselves, so for an actor with several
            // shapes they can differ from record.collider.
            point.collider[0] = ColliderOf(shapes.shapes[0]);
            point.collider[1] = ColliderOf(shapes.shapes[1]);
            point.point = NxToVec3(shapes.points[p].point);
            point.normal = NxToVec3(shapes.points[p].normal);
            record.contacts.push_back(point);
        }
    }
}

bool BrokenJointMessage::onJointBreak(float breakingImpulse, NxJoint& brokenJoint)
{
    RecordedJointBreak record;
    record.force = breakingImpulse;
    // The userData was stored as an Object pointer when the joint was created, so it must be cast
    // back to Object before the dynamic_cast. A null userData yields no joint, and the break is
    // still recorded with instance ID 0.
    if (Velto::Joint* joint = dynamic_cast<Velto::Joint*>(static_cast<Object*>(brokenJoint.userData)))
    {
        // The kit releases the joint itself: the component must not release it again.
        joint->ForgetKitJoint();
        record.jointInstanceID = joint->GetInstanceID();
    }
    m_List.push_back(record);
    // The kit releases the broken joint itself.
    return true;
}

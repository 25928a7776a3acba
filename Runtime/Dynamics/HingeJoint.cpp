// HingeJoint and FixedJoint: stored forms and the kit descriptions they build.
#include "Runtime/Dynamics/HingeJoint.h"

#include <algorithm>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace Velto
{
namespace
{
// Joint flags of a live description, edited in place.
template<class Desc, class Live>
void SetCollisionFlag(Live* live, bool value)
{
    // Null arrives here when there is no kit joint or it is of another kind. The caller's stored
    // setting is then enough, because FinalizeCreateImpl applies it at the next Create.
    if (!live)
        return;
    Desc desc;
    // The description is filled from the live joint first, so that loading it back changes the
    // collision bit and leaves the other settings as they were.
    live->saveToDesc(desc);
    if (value)
        desc.jointFlags |= NX_JF_COLLISION_ENABLED;
    else
        desc.jointFlags &= ~NxU32(NX_JF_COLLISION_ENABLED);
    live->loadFromDesc(desc);
}

// A hinge limit in [-360, 360] degrees, with the error for each value out of it.
float ClampHingeLimit(float degrees, const Object& joint)
{
    if (degrees >= -360 && degrees <= 360)
        return degrees;
    DebugStringToFile("Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.", 0,
                      "", __LINE__, kError, joint.GetInstanceID());
    // An angle of 400 is reported and becomes 360, and -500 becomes -360. The result goes into the
    // description, while the stored limit keeps its value.
    return std::clamp(degrees, -360.0f, 360.0f);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// HingeJoint

HingeJoint::HingeJoint(ObjectMemLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_UseSpring(false), m_UseMotor(false), m_UseLimits(false)
{
}

template<class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout, so fields must not be reordered. Each bool is
    // followed by Align, which pads the stream before the structure or field that comes next.
    JointTransferPre(transfer, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    JointTransferPost(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

void HingeJoint::SetEnableCollision(bool value)
{
    // The live joint is changed through its description and then the base class is called, so the
    // setting holds both now and for a later Create.
    SetCollisionFlag<NxRevoluteJointDesc>(m_Joint ? m_Joint->isRevoluteJoint() : nullptr, value);
    Super::SetEnableCollision(value);
}

// Builds the description from the stored settings, lets FinalizeCreateImpl fill in bodies and
// axes, then either updates the live joint or creates a new one.
void HingeJoint::Create()
{
    NxScene* scene = GetDynamicsScene();
    if (!scene)
        return;
    NxRevoluteJointDesc desc;
    NxRevoluteJoint* live = m_Joint ? m_Joint->isRevoluteJoint() : nullptr;
    // Starting from the live description keeps its actors and local axes, so FinalizeCreateImpl
    // finds nothing changed and the joint can be updated in place. In any other state the
    // description starts without the actors, which makes FinalizeCreateImpl release the old joint
    // and set up the axes again.
    if (live && live->getState() == NX_JS_SIMULATING)
        live->saveToDesc(desc);

    // Degrees per second become radians per second: 90 / 360 * 2 * pi is about 1.571.
    desc.motor.velTarget = m_Motor.targetVelocity / 360.0f * 2.0f * 3.1415927f;
    desc.motor.maxForce = m_Motor.force;
    desc.motor.freeSpin = m_Motor.freeSpin != 0;

    // Each limit is clamped in degrees before the conversion, so the error text and the range
    // check use the unit the settings are stored in. Bounce and hardness travel with their angle:
    // with min 90 and max -30, the low limit is -30 with the bounce and hardness of the max side.
    const float min = JointRadians(ClampHingeLimit(m_Limits.min, *this));
    const float max = JointRadians(ClampHingeLimit(m_Limits.max, *this));
    NxJointLimitDesc minSide{min, m_Limits.minBounce, m_Limits.minHardness};
    NxJointLimitDesc maxSide{max, m_Limits.maxBounce, m_Limits.maxHardness};
    // The low limit is the smaller angle, whichever side holds it.
    desc.limit.low = min <= max ? minSide : maxSide;
    desc.limit.high = min <= max ? maxSide : minSide;

    // Limit, motor and spring values are copied even when they are switched off; the flags below
    // decide which of them act.
    desc.spring.spring = m_Spring.spring;
    desc.spring.damper = m_Spring.damper;
    desc.spring.targetValue = JointRadians(m_Spring.targetPosition);

    // The flags are assigned and not merged, so a bit saved from the live joint is cleared once
    // its setting has been turned off.
    desc.flags = (m_UseLimits ? NX_RJF_LIMIT_ENABLED : 0) | (m_UseMotor ? NX_RJF_MOTOR_ENABLED : 0) |
                 (m_UseSpring ? NX_RJF_SPRING_ENABLED : 0);
    if (!FinalizeCreateImpl(desc, false))
        return;
    // m_Joint is read again because FinalizeCreateImpl may have released the joint that live
    // points to. After such a release the pointer is null and a new joint is created.
    if (NxRevoluteJoint* joint = m_Joint ? m_Joint->isRevoluteJoint() : nullptr)
        joint->loadFromDesc(desc);
    else if ((m_Joint = scene->createJoint(desc)))
        m_Joint->userData = static_cast<Object*>(this);
}

// Changes the frames of an existing joint without rebuilding it. Without an active game object or
// a live revolute joint it does nothing, and the next Create works out the frames from the stored
// values.
void HingeJoint::ApplySetupAxesToDesc(int flags)
{
    GameObject* go = GetGameObjectPtr();
    NxRevoluteJoint* live = m_Joint ? m_Joint->isRevoluteJoint() : nullptr;
    if (!go || !go->IsActive() || !live)
        return;
    NxRevoluteJointDesc desc;
    live->saveToDesc(desc);
    SetupAxes(desc, flags);
    live->loadFromDesc(desc);
}

// ---------------------------------------------------------------------------------------------------
// FixedJoint

FixedJoint::FixedJoint(ObjectMemLabel label, ObjectCreationMode mode) : Joint(label, mode)
{
}

template<class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    // The shared JointTransferPre is bypassed, so the anchor, axis and connected anchor are not
    // part of the stored form. The connected body and the break settings are.
    Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kDynamicsSimpleMeta);
    JointTransferPost(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::SetEnableCollision(bool value)
{
    SetCollisionFlag<NxD6JointDesc>(m_Joint ? m_Joint->isD6Joint() : nullptr, value);
    Super::SetEnableCollision(value);
}

void FixedJoint::Create()
{
    NxScene* scene = GetDynamicsScene();
    if (!scene)
        return;
    NxD6JointDesc desc;
    // Three linear and three angular motions are locked, which leaves the bodies no relative
    // freedom. This comes before saveToDesc, so a simulating joint's own description replaces
    // these values.
    desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NX_D6JOINT_MOTION_LOCKED;
    NxD6Joint* live = m_Joint ? m_Joint->isD6Joint() : nullptr;
    if (live && live->getState() == NX_JS_SIMULATING)
        live->saveToDesc(desc);
    if (!FinalizeCreateImpl(desc, false))
        return;
    // As for the hinge, m_Joint must be read after FinalizeCreateImpl, which releases the joint
    // when either actor has changed.
    if (NxD6Joint* joint = m_Joint ? m_Joint->isD6Joint() : nullptr)
        joint->loadFromDesc(desc);
    else if ((m_Joint = scene->createJoint(desc)))
        m_Joint->userData = static_cast<Object*>(this);
}

void FixedJoint::ApplySetupAxesToDesc(int flags)
{
    GameObject* go = GetGameObjectPtr();
    NxD6Joint* live = m_Joint ? m_Joint->isD6Joint() : nullptr;
    if (!go || !go->IsActive() || !live)
        return;
    NxD6JointDesc desc;
    live->saveToDesc(desc);
    // The flags choose what is recomputed: 1 for axis and normal, 2 for the anchors, 3 for both.
    SetupAxes(desc, flags);
    live->loadFromDesc(desc);
}
} // namespace Velto

void RegisterClass_HingeJoint()
{
    RegisterInitializeClassCallback(kHingeJointClassID, &RegisterClassWithSuper<Velto::HingeJoint>, nullptr, nullptr,
                                    nullptr);
}

void RegisterClass_FixedJoint()
{
    RegisterInitializeClassCallback(kFixedJointClassID, &RegisterClassWithSuper<Velto::FixedJoint>, nullptr, nullptr,
                                    nullptr);
}

// Joint and SpringJoint: stored pieces, kit joint creation and re-creation, the local frames of both
// bodies, and the spring's distance pair.
#include "Runtime/Dynamics/Joint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/DynamicsUtility.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Velto
{
namespace
{
// Stands for a joint that never breaks, and is the default for both break limits.
const float kInfinity = std::numeric_limits<float>::infinity();

// The kit is given its largest float in place of infinity; a finite limit such as 50 passes
// through unchanged.
float KitLimit(float value)
{
    return value == kInfinity ? NX_MAX_F32 : value;
}

// Gives null when the game object has no Rigidbody, a case FinalizeCreateImpl reports as an error.
Rigidbody* BodyOf(const GameObject& go)
{
    return static_cast<Rigidbody*>(go.QueryComponentImplementation(kRigidbodyClassID));
}
} // namespace

Joint::Joint(ObjectMemLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Anchor(0, 0, 0), m_Axis(1, 0, 0), m_AutoConfigureConnectedAnchor(true),
      m_ConnectedAnchor(0, 0, 0), m_BreakForce(kInfinity), m_BreakTorque(kInfinity), m_EnableCollision(false),
      m_Joint(nullptr), m_DidSetupAxes(false)
{
}

Joint::~Joint()
{
    // The kit joint's userData points to this object, so the joint must not outlive it.
    Cleanup();
}

// The stored fields shared by joints, placed before a joint's own settings. SpringJoint passes
// false for withAxis because its stored form has no axis, and changing that argument would change
// the layout.
template<class TransferFunction>
void Joint::JointTransferPre(TransferFunction& transfer, bool withAxis)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kDynamicsSimpleMeta);
    transfer.Transfer(m_Anchor, "m_Anchor", kDynamicsSimpleMeta);
    if (withAxis)
        transfer.Transfer(m_Axis, "m_Axis", kDynamicsSimpleMeta);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", kDynamicsSimpleMeta);
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kDynamicsSimpleMeta);
}

template<class TransferFunction>
void Joint::JointTransferPost(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    // The repair runs on reading alone, so writing stores the fields as they are. A stored limit
    // of -1 is read as unbreakable.
    if (transfer.IsReading())
    {
        // NaN limits would reach the kit; +infinity is the stored "unbreakable".
        if (std::isnan(m_BreakForce) || m_BreakForce < 0)
            m_BreakForce = kInfinity;
        if (std::isnan(m_BreakTorque) || m_BreakTorque < 0)
            m_BreakTorque = kInfinity;
    }
}

// The joints of the other files call these, whichever translation unit they are built in.
#define INSTANTIATE_JOINT_TRANSFER(Pass)                                                                    \
    template void Joint::JointTransferPre<Pass>(Pass&, bool);                                               \
    template void Joint::JointTransferPost<Pass>(Pass&);
INSTANTIATE_JOINT_TRANSFER(StreamedBinaryWrite)
INSTANTIATE_JOINT_TRANSFER(StreamedBinaryRead)
INSTANTIATE_JOINT_TRANSFER(RemapPPtrTransfer)
INSTANTIATE_JOINT_TRANSFER(ProxyTransfer)
#undef INSTANTIATE_JOINT_TRANSFER

void Joint::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    GameObject* go = GetGameObjectPtr();
    // Loading on an active object builds the joint or updates it in place; on an inactive one it
    // removes any joint left over.
    if (go && go->IsActive())
        Create();
    else
        Cleanup();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* go = GetGameObjectPtr();
    // A joint cannot connect a body to itself, so a reference to the Rigidbody on the same game
    // object is cleared, which leaves the joint without a connected body.
    if (go && m_ConnectedBody.Resolve() && m_ConnectedBody.Resolve() == BodyOf(*go))
        m_ConnectedBody = PPtr<Rigidbody>();
}

// Renderer bounds come with the renderers; until then the anchor starts at the origin.
void Joint::Reset()
{
    Super::Reset();
    m_Anchor = Vector3f(0, 0, 0);
    m_ConnectedAnchor = Vector3f(0, 0, 0);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1, 0, 0);
}

void Joint::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

// Can be called repeatedly: without a kit joint it does nothing. A joint that broke was already
// dropped through ForgetKitJoint, so it is not released a second time.
void Joint::Cleanup()
{
    if (!m_Joint)
        return;
    NxJoint* joint = m_Joint;
    // The member is cleared before the release, so it never points to a released joint. If there
    // is no scene, the pointer is dropped without a release call.
    m_Joint = nullptr;
    if (NxScene* scene = GetDynamicsScene())
        scene->releaseJoint(*joint);
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // Flag 1 recomputes axis and normal and leaves the anchors alone. The anchor setters pass 2 in
    // the same way.
    ApplySetupAxesToDesc(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplySetupAxesToDesc(2);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplySetupAxesToDesc(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    // Both parts are recomputed. With the setting on, this also overwrites m_ConnectedAnchor.
    ApplySetupAxesToDesc(3);
}

// The other body is one of the joint's actors, so this goes through Create, where a changed actor
// makes FinalizeCreateImpl release the old joint. On an inactive object the reference is merely
// stored.
void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    m_ConnectedBody = body;
    GameObject* go = GetGameObjectPtr();
    if (go && go->IsActive())
        Create();
}

// Works out the world-space anchor, axis and normal from the local settings and the current
// transform, for SetupAxes to convert into each body's frame.
void Joint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = GetGameObject().GetTransform();
    // An axis shorter than about 0.003 has no usable direction, so x takes its place; the stored
    // m_Axis is not changed.
    Vector3f localAxis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1, 0, 0) : m_Axis;
    anchor = transform.TransformPoint(m_Anchor);
    // The cross product gives a direction perpendicular to the axis: axis (1, 0, 0) and anchor (0,
    // 1, 0) give (0, 0, 1). OrthoNormalize then turns the pair into unit vectors at right angles.
    Vector3f localNormal = Cross(localAxis, m_Anchor);
    OrthoNormalize(&localAxis, &localNormal);
    axis = transform.TransformDirection(localAxis);
    normal = transform.TransformDirection(localNormal);
}

// Returns the second anchor in world space. In automatic mode it also overwrites
// m_ConnectedAnchor, so a value set by hand is lost.
Vector3f Joint::CalculateGlobalConnectedAnchor(bool autoConfigure)
{
    Rigidbody* connected = m_ConnectedBody.Resolve();
    const Transform* other = connected ? &connected->GetComponentTransform() : nullptr;
    if (autoConfigure)
    {
        const Vector3f global = GetGameObject().GetTransform().TransformPoint(m_Anchor);
        if (!other)
            return m_ConnectedAnchor = global;
        // The own anchor is stored in the other body's space: with that body at (5, 0, 0),
        // unrotated and unscaled, a world anchor of (6, 0, 0) is stored as (1, 0, 0).
        m_ConnectedAnchor = other->InverseTransformPoint(global);
        return other->TransformPoint(m_ConnectedAnchor);
    }
    // Without a connected body the stored anchor is already in world space.
    return other ? other->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Writes the joint's frames into the description, index 0 for the own body and 1 for the connected
// one. Bit 1 of flags selects axis and normal, bit 2 the anchors; parts not selected keep what the
// description held.
void Joint::SetupAxes(NxJointDesc& desc, int flags)
{
    Vector3f anchor, axis, normal;
    CalculateGlobalHingeSpace(anchor, axis, normal);
    const Vector3f connectedAnchor = CalculateGlobalConnectedAnchor(m_AutoConfigureConnectedAnchor);
    const Transform& own = GetGameObject().GetTransform();
    // The anchor becomes an offset from the body's position, turned into the body's directions.
    // For an unrotated body at (10, 0, 0), a world anchor of (10, 1, 0) gives (0, 1, 0).
    if (flags & 2)
        desc.localAnchor[0] = Vec3ToNx(own.InverseTransformDirection(anchor - own.GetPosition()));
    if (flags & 1)
    {
        desc.localNormal[0] = Vec3ToNx(own.InverseTransformDirection(normal));
        desc.localAxis[0] = Vec3ToNx(own.InverseTransformDirection(axis));
    }
    Rigidbody* connected = m_ConnectedBody.Resolve();
    if (const Transform* other = connected ? &connected->GetComponentTransform() : nullptr)
    {
        if (flags & 2)
            desc.localAnchor[1] = Vec3ToNx(other->InverseTransformDirection(connectedAnchor - other->GetPosition()));
        if (flags & 1)
        {
            desc.localAxis[1] = Vec3ToNx(other->InverseTransformDirection(axis));
            desc.localNormal[1] = Vec3ToNx(other->InverseTransformDirection(normal));
        }
        return;
    }
    // With no connected body the second side is the world, so the values go in unconverted.
    if (flags & 2)
        desc.localAnchor[1] = Vec3ToNx(connectedAnchor);
    if (flags & 1)
    {
        desc.localAxis[1] = Vec3ToNx(axis);
        desc.localNormal[1] = Vec3ToNx(normal);
    }
}

// Fills in what joints share: break limits, collision flag, actors and frames. It returns false
// when there is no Rigidbody to join. It may release m_Joint, so callers must read that member
// again afterwards.
bool Joint::FinalizeCreateImpl(NxJointDesc& desc, bool swapBodies)
{
    desc.maxForce = KitLimit(m_BreakForce);
    desc.maxTorque = KitLimit(m_BreakTorque);
    // Stored as an Object pointer because the break callback casts it back to that type.
    desc.userData = static_cast<Object*>(this);
    if (m_EnableCollision)
        desc.jointFlags |= NX_JF_COLLISION_ENABLED;
    else
        desc.jointFlags &= ~NxU32(NX_JF_COLLISION_ENABLED);

    Rigidbody* body = BodyOf(GetGameObject());
    if (!body)
    {
        // The joint needs a body of its own; without one there is nothing to join.
        const std::string message = std::string("Joint '") + GetName() + "' needs a Rigidbody on its game object";
        DebugStringToFile(message.c_str(), 0, "", __LINE__, kError, GetInstanceID());
        Cleanup();
        return false;
    }
    // Without a swap the own body is actor 0 and the connected one actor 1; with a swap the
    // indices change places.
    const int own = swapBodies ? 1 : 0;
    // The actor must exist before it can be compared and stored. The pose is fetched as well, so
    // that the actor matches the transform from which SetupAxes computes the frames.
    body->Create(true);
    body->FetchPoseFromTransform();
    bool actorsChanged = false;
    if (desc.actor[own] != body->GetActor())
    {
        desc.actor[own] = body->GetActor();
        actorsChanged = true;
    }
    Rigidbody* connected = m_ConnectedBody.Resolve();
    NxActor* other = nullptr;
    // If the connected body is missing or its object is inactive, other stays null, and the kit
    // joins the own body to the world.
    if (connected && connected->GetGameObjectPtr() && connected->GetGameObject().IsActive())
    {
        connected->Create(true);
        connected->FetchPoseFromTransform();
        other = connected->GetActor();
    }
    if (desc.actor[1 - own] != other)
    {
        desc.actor[1 - own] = other;
        actorsChanged = true;
    }
    // A joint is tied to the actors it was created with, so changed actors mean a new joint. The
    // release must come before the check below, which sees the null m_Joint and computes new
    // frames.
    if (actorsChanged)
        Cleanup();
    // A kept joint that already has its frames is not set up again. Recomputing them from the
    // present poses would move the rest position of bodies that have drifted since creation.
    if (!m_DidSetupAxes || !m_Joint)
    {
        SetupAxes(desc, 3);
        m_DidSetupAxes = true;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// SpringJoint

SpringJoint::SpringJoint(ObjectMemLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_Spring(2), m_Damper(0.2f), m_MinDistance(0), m_MaxDistance(0.5f)
{
}

template<class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    // The axis is left out of the stored form, as a distance joint does not use one.
    JointTransferPre(transfer, false);
    transfer.Transfer(m_Spring, "m_Spring", kDynamicsSimpleMeta);
    transfer.Transfer(m_Damper, "m_Damper", kDynamicsSimpleMeta);
    transfer.Transfer(m_MinDistance, "m_MinDistance", kDynamicsSimpleMeta);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", kDynamicsSimpleMeta);
    JointTransferPost(transfer);
}

void SpringJoint::Reset()
{
    Super::Reset();
    m_Spring = 2;
    m_Damper = 0.2f;
    m_MinDistance = 0;
    m_MaxDistance = 0.5f;
}

// Reads the live joint's description, lets change edit it and loads it back, so settings the
// callback does not touch survive. Without a live distance joint the callback is not run, and the
// stored fields wait for Create.
template<class Change>
void SpringJoint::EditLiveJoint(Change change)
{
    NxDistanceJoint* joint = m_Joint ? m_Joint->isDistanceJoint() : nullptr;
    if (!joint)
        return;
    NxDistanceJointDesc desc;
    joint->saveToDesc(desc);
    change(desc);
    joint->loadFromDesc(desc);
}

void SpringJoint::SetEnableCollision(bool value)
{
    EditLiveJoint([value](NxDistanceJointDesc& desc) {
        if (value)
            desc.jointFlags |= NX_JF_COLLISION_ENABLED;
        else
            desc.jointFlags &= ~NxU32(NX_JF_COLLISION_ENABLED);
    });
    Super::SetEnableCollision(value);
}

void SpringJoint::Create()
{
    NxScene* scene = GetDynamicsScene();
    if (!scene)
        return;
    NxDistanceJointDesc desc;
    NxDistanceJoint* live = m_Joint ? m_Joint->isDistanceJoint() : nullptr;
    // The saved description carries the actors and frames of a simulating joint, which lets
    // FinalizeCreateImpl keep it. The settings below then overwrite the saved ones.
    if (live && live->getState() == NX_JS_SIMULATING)
        live->saveToDesc(desc);
    desc.spring.spring = m_Spring;
    desc.spring.damper = m_Damper;
    // The kit gets an ordered pair whichever way the two are stored: min 3 and max 1 become 1 and
    // 3. The stored fields keep their values.
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
    desc.flags |= NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_MIN_DISTANCE_ENABLED | NX_DJF_SPRING_ENABLED;
    if (!FinalizeCreateImpl(desc, false))
        return;
    // Checked after FinalizeCreateImpl because the joint may have been released there; in that
    // case the description is used to create a new one.
    if (NxDistanceJoint* joint = m_Joint ? m_Joint->isDistanceJoint() : nullptr)
        joint->loadFromDesc(desc);
    else if ((m_Joint = scene->createJoint(desc)))
        m_Joint->userData = static_cast<Object*>(this);
}

void SpringJoint::ApplySetupAxesToDesc(int flags)
{
    GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return;
    // SetupAxes edits the description inside the callback, so spring and distances stay as they
    // are on the live joint.
    EditLiveJoint([this, flags](NxDistanceJointDesc& desc) { SetupAxes(desc, flags); });
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    EditLiveJoint([spring](NxDistanceJointDesc& desc) { desc.spring.spring = spring; });
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    EditLiveJoint([damper](NxDistanceJointDesc& desc) { desc.spring.damper = damper; });
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    // Both distances are written, since a new minimum can change which of the stored values is the
    // smaller. Raising it from 0 to 2 with a maximum of 0.5 gives the kit 0.5 and 2.
    EditLiveJoint([this](NxDistanceJointDesc& desc) {
        desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
        desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
    });
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    // Passing the stored minimum back through its setter leaves it unchanged and sends the newly
    // ordered pair to the live joint.
    SetMinDistance(m_MinDistance);
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)
} // namespace Velto

void RegisterClass_Joint()
{
    RegisterInitializeClassCallback(kJointClassID, &RegisterClassWithSuper<Velto::Joint>, nullptr, nullptr, nullptr);
}

void RegisterClass_SpringJoint()
{
    RegisterInitializeClassCallback(kSpringJointClassID, &RegisterClassWithSuper<Velto::SpringJoint>, nullptr,
                                    nullptr, nullptr);
}

// WheelCollider, RaycastCollider and ConstantForce: stored forms, kit shapes kept in step with setters and
// transform changes, and the constant force's fixed step.
#include "Runtime/Dynamics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Camera/LocalAABB.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// Lower limit for radius, suspension travel and mass, so the kit gets no zero size and no division
// by zero occurs.
const float kMinWheelValue = 0.00001f;
// Just below 0.4: the wake counter the wheel hands its body.
const float kWheelWakeCounter = 0.39999998f;
// The scene's second material: friction off, so the tire functions alone give the wheel's grip.
const NxMaterialIndex kWheelMaterialIndex = 2;

NxTireFunctionDesc TireFunction(const WheelFrictionCurve& curve)
{
    NxTireFunctionDesc f;
    f.extremumSlip = curve.extremumSlip;
    f.extremumValue = curve.extremumValue;
    f.asymptoteSlip = curve.asymptoteSlip;
    f.asymptoteValue = curve.asymptoteValue;
    f.stiffnessFactor = curve.stiffnessFactor;
    return f;
}

NxSpringDesc Suspension(const JointSpring& spring)
{
    NxSpringDesc desc;
    desc.spring = spring.spring;
    desc.damper = spring.damper;
    desc.targetValue = spring.targetPosition;
    return desc;
}

// Checks all nine rotation entries as well as the translation, since a bad quaternion can spoil
// the matrix while the position stays finite.
bool IsFinitePose(const NxMat34& pose)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(pose.M.m[r][c]))
                return false;
    return pose.t.isFinite();
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// WheelCollider

WheelCollider::WheelCollider(ObjectMemLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Center(0, 0, 0), m_Radius(1), m_SuspensionDistance(0.1f), m_Mass(1)
{
    // The kit's tire-function defaults until a reset or loading replaces them.
    m_ForwardFriction = m_SidewaysFriction = WheelFrictionCurve{1, 0.02f, 2, 0.01f, 1000000};
    m_SuspensionSpring.spring = 1;
}

template<class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    // Stored after the component fields: a wheel has no material and no trigger flag.
    Velto::Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius", kDynamicsSimpleMeta);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", kDynamicsSimpleMeta);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", kDynamicsSimpleMeta);
    transfer.Transfer(m_Mass, "m_Mass", kDynamicsSimpleMeta);
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
    transfer.Transfer(m_Enabled, "m_Enabled", static_cast<TransferMetaFlags>(257));
    transfer.Align();
    if (transfer.IsReading())
    {
        // Repairs non-finite numbers only. A negative radius or a mass of 0 passes through and is
        // dealt with where the value is handed to the kit, by GetGlobalRadius and by the mass
        // floor in Create and SetMass.
        RepairNonFinite(m_Center.x, 0, "WheelCollider", "m_Center.x");
        RepairNonFinite(m_Center.y, 0, "WheelCollider", "m_Center.y");
        RepairNonFinite(m_Center.z, 0, "WheelCollider", "m_Center.z");
        RepairNonFinite(m_Radius, 1, "WheelCollider", "m_Radius");
        RepairNonFinite(m_SuspensionDistance, 0.1f, "WheelCollider", "m_SuspensionDistance");
        RepairNonFinite(m_Mass, 1, "WheelCollider", "m_Mass");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

void WheelCollider::Reset()
{
    // Writes the fields alone; a live shape picks them up when AwakeFromLoad runs them through the
    // setters. SmartReset differs in using the setters directly.
    m_Center = Vector3f(0, 0, 0);
    m_Radius = 1;
    m_SuspensionDistance = 0.1f;
    m_SuspensionSpring = JointSpring{1, 0, 0};
    m_Mass = 1;
    m_ForwardFriction = m_SidewaysFriction = WheelFrictionCurve();
}

// Fits the wheel to the object's local bounds when it has any (from its renderer or mesh filter).
void WheelCollider::SmartReset()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), &bounds))
    {
        // The extent is half the box: bounds 1 unit high give a radius of 0.5 and a suspension
        // distance of 0.05.
        SetCenter(bounds.GetCenter());
        SetRadius(bounds.GetExtent().y);
        SetSuspensionDistance(0.1f * bounds.GetExtent().y);
    }
    else
    {
        SetCenter(Vector3f(0, 0, 0));
        SetRadius(1);
        SetSuspensionDistance(0.1f);
    }
    SetForwardFriction(WheelFrictionCurve());
    SetSidewaysFriction(WheelFrictionCurve());
}

// Null both when there is no shape and when the shape is not a wheel. The setters use it as their
// test for a live wheel, and otherwise just store the value for Create to read.
NxWheelShape* WheelCollider::Wheel() const
{
    return m_Shape ? m_Shape->isWheel() : nullptr;
}

// A sleeping body is not simulated, so without this a changed wheel would have no visible effect
// until something else woke the body.
void WheelCollider::WakeBody()
{
    if (m_Shape)
        m_Shape->getActor().wakeUp(kWheelWakeCounter);
}

// Uses the y scale alone, whatever x and z are. A radius of 0.5 under a y scale of -2 gives 1,
// since mirroring must not make it negative; a scale of 0 gives the floor of 0.00001.
float WheelCollider::GetGlobalRadius() const
{
    const float y = GetGameObject().GetTransform().GetWorldScaleLossy().y;
    return std::max(std::fabs(m_Radius * y), kMinWheelValue);
}

// Follows the same y scale and floor as the radius, so the wheel's size and travel stay in
// proportion: 0.1 under a scale of 3 gives 0.3.
float WheelCollider::GetGlobalSuspensionDistance() const
{
    const float y = GetGameObject().GetTransform().GetWorldScaleLossy().y;
    return std::max(std::fabs(m_SuspensionDistance * y), kMinWheelValue);
}

void WheelCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Without a shape there is nothing to push, as Create reads the fields itself.
    if (m_Shape)
    {
        // Stored values reach the live shape through the setters, which push even unchanged values.
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionDistance(m_SuspensionDistance);
        SetSuspensionSpring(m_SuspensionSpring);
        SetForwardFriction(m_ForwardFriction);
        SetSidewaysFriction(m_SidewaysFriction);
        SetMass(m_Mass);
    }
    Super::AwakeFromLoad(mode);
}

void WheelCollider::Create(const Rigidbody* ignoreBody)
{
    // Drops the old shape first, so building again does not leave two wheels on the body.
    if (m_Shape)
        Cleanup();
    NxWheelShapeDesc desc;
    desc.radius = GetGlobalRadius();
    desc.suspensionTravel = GetGlobalSuspensionDistance();
    desc.suspension = Suspension(m_SuspensionSpring);
    // The kit takes the inverse: a mass of 4 becomes 0.25. A mass below the floor, such as 0,
    // becomes 100000 instead of infinity.
    desc.inverseWheelMass = m_Mass < kMinWheelValue ? 1.0f / kMinWheelValue : 1.0f / m_Mass;
    // Both tire curves take slip velocity as their input, so the slip values of the friction
    // curves are speeds and not angles or ratios.
    desc.wheelFlags = NX_WF_INPUT_LAT_SLIPVELOCITY | NX_WF_INPUT_LNG_SLIPVELOCITY;
    desc.materialIndex = kWheelMaterialIndex;
    desc.longitudalTireForceFunction = TireFunction(m_ForwardFriction);
    desc.lateralTireForceFunction = TireFunction(m_SidewaysFriction);
    m_IsTrigger = false;
    // Unlike other colliders a wheel cannot stand alone. The old shape is already gone at this
    // point, so after this return m_Shape is empty and setters merely store values until a later
    // Create finds a body.
    if (!FindNewAttachedRigidbody(ignoreBody))
    {
        DebugStringToFile("WheelCollider requires an attached Rigidbody to function.", 0, "", __LINE__, kError,
                          GetInstanceID());
        return;
    }
    FinalizeCreate(desc, false, ignoreBody);
}

// Scale affects radius and travel; spring, mass and friction go to the kit unscaled.
void WheelCollider::ScaleChanged()
{
    if (NxWheelShape* wheel = Wheel())
    {
        wheel->setRadius(GetGlobalRadius());
        wheel->setSuspensionTravel(GetGlobalSuspensionDistance());
    }
}

bool WheelCollider::GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                           NxMat34& localPose)
{
    return GetRelativeToParentPositionAndRotationUtility(transform, bodyTransform, m_Center, localPose);
}

void WheelCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

void WheelCollider::TransformChanged(int changeMask)
{
    if (!m_Shape)
        return;
    // With a body the shape is placed relative to it; without one it gets a world pose. If no
    // valid relative pose can be computed, the shape keeps the one it had.
    if (Rigidbody* body = static_cast<Rigidbody*>(m_Shape->getActor().userData))
    {
        NxMat34 localPose;
        if (GetRelativeToParentPositionAndRotation(GetGameObject().GetTransform(), body->GetComponentTransform(),
                                                   localPose))
            m_Shape->setLocalPose(localPose);
    }
    else
        FetchPoseFromTransform();
    // The size is refreshed only for a scale change, while the pose above is recomputed on every
    // call.
    if (changeMask & Transform::kChangedScale)
        ScaleChanged();
    WakeBody();
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    // Moving the centre changes the pose and not the size, so the scale bit is left out.
    // TransformChanged also wakes the body.
    if (m_Shape)
        TransformChanged(Transform::kChangedPosition | Transform::kChangedRotation);
}

// The field keeps the unscaled radius and the kit gets the scaled one. Storing the scaled value
// would apply the scale again at the next ScaleChanged.
void WheelCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (NxWheelShape* wheel = Wheel())
    {
        wheel->setRadius(GetGlobalRadius());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance != m_SuspensionDistance)
        m_SuspensionDistance = distance;
    if (NxWheelShape* wheel = Wheel())
    {
        wheel->setSuspensionTravel(GetGlobalSuspensionDistance());
        WakeBody();
    }
}

// Like friction and mass, the spring is independent of the transform's scale, so ScaleChanged has
// no need to send it again.
void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    if (NxWheelShape* wheel = Wheel())
    {
        wheel->setSuspension(Suspension(m_SuspensionSpring));
        WakeBody();
    }
}

// The forward curve drives the kit's longitudinal function; the sideways curve drives the lateral
// one. Create uses the same pairing, and the two places must agree.
void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_ForwardFriction))
        m_ForwardFriction = curve;
    if (NxWheelShape* wheel = Wheel())
    {
        wheel->setLongitudalTireForceFunction(TireFunction(m_ForwardFriction));
        WakeBody();
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_SidewaysFriction))
        m_SidewaysFriction = curve;
    if (NxWheelShape* wheel = Wheel())
    {
        wheel->setLateralTireForceFunction(TireFunction(m_SidewaysFriction));
        WakeBody();
    }
}

void WheelCollider::SetMass(float mass)
{
    // A new mass of 0 is stored as 0.00001. A loaded 0 that AwakeFromLoad passes back equals
    // m_Mass and skips this clamp, which is why the floor is applied once more before the division
    // below.
    if (mass != m_Mass)
        m_Mass = std::max(mass, kMinWheelValue);
    if (NxWheelShape* wheel = Wheel())
    {
        wheel->setInverseWheelMass(1.0f / std::max(m_Mass, kMinWheelValue));
        WakeBody();
    }
}

// ---------------------------------------------------------------------------------------------------
// RaycastCollider

RaycastCollider::RaycastCollider(ObjectMemLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Center(0, 0, 0), m_Length(1)
{
}

template<class TransferFunction>
void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center", kDynamicsSimpleMeta);
    transfer.Transfer(m_Length, "m_Length", kDynamicsSimpleMeta);
    transfer.Align();
    if (transfer.IsReading())
    {
        // As with the wheel, this replaces non-finite values with the defaults; a negative length
        // is left for GetGlobalLength to turn positive.
        RepairNonFinite(m_Center.x, 0, "RaycastCollider", "m_Center.x");
        RepairNonFinite(m_Center.y, 0, "RaycastCollider", "m_Center.y");
        RepairNonFinite(m_Center.z, 0, "RaycastCollider", "m_Center.z");
        RepairNonFinite(m_Length, 1, "RaycastCollider", "m_Length");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)

void RaycastCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_Length = 1;
}

// Fits the ray to the object's local bounds when it has any: half the box's height, from its centre.
void RaycastCollider::SmartReset()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), &bounds))
    {
        // Length goes first because SetCenter recomputes the pose, and the pose depends on half
        // the length.
        SetLength(bounds.GetExtent().y);
        SetCenter(bounds.GetCenter());
        return;
    }
    SetLength(1);
    SetCenter(Vector3f(0, 0, 0));
}

void RaycastCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        // Keeps the same order as SmartReset: the pose computed by SetCenter must see the final
        // length.
        SetLength(m_Length);
        SetCenter(m_Center);
    }
    Super::AwakeFromLoad(mode);
}

// Scales by y, like the offset TransformPoint applies in CalculateTransform, so the ray's length
// and its middle stay consistent. A y scale of 0 gives 1e-5 and not an empty capsule.
float RaycastCollider::GetGlobalLength() const
{
    const float y = GetGameObject().GetTransform().GetWorldScaleLossy().y;
    return std::max(std::fabs(m_Length * y), 1e-5f);
}

void RaycastCollider::CalculateTransform(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetGameObject().GetTransform();
    // A capsule is placed by its middle, so it sits half a length below m_Center and the ray
    // starts at the centre. With centre y = 1 and length 2 the middle is at local y = 0 and the
    // ray spans y = 1 down to -1. The shift is made in local space so that the transform's scale
    // and rotation apply to it.
    position = transform.TransformPoint(Vector3f(m_Center.x, m_Center.y - m_Length / 2, m_Center.z));
    // A half turn about x, with w being the cosine of 90 degrees as a float gives it, almost 0. It
    // turns the capsule's y axis to point down the object's own y axis.
    rotation = transform.GetRotation() * Quaternionf(1, 0, 0, -4.371139e-8f);
}

void RaycastCollider::Create(const Rigidbody* ignoreBody)
{
    if (m_Shape)
        Collider::Cleanup();
    NxCapsuleShapeDesc desc;
    // Nearly a line for a solid ray and clearly thicker for a trigger. The radius is fixed here,
    // as ScaleChanged updates the height alone, so it is independent of the transform's scale.
    desc.radius = m_IsTrigger ? 0.05f : 1e-5f;
    desc.height = GetGlobalLength();
    // Makes the kit treat the capsule as a sphere swept along its y axis, which CalculateTransform
    // has turned downwards.
    desc.flags |= NX_SWEPT_SHAPE;
    FinalizeCreate(desc, true, ignoreBody);
}

void RaycastCollider::ScaleChanged()
{
    if (NxCapsuleShape* capsule = m_Shape ? m_Shape->isCapsule() : nullptr)
        capsule->setHeight(GetGlobalLength());
}

void RaycastCollider::SetLength(float length)
{
    m_Length = length;
    ScaleChanged();
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        TransformChanged(Transform::kChangedPosition | Transform::kChangedRotation);
}

// The first transform is not used: CalculateTransform reads this object's own, together with the
// centre and the length shift.
bool RaycastCollider::GetRelativeToParentPositionAndRotation(Transform&, Transform& bodyTransform,
                                                             NxMat34& localPose)
{
    Vector3f position;
    Quaternionf rotation;
    CalculateTransform(position, rotation);
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    const Quaternionf inverse = Inverse(bodyRotation);
    // Takes the world pose into the body's frame, undoing the body's position and then its
    // rotation. For an unrotated body at (0, 2, 0) a ray middle at (0, 3, 0) becomes (0, 1, 0).
    // The inverse has to stand on the left of the rotation product, since quaternion products do
    // not commute.
    localPose = PoseToNx(RotateVectorByQuat(inverse, position - bodyPosition), inverse * rotation);
    if (!IsFinitePose(localPose))
        return SayPoseNotFinite(bodyTransform);
    return true;
}

// For a shape whose actor has no Rigidbody; the world pose then goes to the shape directly.
void RaycastCollider::FetchPoseFromTransform()
{
    if (!m_Shape)
        return;
    Vector3f position;
    Quaternionf rotation;
    CalculateTransform(position, rotation);
    m_Shape->setGlobalPose(PoseToNx(position, rotation));
}

void RaycastCollider::TransformChanged(int changeMask)
{
    if (!m_Shape)
        return;
    // The actor's userData is the Rigidbody, or null for a shape without one. The cast relies on
    // nothing else being stored there for collider actors.
    if (Rigidbody* body = static_cast<Rigidbody*>(m_Shape->getActor().userData))
    {
        NxMat34 localPose;
        if (GetRelativeToParentPositionAndRotation(GetGameObject().GetTransform(), body->GetComponentTransform(),
                                                   localPose))
            m_Shape->setLocalPose(localPose);
    }
    else
        FetchPoseFromTransform();
    // Sends the new height after a scale change. In contrast to the wheel, the body is not woken
    // here.
    if (changeMask & Transform::kChangedScale)
        ScaleChanged();
}

// ---------------------------------------------------------------------------------------------------
// ConstantForce

ConstantForce::ConstantForce(ObjectMemLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Force(0, 0, 0), m_RelativeForce(0, 0, 0), m_Torque(0, 0, 0),
      m_RelativeTorque(0, 0, 0), m_FixedUpdateNode(this)
{
}

template<class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
    // One bad component clears its whole vector, so (1, NaN, 0) becomes (0, 0, 0) and not (1, 0,
    // 0). The other three vectors are judged separately and keep their values.
    if (transfer.IsReading())
        for (Vector3f* v : {&m_Force, &m_RelativeForce, &m_Torque, &m_RelativeTorque})
            if (!(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z)))
            {
                ErrorString("ConstantForce: a stored force or torque is not finite; using zero");
                *v = Vector3f(0, 0, 0);
            }
}

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0, 0, 0);
}

void ConstantForce::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void ConstantForce::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}

void ConstantForce::FixedUpdate()
{
    // Looked up in every fixed step and not cached, so a Rigidbody added or removed at run time
    // takes effect at the next step. While there is none, the error below is reported at each
    // step.
    Rigidbody* body = static_cast<Rigidbody*>(GetGameObject().QueryComponentImplementation(kRigidbodyClassID));
    if (!body)
    {
        DebugStringToFile("ConstantForce requires a Rigidbody component, but non is present.", 0, "", __LINE__,
                          kError, GetInstanceID());
        return;
    }
    // The plain calls take world axes and the relative ones the body's own axes, so
    // m_RelativeForce turns with the body while m_Force keeps its direction. All four act together
    // and add up.
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    body->AddTorque(m_Torque, 0);
    body->AddRelativeTorque(m_RelativeTorque, 0);
}

void RegisterClass_WheelCollider()
{
    RegisterInitializeClassCallback(kWheelColliderClassID, &RegisterClassWithSuper<WheelCollider>, nullptr, nullptr,
                                    nullptr);
}

void RegisterClass_RaycastCollider()
{
    RegisterInitializeClassCallback(kRaycastColliderClassID, &RegisterClassWithSuper<RaycastCollider>, nullptr,
                                    nullptr, nullptr);
}

void RegisterClass_ConstantForce()
{
    RegisterInitializeClassCallback(kConstantForceClassID, &RegisterClassWithSuper<ConstantForce>, nullptr, nullptr,
                                    nullptr);
}

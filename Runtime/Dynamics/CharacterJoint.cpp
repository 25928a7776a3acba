// CharacterJoint and ConfigurableJoint: stored forms, their hinge spaces and the six-axis descriptions.
#include "Runtime/Dynamics/CharacterJoint.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace Velto
{
namespace
{
// Angular limits pass through JointRadians because the kit expects radians; a linear limit is a
// distance and goes over unchanged.
NxJointLimitSoftDesc SoftLimit(const SoftJointLimit& limit, bool angular)
{
    NxJointLimitSoftDesc desc;
    desc.value = angular ? JointRadians(limit.limit) : limit.limit;
    desc.restitution = limit.bounciness;
    desc.spring = limit.spring;
    desc.damping = limit.damper;
    return desc;
}

NxJointDriveDesc Drive(const JointDrive& drive)
{
    NxJointDriveDesc desc;
    desc.driveType = NxU32(drive.mode);
    desc.spring = drive.positionSpring;
    desc.damping = drive.positionDamper;
    desc.forceLimit = drive.maximumForce;
    return desc;
}

// The twist pair, low first: when the low value exceeds the high one the two records trade places whole.
void SetTwist(NxD6JointDesc& desc, const SoftJointLimit& low, const SoftJointLimit& high)
{
    // A low limit of 70 with spring 5 and a high one of -20 with spring 0 reach the kit as low -20
    // with spring 0 and high 70 with spring 5. The component's own fields keep their order.
    desc.twistLimit.low = SoftLimit(low, true);
    desc.twistLimit.high = SoftLimit(high, true);
    if (desc.twistLimit.low.value > desc.twistLimit.high.value)
        std::swap(desc.twistLimit.low, desc.twistLimit.high);
}

// Changes this one bit and keeps the other joint flags, which matters when the description was
// read from a live joint.
void SetCollisionFlag(NxD6JointDesc& desc, bool value)
{
    if (value)
        desc.jointFlags |= NX_JF_COLLISION_ENABLED;
    else
        desc.jointFlags &= ~NxU32(NX_JF_COLLISION_ENABLED);
}

// Each CharacterJoint path that loads a description calls this first, so its three rotations are
// limited whatever the description read from the joint says.
void SetAngularLimited(NxD6JointDesc& desc)
{
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NX_D6JOINT_MOTION_LIMITED;
}

// One bad component replaces all three, since the remaining two no longer describe the stored
// vector: (1, NaN, 0) becomes the whole fallback.
void RepairVector(Vector3f& v, const Vector3f& fallback, const char* owner, const char* field)
{
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
        return;
    ErrorString(Format("%s: %s is not a finite vector; using (%g, %g, %g)", owner, field, fallback.x, fallback.y,
                       fallback.z));
    v = fallback;
}

// Keeps the stored number inside the kit's enum, because SetupD6Desc later casts it without a
// check.
void RepairMotion(int& motion, const char* field)
{
    if (motion >= NX_D6JOINT_MOTION_LOCKED && motion <= NX_D6JOINT_MOTION_FREE)
        return;
    ErrorString(Format("ConfigurableJoint: %s %d is not a motion; using free", field, motion));
    motion = NX_D6JOINT_MOTION_FREE;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// CharacterJoint

CharacterJoint::CharacterJoint(ObjectMemLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_SwingAxis(0, 1, 0), m_TargetRotation(0, 0, 0, 1), m_TargetAngularVelocity(0, 0, 0),
      m_ConfigurationSpace(0, 0, 0, 1), m_DriveType(0), m_DriveSpring(0), m_DriveDamper(0), m_DriveMaximumForce(0)
{
}

template<class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    // The fields shared by all joints are split around the ones below, so the order of these calls
    // is the stored order. The drive spring, damper and force are not stored; they hold what the
    // constructor or Reset gave them.
    JointTransferPre(transfer, true);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis", kDynamicsSimpleMeta);
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    JointTransferPost(transfer);
    if (transfer.IsReading())
        RepairVector(m_SwingAxis, Vector3f(0, 1, 0), "CharacterJoint", "m_SwingAxis");
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

void CharacterJoint::Reset()
{
    Super::Reset();
    // The default twist runs from -20 to 70 degrees, with 40 degrees for the first swing and none
    // for the second.
    m_LowTwistLimit = SoftJointLimit{-20, 0, 0, 0};
    m_HighTwistLimit = SoftJointLimit{70, 0, 0, 0};
    m_Swing1Limit = SoftJointLimit{40, 0, 0, 0};
    m_Swing2Limit = SoftJointLimit{0, 0, 0, 0};
    m_DriveSpring = 50;
    m_DriveDamper = 5;
    m_DriveMaximumForce = 20;
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    // Twist may lie on either side of zero, while a swing limit is an opening angle and cannot be
    // negative: -30 becomes 0. A low twist above the high one is left alone here, as SetTwist
    // orders the pair when it fills the description.
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    // The member is set first, because the axes in the description are worked out again from it.
    // Without a live joint only the member changes.
    ApplySetupAxesToDesc(1);
}

// Yields the anchor, twist axis and swing normal in world space. Although const, it also refreshes
// m_ConfigurationSpace, which UpdateTargetRotation reads, so a drive target set later is expressed
// in the frame of the latest call.
void CharacterJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = GetGameObject().GetTransform();
    // An axis shorter than about 0.003 has no usable direction to normalise, so X stands in for
    // it.
    Vector3f a = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1, 0, 0) : m_Axis;
    Vector3f s = m_SwingAxis;
    // Both vectors must be unit length and perpendicular, because the third basis axis below is
    // their plain cross product.
    OrthoNormalize(&a, &s);
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(a);
    normal = transform.TransformDirection(s);
    Matrix3x3f basis;
    basis.SetOrthoNormalBasisInverse(axis, normal, Cross(axis, normal));
    Quaternionf rotation;
    MatrixToQuaternion(basis, rotation);
    // Uses the object's rotation at the time of the call; turning the object later does not update
    // the stored value.
    m_ConfigurationSpace = rotation * Conjugate(transform.GetRotation());
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    // Without a joint the request is dropped, not kept for later, so Create sets its target only
    // once the joint exists.
    if (!m_Joint)
        return;
    const float length = Magnitude(rotation);
    // The drive needs a unit quaternion: (0, 0, 0, 2) becomes (0, 0, 0, 1). A length that is
    // nearly zero or not finite cannot be divided by, so the identity is used.
    m_TargetRotation = length < 0.00001f || !std::isfinite(length) ? Quaternionf(0, 0, 0, 1) : rotation / length;
    UpdateTargetRotation();
}

void CharacterJoint::UpdateTargetRotation()
{
    NxD6Joint* joint = m_Joint ? m_Joint->isD6Joint() : nullptr;
    if (!joint)
        return;
    const Quaternionf& c = m_ConfigurationSpace;
    // Carries the inverse of the target into the joint's own frame by conjugating it with c. An
    // identity target stays the identity whatever c is, and with c at the identity the result is
    // just the inverse target.
    joint->setDriveOrientation(QuatToNx(c * Conjugate(m_TargetRotation) * Conjugate(c)));
}

void CharacterJoint::SetEnableCollision(bool value)
{
    if (NxD6Joint* joint = m_Joint ? m_Joint->isD6Joint() : nullptr)
    {
        NxD6JointDesc desc;
        // Reads the joint's present description first, so loading it back keeps the limits, drives
        // and anchors and changes only what is set in between.
        joint->saveToDesc(desc);
        SetAngularLimited(desc);
        SetCollisionFlag(desc, value);
        joint->loadFromDesc(desc);
    }
    // Runs with or without a kit joint, so the base class hears of the setting in both cases.
    Super::SetEnableCollision(value);
}

void CharacterJoint::ApplySetupAxesToDesc(int flags)
{
    GameObject* go = GetGameObjectPtr();
    NxD6Joint* joint = m_Joint ? m_Joint->isD6Joint() : nullptr;
    // An inactive object or a missing kit joint has nothing to update; the new axis stays in the
    // member.
    if (!go || !go->IsActive() || !joint)
        return;
    NxD6JointDesc desc;
    joint->saveToDesc(desc);
    SetAngularLimited(desc);
    SetupAxes(desc, flags);
    joint->loadFromDesc(desc);
}

// Fills a six-axis description from the fields, lets the base class complete it, then loads it
// into the existing joint or makes a new one. It can be called again at any time to push changed
// fields to a live joint.
void CharacterJoint::Create()
{
    NxScene* scene = GetDynamicsScene();
    if (!scene)
        return;
    NxD6JointDesc desc;
    NxD6Joint* live = m_Joint ? m_Joint->isD6Joint() : nullptr;
    // A simulating joint supplies the starting values, so settings not written below survive the
    // update. Otherwise the description starts from the kit's defaults.
    if (live && live->getState() == NX_JS_SIMULATING)
        live->saveToDesc(desc);
    // The two bodies cannot move apart at the anchor; only the three rotations have play.
    desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
    SetTwist(desc, m_LowTwistLimit, m_HighTwistLimit);
    desc.swing1Limit = SoftLimit(m_Swing1Limit, true);
    desc.swing2Limit = SoftLimit(m_Swing2Limit, true);
    SetAngularLimited(desc);
    desc.driveAngularVelocity = Vec3ToNx(m_TargetAngularVelocity);
    desc.flags = NX_D6JOINT_SLERP_DRIVE;
    NxJointDriveDesc drive;
    drive.driveType = m_DriveType;
    drive.spring = m_DriveSpring;
    drive.damping = m_DriveDamper;
    drive.forceLimit = m_DriveMaximumForce;
    // The slerp flag selects the single drive over the swing and twist pair; all three slots get
    // the same values, so they agree.
    desc.swingDrive = desc.twistDrive = desc.slerpDrive = drive;
    // When the base class refuses, nothing is loaded or created and an existing joint stays as it
    // was.
    if (!FinalizeCreateImpl(desc, false))
        return;
    // An existing joint is updated in place, so its kit pointer stays valid. A new one stores this
    // component as an Object pointer, and whoever reads userData must cast it back to that same
    // type.
    if (NxD6Joint* joint = m_Joint ? m_Joint->isD6Joint() : nullptr)
        joint->loadFromDesc(desc);
    else if ((m_Joint = scene->createJoint(desc)))
        m_Joint->userData = static_cast<Object*>(this);
    // Comes last because SetTargetRotation does nothing without a joint. The drive starts out
    // aiming at the object's present rotation.
    SetTargetRotation(GetGameObject().GetTransform().GetRotation());
}

// ---------------------------------------------------------------------------------------------------
// ConfigurableJoint

ConfigurableJoint::ConfigurableJoint(ObjectMemLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_XMotion(2), m_YMotion(2), m_ZMotion(2), m_AngularXMotion(2), m_AngularYMotion(2),
      m_AngularZMotion(2), m_TargetPosition(0, 0, 0), m_TargetVelocity(0, 0, 0), m_TargetRotation(0, 0, 0, 1),
      m_TargetAngularVelocity(0, 0, 0), m_RotationDriveMode(0), m_ProjectionMode(0), m_ProjectionDistance(0.1f),
      m_ProjectionAngle(5), m_ConfiguredInWorldSpace(false), m_SwapBodies(false), m_SecondaryAxis(0, 0, 0)
{
}

template<class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    // Same split as in CharacterJoint: shared fields go before and after the joint's own, and the
    // order of the calls is the stored order.
    JointTransferPre(transfer, true);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    transfer.Transfer(m_XMotion, "m_XMotion");
    transfer.Transfer(m_YMotion, "m_YMotion");
    transfer.Transfer(m_ZMotion, "m_ZMotion");
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
    transfer.Transfer(m_LinearLimit, "m_LinearLimit");
    transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
    transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
    transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
    transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    // The two one-byte flags above leave the stream off a four-byte boundary; this pads it before
    // the remaining shared fields.
    transfer.Align();
    JointTransferPost(transfer);
    if (transfer.IsReading())
        RepairStoredValues();
}

IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::RepairStoredValues()
{
    const char* owner = "ConfigurableJoint";
    RepairVector(m_SecondaryAxis, Vector3f(0, 1, 0), owner, "m_SecondaryAxis");
    RepairVector(m_TargetPosition, Vector3f(0, 0, 0), owner, "m_TargetPosition");
    RepairVector(m_TargetVelocity, Vector3f(0, 0, 0), owner, "m_TargetVelocity");
    RepairVector(m_TargetAngularVelocity, Vector3f(0, 0, 0), owner, "m_TargetAngularVelocity");
    const Quaternionf& q = m_TargetRotation;
    // One bad component discards the whole rotation, as the other three mean nothing without it.
    if (!(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)))
    {
        ErrorString("ConfigurableJoint: m_TargetRotation is not a finite rotation; using the identity");
        m_TargetRotation = Quaternionf(0, 0, 0, 1);
    }
    RepairMotion(m_XMotion, "m_XMotion");
    RepairMotion(m_YMotion, "m_YMotion");
    RepairMotion(m_ZMotion, "m_ZMotion");
    RepairMotion(m_AngularXMotion, "m_AngularXMotion");
    RepairMotion(m_AngularYMotion, "m_AngularYMotion");
    RepairMotion(m_AngularZMotion, "m_AngularZMotion");
    RepairNonFinite(m_ProjectionDistance, 0.1f, owner, "m_ProjectionDistance");
    RepairNonFinite(m_ProjectionAngle, 5, owner, "m_ProjectionAngle");
}

void ConfigurableJoint::Reset()
{
    Super::Reset();
    // Differs from the constructor, which leaves this axis at zero; the other values set there are
    // repeated here.
    m_SecondaryAxis = Vector3f(0, 1, 0);
    m_XMotion = m_YMotion = m_ZMotion = 2;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = 2;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f(0, 0, 0);
    m_XDrive = m_YDrive = m_ZDrive = JointDrive();
    m_TargetRotation = Quaternionf(0, 0, 0, 1);
    m_RotationDriveMode = 0;
    m_AngularXDrive = m_AngularYZDrive = m_SlerpDrive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    // As in CharacterJoint, the axes are derived from the member, so it has to be set before this
    // call.
    ApplySetupAxesToDesc(1);
}

void ConfigurableJoint::ApplySetupAxesToDesc(int flags)
{
    GameObject* go = GetGameObjectPtr();
    NxD6Joint* joint = m_Joint ? m_Joint->isD6Joint() : nullptr;
    if (!go || !go->IsActive() || !joint)
        return;
    NxD6JointDesc desc;
    joint->saveToDesc(desc);
    // The motions read from the joint are left as they are, unlike in CharacterJoint, because here
    // each one is a setting of its own.
    SetupAxes(desc, flags);
    joint->loadFromDesc(desc);
}

void ConfigurableJoint::SetEnableCollision(bool value)
{
    // Only a six-axis joint that exists is edited; its other settings come back unchanged from the
    // saved description.
    if (NxD6Joint* joint = m_Joint ? m_Joint->isD6Joint() : nullptr)
    {
        NxD6JointDesc desc;
        joint->saveToDesc(desc);
        SetCollisionFlag(desc, value);
        joint->loadFromDesc(desc);
    }
    Super::SetEnableCollision(value);
}

void ConfigurableJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = GetGameObject().GetTransform();
    // Guards the normalisation below: an axis of nearly zero length is replaced by X.
    Vector3f a = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1, 0, 0) : m_Axis;
    Vector3f s = m_SecondaryAxis;
    OrthoNormalize(&a, &s);
    anchor = transform.TransformPoint(m_Anchor);
    // In world-space mode the axes are already world directions and do not turn with the object.
    // The anchor is local in both modes.
    axis = m_ConfiguredInWorldSpace ? a : transform.TransformDirection(a);
    normal = m_ConfiguredInWorldSpace ? s : transform.TransformDirection(s);
}

// Writes the settings but not the anchors, axes or bodies, which FinalizeCreateD6 adds. The X
// rotation is the kit's twist, Y its first swing and Z its second.
void ConfigurableJoint::SetupD6Desc(NxD6JointDesc& desc) const
{
    desc.xMotion = NxD6JointMotion(m_XMotion);
    desc.yMotion = NxD6JointMotion(m_YMotion);
    desc.zMotion = NxD6JointMotion(m_ZMotion);
    desc.twistMotion = NxD6JointMotion(m_AngularXMotion);
    desc.swing1Motion = NxD6JointMotion(m_AngularYMotion);
    desc.swing2Motion = NxD6JointMotion(m_AngularZMotion);
    // One distance limit serves all three linear axes, and it applies to those whose motion is set
    // to limited.
    desc.linearLimit = SoftLimit(m_LinearLimit, false);
    desc.swing1Limit = SoftLimit(m_AngularYLimit, true);
    desc.swing2Limit = SoftLimit(m_AngularZLimit, true);
    // A low limit above the high one is swapped on the way into the description.
    SetTwist(desc, m_LowAngularXLimit, m_HighAngularXLimit);
    desc.xDrive = Drive(m_XDrive);
    desc.yDrive = Drive(m_YDrive);
    desc.zDrive = Drive(m_ZDrive);
    // The kit has a single swing drive, so Y and Z share these values.
    desc.swingDrive = Drive(m_AngularYZDrive);
    desc.twistDrive = Drive(m_AngularXDrive);
    desc.slerpDrive = Drive(m_SlerpDrive);
    desc.projectionMode = NxU32(m_ProjectionMode);
    desc.projectionDistance = m_ProjectionDistance;
    desc.projectionAngle = JointRadians(m_ProjectionAngle);
    // Any non-zero mode selects the slerp drive; mode 0 leaves rotation to the separate swing and
    // twist drives.
    desc.flags = m_RotationDriveMode != 0 ? NX_D6JOINT_SLERP_DRIVE : 0;
    desc.drivePosition = Vec3ToNx(m_TargetPosition);
    desc.driveOrientation = QuatToNx(m_TargetRotation);
    desc.driveLinearVelocity = Vec3ToNx(m_TargetVelocity);
    desc.driveAngularVelocity = Vec3ToNx(m_TargetAngularVelocity);
}

// Takes a description filled by SetupD6Desc, lets the base class complete it, then updates,
// replaces or creates the kit joint.
void ConfigurableJoint::FinalizeCreateD6(NxD6JointDesc& desc)
{
    if (!FinalizeCreateImpl(desc, m_SwapBodies))
        return;
    // Index 0 and 1 belong to the two bodies, so when these trade places their anchors, axes and
    // normals must follow, or each frame would sit on the wrong body.
    if (m_SwapBodies)
    {
        std::swap(desc.localNormal[0], desc.localNormal[1]);
        std::swap(desc.localAxis[0], desc.localAxis[1]);
        std::swap(desc.localAnchor[0], desc.localAnchor[1]);
    }
    // The caller must have made sure that a scene exists, as Create does.
    NxScene* scene = GetDynamicsScene();
    if (NxD6Joint* joint = m_Joint ? m_Joint->isD6Joint() : nullptr)
    {
        joint->loadFromDesc(desc);
        if (joint->getState() != NX_JS_BROKEN)
            return;
        // A broken joint takes no description: a new one replaces it.
        Cleanup();
    }
    // Reached with no six-axis joint, or after a broken one was cleaned up. If the kit refuses,
    // m_Joint is null and userData is not touched.
    if ((m_Joint = scene->createJoint(desc)))
        m_Joint->userData = static_cast<Object*>(this);
}

void ConfigurableJoint::Create()
{
    if (!GetDynamicsScene())
        return;
    NxD6JointDesc desc;
    NxD6Joint* live = m_Joint ? m_Joint->isD6Joint() : nullptr;
    // Only a simulating joint is read back. SetupD6Desc then overwrites its part, and the rest
    // keeps the live values.
    if (live && live->getState() == NX_JS_SIMULATING)
        live->saveToDesc(desc);
    SetupD6Desc(desc);
    FinalizeCreateD6(desc);
}
} // namespace Velto

void RegisterClass_CharacterJoint()
{
    // No class initialiser is passed, unlike for CharacterController, which needs one to register
    // its message handler.
    RegisterInitializeClassCallback(kCharacterJointClassID, &RegisterClassWithSuper<Velto::CharacterJoint>, nullptr,
                                    nullptr, nullptr);
}

void RegisterClass_ConfigurableJoint()
{
    RegisterInitializeClassCallback(kConfigurableJointClassID, &RegisterClassWithSuper<Velto::ConfigurableJoint>,
                                    nullptr, nullptr, nullptr);
}

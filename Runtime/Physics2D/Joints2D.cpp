// The concrete 2D joints: stored forms, clamps, and the core joint definition each one builds.
#include "Runtime/Physics2D/Joints2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "External/Box2D/Box2D/Dynamics/Joints/b2DistanceJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2PrismaticJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RevoluteJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RopeJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2WheelJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
// The common bound for the magnitude of distances, speeds, forces, angles and frequencies.
// Infinite values are clamped to it as well.
const float kJointLimit2D = 1000000.0f;

// Clamps with NaN going to the lower bound, so damaged data never reaches the core.
float ClampJointValue2D(float value, float lo, float hi)
{
    // The min and max below would let a NaN through, because each comparison with it is false and
    // returns the first argument.
    if (std::isnan(value))
        return lo;
    return std::min(std::max(value, lo), hi);
}

// The sign of the speed gives the motor's direction, so its range is symmetric, while the force
// cannot be negative. A NaN force becomes 0 and thus a motor without strength.
void ClampMotor2D(JointMotor2D& motor)
{
    motor.m_MotorSpeed = ClampJointValue2D(motor.m_MotorSpeed, -kJointLimit2D, kJointLimit2D);
    motor.m_MaximumMotorForce = ClampJointValue2D(motor.m_MaximumMotorForce, 0.0f, kJointLimit2D);
}

// A template because the Box2D definitions share these two fields by name but not through their
// common base. Each anchor is in the local frame of its own body.
template<class Def>
void SetJointAnchors2D(Def& def, const Vector2f& a, const Vector2f& b)
{
    def.localAnchorA.Set(a.x, a.y);
    def.localAnchorB.Set(b.x, b.y);
}
} // namespace

// ---- DistanceJoint2D --------------------------------------------------------------------------------

DistanceJoint2D::DistanceJoint2D(ObjectMemLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Distance(1.0f), m_MaxDistanceOnly(false)
{
}

template<class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Box2D advises against zero or very short lengths for distance joints, so the lower bound
    // stays above zero.
    m_Distance = ClampJointValue2D(m_Distance, 0.005f, kJointLimit2D);
}

void DistanceJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::Create()
{
    if (!CanCreate(false))
        return;
    // The flag decides the core joint's type: a rope joint only stops the anchors from moving
    // further apart than the distance, while a distance joint also keeps them from coming closer.
    // Code that casts GetJoint() for this class must therefore check the flag first.
    if (m_MaxDistanceOnly)
    {
        b2RopeJointDef def;
        SetJointAnchors2D(def, ScaledAnchorA(), ScaledAnchorB());
        def.maxLength = m_Distance;
        FinalizeCreateJoint(&def);
        return;
    }
    b2DistanceJointDef def;
    SetJointAnchors2D(def, ScaledAnchorA(), ScaledAnchorB());
    def.length = m_Distance;
    // A frequency of 0 turns off Box2D's spring behaviour and makes the length rigid; the damping
    // ratio then has no effect.
    def.frequencyHz = 0.0f;
    def.dampingRatio = 1.0f;
    FinalizeCreateJoint(&def);
}

// ---- SpringJoint2D ----------------------------------------------------------------------------------

SpringJoint2D::SpringJoint2D(ObjectMemLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Distance(1.0f), m_DampingRatio(0.0f), m_Frequency(1.0f)
{
}

template<class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // These ranges match those in the setters below, so loaded and scripted values obey the same
    // limits.
    m_Distance = ClampJointValue2D(m_Distance, 0.005f, kJointLimit2D);
    m_Frequency = ClampJointValue2D(m_Frequency, 0.0f, kJointLimit2D);
    m_DampingRatio = ClampJointValue2D(m_DampingRatio, 0.0f, 1.0f);
}

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::Create()
{
    if (!CanCreate(false))
        return;
    b2DistanceJointDef def;
    SetJointAnchors2D(def, ScaledAnchorA(), ScaledAnchorB());
    def.length = m_Distance;
    // The same core joint as the rigid distance joint, made soft by a frequency above 0. At
    // exactly 0, which the clamp permits, the spring becomes a rigid rod.
    def.frequencyHz = m_Frequency;
    def.dampingRatio = m_DampingRatio;
    FinalizeCreateJoint(&def);
}

// Changes the live joint in place, which keeps its solver state, where a changed anchor needs a
// rebuild. The cast holds because Create makes no other joint type for this class.
void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = ClampJointValue2D(distance, 0.005f, kJointLimit2D);
    if (GetJoint())
        static_cast<b2DistanceJoint*>(GetJoint())->SetLength(m_Distance);
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    // A ratio of 1.5 is stored and applied as 1, which is critical damping.
    m_DampingRatio = ClampJointValue2D(ratio, 0.0f, 1.0f);
    if (GetJoint())
        static_cast<b2DistanceJoint*>(GetJoint())->SetDampingRatio(m_DampingRatio);
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampJointValue2D(frequency, 0.0f, kJointLimit2D);
    if (GetJoint())
        static_cast<b2DistanceJoint*>(GetJoint())->SetFrequency(m_Frequency);
}

// ---- HingeJoint2D -----------------------------------------------------------------------------------

HingeJoint2D::HingeJoint2D(ObjectMemLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_UseMotor(false), m_UseLimits(false), m_HasReferenceAngle(false),
      m_ReferenceAngle(0.0f)
{
}

// The reference angle is not part of the stored data, so a freshly loaded hinge takes its zero
// from the pose of the bodies when the joint is built.
template<class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor2D(m_Motor);
    // The limits are clamped one by one but not put in order here; Create orders its own copies,
    // so the stored pair stays as entered.
    m_AngleLimits.m_LowerAngle = ClampJointValue2D(m_AngleLimits.m_LowerAngle, -kJointLimit2D, kJointLimit2D);
    m_AngleLimits.m_UpperAngle = ClampJointValue2D(m_AngleLimits.m_UpperAngle, -kJointLimit2D, kJointLimit2D);
}

void HingeJoint2D::Reset()
{
    // The base Reset calls the virtual Cleanup(true), which clears the remembered reference angle,
    // so it needs no line here.
    Super::Reset();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimits2D();
}

// Carries the hinge's zero angle across a rebuild. Suppose a hinge limited to -10 to 10 degrees
// has swung by 8 when its anchor changes: without the saved angle, the new joint would take the
// swung pose as zero and allow a swing to 18. When there is no joint and nothing is to be
// forgotten, an angle saved earlier stays valid.
void HingeJoint2D::Cleanup(bool forget)
{
    if (forget)
        m_HasReferenceAngle = false;
    else if (GetJoint())
    {
        // The angle has to be read before the base Cleanup destroys the joint.
        m_ReferenceAngle = static_cast<b2RevoluteJoint*>(GetJoint())->GetReferenceAngle();
        m_HasReferenceAngle = true;
    }
    Super::Cleanup(forget);
}

void HingeJoint2D::Create()
{
    if (!CanCreate(false))
        return;
    b2RevoluteJointDef def;
    SetJointAnchors2D(def, ScaledAnchorA(), ScaledAnchorB());
    // The bodies are needed already here, ahead of FinalizeCreateJoint, because the reference
    // angle is computed from their rotations.
    b2Body* bodyB = FetchBodyB();
    b2Body* bodyA = FetchBodyA();
    // Box2D measures the joint angle as B's rotation minus A's minus this reference. A first build
    // thus starts at angle 0, while a rebuild continues from the old zero.
    if (m_HasReferenceAngle)
        def.referenceAngle = m_ReferenceAngle;
    else if (bodyA && bodyB)
        def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
    def.enableLimit = m_UseLimits;
    def.lowerAngle = m_AngleLimits.m_LowerAngle * kJointDegreesToRadians2D;
    def.upperAngle = m_AngleLimits.m_UpperAngle * kJointDegreesToRadians2D;
    // Box2D expects the lower limit not to exceed the upper. Stored limits of 90 and -45 degrees
    // become about -0.785 and 1.571 radians.
    if (def.lowerAngle > def.upperAngle)
        std::swap(def.lowerAngle, def.upperAngle);
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_Motor.m_MotorSpeed * kJointDegreesToRadians2D;
    // For a hinge the stored force acts as a torque and is passed on without conversion; only the
    // speed changes from degrees to radians.
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    FinalizeCreateJoint(&def);
}

// ---- SliderJoint2D ----------------------------------------------------------------------------------

SliderJoint2D::SliderJoint2D(ObjectMemLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Angle(0.0f), m_UseMotor(false), m_UseLimits(false),
      m_HasReferenceAngle(false), m_ReferenceAngle(0.0f)
{
}

template<class TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
}

IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor2D(m_Motor);
    JointTranslationLimits2D& limits = m_TranslationLimits;
    limits.m_LowerTranslation = ClampJointValue2D(limits.m_LowerTranslation, -kJointLimit2D, kJointLimit2D);
    limits.m_UpperTranslation = ClampJointValue2D(limits.m_UpperTranslation, -kJointLimit2D, kJointLimit2D);
    // Comes after both clamps, so neither value is NaN. A lower limit of 3 with an upper limit of
    // 1 becomes 3 and 3, which pins the slider at one position.
    limits.m_UpperTranslation = std::max(limits.m_UpperTranslation, limits.m_LowerTranslation);
    m_Angle = ClampJointValue2D(m_Angle, -kJointLimit2D, kJointLimit2D);
}

void SliderJoint2D::Reset()
{
    // As with the hinge, the base Reset reaches this class's Cleanup(true) and drops the
    // remembered angle.
    Super::Reset();
    m_Angle = 0.0f;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

// A slider holds the relative rotation of its bodies at the reference angle. Taking that angle
// afresh on each rebuild would turn any small rotation error of the moment into the new target, so
// it is saved from the old joint before that is destroyed.
void SliderJoint2D::Cleanup(bool forget)
{
    if (forget)
        m_HasReferenceAngle = false;
    else if (GetJoint())
    {
        m_ReferenceAngle = static_cast<b2PrismaticJoint*>(GetJoint())->GetReferenceAngle();
        m_HasReferenceAngle = true;
    }
    Super::Cleanup(forget);
}

void SliderJoint2D::Create()
{
    if (!CanCreate(false))
        return;
    b2PrismaticJointDef def;
    SetJointAnchors2D(def, ScaledAnchorA(), ScaledAnchorB());
    const float a = m_Angle * kJointDegreesToRadians2D;
    // A unit vector in body A's local frame, so the axis turns with that body. An angle of 0 gives
    // (1, 0) and 90 degrees gives (0, 1).
    def.localAxisA.Set(std::cos(a), std::sin(a));
    b2Body* bodyB = FetchBodyB();
    b2Body* bodyA = FetchBodyA();
    // On a first build the present relative rotation is what the slider will hold; on a rebuild it
    // is the remembered one.
    if (m_HasReferenceAngle)
        def.referenceAngle = m_ReferenceAngle;
    else if (bodyA && bodyB)
        def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
    def.enableLimit = m_UseLimits;
    // Translations enter the core as stored, without the scale that is applied to the anchors.
    def.lowerTranslation = m_TranslationLimits.m_LowerTranslation;
    def.upperTranslation = m_TranslationLimits.m_UpperTranslation;
    // Puts limits in order that were set without going through CheckConsistency: 3 and 1 become 1
    // and 3 here, rather than 3 and 3.
    if (def.lowerTranslation > def.upperTranslation)
        std::swap(def.lowerTranslation, def.upperTranslation);
    def.enableMotor = m_UseMotor;
    def.maxMotorForce = m_Motor.m_MaximumMotorForce;
    // Converted like the hinge's angular speed, as stored data expects.
    def.motorSpeed = m_Motor.m_MotorSpeed * kJointDegreesToRadians2D;
    FinalizeCreateJoint(&def);
}

// ---- WheelJoint2D -----------------------------------------------------------------------------------

WheelJoint2D::WheelJoint2D(ObjectMemLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_UseMotor(false)
{
}

template<class TransferFunction>
void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}

IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor2D(m_Motor);
    m_Suspension.m_DampingRatio = ClampJointValue2D(m_Suspension.m_DampingRatio, 0.0f, 1.0f);
    m_Suspension.m_Frequency = ClampJointValue2D(m_Suspension.m_Frequency, 0.0f, kJointLimit2D);
    m_Suspension.m_Angle = ClampJointValue2D(m_Suspension.m_Angle, -kJointLimit2D, kJointLimit2D);
}

void WheelJoint2D::Reset()
{
    Super::Reset();
    // The defaults come from the struct's own initialisers, so changing them there also changes
    // what Reset restores.
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

void WheelJoint2D::Create()
{
    // Unlike the other joints here, a wheel needs an assigned connected body; with none it gets no
    // joint instead of being attached to the ground.
    if (!CanCreate(true))
        return;
    b2WheelJointDef def;
    SetJointAnchors2D(def, ScaledAnchorA(), ScaledAnchorB());
    // The default of 90 degrees gives about 1.5708 radians, so the suspension moves along body A's
    // local y axis, (0, 1).
    const float a = m_Suspension.m_Angle / 360.0f * 2.0f * 3.1415927f;
    def.localAxisA.Set(std::cos(a), std::sin(a));
    def.enableMotor = m_UseMotor;
    // The motor turns the wheel about its anchor, so the stored force is used as a torque.
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.motorSpeed = m_Motor.m_MotorSpeed * kJointDegreesToRadians2D;
    // In a Box2D wheel joint a frequency of 0 means no suspension spring at all, not a rigid one
    // as in a distance joint.
    def.frequencyHz = m_Suspension.m_Frequency;
    def.dampingRatio = m_Suspension.m_DampingRatio;
    FinalizeCreateJoint(&def);
}

// ---- Registration -----------------------------------------------------------------------------------

void RegisterClass_SpringJoint2D()
{
    // The class id and the template argument must name the same class, here and in the
    // registrations that follow. The last three callback slots are left empty.
    RegisterInitializeClassCallback(kSpringJoint2DClassID, &RegisterClassWithSuper<SpringJoint2D>, nullptr, nullptr,
                                    nullptr);
}

void RegisterClass_DistanceJoint2D()
{
    RegisterInitializeClassCallback(kDistanceJoint2DClassID, &RegisterClassWithSuper<DistanceJoint2D>, nullptr,
                                    nullptr, nullptr);
}

void RegisterClass_HingeJoint2D()
{
    RegisterInitializeClassCallback(kHingeJoint2DClassID, &RegisterClassWithSuper<HingeJoint2D>, nullptr, nullptr,
                                    nullptr);
}

void RegisterClass_SliderJoint2D()
{
    RegisterInitializeClassCallback(kSliderJoint2DClassID, &RegisterClassWithSuper<SliderJoint2D>, nullptr, nullptr,
                                    nullptr);
}

void RegisterClass_WheelJoint2D()
{
    RegisterInitializeClassCallback(kWheelJoint2DClassID, &RegisterClassWithSuper<WheelJoint2D>, nullptr, nullptr,
                                    nullptr);
}

// The five concrete 2D joint components. Each stores its settings in author units (degrees, hertz) and
// turns them into one core joint definition in Create().
#pragma once

#include "Runtime/Physics2D/Joint2D.h"

// Public fields here are plain data: assigning one runs no code, so the new value reaches the core
// joint only when Create() builds a definition from it.
class DistanceJoint2D : public AnchoredJoint2D
{
public:
    // Redeclared in each joint so that Super names the direct base; otherwise the name would
    // resolve to the base's own Super and skip a level.
    typedef AnchoredJoint2D Super;
    DECLARE_OBJECT_SERIALIZE()
    DistanceJoint2D(ObjectMemLabel label, ObjectCreationMode mode);
    // Gives the class ID at compile time without an object. GetClassIDVirtualInternal gives it for
    // an object held through a base pointer, so both must return the same constant.
    static constexpr int GetClassIDStatic() { return kDistanceJoint2DClassID; }
    int GetClassIDVirtualInternal() const override { return kDistanceJoint2DClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void Create() override;

    float m_Distance;
    bool m_MaxDistanceOnly;
};

class SpringJoint2D : public AnchoredJoint2D
{
public:
    typedef AnchoredJoint2D Super;
    DECLARE_OBJECT_SERIALIZE()
    SpringJoint2D(ObjectMemLabel label, ObjectCreationMode mode);
    static constexpr int GetClassIDStatic() { return kSpringJoint2DClassID; }
    int GetClassIDVirtualInternal() const override { return kSpringJoint2DClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void Create() override;

    // These reach the live joint without re-creating it or waking the bodies.
    float GetDistance() const { return m_Distance; }
    // Use the three setters rather than the public fields when a live joint has to follow the
    // change; assigning m_Distance directly bypasses them.
    void SetDistance(float distance);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);

    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
};

class HingeJoint2D : public AnchoredJoint2D
{
public:
    typedef AnchoredJoint2D Super;
    DECLARE_OBJECT_SERIALIZE()
    HingeJoint2D(ObjectMemLabel label, ObjectCreationMode mode);
    static constexpr int GetClassIDStatic() { return kHingeJoint2DClassID; }
    int GetClassIDVirtualInternal() const override { return kHingeJoint2DClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void Create() override;
    // Among the five joints, only the hinge and the slider override Cleanup, and they are also the
    // two that hold a reference angle.
    void Cleanup(bool forget) override;

    bool m_UseMotor;
    // Kept apart from m_UseMotor, so the motor settings can be held while the motor is off; the
    // limits and their flag are paired the same way.
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointAngleLimits2D m_AngleLimits;

private:
    // A separate flag is needed because 0 is a valid angle and so can't mark m_ReferenceAngle as
    // unset.
    bool m_HasReferenceAngle;
    float m_ReferenceAngle;
};

class SliderJoint2D : public AnchoredJoint2D
{
public:
    typedef AnchoredJoint2D Super;
    DECLARE_OBJECT_SERIALIZE()
    SliderJoint2D(ObjectMemLabel label, ObjectCreationMode mode);
    static constexpr int GetClassIDStatic() { return kSliderJoint2DClassID; }
    int GetClassIDVirtualInternal() const override { return kSliderJoint2DClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void Create() override;
    void Cleanup(bool forget) override;

    float m_Angle;
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    // The slider's limits are distances along its axis, whereas the hinge's are angles, hence the
    // different type under a similar name.
    JointTranslationLimits2D m_TranslationLimits;

private:
    bool m_HasReferenceAngle;
    float m_ReferenceAngle;
};

class WheelJoint2D : public AnchoredJoint2D
{
public:
    typedef AnchoredJoint2D Super;
    DECLARE_OBJECT_SERIALIZE()
    WheelJoint2D(ObjectMemLabel label, ObjectCreationMode mode);
    static constexpr int GetClassIDStatic() { return kWheelJoint2DClassID; }
    int GetClassIDVirtualInternal() const override { return kWheelJoint2DClassID; }
    void CheckConsistency() override;
    void Reset() override;
    void Create() override;

    JointSuspension2D m_Suspension;
    bool m_UseMotor;
    JointMotor2D m_Motor;
};

void RegisterClass_SpringJoint2D();
void RegisterClass_DistanceJoint2D();
void RegisterClass_HingeJoint2D();
void RegisterClass_SliderJoint2D();
void RegisterClass_WheelJoint2D();

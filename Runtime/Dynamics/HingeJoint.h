// HingeJoint turns the bodies about one axis through the anchor (the kit's revolute joint) with an optional
// limit, motor and spring; FixedJoint glues them (the kit's six-axis joint with every motion locked). Both
// are built but left out of the classes the engine registers at start-up: tests register them.
#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointStructs.h"

class NxRevoluteJointDesc;

namespace Velto
{
class HingeJoint : public Joint
{
public:
    typedef Joint Super;
    HingeJoint(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kHingeJointClassID; }
    int GetClassIDVirtualInternal() const override { return kHingeJointClassID; }

    void SetEnableCollision(bool value) override;
    void Create() override;
    void ApplySetupAxesToDesc(int flags) override;

    void SetUseSpring(bool use) { m_UseSpring = use; }
    void SetSpring(const JointSpring& spring) { m_Spring = spring; }
    void SetUseMotor(bool use) { m_UseMotor = use; }
    void SetMotor(const JointMotor& motor) { m_Motor = motor; }
    void SetUseLimits(bool use) { m_UseLimits = use; }
    void SetLimits(const JointLimits& limits) { m_Limits = limits; }
    const JointLimits& GetLimits() const { return m_Limits; }
    bool GetUseLimits() const { return m_UseLimits; }

private:
    bool m_UseSpring;
    JointSpring m_Spring;
    bool m_UseMotor;
    JointMotor m_Motor;
    bool m_UseLimits;
    JointLimits m_Limits;
};

class FixedJoint : public Joint
{
public:
    typedef Joint Super;
    FixedJoint(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kFixedJointClassID; }
    int GetClassIDVirtualInternal() const override { return kFixedJointClassID; }

    void SetEnableCollision(bool value) override;
    void Create() override;
    void ApplySetupAxesToDesc(int flags) override;
};
} // namespace Velto

void RegisterClass_HingeJoint();
void RegisterClass_FixedJoint();

// CharacterJoint, the ragdoll joint: a ball-and-socket over the kit's six-axis joint whose twist about the
// main axis and two swing cones are soft limits. ConfigurableJoint exposes every motion, limit and drive of
// that joint. Both are built but left out of the classes the engine registers at start-up.
#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointStructs.h"
#include "Runtime/Math/Quaternion.h"

class NxD6JointDesc;

namespace Velto
{
class CharacterJoint : public Joint
{
public:
    typedef Joint Super;
    CharacterJoint(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kCharacterJointClassID; }
    int GetClassIDVirtualInternal() const override { return kCharacterJointClassID; }

    void CheckConsistency() override;
    void Reset() override;
    void SetEnableCollision(bool value) override;
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    void Create() override;
    void ApplySetupAxesToDesc(int flags) override;
    virtual void SetSwingAxis(const Vector3f& axis);

    void SetTargetRotation(const Quaternionf& rotation);
    void UpdateTargetRotation();
    void SetLowTwistLimit(const SoftJointLimit& limit) { m_LowTwistLimit = limit; }
    void SetHighTwistLimit(const SoftJointLimit& limit) { m_HighTwistLimit = limit; }
    void SetSwing1Limit(const SoftJointLimit& limit) { m_Swing1Limit = limit; }
    void SetSwing2Limit(const SoftJointLimit& limit) { m_Swing2Limit = limit; }
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }

private:
    Vector3f m_SwingAxis;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetAngularVelocity;
    mutable Quaternionf m_ConfigurationSpace;
    uint8_t m_DriveType;
    float m_DriveSpring;
    float m_DriveDamper;
    float m_DriveMaximumForce;
};

class ConfigurableJoint : public Joint
{
public:
    typedef Joint Super;
    ConfigurableJoint(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kConfigurableJointClassID; }
    int GetClassIDVirtualInternal() const override { return kConfigurableJointClassID; }

    void Reset() override;
    void SetEnableCollision(bool value) override;
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    void Create() override;
    void ApplySetupAxesToDesc(int flags) override;
    virtual void SetSecondaryAxis(const Vector3f& axis);

    // Every stored field into the kit description.
    void SetupD6Desc(NxD6JointDesc& desc) const;

    // The stored fields, for tests and loading code; changes reach the kit at the next creation.
    int m_XMotion, m_YMotion, m_ZMotion;
    int m_AngularXMotion, m_AngularYMotion, m_AngularZMotion;
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    Vector3f m_TargetPosition;
    Vector3f m_TargetVelocity;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetAngularVelocity;
    int m_RotationDriveMode;
    JointDrive m_AngularXDrive;
    JointDrive m_AngularYZDrive;
    JointDrive m_SlerpDrive;
    int m_ProjectionMode;
    float m_ProjectionDistance;
    float m_ProjectionAngle; // degrees
    bool m_ConfiguredInWorldSpace;
    bool m_SwapBodies;

private:
    void FinalizeCreateD6(NxD6JointDesc& desc);
    void RepairStoredValues();

    Vector3f m_SecondaryAxis;
};
} // namespace Velto

void RegisterClass_CharacterJoint();
void RegisterClass_ConfigurableJoint();

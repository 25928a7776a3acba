// Joint: the abstract base of the 3D joints. It ties the Rigidbody on its own game object to a connected
// body, or to the world, through one kit joint, and turns the anchor and axis given in the own body's
// local space into the kit's local frames for both bodies. SpringJoint is the kit's distance joint.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"

class NxJoint;
class NxJointDesc;
class NxDistanceJointDesc;
class Rigidbody;

namespace Velto
{
class Joint : public Component
{
public:
    typedef Component Super;
    Joint(ObjectMemLabel label, ObjectCreationMode mode);
    ~Joint() override;

    static constexpr int GetClassIDStatic() { return kJointClassID; }
    int GetClassIDVirtualInternal() const override { return kJointClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    virtual void SetEnableCollision(bool value) { m_EnableCollision = value; }
    virtual void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    virtual void Create() = 0;
    virtual void ApplySetupAxesToDesc(int flags) = 0;

    void SetConnectedBody(PPtr<Rigidbody> body);
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    void SetBreakForce(float force) { m_BreakForce = force; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    NxJoint* GetKitJoint() const { return m_Joint; }
    // The kit released the joint (it broke): forget it without touching the kit.
    void ForgetKitJoint() { m_Joint = nullptr; }
    void Cleanup();
    Vector3f CalculateGlobalConnectedAnchor(bool autoConfigure);

protected:
    // The shared last step of Create; false (with a logged error) when the own game object has no body.
    bool FinalizeCreateImpl(NxJointDesc& desc, bool swapBodies);
    void SetupAxes(NxJointDesc& desc, int flags);

    template<class TransferFunction>
    void JointTransferPre(TransferFunction& transfer, bool withAxis);
    template<class TransferFunction>
    void JointTransferPost(TransferFunction& transfer);

    PPtr<Rigidbody> m_ConnectedBody;
    Vector3f m_Anchor;
    Vector3f m_Axis;
    bool m_AutoConfigureConnectedAnchor;
    Vector3f m_ConnectedAnchor;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;
    NxJoint* m_Joint;
    bool m_DidSetupAxes;
};

class SpringJoint : public Joint
{
public:
    typedef Joint Super;
    SpringJoint(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kSpringJointClassID; }
    int GetClassIDVirtualInternal() const override { return kSpringJointClassID; }

    void Reset() override;
    void SetEnableCollision(bool value) override;
    void Create() override;
    void ApplySetupAxesToDesc(int flags) override;

    void SetSpring(float spring);
    float GetSpring() const { return m_Spring; }
    void SetDamper(float damper);
    float GetDamper() const { return m_Damper; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }

private:
    // Reads the live joint's description back, lets `change` edit it and loads it again.
    template<class Change>
    void EditLiveJoint(Change change);

    float m_Spring;
    float m_Damper;
    float m_MinDistance;
    float m_MaxDistance;
};
} // namespace Velto

void RegisterClass_Joint();
void RegisterClass_SpringJoint();

// The rest of the collider family, built but left out of the classes the engine registers at start-up:
// WheelCollider (a kit wheel shape on its body's actor: ray-cast suspension and tire-friction curves),
// RaycastCollider (a thin swept capsule standing for a ray below the object, adding no mass) and
// ConstantForce (fixed forces and torques on the object's body every fixed step).
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/JointStructs.h"

class NxWheelShape;

struct WheelFrictionCurve
{
    float extremumSlip = 1;
    float extremumValue = 20000;
    float asymptoteSlip = 2;
    float asymptoteValue = 10000;
    float stiffnessFactor = 1;

    bool operator==(const WheelFrictionCurve&) const = default;
    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "extremumSlip", kDynamicsSimpleMeta);
        transfer.Transfer(extremumValue, "extremumValue", kDynamicsSimpleMeta);
        transfer.Transfer(asymptoteSlip, "asymptoteSlip", kDynamicsSimpleMeta);
        transfer.Transfer(asymptoteValue, "asymptoteValue", kDynamicsSimpleMeta);
        transfer.Transfer(stiffnessFactor, "stiffnessFactor", kDynamicsSimpleMeta);
        if (transfer.IsReading())
        {
            RepairNonFinite(extremumSlip, 1, "WheelFrictionCurve", "extremumSlip");
            RepairNonFinite(extremumValue, 20000, "WheelFrictionCurve", "extremumValue");
            RepairNonFinite(asymptoteSlip, 2, "WheelFrictionCurve", "asymptoteSlip");
            RepairNonFinite(asymptoteValue, 10000, "WheelFrictionCurve", "asymptoteValue");
            RepairNonFinite(stiffnessFactor, 1, "WheelFrictionCurve", "stiffnessFactor");
        }
    }
};

class WheelCollider : public Collider
{
public:
    typedef Collider Super;
    WheelCollider(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kWheelColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kWheelColliderClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;
    bool SupportsMaterial() const override { return false; }
    void Create(const Rigidbody* ignoreBody) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                NxMat34& localPose) override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    void SetCenter(const Vector3f& center);
    void SetRadius(float radius);
    void SetSuspensionDistance(float distance);
    void SetSuspensionSpring(const JointSpring& spring);
    void SetForwardFriction(const WheelFrictionCurve& curve);
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    float GetRadius() const { return m_Radius; }
    float GetGlobalRadius() const;
    float GetGlobalSuspensionDistance() const;

private:
    NxWheelShape* Wheel() const;
    void WakeBody();

    Vector3f m_Center;
    float m_Radius;
    float m_SuspensionDistance;
    JointSpring m_SuspensionSpring;
    float m_Mass;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
};

class RaycastCollider : public Collider
{
public:
    typedef Collider Super;
    RaycastCollider(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kRaycastColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kRaycastColliderClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;
    void Create(const Rigidbody* ignoreBody) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                NxMat34& localPose) override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    void SetLength(float length);
    void SetCenter(const Vector3f& center);
    float GetLength() const { return m_Length; }
    // |length x the world y scale|, at least 1e-5.
    float GetGlobalLength() const;
    // The shape's world pose: the line's lower end, turned half about x.
    void CalculateTransform(Vector3f& position, Quaternionf& rotation) const;

private:
    Vector3f m_Center;
    float m_Length;
};

class ConstantForce : public Behaviour
{
public:
    typedef Behaviour Super;
    ConstantForce(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kConstantForceClassID; }
    int GetClassIDVirtualInternal() const override { return kConstantForceClassID; }

    void Reset() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void SetForce(const Vector3f& v) { m_Force = v; }
    void SetRelativeForce(const Vector3f& v) { m_RelativeForce = v; }
    void SetTorque(const Vector3f& v) { m_Torque = v; }
    void SetRelativeTorque(const Vector3f& v) { m_RelativeTorque = v; }

private:
    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;
    ListNode m_FixedUpdateNode;
};

void RegisterClass_WheelCollider();
void RegisterClass_RaycastCollider();
void RegisterClass_ConstantForce();

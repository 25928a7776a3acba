// Joint2D and AnchoredJoint2D: the bases of the 2D joint components. The base owns the one core joint that
// stands for the component, joins the rigid body on its own game object (body A) with the connected rigid
// body or the ground body (body B), and rebuilds the core joint whenever the component changes.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"

class b2Body;
class b2Joint;
struct b2JointDef;
class Rigidbody2D;

// Degrees to radians as the joints convert their stored angles.
constexpr float kJointDegreesToRadians2D = 0.017453292f;

struct JointMotor2D
{
    float m_MotorSpeed = 0.0f;
    float m_MaximumMotorForce = 10000.0f;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

struct JointAngleLimits2D
{
    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;

    // Stored under the older singular name.
    static const char* GetTypeString() { return "JointAngleLimit2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;

    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2.0f;
    float m_Angle = 90.0f;

    static const char* GetTypeString() { return "JointSuspension2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_Angle, "m_Angle");
    }
};

class Joint2D : public Behaviour
{
public:
    typedef Behaviour Super;
    DECLARE_OBJECT_SERIALIZE()

    Joint2D(ObjectMemLabel label, ObjectCreationMode mode);
    ~Joint2D() override;

    static constexpr int GetClassIDStatic() { return kJoint2DClassID; }
    int GetClassIDVirtualInternal() const override { return kJoint2DClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Builds the type's core joint definition and hands it to FinalizeCreateJoint.
    virtual void Create() = 0;
    // Destroys the core joint; `forget` drops what the old joint remembered instead of carrying it over.
    virtual void Cleanup(bool forget);

    void ReCreate(bool forget);

    PPtr<Rigidbody2D> GetConnectedBody() const { return m_ConnectedRigidBody; }
    void SetConnectedBody(PPtr<Rigidbody2D> body);
    bool GetCollideConnected() const { return m_CollideConnected; }
    void SetCollideConnected(bool collide);

    b2Joint* GetJoint() const { return m_Joint; }

protected:
    void FinalizeCreateJoint(b2JointDef* def);
    b2Body* FetchBodyA() const;
    b2Body* FetchBodyB() const;
    // The common refusals of every Create(): no active object, no rigid body, an inactive connected one.
    bool CanCreate(bool needsConnectedBody) const;

public:
    // Stored fields.
    bool m_CollideConnected;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;

private:
    b2Joint* m_Joint;
};

class AnchoredJoint2D : public Joint2D
{
public:
    typedef Joint2D Super;
    DECLARE_OBJECT_SERIALIZE()

    AnchoredJoint2D(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kAnchoredJoint2DClassID; }
    int GetClassIDVirtualInternal() const override { return kAnchoredJoint2DClassID; }

    void CheckConsistency() override;
    void Reset() override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    virtual void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    virtual void SetConnectedAnchor(const Vector2f& anchor);

protected:
    // The anchors as they enter the core: scaled by the lossy scales, signs kept.
    Vector2f ScaledAnchorA() const;
    Vector2f ScaledAnchorB() const;

public:
    // Stored fields.
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

void RegisterClass_Joint2D();
void RegisterClass_AnchoredJoint2D();

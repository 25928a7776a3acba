// Rigidbody: puts its game object under simulation through one kit actor with a body. The component
// keeps the stored settings and forwards each change to the actor at once; velocities, pose and sleep
// state live in the actor only.
#pragma once

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class NxActor;
struct RootMotionData;

enum RigidbodyInterpolation
{
    kNoInterpolation = 0,
    kInterpolate = 1,
    kExtrapolate = 2,
};

// The freeze bits of m_Constraints, equal to the kit's body flags.
enum RigidbodyConstraints
{
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

class Rigidbody : public Velto::Component
{
public:
    typedef Velto::Component Super;

    Rigidbody(ObjectMemLabel label, ObjectCreationMode mode);
    ~Rigidbody() override;
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kRigidbodyClassID; }
    int GetClassIDVirtualInternal() const override { return kRigidbodyClassID; }
    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(Velto::DeactivateOperation operation) override;

    // ---- Stored settings ----
    void SetMass(float mass);
    float GetMass() const;
    void SetDrag(float drag);
    float GetDrag() const { return m_Drag; }
    void SetAngularDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetUseGravity(bool use);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetConstraints(int constraints);
    int GetConstraints() const;
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetInterpolation(int mode);
    int GetInterpolation() const { return m_Interpolate; }

    // ---- The actor's state ----
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    // Forces are ignored on a kinematic body; otherwise they wake it.
    void AddForce(const Vector3f& force, int mode = 0);
    void AddRelativeForce(const Vector3f& force, int mode = 0);
    void AddTorque(const Vector3f& torque, int mode = 0);
    void AddRelativeTorque(const Vector3f& torque, int mode = 0);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode = 0);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    void WakeUp();
    bool IsSleeping() const;

    void FetchPoseFromTransform();
    void UpdateMassDistribution();
    void UpdateInterpolationNode();
    void UpdateSortedBody();
    // Makes the actor in the active or the inactive scene (moving it when it lives in the other).
    void Create(bool activeScene);
    void TransformChanged(int changeMask);
    // An animator's root motion moves the body through physics, so the transform never runs ahead of it.
    void ApplyRootMotionBuiltin(RootMotionData& motion);

    Transform& GetComponentTransform() const { return GetGameObject().GetTransform(); }
    NxActor* GetActor() const { return m_Actor; }
    bool IsInActiveScene() const { return m_InActiveScene; }
    bool GetTransformDrivesPose() const { return m_TransformDrivesPose; }
    RigidbodyInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo; }
    bool IsInDepthBucket() const { return m_SortedNode.IsInList(); }
    // The kit is going away: drop the actor without touching the kit.
    void ForgetActor();
    // The manager holding the record is going away.
    void ForgetInterpolationInfo() { m_InterpolationInfo = nullptr; }

private:
    void CleanupInternal(bool rebuildColliders);
    // False, said once, for a pose that is no number.
    bool PoseIsFinite(const struct NxMat34& pose);

    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_UseGravity;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    int m_Constraints;
    int m_CollisionDetection;

    NxActor* m_Actor;
    bool m_InActiveScene;
    bool m_TransformDrivesPose;
    // A position or rotation that is no number was said once; the body keeps its last pose.
    bool m_PoseNotFiniteSaid = false;
    int m_AppliedCollisionDetection;
    RigidbodyInterpolationInfo* m_InterpolationInfo;
    InterpolationInfoList::iterator m_InterpolationIterator;
    RigidbodyListNode m_SortedNode;
};

void RegisterClass_Rigidbody();

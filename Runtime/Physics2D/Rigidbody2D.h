// Rigidbody2D: the component that owns one dynamic or kinematic body of the 2D world, keeps it in step
// with its transform, and carries the poses the fixed step's write-back and the interpolation use.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics2D/IntrusiveList2D.h"

class b2Body;
class Rigidbody2D;

enum RigidbodySleepMode2D
{
    kNeverSleep2D = 0,
    kStartAwake2D = 1,
    kStartAsleep2D = 2,
};

enum RigidbodyInterpolation2D
{
    kInterpolateNone2D = 0,
    kInterpolate2D = 1,
    kExtrapolate2D = 2,
};

enum ForceMode2D
{
    kForceMode2DForce = 0,
    kForceMode2DImpulse = 1,
};

// Root-motion data an animator hands over with kAnimatorMoveBuiltin.
struct RootMotionData2D
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    bool didApply;
};

struct RigidbodyMovementState2D
{
    explicit RigidbodyMovementState2D(Rigidbody2D* owner);

    void SetInterpolationState();
    void ResetAngularMoveState();
    void SetAngularMoveState(float targetAngle);
    void SetCurrentPose(const Vector3f& position, const Quaternionf& rotation)
    {
        currentPosition = position;
        currentRotation = rotation;
    }

    ListNode2D<RigidbodyMovementState2D> link;
    Rigidbody2D* rigidbody;
    Vector3f previousPosition;
    Quaternionf previousRotation;
    Vector3f currentPosition;
    Quaternionf currentRotation;
    Vector3f lastPosition;
    Quaternionf lastRotation;
    float savedAngularVelocity;
    bool writing;
    bool valid;
    bool turning;
};

class Rigidbody2D : public Velto::Component
{
public:
    typedef Velto::Component Super;
    DECLARE_OBJECT_SERIALIZE()

    Rigidbody2D(ObjectMemLabel label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    static constexpr int GetClassIDStatic() { return kRigidbody2DClassID; }
    int GetClassIDVirtualInternal() const override { return kRigidbody2DClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(Velto::DeactivateOperation operation) override;

    // ---- Properties ----
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetDrag() const { return m_LinearDrag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    bool GetFixedAngle() const { return m_FixedAngle; }
    void SetFixedAngle(bool fixed);
    RigidbodySleepMode2D GetSleepMode() const { return static_cast<RigidbodySleepMode2D>(m_SleepingMode); }
    void SetSleepMode(RigidbodySleepMode2D mode);
    RigidbodyInterpolation2D GetInterpolation() const { return static_cast<RigidbodyInterpolation2D>(m_Interpolate); }
    void SetInterpolation(RigidbodyInterpolation2D mode) { m_Interpolate = static_cast<uint8_t>(mode); }
    int GetCollisionDetection() const { return m_CollisionDetection; }
    void SetCollisionDetection(int mode);

    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // Degrees per second on the outside, radians inside the body.
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    bool IsSleeping() const;
    void SetSleeping(bool sleeping);
    bool GetSimulated() const;

    void AddForce(const Vector2f& force, ForceMode2D mode);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& position, ForceMode2D mode);
    void AddTorque(float torque, ForceMode2D mode);

    // ---- Life and structure ----
    void Create();
    void Cleanup(Velto::DeactivateOperation operation);
    void InformCollidersOfNewBody();
    void RecreateJoints();
    void CorrectBodyState();
    void TransformChanged(int mask);
    void ApplyRootMotionBuiltin(RootMotionData2D* data);

    b2Body* GetBody() const { return m_Body; }
    RigidbodyMovementState2D& GetMovementState() { return m_MovementState; }
    ListNode2D<Rigidbody2D>& GetBucketLink() { return m_BucketLink; }
    const ListNode2D<Rigidbody2D>& GetBucketLink() const { return m_BucketLink; }

    // The active rigid body on the game object, else on the nearest ancestor; never `excluded`.
    static Rigidbody2D* FindRigidbody(const Velto::GameObject* gameObject, const Rigidbody2D* excluded);

    static void InitializeClass();

    // Stored fields.
    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_FixedAngle;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;

private:
    void ClampStoredValues();

    b2Body* m_Body;
    ListNode2D<Rigidbody2D> m_BucketLink;
    RigidbodyMovementState2D m_MovementState;
};

// z rotation of a quaternion about the world z axis, the angle the 2D world uses.
float ZAngleOf(const Quaternionf& q);
// The quaternion of a turn by `angle` radians about z.
Quaternionf RotationZ(float angle);

void RegisterClass_Rigidbody2D();

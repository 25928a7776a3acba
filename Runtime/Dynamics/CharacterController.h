// CharacterController: a collider that moves its game object by displacement requests through one capsule
// controller of the kit, which slides along what it touches, climbs steps and refuses steep slopes. Hits
// become "OnControllerColliderHit" messages; root motion ("OnAnimatorMoveBuiltin") can drive it. Built but
// left out of the classes the engine registers at start-up; the controller manager lives with the physics
// manager's class.
#pragma once

#include <vector>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"

class NxController;

// Root-motion data an animator hands over with "OnAnimatorMoveBuiltin".
struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    bool didApply;
};

// One recorded controller hit, as the move delivers it.
struct RecordedControllerColliderHit
{
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f motionDirection;
    float motionLength;
};

class CharacterController : public Collider
{
public:
    typedef Collider Super;
    CharacterController(ObjectMemLabel label, ObjectCreationMode mode);
    ~CharacterController() override;
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kCharacterControllerClassID; }
    int GetClassIDVirtualInternal() const override { return kCharacterControllerClassID; }
    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;
    void SetIsTrigger(bool trigger) override;
    void GetBounds(Vector3f& center, Vector3f& extents) const override;
    void Create(const Rigidbody* ignoreBody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int changeMask) override;

    // Moves by a world displacement; the collision flags of the move (1 sides, 2 above, 4 below).
    int Move(const Vector3f& motion);
    void ApplyRootMotion(RootMotionData& motion);

    void SetRadius(float radius);
    void SetHeight(float height);
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    // (radius, cylinder height) in world units, each at least 0.00001.
    Vector2f GetGlobalExtents() const;
    Vector3f GetWorldCenterPosition() const;
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return m_CollisionFlags; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    void SetVerticalSpeed(float speed) { m_VerticalSpeed = speed; }
    NxController* GetController() const { return m_Controller; }
    // The kit's capsule description as the next creation builds it (slope limit as a cosine).
    float GetKitSlopeLimit() const;

    static void CreateControllerManager();
    static void CleanupControllerManager();

private:
    void Resize();

    float m_Height;
    float m_Radius;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_SkinWidth;
    float m_MinMoveDistance;
    Vector3f m_Center;

    NxController* m_Controller;
    bool m_DetectCollisions;
    float m_VerticalSpeed;
    Vector3f m_Velocity;
    int m_CollisionFlags;
};

void RegisterClass_CharacterController();

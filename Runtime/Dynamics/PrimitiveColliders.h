// The box, sphere and capsule colliders: a centre and a size, radius or height in the game object's local
// space, turned into a kit shape whose dimensions carry the transform's world scale.
#pragma once

#include "Runtime/Dynamics/Collider.h"

class BoxCollider : public Collider
{
public:
    typedef Collider Super;
    BoxCollider(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kBoxColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kBoxColliderClassID; }

    void Reset() override;
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create(const Rigidbody* ignoreBody) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                NxMat34& localPose) override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // Half extents in world units: |size x scale / 2| per axis.
    Vector3f GetGlobalExtents() const;

private:
    Vector3f m_Size;
    Vector3f m_Center;
};

class SphereCollider : public Collider
{
public:
    typedef Collider Super;
    SphereCollider(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kSphereColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kSphereColliderClassID; }

    void Reset() override;
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void GetBounds(Vector3f& center, Vector3f& extents) const override;
    void Create(const Rigidbody* ignoreBody) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                NxMat34& localPose) override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // The world radius: |radius x the largest scale|, at least 0.00001.
    float GetScaledRadius() const;
    Vector3f GetGlobalCenter() const;

private:
    float m_Radius;
    Vector3f m_Center;
};

// Built and tested, but left out of the classes the engine registers at start-up (tests register it).
class CapsuleCollider : public Collider
{
public:
    typedef Collider Super;
    CapsuleCollider(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kCapsuleColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kCapsuleColliderClassID; }

    void Reset() override;
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void GetBounds(Vector3f& center, Vector3f& extents) const override;
    void Create(const Rigidbody* ignoreBody) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                NxMat34& localPose) override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetDirection(int direction) { m_Direction = direction; }
    int GetDirection() const { return m_Direction; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // The kit's radius and height (between the two sphere centres) under the world scale.
    float GetKitRadius() const;
    float GetKitHeight() const;
    // The capsule's world position and rotation (its own axis laid along the chosen direction).
    void CalculateTransform(Vector3f& position, Quaternionf& rotation) const;

private:
    float m_Radius;
    float m_Height;
    int m_Direction;
    Vector3f m_Center;
};

void RegisterClass_BoxCollider();
void RegisterClass_CapsuleCollider();
void RegisterClass_SphereCollider();

// Collider: the abstract base of the 3D colliders. It owns at most one kit shape and decides where it
// lives: on the actor of the nearest active Rigidbody on its game object or an ancestor, or on a static
// actor of its own. Derived classes build the shape description and fit it to the world scale.
#pragma once

#include "Platform/PhysicsKit/NxMath.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"

class NxShape;
class NxShapeDesc;
class NxCCDSkeleton;
class PhysicMaterial;
class Rigidbody;
class Ray;
struct RaycastHit;

class Collider : public Velto::Component
{
public:
    typedef Velto::Component Super;
    // Added by the centre setters to force a mass-distribution update.
    static const int kForceMassUpdate = static_cast<int>(0x80000000u);

    Collider(ObjectMemLabel label, ObjectCreationMode mode);
    ~Collider() override;
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kColliderClassID; }
    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(Velto::DeactivateOperation operation) override;

    virtual void SetEnabled(bool enabled);
    virtual bool SupportsMaterial() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    // World bounds: centre and extents.
    virtual void GetBounds(Vector3f& center, Vector3f& extents) const;
    virtual void Create(const Rigidbody* ignoreBody) = 0;
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void ReCreate();
    virtual bool GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                        NxMat34& localPose);
    virtual void TransformChanged(int changeMask);
    virtual void FetchPoseFromTransform();
    virtual NxCCDSkeleton* CreateCCDSkeleton(float) { return nullptr; }

    // This collider's shape alone, the ray as given; +infinity counts as the largest float.
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit) const;

    NxShape* CreateShapeIfNeeded();
    void RecreateCollider(const Rigidbody* ignoreBody);
    void CreateWithoutIgnoreAttach();
    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignoreBody) const;
    Rigidbody* GetRigidbody() const;
    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    int GetMaterialIndex() const;
    void SetupLayer();
    void RigidbodyMassDistributionChanged();
    bool GetEnabled() const { return m_Enabled; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    NxShape* GetShape() const { return m_Shape; }

protected:
    void FinalizeCreate(NxShapeDesc& desc, bool setMaterial, const Rigidbody* ignoreBody);
    // The pose forms with a local centre, for the box and the sphere.
    bool GetRelativeToParentPositionAndRotationUtility(Transform& transform, Transform& bodyTransform,
                                                       const Vector3f& center, NxMat34& localPose);
    void FetchPoseFromTransformUtility(const Vector3f& center);
    // The shared transform-change pattern of the primitives, with their centre.
    void PrimitiveTransformChanged(int changeMask, const Vector3f& center);
    // After a refit of a shape on a body: the mass distribution must see the new size.
    void MassDistributionAfterRefit();
    bool IsActiveAndEnabled() const;
    // Says once for this collider why nothing can collide with it (a size of 0, an empty mesh, a place that is
    // no number): its body would fall through everything without a word.
    void SayCannotCollide(const std::string& why, bool error = false);
    // The collider's place relative to its body was no number: said naming the objects.
    bool SayPoseNotFinite(Transform& bodyTransform);

    PPtr<PhysicMaterial> m_Material;
    bool m_CannotCollideSaid = false;
    bool m_IsTrigger;
    bool m_Enabled;
    NxShape* m_Shape;
};

void RegisterClass_Collider();

// Collider2D: the abstract base of the 2D colliders. Owns the fixtures that stand for the collider in the
// world, picks the body they hang on (its own or an ancestor's rigid body, else the ground body) and
// rebuilds them whenever something that shapes them changes.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;
class PhysicsMaterial2D;
class Rigidbody2D;

class Collider2D : public Behaviour
{
public:
    typedef Behaviour Super;
    DECLARE_OBJECT_SERIALIZE()

    Collider2D(ObjectMemLabel label, ObjectCreationMode mode);
    ~Collider2D() override;

    static constexpr int GetClassIDStatic() { return kCollider2DClassID; }
    int GetClassIDVirtualInternal() const override { return kCollider2DClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Builds the shapes and creates the fixtures; `excluded` must not carry them (it is going away).
    virtual void CreateInternal(Rigidbody2D* excluded) = 0;

    void RecreateCollider(bool recreating, Rigidbody2D* excluded);
    void Cleanup(bool recreating);
    // Destroys the fixtures without contact callbacks and drops the collider's records: for destruction
    // without deactivation, when neighbours may already be gone.
    void DestroyFixturesQuietly();
    // The body to hang on and the matrix from collider space into that body's frame.
    void CalculateColliderTransformation(b2Body** body, Matrix4x4f& matrix, Rigidbody2D* excluded) const;
    // Completes the definition and creates one fixture (no shapes) or one per shape.
    void FinalizeCreate(b2FixtureDef& def, b2Body* body, const std::vector<const b2Shape*>* shapes = nullptr);

    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicsMaterial2D> material) { m_Material = material; }

    // The rigid body whose body carries the fixtures; null on the ground body or without fixtures.
    Rigidbody2D* GetRigidbody() const;
    bool OverlapPoint(const Vector2f& point) const;
    void TransformChanged(int mask);
    void LayerChanged();

    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }

    static void InitializeClass();

protected:
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger;

private:
    std::vector<b2Fixture*> m_Fixtures;
};

// Applies the collider-to-body matrix to a local point (local z is 0).
inline Vector2f TransformPoint2D(const Matrix4x4f& m, float x, float y)
{
    return Vector2f(m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3), m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3));
}

void RegisterClass_Collider2D();

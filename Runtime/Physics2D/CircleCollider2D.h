// CircleCollider2D: a circle whose radius follows the larger axis of the transform's lossy scale.
#pragma once

#include "Runtime/Physics2D/Collider2D.h"

// Keeps a radius and centre in local space and leaves fixtures, body choice and material to
// Collider2D. The getters return these unscaled values; the transform's scale enters only when
// CreateInternal builds the shape, so a scale change needs a rebuild, not a field update.
class CircleCollider2D : public Collider2D
{
public:
    typedef Collider2D Super;
    DECLARE_OBJECT_SERIALIZE()

    CircleCollider2D(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kCircleCollider2DClassID; }
    int GetClassIDVirtualInternal() const override { return kCircleCollider2DClassID; }

    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    void CreateInternal(Rigidbody2D* excluded) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector2f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector2f& center);

private:
    float m_Radius;
    Vector2f m_Center;
};

void RegisterClass_CircleCollider2D();

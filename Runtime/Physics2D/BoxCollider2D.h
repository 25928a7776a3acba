// BoxCollider2D: a box in the collider's local space, built as one polygon in the carrying body's frame.
#pragma once

#include "Runtime/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
public:
    typedef Collider2D Super;
    DECLARE_OBJECT_SERIALIZE()

    BoxCollider2D(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kBoxCollider2DClassID; }
    int GetClassIDVirtualInternal() const override { return kBoxCollider2DClassID; }

    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    void CreateInternal(Rigidbody2D* excluded) override;

    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);
    const Vector2f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector2f& center);

private:
    Vector2f m_Size;
    Vector2f m_Center;
};

void RegisterClass_BoxCollider2D();

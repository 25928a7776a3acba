// PhysicsMaterial2D: friction and bounciness that colliders copy into their fixtures.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

// Plain holder of two surface coefficients, whose setters store what they are given; the range is
// applied in CheckConsistency, not here.
class PhysicsMaterial2D : public NamedObject
{
public:
    typedef NamedObject Super;
    DECLARE_OBJECT_SERIALIZE()

    PhysicsMaterial2D(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kPhysicsMaterial2DClassID; }
    int GetClassIDVirtualInternal() const override { return kPhysicsMaterial2DClassID; }

    void CheckConsistency() override;
    void Reset() override;

    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction) { m_Friction = friction; }
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness) { m_Bounciness = bounciness; }

private:
    // Neither field has an initializer, so every constructor must set both, as the one in the
    // source file does.
    float m_Friction;
    float m_Bounciness;
};

void RegisterClass_PhysicsMaterial2D();

// PhysicsMaterial2D: defaults, stored form and clamps.
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include <cmath>

#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
// Gives a surface its two coefficients and keeps them between 0 and 100000. The constructor and
// Reset set the same defaults, Transfer moves the raw values, and CheckConsistency puts them
// through ClampSurface, so a loaded value is in range only after that call.
const TransferMetaFlags kMetaSettingsField = static_cast<TransferMetaFlags>(0x800);
const float kDefaultFriction = 0.4f;
const float kDefaultBounciness = 0.0f;

// NaN takes the default: it would pass the clamp and reach the solver.
float ClampSurface(float value, float fallback)
{
    if (std::isnan(value))
        return fallback;
    // A value of -1 becomes 0 and positive infinity becomes 100000; anything between passes
    // unchanged.
    return value < 0.0f ? 0.0f : (value > 100000.0f ? 100000.0f : value);
}
} // namespace

PhysicsMaterial2D::PhysicsMaterial2D(ObjectMemLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Friction(kDefaultFriction), m_Bounciness(kDefaultBounciness)
{
}

template<class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The stored names lack the m_ prefix of the fields; they are the keys of saved data, so
    // renaming a field must leave them alone.
    transfer.Transfer(m_Friction, "friction", kMetaSettingsField);
    transfer.Transfer(m_Bounciness, "bounciness", kMetaSettingsField);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    m_Friction = kDefaultFriction;
    m_Bounciness = kDefaultBounciness;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Friction = ClampSurface(m_Friction, kDefaultFriction);
    m_Bounciness = ClampSurface(m_Bounciness, kDefaultBounciness);
}

void RegisterClass_PhysicsMaterial2D()
{
    RegisterInitializeClassCallback(kPhysicsMaterial2DClassID, &RegisterClassWithSuper<PhysicsMaterial2D>, nullptr,
                                    nullptr, nullptr);
}

// Physics2DSettings: defaults, stored form, clamps, and the push of gravity and tolerances into the world.
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <cmath>

#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Holds the values the 2D world runs with and carries them into Box2D, whose tolerances are global
// variables here, not members of a world. Values come from InitializeDefaults or Transfer,
// CheckConsistency brings them into range, and AwakeFromLoad pushes them out through
// UpdateBox2DGravity and UpdateBox2DProperties. Those two copy without checking, so the clamps
// have to come first. The layer matrix takes no part in the push: it stays here as 32 words of 32
// bits, read and edited through the two IgnoreLayerCollision methods.
const int kLayerCount = 32;
const float kDegreesToRadians = 0.01745329f;

// The clamp the stored tolerances get; a NaN takes the default instead of slipping through.
float ClampOrDefault(float value, float low, float high, float fallback)
{
    // Both comparisons below are false for a NaN, so without this test it would come back
    // unchanged. Infinities need no test, as they end at low or high.
    if (std::isnan(value))
        return fallback;
    return value < low ? low : (value > high ? high : value);
}
} // namespace

Physics2DSettings::Physics2DSettings(ObjectMemLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    InitializeDefaults();
}

// Shared by the constructor and Reset, so creating or resetting an instance also overwrites the
// global Box2D tolerances. Gravity is only stored here; UpdateBox2DGravity is what hands it to the
// world.
void Physics2DSettings::InitializeDefaults()
{
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_RaycastsHitTriggers = true;
    m_RaycastsStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    UpdateBox2DProperties();
    // A set bit means the two layers collide, so all ones lets every pair collide. Having 32 rows
    // is also what keeps the unchecked indexing in the layer methods within bounds.
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    InitializeDefaults();
}

// Serves reading and writing alike, so the name strings and the order of the calls belong to the
// stored form; changing either affects data already saved.
template<class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_RaycastsStartInColliders, "m_RaycastsStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    // Realigns the stream after the run of bools, before the array that follows.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMetaHidden);
    if (transfer.IsReading())
    {
        // The rest of the module reads 32 rows: a short matrix lets the missing layers collide, extra
        // words are dropped.
        if (m_LayerCollisionMatrix.size() != static_cast<size_t>(kLayerCount))
            m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Iteration counts have a floor but no ceiling: 0 or -3 becomes 1, while 50 stays 50.
    m_VelocityIterations = m_VelocityIterations < 1 ? 1 : m_VelocityIterations;
    m_PositionIterations = m_PositionIterations < 1 ? 1 : m_PositionIterations;
    const float kHigh = 1000000.0f;
    // The one tolerance with a ceiling of 1 instead of kHigh: a stored 5 becomes 1, and a stored 0
    // becomes 0.0001. Each fallback in this block repeats the value from InitializeDefaults, so
    // change the two together.
    m_MinPenetrationForPenalty = ClampOrDefault(m_MinPenetrationForPenalty, 0.0001f, 1.0f, 0.01f);
    m_VelocityThreshold = ClampOrDefault(m_VelocityThreshold, 0.0001f, kHigh, 1.0f);
    m_MaxLinearCorrection = ClampOrDefault(m_MaxLinearCorrection, 0.0001f, kHigh, 0.2f);
    m_MaxAngularCorrection = ClampOrDefault(m_MaxAngularCorrection, 0.0001f, kHigh, 8.0f);
    m_MaxTranslationSpeed = ClampOrDefault(m_MaxTranslationSpeed, 0.0001f, kHigh, 100.0f);
    m_MaxRotationSpeed = ClampOrDefault(m_MaxRotationSpeed, 0.0001f, kHigh, 360.0f);
    m_BaumgarteScale = ClampOrDefault(m_BaumgarteScale, 0.0001f, kHigh, 0.2f);
    m_BaumgarteTimeOfImpactScale = ClampOrDefault(m_BaumgarteTimeOfImpactScale, 0.0001f, kHigh, 0.75f);
    m_TimeToSleep = ClampOrDefault(m_TimeToSleep, 0.0001f, kHigh, 0.5f);
    m_LinearSleepTolerance = ClampOrDefault(m_LinearSleepTolerance, 0.0001f, kHigh, 0.01f);
    m_AngularSleepTolerance = ClampOrDefault(m_AngularSleepTolerance, 0.0001f, kHigh, 2.0f);
    // A NaN gravity would poison every body's velocity.
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
        m_Gravity = Vector2f(0.0f, -9.81f);
}

// Pushes the fields as they stand, so CheckConsistency must already have run on loaded values.
void Physics2DSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateBox2DGravity();
    UpdateBox2DProperties();
}

// Reads row layer1 only and relies on SetIgnoreLayerCollision keeping both rows in step. With row
// 3 at 0xFFFFFFDF, bit 5 (0x20) is clear, so layers 3 and 5 answer true.
bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(Format("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1));
        return false;
    }
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

void Physics2DSettings::SetIgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    // The range test guards the row index and also the shifts, since shifting a 32-bit value by 32
    // or more is undefined.
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(Format("Failed SetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1));
        return;
    }
    if (ignore)
    {
        // Both mirrored bits change together so that a pair gives the same answer in either order.
        // When the layers are equal, both lines touch the same bit, which does no harm.
        m_LayerCollisionMatrix[layer1] &= ~(1u << layer2);
        m_LayerCollisionMatrix[layer2] &= ~(1u << layer1);
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= 1u << layer2;
        m_LayerCollisionMatrix[layer2] |= 1u << layer1;
    }
}

void Physics2DSettings::UpdateBox2DGravity()
{
    b2World* world = GetPhysics2DWorld();
    // Without a world the value simply stays in m_Gravity until a later call finds one.
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // Zero gravity accelerates nothing, so sleeping bodies can be left asleep.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    // Box2D does not integrate sleeping bodies, so they would hang in place under the new gravity
    // unless woken. Static and kinematic bodies, and those with a gravity scale of 0, do not
    // respond to gravity and are skipped.
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);
}

// Writes global state, so the last instance to call this decides the values for the whole process.
void Physics2DSettings::UpdateBox2DProperties()
{
    b2_polygonRadius = m_MinPenetrationForPenalty;
    b2_velocityThreshold = m_VelocityThreshold;
    b2_maxLinearCorrection = m_MaxLinearCorrection;
    // Angles are stored in degrees, but Box2D works in radians: the default 8 becomes about 0.14.
    b2_maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians;
    b2_maxTranslation = m_MaxTranslationSpeed;
    // The squares are kept beside the limits and must be updated with them; the default 100 gives
    // 10000. The largest clamped speed, 1000000, squares to 1e12, well within float range.
    b2_maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    b2_maxRotation = m_MaxRotationSpeed * kDegreesToRadians;
    b2_maxRotationSquared = b2_maxRotation * b2_maxRotation;
    b2_baumgarte = m_BaumgarteScale;
    b2_toiBaugarte = m_BaumgarteTimeOfImpactScale;
    b2_timeToSleep = m_TimeToSleep;
    b2_linearSleepTolerance = m_LinearSleepTolerance;
    b2_angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians;
}

void Physics2DSettings::InitializeClass()
{
    // Lets data saved under the first name load into the field. The second name has to match the
    // string used in Transfer.
    RegisterAllowNameConversion("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    InitializePhysics2DManager();
}

void Physics2DSettings::CleanupClass()
{
    CleanupPhysics2DManager();
}

// Dereferences the manager slot at once, so it may only be called while the settings object is
// registered; the pointer variant below leaves that check to the caller.
Physics2DSettings& GetPhysics2DSettings()
{
    return *static_cast<Physics2DSettings*>(GetManagerFromContext(kPhysics2DSettings));
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    return static_cast<Physics2DSettings*>(GetManagerPtrFromContext(kPhysics2DSettings));
}

void RegisterClass_Physics2DSettings()
{
    // Passing InitializeClass and CleanupClass as callbacks ties the setup and teardown of the
    // physics manager to this class.
    RegisterInitializeClassCallback(kPhysics2DSettingsClassID, &RegisterClassWithSuper<Physics2DSettings>,
                                    &Physics2DSettings::InitializeClass, nullptr, &Physics2DSettings::CleanupClass);
}

// 2D physics settings: the layer matrix, clamps, the push into the world and the tuning values, and the
// stored form against an independent fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Physics2D/Physics2DFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// These tests set fields on the settings object of the shared fixture, run one entry point
// (CheckConsistency, UpdateBox2DProperties, AwakeFromLoad or a serialization round trip) and then
// read the result from the settings, the Box2D globals or the live world. Fields are written
// directly, so a value out of range stays as it is until the call under test handles it. Stored
// bytes are compared with fixture files before a copy is read back, so a writer and reader that
// change together still fail.
class Physics2DSettingsTest : public Physics2DFixture
{
};

TEST_F(Physics2DSettingsTest, IgnoreLayerCollisionReadsOneRowAndRefusesLayersOutOfRange)
{
    // 32 is the first layer past the end and -1 the last before the start; each is tried as row
    // and as column, apart from -1, which is tried as row alone.
    const struct
    {
        int a, b;
    } outOfRange[] = {{3, 40}, {-1, 0}, {32, 0}, {0, 32}};
    for (const auto& c : outOfRange)
    {
        // A fresh capture for each pair makes the count of 1 below mean one message per refused
        // call.
        LogCapture cap;
        EXPECT_FALSE(settings->GetIgnoreLayerCollision(c.a, c.b));
        EXPECT_EQ(1u, cap.CountContaining("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"))
            << c.a << "," << c.b;
    }
    // A set bit means the layers collide, so clearing bit 8 of row 5 makes (5, 8) ignored. Row 8
    // is left alone, and (8, 5) still reports a collision: the getter doesn't consult the mirrored
    // entry.
    settings->m_LayerCollisionMatrix[5] &= ~(1u << 8);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(5, 8));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(8, 5));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(0, 31));
}

TEST_F(Physics2DSettingsTest, ConsistencyClampsCountsAndTolerancesAndReplacesNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    settings->m_VelocityIterations = 0;
    settings->m_PositionIterations = -4;
    settings->m_MinPenetrationForPenalty = 3.0f;
    settings->m_TimeToSleep = 0.0f;
    settings->m_MaxTranslationSpeed = 5e9f;
    settings->m_BaumgarteScale = nan;
    // Only x is NaN, yet y is expected to become -9.81 rather than stay 1: one bad component
    // replaces the vector's good one too.
    settings->m_Gravity = Vector2f(nan, 1.0f);
    settings->CheckConsistency();
    EXPECT_EQ(1, settings->m_VelocityIterations);
    EXPECT_EQ(1, settings->m_PositionIterations);
    // This one is cut from above, 3 to 1, while the iteration counts and the sleep time are raised
    // to their lower limits.
    EXPECT_FLOAT_EQ(1.0f, settings->m_MinPenetrationForPenalty);
    EXPECT_FLOAT_EQ(0.0001f, settings->m_TimeToSleep);
    EXPECT_FLOAT_EQ(1000000.0f, settings->m_MaxTranslationSpeed);
    EXPECT_FLOAT_EQ(0.2f, settings->m_BaumgarteScale);
    EXPECT_FLOAT_EQ(-9.81f, settings->m_Gravity.y);
}

TEST_F(Physics2DSettingsTest, PropertiesBecomeTheCoreTuningValuesInRadians)
{
    settings->m_MaxRotationSpeed = 360.0f;
    settings->m_AngularSleepTolerance = 2.0f;
    settings->m_MaxTranslationSpeed = 50.0f;
    settings->m_MinPenetrationForPenalty = 0.02f;
    settings->UpdateBox2DProperties();
    // 360 degrees is 2 pi, about 6.283185 radians, and 2 degrees is about 0.0349066. The squared
    // globals must be refreshed in the same call, as with 50 * 50 = 2500 below.
    EXPECT_FLOAT_EQ(6.283185f, b2_maxRotation);
    EXPECT_FLOAT_EQ(6.283185f * 6.283185f, b2_maxRotationSquared);
    EXPECT_FLOAT_EQ(0.03490658f, b2_angularSleepTolerance);
    EXPECT_FLOAT_EQ(2500.0f, b2_maxTranslationSquared);
    // The penetration setting ends up as Box2D's polygon radius, in unchanged units.
    EXPECT_FLOAT_EQ(0.02f, b2_polygonRadius);
}

TEST_F(Physics2DSettingsTest, LoadingGravityWakesOnlyBodiesItPulls)
{
    b2World* world = GetPhysics2DWorld();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Both bodies start asleep, so one found awake later was woken by a settings load.
    def.awake = false;
    b2Body* pulled = world->CreateBody(&def);
    // CreateBody has already taken its values from the definition, so this change reaches only the
    // second body.
    def.gravityScale = 0.0f;
    b2Body* floating = world->CreateBody(&def);

    // With zero gravity nothing is pulled, and the load must leave the sleeping body alone
    // although it still sets the world's gravity.
    settings->m_Gravity = Vector2f(0.0f, 0.0f);
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FALSE(pulled->IsAwake());
    EXPECT_EQ(0.0f, world->GetGravity().y);

    settings->m_Gravity = Vector2f(0.0f, -20.0f);
    settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_TRUE(pulled->IsAwake());
    EXPECT_FALSE(floating->IsAwake());
    EXPECT_EQ(-20.0f, world->GetGravity().y);
}

TEST_F(Physics2DSettingsTest, StoredFormMatchesTheFixtureAndRoundTrips)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*settings, &bytes);
    // Compared before any field is changed, so the fixture holds the settings as the test fixture
    // sets them up.
    EXPECT_EQ(ReadFixture("physics2d_settings.bin"), bytes);

    settings->m_Gravity = Vector2f(1.0f, -3.0f);
    settings->m_ChangeStopsCallbacks = true;
    settings->m_LayerCollisionMatrix[7] = 0x1234;
    WriteObjectToVector(*settings, &bytes);
    Physics2DSettings* copy = Create<Physics2DSettings>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(-3.0f, copy->m_Gravity.y);
    EXPECT_TRUE(copy->m_ChangeStopsCallbacks);
    EXPECT_EQ(0x1234u, copy->m_LayerCollisionMatrix[7]);
}

TEST_F(Physics2DSettingsTest, AStoredMatrixOfOtherLengthIsReadAsThirtyTwoRows)
{
    // Empty, too short and too long. With 3 stored rows, row 0 reads 0x5 and row 31 is filled with
    // all ones, so missing rows collide with everything; with 40, the rows past 32 are dropped.
    for (size_t stored : {size_t(0), size_t(3), size_t(40)})
    {
        settings->m_LayerCollisionMatrix.assign(stored, 0x5u);
        std::vector<uint8_t> bytes;
        WriteObjectToVector(*settings, &bytes);
        Physics2DSettings* copy = Create<Physics2DSettings>();
        ReadObjectFromVector(copy, bytes);
        // Must stop the test on failure, since row 31 is indexed just below.
        ASSERT_EQ(32u, copy->m_LayerCollisionMatrix.size()) << stored;
        EXPECT_EQ(stored > 0 ? 0x5u : 0xFFFFFFFFu, copy->m_LayerCollisionMatrix[0]) << stored;
        EXPECT_EQ(stored > 31 ? 0x5u : 0xFFFFFFFFu, copy->m_LayerCollisionMatrix[31]) << stored;
        DestroySingleObject(copy);
    }
}

TEST_F(Physics2DSettingsTest, TheOldSwitchNameIsAcceptedForTheChangeSwitch)
{
    ASSERT_NE(nullptr, GetGlobalNameConversions());
    const AllowNameConversions::OldNames* names =
        GetGlobalNameConversions()->Find("Physics2DSettings", "m_ChangeStopsCallbacks");
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(1u, names->count("m_DeleteStopsCallbacks"));
}

TEST_F(Physics2DSettingsTest, ClassInitialisationMakesTheWorldGroundBodyAndModuleInterface)
{
    ASSERT_NE(nullptr, GetPhysics2DWorld());
    ASSERT_NE(nullptr, GetPhysicsGroundBody2D());
    EXPECT_EQ(b2_staticBody, GetPhysicsGroundBody2D()->GetType());
    EXPECT_EQ(GetPhysics2DManager(), GetIPhysics2D());
    EXPECT_NE(nullptr, GetModuleHooks().playerLoop[kPlayerLoopHookPhysics2DFixedUpdate]);
    EXPECT_NE(nullptr, GetModuleHooks().playerLoop[kPlayerLoopHookPhysics2DUpdate]);
}

TEST_F(Physics2DSettingsTest, MaterialClampsAndMatchesTheFixture)
{
    PhysicsMaterial2D* material = Create<PhysicsMaterial2D>();
    material->SetName("Ice");
    material->SetFriction(0.05f);
    material->SetBounciness(0.3f);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*material, &bytes);
    EXPECT_EQ(ReadFixture("physics_material2d.bin"), bytes);

    // Negative friction rises to 0 and bounciness is cut at 100000. NaN turns into 0.4 and 0, not
    // into a limit, and friction of 3 passes, so 1 is no ceiling.
    const struct
    {
        float friction, bounciness, expectFriction, expectBounciness;
    } cases[] = {{-1.0f, 250000.0f, 0.0f, 100000.0f},
                 {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 0.4f, 0.0f},
                 {3.0f, 0.5f, 3.0f, 0.5f}};
    for (const auto& c : cases)
    {
        material->SetFriction(c.friction);
        material->SetBounciness(c.bounciness);
        WriteObjectToVector(*material, &bytes);
        PhysicsMaterial2D* copy = Create<PhysicsMaterial2D>();
        ReadObjectFromVector(copy, bytes);
        // The limits are checked on the copy after the setters, the stored form and this call have
        // all run, so the test doesn't fix which of them does the clamping.
        copy->CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectFriction, copy->GetFriction());
        EXPECT_FLOAT_EQ(c.expectBounciness, copy->GetBounciness());
        DestroySingleObject(copy);
    }
}
} // namespace

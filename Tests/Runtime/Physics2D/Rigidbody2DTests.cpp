// Rigidbody2D: properties and their clamps, forces, sleep modes, outside moves, the fixed step's
// write-back and the per-frame interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Physics2D/Physics2DFixture.h"

namespace
{
class Rigidbody2DTest : public Physics2DFixture
{
protected:
    Rigidbody2D* MakeBody(const char* name, float x, float y, Transform* parent = nullptr)
    {
        return AddBody(MakeObject(name, x, y, parent));
    }
};

TEST_F(Rigidbody2DTest, SettersClampAndReachTheBody)
{
    Rigidbody2D* rb = MakeBody("Body", 0, 0);
    ASSERT_NE(nullptr, rb->GetBody());
    rb->SetMass(0.0f);
    EXPECT_FLOAT_EQ(0.0001f, rb->GetMass());
    EXPECT_FLOAT_EQ(0.0001f, rb->GetBody()->GetMass());
    rb->SetMass(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(1.0f, rb->GetMass());
    rb->SetGravityScale(-5e6f);
    EXPECT_FLOAT_EQ(-1000000.0f, rb->GetGravityScale());
    EXPECT_FLOAT_EQ(-1000000.0f, rb->GetBody()->GetGravityScale());
    rb->SetAngularVelocity(90.0f);
    EXPECT_NEAR(1.5707963f, rb->GetBody()->GetAngularVelocity(), 1e-6f);
    EXPECT_NEAR(90.0f, rb->GetAngularVelocity(), 1e-4f);
}

// Collision detection 1 is continuous (the body a bullet); 0 and any other value discrete.
TEST_F(Rigidbody2DTest, CollisionDetectionOneIsContinuousAndEveryOtherValueDiscrete)
{
    Rigidbody2D* rb = MakeBody("Body", 0, 0);
    for (const auto& c : {std::pair<int, bool>{1, true}, {0, false}, {1, true}, {2, false}, {-1, false}, {1, true},
                          {255, false}})
    {
        rb->SetCollisionDetection(c.first);
        EXPECT_EQ(c.second ? 1 : 0, rb->GetCollisionDetection()) << c.first;
        EXPECT_EQ(c.second, rb->GetBody()->IsBullet()) << c.first;
    }
}

// Stored values changed on a live body (as an edit or a reload writes them) reach its body at the next
// plain awake: continuous collision on and off, the fixed angle and the drags.
TEST_F(Rigidbody2DTest, StoredValuesChangedOnALiveBodyReachItAtTheNextAwake)
{
    Rigidbody2D* rb = MakeBody("Body", 0, 0);
    for (const bool on : {true, false, true})
    {
        rb->m_CollisionDetection = on ? 1 : 0;
        rb->m_FixedAngle = on;
        rb->m_LinearDrag = on ? 0.5f : 0.25f;
        rb->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(nullptr, rb->GetBody());
        EXPECT_EQ(on, rb->GetBody()->IsBullet()) << on;
        EXPECT_EQ(on, rb->GetBody()->IsFixedRotation()) << on;
        EXPECT_FLOAT_EQ(on ? 0.5f : 0.25f, rb->GetBody()->GetLinearDamping()) << on;
    }
}

TEST_F(Rigidbody2DTest, StoredFormMatchesTheFixtureAndLoadingClamps)
{
    Rigidbody2D* rb = Create<Rigidbody2D>();
    rb->m_Mass = 2.5f;
    rb->m_LinearDrag = 0.1f;
    rb->m_AngularDrag = 0.2f;
    rb->m_GravityScale = -1.0f;
    rb->m_FixedAngle = true;
    rb->m_Interpolate = 1;
    rb->m_SleepingMode = 2;
    rb->m_CollisionDetection = 1;
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*rb, &bytes);
    EXPECT_EQ(ReadFixture("rigidbody2d.bin"), bytes);

    rb->m_Mass = -3.0f;
    rb->m_LinearDrag = std::numeric_limits<float>::quiet_NaN();
    rb->m_Interpolate = 7;
    rb->m_SleepingMode = 9;
    rb->m_CollisionDetection = 4;
    WriteObjectToVector(*rb, &bytes);
    Rigidbody2D* copy = Create<Rigidbody2D>();
    ReadObjectFromVector(copy, bytes);
    copy->CheckConsistency();
    EXPECT_FLOAT_EQ(0.0001f, copy->m_Mass);
    EXPECT_FLOAT_EQ(0.0f, copy->m_LinearDrag);
    EXPECT_EQ(0, copy->m_Interpolate);
    EXPECT_EQ(1, copy->m_SleepingMode);
    EXPECT_EQ(0, copy->m_CollisionDetection);
}

// Loading keeps each mode at its last value and puts one past it back to the mode's default.
TEST_F(Rigidbody2DTest, LoadingKeepsModesAtTheirLimitAndResetsThosePastIt)
{
    const struct
    {
        uint8_t interpolate, sleeping, detection;
        uint8_t expectInterpolate, expectSleeping, expectDetection;
    } cases[] = {
        {2, 2, 1, 2, 2, 1},
        {3, 3, 2, 0, 1, 0},
        {0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        Rigidbody2D* rb = Create<Rigidbody2D>();
        rb->m_Interpolate = c.interpolate;
        rb->m_SleepingMode = c.sleeping;
        rb->m_CollisionDetection = c.detection;
        rb->CheckConsistency();
        EXPECT_EQ(c.expectInterpolate, rb->m_Interpolate) << int(c.interpolate);
        EXPECT_EQ(c.expectSleeping, rb->m_SleepingMode) << int(c.sleeping);
        EXPECT_EQ(c.expectDetection, rb->m_CollisionDetection) << int(c.detection);
    }
}

TEST_F(Rigidbody2DTest, ForcesActOnDynamicBodiesOnly)
{
    Rigidbody2D* rb = MakeBody("Body", 0, 0);
    AddBox(&rb->GetGameObject());
    rb->SetIsKinematic(true);
    rb->AddForce(Vector2f(0, 100), kForceMode2DImpulse);
    EXPECT_EQ(0.0f, rb->GetVelocity().y);

    rb->SetIsKinematic(false);
    const b2Vec2 centre = rb->GetBody()->GetWorldCenter();
    rb->AddForceAtPosition(Vector2f(3, 4), Vector2f(centre.x, centre.y), kForceMode2DImpulse);
    EXPECT_FLOAT_EQ(3.0f / rb->GetBody()->GetMass(), rb->GetVelocity().x);
    EXPECT_EQ(0.0f, rb->GetBody()->GetAngularVelocity());
}

// A force acts over the next step: at the centre it only pushes, as the same impulse times the step would;
// off the centre it also turns the unit box (inertia a sixth of its mass) by its lever arm. A static body
// takes none, and a sleeping one wakes.
TEST_F(Rigidbody2DTest, AForceOverAStepPushesAndOffTheCentreTurns)
{
    const float dt = GetTimeManagerPtr() ? GetTimeManagerPtr()->GetFixedDeltaTime() : 0.02f; // the world's step
    struct Case
    {
        const char* name;
        bool atPosition;
        Vector2f force, arm; // arm: from the centre to where the force acts
        ForceMode2D mode;
        float scale;         // of the force, for the impulse that should match it
        bool isStatic;
    };
    const Case cases[] = {
        {"force at the centre", false, Vector2f(10, 0), Vector2f(0, 0), kForceMode2DForce, 1, false},
        {"impulse of force x step", false, Vector2f(10, 0), Vector2f(0, 0), kForceMode2DImpulse, dt, false},
        {"force above the centre", true, Vector2f(10, 0), Vector2f(0, 1), kForceMode2DForce, 1, false},
        {"force right of the centre", true, Vector2f(0, 10), Vector2f(1, 0), kForceMode2DForce, 1, false},
        {"impulse below the centre", true, Vector2f(10, 0), Vector2f(0, -1), kForceMode2DImpulse, dt, false},
        {"force on a static body", true, Vector2f(10, 0), Vector2f(0, 1), kForceMode2DForce, 1, true},
    };
    float x = 0;
    for (const Case& c : cases)
    {
        Rigidbody2D* rb = MakeBody("Body", x += 10, 0); // each apart from the others
        AddBox(&rb->GetGameObject());
        rb->SetGravityScale(0);
        if (c.isStatic)
            rb->GetBody()->SetType(b2_staticBody);
        rb->GetBody()->SetAwake(false);
        const float mass = rb->GetBody()->GetMass();
        const b2Vec2 centre = rb->GetBody()->GetWorldCenter();
        const Vector2f force(c.force.x * c.scale, c.force.y * c.scale);
        if (c.atPosition)
            rb->AddForceAtPosition(force, Vector2f(centre.x + c.arm.x, centre.y + c.arm.y), c.mode);
        else
            rb->AddForce(force, c.mode);
        EXPECT_EQ(!c.isStatic, rb->GetBody()->IsAwake()) << c.name;
        Step();
        const Vector2f v = rb->GetVelocity();
        const float spin = rb->GetBody()->GetAngularVelocity();
        if (c.isStatic)
        {
            EXPECT_EQ(0.0f, v.x) << c.name;
            EXPECT_EQ(0.0f, spin) << c.name;
            continue;
        }
        // The drags take their share of the step as the solver applies them.
        const float linear = 1 / (1 + dt * rb->GetBody()->GetLinearDamping());
        const float angular = 1 / (1 + dt * rb->GetBody()->GetAngularDamping());
        EXPECT_NEAR(c.force.x * dt / mass * linear, v.x, 1e-5f) << c.name;
        EXPECT_NEAR(c.force.y * dt / mass * linear, v.y, 1e-5f) << c.name;
        const float torque = c.arm.x * c.force.y - c.arm.y * c.force.x;
        EXPECT_NEAR(torque * dt / (mass / 6) * angular, spin, 1e-4f) << c.name;
    }
}

TEST_F(Rigidbody2DTest, TurningKinematicStopsTheBodyAndItStaysAtRestWhenDynamicAgain)
{
    Rigidbody2D* rb = MakeBody("Body", 0, 0);
    rb->SetVelocity(Vector2f(3, 4));
    rb->SetAngularVelocity(45.0f);
    rb->SetIsKinematic(true);
    EXPECT_EQ(b2_kinematicBody, rb->GetBody()->GetType());
    EXPECT_EQ(0.0f, rb->GetVelocity().x);
    EXPECT_EQ(0.0f, rb->GetAngularVelocity());
    rb->SetIsKinematic(false);
    EXPECT_EQ(0.0f, rb->GetVelocity().y);
}

// Either velocity set alone keeps the other; zero leaves a sleeping body asleep, any other value wakes it.
TEST_F(Rigidbody2DTest, SettingOneVelocityKeepsTheOtherAndOnlyMotionWakes)
{
    Rigidbody2D* rb = MakeBody("Body", 0, 0);
    rb->SetVelocity(Vector2f(3, 4));
    rb->SetAngularVelocity(45.0f);
    EXPECT_EQ(Vector2f(3, 4), rb->GetVelocity());
    rb->SetVelocity(Vector2f(1, 2));
    EXPECT_NEAR(45.0f, rb->GetAngularVelocity(), 1e-4f);

    for (bool angular : {false, true})
    {
        SCOPED_TRACE(angular ? "angular" : "linear");
        rb->SetSleeping(true);
        if (angular)
            rb->SetAngularVelocity(0.0f);
        else
            rb->SetVelocity(Vector2f(0, 0));
        EXPECT_TRUE(rb->IsSleeping());
        if (angular)
            rb->SetAngularVelocity(-10.0f);
        else
            rb->SetVelocity(Vector2f(0, -1));
        EXPECT_FALSE(rb->IsSleeping());
        EXPECT_NEAR(angular ? -10.0f : 0.0f, rb->GetAngularVelocity(), 1e-4f);
        EXPECT_EQ(angular ? Vector2f(0, 0) : Vector2f(0, -1), rb->GetVelocity());
    }
}

TEST_F(Rigidbody2DTest, SleepModesDecideTheStartAndWhetherTheBodyMaySleep)
{
    const struct
    {
        RigidbodySleepMode2D mode;
        bool awakeAtStart;
        bool asleepLater;
    } cases[] = {{kNeverSleep2D, true, false}, {kStartAwake2D, true, true}, {kStartAsleep2D, false, true}};
    for (const auto& c : cases)
    {
        Velto::GameObject* go = MakeObject("Body", 0, 0);
        Rigidbody2D* rb = Create<Rigidbody2D>();
        rb->Reset();
        rb->m_SleepingMode = static_cast<uint8_t>(c.mode);
        rb->m_GravityScale = 0.0f;
        Velto::GameObject::AddComponentInternal(*go, *rb);
        rb->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_EQ(c.awakeAtStart, !rb->IsSleeping()) << c.mode;
        Step(60);
        EXPECT_EQ(c.asleepLater, rb->IsSleeping()) << c.mode;
    }
}

TEST_F(Rigidbody2DTest, WithoutABodyNothingHappensAndNothingIsRemembered)
{
    Velto::GameObject* go = MakeObject("Inactive", 0, 0);
    go->Deactivate(Velto::kNormalDeactivate);
    Rigidbody2D* rb = AddBody(go);
    EXPECT_EQ(nullptr, rb->GetBody());
    rb->SetVelocity(Vector2f(5, 0));
    rb->AddForce(Vector2f(5, 0), kForceMode2DForce);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_EQ(0.0f, rb->GetAngularVelocity());
    go->Activate();
    ASSERT_NE(nullptr, rb->GetBody());
    EXPECT_EQ(0.0f, rb->GetVelocity().x);
}

TEST_F(Rigidbody2DTest, ACreateInsideTheStepLeavesTheComponentWithoutABody)
{
    // Stands for a body made from a contact callback while the world is locked.
    struct Locked : b2ContactListener
    {
        Rigidbody2D* late = nullptr;
        void PreSolve(b2Contact*, const b2Manifold*) override { late->Create(); }
    } listener;
    Velto::GameObject* lateObject = MakeObject("Late", 50, 0);
    lateObject->Deactivate(Velto::kNormalDeactivate);
    listener.late = AddBody(lateObject);
    AddBox(&MakeBody("Falling", 0, 0.9f)->GetGameObject());
    AddBox(MakeObject("Ground", 0, 0));
    GetPhysics2DWorld()->SetContactListener(&listener);
    Step(5);
    GetPhysics2DWorld()->SetContactListener(GetCollisionListener2D());
    EXPECT_EQ(nullptr, listener.late->GetBody());
}
TEST_F(Rigidbody2DTest, RootMotionMovesAKinematicBodyAndDrivesADynamicOne)
{
    Rigidbody2D* kinematic = MakeBody("Kinematic", 1, 2);
    kinematic->SetIsKinematic(true);
    RootMotionData2D data = {Vector3f(0.5f, -1.0f, 3.0f), RotationZ(0.4f), 1.0f, false};
    MessageData message;
    message.SetPointer(&data, kMessageRootMotion);
    kinematic->GetGameObject().SendMessageAny(kAnimatorMoveBuiltin, message);
    EXPECT_TRUE(data.didApply);
    EXPECT_FLOAT_EQ(1.5f, kinematic->GetBody()->GetPosition().x);
    EXPECT_FLOAT_EQ(1.0f, kinematic->GetBody()->GetPosition().y);
    EXPECT_NEAR(0.4f, kinematic->GetBody()->GetAngle(), 1e-6f);

    // Applied data are not applied twice.
    kinematic->ApplyRootMotionBuiltin(&data);
    EXPECT_FLOAT_EQ(1.5f, kinematic->GetBody()->GetPosition().x);

    // A dynamic body gets the velocity that covers the delta in one frame, and a pending turn that the
    // next fixed step ends, restoring its angular velocity.
    TimeManager* time = Create<TimeManager>();
    SetManagerPtrInContext(kTimeManager, time);
    time->ResetTime();  // a frame of 0.02 s
    Rigidbody2D* dynamic = MakeBody("Dynamic", 0, 0);
    dynamic->SetGravityScale(0.0f);
    dynamic->SetAngularVelocity(10.0f);
    RootMotionData2D move = {Vector3f(0.02f, 0.0f, 0.0f), RotationZ(0.1f), 0.0f, false};
    dynamic->ApplyRootMotionBuiltin(&move);
    EXPECT_NEAR(0.02f * 50.0f, dynamic->GetVelocity().x, 1e-4f);
    EXPECT_TRUE(dynamic->GetMovementState().turning);
    EXPECT_NEAR(10.0f, dynamic->GetAngularVelocity(), 1e-3f);
    EXPECT_NEAR(0.1f / 0.02f, dynamic->GetBody()->GetAngularVelocity(), 1e-3f);
    Step();
    EXPECT_FALSE(dynamic->GetMovementState().turning);
    EXPECT_NEAR(10.0f * 0.01745329f, dynamic->GetBody()->GetAngularVelocity(), 1e-4f);

    // The gravity weight blends the body's own upward speed with the one the delta asks for; across
    // there is only the delta's.
    for (const float weight : {0.0f, 0.5f, 1.0f})
    {
        Rigidbody2D* falling = MakeBody("Falling", 5, 0);
        falling->SetGravityScale(0.0f);
        falling->SetVelocity(Vector2f(3, -4));
        RootMotionData2D step = {Vector3f(0.02f, 0.04f, 0.0f), RotationZ(0.0f), weight, false};
        falling->ApplyRootMotionBuiltin(&step);
        EXPECT_NEAR(1.0f, falling->GetVelocity().x, 1e-4f) << weight;
        EXPECT_NEAR(weight * -4.0f + (1.0f - weight) * 2.0f, falling->GetVelocity().y, 1e-4f) << weight;
    }
}
TEST_F(Rigidbody2DTest, GravityScaleAndDragShapeTheFall)
{
    // {gravity scale, drag}: each body falls from its own column for 20 steps.
    struct Case
    {
        float scale, drag;
    };
    const Case cases[] = {{1, 0}, {2, 0}, {0, 0}, {-1, 0}, {1, 5}};
    std::vector<Rigidbody2D*> bodies;
    float x = 0;
    for (const Case& c : cases)
    {
        Rigidbody2D* rb = MakeBody("Body", x += 10, 0);
        rb->SetGravityScale(c.scale);
        rb->SetDrag(c.drag);
        bodies.push_back(rb);
    }
    Step(20);
    const float plain = bodies[0]->GetVelocity().y;
    ASSERT_LT(plain, -1.0f);
    EXPECT_NEAR(2 * plain, bodies[1]->GetVelocity().y, 1e-4f);
    EXPECT_EQ(0.0f, bodies[2]->GetVelocity().y);
    EXPECT_NEAR(-plain, bodies[3]->GetVelocity().y, 1e-4f);
    // Drag holds the fall well below the undamped speed.
    EXPECT_LT(bodies[4]->GetVelocity().y, 0.0f);
    EXPECT_GT(bodies[4]->GetVelocity().y, 0.6f * plain);
}

TEST_F(Rigidbody2DTest, AFixedAngleStopsTurningUntilSwitchedOffAgain)
{
    Rigidbody2D* rb = MakeBody("Body", 0, 0);
    AddBox(&rb->GetGameObject());
    rb->SetGravityScale(0);
    rb->SetAngularDrag(0);
    rb->SetFixedAngle(true);
    rb->AddTorque(10, kForceMode2DImpulse);
    Step(5);
    EXPECT_EQ(0.0f, rb->GetAngularVelocity());
    EXPECT_EQ(0.0f, rb->GetBody()->GetAngle());

    rb->SetFixedAngle(false);
    rb->AddTorque(10, kForceMode2DImpulse);
    Step(5);
    EXPECT_GT(rb->GetAngularVelocity(), 0.0f);
    EXPECT_GT(rb->GetBody()->GetAngle(), 0.0f);
}

TEST_F(Rigidbody2DTest, StoredValuesLoadedFromDiskMakeTheBody)
{
    // The fixture holds drag 0.1, angular drag 0.2, gravity scale -1, a fixed angle, start asleep and
    // continuous collision.
    Rigidbody2D* rb = Create<Rigidbody2D>();
    ReadObjectFromVector(rb, ReadFixture("rigidbody2d.bin"));
    // Attached as loading attaches it, without the awake of an added component.
    Velto::GameObject* go = MakeObject("Loaded", 3, 4);
    Velto::GameObject::AddComponentInternal(*go, *rb);
    rb->AwakeFromLoad(kDidLoadFromDisk);
    const b2Body* body = rb->GetBody();
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(b2_dynamicBody, body->GetType());
    EXPECT_FLOAT_EQ(0.1f, body->GetLinearDamping());
    EXPECT_FLOAT_EQ(0.2f, body->GetAngularDamping());
    EXPECT_FLOAT_EQ(-1.0f, body->GetGravityScale());
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_TRUE(body->IsBullet());
    EXPECT_FALSE(body->IsAwake());
    EXPECT_TRUE(body->IsSleepingAllowed());
    EXPECT_EQ(b2Vec2(3, 4), body->GetPosition());
}

} // namespace

// The fixed step's write-back (depth order, sleeping bodies, non-finite state, tilts), outside moves,
// the per-frame interpolation and extrapolation, and the contact filter's kinematic rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Input/TimeManager.h"
#include "Tests/Runtime/Physics2D/Physics2DFixture.h"

namespace
{
// Each test builds bodies, runs fixed steps through Step and compares the transforms with the
// simulated state. Tests of the shown pose then set the frame time and call DynamicUpdate, which
// works from the poses the fixed steps recorded. The time manager is recreated and reset in SetUp,
// so the last fixed time is 0 and a time passed to SetTime is also the offset from it. Several
// tests change the Box2D body directly, to make it disagree with its transform before the
// write-back.
class Physics2DStepTest : public Physics2DFixture
{
protected:
    void SetUp() override
    {
        Physics2DFixture::SetUp();
        time = Create<TimeManager>();
        SetManagerPtrInContext(kTimeManager, time);
        time->ResetTime();
    }

    // Records the order in which bodies' transforms are written.
    static std::vector<std::string>& WriteOrder()
    {
        static std::vector<std::string> s_Order;
        return s_Order;
    }

    // Set again in SetUp for each test and registered as the context's time manager, so setting
    // the time here is what DynamicUpdate sees.
    TimeManager* time = nullptr;
};

TEST_F(Physics2DStepTest, ParentsAreWrittenBeforeChildrenAndDeepBodiesShareTheLastBucket)
{
    Velto::GameObject* parent = MakeObject("Parent", 0, 10);
    Rigidbody2D* parentBody = AddBody(parent);
    Velto::GameObject* child = MakeObject("Child", 1, 10, &parent->GetTransform());
    Rigidbody2D* childBody = AddBody(child);
    // Without gravity the child has no motion of its own, so a change in its height could come
    // only from its parent's write. Were the child written first, the parent's later write would
    // drag it down.
    childBody->SetGravityScale(0.0f);

    Step();
    // The weightless child ends where it simulated, not carried down by its falling parent.
    EXPECT_FLOAT_EQ(10.0f, child->GetTransform().GetPosition().y);
    EXPECT_LT(parent->GetTransform().GetPosition().y, 10.0f);
    EXPECT_EQ(0, GetPhysics2DManager()->GetBucketOf(parentBody));
    EXPECT_EQ(1, GetPhysics2DManager()->GetBucketOf(childBody));

    // The 70 links take depths 0 to 69, which puts the body's object at depth 70. It is expected
    // in bucket 63, the last one, where parent-before-child order no longer follows from the
    // bucket alone.
    Transform* chain = nullptr;
    for (int depth = 0; depth < 70; ++depth)
        chain = &MakeGameObject("Link", chain)->GetTransform();
    Rigidbody2D* deep = AddBody(MakeObject("Deep", 0, 0, chain));
    EXPECT_EQ(63, GetPhysics2DManager()->GetBucketOf(deep));

    // Re-parenting moves the body to the bucket of its new depth.
    deep->GetGameObject().GetTransform().SetParent(nullptr);
    EXPECT_EQ(0, GetPhysics2DManager()->GetBucketOf(deep));

    // A deactivated body is in no bucket, and back in its own once active again.
    childBody->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ(-1, GetPhysics2DManager()->GetBucketOf(childBody));
    childBody->GetGameObject().Activate();
    EXPECT_EQ(1, GetPhysics2DManager()->GetBucketOf(childBody));
}

TEST_F(Physics2DStepTest, SleepingBodiesAreNotWrittenAndNonFiniteStateGoesBackToTheOrigin)
{
    Velto::GameObject* sleeper = MakeObject("Sleeper", 3, 4);
    Rigidbody2D* sleeping = AddBody(sleeper);
    sleeping->SetSleeping(true);
    // Body and transform now disagree, (7, 7) against (3, 4), so a write-back of the sleeping body
    // would show up as x = 7.
    sleeping->GetBody()->SetTransform(b2Vec2(7, 7), 0.0f);
    // Repeated after the move so that the body is asleep when the step begins, whatever the move
    // did to its sleep state.
    sleeping->SetSleeping(true);

    Velto::GameObject* broken = MakeObject("Broken", 1, 2);
    // The depth of 5 has no counterpart in the 2D body; it must survive the reset, which clears
    // only x and y of the position.
    broken->GetTransform().SetPosition(Vector3f(1, 2, 5));
    Rigidbody2D* brokenBody = AddBody(broken);
    brokenBody->SetVelocity(Vector2f(3, 3));
    // Only x is infinite, but the checks below expect y, the angle of 1 and the velocity of 3 to
    // be cleared as well.
    brokenBody->GetBody()->SetTransform(b2Vec2(std::numeric_limits<float>::infinity(), 0), 1.0f);

    Step();
    EXPECT_FLOAT_EQ(3.0f, sleeper->GetTransform().GetPosition().x);
    const Vector3f p = broken->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(0.0f, p.x);
    EXPECT_FLOAT_EQ(0.0f, p.y);
    EXPECT_FLOAT_EQ(5.0f, p.z);
    EXPECT_EQ(0.0f, brokenBody->GetBody()->GetAngle());
    EXPECT_EQ(0.0f, brokenBody->GetVelocity().x);
}

TEST_F(Physics2DStepTest, AnXTiltSurvivesTheWriteBackOfTheZAngle)
{
    Velto::GameObject* go = MakeObject("Tilted", 0, 0);
    const Quaternionf tilt = AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.5f);
    go->GetTransform().SetRotation(tilt);
    Rigidbody2D* rb = AddBody(go);
    rb->SetGravityScale(0.0f);
    // The body holds just an angle about z, so the tilt about x exists only in the transform and
    // the write-back has to combine the two.
    rb->GetBody()->SetTransform(rb->GetBody()->GetPosition(), 0.7f);
    // A sleeping body is skipped by the write-back, which would leave the old rotation in place.
    rb->GetBody()->SetAwake(true);
    Step();
    const Quaternionf q = go->GetTransform().GetRotation();
    EXPECT_NEAR(0.7f, ZAngleOf(q), 1e-4f);
    const Vector3f up = RotateVectorByQuat(q, Vector3f(0, 0, 1));
    // The tilt is applied first and the z turn after it, in world space; the opposite order would
    // send this axis elsewhere.
    const Vector3f expected = RotateVectorByQuat(RotationZ(0.7f) * tilt, Vector3f(0, 0, 1));
    EXPECT_NEAR(expected.x, up.x, 1e-4f);
    EXPECT_NEAR(expected.y, up.y, 1e-4f);
    EXPECT_NEAR(expected.z, up.z, 1e-4f);
}

TEST_F(Physics2DStepTest, InterpolationShowsTheCurrentPoseAndExtrapolationRunsAhead)
{
    Rigidbody2D* interpolated = AddBody(MakeObject("Interpolated", 0, 0));
    Rigidbody2D* extrapolated = AddBody(MakeObject("Extrapolated", 10, 0));
    for (Rigidbody2D* rb : {interpolated, extrapolated})
        rb->SetGravityScale(0.0f);
    interpolated->SetInterpolation(kInterpolate2D);
    extrapolated->SetInterpolation(kExtrapolate2D);
    interpolated->SetVelocity(Vector2f(1, 0));
    extrapolated->SetVelocity(Vector2f(1, 0));
    // More than one step, so that both a previous and a current pose are recorded, 0.02 apart at
    // speed 1.
    Step(3);
    ASSERT_EQ(2u, GetPhysics2DManager()->GetInterpolationCount());
    const float x0 = interpolated->GetGameObject().GetTransform().GetPosition().x;
    const float e0 = extrapolated->GetGameObject().GetTransform().GetPosition().x;

    time->SetTime(0.03);  // 1.5 fixed steps after the last fixed time (0)
    GetPhysics2DManager()->DynamicUpdate();
    // The blend is held at the current pose: carried on to 1.5 steps it would give x0 + 0.01.
    // Extrapolation adds speed times elapsed time, 1 * 0.03.
    EXPECT_NEAR(x0, interpolated->GetGameObject().GetTransform().GetPosition().x, 1e-5f);
    EXPECT_NEAR(e0 + 0.03f, extrapolated->GetGameObject().GetTransform().GetPosition().x, 1e-5f);

    // Before the last fixed time, interpolation shows the previous pose.
    time->SetTime(-0.01);
    GetPhysics2DManager()->DynamicUpdate();
    // Held at the other end too: half a step before the fixed time would otherwise give x0 - 0.03,
    // not the previous pose at x0 - 0.02.
    EXPECT_NEAR(x0 - 0.02f, interpolated->GetGameObject().GetTransform().GetPosition().x, 1e-5f);
}

TEST_F(Physics2DStepTest, AnExtrapolatedSpinTurnsTheShownRotation)
{
    Rigidbody2D* fast = AddBody(MakeObject("Fast", 0, 0));
    Rigidbody2D* slow = AddBody(MakeObject("Slow", 5, 0));
    for (Rigidbody2D* rb : {fast, slow})
    {
        rb->SetGravityScale(0.0f);
        rb->SetInterpolation(kExtrapolate2D);
        rb->SetAngularDrag(0.0f);
    }
    Step(2);
    // Set after the steps, so the recorded rotations don't include this spin and the whole turn
    // seen below comes from DynamicUpdate.
    fast->GetBody()->SetAngularVelocity(2.0f);
    slow->GetBody()->SetAngularVelocity(5e-6f);
    slow->GetBody()->SetAwake(true);
    const float fastAngle = ZAngleOf(fast->GetMovementState().currentRotation);
    const float slowAngle = ZAngleOf(slow->GetMovementState().currentRotation);
    time->SetTime(0.01);
    GetPhysics2DManager()->DynamicUpdate();
    // 2 radians per second over 0.01 seconds adds 0.02. The slow body's 5e-6 amounts to 5e-8,
    // within its tolerance of 1e-7.
    EXPECT_NEAR(fastAngle + 0.02f, ZAngleOf(fast->GetGameObject().GetTransform().GetRotation()), 1e-5f);
    EXPECT_NEAR(slowAngle, ZAngleOf(slow->GetGameObject().GetTransform().GetRotation()), 1e-7f);
}

TEST_F(Physics2DStepTest, MovingAnInterpolatingBodyTeleportsItUnlessItIsTheWrittenPose)
{
    Velto::GameObject* go = MakeObject("Mover", 0, 0);
    Rigidbody2D* rb = AddBody(go);
    rb->SetGravityScale(0.0f);
    rb->SetInterpolation(kInterpolate2D);
    Step(2);
    ASSERT_TRUE(rb->GetMovementState().valid);

    // Setting the very pose that was last written must not count as an outside move, or the
    // manager's own writes would end interpolation.
    go->GetTransform().SetPosition(rb->GetMovementState().lastPosition);
    EXPECT_TRUE(rb->GetMovementState().valid);

    go->GetTransform().SetPosition(Vector3f(4, 5, 0));
    // A real move drops the recorded poses, so the next frame can't blend from the old place, and
    // the body is moved at once, without a step.
    EXPECT_FALSE(rb->GetMovementState().valid);
    EXPECT_FLOAT_EQ(4.0f, rb->GetBody()->GetPosition().x);
    EXPECT_FLOAT_EQ(5.0f, rb->GetBody()->GetPosition().y);
}

TEST_F(Physics2DStepTest, SolidCollidersOfTwoKinematicBodiesNeverTouch)
{
    Velto::GameObject* a = MakeObject("A", 0, 0);
    Velto::GameObject* b = MakeObject("B", 0.5f, 0);
    // Both bodies are kinematic before the boxes are added, so the rule is in force when the pair
    // is first considered.
    AddBody(a)->SetIsKinematic(true);
    AddBody(b)->SetIsKinematic(true);
    AddBox(a);
    AddBox(b);
    Step(3);
    // A count of 0 means that no contact was created at all, which is stricter than a contact that
    // exists but sends no events.
    EXPECT_EQ(0, GetPhysics2DWorld()->GetContactCount());
    EXPECT_TRUE(ContactEvents().empty());
}
} // namespace

// The fixed step and interpolation: write-back by depth, the depth limit, the interpolated and
// extrapolated poses, a script placing a body, and the refresh while time stands still.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Moves bodies with Step() or InterpolateBodies() and compares the pose the actor holds, read
// through the Rigidbody, with the pose its Transform shows. Step() simulates, writes the result to
// the transforms and refreshes the interpolation info; InterpolateBodies() then changes only what
// the transform shows. Tests that blend poses therefore step first. The last test leaves the
// bodies alone and checks the message matrix that decides whether a Rigidbody hears transform
// changes.
class FixedStepTest : public DynamicsFixture
{
};

TEST_F(FixedStepTest, ParentsAreWrittenBeforeChildren)
{
    // The parent keeps gravity and moves 4 * 10 * 0.02 = 0.8 along x, while the child has neither
    // gravity nor velocity, so its actor stays at (5, 10, 0). Were the child written first, the
    // parent's later write would drag it to about x = 5.8.
    Rigidbody* parent = MakeBody("Parent", Vector3f(0, 10, 0));
    Rigidbody* child = MakeBody("Child", Vector3f(5, 10, 0), &parent->GetComponentTransform());
    parent->SetVelocity(Vector3f(4, 0, 0));
    child->SetUseGravity(false);
    Step(10);
    // The parent moved and fell; the child's transform still ends at the child's own actor pose.
    EXPECT_GT(parent->GetComponentTransform().GetPosition().x, 0.5f);
    const Vector3f shown = child->GetComponentTransform().GetPosition();
    const Vector3f actor = child->GetPosition();
    EXPECT_NEAR(actor.x, shown.x, 1e-4f);
    EXPECT_NEAR(actor.y, shown.y, 1e-4f);
    EXPECT_NEAR(5.0f, shown.x, 1e-4f);
    EXPECT_NEAR(10.0f, shown.y, 1e-4f);
}

TEST_F(FixedStepTest, TooDeepAHierarchyIsLoggedAndStillWrittenBack)
{
    Transform* parent = nullptr;
    for (int depth = 0; depth < 70; ++depth)
        parent = &MakeGameObject("Link", parent)->GetTransform();
    // The capture has to exist before MakeBody, because the message is logged while the body is
    // being added.
    LogCapture log;
    Rigidbody* body = MakeBody("Deep", Vector3f(0, 0, 0), parent);
    EXPECT_EQ(1u, log.CountContaining(
                      "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
    // A body past the depth limit still needs a bucket, since the fall checked below reaches the
    // transform only through the write-back.
    EXPECT_TRUE(body->IsInDepthBucket());
    Step(5);
    EXPECT_LT(body->GetComponentTransform().GetPosition().y, -0.01f);
}

TEST_F(FixedStepTest, InterpolationShowsThePreviousPoseAtTheStepAndTheCurrentOneAStepLater)
{
    Rigidbody* body = MakeBody("Body", Vector3f(0, 0, 0));
    body->SetUseGravity(false);
    body->SetInterpolation(kInterpolate);
    body->SetVelocity(Vector3f(1, 0, 0));
    Step();
    const Vector3f previous = body->GetInterpolationInfo()->position;
    EXPECT_EQ(Vector3f(0, 0, 0), previous);
    const Vector3f current = body->GetPosition();
    // Without real movement, previous and current would coincide and each blend below would pass
    // whatever the ratio.
    ASSERT_GT(current.x, 0.01f);

    // The ratio is time since the step over step length, held at 1: 0 / 0.02 shows the previous
    // pose, 0.05 / 0.02 = 2.5 shows the current one, and 0.01 / 0.02 = 0.5 the midpoint.
    manager->InterpolateBodies(0, 0.02f);
    EXPECT_NEAR(previous.x, body->GetComponentTransform().GetPosition().x, 1e-6f);
    manager->InterpolateBodies(0.05f, 0.02f);
    EXPECT_NEAR(current.x, body->GetComponentTransform().GetPosition().x, 1e-6f);
    manager->InterpolateBodies(0.01f, 0.02f);
    EXPECT_NEAR(0.5f * (previous.x + current.x), body->GetComponentTransform().GetPosition().x, 1e-5f);

    // Showing poses never reaches the actor.
    EXPECT_EQ(current, body->GetPosition());
    // The transform still shows the midpoint here, so the reset has something to undo.
    manager->ResetInterpolatedTransformPosition();
    EXPECT_NEAR(current.x, body->GetComponentTransform().GetPosition().x, 1e-6f);
}

TEST_F(FixedStepTest, ExtrapolationWithoutSpinShowsTheActorRotation)
{
    Rigidbody* body = MakeBody("Body", Vector3f(0, 0, 0));
    body->SetUseGravity(false);
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7f);
    body->SetRotation(rotation);
    body->SetInterpolation(kExtrapolate);
    body->SetVelocity(Vector3f(0, 0, 2));
    Step();
    const Vector3f position = body->GetPosition();
    manager->InterpolateBodies(0.01f, 0.02f);
    const Transform& transform = body->GetComponentTransform();
    EXPECT_TRUE(CompareApproximately(body->GetRotation(), transform.GetRotation(), 1e-5f));
    // Extrapolation runs ahead of the actor by velocity times time: 2 * 0.01 = 0.02.
    EXPECT_NEAR(position.z + 0.02f, transform.GetPosition().z, 1e-5f);

    // No Step() follows, so the actor's rotation stays put and the extra turn of 3 * 0.01 = 0.03
    // radians shows on the transform alone.
    body->SetAngularVelocity(Vector3f(0, 3, 0));
    manager->InterpolateBodies(0.01f, 0.02f);
    const Quaternionf spun = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.03f) * body->GetRotation();
    EXPECT_TRUE(CompareApproximately(spun, transform.GetRotation(), 1e-4f));
}

TEST_F(FixedStepTest, AScriptPlacingABodyStopsItsInterpolationUntilTheNextStep)
{
    Rigidbody* body = MakeBody("Body", Vector3f(0, 0, 0));
    body->SetInterpolation(kInterpolate);
    Step();
    EXPECT_EQ(0, body->GetInterpolationInfo()->disabled);
    // Setting the transform moves the actor too and marks the interpolation disabled; otherwise
    // the next InterpolateBodies() would blend from the stale pose and pull the body away from x =
    // 8.
    body->GetComponentTransform().SetPosition(Vector3f(8, 0, 0));
    EXPECT_EQ(1, body->GetInterpolationInfo()->disabled);
    EXPECT_EQ(8.0f, body->GetPosition().x);
    manager->InterpolateBodies(0.01f, 0.02f);
    EXPECT_EQ(Vector3f(8, 0, 0), body->GetComponentTransform().GetPosition());
    Step();
    EXPECT_EQ(0, body->GetInterpolationInfo()->disabled);
}

TEST_F(FixedStepTest, RefreshWhilePausedDoesNotAdvanceTheScene)
{
    Rigidbody* body = MakeBody("Body", Vector3f(0, 3, 0));
    body->SetVelocity(Vector3f(1, 1, 1));
    // Gravity is on and the velocity is not zero, so even a tiny advance would break the exact
    // comparisons below.
    manager->RefreshWhenPaused();
    manager->RefreshWhenPaused();
    EXPECT_EQ(Vector3f(0, 3, 0), body->GetPosition());
    EXPECT_EQ(Vector3f(1, 1, 1), body->GetVelocity());
}

TEST_F(FixedStepTest, TheMessageSwitchClearsOneBitOfTheMatrix)
{
    MessageHandler& handler = Velto::GameObject::GetMessageHandler();
    const int message = kTransformChanged.messageID;
    ASSERT_TRUE(handler.HasMessageCallback(kRigidbodyClassID, message));
    handler.SetMessageEnabled(kRigidbodyClassID, message, false);
    EXPECT_FALSE(handler.HasMessageCallback(kRigidbodyClassID, message));
    // Switching back on needs no new registration, so clearing the bit must leave the registered
    // callback in place.
    handler.SetMessageEnabled(kRigidbodyClassID, message, true);
    EXPECT_TRUE(handler.HasMessageCallback(kRigidbodyClassID, message));
    // Out of range is ignored.
    handler.SetMessageEnabled(-1, message, true);
    // No expectation follows; the test needs only that both calls return.
    handler.SetMessageEnabled(kRigidbodyClassID, 100000, true);
}
}  // namespace

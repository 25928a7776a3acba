// Rigidbody: the stored form, falling under gravity, constraints and waking, kinematic bodies, activation,
// the mass distribution without shapes and the interpolation record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
#include "Tests/Runtime/Dynamics/StoredForms.inc"

// An empty class that gives the tests a suite name of their own. The helpers they call (Create,
// MakeBody, Step, MakeGameObject) and the manager come from DynamicsFixture, and gtest builds a
// new fixture object for each test.
class RigidbodyTest : public DynamicsFixture
{
};

TEST_F(RigidbodyTest, StoredFormMatchesTheIndependentPacking)
{
    Rigidbody* body = Create<Rigidbody>();
    const std::vector<uint8_t> stored(std::begin(kStoredRigidbody), std::end(kStoredRigidbody));
    ReadObjectFromVector(body, stored);
    EXPECT_FLOAT_EQ(2.5f, body->GetMass());
    EXPECT_FLOAT_EQ(0.5f, body->GetDrag());
    EXPECT_FLOAT_EQ(0.25f, body->GetAngularDrag());
    EXPECT_FALSE(body->GetUseGravity());
    EXPECT_TRUE(body->GetIsKinematic());
    EXPECT_EQ(kInterpolate, body->GetInterpolation());
    EXPECT_EQ(kFreezeRotation, body->GetConstraints());
    EXPECT_EQ(1, body->GetCollisionDetectionMode());
    std::vector<uint8_t> written;
    // Reading and then writing must give back the same bytes. The getters above catch a value read
    // into the wrong field, and this comparison also catches a field that is dropped, reordered or
    // written with another size.
    WriteObjectToVector(*body, &written);
    EXPECT_EQ(stored, written);
}

TEST_F(RigidbodyTest, NonFiniteStoredValuesBecomeDefaults)
{
    Rigidbody* body = Create<Rigidbody>();
    std::vector<uint8_t> stored(std::begin(kStoredRigidbody), std::end(kStoredRigidbody));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Offset 8 holds the mass and offset 12 the drag, as the two values that fall back below show.
    // The bytes are patched in a copy, so the angular drag behind them keeps its stored 0.25.
    std::memcpy(stored.data() + 8, &nan, 4);
    std::memcpy(stored.data() + 12, &inf, 4);
    // The capture has to exist before the read, because the read is what logs. Two patched values
    // give two messages.
    LogCapture log;
    ReadObjectFromVector(body, stored);
    // The replacement differs by field: a NaN mass becomes 1, while an infinite drag becomes 0.
    EXPECT_EQ(1.0f, body->GetMass());
    EXPECT_EQ(0.0f, body->GetDrag());
    EXPECT_FLOAT_EQ(0.25f, body->GetAngularDrag());
    EXPECT_EQ(2u, log.CountContaining("is not a finite number"));
    // The consistency check also holds a lower bound for finite masses: 1e-12 is raised to 1e-7.
    body->SetMass(1e-12f);
    body->CheckConsistency();
    EXPECT_FLOAT_EQ(1e-7f, body->GetMass());
}

TEST_F(RigidbodyTest, ABodyFallsUnderGravity)
{
    Rigidbody* body = MakeBody("Body", Vector3f(0, 10, 0));
    body->SetMass(2);
    const int steps = 50;
    const float dt = 0.02f;
    // Fifty steps of 0.02 s make one second. The stepped sum is 9.81 * 0.0004 * 50 * 51 / 2 =
    // 5.003, against 4.905 for the continuous fall.
    Step(steps);
    // The kit integrates velocity before position, so n steps fall g dt^2 n (n + 1) / 2: within 1% of
    // that, and 2% (the 1/n of the integration) above the continuous g t^2 / 2.
    const float discrete = 9.81f * dt * dt * steps * (steps + 1) / 2;
    const float fallen = 10 - body->GetComponentTransform().GetPosition().y;
    EXPECT_NEAR(discrete, fallen, 0.01f * discrete);
    // The two formulas differ by 1/50, or 2%, so the tolerance is 2.1%: a body integrated the
    // other way round, position before velocity, would fall about 2% short of 4.905 and is told
    // apart by the tighter check above.
    EXPECT_NEAR(9.81f * 0.5f, fallen, 0.021f * 9.81f * 0.5f);
    // Without interpolation the transform takes the simulated position itself, so the two heights
    // are compared for equality, not within a tolerance.
    EXPECT_EQ(body->GetPosition().y, body->GetComponentTransform().GetPosition().y);
}

TEST_F(RigidbodyTest, ConstraintsKeepFreezeBitsAndWakeOnRelease)
{
    Rigidbody* body = MakeBody("Body");
    // Bit 1 is not a freeze bit, so it is masked out and nothing remains. The next call mixes it
    // and 128 with valid bits, and just the valid ones are kept.
    body->SetConstraints(1);
    EXPECT_EQ(0, body->GetConstraints());
    body->SetConstraints(kFreezeAll | 1 | 128);
    EXPECT_EQ(kFreezeAll, body->GetConstraints());

    // The actor is put to sleep directly through the kit, so that each following SetConstraints
    // call is the one thing that could wake it. Setting the value it already has must leave it
    // asleep.
    body->GetActor()->putToSleep();
    body->SetConstraints(kFreezeAll);
    EXPECT_TRUE(body->IsSleeping());
    // Going from all axes to rotation alone releases the position axes. A sleeping body would not
    // start to move by itself after that, so the release has to wake it.
    body->SetConstraints(kFreezeRotation);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_EQ(kFreezeRotation, body->GetConstraints());
    // The previous call woke the body, so it is put to sleep again before the opposite direction
    // is tried: adding freeze bits releases nothing and leaves it asleep.
    body->GetActor()->putToSleep();
    body->SetConstraints(kFreezeAll);
    EXPECT_TRUE(body->IsSleeping());
}

TEST_F(RigidbodyTest, KinematicBodiesIgnoreForcesAndFollowMoves)
{
    Rigidbody* body = MakeBody("Platform", Vector3f(0, 1, 0));
    body->SetIsKinematic(true);
    // Sleep serves as the probe here. The kit wakes an actor when a force is added, so a body
    // still asleep after both calls shows that neither force reached it. The check has to come
    // before the step.
    body->GetActor()->putToSleep();
    body->AddForce(Vector3f(0, 1000, 0), 1);
    body->AddForceAtPosition(Vector3f(0, 1000, 0), Vector3f(1, 0, 0));
    EXPECT_TRUE(body->IsSleeping());
    Step();
    EXPECT_EQ(Vector3f(0, 1, 0), body->GetPosition());

    // The move is a target that the next step carries out, so the position is read after Step. The
    // transform must have followed by then as well.
    body->MovePosition(Vector3f(2, 1, 0));
    Step();
    EXPECT_NEAR(2.0f, body->GetPosition().x, 1e-5f);
    EXPECT_NEAR(2.0f, body->GetComponentTransform().GetPosition().x, 1e-5f);

    // Placed through its transform: the write-back leaves the transform exactly as the script set it.
    const Vector3f placed(0.1234567f, 3.7654321f, -1.1f);
    // Setting the transform makes it the source of the pose, which the flag below reports. Three
    // steps give the write-back several chances to replace the value with one that went through
    // the simulation.
    body->GetComponentTransform().SetPosition(placed);
    EXPECT_TRUE(body->GetTransformDrivesPose());
    Step(3);
    EXPECT_EQ(placed, body->GetComponentTransform().GetPosition());
}

TEST_F(RigidbodyTest, RootMotionMovesAKinematicBodyAndDrivesADynamicOne)
{
    Rigidbody* kinematic = MakeBody("Kinematic", Vector3f(1, 2, 3));
    kinematic->SetIsKinematic(true);
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f);
    // The values are the position delta, the target rotation, the gravity weight and the applied
    // flag. From (1, 2, 3) the delta leads to (1.5, 1, 5).
    RootMotionData data{Vector3f(0.5f, -1.0f, 2.0f), turned, 1.0f, false};
    MessageData message;
    // The message carries a pointer to the local record, which lets the receiver set didApply
    // where the test can read it. The record has to outlive the send.
    message.SetPointer(&data, kMessageRootMotion);
    kinematic->GetGameObject().SendMessageAny(kAnimatorMoveBuiltin, message);
    EXPECT_TRUE(data.didApply) << "the body answers the animator's root-motion message";
    EXPECT_NEAR(1.5f, kinematic->GetPosition().x, 1e-5f);
    EXPECT_NEAR(1.0f, kinematic->GetPosition().y, 1e-5f);
    EXPECT_NEAR(5.0f, kinematic->GetPosition().z, 1e-5f);
    // A quaternion and its negation stand for the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(1.0f, std::fabs(Dot(kinematic->GetRotation(), turned)), 1e-5f);
    // Applied data are not applied twice.
    kinematic->ApplyRootMotionBuiltin(data);
    EXPECT_NEAR(1.5f, kinematic->GetPosition().x, 1e-5f);

    // A dynamic body, turned a quarter about y: x and z of its velocity cover the delta in one frame, y
    // mixes its fall with the animation's by the gravity weight, all in its own frame.
    TimeManager* time = Create<TimeManager>();
    // The dynamic case turns a distance into a velocity by the length of the frame, so the time
    // manager must be in the context and reset before root motion is applied.
    SetManagerPtrInContext(kTimeManager, time);
    time->ResetTime(); // a frame of 0.02 s
    Rigidbody* dynamic = MakeBody("Dynamic", Vector3f(0, 5, 0));
    const Quaternionf quarter = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f);
    dynamic->SetRotation(quarter);
    dynamic->SetVelocity(Vector3f(0, -4, 0));
    // Over a 0.02 s frame the delta of (0.02, 0.04, 0) asks for 1 along x and 2 along y. The
    // weight of 0.25 keeps a quarter of the body's own fall of -4, so y becomes -1 + 1.5 = 0.5.
    RootMotionData move{Vector3f(0.02f, 0.04f, 0.0f), quarter, 0.25f, false};
    dynamic->ApplyRootMotionBuiltin(move);
    EXPECT_TRUE(move.didApply);
    const Vector3f v = dynamic->GetVelocity();
    EXPECT_NEAR(1.0f, v.x, 1e-4f);
    EXPECT_NEAR(0.25f * -4.0f + 0.75f * 2.0f, v.y, 1e-4f);
    // The quarter turn makes this check tell: if the velocity were rotated into the body's frame
    // and not back again, the speed along x would show up in z.
    EXPECT_NEAR(0.0f, v.z, 1e-4f);
    // Three quarters of gravity are taken away: one step changes the vertical speed by a quarter of g dt.
    Step();
    // The expected speed is 0.5 - 0.04905 = 0.451. With the whole of gravity it would be about
    // 0.304, far outside the tolerance.
    EXPECT_NEAR(v.y - 0.25f * 9.81f * 0.02f, dynamic->GetVelocity().y, 2e-3f);
}

TEST_F(RigidbodyTest, DeactivationKeepsVelocityAndActivationTakesTheTransformPose)
{
    Rigidbody* body = MakeBody("Body", Vector3f(0, 5, 0));
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(3, 0, 0));
    Velto::GameObject& go = body->GetGameObject();
    // Deactivation moves the actor into the inactive scene and does not destroy it, which is how
    // the velocity can survive. The body also leaves its depth bucket until it is activated again.
    go.Deactivate(Velto::kNormalDeactivate);
    EXPECT_FALSE(body->IsInActiveScene());
    EXPECT_EQ(GetInactiveDynamicsScene(), &body->GetActor()->getScene());
    EXPECT_FALSE(body->IsInDepthBucket());

    // The transform is moved while the body is inactive. On activation the pose comes from the
    // transform and the velocity from the actor, so the old position (0, 5, 0) must not return.
    go.GetTransform().SetPosition(Vector3f(-4, 2, 0));
    go.Activate();
    ASSERT_TRUE(body->IsInActiveScene());
    EXPECT_TRUE(body->IsInDepthBucket());
    EXPECT_EQ(Vector3f(3, 0, 0), body->GetVelocity());
    EXPECT_EQ(Vector3f(-4, 2, 0), body->GetPosition());
}

TEST_F(RigidbodyTest, ABodyWithoutShapesKeepsItsMassAndUnitInertia)
{
    Rigidbody* body = MakeBody("Body");
    // There are no shapes to derive a mass distribution from, so the mass is taken as set, the
    // centre stays at the origin and the inertia stays at one on each axis, not scaled by the mass
    // of 7.
    body->SetMass(7);
    NxActor& actor = *body->GetActor();
    EXPECT_FLOAT_EQ(7.0f, actor.getMass());
    EXPECT_EQ(NxVec3(0, 0, 0), actor.getCMassLocalPosition());
    EXPECT_EQ(NxVec3(1, 1, 1), actor.getMassSpaceInertiaTensor());
}

TEST_F(RigidbodyTest, InterpolationOnAnInactiveObjectWaitsForActivation)
{
    // The last argument makes the object inactive. The body has an actor even so, placed outside
    // the active scene.
    Rigidbody* body = MakeBody("Body", Vector3f(0, 0, 0), nullptr, false);
    ASSERT_NE(nullptr, body->GetActor());
    EXPECT_FALSE(body->IsInActiveScene());
    // The setting is stored, but no interpolation record is made and the manager's list stays
    // empty. Activation then creates the one record from the stored setting.
    body->SetInterpolation(kInterpolate);
    EXPECT_EQ(nullptr, body->GetInterpolationInfo());
    EXPECT_TRUE(manager->GetInterpolationInfos().empty());
    body->GetGameObject().Activate();
    ASSERT_NE(nullptr, body->GetInterpolationInfo());
    EXPECT_EQ(1u, manager->GetInterpolationInfos().size());
    // On an active body the change works at once: the record leaves the manager's list without a
    // step or a deactivation.
    body->SetInterpolation(kNoInterpolation);
    EXPECT_TRUE(manager->GetInterpolationInfos().empty());
}

TEST_F(RigidbodyTest, ActorGroupFollowsTheCollisionMessages)
{
    Rigidbody* body = MakeBody("Body");
    EXPECT_EQ(0, body->GetActor()->getGroup());
    // The group is derived from the message mask: 2 gives group 1, and 3, with both low bits set,
    // gives group 2. The kit selects contact reports by pairs of actor groups, so a stale group
    // would change which contacts are reported.
    body->SupportedMessagesDidChange(2);
    EXPECT_EQ(1, body->GetActor()->getGroup());
    body->SupportedMessagesDidChange(3);
    EXPECT_EQ(2, body->GetActor()->getGroup());
}
TEST_F(RigidbodyTest, DragAngularDragAndGravityReachTheSimulation)
{
    // The free body is the control: it gets the same start velocities and no drag, so any loss of
    // speed in the other one comes from its damping.
    Rigidbody* free = MakeBody("Free", Vector3f(0, 10, 0));
    Rigidbody* dragged = MakeBody("Dragged", Vector3f(0, 10, 5));
    for (Rigidbody* body : {free, dragged})
    {
        body->SetUseGravity(false);
        // Angular drag is zeroed explicitly on both, so the check on the free body's spin does not
        // depend on the default.
        body->SetAngularDrag(0);
        body->SetVelocity(Vector3f(10, 0, 0));
        body->SetAngularVelocity(Vector3f(0, 5, 0));
    }
    dragged->SetDrag(2);
    dragged->SetAngularDrag(3);
    Step(10);
    EXPECT_NEAR(10.0f, free->GetVelocity().x, 1e-3f);
    EXPECT_NEAR(5.0f, free->GetAngularVelocity().y, 1e-3f);
    EXPECT_FLOAT_EQ(10.0f, free->GetPosition().y);
    // Ten steps of 0.02 s: damping of 2 leaves about two thirds of the speed, of 3 about half the spin.
    EXPECT_GT(dragged->GetVelocity().x, 5.0f);
    EXPECT_LT(dragged->GetVelocity().x, 8.0f);
    // The bounds are wide enough for either way of damping. A factor of 0.96 per step leaves 6.65
    // of the speed and an exponential 6.70; for the spin, 0.94 per step leaves 2.69 and an
    // exponential 2.74.
    EXPECT_GT(dragged->GetAngularVelocity().y, 1.5f);
    EXPECT_LT(dragged->GetAngularVelocity().y, 3.5f);
    EXPECT_FLOAT_EQ(10.0f, dragged->GetPosition().y);

    // Gravity switched on pulls the body down; off again, its fall speed stops growing.
    free->SetUseGravity(true);
    Step(5);
    // Five steps make 0.1 s, so the fall speed is 0.981. It is kept to show that switching gravity
    // off stops the acceleration but does not take the speed away.
    const float falling = free->GetVelocity().y;
    EXPECT_NEAR(-9.81f * 0.1f, falling, 1e-3f);
    free->SetUseGravity(false);
    Step(5);
    EXPECT_FLOAT_EQ(falling, free->GetVelocity().y);
}

TEST_F(RigidbodyTest, StoredValuesLoadedFromDiskMakeTheBody)
{
    // The stored form holds mass 2.5, drag 0.5, angular drag 0.25, no gravity, kinematic, rotation frozen.
    Rigidbody* body = Create<Rigidbody>();
    const std::vector<uint8_t> stored(std::begin(kStoredRigidbody), std::end(kStoredRigidbody));
    // The values are read while the body has no game object. They have to wait in the component
    // until the awake below builds the actor from them.
    ReadObjectFromVector(body, stored);
    // Attached as loading attaches it, without the awake of an added component.
    Velto::GameObject* go = MakeGameObject("Loaded");
    Velto::GameObject::AddComponentInternal(*go, *body);
    body->AwakeFromLoad(kDidLoadFromDisk);
    ASSERT_NE(nullptr, body->GetActor());
    const NxActor& actor = *body->GetActor();
    EXPECT_FLOAT_EQ(2.5f, actor.getMass());
    EXPECT_FLOAT_EQ(0.5f, actor.getLinearDamping());
    EXPECT_FLOAT_EQ(0.25f, actor.getAngularDamping());
    // The sense is reversed between the two sides: the body stores whether gravity is used, the
    // kit whether it is disabled.
    EXPECT_TRUE(actor.readBodyFlag(NX_BF_DISABLE_GRAVITY));
    EXPECT_TRUE(actor.readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_TRUE(actor.readBodyFlag(NX_BF_FROZEN_ROT_X) && actor.readBodyFlag(NX_BF_FROZEN_ROT_Y) &&
                actor.readBodyFlag(NX_BF_FROZEN_ROT_Z));
    // The counterpart to the rotation flags: freezing rotation must not freeze a position axis
    // too.
    EXPECT_FALSE(actor.readBodyFlag(NX_BF_FROZEN_POS_X));
}

}  // namespace

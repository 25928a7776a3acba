// Character controllers: the trigger refusal, the kit's slope limit and capsule extents, vertical speed on
// landing and teleports, hit messages (none recorded without a receiver; a receiver that disables the
// controller ends the move), step climbing and wall sliding, root motion and the stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A behaviour (under a class the build does not make) that hears "OnControllerColliderHit".
class HitListener : public Behaviour
{
public:
    // Names the direct base class; RegisterClassWithSuper is handed HitListener below and is given
    // no other word of what it derives from.
    typedef Behaviour Super;
    HitListener(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static constexpr int GetClassIDStatic() { return kFlareLayerClassID; }
    // Returns the same id as GetClassIDStatic. The two must agree, because the message handler is
    // registered for this id and casts whatever receives the message to HitListener.
    int GetClassIDVirtualInternal() const override { return kFlareLayerClassID; }

    int heard = 0;
    bool disableController = false;
};

void OnControllerHit(Object* receiver, int, MessageData&)
{
    // The cast is unchecked. It holds as long as HitListener is the class registered for
    // kFlareLayerClassID, the id that RegisterHandlers binds this function to.
    HitListener& listener = *static_cast<HitListener*>(receiver);
    // Counted before the controller is disabled, so the hit that ends a move is included and the
    // test can expect exactly 1.
    ++listener.heard;
    // Runs while Move is still delivering its hits. The query result is used without a null check,
    // so a listener with this flag set must share its object with a CharacterController.
    if (listener.disableController)
        static_cast<CharacterController*>(listener.GetGameObject().QueryComponentImplementation(
                                              kCharacterControllerClassID))
            ->SetEnabled(false);
}

// Scenes are built from static boxes and one walker per controller. The class and message
// registrations below belong together: without the class there is no HitListener to create, and
// without the handler its count stays 0.
class CharacterControllerTest : public DynamicsFixture
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterClass_CharacterController();
        RegisterInitializeClassCallback(kFlareLayerClassID, &RegisterClassWithSuper<HitListener>, nullptr, nullptr,
                                        nullptr);
    }
    void RegisterHandlers() override
    {
        // Ties the hit message to the same class id that HitListener was registered under, so that
        // OnControllerHit receives only objects it can cast.
        Velto::GameObject::RegisterMessageHandler(kFlareLayerClassID, kControllerColliderHit, &OnControllerHit,
                                                  kMessageScriptObject);
    }

    // The position is the centre of the box and the size its full edge lengths: a centre at y =
    // -0.5 with height 1 puts the top at y = 0.
    BoxCollider* MakeBox(const char* name, const Vector3f& position, const Vector3f& size)
    {
        Velto::GameObject* go = MakeGameObject(name);
        go->GetTransform().SetPosition(position);
        BoxCollider* box = Create<BoxCollider>();
        // Reset comes before SetSize so that the size given here is the one that stays.
        box->Reset();
        box->SetSize(size);
        go->AddComponentInternal(box);
        return box;
    }

    // The walker keeps the values of Reset, among them a radius of 0.3. Its position is that of
    // the capsule's centre, which rests about 1 above the ground.
    CharacterController* MakeController(const Vector3f& position)
    {
        Velto::GameObject* go = MakeGameObject("Walker");
        // Placed before the component is added, so the kit controller starts here and the
        // placement does not count as a teleport.
        go->GetTransform().SetPosition(position);
        CharacterController* controller = Create<CharacterController>();
        controller->Reset();
        go->AddComponentInternal(controller);
        controller->AwakeFromLoad(kDefaultAwakeFromLoad);
        return controller;
    }

    // Ground whose top is at y = 0.
    void MakeGround() { MakeBox("Ground", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40)); }
};

TEST_F(CharacterControllerTest, NeverATriggerAndItsCapsuleStaysValid)
{
    CharacterController* controller = MakeController(Vector3f(0, 1, 0));
    ASSERT_NE(nullptr, controller->GetController());
    EXPECT_EQ(controller->GetShape(), controller->GetController()->getActor()->getShapes()[0]);
    LogCapture log;
    controller->SetIsTrigger(true);
    EXPECT_FALSE(controller->GetIsTrigger());
    EXPECT_EQ(1u, log.CountContaining("A Character Controller cannot be a trigger."));

    // The kit holds the limit as a cosine: 60 degrees gives 0.5. The cosine of 100 degrees would
    // be about -0.17, but the value stops at 0, which is that of 90 degrees.
    controller->SetSlopeLimit(100);
    EXPECT_EQ(0.0f, controller->GetKitSlopeLimit());
    controller->SetSlopeLimit(60);
    EXPECT_NEAR(0.5f, controller->GetKitSlopeLimit(), 1e-6f);

    // The y extent is the capsule's height without its two round ends: 0.4 - 2 * 0.5 = -0.6, which
    // is raised to a tiny positive length.
    controller->SetRadius(0.5f);
    controller->SetHeight(0.4f);
    EXPECT_EQ(0.00001f, controller->GetGlobalExtents().y);
    EXPECT_EQ(0.00001f, controller->GetController()->getHeight());
    // Scales count by their absolute value. The radius becomes 0.5 * 2 = 1 and the height 4 * 3 =
    // 12, which leaves 12 - 2 * 1 = 10 between the round ends.
    controller->GetGameObject().GetTransform().SetLocalScale(Vector3f(2, -3, 1));
    controller->SetHeight(4);
    EXPECT_FLOAT_EQ(1.0f, controller->GetGlobalExtents().x);
    EXPECT_FLOAT_EQ(10.0f, controller->GetGlobalExtents().y);
}

TEST_F(CharacterControllerTest, LandingAndTeleportsResetTheVerticalSpeed)
{
    MakeGround();
    CharacterController* controller = MakeController(Vector3f(0, 1.2f, 0));
    controller->SetVerticalSpeed(-5);
    int flags = 0;
    // Bit 4 reports contact below. From 1.2 down to about 1.0 takes only a few moves of 0.1; the
    // bound of 20 keeps a controller that never lands from looping forever.
    for (int i = 0; i < 20 && !(flags & 4); ++i)
        flags = controller->Move(Vector3f(0, -0.1f, 0));
    ASSERT_TRUE(flags & 4) << "never landed";
    EXPECT_EQ(0.0f, controller->GetVerticalSpeed());
    EXPECT_NEAR(1.0f, controller->GetGameObject().GetTransform().GetPosition().y, 0.1f);

    controller->SetVerticalSpeed(3);
    EXPECT_TRUE(controller->Move(Vector3f(0, -0.1f, 0)) & 4);
    EXPECT_EQ(3.0f, controller->GetVerticalSpeed()) << "a rising speed survives landing";
    controller->Move(Vector3f(0.5f, 0, 0));
    EXPECT_EQ(3.0f, controller->GetVerticalSpeed()) << "the controller's own moves do not reset it";

    // Moving the transform from outside is a teleport: it clears the speed left at 3 by the moves
    // above and carries the kit controller along.
    controller->GetGameObject().GetTransform().SetPosition(Vector3f(5, 3, 0));
    EXPECT_EQ(0.0f, controller->GetVerticalSpeed());
    EXPECT_NEAR(5.0, controller->GetController()->getPosition().x, 1e-5);
}

TEST_F(CharacterControllerTest, HitsReachReceiversAndADisablingReceiverEndsTheMove)
{
    MakeGround();
    // The feet start about 0.05 above the ground, so a move of 0.2 down is sure to hit it.
    CharacterController* controller = MakeController(Vector3f(0, 1.05f, 0));
    // No receiver: nothing is delivered.
    controller->Move(Vector3f(0, -0.2f, 0));

    HitListener* listener = Create<HitListener>();
    controller->GetGameObject().AddComponentInternal(listener);
    controller->Move(Vector3f(0, -0.2f, 0));
    EXPECT_LT(0, listener->heard);

    // Cleared so that the count below covers this one move alone.
    listener->heard = 0;
    listener->disableController = true;
    Transform& transform = controller->GetGameObject().GetTransform();
    // A copy, not a reference, so it keeps the old position whatever the move does to the
    // transform.
    const Vector3f before = transform.GetPosition();
    // The contact below is still reported even though the controller was disabled during the move.
    EXPECT_TRUE(controller->Move(Vector3f(0.5f, -0.2f, 0)) & 4);
    EXPECT_EQ(1, listener->heard) << "the remaining hits are dropped";
    EXPECT_EQ(nullptr, controller->GetController());
    // Not even the sideways 0.5 is written back once the receiver has ended the move.
    EXPECT_EQ(before, transform.GetPosition());
}

TEST_F(CharacterControllerTest, ClimbsAStepAndSlidesAlongAWall)
{
    MakeGround();
    // The step spans x from 2 to 4 with its top at 0.3, and the wall's near face is at z = 6 - 0.5
    // = 5.5.
    MakeBox("Step", Vector3f(3, 0.15f, 0), Vector3f(2, 0.3f, 4));
    MakeBox("Wall", Vector3f(0, 1, 6), Vector3f(20, 2, 1));
    CharacterController* controller = MakeController(Vector3f(0, 1.0f, 0));
    Transform& transform = controller->GetGameObject().GetTransform();
    // Forty moves ask for 4 along x, enough to pass the step's front at 2; the small downward part
    // keeps the walker on the surface.
    for (int i = 0; i < 40; ++i)
        controller->Move(Vector3f(0.1f, -0.05f, 0));
    EXPECT_NEAR(1.3f, transform.GetPosition().y, 0.1f) << "standing on the step";
    EXPECT_GT(transform.GetPosition().x, 3.0f);

    // Into the wall at an angle: stopped in z, still moving along x.
    transform.SetPosition(Vector3f(-5, 1.0f, 4));
    // Unhindered, z would go from 4 to 7 and x from -5 to -2. The wall must stop the first and may
    // cost the second at most 1.
    for (int i = 0; i < 30; ++i)
        controller->Move(Vector3f(0.1f, -0.05f, 0.1f));
    // The face at 5.5 less the radius of 0.3, with 0.01 of tolerance.
    EXPECT_LT(transform.GetPosition().z, 5.5f - 0.29f);
    EXPECT_GT(transform.GetPosition().x, -3.0f);
}

TEST_F(CharacterControllerTest, TheStepOffsetDecidesWhichStepIsClimbed)
{
    struct Case
    {
        float step;
        float offset;
        bool climbs;
    };
    // The last two cases share the 0.45 step and differ only in the offset, so the offset alone
    // decides the outcome.
    const Case cases[] = {{0.3f, 0.1f, false}, {0.45f, 0.3f, false}, {0.45f, 0.6f, true}};
    MakeGround();
    float lane = -10.0f; // each case walks its own lane of the ground
    for (const Case& c : cases)
    {
        // The lanes lie at z = -4, 2 and 8. Steps are 4 wide, which leaves 2 between neighbours,
        // so no walker meets another case's step.
        lane += 6.0f;
        MakeBox("Step", Vector3f(3, c.step * 0.5f, lane), Vector3f(2, c.step, 4));
        Velto::GameObject* go = MakeGameObject("Walker");
        go->GetTransform().SetPosition(Vector3f(0, 1.0f, lane));
        CharacterController* controller = Create<CharacterController>();
        controller->Reset();
        // Set before the component is added and awakened, so the kit controller is made with this
        // offset.
        controller->SetStepOffset(c.offset);
        go->AddComponentInternal(controller);
        controller->AwakeFromLoad(kDefaultAwakeFromLoad);
        for (int i = 0; i < 40; ++i)
            controller->Move(Vector3f(0.1f, -0.05f, 0));
        const Vector3f at = go->GetTransform().GetPosition();
        if (c.climbs)
        {
            EXPECT_NEAR(1.0f + c.step, at.y, 0.1f) << c.step << " step, offset " << c.offset;
            EXPECT_GT(at.x, 3.0f) << c.step << " step, offset " << c.offset;
        }
        else
        {
            EXPECT_NEAR(1.0f, at.y, 0.1f) << c.step << " step, offset " << c.offset;
            // The step's front face is at x = 2, so a blocked walker's centre has to stay short of
            // it.
            EXPECT_LT(at.x, 2.0f) << c.step << " step, offset " << c.offset;
        }
    }
}

TEST_F(CharacterControllerTest, RootMotionMovesWithGravityWeightAndTurns)
{
    MakeGround();
    CharacterController* controller = MakeController(Vector3f(0, 3, 0));
    RootMotionData motion{Vector3f(0.5f, 0, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f), 0, false};
    MessageData data;
    // The message carries a pointer to the local struct, which is how the receiver's didApply gets
    // back to the test.
    data.SetPointer(&motion, kMessageRootMotion);
    controller->GetGameObject().SendMessageAny(kAnimatorMoveBuiltin, data);
    EXPECT_TRUE(motion.didApply);
    Transform& transform = controller->GetGameObject().GetTransform();
    EXPECT_NEAR(0.5f, transform.GetPosition().x, 1e-4f);
    EXPECT_NEAR(3.0f, transform.GetPosition().y, 1e-4f) << "no time has passed, so no fall";
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(1.0f, std::fabs(Dot(transform.GetRotation(), motion.targetRotation)), 1e-5f);

    // A disabled controller ignores root motion.
    controller->SetEnabled(false);
    // The first message left this true; without clearing it the check below could not tell that
    // the second was ignored.
    motion.didApply = false;
    controller->GetGameObject().SendMessageAny(kAnimatorMoveBuiltin, data);
    EXPECT_FALSE(motion.didApply);
}

TEST_F(CharacterControllerTest, StoredFormRoundTrips)
{
    CharacterController* controller = Create<CharacterController>();
    controller->Reset();
    controller->SetHeight(3);
    controller->SetCenter(Vector3f(0, 1.5f, 0));
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*controller, &bytes);
    // Component reference, six floats, the centre: no material, trigger or enabled flag.
    EXPECT_EQ(8u + 6 * 4 + 12u, bytes.size());
    CharacterController* copy = Create<CharacterController>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(3.0f, copy->GetHeight());
    // The copy was never Reset, so this radius can only have come from the stored bytes.
    EXPECT_EQ(0.3f, copy->GetRadius());
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, &again);
    // Writing the copy again also covers the values not read back one by one, such as the centre.
    EXPECT_EQ(bytes, again);
}
} // namespace

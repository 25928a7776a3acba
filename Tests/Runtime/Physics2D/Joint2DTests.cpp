// Joint components: creation rules, anchors and scale, the spring's live settings, rope behaviour, hinge
// limits and kept reference angles, slider axes, the wheel's needs, clamps, body loss and stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "External/Box2D/Box2D/Dynamics/Joints/b2DistanceJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2PrismaticJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RevoluteJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RopeJoint.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Physics2D/Physics2DFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Checks joint components against the Box2D joints they create. The helpers make a body with a
// small circle and put a joint component on its object; adding the component creates the Box2D
// joint, which the tests then read through GetJoint. Some setters change the live joint in place,
// while others replace it, so a pointer from GetJoint must be fetched again after a change that
// may rebuild. Fields written directly take effect only on the next creation. The remaining tests
// cover clamping and stored bytes, for which no body is needed.
class Joint2DTest : public Physics2DFixture
{
protected:
    void RegisterExtraClasses() override
    {
        Physics2DFixture::RegisterExtraClasses();
        // Built but not in the class list: the tests register them.
        RegisterClass_DistanceJoint2D();
        RegisterClass_HingeJoint2D();
        RegisterClass_SliderJoint2D();
        RegisterClass_WheelJoint2D();
    }

    // The radius of 0.25 keeps bodies placed 2 apart from touching, so their motion is the joint's
    // doing and not a collision's.
    Rigidbody2D* MakeBody(const char* name, float x, float y)
    {
        Velto::GameObject* go = MakeObject(name, x, y);
        Rigidbody2D* body = AddBody(go);
        AddCircle(go, 0.25f);
        return body;
    }

    // A joint of class T on the body's object, connected to `connected` (none for the ground).
    template<class T>
    T* AddJoint(Rigidbody2D* body, Rigidbody2D* connected, void (*setup)(T&) = nullptr)
    {
        // Connection and setup come before the component is added, because adding creates the
        // Box2D joint from the values present then. The setup is a plain function pointer, so a
        // lambda passed here cannot capture; values that vary per pass must be set afterwards and
        // followed by ReCreate.
        T* joint = Create<T>();
        joint->Reset();
        if (connected)
            joint->m_ConnectedRigidBody = PPtr<Rigidbody2D>(connected);
        if (setup)
            setup(*joint);
        body->GetGameObject().AddComponentInternal(joint);
        return joint;
    }

    // Vector from a to b, taken from the Box2D bodies rather than from the objects' transforms.
    static b2Vec2 Gap(Rigidbody2D* a, Rigidbody2D* b)
    {
        return b->GetBody()->GetPosition() - a->GetBody()->GetPosition();
    }
};

TEST_F(Joint2DTest, AJointConnectedToItsOwnBodyWarnsOncePerAttemptAndMakesNothing)
{
    Rigidbody2D* a = MakeBody("Loop", 0, 0);
    LogCapture cap;
    HingeJoint2D* hinge = AddJoint<HingeJoint2D>(a, a);
    EXPECT_EQ(nullptr, hinge->GetJoint());
    EXPECT_EQ(1u, cap.CountContaining("Cannot create 2D joint on 'Loop' as it connects to itself."));
    // This setter tries to create the joint again, which fails for the same reason and warns
    // again. The capture still holds the first warning, so the total is 2.
    hinge->SetCollideConnected(true);
    EXPECT_EQ(nullptr, hinge->GetJoint());
    EXPECT_EQ(2u, cap.CountContaining("connects to itself"));
}

TEST_F(Joint2DTest, AnchorsEnterScaledAndTheGroundAnchorStaysInWorldSpace)
{
    Rigidbody2D* a = MakeBody("A", 1, 1);
    // Set before the joint exists, so that creation sees it. The anchor (1, 1) becomes (-2, 3):
    // the sign of the scale is kept, which mirrors the anchor.
    a->GetGameObject().GetTransform().SetLocalScale(Vector3f(-2, 3, 1));
    HingeJoint2D* hinge = AddJoint<HingeJoint2D>(a, nullptr, [](HingeJoint2D& j) {
        j.SetAnchor(Vector2f(1, 1));
        j.SetConnectedAnchor(Vector2f(5, 6));
    });
    ASSERT_NE(nullptr, hinge->GetJoint());
    b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
    // With no connected body, body B is the ground body. The connected anchor (5, 6) is then a
    // world position, and A's scale must not touch it.
    EXPECT_EQ(GetPhysicsGroundBody2D(), joint->GetBodyB());
    EXPECT_FLOAT_EQ(-2.0f, joint->GetLocalAnchorA().x);
    EXPECT_FLOAT_EQ(3.0f, joint->GetLocalAnchorA().y);
    EXPECT_FLOAT_EQ(5.0f, joint->GetAnchorB().x);
    EXPECT_FLOAT_EQ(6.0f, joint->GetAnchorB().y);

    // A connected body's anchor is scaled by that body's scale.
    Rigidbody2D* b = MakeBody("B", 4, 0);
    // The stored connected anchor is still (5, 6); scaled by 2 on both axes it becomes (10, 12) in
    // B's space.
    b->GetGameObject().GetTransform().SetLocalScale(Vector3f(2, 2, 1));
    hinge->SetConnectedBody(PPtr<Rigidbody2D>(b));
    // A Box2D joint cannot change its bodies, so the new connection made another joint and the
    // earlier pointer must not be used any more.
    joint = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
    ASSERT_NE(nullptr, joint);
    EXPECT_FLOAT_EQ(10.0f, joint->GetLocalAnchorB().x);
    EXPECT_FLOAT_EQ(12.0f, joint->GetLocalAnchorB().y);
}

TEST_F(Joint2DTest, CreationWakesBothBodiesAndSettersOnADisabledJointStoreOnly)
{
    Rigidbody2D* a = MakeBody("A", 0, 0);
    Rigidbody2D* b = MakeBody("B", 2, 0);
    // Both bodies are put to sleep before the joint is made, so that their being awake afterwards
    // can only come from its creation.
    a->SetSleeping(true);
    b->SetSleeping(true);
    SpringJoint2D* spring = AddJoint<SpringJoint2D>(a, b);
    ASSERT_NE(nullptr, spring->GetJoint());
    EXPECT_TRUE(a->GetBody()->IsAwake());
    EXPECT_TRUE(b->GetBody()->IsAwake());

    // Disabling removes the Box2D joint but keeps the component's values. The anchor set meanwhile
    // must be stored without bringing a joint back; enabling makes one again.
    spring->SetEnabled(false);
    EXPECT_EQ(nullptr, spring->GetJoint());
    spring->SetAnchor(Vector2f(1, 0));
    EXPECT_EQ(nullptr, spring->GetJoint());
    EXPECT_EQ(Vector2f(1, 0), spring->GetAnchor());
    spring->SetEnabled(true);
    EXPECT_NE(nullptr, spring->GetJoint());
}

TEST_F(Joint2DTest, ASpringOfFrequencyZeroIsRigidAndSetFrequencySoftensTheLiveJoint)
{
    settings->SetGravity(Vector2f(0, 0));
    // Passes the new gravity on to the Box2D world; the setting is changed in the line above.
    settings->UpdateBox2DGravity();
    Rigidbody2D* a = MakeBody("A", 0, 0);
    Rigidbody2D* b = MakeBody("B", 2, 0);
    // The length equals the starting gap of 2, so the joint begins at rest. In Box2D a distance
    // joint of frequency 0 is a rigid rod.
    SpringJoint2D* spring = AddJoint<SpringJoint2D>(a, b, [](SpringJoint2D& j) {
        j.m_Distance = 2.0f;
        j.m_Frequency = 0.0f;
    });
    b2Joint* live = spring->GetJoint();
    ASSERT_NE(nullptr, live);
    // Pushes b straight away from a, along the joint: a rigid rod must hold the gap at 2 and drag
    // a along.
    b->SetVelocity(Vector2f(10, 0));
    Step(10);
    EXPECT_NEAR(2.0f, Gap(a, b).Length(), 0.05f);

    // These setters act on the existing joint, so the pointer stays the same. The length of -4 is
    // raised to the smallest allowed, 0.005.
    spring->SetFrequency(0.5f);
    spring->SetDistance(-4.0f);
    EXPECT_EQ(live, spring->GetJoint());
    EXPECT_FLOAT_EQ(0.5f, static_cast<b2DistanceJoint*>(live)->GetFrequency());
    EXPECT_FLOAT_EQ(0.005f, static_cast<b2DistanceJoint*>(live)->GetLength());
    // Back to the resting length, so that the same push now stretches a soft spring: within five
    // steps the gap passes 2.2, where the rod kept it at 2.
    spring->SetDistance(2.0f);
    b->SetVelocity(Vector2f(10, 0));
    Step(5);
    EXPECT_GT(Gap(a, b).Length(), 2.2f);
}

TEST_F(Joint2DTest, AMaxDistanceOnlyJointLetsBodiesCloserButNeverFarther)
{
    settings->SetGravity(Vector2f(0, 0));
    settings->UpdateBox2DGravity();
    Rigidbody2D* a = MakeBody("A", 0, 0);
    Rigidbody2D* b = MakeBody("B", 2, 0);
    // The maximum equals the starting gap, so the rope is taut from the beginning and any move
    // apart must be stopped.
    DistanceJoint2D* rope = AddJoint<DistanceJoint2D>(a, b, [](DistanceJoint2D& j) {
        j.m_Distance = 2.0f;
        j.m_MaxDistanceOnly = true;
    });
    ASSERT_NE(nullptr, rope->GetJoint());
    EXPECT_EQ(e_ropeJoint, rope->GetJoint()->GetType());
    // Moving closer must meet no resistance, so the gap has to fall below 1.5.
    b->SetVelocity(Vector2f(-5, 0));
    Step(10);
    EXPECT_LT(Gap(a, b).Length(), 1.5f);
    // Now the bodies fly apart and pull the rope taut; 0.02 above the maximum of 2 is left for the
    // solver's tolerance.
    b->SetVelocity(Vector2f(20, 0));
    a->SetVelocity(Vector2f(0, 0));
    Step(20);
    EXPECT_LE(Gap(a, b).Length(), 2.02f);

    // The field is written directly, so the live joint knows nothing of it until ReCreate, which
    // then picks the other Box2D joint type.
    rope->m_MaxDistanceOnly = false;
    rope->ReCreate(false);
    EXPECT_EQ(e_distanceJoint, rope->GetJoint()->GetType());
}

TEST_F(Joint2DTest, HingeLimitsBecomeOrderedRadians)
{
    // Both orders must end alike, since Box2D needs the lower limit not to exceed the upper: -30
    // degrees is -0.5235988 radians and 10 degrees is 0.17453292.
    const struct
    {
        float lower, upper;
    } cases[] = {{-30, 10}, {10, -30}};
    for (const auto& c : cases)
    {
        Rigidbody2D* a = MakeBody("A", 0, 0);
        HingeJoint2D* hinge = Create<HingeJoint2D>();
        hinge->Reset();
        hinge->m_UseLimits = true;
        hinge->m_AngleLimits.m_LowerAngle = c.lower;
        hinge->m_AngleLimits.m_UpperAngle = c.upper;
        a->GetGameObject().AddComponentInternal(hinge);
        b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
        ASSERT_NE(nullptr, joint);
        EXPECT_TRUE(joint->IsLimitEnabled());
        EXPECT_FLOAT_EQ(-0.5235988f, joint->GetLowerLimit());
        EXPECT_FLOAT_EQ(0.17453292f, joint->GetUpperLimit());
    }
}

// The reference angle is body B's angle minus body A's at the moment of measuring. These steps
// tell apart the rebuilds that keep it from the one that measures again.
TEST_F(Joint2DTest, AMovedHingeAnchorKeepsTheReferenceAngleAndANewConnectedBodyMeasuresAnew)
{
    Rigidbody2D* a = MakeBody("A", 0, 0);
    Rigidbody2D* b = MakeBody("B", 2, 0);
    Rigidbody2D* c = MakeBody("C", 4, 0);
    HingeJoint2D* hinge = AddJoint<HingeJoint2D>(a, b);
    ASSERT_NE(nullptr, hinge->GetJoint());
    EXPECT_FLOAT_EQ(0.0f, static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle());

    // Turns the Box2D bodies directly, so that a joint that measured again would show: moving the
    // anchor must leave 0, not 0.5.
    b->GetBody()->SetTransform(b->GetBody()->GetPosition(), 0.5f);
    c->GetBody()->SetTransform(c->GetBody()->GetPosition(), 1.0f);
    hinge->SetAnchor(Vector2f(0.5f, 0));
    EXPECT_FLOAT_EQ(0.0f, static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle());

    // Another body makes the old angle meaningless, so it is measured now: C stands at 1.0 and A
    // at 0, which gives 1.0.
    hinge->SetConnectedBody(PPtr<Rigidbody2D>(c));
    EXPECT_FLOAT_EQ(1.0f, static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle());

    // Deactivated and active again, the hinge keeps the angle it measured, not the bodies' angle now.
    c->GetBody()->SetTransform(c->GetBody()->GetPosition(), 2.0f);
    // Deactivation takes the Box2D joint away while the component keeps the angle. C now stands at
    // 2.0, so a fresh measurement would give 2.0 instead of the 1.0 expected below.
    a->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ(nullptr, hinge->GetJoint());
    a->GetGameObject().Activate();
    ASSERT_NE(nullptr, hinge->GetJoint());
    EXPECT_FLOAT_EQ(1.0f, static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle());
}

TEST_F(Joint2DTest, ASliderAt90DegreesSlidesAlongBodyAsYAxis)
{
    Rigidbody2D* a = MakeBody("A", 0, 0);
    // Turned before the joint is made. The slider's angle is taken in the body's own space, so 90
    // degrees gives the local axis (cos 90, sin 90) = (0, 1) whatever the body's rotation.
    a->GetGameObject().GetTransform().SetRotation(RotationZ(1.5707964f));
    SliderJoint2D* slider = AddJoint<SliderJoint2D>(a, nullptr, [](SliderJoint2D& j) { j.m_Angle = 90.0f; });
    b2PrismaticJoint* joint = static_cast<b2PrismaticJoint*>(slider->GetJoint());
    ASSERT_NE(nullptr, joint);
    EXPECT_NEAR(0.0f, joint->GetLocalAxisA().x, 1e-6f);
    EXPECT_NEAR(1.0f, joint->GetLocalAxisA().y, 1e-6f);

    // Turned a quarter, the body's local y is world -x: a push and gravity move it along x only.
    a->SetVelocity(Vector2f(-3, 2));
    // The upward part of the push and gravity both act across the axis, so y must stay at 0 while
    // x goes negative.
    Step(30);
    EXPECT_NEAR(0.0f, a->GetBody()->GetPosition().y, 1e-3f);
    EXPECT_LT(a->GetBody()->GetPosition().x, -0.1f);
}

// Switched on, a hinge's motor turns its body at the motor's speed and a slider's limits hold its body in
// their range; switched off, the body hangs still or slides on.
TEST_F(Joint2DTest, AHingeMotorAndSliderLimitsActOnlyWhenSwitchedOn)
{
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on);
        Rigidbody2D* wheel = MakeBody(on ? "Turning" : "Still", 0, 0);
        HingeJoint2D* hinge = AddJoint<HingeJoint2D>(wheel, nullptr, [](HingeJoint2D& j) {
            j.m_Motor.m_MotorSpeed = 90.0f;
            j.m_Motor.m_MaximumMotorForce = 1000.0f;
        });
        // The setup lambda cannot capture the loop variable, so the switch is set here and the
        // joint made again with it. The slider below is handled in the same way.
        hinge->m_UseMotor = on;
        hinge->ReCreate(false);
        Rigidbody2D* block = MakeBody("Block", 5, 0);
        SliderJoint2D* slider = AddJoint<SliderJoint2D>(block, nullptr, [](SliderJoint2D& j) {
            j.m_TranslationLimits.m_LowerTranslation = -0.5f;
            j.m_TranslationLimits.m_UpperTranslation = 0.5f;
            j.m_ConnectedAnchor = Vector2f(5, 0); // the ground's anchor, in world space, where the block starts
        });
        slider->m_UseLimits = on;
        slider->ReCreate(false);
        // At 3 units a second for 50 steps of 0.02 seconds, the free block would slide from 5 to
        // about 8, beyond the 7 tested; with limits it stops at 5 + 0.5 = 5.5.
        block->SetVelocity(Vector2f(3, 0));
        Step(50);
        // A quarter turn a second of the ground (body B) against the wheel (body A): the wheel turns clockwise.
        EXPECT_NEAR(on ? -1.5707964f : 0.0f, wheel->GetBody()->GetAngle(), 0.05f);
        if (on)
            EXPECT_NEAR(5.5f, block->GetBody()->GetPosition().x, 0.02f);
        else
            EXPECT_GT(block->GetBody()->GetPosition().x, 7.0f);
        // On or off, the slider holds the block on its line against gravity.
        EXPECT_NEAR(0.0f, block->GetBody()->GetPosition().y, 1e-3f);
        // Removes both objects with their joints, so the next pass starts with nothing at the same
        // places.
        DestroyObjectHighLevel(&wheel->GetGameObject());
        DestroyObjectHighLevel(&block->GetGameObject());
    }
}

// The step's write-back of a moving kinematic body's pose leaves its joints alone: a bob hanging from it
// keeps the same joint, whose pull on the bob carries over from step to step.
TEST_F(Joint2DTest, AMovingKinematicBodysWriteBackKeepsItsJoints)
{
    Rigidbody2D* carrier = MakeBody("Carrier", 0, 0);
    carrier->SetIsKinematic(true);
    Rigidbody2D* bob = MakeBody("Bob", 0, -1);
    // The bob is at (0, -1), so its local anchor (0, 1) lies at the carrier's centre, one unit
    // above it.
    HingeJoint2D* hinge = AddJoint<HingeJoint2D>(bob, carrier, [](HingeJoint2D& j) { j.m_Anchor = Vector2f(0, 1); });
    ASSERT_NE(nullptr, hinge->GetJoint());
    carrier->SetVelocity(Vector2f(0.5f, 0));
    Step(30);
    // Taken after 30 steps of movement and compared after one more: a write-back that rebuilt the
    // joint would replace the one held here.
    const b2Joint* joint = hinge->GetJoint();
    ASSERT_NE(nullptr, joint);
    Step(1);
    EXPECT_EQ(joint, hinge->GetJoint());
    const float weight = bob->GetBody()->GetMass() * -GetPhysics2DWorld()->GetGravity().y;
    // Swinging a little behind the carrier, the bob pulls with its weight or somewhat more.
    const float pull = std::fabs(hinge->GetJoint()->GetReactionForce(60.0f).y);
    EXPECT_GT(pull, 0.9f * weight);
    EXPECT_LT(pull, 1.5f * weight);
    EXPECT_GT(carrier->GetBody()->GetPosition().x, 0.2f);
}

TEST_F(Joint2DTest, AWheelNeedsAnActiveConnectedBody)
{
    Rigidbody2D* car = MakeBody("Car", 0, 0);
    Rigidbody2D* tyre = MakeBody("Tyre", 0, -1);
    // A hinge without a connected body falls back to the ground, but a wheel makes no joint at
    // all.
    WheelJoint2D* wheel = AddJoint<WheelJoint2D>(car, nullptr);
    EXPECT_EQ(nullptr, wheel->GetJoint());
    // Naming a body is not enough while its object is inactive, so the wheel still has no joint.
    tyre->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    wheel->SetConnectedBody(PPtr<Rigidbody2D>(tyre));
    EXPECT_EQ(nullptr, wheel->GetJoint());
    tyre->GetGameObject().Activate();
    // The wheel component sits on the car, so after the tyre comes back it is asked directly to
    // try again.
    wheel->ReCreate(false);
    EXPECT_NE(nullptr, wheel->GetJoint());
}

TEST_F(Joint2DTest, ClampsOnLoad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These components are never put on an object: the fields are written directly, as a load
    // would leave them, and CheckConsistency alone does the work.
    SliderJoint2D* slider = Create<SliderJoint2D>();
    slider->m_TranslationLimits.m_LowerTranslation = 5.0f;
    slider->m_TranslationLimits.m_UpperTranslation = 2.0f;
    slider->m_Anchor = Vector2f(nan, 1.0f);
    slider->m_Angle = 5e9f;
    slider->CheckConsistency();
    // A lower limit of 5 with an upper of 2 is mended by raising the upper to 5; the lower one
    // stays.
    EXPECT_FLOAT_EQ(5.0f, slider->m_TranslationLimits.m_UpperTranslation);
    // One NaN component resets the whole anchor, so the good y of 1 is lost as well.
    EXPECT_EQ(Vector2f(0, 0), slider->GetAnchor());
    EXPECT_FLOAT_EQ(1000000.0f, slider->m_Angle);

    SpringJoint2D* spring = Create<SpringJoint2D>();
    spring->m_Distance = 0.0f;
    spring->m_DampingRatio = 3.0f;
    spring->m_Frequency = -1.0f;
    spring->CheckConsistency();
    // The distance is raised to the same 0.005 that SetDistance allows at least; the damping ratio
    // is held to at most 1 and the frequency to at least 0.
    EXPECT_FLOAT_EQ(0.005f, spring->m_Distance);
    EXPECT_FLOAT_EQ(1.0f, spring->m_DampingRatio);
    EXPECT_FLOAT_EQ(0.0f, spring->m_Frequency);

    WheelJoint2D* wheel = Create<WheelJoint2D>();
    wheel->m_Motor.m_MaximumMotorForce = -5.0f;
    wheel->m_Suspension.m_DampingRatio = nan;
    wheel->CheckConsistency();
    EXPECT_FLOAT_EQ(0.0f, wheel->m_Motor.m_MaximumMotorForce);
    // NaN becomes 0 here too; a plain minimum and maximum might let it through, as comparisons
    // with NaN are false.
    EXPECT_FLOAT_EQ(0.0f, wheel->m_Suspension.m_DampingRatio);
}

TEST_F(Joint2DTest, LosingABodyDropsItsJointsWithoutLeavingThemBehind)
{
    Rigidbody2D* a = MakeBody("A", 0, 0);
    Rigidbody2D* b = MakeBody("B", 2, 0);
    HingeJoint2D* hinge = AddJoint<HingeJoint2D>(a, b);
    ASSERT_NE(nullptr, hinge->GetJoint());

    // Teleporting body A rebuilds its joints.
    a->GetGameObject().GetTransform().SetPosition(Vector3f(1, 0, 0));
    // Asked for again, because the rebuild replaced the joint; body A's position of 1 shows that
    // the new one was made after the move.
    ASSERT_NE(nullptr, hinge->GetJoint());
    EXPECT_FLOAT_EQ(1.0f, hinge->GetJoint()->GetBodyA()->GetPosition().x);

    // Box2D destroys a body's joints along with the body. The hinge lives on A's object and
    // survives, so it must have let go of its pointer; the steps after it run the world without
    // the joint.
    DestroyObjectHighLevel(b);
    EXPECT_EQ(nullptr, hinge->GetJoint());
    Step(2);

    SpringJoint2D* spring = AddJoint<SpringJoint2D>(a, nullptr);
    ASSERT_NE(nullptr, spring->GetJoint());
    // The other direction: body and joint component go together with their object, in whatever
    // order the destruction takes them, and the world must still step.
    DestroyObjectHighLevel(&a->GetGameObject());
    Step(2);
}

TEST_F(Joint2DTest, StoredFormsMatchTheFixtures)
{
    // Values are written straight into the fields and the result is compared byte for byte, so the
    // order and size of the stored fields count as well as the values. Fields not set here are
    // stored as the new object has them.
    SpringJoint2D* spring = Create<SpringJoint2D>();
    spring->m_CollideConnected = true;
    spring->m_Anchor = Vector2f(0.5f, -1.0f);
    spring->m_ConnectedAnchor = Vector2f(2.0f, 3.0f);
    spring->m_Distance = 2.5f;
    spring->m_DampingRatio = 0.25f;
    spring->m_Frequency = 4.0f;
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*spring, &bytes);
    EXPECT_EQ(ReadFixture("spring_joint2d.bin"), bytes);

    DistanceJoint2D* distance = Create<DistanceJoint2D>();
    distance->m_Anchor = Vector2f(0.0f, 1.0f);
    distance->m_Distance = 3.0f;
    distance->m_MaxDistanceOnly = true;
    // The same vector serves every class; the comparisons rely on each write replacing what was
    // there.
    WriteObjectToVector(*distance, &bytes);
    EXPECT_EQ(ReadFixture("distance_joint2d.bin"), bytes);

    HingeJoint2D* hinge = Create<HingeJoint2D>();
    hinge->m_Anchor = Vector2f(1.0f, 0.0f);
    hinge->m_UseMotor = true;
    hinge->m_Motor.m_MotorSpeed = 45.0f;
    hinge->m_Motor.m_MaximumMotorForce = 500.0f;
    hinge->m_UseLimits = true;
    hinge->m_AngleLimits.m_LowerAngle = -30.0f;
    hinge->m_AngleLimits.m_UpperAngle = 10.0f;
    WriteObjectToVector(*hinge, &bytes);
    EXPECT_EQ(ReadFixture("hinge_joint2d.bin"), bytes);
    // Reading back into a second object shows that nested limits and motor values return to their
    // own fields, not merely that the bytes match.
    HingeJoint2D* hingeCopy = Create<HingeJoint2D>();
    ReadObjectFromVector(hingeCopy, bytes);
    EXPECT_FLOAT_EQ(-30.0f, hingeCopy->m_AngleLimits.m_LowerAngle);
    EXPECT_FLOAT_EQ(500.0f, hingeCopy->m_Motor.m_MaximumMotorForce);

    SliderJoint2D* slider = Create<SliderJoint2D>();
    slider->m_ConnectedAnchor = Vector2f(1.0f, 1.0f);
    slider->m_Angle = 90.0f;
    slider->m_UseLimits = true;
    slider->m_TranslationLimits.m_LowerTranslation = -1.0f;
    slider->m_TranslationLimits.m_UpperTranslation = 2.0f;
    WriteObjectToVector(*slider, &bytes);
    EXPECT_EQ(ReadFixture("slider_joint2d.bin"), bytes);

    WheelJoint2D* wheel = Create<WheelJoint2D>();
    wheel->m_Anchor = Vector2f(0.0f, -0.5f);
    wheel->m_Suspension.m_DampingRatio = 0.5f;
    wheel->m_Suspension.m_Frequency = 3.0f;
    wheel->m_Suspension.m_Angle = 80.0f;
    wheel->m_UseMotor = true;
    wheel->m_Motor.m_MotorSpeed = 180.0f;
    wheel->m_Motor.m_MaximumMotorForce = 20.0f;
    WriteObjectToVector(*wheel, &bytes);
    EXPECT_EQ(ReadFixture("wheel_joint2d.bin"), bytes);

    // Their layouts carry the versions that readers of older data go by.
    TypeTree sliderTree, wheelTree;
    // The slider has its version on the root of its layout, whereas the wheel's is checked on the
    // nested m_Suspension entry, which is looked up by name among the root's children.
    GenerateTypeTree(*slider, &sliderTree);
    GenerateTypeTree(*wheel, &wheelTree);
    EXPECT_EQ(2, sliderTree.m_Version);
    const TypeTree* suspension = nullptr;
    for (const TypeTree& child : wheelTree.m_Children)
        if (child.m_FieldName == "m_Suspension")
            suspension = &child;
    // Stops the test if the field is not in the layout, since the next line reads through the
    // pointer.
    ASSERT_NE(nullptr, suspension);
    EXPECT_EQ(2, suspension->m_Version);
}
} // namespace

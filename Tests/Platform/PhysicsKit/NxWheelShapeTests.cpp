// Wheel shapes: the suspension carries the body at the spring's compression, reports its ground
// contact, and a motor torque drives the body forward.
#include "Tests/Platform/PhysicsKit/KitWorld.h"

namespace
{
// A 4 kg board on four wheels (radius 0.3, travel 0.3, spring 400 N/m) above flat ground.
struct Cart
{
    Cart()
    {
        w.Ground();
        NxBoxShapeDesc board;
        board.dimensions = NxVec3(1, 0.1f, 0.5f);
        NxBodyDesc body;
        body.mass = 4;
        body.massSpaceInertia = NxVec3(1, 1, 1);
        NxActorDesc desc;
        desc.body = &body;
        desc.globalPose.t = NxVec3(0, 0.7f, 0);
        desc.shapes.push_back(&board);
        NxWheelShapeDesc wheel[4];
        for (int i = 0; i < 4; ++i)
        {
            wheel[i].radius = 0.3f;
            wheel[i].suspensionTravel = 0.3f;
            wheel[i].suspension.spring = 400;
            wheel[i].suspension.damper = 40;
            wheel[i].localPose.t = NxVec3(i < 2 ? -0.8f : 0.8f, 0, (i & 1) ? -0.4f : 0.4f);
            desc.shapes.push_back(&wheel[i]);
        }
        actor = w.scene->createActor(desc);
    }
    NxWheelShape* Wheel(int i) const { return actor->getShapes()[1 + i]->isWheel(); }
    KitWorld w;
    NxActor* actor = nullptr;
};
}

TEST(NxWheelShape, SuspensionCarriesTheBodyAndReportsContact)
{
    Cart cart;
    ASSERT_NE(cart.actor, nullptr);
    ASSERT_NE(cart.Wheel(3), nullptr);
    NxWheelContactData contact;
    EXPECT_EQ(cart.Wheel(0)->getContact(contact), nullptr); // no step yet
    cart.w.Step(240);
    // Each wheel carries a quarter of the weight: compression 9.81 / 400.
    EXPECT_NEAR(cart.actor->getGlobalPosition().y, 0.6f - 9.81f / 400, 0.01f);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(cart.Wheel(i)->getContact(contact), nullptr);
        EXPECT_NEAR(contact.contactForce, 9.81f, 0.5f);
        EXPECT_NEAR(contact.contactNormal.y, 1, 1e-3f);
        EXPECT_NEAR(contact.contactPoint.y, 0, 1e-3f);
    }
}

TEST(NxWheelShape, MotorTorqueDrivesAndBrakeStops)
{
    Cart cart;
    cart.w.Step(60);
    for (int i = 0; i < 4; ++i)
        cart.Wheel(i)->setMotorTorque(3);
    cart.w.Step(60);
    const NxVec3 v = cart.actor->getLinearVelocity();
    EXPECT_GT(v.z, 3.0f); // the wheels roll along their local z
    EXPECT_NEAR(std::fabs(v.x), 0, 0.1f);
    EXPECT_NEAR(cart.Wheel(0)->getAxleSpeed() * 0.3f, v.z, 0.5f);
    // A gentle brake (4 N a wheel) stops the cart within two seconds.
    for (int i = 0; i < 4; ++i)
    {
        cart.Wheel(i)->setMotorTorque(0);
        cart.Wheel(i)->setBrakeTorque(1.2f);
    }
    cart.w.Step(120);
    EXPECT_LT(cart.actor->getLinearVelocity().magnitude(), 0.05f);
}

// Wheels act for dynamic bodies only: a kinematic cart's wheels report no ground and push nothing;
// made dynamic again, the same wheels carry it.
TEST(NxWheelShape, AKinematicBodysWheelsDoNothingUntilItIsDynamicAgain)
{
    Cart cart;
    cart.actor->raiseBodyFlag(NX_BF_KINEMATIC);
    // Low enough for the suspension to reach the ground.
    cart.actor->setGlobalPosition(NxVec3(0, 0.55f, 0));
    for (int i = 0; i < 4; ++i)
        cart.Wheel(i)->setMotorTorque(3);
    cart.w.Step(60);
    NxWheelContactData contact;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cart.Wheel(i)->getContact(contact), nullptr) << i;
    EXPECT_NEAR(cart.actor->getGlobalPosition().y, 0.55f, 1e-5f);

    cart.actor->clearBodyFlag(NX_BF_KINEMATIC);
    cart.actor->wakeUp();
    cart.w.Step();
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(cart.Wheel(i)->getContact(contact), nullptr) << i;
    EXPECT_GT(cart.actor->getGlobalPosition().y, 0.55f); // the compressed springs push it up
}

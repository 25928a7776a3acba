// Hinge and fixed joints: the revolute description (limits ordered and clamped, motor and spring in
// radians, flags replaced at each creation), the fixed joint's locked motions, and the stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Velto::FixedJoint;
using Velto::HingeJoint;

constexpr float kHingePi = 3.1415927f;

class HingeJointTest : public DynamicsFixture
{
protected:
    // Neither class is in the engine's class list; the tests register them.
    void RegisterExtraClasses() override
    {
        RegisterClass_HingeJoint();
        RegisterClass_FixedJoint();
    }

    template<class T>
    T* AddJoint(Rigidbody* body)
    {
        T* joint = Create<T>();
        joint->Reset();
        body->GetGameObject().AddComponentInternal(joint);
        return joint;
    }

    static NxRevoluteJointDesc HingeDesc(HingeJoint* joint)
    {
        NxRevoluteJointDesc desc;
        joint->GetKitJoint()->isRevoluteJoint()->saveToDesc(desc);
        return desc;
    }
};

TEST_F(HingeJointTest, LimitsAreOrderedClampedAndMotorAndSpringGoInRadians)
{
    Rigidbody* body = MakeBody("Door");
    HingeJoint* hinge = AddJoint<HingeJoint>(body);
    JointLimits limits;
    limits.min = 30;
    limits.minBounce = 0.1f;
    limits.max = -30;
    limits.maxBounce = 0.2f;
    hinge->SetLimits(limits);
    hinge->SetUseLimits(true);
    JointMotor motor;
    motor.targetVelocity = 360;
    motor.force = 5;
    hinge->SetMotor(motor);
    hinge->SetUseMotor(true);
    JointSpring spring;
    spring.spring = 10;
    spring.targetPosition = 90;
    hinge->SetSpring(spring);
    hinge->Create();
    ASSERT_NE(nullptr, hinge->GetKitJoint());
    NxRevoluteJointDesc desc = HingeDesc(hinge);
    EXPECT_FLOAT_EQ(-30 * kHingePi / 180, desc.limit.low.value);
    EXPECT_FLOAT_EQ(0.2f, desc.limit.low.restitution);
    EXPECT_FLOAT_EQ(30 * kHingePi / 180, desc.limit.high.value);
    EXPECT_FLOAT_EQ(0.1f, desc.limit.high.restitution);
    EXPECT_EQ(0.0f, desc.limit.low.hardness);
    EXPECT_FLOAT_EQ(2 * kHingePi, desc.motor.velTarget);
    EXPECT_FLOAT_EQ(5, desc.motor.maxForce);
    EXPECT_FALSE(desc.motor.freeSpin);
    EXPECT_FLOAT_EQ(kHingePi / 2, desc.spring.targetValue);
    EXPECT_EQ(NxU32(NX_RJF_LIMIT_ENABLED | NX_RJF_MOTOR_ENABLED), desc.flags);

    // Out of range: used as 360, with the error; flags turned off leave the live joint at the next creation.
    LogCapture log;
    limits.max = 400;
    hinge->SetLimits(limits);
    motor.freeSpin = 1;
    hinge->SetMotor(motor);
    hinge->SetUseMotor(false);
    hinge->SetUseLimits(false);
    hinge->Create();
    desc = HingeDesc(hinge);
    EXPECT_FLOAT_EQ(2 * kHingePi, desc.limit.high.value);
    EXPECT_EQ(1u, log.CountContaining(
                      "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees."));
    EXPECT_EQ(0u, desc.flags);
    EXPECT_TRUE(desc.motor.freeSpin);
}

TEST_F(HingeJointTest, AFixedJointWithoutAConnectedBodyHoldsItsBody)
{
    Rigidbody* body = MakeBody("Lamp", Vector3f(0, 5, 0));
    FixedJoint* joint = AddJoint<FixedJoint>(body);
    ASSERT_NE(nullptr, joint->GetKitJoint());
    NxD6JointDesc desc;
    joint->GetKitJoint()->isD6Joint()->saveToDesc(desc);
    EXPECT_EQ(NX_D6JOINT_MOTION_LOCKED, desc.xMotion);
    EXPECT_EQ(NX_D6JOINT_MOTION_LOCKED, desc.twistMotion);
    EXPECT_EQ(nullptr, desc.actor[1]);
    Step(50);
    EXPECT_NEAR(5.0f, body->GetPosition().y, 0.01f);

    // A hinge about z on a body hanging off its anchor swings down rather than falling.
    Rigidbody* pendulum = MakeBody("Pendulum", Vector3f(3, 5, 0));
    HingeJoint* hinge = AddJoint<HingeJoint>(pendulum);
    hinge->SetAnchor(Vector3f(-1, 0, 0));
    hinge->SetAxis(Vector3f(0, 0, 1));
    hinge->Create();
    Step(100);
    const Vector3f p = pendulum->GetPosition();
    EXPECT_NEAR(1.0f, Magnitude(p - Vector3f(2, 5, 0)), 0.05f);
    EXPECT_LT(p.y, 5.0f);
}

// On a live hinge or fixed joint, collision, axis and anchor reach the kit joint and keep the rest of it.
TEST_F(HingeJointTest, LiveJointsTakeCollisionAxisAndAnchorAndKeepTheRest)
{
    Rigidbody* door = MakeBody("Door", Vector3f(2, 3, 0));
    HingeJoint* hinge = AddJoint<HingeJoint>(door);
    JointLimits limits;
    limits.min = -10;
    limits.max = 20;
    hinge->SetLimits(limits);
    hinge->SetUseLimits(true);
    hinge->Create();
    ASSERT_NE(nullptr, hinge->GetKitJoint());
    hinge->SetAxis(Vector3f(0, 0, 2));
    hinge->SetAnchor(Vector3f(0, 1.5f, 0));
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on ? "hinge, collision on" : "hinge, collision off");
        hinge->SetEnableCollision(on);
        const NxRevoluteJointDesc desc = HingeDesc(hinge);
        EXPECT_EQ(on, (desc.jointFlags & NX_JF_COLLISION_ENABLED) != 0);
        EXPECT_NEAR(1.0f, desc.localAxis[0].z, 1e-5f);
        EXPECT_NEAR(1.0f, desc.localAxis[1].z, 1e-5f) << "the world's axis";
        EXPECT_NEAR(1.5f, desc.localAnchor[0].y, 1e-5f);
        EXPECT_NEAR(4.5f, desc.localAnchor[1].y, 1e-5f) << "the world's anchor";
        EXPECT_NEAR(2.0f, desc.localAnchor[1].x, 1e-5f);
        EXPECT_EQ(NxU32(NX_RJF_LIMIT_ENABLED), desc.flags);
        EXPECT_FLOAT_EQ(20 * kHingePi / 180, desc.limit.high.value);
    }

    Rigidbody* lamp = MakeBody("Lamp", Vector3f(-1, 2, 0));
    FixedJoint* fixed = AddJoint<FixedJoint>(lamp);
    ASSERT_NE(nullptr, fixed->GetKitJoint());
    fixed->SetAxis(Vector3f(0, 3, 0));
    fixed->SetAnchor(Vector3f(0.5f, 0, 0));
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on ? "fixed, collision on" : "fixed, collision off");
        fixed->SetEnableCollision(on);
        NxD6JointDesc desc;
        fixed->GetKitJoint()->isD6Joint()->saveToDesc(desc);
        EXPECT_EQ(on, (desc.jointFlags & NX_JF_COLLISION_ENABLED) != 0);
        EXPECT_NEAR(1.0f, desc.localAxis[0].y, 1e-5f);
        EXPECT_NEAR(0.5f, desc.localAnchor[0].x, 1e-5f);
        EXPECT_NEAR(-0.5f, desc.localAnchor[1].x, 1e-5f) << "the world's anchor";
        EXPECT_EQ(NX_D6JOINT_MOTION_LOCKED, desc.yMotion);
        EXPECT_EQ(NX_D6JOINT_MOTION_LOCKED, desc.swing2Motion);
    }
}

TEST_F(HingeJointTest, StoredFormsRoundTrip)
{
    HingeJoint* hinge = Create<HingeJoint>();
    hinge->Reset();
    JointLimits limits;
    limits.min = 11;
    limits.max = 22;
    limits.minBounce = 33;
    limits.maxBounce = 44;
    hinge->SetLimits(limits);
    hinge->SetUseLimits(true);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*hinge, &bytes);
    // Pre fields (component and connected body references, anchor, axis, flag, connected anchor), three
    // flags with their records, post fields (break force and torque, collision flag).
    EXPECT_EQ(8u + 8 + 12 + 12 + 4 + 12 + 4 + 12 + 4 + 12 + 4 + 16 + 9u, bytes.size());
    const float order[4] = {11, 22, 33, 44};
    bool found = false;
    for (size_t i = 0; i + sizeof(order) <= bytes.size() && !found; i += 4)
        found = std::memcmp(bytes.data() + i, order, sizeof(order)) == 0;
    EXPECT_TRUE(found) << "limits stored as min, max, minBounce, maxBounce";
    HingeJoint* copy = Create<HingeJoint>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(44.0f, copy->GetLimits().maxBounce);
    EXPECT_TRUE(copy->GetUseLimits());

    FixedJoint* fixed = Create<FixedJoint>();
    fixed->Reset();
    fixed->SetBreakForce(7);
    bytes.clear();
    WriteObjectToVector(*fixed, &bytes);
    // Component reference, connected body, break force and torque, collision flag.
    EXPECT_EQ(8u + 8 + 4 + 4 + 1u, bytes.size());
    FixedJoint* fixedCopy = Create<FixedJoint>();
    ReadObjectFromVector(fixedCopy, bytes);
    std::vector<uint8_t> again;
    WriteObjectToVector(*fixedCopy, &again);
    EXPECT_EQ(bytes, again);
}

// A stored break force or torque below 0, or no number, loads as unbreakable; 0 and fractions load as stored.
TEST_F(HingeJointTest, StoredBreakLimitsBelow0OrNoNumberLoadAsUnbreakable)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float stored, loaded;
    } cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, inf}, {-0.001f, inf}, {std::nanf(""), inf}};
    FixedJoint* fixed = Create<FixedJoint>();
    fixed->Reset();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*fixed, &bytes);
    for (const auto& c : cases)
    {
        // The break force and torque follow the component and connected body references.
        std::vector<uint8_t> stored = bytes;
        std::memcpy(stored.data() + 16, &c.stored, 4);
        std::memcpy(stored.data() + 20, &c.stored, 4);
        FixedJoint* copy = Create<FixedJoint>();
        ReadObjectFromVector(copy, stored);
        // What it loaded, as it writes it again.
        std::vector<uint8_t> again;
        WriteObjectToVector(*copy, &again);
        float force = 0, torque = 0;
        std::memcpy(&force, again.data() + 16, 4);
        std::memcpy(&torque, again.data() + 20, 4);
        EXPECT_EQ(c.loaded, force) << c.stored;
        EXPECT_EQ(c.loaded, torque) << c.stored;
    }
}
} // namespace

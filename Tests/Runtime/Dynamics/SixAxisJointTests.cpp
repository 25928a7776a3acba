// Character and configurable joints over the kit's six-axis joint: twist limits ordered with their own
// values, the consistency clamps, collision toggled without losing limits, the configurable defaults and
// mapping, replacement of a broken joint, world-space axes, and the stored forms (damaged values repaired).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Velto::CharacterJoint;
using Velto::ConfigurableJoint;

// Turns degrees into radians by way of the fraction of a full turn, in float, for comparison with
// what the kit's descriptor holds: 90 gives 0.25 * 2 * 3.1415927 = 1.5707964.
float Rad(float degrees)
{
    return degrees / 360.0f * 2.0f * 3.1415927f;
}

class SixAxisJointTest : public DynamicsFixture
{
protected:
    // The fixture's hook for further classes. The two joint classes are registered here so that
    // AddJoint can create them.
    void RegisterExtraClasses() override
    {
        RegisterClass_CharacterJoint();
        RegisterClass_ConfigurableJoint();
    }

    // Reset fills in the defaults before the joint is attached. Fields written directly after that
    // do not reach a kit joint that already exists, so the tests call Create again to rebuild it.
    template<class T>
    T* AddJoint(Rigidbody* body)
    {
        T* joint = Create<T>();
        joint->Reset();
        body->GetGameObject().AddComponentInternal(joint);
        return joint;
    }

    // Reads the settings back from the kit's joint, so the tests see what arrived there and not
    // what the component stores. The result is a copy that stays valid for later comparison. The
    // kit joint must exist and be a six-axis one.
    static NxD6JointDesc DescOf(Velto::Joint* joint)
    {
        NxD6JointDesc desc;
        joint->GetKitJoint()->isD6Joint()->saveToDesc(desc);
        return desc;
    }
};

TEST_F(SixAxisJointTest, CharacterTwistSwapsWholeAndCollisionKeepsLimits)
{
    Rigidbody* body = MakeBody("Arm");
    CharacterJoint* joint = AddJoint<CharacterJoint>(body);
    // The limits are given the wrong way round on purpose, low at 50 and high at -30. The four
    // values are the limit, restitution, spring and damping.
    joint->SetLowTwistLimit(SoftJointLimit{50, 0.1f, 1, 2});
    joint->SetHighTwistLimit(SoftJointLimit{-30, 0.3f, 3, 4});
    joint->SetSwing1Limit(SoftJointLimit{45, 0, 0, 0});
    joint->Create();
    ASSERT_NE(nullptr, joint->GetKitJoint());
    NxD6JointDesc desc = DescOf(joint);
    EXPECT_FLOAT_EQ(Rad(-30), desc.twistLimit.low.value);
    // Each limit moves together with its own settings: -30 becomes the low end and brings its 0.3
    // and 4 along. Swapping the angles alone would leave 0.1 and 2 here.
    EXPECT_FLOAT_EQ(0.3f, desc.twistLimit.low.restitution);
    EXPECT_FLOAT_EQ(4, desc.twistLimit.low.damping);
    EXPECT_FLOAT_EQ(Rad(50), desc.twistLimit.high.value);
    EXPECT_FLOAT_EQ(1, desc.twistLimit.high.spring);
    EXPECT_EQ(NX_D6JOINT_MOTION_LOCKED, desc.xMotion);
    EXPECT_EQ(NX_D6JOINT_MOTION_LIMITED, desc.twistMotion);
    EXPECT_EQ(NxU32(NX_D6JOINT_SLERP_DRIVE), desc.flags);
    EXPECT_EQ(0u, desc.slerpDrive.driveType) << "the drives are made inactive";

    // The target rotation drives the orientation in the joint's configuration space (the identity here,
    // with the default axes on an unturned object).
    EXPECT_NEAR(1.0f, DescOf(joint).driveOrientation.w, 1e-6f);
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f);
    // Scaling by 3 leaves the rotation the same but not the length. The kit must receive the unit
    // conjugate: for 0.5 radians about y that is y = -0.247 and w = 0.969.
    joint->SetTargetRotation(turn * 3.0f);
    desc = DescOf(joint);
    EXPECT_NEAR(-turn.y, desc.driveOrientation.y, 1e-5f) << "normalised and conjugated";
    EXPECT_NEAR(turn.w, desc.driveOrientation.w, 1e-5f);

    // Collision on: the limits and the drive stay as they were.
    joint->SetEnableCollision(true);
    desc = DescOf(joint);
    EXPECT_TRUE(desc.jointFlags & NX_JF_COLLISION_ENABLED);
    EXPECT_FLOAT_EQ(Rad(45), desc.swing1Limit.value);
    EXPECT_FLOAT_EQ(Rad(-30), desc.twistLimit.low.value);
    EXPECT_FLOAT_EQ(Rad(50), desc.twistLimit.high.value);
    EXPECT_NEAR(-turn.y, desc.driveOrientation.y, 1e-5f);
    EXPECT_EQ(NxU32(NX_D6JOINT_SLERP_DRIVE), desc.flags);

    // Values outside the ranges are set first and clamped by CheckConsistency: a swing of 200
    // comes down to 180, one of -10 goes up to 0, and a low twist of -270 goes up to -180.
    joint->SetSwing1Limit(SoftJointLimit{200, 0, 0, 0});
    joint->SetSwing2Limit(SoftJointLimit{-10, 0, 0, 0});
    joint->SetLowTwistLimit(SoftJointLimit{-270, 0, 0, 0});
    joint->CheckConsistency();
    EXPECT_EQ(180.0f, joint->GetSwing1Limit().limit);
    EXPECT_EQ(0.0f, joint->GetSwing2Limit().limit);
    EXPECT_EQ(-180.0f, joint->GetLowTwistLimit().limit);
}

TEST_F(SixAxisJointTest, ConfigurableDefaultsAndMapping)
{
    Rigidbody* body = MakeBody("Crane");
    ConfigurableJoint* joint = AddJoint<ConfigurableJoint>(body);
    // Attaching the component has already made the kit joint, with no call to Create.
    ASSERT_NE(nullptr, joint->GetKitJoint());
    NxD6JointDesc desc = DescOf(joint);
    for (NxD6JointMotion motion :
         {desc.xMotion, desc.yMotion, desc.zMotion, desc.twistMotion, desc.swing1Motion, desc.swing2Motion})
        EXPECT_EQ(NX_D6JOINT_MOTION_FREE, motion);
    for (const NxJointDriveDesc* drive : {&desc.xDrive, &desc.yDrive, &desc.zDrive, &desc.swingDrive, &desc.twistDrive,
                                          &desc.slerpDrive})
    {
        EXPECT_EQ(0u, drive->driveType);
        // The largest finite float, which leaves the drive force without a practical limit.
        EXPECT_EQ(3.4028235e38f, drive->forceLimit);
    }
    EXPECT_EQ(0u, desc.flags);

    // These are plain member writes, so the kit joint keeps its old settings until Create is
    // called below. The twist limits are again reversed, with different restitution values to tell
    // them apart.
    joint->m_LowAngularXLimit = SoftJointLimit{30, 0.5f, 0, 0};
    joint->m_HighAngularXLimit = SoftJointLimit{-30, 0.25f, 0, 0};
    joint->m_RotationDriveMode = 1;
    joint->m_AngularXDrive.mode = 1;
    joint->m_AngularXDrive.positionSpring = 7;
    joint->m_AngularYMotion = 0;
    joint->Create();
    desc = DescOf(joint);
    EXPECT_FLOAT_EQ(Rad(-30), desc.twistLimit.low.value);
    EXPECT_FLOAT_EQ(0.25f, desc.twistLimit.low.restitution);
    EXPECT_FLOAT_EQ(Rad(30), desc.twistLimit.high.value);
    EXPECT_EQ(NxU32(NX_D6JOINT_SLERP_DRIVE), desc.flags);
    EXPECT_EQ(1u, desc.twistDrive.driveType) << "swing and twist drives are still written";
    EXPECT_EQ(7.0f, desc.twistDrive.spring);
    // Motion 0 stands for locked, and the angular y axis of the component maps to the kit's first
    // swing axis.
    EXPECT_EQ(NX_D6JOINT_MOTION_LOCKED, desc.swing1Motion);
    EXPECT_FLOAT_EQ(Rad(5), desc.projectionAngle);
}

TEST_F(SixAxisJointTest, ABrokenJointIsReplacedAndWorldSpaceAxesDoNotTurn)
{
    Rigidbody* body = MakeBody("Weight", Vector3f(0, 5, 0));
    ConfigurableJoint* joint = AddJoint<ConfigurableJoint>(body);
    // All three linear axes are locked so that the joint has to carry the body's weight. Gravity
    // then exceeds the break force of 0.001 in the first step.
    joint->m_XMotion = joint->m_YMotion = joint->m_ZMotion = 0;
    joint->SetBreakForce(0.001f);
    joint->Create();
    // Step the kit alone: the joint breaks (the kit lets go of it) and no report is delivered that would
    // destroy the component.
    Scene().simulate(0.02f);
    Scene().fetchResults(NX_RIGID_BODY_FINISHED, true);
    ASSERT_EQ(nullptr, joint->GetKitJoint());
    EXPECT_EQ(0u, Scene().getNbJoints());
    // The break force is raised before the joint is made again, so that the new one would not give
    // way under the same weight.
    joint->SetBreakForce(std::numeric_limits<float>::infinity());
    joint->Create();
    ASSERT_NE(nullptr, joint->GetKitJoint());
    EXPECT_EQ(NX_JS_SIMULATING, joint->GetKitJoint()->getState());
    // One joint in the scene shows that the replacement was added once and nothing of the broken
    // one remains.
    EXPECT_EQ(1u, Scene().getNbJoints());

    // Axes given in world space stay put when the object is turned.
    Rigidbody* turned = MakeBody("Turned", Vector3f(5, 0, 0));
    turned->GetComponentTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), Rad(90)));
    ConfigurableJoint* world = AddJoint<ConfigurableJoint>(turned);
    // A second joint on the same turned object is the control: it differs from the first just in
    // the world-space flag. Its x axis turns with the object by 90 degrees into the z axis, so its
    // x component is zero.
    ConfigurableJoint* local = AddJoint<ConfigurableJoint>(turned);
    world->m_ConfiguredInWorldSpace = true;
    Vector3f anchor, axis, normal;
    world->CalculateGlobalHingeSpace(anchor, axis, normal);
    EXPECT_NEAR(1.0f, axis.x, 1e-5f);
    local->CalculateGlobalHingeSpace(anchor, axis, normal);
    EXPECT_NEAR(0.0f, axis.x, 1e-5f);
}

// An axis or anchor set on a made joint reaches the kit's joint at once, and collision toggled on a
// configurable joint flips only its flag; each kind keeps its limits through it.
TEST_F(SixAxisJointTest, AxesAnchorsAndCollisionSetOnAMadeJointReachTheKit)
{
    for (bool character : {true, false})
    {
        SCOPED_TRACE(character ? "character" : "configurable");
        Rigidbody* body = MakeBody(character ? "Arm" : "Crate", Vector3f(character ? 0.0f : 10.0f, 0, 0));
        Velto::Joint* joint = character ? static_cast<Velto::Joint*>(AddJoint<CharacterJoint>(body))
                                        : static_cast<Velto::Joint*>(AddJoint<ConfigurableJoint>(body));
        joint->Create();
        ASSERT_NE(nullptr, joint->GetKitJoint());
        // A snapshot taken before any change, against which the motions and limits are compared
        // after each setter.
        const NxD6JointDesc before = DescOf(joint);
        // The axis has length 2 and must arrive in the kit as a unit vector. Create is not called
        // again, so the setter itself has to pass it on.
        joint->SetAxis(Vector3f(0, 0, 2));
        NxD6JointDesc desc = DescOf(joint);
        EXPECT_NEAR(0.0f, desc.localAxis[0].x, 1e-5f);
        EXPECT_NEAR(0.0f, desc.localAxis[0].y, 1e-5f);
        EXPECT_NEAR(1.0f, desc.localAxis[0].z, 1e-5f);
        joint->SetAnchor(Vector3f(0, 1.5f, 0));
        desc = DescOf(joint);
        EXPECT_NEAR(1.5f, desc.localAnchor[0].y, 1e-5f);
        EXPECT_EQ(before.twistMotion, desc.twistMotion);
        EXPECT_EQ(before.swing1Limit.value, desc.swing1Limit.value);
        // Both directions are tried, because switching collision off again must keep the axis and
        // motions just as switching it on does.
        for (bool on : {true, false})
        {
            joint->SetEnableCollision(on);
            desc = DescOf(joint);
            EXPECT_EQ(on, (desc.jointFlags & NX_JF_COLLISION_ENABLED) != 0) << on;
            EXPECT_NEAR(1.0f, desc.localAxis[0].z, 1e-5f) << on;
            EXPECT_EQ(before.twistMotion, desc.twistMotion) << on;
        }
    }
}

TEST_F(SixAxisJointTest, StoredFormsRoundTripAndDamagedValuesAreRepaired)
{
    CharacterJoint* character = Create<CharacterJoint>();
    character->Reset();
    character->SetSwing1Limit(SoftJointLimit{33, 0.5f, 1, 2});
    std::vector<uint8_t> bytes;
    // The sizes added up below come to 141 bytes. A soft limit takes 16 of them, for its four
    // floats.
    WriteObjectToVector(*character, &bytes);
    // Pre fields, the swing axis, four soft limits, post fields.
    EXPECT_EQ(8u + 8 + 12 + 12 + 4 + 12 + 12 + 4 * 16 + 9u, bytes.size());
    // The copy is not reset before the read, so the -20 checked below is the low twist default
    // that Reset gave the original, carried over by the bytes.
    CharacterJoint* characterCopy = Create<CharacterJoint>();
    ReadObjectFromVector(characterCopy, bytes);
    EXPECT_EQ(33.0f, characterCopy->GetSwing1Limit().limit);
    EXPECT_EQ(-20.0f, characterCopy->GetLowTwistLimit().limit);

    ConfigurableJoint* configurable = Create<ConfigurableJoint>();
    configurable->Reset();
    configurable->m_SwapBodies = true;
    configurable->m_SlerpDrive.maximumForce = 12;
    bytes.clear();
    WriteObjectToVector(*configurable, &bytes);
    ConfigurableJoint* copy = Create<ConfigurableJoint>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_TRUE(copy->m_SwapBodies);
    EXPECT_EQ(12.0f, copy->m_SlerpDrive.maximumForce);
    std::vector<uint8_t> again;
    // Writing the copy again must give identical bytes, which covers the fields that are not
    // checked one by one.
    WriteObjectToVector(*copy, &again);
    EXPECT_EQ(bytes, again);

    // A NaN limit and an unknown motion in stored data never reach the kit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Direct writes go around the setters, and writing the object out keeps the bad values. The
    // repair takes place when they are read.
    configurable->m_AngularYLimit.limit = nan;
    configurable->m_XMotion = 7;
    configurable->m_TargetPosition.y = nan;
    bytes.clear();
    WriteObjectToVector(*configurable, &bytes);
    // Created after the write, so it counts just the messages of the read: one for each of the
    // three damaged values.
    LogCapture log;
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(0.0f, copy->m_AngularYLimit.limit);
    EXPECT_EQ(2, copy->m_XMotion);
    EXPECT_EQ(0.0f, copy->m_TargetPosition.y);
    EXPECT_EQ(3u, log.Count());
}
} // namespace

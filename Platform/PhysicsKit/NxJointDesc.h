// Joint descriptions: distance (spring), revolute (hinge) and six-axis joints.
#pragma once

#include "Platform/PhysicsKit/NxTypes.h"

// Plain data that describes a joint before it is built. A common base holds the two actors, their
// local frames and the break limits, and one derived class per kind adds its own limits, motor,
// spring or drives. Each derived constructor hands its type tag to the protected base constructor,
// so code that holds a base reference can read the tag before casting down.
enum NxJointType
{
    NX_JOINT_PRISMATIC,
    NX_JOINT_REVOLUTE,
    NX_JOINT_CYLINDRICAL,
    NX_JOINT_SPHERICAL,
    NX_JOINT_POINT_ON_LINE,
    NX_JOINT_POINT_IN_PLANE,
    NX_JOINT_DISTANCE,
    NX_JOINT_PULLEY,
    NX_JOINT_FIXED,
    NX_JOINT_D6,
};

enum NxJointState
{
    NX_JS_UNBOUND = 0,
    NX_JS_SIMULATING = 1,
    NX_JS_BROKEN = 2,
};

enum NxJointFlag
{
    NX_JF_COLLISION_ENABLED = 1 << 0,
    NX_JF_VISUALIZATION = 1 << 1,
};

// The tag has no setter and the constructor is protected, so a bare base description cannot be
// made directly.
class NxJointDesc
{
public:
    virtual ~NxJointDesc() = default;
    NxJointType getType() const { return m_Type; }
    virtual bool isValid() const;

    // Entry i of the normal, axis and anchor arrays below belongs to actor[i].
    NxActor* actor[2] = {nullptr, nullptr}; // null: the world
    // The default normal and axis are unit length and at right angles, so an untouched description
    // already gives a usable frame.
    NxVec3 localNormal[2] = {{0, 1, 0}, {0, 1, 0}};
    NxVec3 localAxis[2] = {{0, 0, 1}, {0, 0, 1}};
    NxVec3 localAnchor[2];
    // The default limits are the largest finite float, so no finite force or torque exceeds them
    // and the joint does not break.
    float maxForce = NX_MAX_F32;
    float maxTorque = NX_MAX_F32;
    void* userData = nullptr;
    const char* name = nullptr;
    NxU32 jointFlags = NX_JF_VISUALIZATION;

protected:
    explicit NxJointDesc(NxJointType type) : m_Type(type) {}

private:
    NxJointType m_Type;
};

// Bits that can be combined: both limits together are 1 | 2 = 3.
enum NxDistanceJointFlag
{
    NX_DJF_MAX_DISTANCE_ENABLED = 1 << 0,
    NX_DJF_MIN_DISTANCE_ENABLED = 1 << 1,
    NX_DJF_SPRING_ENABLED = 1 << 2,
};

// Keeps the anchor distance in [minDistance, maxDistance]; with the spring flag the limits are soft.
class NxDistanceJointDesc : public NxJointDesc
{
public:
    NxDistanceJointDesc() : NxJointDesc(NX_JOINT_DISTANCE) {}
    bool isValid() const override;
    float maxDistance = 0;
    float minDistance = 0;
    NxSpringDesc spring;
    NxU32 flags = 0;
};

struct NxJointLimitDesc
{
    float value = 0;
    float restitution = 0;
    float hardness = 1;
};

struct NxJointLimitPairDesc
{
    NxJointLimitDesc low, high;
};

struct NxMotorDesc
{
    float velTarget = NX_MAX_F32;
    float maxForce = 0;
    bool freeSpin = false;
};

enum NxRevoluteJointFlag
{
    NX_RJF_LIMIT_ENABLED = 1 << 0,
    NX_RJF_MOTOR_ENABLED = 1 << 1,
    NX_RJF_SPRING_ENABLED = 1 << 2,
};

// Turns about the local axis; the local normal is the zero-angle reference.
class NxRevoluteJointDesc : public NxJointDesc
{
public:
    NxRevoluteJointDesc() : NxJointDesc(NX_JOINT_REVOLUTE) {}
    bool isValid() const override;
    NxJointLimitPairDesc limit;
    NxMotorDesc motor;
    NxSpringDesc spring;
    float projectionDistance = 1.0f;
    // In radians, about 5 degrees.
    float projectionAngle = 0.0872f;
    NxU32 flags = 0;
};

// Exclusive values, not bits. Locked is 0, so a zero-filled field would mean locked; the
// description below therefore sets free explicitly.
enum NxD6JointMotion
{
    NX_D6JOINT_MOTION_LOCKED = 0,
    NX_D6JOINT_MOTION_LIMITED = 1,
    NX_D6JOINT_MOTION_FREE = 2,
};

// Bits, so one drive can follow position and velocity at once (1 | 2 = 3); the default driveType
// of 0 selects neither.
enum NxD6JointDriveType
{
    NX_D6JOINT_DRIVE_POSITION = 1 << 0,
    NX_D6JOINT_DRIVE_VELOCITY = 1 << 1,
};

enum NxD6JointFlag
{
    NX_D6JOINT_SLERP_DRIVE = 1 << 0,
    NX_D6JOINT_GEAR_DISABLED = 1 << 1,
};

struct NxJointLimitSoftDesc
{
    float value = 0;
    float restitution = 0;
    float spring = 0;
    float damping = 0;
};

struct NxJointLimitSoftPairDesc
{
    NxJointLimitSoftDesc low, high;
};

struct NxJointDriveDesc
{
    NxU32 driveType = 0;
    float spring = 0;
    float damping = 0;
    float forceLimit = NX_MAX_F32;
};

// Six motions (x, y, z along the joint frame; twist about the axis, swing 1 and 2 about the
// normal and the binormal), each locked, limited or free, with drives and soft limits.
class NxD6JointDesc : public NxJointDesc
{
public:
    NxD6JointDesc() : NxJointDesc(NX_JOINT_D6) {}
    bool isValid() const override;
    // All six motions start free, so a default description holds nothing until the caller locks or
    // limits some of them.
    NxD6JointMotion xMotion = NX_D6JOINT_MOTION_FREE, yMotion = NX_D6JOINT_MOTION_FREE,
                    zMotion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion swing1Motion = NX_D6JOINT_MOTION_FREE, swing2Motion = NX_D6JOINT_MOTION_FREE,
                    twistMotion = NX_D6JOINT_MOTION_FREE;
    NxJointLimitSoftDesc linearLimit;
    NxJointLimitSoftDesc swing1Limit;
    NxJointLimitSoftDesc swing2Limit;
    // Twist has separate low and high limits, so its range may be lopsided, while each swing has a
    // single value.
    NxJointLimitSoftPairDesc twistLimit;
    NxJointDriveDesc xDrive, yDrive, zDrive;
    NxJointDriveDesc swingDrive, twistDrive, slerpDrive;
    NxVec3 drivePosition;
    NxQuat driveOrientation;
    NxVec3 driveLinearVelocity;
    NxVec3 driveAngularVelocity;
    NxU32 projectionMode = 0;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872f;
    float gearRatio = 1.0f;
    NxU32 flags = 0;
};

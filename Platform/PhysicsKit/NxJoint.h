// Joints between two actors (or an actor and the world): distance, revolute and six-axis kinds.
// A joint keeps its description; loading a new one rebuilds the constraint in place.
#pragma once

#include "Platform/PhysicsKit/NxJointDesc.h"

class NxScene;
class NxDistanceJoint;
class NxRevoluteJoint;
class NxD6Joint;
struct NxKitJoint;

class NxJoint
{
public:
    NxJointType getType() const;
    NxJointState getState() const;
    NxScene& getScene() const;
    void getActors(NxActor** actor0, NxActor** actor1) const;
    // Force and torque (per step, as impulse / dt) beyond which the joint breaks.
    void setBreakable(float maxForce, float maxTorque);
    void getBreakable(float& maxForce, float& maxTorque) const;
    void setName(const char* name);
    const char* getName() const;

    NxDistanceJoint* isDistanceJoint();
    NxRevoluteJoint* isRevoluteJoint();
    NxD6Joint* isD6Joint();
    void* is(NxJointType type);

    void* userData = nullptr;

    NxKitJoint* impl() const { return m_Impl; }

protected:
    friend struct NxKitJoint;
    NxJoint() = default;
    virtual ~NxJoint() = default;
    NxKitJoint* m_Impl = nullptr;
};

class NxDistanceJoint : public NxJoint
{
public:
    void saveToDesc(NxDistanceJointDesc& desc) const;
    void loadFromDesc(const NxDistanceJointDesc& desc);
};

class NxRevoluteJoint : public NxJoint
{
public:
    void saveToDesc(NxRevoluteJointDesc& desc) const;
    void loadFromDesc(const NxRevoluteJointDesc& desc);
    // Angle about the axis from the zero reference, radians.
    float getAngle() const;
    float getVelocity() const;
};

class NxD6Joint : public NxJoint
{
public:
    void saveToDesc(NxD6JointDesc& desc) const;
    void loadFromDesc(const NxD6JointDesc& desc);
    void setDrivePosition(const NxVec3& position);
    void setDriveOrientation(const NxQuat& orientation);
    void setDriveLinearVelocity(const NxVec3& velocity);
    void setDriveAngularVelocity(const NxVec3& velocity);
};

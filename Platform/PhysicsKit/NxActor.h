// Actors: static (no body) or dynamic (with a body, possibly kinematic), carrying shapes.
#pragma once

#include "Platform/PhysicsKit/NxActorDesc.h"

class NxScene;
struct NxKitActor;

class NxActor
{
public:
    NxScene& getScene() const;
    bool isDynamic() const;

    // Placing teleports the actor; moving (kinematic only) reaches the target during the next step.
    void setGlobalPose(const NxMat34& pose);
    void setGlobalPosition(const NxVec3& pos);
    void setGlobalOrientation(const NxMat33& rot);
    void setGlobalOrientationQuat(const NxQuat& rot);
    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const;
    NxMat33 getGlobalOrientation() const;
    NxQuat getGlobalOrientationQuat() const;
    void moveGlobalPose(const NxMat34& pose);
    void moveGlobalPosition(const NxVec3& pos);
    void moveGlobalOrientation(const NxMat33& rot);
    void moveGlobalOrientationQuat(const NxQuat& rot);

    NxShape* createShape(const NxShapeDesc& desc);
    void releaseShape(NxShape& shape);
    NxU32 getNbShapes() const;
    NxShape* const* getShapes() const;

    void setGroup(NxActorGroup group);
    NxActorGroup getGroup() const;
    void setName(const char* name);
    const char* getName() const;

    // Mass properties; the mass frame is the centre of mass with the principal inertia axes.
    void setCMassOffsetLocalPose(const NxMat34& pose);
    void setCMassOffsetLocalPosition(const NxVec3& pos);
    NxMat34 getCMassLocalPose() const;
    NxVec3 getCMassLocalPosition() const;
    NxVec3 getCMassGlobalPosition() const;
    void setMass(float mass);
    float getMass() const;
    void setMassSpaceInertiaTensor(const NxVec3& inertia);
    NxVec3 getMassSpaceInertiaTensor() const;
    // Computes the mass frame and inertia from the solid shapes: with totalMass > 0 the shapes'
    // volumes are scaled to that mass, else density (or each shape's own) gives the mass.
    bool updateMassFromShapes(float density, float totalMass);

    // Damping takes any non-negative value: velocity falls by the factor 1 / (1 + damping * dt).
    void setLinearDamping(float damping);
    float getLinearDamping() const;
    void setAngularDamping(float damping);
    float getAngularDamping() const;
    void setLinearVelocity(const NxVec3& v);
    NxVec3 getLinearVelocity() const;
    void setAngularVelocity(const NxVec3& w);
    NxVec3 getAngularVelocity() const;
    void setMaxAngularVelocity(float maxAngVel);
    float getMaxAngularVelocity() const;
    NxVec3 getPointVelocity(const NxVec3& worldPoint) const;
    void setCCDMotionThreshold(float threshold);
    float getCCDMotionThreshold() const;
    void setSleepLinearVelocity(float threshold);
    float getSleepLinearVelocity() const;
    void setSleepAngularVelocity(float threshold);
    float getSleepAngularVelocity() const;
    void setSolverIterationCount(NxU32 count);
    NxU32 getSolverIterationCount() const;
    void setContactReportThreshold(float threshold);
    float getContactReportThreshold() const;

    void raiseBodyFlag(NxBodyFlag flag);
    void clearBodyFlag(NxBodyFlag flag);
    bool readBodyFlag(NxBodyFlag flag) const;
    NxU32 getBodyFlags() const;

    // Forces act during the next step; impulses and velocity changes at once.
    void addForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addLocalForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addLocalTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addForceAtPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode = NX_FORCE,
                       bool wakeup = true);
    void addForceAtLocalPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode = NX_FORCE,
                            bool wakeup = true);

    // The actor stays awake for at least wakeCounterValue seconds of simulated time.
    void wakeUp(float wakeCounterValue = 0.4f);
    void putToSleep();
    bool isSleeping() const;

    // Fills a body description with the actor's current body state (dynamic actors only).
    bool saveBodyToDesc(NxBodyDesc& desc) const;

    void* userData = nullptr;

    NxKitActor* impl() const { return m_Impl; }

private:
    friend struct NxKitActor;
    friend class NxScene;
    NxActor() = default;
    ~NxActor() = default;
    NxKitActor* m_Impl = nullptr;
};

// Shapes of an actor: pose, group, flags, material and ray/bounds queries, and the typed kinds.
#pragma once

#include "Platform/PhysicsKit/NxShapeDesc.h"

class NxActor;
class NxBoxShape;
class NxSphereShape;
class NxCapsuleShape;
class NxConvexShape;
class NxTriangleMeshShape;
class NxHeightFieldShape;
class NxWheelShape;
struct NxKitShape;

class NxShape
{
public:
    NxActor& getActor() const;
    NxShapeType getType() const;

    void setLocalPose(const NxMat34& pose);
    void setLocalPosition(const NxVec3& pos);
    void setLocalOrientation(const NxMat33& rot);
    NxMat34 getLocalPose() const;
    // World pose; setting it changes the local pose relative to the actor.
    void setGlobalPose(const NxMat34& pose);
    void setGlobalPosition(const NxVec3& pos);
    void setGlobalOrientation(const NxMat33& rot);
    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const { return getGlobalPose().t; }

    void setGroup(NxCollisionGroup group);
    NxCollisionGroup getGroup() const;
    void setGroupsMask(const NxGroupsMask& mask);
    NxGroupsMask getGroupsMask() const;
    void setFlag(NxShapeFlag flag, bool value);
    bool getFlag(NxShapeFlag flag) const;
    NxU32 getFlags() const;
    void setMaterial(NxMaterialIndex index);
    NxMaterialIndex getMaterial() const;
    void setSkinWidth(float width);
    float getSkinWidth() const;
    void setCCDSkeleton(NxCCDSkeleton* skeleton);
    NxCCDSkeleton* getCCDSkeleton() const;
    void setName(const char* name);
    const char* getName() const;

    // World-space box around the shape.
    void getWorldBounds(NxBounds3& bounds) const;
    // Ray against this shape alone; firstHit asks for any hit rather than the closest.
    bool raycast(const NxRay& worldRay, float maxDist, NxU32 hintFlags, NxRaycastHit& hit,
                 bool firstHit) const;
    bool checkOverlapSphere(const NxSphere& sphere) const;

    // The typed view, or null when the shape is of another kind.
    NxBoxShape* isBox();
    NxSphereShape* isSphere();
    NxCapsuleShape* isCapsule();
    NxConvexShape* isConvexMesh();
    NxTriangleMeshShape* isTriangleMesh();
    NxHeightFieldShape* isHeightField();
    NxWheelShape* isWheel();
    void* is(NxShapeType type);

    void* userData = nullptr;

    NxKitShape* impl() const { return m_Impl; }

protected:
    friend struct NxKitShape;
    NxShape() = default;
    virtual ~NxShape() = default;
    NxKitShape* m_Impl = nullptr;
};

class NxBoxShape : public NxShape
{
public:
    void setDimensions(const NxVec3& halfExtents);
    NxVec3 getDimensions() const;
};

class NxSphereShape : public NxShape
{
public:
    void setRadius(float radius);
    float getRadius() const;
};

class NxCapsuleShape : public NxShape
{
public:
    void setRadius(float radius);
    void setHeight(float height);
    float getRadius() const;
    float getHeight() const;
    NxU32 getCapsuleFlags() const;
};

class NxConvexShape : public NxShape
{
public:
    NxConvexMesh& getConvexMesh() const;
    NxU32 getMeshFlags() const;
};

class NxTriangleMeshShape : public NxShape
{
public:
    NxTriangleMesh& getTriangleMesh() const;
    NxU32 getMeshFlags() const;
};

class NxHeightFieldShape : public NxShape
{
public:
    NxHeightField& getHeightField() const;
    float getHeightScale() const;
    float getRowScale() const;
    float getColumnScale() const;
    NxMaterialIndex getMaterialIndexHighBits() const;
    NxMaterialIndex getHoleMaterial() const;
    NxU32 getMeshFlags() const;
};

// What a wheel touches after a step.
struct NxWheelContactData
{
    NxVec3 contactPoint;
    NxVec3 contactNormal;
    float contactPosition = 0; // distance from the wheel centre along the suspension
    float longitudalSlip = 0;
    float lateralSlip = 0;
    float contactForce = 0;
    NxShape* otherShape = nullptr;
};

class NxWheelShape : public NxShape
{
public:
    void setRadius(float radius);
    float getRadius() const;
    void setSuspensionTravel(float travel);
    float getSuspensionTravel() const;
    void setSuspension(const NxSpringDesc& spring);
    NxSpringDesc getSuspension() const;
    void setInverseWheelMass(float invMass);
    float getInverseWheelMass() const;
    void setLongitudalTireForceFunction(const NxTireFunctionDesc& f);
    NxTireFunctionDesc getLongitudalTireForceFunction() const;
    void setLateralTireForceFunction(const NxTireFunctionDesc& f);
    NxTireFunctionDesc getLateralTireForceFunction() const;
    void setMotorTorque(float torque);
    float getMotorTorque() const;
    void setBrakeTorque(float torque);
    float getBrakeTorque() const;
    void setSteerAngle(float angle);
    float getSteerAngle() const;
    float getAxleSpeed() const;
    // The ground under the wheel after the last step, or null when airborne.
    NxShape* getContact(NxWheelContactData& data) const;
};

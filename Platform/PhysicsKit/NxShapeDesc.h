// Shape descriptions: box, sphere, capsule, convex, triangle mesh, height field and wheel.
#pragma once

#include "Platform/PhysicsKit/NxTypes.h"

class NxConvexMesh;
class NxTriangleMesh;
class NxHeightField;
class NxCCDSkeleton;

enum NxMeshShapeFlag
{
    NX_MESH_SMOOTH_SPHERE_COLLISIONS = 1 << 0,
    NX_MESH_DOUBLE_SIDED = 1 << 1,
};

enum NxCapsuleShapeFlag
{
    NX_SWEPT_SHAPE = 1 << 0,
};

enum NxWheelShapeFlags
{
    NX_WF_WHEEL_AXIS_CONTACT_NORMAL = 1 << 0,
    NX_WF_INPUT_LAT_SLIPVELOCITY = 1 << 1,
    NX_WF_INPUT_LNG_SLIPVELOCITY = 1 << 2,
};

// Tire force as a function of slip: rises to the extremum, falls to the asymptote, then flat.
struct NxTireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;
    float hermiteEval(float slip) const;
};

class NxShapeDesc
{
public:
    virtual ~NxShapeDesc() = default;
    NxShapeType getType() const { return m_Type; }
    virtual bool isValid() const;

    NxMat34 localPose;
    NxU32 shapeFlags = NX_SF_VISUALIZATION;
    NxCollisionGroup group = 0;
    NxMaterialIndex materialIndex = 0;
    NxCCDSkeleton* ccdSkeleton = nullptr;
    float density = 1.0f;
    float mass = -1.0f; // taken from the density when not positive
    float skinWidth = -1.0f; // the scene's default when negative
    void* userData = nullptr;
    const char* name = nullptr;
    NxGroupsMask groupsMask;

protected:
    explicit NxShapeDesc(NxShapeType type) : m_Type(type) {}

private:
    NxShapeType m_Type;
};

class NxBoxShapeDesc : public NxShapeDesc
{
public:
    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
    bool isValid() const override;
    NxVec3 dimensions{1, 1, 1}; // half extents
};

class NxSphereShapeDesc : public NxShapeDesc
{
public:
    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
    bool isValid() const override;
    float radius = 1.0f;
};

// Capsule along its local Y axis; height is the distance between the two sphere centres.
class NxCapsuleShapeDesc : public NxShapeDesc
{
public:
    NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
    bool isValid() const override;
    float radius = 1.0f;
    float height = 1.0f;
    NxU32 flags = 0;
};

class NxConvexShapeDesc : public NxShapeDesc
{
public:
    NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) {}
    bool isValid() const override;
    NxConvexMesh* meshData = nullptr;
    NxU32 meshFlags = 0;
};

class NxTriangleMeshShapeDesc : public NxShapeDesc
{
public:
    NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) {}
    bool isValid() const override;
    NxTriangleMesh* meshData = nullptr;
    NxU32 meshFlags = 0;
};

// Height field: rows along local x, columns along local z, heights along y.
class NxHeightFieldShapeDesc : public NxShapeDesc
{
public:
    NxHeightFieldShapeDesc() : NxShapeDesc(NX_SHAPE_HEIGHTFIELD) {}
    bool isValid() const override;
    NxHeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    NxMaterialIndex materialIndexHighBits = 0;
    NxMaterialIndex holeMaterial = 0;
    NxU32 meshFlags = 0;
};

// Ray-cast wheel: suspension along the shape's local -Y, axle along local X.
class NxWheelShapeDesc : public NxShapeDesc
{
public:
    NxWheelShapeDesc() : NxShapeDesc(NX_SHAPE_WHEEL) {}
    bool isValid() const override;
    float radius = 1.0f;
    float suspensionTravel = 1.0f;
    NxSpringDesc suspension;
    NxTireFunctionDesc longitudalTireForceFunction;
    NxTireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1.0f;
    NxU32 wheelFlags = 0;
    float motorTorque = 0;
    float brakeTorque = 0;
    float steerAngle = 0;
};

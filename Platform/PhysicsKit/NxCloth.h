// Cloth: cooked cloth meshes, the cloth description with its flags, the user buffers the kit writes its
// results into, and the cloth object of a scene (stiffness, damping, pressure, tearing, attachments,
// external acceleration, sleep, static mode, and the constraint positions of skinned cloth).
#pragma once

#include "Platform/PhysicsKit/NxMeshDesc.h"

class NxScene;
class NxShape;
struct NxKitClothMeshData;
struct NxKitCloth;

enum NxClothMeshFlags
{
    NX_CLOTH_MESH_TEARABLE = 1 << 8,
};

enum NxClothFlag
{
    NX_CLF_PRESSURE = 1 << 0,
    NX_CLF_STATIC = 1 << 1,
    NX_CLF_DISABLE_COLLISION = 1 << 2,
    NX_CLF_SELFCOLLISION = 1 << 3,
    NX_CLF_VISUALIZATION = 1 << 4,
    NX_CLF_GRAVITY = 1 << 5,
    NX_CLF_BENDING = 1 << 6,
    NX_CLF_BENDING_ORTHO = 1 << 7,
    NX_CLF_DAMPING = 1 << 8,
    NX_CLF_COLLISION_TWOWAY = 1 << 9,
    NX_CLF_TRIANGLE_COLLISION = 1 << 11,
    NX_CLF_TEARABLE = 1 << 12,
};

enum NxClothAttachmentFlag
{
    NX_CLOTH_ATTACHMENT_TWOWAY = 1 << 0,
    NX_CLOTH_ATTACHMENT_TEARABLE = 1 << 1,
};

enum NxMeshDataFlags
{
    NX_MDF_16_BIT_INDICES = 1 << 0,
};

// A cloth mesh: points and 16- or 32-bit triangles; tearable meshes may split their vertices.
struct NxClothMeshDesc : NxSimpleTriangleMesh
{
};

// The per-vertex limits of a skinned cloth (16 bytes, the stored layout of the engine's coefficients).
struct NxClothConstrainCoefficients
{
    float maxDistance;
    float maxDistanceBias;
    float collisionSphereRadius;
    float collisionSphereDistance;
};

// User buffers the kit writes after each step: positions, normals, indices, parent indices, and their
// counts. A null pointer skips that array; max* bound what is written.
struct NxMeshData
{
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    NxU32 verticesPosByteStride = 0;
    NxU32 verticesNormalByteStride = 0;
    NxU32 maxVertices = 0;
    NxU32* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    NxU32 indicesByteStride = 0;
    NxU32 maxIndices = 0;
    NxU32* numIndicesPtr = nullptr;
    void* parentIndicesBegin = nullptr;
    NxU32 parentIndicesByteStride = 0;
    NxU32 maxParentIndices = 0;
    NxU32* numParentIndicesPtr = nullptr;
    NxU32* dirtyBufferFlagsPtr = nullptr;
    NxU32 flags = 0;
};

class NxClothMesh
{
public:
    NxU32 getNbVertices() const;
    NxU32 getNbTriangles() const;
    bool isTearable() const;
    NxU32 getReferenceCount() const { return m_RefCount; }
    NxKitClothMeshData* impl() const { return m_Impl; }

private:
    friend class NxPhysicsSDK;
    friend struct NxKitCloth;
    NxClothMesh();
    ~NxClothMesh();
    NxKitClothMeshData* m_Impl;
    NxU32 m_RefCount = 0;
};

struct NxClothDesc
{
    NxClothMesh* clothMesh = nullptr;
    NxMat34 globalPose;
    float thickness = 0.01f;
    float selfCollisionThickness = 0.01f;
    float density = 1;
    float bendingStiffness = 1;
    float stretchingStiffness = 1;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    float pressure = 1;
    float tearFactor = 1.5f;
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    float attachmentTearFactor = 1.5f;
    NxU32 solverIterations = 5;
    NxVec3 externalAcceleration;
    float wakeUpCounter = 0.4f;
    NxMeshData meshData;
    NxCollisionGroup collisionGroup = 0;
    NxU32 flags = NX_CLF_GRAVITY;
    void* userData = nullptr;
    void setToDefault() { *this = NxClothDesc(); }
    bool isValid() const;
};

class NxCloth
{
public:
    NxScene& getScene() const;
    NxClothMesh* getClothMesh() const;

    void setBendingStiffness(float stiffness);
    float getBendingStiffness() const;
    void setStretchingStiffness(float stiffness);
    float getStretchingStiffness() const;
    void setDampingCoefficient(float damping);
    float getDampingCoefficient() const;
    void setThickness(float thickness);
    float getThickness() const;
    void setSelfCollisionThickness(float thickness);
    float getSelfCollisionThickness() const;
    void setFriction(float friction);
    float getFriction() const;
    // The volume the closed cloth keeps, as a factor of its rest volume (with NX_CLF_PRESSURE).
    void setPressure(float pressure);
    float getPressure() const;
    // An edge stretched beyond this factor of its rest length tears (with NX_CLF_TEARABLE).
    void setTearFactor(float factor);
    float getTearFactor() const;
    void setCollisionResponseCoefficient(float coefficient);
    float getCollisionResponseCoefficient() const;
    void setAttachmentResponseCoefficient(float coefficient);
    float getAttachmentResponseCoefficient() const;
    void setAttachmentTearFactor(float factor);
    float getAttachmentTearFactor() const;
    float getDensity() const;
    void setFlags(NxU32 flags);
    NxU32 getFlags() const;
    void setGroup(NxCollisionGroup group);
    NxCollisionGroup getGroup() const;

    // Added to gravity for the next step and every step after.
    void setExternalAcceleration(const NxVec3& acceleration);
    NxVec3 getExternalAcceleration() const;

    // A sleeping cloth does not move until woken; the counter is kept for the caller.
    bool isSleeping() const;
    void putToSleep();
    void wakeUp(float wakeCounterValue = 0.4f);

    // Attaches every particle inside the shape (of this scene) to it; flags NxClothAttachmentFlag.
    void attachToShape(const NxShape* shape, NxU32 attachmentFlags);
    void detachFromShape(const NxShape* shape);
    NxU32 getNbAttachments() const;

    // Skinned cloth: each particle may stray at most its coefficient's maxDistance from its constraint
    // position. Buffers hold one entry per particle at the given stride; a null buffer removes them.
    void setConstrainPositions(const void* buffer, NxU32 byteStride = 12);
    void setConstrainNormals(const void* buffer, NxU32 byteStride = 12);
    void setConstrainCoefficients(const NxClothConstrainCoefficients* coefficients, NxU32 byteStride = 16);
    // Moves every particle (teleport, velocities zeroed).
    void setPositions(const void* buffer, NxU32 byteStride = 12);
    void getPositions(void* buffer, NxU32 byteStride = 12) const;
    void getNormals(void* buffer, NxU32 byteStride = 12) const;

    NxU32 getNumberOfParticles() const;
    void setMeshData(const NxMeshData& meshData);
    NxMeshData getMeshData() const;

    void* userData = nullptr;
    NxKitCloth* impl() const { return m_Impl; }

private:
    friend struct NxKitCloth;
    NxCloth() = default;
    ~NxCloth() = default;
    NxKitCloth* m_Impl = nullptr;
};

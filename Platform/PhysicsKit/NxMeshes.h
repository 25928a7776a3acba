// Kit mesh objects made by the SDK: cooked triangle and convex meshes, height fields and
// continuous-collision skeletons. They are shared by shapes and released through the SDK.
#pragma once

#include <vector>

#include "Platform/PhysicsKit/NxMeshDesc.h"

struct NxKitMeshData;
struct NxKitHeightFieldData;

class NxTriangleMesh
{
public:
    NxU32 getNbVertices() const;
    NxU32 getNbTriangles() const;
    NxU32 getReferenceCount() const { return m_RefCount; }
    NxKitMeshData* impl() const { return m_Impl; }

private:
    friend class NxPhysicsSDK;
    friend struct NxKitShape;
    NxTriangleMesh();
    ~NxTriangleMesh();
    NxKitMeshData* m_Impl;
    NxU32 m_RefCount = 0;
};

class NxConvexMesh
{
public:
    NxU32 getNbVertices() const;
    NxU32 getReferenceCount() const { return m_RefCount; }
    NxKitMeshData* impl() const { return m_Impl; }

private:
    friend class NxPhysicsSDK;
    friend struct NxKitShape;
    NxConvexMesh();
    ~NxConvexMesh();
    NxKitMeshData* m_Impl;
    NxU32 m_RefCount = 0;
};

class NxHeightField
{
public:
    NxU32 getNbRows() const;
    NxU32 getNbColumns() const;
    // Replaces the samples; shapes over this field see them from the next query or step.
    bool loadFromDesc(const NxHeightFieldDesc& desc);
    bool saveToDesc(NxHeightFieldDesc& desc) const;
    // Height (unscaled sample value) at a row and column; 0 outside.
    float getHeight(NxU32 row, NxU32 column) const;
    NxU32 getReferenceCount() const { return m_RefCount; }
    NxKitHeightFieldData* impl() const { return m_Impl; }

private:
    friend class NxPhysicsSDK;
    friend struct NxKitShape;
    NxHeightField();
    ~NxHeightField();
    NxKitHeightFieldData* m_Impl;
    NxU32 m_RefCount = 0;
};

// Continuous-collision proxy of a shape: a small closed mesh; the kit uses its extent.
class NxCCDSkeleton
{
public:
    float getRadius() const { return m_Radius; }
    NxU32 getNbVertices() const { return m_NbVertices; }

private:
    friend class NxPhysicsSDK;
    NxCCDSkeleton() = default;
    float m_Radius = 0;
    NxU32 m_NbVertices = 0;
};

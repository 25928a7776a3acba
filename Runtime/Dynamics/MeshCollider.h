// MeshCollider: a mesh's triangles (or the convex hull of its vertices) as a physics shape. Unscaled
// colliders share the kit mesh the Mesh caches; a scaled collider, or one of a mesh whose geometry changed,
// cooks a private mesh that lives as long as its shape.
#pragma once

#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Dynamics/Collider.h"

class Mesh;

class MeshCollider : public Collider
{
public:
    typedef Collider Super;
    MeshCollider(ObjectMemLabel label, ObjectCreationMode mode);
    ~MeshCollider() override;
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kMeshColliderClassID; }
    int GetClassIDVirtualInternal() const override { return kMeshColliderClassID; }
    static void InitializeClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create(const Rigidbody* ignoreBody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void ReCreate() override;
    void TransformChanged(int changeMask) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    bool GetConvex() const { return m_Convex; }
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    // Whether the live shape uses the mesh's shared kit mesh.
    bool UsesSharedMesh() const { return m_SharedMesh; }
    int GetBuiltMeshInstanceID() const { return m_BuiltMeshID; }

    // For loading and tests; no setter reaches scripts.
    void SetConvexForLoad(bool convex) { m_Convex = convex; }
    void SetSmoothSphereCollisionsForLoad(bool smooth) { m_SmoothSphereCollisions = smooth; }

private:
    // The shape around an existing kit mesh (NxConvexMesh or NxTriangleMesh).
    void CreateShape(void* kitMesh, const Rigidbody* ignoreBody);
    // The kit mesh of the live shape, and whether it is a hull.
    void* ShapeMesh(bool& convex) const;

    bool m_SmoothSphereCollisions;
    bool m_Convex;
    PPtr<Mesh> m_Mesh;
    bool m_SharedMesh;
    int m_BuiltMeshID;
    UserListNode m_MeshUser;
};

void RegisterClass_MeshCollider();

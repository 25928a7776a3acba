// PhysicsModule: the 3D physics module's IPhysics, the one door other subsystems use (mesh cooking, height
// fields, skinned cloth, collision records for scripts, gravity, body state and velocity).
#pragma once

#include "Runtime/Interfaces/IPhysics.h"

class PhysicsModule : public IPhysics
{
public:
    void SetRigidBodyState(Rigidbody& body, const RigidBodyState& state) override;
    void GetRigidBodyState(const Rigidbody& body, RigidBodyState* state) override;
    Vector3f GetRigidBodyVelocity(const Rigidbody& body) override;
    Vector3f GetGravity() override;
    void* CreateNxMeshFromNxStream(bool convex, const MemoryStream& stream) override;
    void ReleaseNxTriangleMesh(NxTriangleMesh& mesh) override;
    void ReleaseNxConvexMesh(NxConvexMesh& mesh) override;
    void CapsuleColliderSetHeight(CapsuleCollider& collider, float height) override;
    ScriptingObject* ConvertContactToMono(void* collision) override;
    int GetColliderMaterialInstanceID(Collider& collider) override;
    int GetColliderSharedMeshInstanceID(Collider& collider) override;
    bool CreateNxStreamFromVeltoMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform, int transformType,
                                     MemoryStream& stream) override;
    void* CreateNxMeshFromVeltoMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform,
                                    int transformType) override;
    MemoryStream* CreateNxStreamFromVeltoMesh(Mesh* mesh, bool convex) override;
    void DeleteMemoryStream(MemoryStream* stream) override;
    void ReleaseHeightField(NxHeightField& field) override;
    // `description` is the kit's NxHeightFieldDesc.
    NxHeightField* CreateNxHeightField(void* description) override;
    void SetUpSkinnedBuffersOnSkinnedCloth(SkinnedCloth& cloth, void* vertices, void* normals, void* tangents,
                                           size_t stride) override;
};

// Allocate the module and register it; free it and register none.
void InitializePhysicsModule();
void CleanupPhysicsModule();

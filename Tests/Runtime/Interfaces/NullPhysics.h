// A physics interface whose every call does nothing (zero gravity and velocity, no meshes, no script
// objects), for tests that stand in for the 3D physics module; they override the calls they care about.
#pragma once

#include "Runtime/Interfaces/IPhysics.h"

class NullPhysics : public IPhysics
{
public:
    void SetRigidBodyState(Rigidbody&, const RigidBodyState&) override {}
    void GetRigidBodyState(const Rigidbody&, RigidBodyState*) override {}
    Vector3f GetRigidBodyVelocity(const Rigidbody&) override { return Vector3f(); }
    Vector3f GetGravity() override { return Vector3f(); }
    void* CreateNxMeshFromNxStream(bool, const MemoryStream&) override { return nullptr; }
    void ReleaseNxTriangleMesh(NxTriangleMesh&) override {}
    void ReleaseNxConvexMesh(NxConvexMesh&) override {}
    void CapsuleColliderSetHeight(CapsuleCollider&, float) override {}
    ScriptingObject* ConvertContactToMono(void*) override { return nullptr; }
    int GetColliderMaterialInstanceID(Collider&) override { return 0; }
    int GetColliderSharedMeshInstanceID(Collider&) override { return 0; }
    bool CreateNxStreamFromVeltoMesh(Mesh*, bool, const Matrix4x4f&, int, MemoryStream&) override { return false; }
    void* CreateNxMeshFromVeltoMesh(Mesh*, bool, const Matrix4x4f&, int) override { return nullptr; }
    MemoryStream* CreateNxStreamFromVeltoMesh(Mesh*, bool) override { return nullptr; }
    void DeleteMemoryStream(MemoryStream*) override {}
    void ReleaseHeightField(NxHeightField&) override {}
    NxHeightField* CreateNxHeightField(void*) override { return nullptr; }
    void SetUpSkinnedBuffersOnSkinnedCloth(SkinnedCloth&, void*, void*, void*, size_t) override {}
};

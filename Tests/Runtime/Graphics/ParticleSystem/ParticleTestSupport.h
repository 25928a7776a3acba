// Helpers for the particle module tests: a buffer of particles with simple start values, and a physics
// interface that only has gravity.
#pragma once

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Interfaces/IPhysics.h"

// n particles at the origin, at rest, white, size 1, lifetime left / start as given, seeds 1 ... n.
inline void FillParticles(ParticleSystemParticles& ps, size_t n, float lifetime = 1.0f, float startLifetime = 1.0f)
{
    ps.array_resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        ps.position[i] = ps.velocity[i] = ps.animatedVelocity[i] = Vector3f::zero;
        ps.rotation[i] = 0.0f;
        ps.size[i] = 1.0f;
        ps.color[i] = ColorRGBA32(255, 255, 255, 255);
        ps.randomSeed[i] = uint32_t(i + 1);
        ps.lifetime[i] = lifetime;
        ps.startLifetime[i] = startLifetime;
    }
    if (ps.usesRotationalSpeed)
        for (size_t i = 0; i < n; ++i)
            ps.rotationalSpeed[i] = 0.0f;
}

// Gravity only (world -y at 10), the engine's physics while it lives; put back even when an assertion ends
// the test early. The rest of the physics interface does nothing.
class ScopedGravityPhysics : public IPhysics
{
public:
    ScopedGravityPhysics() : m_Previous(GetIPhysics()) { SetIPhysics(this); }
    ~ScopedGravityPhysics() override { SetIPhysics(m_Previous); }
    ScopedGravityPhysics(const ScopedGravityPhysics&) = delete;
    ScopedGravityPhysics& operator=(const ScopedGravityPhysics&) = delete;

    void SetRigidBodyState(Rigidbody&, const RigidBodyState&) override {}
    void GetRigidBodyState(const Rigidbody&, RigidBodyState*) override {}
    Vector3f GetRigidBodyVelocity(const Rigidbody&) override { return Vector3f(); }
    Vector3f GetGravity() override { return Vector3f(0, -10, 0); }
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

private:
    IPhysics* m_Previous;
};

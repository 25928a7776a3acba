// CollisionModule: particles collide with up to six planes given by transforms, or with the physics
// colliders of the scene through the ray caster; slow or spent particles die, collision events are
// recorded for the "OnParticleCollision" message. Lower qualities cache the planes rays found.
#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Serialize/TransferMathTypes.h"

class Transform;
class ParticleSystem;
class IRaycast;

// One collision plane in simulation space: n . p + d = 0.
struct ParticleSystemCollisionPlane
{
    Vector3f normal;
    float distance = 0.0f;
};

// A plane a ray found, with the collider it belongs to.
struct ParticleSystemPlaneData
{
    Vector3f normal;
    float distance = 0.0f;
    int colliderInstanceID = 0;
    int rigidBodyOrColliderInstanceID = 0;
};

// The planes rays found, keyed by voxel and direction class. Capped: emptied when it reaches
// kMaxEntries so that a long-lived system's cache cannot grow without bound.
class PlaneColliderCache
{
public:
    static constexpr size_t kMaxEntries = 65536;

    PlaneColliderCache();
    ~PlaneColliderCache();

    static uint64_t ComputeKey(const Vector3f& origin, const Vector3f& direction, float voxelSize);
    bool Replace(const Vector3f& origin, const Vector3f& direction, const ParticleSystemPlaneData& plane,
                 float voxelSize);
    bool Find(const Vector3f& origin, const Vector3f& direction, ParticleSystemPlaneData& plane,
              float voxelSize) const;
    size_t Size() const;
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

class CollisionModule : public ParticleSystemModule
{
public:
    enum { kPlanes = 0, kWorld = 1 };
    enum { kMaxPlanes = 6 };

    CollisionModule();
    ~CollisionModule() override;

    // Main thread, before the update: resolves the plane transforms into the state's plane array.
    void AllocateAndCache(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state) const;
    static void FreeCache(ParticleSystemState& state);
    // Collides particles [fromIndex, count) after a step of dt; kills through the system.
    void Update(ParticleSystem& system, const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                ParticleSystemParticles& ps, size_t fromIndex, float dt);

    void CheckConsistency();
    int GetType() const { return type; }
    int GetQuality() const { return quality; }
    bool GetSendCollisionMessages() const { return collisionMessages; }
    PlaneColliderCache& GetPlaneCache() { return m_Cache; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "CollisionModule"; }

    int type = kPlanes;
    PPtr<Transform> planes[kMaxPlanes];
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    BitField collidesWith = BitField(0xffffffffu);
    int quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;

private:
    PlaneColliderCache m_Cache;
};

template<class TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(planes[0], "plane0");
    transfer.Transfer(planes[1], "plane1");
    transfer.Transfer(planes[2], "plane2");
    transfer.Transfer(planes[3], "plane3");
    transfer.Transfer(planes[4], "plane4");
    transfer.Transfer(planes[5], "plane5");
    transfer.Transfer(dampen, "dampen");
    transfer.Transfer(bounce, "bounce");
    transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(particleRadius, "particleRadius");
    transfer.Align();
    transfer.Transfer(collidesWith, "collidesWith");
    transfer.Transfer(quality, "quality");
    transfer.Align();
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
}

// Physics2DManager: the 2D module's face to the player loop (the fixed step with its write-back of body
// poses, the per-frame interpolation), the depth buckets and interpolation list of the rigid bodies, the
// ignore-pair set, and the module state: the one world, its ground body, the contact listener and filter.
#pragma once

#include <cstdint>
#include <vector>

#include <sparsehash/dense_hash_map>

#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Physics2D/IntrusiveList2D.h"
#include "External/Box2D/Box2D/Dynamics/b2WorldCallbacks.h"

class b2World;
class b2Body;
class Collider2D;
class Rigidbody2D;
struct RigidbodyMovementState2D;

// A pair of colliders ordered by instance identifier; hashed on the identifiers so the table's walk
// does not depend on where objects sit in memory.
struct ColliderPair2D
{
    Collider2D* first = nullptr;
    Collider2D* second = nullptr;
    int firstID = 0;
    int secondID = 0;

    static ColliderPair2D Make(Collider2D* a, Collider2D* b);
    bool operator==(const ColliderPair2D& o) const { return first == o.first && second == o.second; }
    bool Names(const Collider2D* c) const { return first == c || second == c; }
};

struct ColliderPairHash2D
{
    size_t operator()(const ColliderPair2D& pair) const;
};

// Sets up dense_hash_map's reserved keys for collider pairs.
template<class Map>
void InitializeColliderPairMap(Map& map)
{
    map.set_empty_key(ColliderPair2D());
    ColliderPair2D deleted;
    deleted.first = deleted.second = reinterpret_cast<Collider2D*>(~uintptr_t(0));
    map.set_deleted_key(deleted);
}

// The world's contact filter: replaces the core's category bits with the project's rules.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

// What the world asks of the engine: a rigid body's mass and a collider's trigger flag.
class OwnerHooks2D : public b2OwnerHooks
{
public:
    bool IsTrigger(const b2Fixture* fixture) const override;
    bool GetBodyMass(const b2Body* body, float* mass) const override;
};

class Physics2DManager : public IPhysics2D
{
public:
    static const int kDepthBucketCount = 64;

    Physics2DManager();
    ~Physics2DManager() override;
    Physics2DManager(const Physics2DManager&) = delete;
    Physics2DManager& operator=(const Physics2DManager&) = delete;

    void FixedUpdate() override;
    void DynamicUpdate() override;
    ScriptingObject* ConvertCollision2DToMono(void* record) override;

    // Switches the colliders' transform-changed delivery and the flag colliders and rigid bodies read.
    void SetTransformMessageEnabled(bool enabled);
    bool IsTransformMessageEnabled() const { return m_TransformMessageEnabled; }

    void AddRigidbodyUpdates(Rigidbody2D* body);
    void RemoveRigidbodyUpdates(Rigidbody2D* body);

    bool GetIgnoreCollision(Collider2D* a, Collider2D* b) const;
    void SetIgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    void DestroyColliderIgnoreCollisions(Collider2D* collider);
    size_t GetIgnoredPairCount() const { return m_IgnorePairs.size(); }

    // Forwarded to the contact listener.
    void SetColliderCollisions(Collider2D* collider, int contactMode);
    void DestroyColliderCollisions(Collider2D* collider);
    void DestroyRigidbodyCollisions(Rigidbody2D* body);

    // Tests and benchmarks: the bucket a rigid body is in (-1 when none) and the lists' sizes.
    int GetBucketOf(const Rigidbody2D* body) const;
    size_t GetBucketSize(int bucket) const { return m_Buckets[bucket].size(); }
    size_t GetInterpolationCount() const { return m_Interpolation.size(); }

private:
    void WriteBack(Rigidbody2D& body);

    google::dense_hash_map<ColliderPair2D, uint32_t, ColliderPairHash2D> m_IgnorePairs;
    List2D<Rigidbody2D> m_Buckets[kDepthBucketCount];
    List2D<RigidbodyMovementState2D> m_Interpolation;
    std::vector<int> m_ColliderClasses;
    bool m_TransformMessageEnabled;
    bool m_ListDirty;
};

class CollisionListener2D;

// Module state: created by the settings class's initialisation, destroyed by its clean-up.
void InitializePhysics2DManager();
void CleanupPhysics2DManager();
Physics2DManager* GetPhysics2DManager();
b2World* GetPhysics2DWorld();
b2Body* GetPhysicsGroundBody2D();
CollisionListener2D* GetCollisionListener2D();

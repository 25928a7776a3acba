// ParticleSystemParticles: the particles of one system as parallel arrays, one per attribute;
// optional attributes exist only while a module needs them. Also the render-time copies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

// One particle hitting a collider (recorded by the collision module).
struct ParticleCollisionEvent
{
    ParticleCollisionEvent() = default;
    ParticleCollisionEvent(const Vector3f& intersection, const Vector3f& normal, const Vector3f& velocity,
                           int colliderInstanceID, int rigidBodyOrColliderInstanceID)
        : m_Intersection(intersection), m_Normal(normal), m_Velocity(velocity),
          m_ColliderInstanceID(colliderInstanceID), m_RigidBodyOrColliderInstanceID(rigidBodyOrColliderInstanceID)
    {
    }
    Vector3f m_Intersection;
    Vector3f m_Normal;
    Vector3f m_Velocity;
    int m_ColliderInstanceID = 0;
    int m_RigidBodyOrColliderInstanceID = 0;
};

class ParticleSystem;

// Double-buffered: the update fills one array while the other holds the previous update's events,
// ready to be sent.
struct CollisionEvents
{
    dynamic_array<ParticleCollisionEvent> collisionEvents[2];
    int currentCollisionEventThreadArray = 0;

    void Clear()
    {
        collisionEvents[0].clear();
        collisionEvents[1].clear();
    }
    void AddEvent(const ParticleCollisionEvent& event)
    {
        collisionEvents[currentCollisionEventThreadArray].push_back(event);
    }
    dynamic_array<ParticleCollisionEvent>& GetFilling() { return collisionEvents[currentCollisionEventThreadArray]; }
    const dynamic_array<ParticleCollisionEvent>& GetReady() const
    {
        return collisionEvents[(currentCollisionEventThreadArray + 1) % 2];
    }
    void SortCollisionEventThreadArray();
    void SwapCollisionEventArrays();
    // One "OnParticleCollision" pair per distinct rigid body (or collider) of the ready array.
    void SendCollisionEvents(ParticleSystem& system) const;
};

struct ParticleSystemParticles
{
    enum { kMaxNumEmitAccumulators = 2 };

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationalSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> lifetime;
    dynamic_array<float> startLifetime;
    dynamic_array<float> emitAccumulator[kMaxNumEmitAccumulators];
    CollisionEvents collisionEvents;
    bool usesAxisOfRotation = false;
    bool usesRotationalSpeed = false;
    bool usesCollisionEvents = false;
    int numEmitAccumulators = 0;

    size_t array_size() const { return position.size(); }
    // Every present array to n elements; storage grows to exactly n and never shrinks.
    void array_resize(size_t n);
    void element_assign(size_t dst, size_t src);
    void element_swap(size_t a, size_t b);
    // Copies all of other's particles in from offset on; this buffer is already sized for them.
    void array_merge_preallocated(const ParticleSystemParticles& other, size_t offset, bool withAxis,
                                  bool withAccumulators);
    // Every present array borrows its slice of one caller-owned block of n particles.
    void array_assign_external(void* block, size_t n);

    static size_t GetParticleSize() { return 84; }

    void SetUsesAxisOfRotation();
    void SetUsesRotationalSpeed();
    void SetUsesCollisionEvents(bool uses);
    bool GetUsesCollisionEvents() const { return usesCollisionEvents; }
    void SetUsesEmitAccumulator(int n);

    // Normalised age of particle i, 0 for a particle that started with no lifetime.
    float GetNormalizedAge(size_t i) const
    {
        const float start = startLifetime[i];
        return start > 0.0f ? (start - lifetime[i]) / start : 0.0f;
    }
};

// Render-time copies the renderer works on.
struct ParticleSystemParticlesTempData
{
    ColorRGBA32* color = nullptr;
    float* size = nullptr;
    float* sheetIndex = nullptr; // null until the texture-sheet module needs it
    size_t particleCount = 0;
    dynamic_array<float> sheetStorage; // behind sheetIndex once a texture-sheet module asks for it

    // One sheet position per particle, created on first need.
    float* AllocateSheetIndex()
    {
        sheetStorage.resize_uninitialized(particleCount);
        return sheetStorage.data();
    }
    void element_swap(size_t a, size_t b);
};

// Helpers for the particle module tests: a buffer of particles with simple start values, and a physics
// interface that only has gravity.
#pragma once

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Tests/Runtime/Interfaces/NullPhysics.h"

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
class ScopedGravityPhysics : public NullPhysics
{
public:
    ScopedGravityPhysics() : m_Previous(GetIPhysics()) { SetIPhysics(this); }
    ~ScopedGravityPhysics() override { SetIPhysics(m_Previous); }
    ScopedGravityPhysics(const ScopedGravityPhysics&) = delete;
    ScopedGravityPhysics& operator=(const ScopedGravityPhysics&) = delete;

    Vector3f GetGravity() override { return Vector3f(0, -10, 0); }

private:
    IPhysics* m_Previous;
};

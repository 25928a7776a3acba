// The two records every particle module works with: the stored main settings of a system
// (ParticleSystemReadOnlyState) and its run-time state (ParticleSystemState), plus the fractional
// emission carried between steps.
#pragma once

#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

struct ParticleSystemEmissionState
{
    float inverseAmount = 0.0f; // 1 / the last step's continuous amount, 1 when that was below 1e-4
    float carry = 0.0f;          // fractional part of the accumulated amount, 0 <= carry < 1

    void Clear() { inverseAmount = carry = 0.0f; }
};

// One wind zone as the external-forces module reads it in a frame.
struct ParticleSystemExternalForce
{
    Vector3f position;
    Vector3f direction; // the zone's local z axis, not normalised
    int32_t mode = 0;   // 0 directional, 1 spherical
    float radius = 0.0f;
    float strength = 0.0f;
};

struct ParticleSystemReadOnlyState
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0; // 0: draw one from the global seed counter
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;

    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    }
};

struct ParticleSystemSubEmitterData;
struct SubEmitterEmitCommand;
struct ParticleSystemCollisionPlane;

// Run-time only; nothing of it is stored. The component keeps its sub-emitter tables, command
// buffer, collision cache and emission replays beside these fields.
struct ParticleSystemState
{
    float accumulatedDt = 0.0f;
    float delayRemaining = 0.0f;
    bool playing = false;
    bool needRestart = true;
    bool stopEmitting = false;
    int64_t rayBudget = 0;
    int64_t rayCursor = 0;
    bool isSubEmitter = false;
    bool deferSubEmitterEmission = false;
    bool supportsProcedural = true;
    bool proceduralBlocked = false;
    bool culled = false;
    double cullTime = 0.0;
    int numLoops = 0;
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    Vector3f emitterVelocity = Vector3f::zero;
    Vector3f emitterScale = Vector3f::one;
    MinMaxAABB bounds = MinMaxAABB(Vector3f::zero, Vector3f::zero);
    float time = 0.0f;
    ParticleSystemExternalForce* cachedForces = nullptr;
    int numCachedForces = 0;
    ParticleSystemCollisionPlane* cachedPlanes = nullptr;
    int numCachedPlanes = 0;
    // Birth, collision and death sub-emitters of this frame (kept by the system between its
    // main-thread phases).
    ParticleSystemSubEmitterData* subEmitters[3] = {nullptr, nullptr, nullptr};
    int numSubEmitters[3] = {0, 0, 0};
    SubEmitterEmitCommand* subEmitterCommands = nullptr;
    int numSubEmitterCommands = 0;
    int maxSubEmitterCommands = 0;
    ParticleSystemEmissionState emissionState;

    // Advances the loop clock by one step; pending sub-emitter commands age with it.
    void Tick(const ParticleSystemReadOnlyState& roState, float dt);
};

// One remembered emission, replayed by procedural simulation.
struct ParticleSystemEmitReplay
{
    float emissionTime = 0.0f; // within the loop
    float aliveTime = 0.0f;    // since then
    float emissionCarry = 0.0f;
    float rateSpacing = 0.0f;  // inverse amount x step
    int particleCount = 0;
    uint64_t rateSpreadCount = 0;
    uint32_t word = 0;
};

// The older particle components' per-frame pass. None of those classes is registered, so the list of
// active emitters stays empty in a running player; the update steps work on a plain emitter record
// (the emitter with its animator and world-collider settings) so they can still be exercised.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

namespace Velto
{
class GameObject;
}

struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size = 0.0f;
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    float energy = 0.0f;
    float startEnergy = 0.0f;
    ColorRGBA32 color;
};

// Shared by an emitter's animator and collider within one update.
struct LegacyParticleInfo
{
    Vector3f aabbMin, aabbMax;
    float maxEmitterParticleSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hadEverEmitted = false;
    bool isEmitting = false;
};

struct LegacyAnimatorSettings
{
    bool doesAnimateColor = false;
    ColorRGBA32 colorAnimation[5];
    Vector3f worldRotationAxis = Vector3f::zero;
    Vector3f localRotationAxis = Vector3f::zero;
    Vector3f rndForce = Vector3f::zero;
    Vector3f force = Vector3f::zero;
    float damping = 1.0f;
    float sizeGrow = 0.0f;
    int autodestruct = 0; // 0 off, 1 armed, 2 armed and particles seen
    bool stopSimulation = false;
};

struct LegacyColliderSettings
{
    float bounceFactor = 0.5f;
    float collisionEnergyLoss = 0.0f;
    float minKillVelocity = 0.0f;
    uint32_t collidesWith = 0xFFFFFFFFu;
    bool sendCollisionMessage = false;
};

// One emitter as the pass sees it. `gameObject` may be null (world-space positions then come from 0).
struct LegacyEmitterRecord
{
    Velto::GameObject* gameObject = nullptr;
    bool enabled = true;
    bool emit = true;
    bool oneShot = false;
    bool useWorldSpace = true;
    float minEmission = 50.0f;
    float maxEmission = 50.0f;
    float maxEnergy = 3.0f;
    float maxEmitterParticleSize = 1.0f;
    Vector3f worldVelocity = Vector3f::zero;
    Vector3f localVelocity = Vector3f::zero;
    float emitterVelocityScale = 0.05f;
    bool firstFrame = true;
    float emissionFrac = 0.0f;
    Vector3f emitPos = Vector3f::zero;
    Vector3f previousEmitPos = Vector3f::zero;
    std::vector<LegacyParticle> particles;
    LegacyAnimatorSettings* animator = nullptr;
    LegacyColliderSettings* collider = nullptr;
};

constexpr size_t kLegacyMaxParticles = 16250;

// The list the pass walks; nothing in the engine adds to it.
std::vector<LegacyEmitterRecord*>& GetActiveLegacyEmitters();

// The player loop's step: nothing below a frame delta of 1e-4, else each listed emitter in order.
void UpdateAllLegacyEmitters(float deltaTime);
void UpdateLegacyEmitter(LegacyEmitterRecord& emitter, float deltaTime);
// Emission over one frame; returns the number of particles added.
size_t LegacyTimedEmit(LegacyEmitterRecord& emitter, float deltaTime);
void LegacyEmit(LegacyEmitterRecord& emitter, size_t count, float invDeltaTime);
void LegacyUpdateAnimator(LegacyEmitterRecord& emitter, LegacyParticleInfo& info, float deltaTime);
void LegacyUpdateCollider(LegacyEmitterRecord& emitter, LegacyParticleInfo& info, float deltaTime);
// The animator's colour for a particle with the given energies (colour 0 at birth, 4 at death).
ColorRGBA32 LegacyAnimatedColor(const ColorRGBA32 colors[5], float energy, float startEnergy);
// Reseeds the three generators (5 emitter, 2 animator, 4 mesh emitter).
void ResetLegacyParticleRandom();

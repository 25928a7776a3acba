// The older particle components' update: emission over a frame, the animator (colour, forces, rotation
// axis, growth, auto-destruct) and the world collider, on plain emitter records.
#include "Runtime/Filters/Particles/LegacyParticles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random.h"

namespace
{
// Separate generators with fixed seeds: draws by the emitters do not shift the animator's
// sequence. ResetLegacyParticleRandom repeats these seeds and has to be changed with them.
Rand s_LegacyEmitterRand(5);
Rand s_LegacyAnimatorRand(2);
Rand s_LegacyMeshEmitterRand(4);

float LegacyRandomFloat(Rand& rand)
{
    // Keeps the low 23 bits and scales them to the range 0 to about 1: 0x400000 is 4194304 and
    // gives about 0.5.
    return float(rand.Get() & 0x7FFFFFu) * 1.192093e-7f;
}

Transform* LegacyTransformOf(const LegacyEmitterRecord& emitter)
{
    return emitter.gameObject != nullptr ? &emitter.gameObject->GetTransform() : nullptr;
}

bool LegacyWillAutoDestruct(const LegacyEmitterRecord& emitter, const LegacyParticleInfo& info)
{
    const LegacyAnimatorSettings* animator = emitter.animator;
    if (animator == nullptr || animator->autodestruct == 0 || !IsWorldPlaying())
        return false;
    // State 2 means that LegacyUpdateAnimator has already seen particles, so running empty is
    // enough. Outside a playing world nothing destructs.
    return animator->autodestruct == 2 || (info.hadEverEmitted && !info.isEmitting);
}

void LegacyResetEmitterPos(LegacyEmitterRecord& emitter)
{
    const Transform* transform = LegacyTransformOf(emitter);
    const Vector3f position = emitter.useWorldSpace && transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    // Both positions are made equal, so the first emission sees no movement from an earlier place.
    emitter.emitPos = emitter.previousEmitPos = position;
}
} // namespace

std::vector<LegacyEmitterRecord*>& GetActiveLegacyEmitters()
{
    static std::vector<LegacyEmitterRecord*> s_ActiveEmitters;
    return s_ActiveEmitters;
}

void ResetLegacyParticleRandom()
{
    s_LegacyEmitterRand.SetSeed(5);
    s_LegacyAnimatorRand.SetSeed(2);
    s_LegacyMeshEmitterRand.SetSeed(4);
}

void UpdateAllLegacyEmitters(float deltaTime)
{
    // Besides skipping tiny steps, this keeps the 1 / deltaTime in LegacyTimedEmit away from zero.
    if (deltaTime < 1e-4f)
        return;
    std::vector<LegacyEmitterRecord*>& list = GetActiveLegacyEmitters();
    // An emitter may leave the list during its own update: the next one is taken first.
    for (size_t i = 0; i < list.size();)
    {
        LegacyEmitterRecord* emitter = list[i];
        UpdateLegacyEmitter(*emitter, deltaTime);
        // With A, B, C in the list and B leaving during its update, C moves into slot 1. The slot
        // no longer holds B, so i stays and C is not missed.
        if (i < list.size() && list[i] == emitter)
            ++i;
    }
}

void UpdateLegacyEmitter(LegacyEmitterRecord& emitter, float deltaTime)
{
    // A record without a game object counts as active.
    if (!emitter.enabled || (emitter.gameObject != nullptr && !emitter.gameObject->IsActive()))
        return;
    LegacyParticleInfo info;
    info.maxEmitterParticleSize = info.maxParticleSize = emitter.maxEmitterParticleSize;
    // A finite upper limit, as the animator uses this value as an exponent.
    info.maxEnergy = std::clamp(emitter.maxEnergy, 0.0f, 1e20f);
    info.useWorldSpace = emitter.useWorldSpace;
    if (emitter.emit)
        info.hadEverEmitted = true;
    info.isEmitting = emitter.emit;
    // A one-shot emitter that has run empty and is due to destruct must not emit again: the
    // animator destroys the object only when it finds no particles.
    if (emitter.emit &&
        !(emitter.oneShot && emitter.particles.empty() && LegacyWillAutoDestruct(emitter, info)))
        LegacyTimedEmit(emitter, deltaTime);
    // Emission comes first, so new particles age in the same frame. The collider comes last
    // because it works back from the moved positions.
    if (emitter.animator != nullptr)
        LegacyUpdateAnimator(emitter, info, deltaTime);
    if (emitter.collider != nullptr)
        LegacyUpdateCollider(emitter, info, deltaTime);
}

size_t LegacyTimedEmit(LegacyEmitterRecord& emitter, float deltaTime)
{
    size_t capacity;
    // A one-shot burst is limited to the rounded maximum emission, so 10.5 allows 11.
    if (emitter.oneShot)
        capacity = size_t(std::clamp(std::floor(emitter.maxEmission + 0.5f), 0.0f, float(kLegacyMaxParticles)));
    else
    {
        // The most that can be alive at once: 10 a second living 2.5 seconds makes 25. The negated
        // comparison also catches NaN, which would otherwise reach the integer conversion.
        const float wanted = std::ceil(emitter.maxEmission * emitter.maxEnergy);
        capacity = !(wanted <= float(kLegacyMaxParticles)) ? kLegacyMaxParticles + 1 : size_t(std::max(wanted, 0.0f));
    }
    // Drawn on every call, even if nothing is emitted, so the random sequence does not depend on
    // the particle count. An r of 0 picks the maximum rate, an r near 1 the minimum.
    const float r = LegacyRandomFloat(s_LegacyEmitterRand);
    const float amount = std::min(emitter.minEmission * r + emitter.maxEmission * (1.0f - r), float(capacity));
    size_t count = 0;
    if (emitter.oneShot)
    {
        // A one-shot emitter fires again only after its last particle has gone.
        if (emitter.particles.empty())
            count = size_t(std::max(std::floor(amount + 0.5f), 0.0f));
    }
    else
    {
        // The fraction carries over, so low rates still emit: 30 a second at 0.02 seconds gives
        // 0.6 and no particle, then 1.2 and one particle, with 0.2 left.
        const float total = std::max(amount, 0.0f) * deltaTime + emitter.emissionFrac;
        const float whole = std::floor(total);
        // Limited before the conversion, since a float too large for the integer type has no
        // defined result. The excess is dropped, not carried.
        count = size_t(std::min(whole, float(kLegacyMaxParticles)));
        emitter.emissionFrac = total - whole;
    }
    // The sizes are unsigned, so the comparison comes before the subtraction to avoid wrapping
    // round.
    const size_t room = capacity > emitter.particles.size() ? capacity - emitter.particles.size() : 0;
    count = std::min(count, room);
    const Transform* transform = LegacyTransformOf(emitter);
    if (emitter.useWorldSpace)
    {
        // The positions move on even when nothing is emitted, so the pair spans one update only.
        emitter.previousEmitPos = emitter.emitPos;
        emitter.emitPos = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    }
    else
        emitter.previousEmitPos = emitter.emitPos = Vector3f::zero;
    const size_t before = emitter.particles.size();
    LegacyEmit(emitter, count, 1.0f / deltaTime);
    // Counts what was really added, as LegacyEmit may cut the number down.
    return emitter.particles.size() - before;
}

void LegacyEmit(LegacyEmitterRecord& emitter, size_t count, float)
{
    // Leaves firstFrame set, so the reset below waits for the first emission that has particles.
    if (count == 0)
        return;
    if (emitter.firstFrame)
    {
        LegacyResetEmitterPos(emitter);
        emitter.firstFrame = false;
    }
    const size_t current = emitter.particles.size();
    const size_t target = std::min(current + count, kLegacyMaxParticles);
    // Without this, a list already over the limit would be shortened by the resize.
    if (target <= current)
        return;
    // New particles start zeroed; placing them belongs to the ellipsoid and mesh emitter kinds.
    emitter.particles.resize(target, LegacyParticle());
}

ColorRGBA32 LegacyAnimatedColor(const ColorRGBA32 colors[5], float energy, float startEnergy)
{
    // Energy falls from startEnergy to 0, so the blend runs from colors[0] to colors[4]. With
    // startEnergy 2 and energy 1.25, f = 2.5, k = 2 and w = 128: halfway between colors[2] and
    // colors[1]. The cap just under 4 keeps k at 3 for a newborn particle.
    const float f = std::min(energy * 4.0f / startEnergy, 3.99999f);
    const int k = std::clamp(int(f), 0, 3);
    const int w = int(std::floor((f - float(k)) * 255.0f + 0.5f));
    const ColorRGBA32& from = colors[4 - k];
    const ColorRGBA32& to = colors[3 - k];
    // Computed in int, so a falling channel gives a negative step instead of wrapping.
    auto channel = [w](uint8_t a, uint8_t b) { return uint8_t(int(a) + w * (int(b) - int(a)) / 256); };
    return ColorRGBA32(channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a));
}

void LegacyUpdateAnimator(LegacyEmitterRecord& emitter, LegacyParticleInfo& info, float deltaTime)
{
    LegacyAnimatorSettings& animator = *emitter.animator;
    std::vector<LegacyParticle>& particles = emitter.particles;
    if (particles.empty())
    {
        if (LegacyWillAutoDestruct(emitter, info) && emitter.gameObject != nullptr)
            DestroyObjectDelayed(emitter.gameObject, 0.0f);
        return;
    }
    // Arms the destruction once particles have been seen. This comes before the stop test, so a
    // stopped simulation arms it too.
    if (animator.autodestruct == 1)
        animator.autodestruct = 2;
    // A stopped simulation freezes ageing as well as movement, so its particles do not die.
    if (animator.stopSimulation)
        return;
    const float inf = std::numeric_limits<float>::infinity();
    // An inverted box: the first surviving particle sets both corners. If none survives, it stays
    // inverted.
    info.aabbMin = Vector3f(inf, inf, inf);
    info.aabbMax = Vector3f(-inf, -inf, -inf);
    const Transform* transform = LegacyTransformOf(emitter);
    Vector3f axis = animator.worldRotationAxis + animator.localRotationAxis;
    // Both axes are brought into the space the particles live in: the local one is turned to world
    // space, or the world one to local space.
    if (transform != nullptr)
        axis = emitter.useWorldSpace ? animator.worldRotationAxis + transform->TransformDirection(animator.localRotationAxis)
                                     : transform->InverseTransformDirection(animator.worldRotationAxis) +
                                           animator.localRotationAxis;
    // Raising to the time step makes the result independent of the frame rate: damping 0.25 over
    // half a second gives 0.5, and so do two quarter-second steps of about 0.707.
    const float damping = std::pow(animator.damping, deltaTime);
    const float growth = std::pow(1.0f + animator.sizeGrow, deltaTime);
    for (size_t i = 0; i < particles.size();)
    {
        LegacyParticle& p = particles[i];
        p.energy -= deltaTime;
        if (p.energy <= 0.0f)
        {
            // The last particle fills the gap, so order is not kept. The index stays put to treat
            // the moved one next, and p may not be used after the pop.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        if (animator.doesAnimateColor)
            p.color = LegacyAnimatedColor(animator.colorAnimation, p.energy, p.startEnergy);
        // Separate statements fix the order of the draws, which constructor arguments would leave
        // open. Each draw maps 0 to the full positive force and 1 to the full negative one.
        const float r1 = LegacyRandomFloat(s_LegacyAnimatorRand);
        const float r2 = LegacyRandomFloat(s_LegacyAnimatorRand);
        const float r3 = LegacyRandomFloat(s_LegacyAnimatorRand);
        const Vector3f random(animator.rndForce.x * (1.0f - 2.0f * r1), animator.rndForce.y * (1.0f - 2.0f * r2),
                              animator.rndForce.z * (1.0f - 2.0f * r3));
        p.velocity = p.velocity * damping + animator.force * deltaTime + random * deltaTime;
        // Turns the velocity that already has this step's forces. The position then moves by the
        // final velocity, which lets the collider step back along it.
        p.velocity += Cross(axis * deltaTime, p.velocity);
        p.position += p.velocity * deltaTime;
        p.size *= growth;
        // Takes in particle centres only, not their size, in the space the particles live in.
        info.aabbMin = Vector3f(std::min(info.aabbMin.x, p.position.x), std::min(info.aabbMin.y, p.position.y),
                                std::min(info.aabbMin.z, p.position.z));
        info.aabbMax = Vector3f(std::max(info.aabbMax.x, p.position.x), std::max(info.aabbMax.y, p.position.y),
                                std::max(info.aabbMax.z, p.position.z));
        p.rotation += p.angularVelocity * deltaTime;
        ++i;
    }
    // The largest size a particle can grow to in its longest life: size 1 with growth 1 and energy
    // 3 gives 1 * 2^3 = 8. When shrinking, the starting size is the largest.
    info.maxParticleSize = animator.sizeGrow >= 0.0f
                               ? info.maxEmitterParticleSize * std::pow(1.0f + animator.sizeGrow, info.maxEnergy)
                               : info.maxEmitterParticleSize;
}

void LegacyUpdateCollider(LegacyEmitterRecord& emitter, LegacyParticleInfo& info, float deltaTime)
{
    const IRaycast* raycast = GetRaycastInterface();
    const LegacyColliderSettings& collider = *emitter.collider;
    const Transform* transform = LegacyTransformOf(emitter);
    // Rays are cast in world space, so local particles are converted there and back. Without a
    // transform both matrices stay identity.
    const bool convert = !emitter.useWorldSpace && transform != nullptr;
    const Matrix4x4f toWorld = convert ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
    Matrix4x4f toLocal = Matrix4x4f::identity;
    if (convert)
        InvertMatrix4x4_General3D(toWorld.GetPtr(), toLocal.GetPtr());
    std::vector<LegacyParticle>& particles = emitter.particles;
    for (size_t i = 0; i < particles.size();)
    {
        LegacyParticle& p = particles[i];
        Vector3f position = convert ? toWorld.MultiplyPoint3(p.position) : p.position;
        Vector3f velocity = convert ? toWorld.MultiplyVector3(p.velocity) : p.velocity;
        const Vector3f d = velocity * deltaTime;
        const float length = Magnitude(d);
        HitInfo hit;
        // The ray starts where the particle was before this step and reaches half its size beyond
        // the end: size 0.2 and a step of 0.3 give 0.4. The length test also guards the division.
        if (length >= 1e-5f && raycast != nullptr &&
            raycast->Raycast(Ray(position - d, d / length), 0.5f * p.size + length, int(collider.collidesWith), hit))
        {
            const Vector3f normal(hit.normal[0], hit.normal[1], hit.normal[2]);
            const Vector3f v = velocity * collider.bounceFactor;
            // The whole velocity is scaled, then mirrored at the surface: (3, -4, 0) with bounce
            // 0.5 on an upward normal becomes (1.5, -2, 0), then (1.5, 2, 0).
            velocity = v - normal * (2.0f * Dot(v, normal));
            // Slightly more than half the size, so the particle ends just clear of the surface.
            position = Vector3f(hit.intersection[0], hit.intersection[1], hit.intersection[2]) + normal * (0.51f * p.size);
            if (collider.sendCollisionMessage && emitter.gameObject != nullptr)
            {
                // The collider is looked up by ID and may not resolve to a component; then neither
                // side gets a message.
                Object* object = Object::IDToPointerNoThreadCheck(hit.colliderInstanceID);
                Velto::GameObject* other = object != nullptr && object->IsDerivedFrom(kComponentClassID)
                                               ? static_cast<Velto::Component*>(object)->GetGameObjectPtr()
                                               : nullptr;
                if (other != nullptr)
                {
                    // Each object is told about the other. This precedes the kill test, so a
                    // particle that dies of the hit still reports it.
                    MessageData toOwn;
                    toOwn.SetPointer(other, kGameObjectClassID);
                    emitter.gameObject->SendMessageAny(kParticleCollisionEvent, toOwn);
                    MessageData toOther;
                    toOther.SetPointer(emitter.gameObject, kGameObjectClassID);
                    other->SendMessageAny(kParticleCollisionEvent, toOther);
                }
            }
            p.energy -= collider.collisionEnergyLoss;
            // Tests the speed after the bounce. Removal works as in the animator, and the index
            // again stays put.
            if (p.energy <= 0.0f || Magnitude(velocity) < collider.minKillVelocity)
            {
                p = particles.back();
                particles.pop_back();
                continue;
            }
            // Only particles that hit something are written back.
            p.position = convert ? toLocal.MultiplyPoint3(position) : position;
            p.velocity = convert ? toLocal.MultiplyVector3(velocity) : velocity;
            // The bounce may put a particle outside the box the animator built, so the box is
            // widened; it never shrinks here.
            info.aabbMin = Vector3f(std::min(info.aabbMin.x, p.position.x), std::min(info.aabbMin.y, p.position.y),
                                    std::min(info.aabbMin.z, p.position.z));
            info.aabbMax = Vector3f(std::max(info.aabbMax.x, p.position.x), std::max(info.aabbMax.y, p.position.y),
                                    std::max(info.aabbMax.z, p.position.z));
        }
        ++i;
    }
}

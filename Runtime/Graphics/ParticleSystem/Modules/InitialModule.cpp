// Start values, per-particle seeds and gravity.
#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"

#include <cmath>

#include "Runtime/Interfaces/IPhysics.h"

// Gives particles their start values and applies gravity to them on each update. Start and
// GenerateProcedural both draw values from the module's random generator and write them through
// StoreParticle; the first fills slots that already exist, the second appends those still alive
// after a replayed emission. Drawing advances the generator, so the order of calls decides the
// values and ResetSeed has to come first for a repeatable sequence.
InitialModule::InitialModule() : ParticleSystemModule(true) {}

void InitialModule::ResetSeed(const ParticleSystemReadOnlyState& roState)
{
    // A seed of 0 means "none chosen" and takes the global one.
    m_Random.SetSeed(roState.randomSeed != 0 ? roState.randomSeed : GetGlobalRandomSeed());
}

void InitialModule::CheckConsistency()
{
    startLifetime.scalar = ClampScalar(startLifetime.scalar, 0.05f, 100000.0f);
    startLifetime.BuildCurves();
    startSize.scalar = ClampScalar(startSize.scalar, 0.0f, INFINITY);
    startSize.BuildCurves();
    if (maxNumParticles < 0)
        maxNumParticles = 0;
}

Vector3f InitialModule::GetGravity(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state) const
{
    // No gravity asked for: the physics module (which may have no manager yet) is not asked either.
    IPhysics* physics = gravityModifier != 0.0f ? GetIPhysics() : nullptr;
    if (!physics)
        return Vector3f::zero;
    Vector3f g = physics->GetGravity() * gravityModifier;
    // Particles of a local system store local velocities, so gravity is rotated into that space.
    if (roState.moveWithTransform)
        g = state.worldToLocal.MultiplyVector3(g);
    return g;
}

void InitialModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                           ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex, float dt) const
{
    const Vector3f dv = GetGravity(roState, state) * dt;
    // Velocity changes below roughly 0.0001 are not worth a pass over the particles.
    if (SqrMagnitude(dv) >= 9.999999e-9f)
        for (size_t i = fromIndex; i < toIndex; ++i)
            ps.velocity[i] += dv;
    // Cleared on each update, so the animated part does not build up from step to step.
    for (size_t i = fromIndex; i < toIndex; ++i)
        ps.animatedVelocity[i] = Vector3f::zero;
    if (ps.usesRotationalSpeed)
        for (size_t i = fromIndex; i < toIndex; ++i)
            ps.rotationalSpeed[i] = 0.0f;
}

InitialModule::StartValues InitialModule::DrawStartValues(const OptimizedMinMaxGradient& gradient, float tn)
{
    uint32_t mix;
    // One draw serves size, lifetime and rotation, which therefore vary together; the colour byte
    // comes from the same draw's mix.
    const float r = Rand::GetFloatFromInt(m_Random.Get(mix));
    const uint8_t b = Rand::GetByteFromInt(mix);
    StartValues v;
    v.color = startColor.Evaluate(gradient, tn, b);
    // NaN from a damaged curve counts as 0 like a negative value.
    v.size = ClampScalar(EvaluateMinMaxCurve(startSize, tn, r), 0.0f, INFINITY);
    v.lifetime = ClampScalar(EvaluateMinMaxCurve(startLifetime, tn, r), 0.0f, INFINITY);
    v.rotation = EvaluateMinMaxCurve(startRotation, tn, r);
    return v;
}

void InitialModule::StoreParticle(ParticleSystemParticles& ps, size_t i, const Matrix4x4f& matrix,
                                  const StartValues& v, float lifetime)
{
    ps.position[i] = matrix.GetPosition();
    ps.velocity[i] = matrix.MultiplyVector3(Vector3f::zAxis);
    ps.animatedVelocity[i] = Vector3f::zero;
    ps.lifetime[i] = lifetime;
    // Keeps the full lifetime even if the particle starts partly aged, as in a replay.
    ps.startLifetime[i] = v.lifetime;
    ps.size[i] = v.size;
    ps.rotation[i] = v.rotation;
    ps.color[i] = v.color;
    if (ps.usesRotationalSpeed)
        ps.rotationalSpeed[i] = 0.0f;
    ps.randomSeed[i] = m_Random.Get();
    if (ps.usesAxisOfRotation)
        ps.axisOfRotation[i] = Vector3f::zAxis;
    for (int k = 0; k < ps.numEmitAccumulators; ++k)
        ps.emitAccumulator[k][i] = 0.0f;
}

void InitialModule::Start(const ParticleSystemReadOnlyState& roState, const ParticleSystemState&,
                          ParticleSystemParticles& ps, const Matrix4x4f& matrix, size_t fromIndex, float t)
{
    const float tn = t / roState.lengthInSec;
    OptimizedMinMaxGradient gradient;
    startColor.InitializeOptimized(gradient);
    for (size_t i = fromIndex; i < ps.array_size(); ++i)
    {
        const StartValues v = DrawStartValues(gradient, tn);
        StoreParticle(ps, i, matrix, v, v.lifetime);
    }
}

void InitialModule::GenerateProcedural(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                       ParticleSystemParticles& ps, const ParticleSystemEmitReplay& emit)
{
    // Local systems store positions relative to the transform, so no matrix is applied.
    const Matrix4x4f& matrix = roState.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    const float tn = emit.emissionTime / roState.lengthInSec;
    OptimizedMinMaxGradient gradient;
    startColor.InitializeOptimized(gradient);
    for (int i = 0; i < emit.particleCount; ++i)
    {
        const StartValues v = DrawStartValues(gradient, tn);
        float remaining = v.lifetime - emit.aliveTime;
        // Only rate particles are spread over time; bursts share one age. With spacing 0.1 and
        // carry 0.5, particle 2 has lived 0.25 longer than aliveTime.
        if (uint64_t(i) < emit.rateSpreadCount)
            remaining -= (float(i) + emit.emissionCarry) * emit.rateSpacing;
        if (remaining < 0.0f)
            continue;
        // Slots are added only for survivors, which leaves no gaps.
        const size_t index = ps.array_size();
        ps.array_resize(index + 1);
        StoreParticle(ps, index, matrix, v, remaining);
    }
}

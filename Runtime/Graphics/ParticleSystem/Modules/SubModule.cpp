// Sub-emitters: resolving the references, birth sub-emissions, recording and particle death.
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"

#include <algorithm>

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

// Turns sub-emitter references into systems, and the ages and deaths of parent particles into
// sub-emissions. The pointer getters all end in Resolve, which packs what it finds to the front.
// Update and KillParticle both go through RecordEmit, which has the emission module count the
// particles, then either emits at once or appends a command to the state. The index i names the
// same sub-emitter in state.subEmitters, in the command and, for births, in the particles'
// accumulators.
int SubModule::Resolve(PPtr<ParticleSystem> a, PPtr<ParticleSystem> b, ParticleSystem** out)
{
    int count = 0;
    // A reference that names anything but a particle system is left out like a missing one.
    if (Object* first = PPtr<Object>::FromInstanceID(a.GetInstanceID()).Resolve())
        if (first->IsDerivedFrom(kParticleSystemClassID))
            out[count++] = static_cast<ParticleSystem*>(first);
    if (Object* second = PPtr<Object>::FromInstanceID(b.GetInstanceID()).Resolve())
        if (second->IsDerivedFrom(kParticleSystemClassID))
            out[count++] = static_cast<ParticleSystem*>(second);
    return count;
}

// Needs room for kMaxSubEmitters pointers; slots past the returned count are null. With only
// subEmitterBirth1 and subEmitterDeath set, they land in slots 0 and 1 and the result is 2.
int SubModule::GetSubEmitterPtrs(ParticleSystem** out) const
{
    std::fill(out, out + kMaxSubEmitters, nullptr);
    int count = 0;
    for (int type = 0; type < kSubEmitterTypeCount; ++type)
        count += GetSubEmitterPtrsOfType(type, out + count);
    return count;
}

// Writes only the slots it counts, so the caller must not read beyond the result. An unknown type
// yields 0.
int SubModule::GetSubEmitterPtrsOfType(int type, ParticleSystem** out) const
{
    switch (type)
    {
    case kSubEmitterBirth: return GetSubEmitterPtrsBirth(out);
    case kSubEmitterCollision: return GetSubEmitterPtrsCollision(out);
    case kSubEmitterDeath: return GetSubEmitterPtrsDeath(out);
    default: return 0;
    }
}

int SubModule::GetSubEmitterTypeCount(int type) const
{
    ParticleSystem* systems[kMaxPerType];
    return GetSubEmitterPtrsOfType(type, systems);
}

void SubModule::Update(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                       ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex, float dt) const
{
    // A sub-emitter without an accumulator array is left out, as the loop would index past the
    // arrays.
    const int births = std::min(state.numSubEmitters[kSubEmitterBirth], ps.numEmitAccumulators);
    for (int i = 0; i < births; ++i)
    {
        const ParticleSystemSubEmitterData& sub = state.subEmitters[kSubEmitterBirth][i];
        for (size_t j = fromIndex; j < toIndex; ++j)
        {
            // Age at the start of the step, measured from the end of the delay. With startLifetime
            // 5, lifetime 4.5, dt 0.1 and a delay of 0.3 it is 0.1. The max puts a particle
            // younger than the step at age 0.
            const float age = std::max(ps.startLifetime[j] - ps.lifetime[j] - dt, 0.0f) - sub.startDelay;
            if (age >= 0.0f && age < sub.lengthInSec)
            {
                ParticleSystemEmissionState emission;
                // The carry is kept per particle and sub-emitter and written back after the call,
                // so what one step leaves over counts in the next.
                emission.carry = ps.emitAccumulator[i][j];
                RecordEmit(emission, sub, roState, state, ps, kSubEmitterBirth, i, j, age, dt, sub.lengthInSec);
                ps.emitAccumulator[i][j] = emission.carry;
            }
        }
    }
}

void RecordEmit(ParticleSystemEmissionState& emissionState, const ParticleSystemSubEmitterData& subEmitter,
                const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                const ParticleSystemParticles& ps, ParticleSystemSubType type, int subEmitterIndex, size_t particle,
                float t, float dt, float length)
{
    Vector3f position = ps.position[particle];
    Vector3f velocity = ps.velocity[particle] + ps.animatedVelocity[particle];
    // Such particles are stored in local space, while the command carries world space.
    if (roState.moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
    size_t amount = 0, rateSpread = 0;
    // The window ends with the sub-emitter: t 0.95, dt 0.1 and length 1 end at 1, not 1.05.
    EmissionModule::Emit(emissionState, amount, rateSpread, subEmitter.emissionData, velocity, t,
                         std::min(length, t + dt), dt, length);
    // emissionState is already updated here, so the caller's carry advances even when nothing is
    // emitted.
    if (amount == 0)
        return;
    SubEmitterEmitCommand command;
    command.emissionState = emissionState;
    command.position = position;
    command.velocity = velocity;
    command.subEmitterType = type;
    command.subEmitterIndex = subEmitterIndex;
    // Limits the count to the largest int before the cast, which could otherwise turn negative.
    command.particlesToEmit = int(std::min<size_t>(amount, 0x7fffffff));
    command.particlesToEmitFloat = int(std::min<size_t>(rateSpread, 0x7fffffff));
    command.deltaTime = dt;
    command.time = t;
    command.timeAlive = 0.0f;
    if (!state.deferSubEmitterEmission)
    {
        if (subEmitter.emitter != nullptr)
            ParticleSystem::Emit(*subEmitter.emitter, command, kParticleSystemEMStaging);
        return;
    }
    // A full command buffer drops the emission rather than writing past its end.
    if (state.numSubEmitterCommands < state.maxSubEmitterCommands)
        state.subEmitterCommands[state.numSubEmitterCommands++] = command;
}

void KillParticle(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                  ParticleSystemParticles& ps, size_t index, size_t& count)
{
    // Must come before the slot is overwritten, since RecordEmit reads the dying particle from it.
    for (int i = 0; i < state.numSubEmitters[kSubEmitterDeath]; ++i)
    {
        // A fresh state for each death: nothing is carried over, and the window is a sliver at
        // time 0.
        ParticleSystemEmissionState emission;
        RecordEmit(emission, state.subEmitters[kSubEmitterDeath][i], roState, state, ps, kSubEmitterDeath, i, index,
                   0.0f, 0.0001f, 1.0f);
    }
    // With count 5 and index 2, particle 4 moves into slot 2. A loop going forward has to visit
    // the same index again. The arrays keep their size; only count shrinks.
    --count;
    if (index != count)
        ps.element_assign(index, count);
}

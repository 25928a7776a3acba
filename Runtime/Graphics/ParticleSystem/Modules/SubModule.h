// SubModule: the systems a particle drives along its life (birth), where it collides (collision) and
// where it dies (death), two of each. The parent records each sub-emission as a command that its
// finishing phase plays back on the main thread, or emits at once when it does not defer.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleSystem;

enum ParticleSystemSubType
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterTypeCount = 3,
};

// One resolved sub-emitter as the parent sees it during one update.
struct ParticleSystemSubEmitterData
{
    ParticleSystemEmissionData emissionData;
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    float lengthInSec = 0.0f; // the largest finite float when the sub system loops
    ParticleSystem* emitter = nullptr;
};

// One recorded sub-emission.
struct SubEmitterEmitCommand
{
    ParticleSystemEmissionState emissionState;
    Vector3f position;
    Vector3f velocity;
    int subEmitterType = 0;
    int subEmitterIndex = 0;
    int particlesToEmit = 0;
    int particlesToEmitFloat = 0; // the rate-spread share of the count
    float deltaTime = 0.0f;
    float time = 0.0f;
    float timeAlive = 0.0f; // pre-simulation time: later steps of the parent's frame add to it
};

class SubModule : public ParticleSystemModule
{
public:
    enum { kMaxSubEmitters = 6, kMaxPerType = 2 };

    SubModule() : ParticleSystemModule(false) {}

    // Resolved systems in the order birth, birth1, collision, collision1, death, death1, packed.
    int GetSubEmitterPtrs(ParticleSystem** out) const;
    int GetSubEmitterPtrsBirth(ParticleSystem** out) const { return Resolve(subEmitterBirth, subEmitterBirth1, out); }
    int GetSubEmitterPtrsCollision(ParticleSystem** out) const
    {
        return Resolve(subEmitterCollision, subEmitterCollision1, out);
    }
    int GetSubEmitterPtrsDeath(ParticleSystem** out) const { return Resolve(subEmitterDeath, subEmitterDeath1, out); }
    int GetSubEmitterPtrsOfType(int type, ParticleSystem** out) const;
    int GetSubEmitterTypeCount(int type) const;

    // Birth sub-emissions of particles [fromIndex, toIndex) over a step of dt.
    void Update(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state, ParticleSystemParticles& ps,
                size_t fromIndex, size_t toIndex, float dt) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SubModule"; }

    PPtr<ParticleSystem> subEmitterBirth, subEmitterBirth1;
    PPtr<ParticleSystem> subEmitterCollision, subEmitterCollision1;
    PPtr<ParticleSystem> subEmitterDeath, subEmitterDeath1;

private:
    static int Resolve(PPtr<ParticleSystem> a, PPtr<ParticleSystem> b, ParticleSystem** out);
};

// One sub-emission of one parent particle: counts it with the sub system's emission settings and records
// it (or emits at once when the parent does not defer).
void RecordEmit(ParticleSystemEmissionState& emissionState, const ParticleSystemSubEmitterData& subEmitter,
                const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                const ParticleSystemParticles& ps, ParticleSystemSubType type, int subEmitterIndex, size_t particle,
                float t, float dt, float length);
// Records one death sub-emission per death sub-emitter, then moves the last particle into the slot.
void KillParticle(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                  ParticleSystemParticles& ps, size_t index, size_t& count);

template<class TransferFunction>
void SubModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(subEmitterBirth, "subEmitterBirth");
    transfer.Transfer(subEmitterBirth1, "subEmitterBirth1");
    transfer.Transfer(subEmitterCollision, "subEmitterCollision");
    transfer.Transfer(subEmitterCollision1, "subEmitterCollision1");
    transfer.Transfer(subEmitterDeath, "subEmitterDeath");
    transfer.Transfer(subEmitterDeath1, "subEmitterDeath1");
}

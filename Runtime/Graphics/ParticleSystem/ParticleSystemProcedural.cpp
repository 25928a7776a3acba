// Culling and catching up: which systems may be simulated without keeping their particles, culling them
// while their renderer is out of view, and advancing a system at once (prewarm, Simulate, catching up
// after a cull) from a start time worked out so that every particle alive at the end has been born. A
// closed-form system remembers its emissions during that advance and rebuilds its particles from them once.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Accepts a constant or a single curve, so that the moment of birth alone fixes how long a
// particle lives.
bool SingleValuedLifetime(const MinMaxCurve& curve)
{
    return curve.minMaxState == kMMCScalar || curve.minMaxState == kMMCCurve;
}

bool ClosedFormCurves(const MinMaxCurve& curve)
{
    return CurvesSupportProcedural(curve.editorCurves, curve.minMaxState);
}

// Without a time manager both the cull time and the later reading are 0, so the time spent culled
// comes out as zero.
double CurrentWorldTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// Longest lifetime along the chains below `system`; `visited` stops a cycle of references.
float SubEmitterChainLifetime(const ParticleSystem& system, float lifetime, std::vector<const ParticleSystem*>& visited)
{
    // The lifetime passed in is the sum along the chain so far. A system of 5 seconds with a
    // sub-emitter of 2, which has one of 3 itself, gives 10.
    float longest = lifetime;
    ParticleSystem* subs[SubModule::kMaxSubEmitters];
    const int count = system.GetSubModule().GetSubEmitterPtrs(subs);
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystem* sub = subs[i];
        if (sub == nullptr || sub == &system || std::find(visited.begin(), visited.end(), sub) != visited.end())
            continue;
        const float sum = lifetime + sub->GetInitialModule().startLifetime.FindMinMax().y;
        visited.push_back(sub);
        longest = std::max(longest, std::max(sum, SubEmitterChainLifetime(*sub, sum, visited)));
        // Only the current path is kept in visited. A system reached through two branches is
        // therefore measured on both, while one that refers back up its own path is skipped.
        visited.pop_back();
    }
    return longest;
}
} // namespace

// Judges the settings alone; CheckSupportsProcedural adds the render mode and the state at run
// time. Curves of the rotation, velocity and force modules count only while their module is
// enabled.
bool ParticleSystem::DetermineSupportsProcedural(const ParticleSystem& system)
{
    const ParticleSystemReadOnlyState& roState = *system.m_ReadOnlyState;
    // The rebuild starts the shape with an identity matrix and has no record of where the
    // transform was at each birth.
    if (!roState.moveWithTransform || !SingleValuedLifetime(system.m_InitialModule.startLifetime))
        return false;
    if (system.m_EmissionModule.GetEmissionDataRef().m_Type == ParticleSystemEmissionData::kEmissionTypeDistance)
        return false;
    // UpdateProcedural has no step for any of these modules, so their effect would be missing from
    // the rebuilt particles.
    if (system.m_ExternalForcesModule->GetEnabled() || system.m_ClampVelocityModule->GetEnabled() ||
        system.m_RotationBySpeedModule->GetEnabled() || system.m_CollisionModule->GetEnabled() ||
        system.m_SubModule->GetEnabled())
        return false;
    if (system.m_RotationModule->GetEnabled() && !ClosedFormCurves(system.m_RotationModule->curve))
        return false;
    const VelocityModule& velocity = *system.m_VelocityModule;
    if (velocity.GetEnabled() &&
        !(ClosedFormCurves(velocity.x) && ClosedFormCurves(velocity.y) && ClosedFormCurves(velocity.z)))
        return false;
    const ForceModule& force = *system.m_ForceModule;
    if (force.GetEnabled() && !(ClosedFormCurves(force.x) && ClosedFormCurves(force.y) && ClosedFormCurves(force.z)))
        return false;
    return !force.randomizePerFrame;
}

bool ParticleSystem::CheckSupportsProcedural(const ParticleSystem& system)
{
    const ParticleSystemRenderer* renderer = system.GetRenderer();
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderStretched)
        return false;
    return system.m_State->supportsProcedural && !system.m_State->proceduralBlocked;
}

// A system already culled is left alone, as a second Cull would overwrite cullTime and lose the
// time culled so far.
void ParticleSystem::RendererBecameInvisible()
{
    const ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer == nullptr || !renderer->IsInScene() || m_State->culled || !CheckSupportsProcedural(*this))
        return;
    Cull();
}

// The particles can be dropped because the loop count, the loop time and cullTime are enough to
// work out the total play time when the renderer is seen again.
void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State->culled = true;
    Clear(false);
    m_State->cullTime = CurrentWorldTime();
    RemoveFromManager();
}

void ParticleSystem::RendererBecameVisible()
{
    ParticleSystemState& state = *m_State;
    if (!state.culled)
        return;
    // Cleared before the checks below, so a system that is not caught up still stops counting as
    // culled.
    state.culled = false;
    if (state.stopEmitting || !state.playing || !IsWorldPlaying() || !CheckSupportsProcedural(*this))
        return;
    // The whole time since the start of play: the loops and loop time reached before the cull plus the
    // time spent culled.
    const float reached = float(state.numLoops) * m_ReadOnlyState->lengthInSec + state.time;
    // With 3 loops of 5 seconds done, a loop time of 2 and 10 seconds culled, reached is 17 and
    // elapsed is 27. The clock readings are subtracted as doubles, which keeps short gaps exact
    // late in a session.
    const double elapsed = (CurrentWorldTime() - state.cullTime) + double(reached);
    Simulate(float(elapsed), true);
    // Simulate leaves playing false and takes the system out of the manager, so it has to be
    // started again.
    Play(true);
}

// A time of 0 makes ComputePrewarmStartParameters begin one lifetime before zero, so the system
// opens already filled.
void ParticleSystem::AutoPrewarm()
{
    if (m_ReadOnlyState->prewarm && m_ReadOnlyState->looping)
        Simulate(0.0f, true);
}

void ParticleSystem::Update(ParticleSystem& system, float dt, bool fixedTimeStep, bool useProcedural, int rayBudget)
{
    system.m_State->deferSubEmitterEmission = false;
    system.Update0(dt, fixedTimeStep);
    Update1(system, system.m_Particles, dt, fixedTimeStep, useProcedural, rayBudget);
    system.Update2();
}

// With restart, t is the time since the start of play, delay included; without it, t is a step
// added to the present state. When the advance completes, the system is left not playing and
// outside the manager.
void ParticleSystem::Simulate(float t, bool restart)
{
    ParticleSystemState& state = *m_State;
    if (restart)
    {
        m_InitialModule.ResetSeed(*m_ReadOnlyState);
        m_ShapeModule.ResetSeed(*m_ReadOnlyState);
        state.needRestart = true;
        state.stopEmitting = true;
        Clear(true);
        Play(false);
        // The start delay uses up t first. A delay of 2 with t = 5 leaves 3 seconds to simulate;
        // with t = 1 it leaves a delay of 1 and nothing to simulate.
        if (state.delayRemaining > 0.0f)
        {
            state.delayRemaining -= t;
            if (state.delayRemaining < 0.0f)
            {
                t = -state.delayRemaining;
                state.delayRemaining = 0.0f;
            }
            else
                t = 0.0f;
        }
        float duration = 0.0f;
        // Fails when a non-looping system has outlived its particles by t, or when the times are
        // too large for the step. The system is then left empty and marked for a restart.
        if (!ComputePrewarmStartParameters(duration, t))
        {
            state.needRestart = true;
            state.stopEmitting = true;
            Clear(true);
            return;
        }
        Update(*this, duration, true, CheckSupportsProcedural(*this), 0);
    }
    else
    {
        state.playing = true;
        // Never procedural: the rebuild empties the buffer first, and the particles already there
        // have no recorded emission to bring them back.
        Update(*this, t, true, false, 0);
    }
    state.playing = false;
    state.needRestart = false;
    RemoveFromManager();
}

void ParticleSystem::StartParticlesProcedural(ParticleSystem& system, ParticleSystemParticles&, float t, float dt,
                                              size_t rateSpreadCount, size_t amount)
{
    // Remembered emissions stand in for the particles, so their counts are what is held against
    // the maximum. With a limit of 100, 90 remembered and 20 asked for, a record of 10 is stored.
    size_t existing = 0;
    for (const ParticleSystemEmitReplay& emit : system.m_EmitReplay)
        existing += size_t(emit.particleCount);
    // A negative maximum is raised to 0 first, as it would otherwise turn into a huge unsigned
    // limit.
    const size_t limit = size_t(std::max(system.m_InitialModule.GetMaxNumParticles(), 0));
    const size_t total = std::min(limit, existing + amount);
    if (total <= existing)
        return;
    const ParticleSystemEmissionState& emission = system.m_State->emissionState;
    ParticleSystemEmitReplay emit;
    emit.emissionTime = t;
    emit.aliveTime = 0.0f;
    emit.emissionCarry = emission.carry;
    // Time between neighbouring births of the rate within this step; UpdateProcedural uses it to
    // spread their ages.
    emit.rateSpacing = emission.inverseAmount * dt;
    emit.particleCount = int(total - existing);
    emit.rateSpreadCount = rateSpreadCount;
    system.m_EmitReplay.push_back(emit);
}

// Rebuilds the whole buffer from the remembered emissions. Each particle's motion follows from its
// birth values and its age in one evaluation, so the cost doesn't grow with the time advanced. The
// module steps at the end work on the finished buffer and need every emission to be in it.
void ParticleSystem::UpdateProcedural(ParticleSystem& system, const ParticleSystemReadOnlyState& roState,
                                      ParticleSystemState& state, ParticleSystemParticles& ps)
{
    ps.array_resize(0);
    InitialModule& initial = system.m_InitialModule;
    const Vector3f g = initial.GetGravity(roState, state);
    std::vector<ParticleSystemEmitReplay>& replay = system.m_EmitReplay;
    for (size_t e = 0; e < replay.size();)
    {
        const ParticleSystemEmitReplay emit = replay[e];
        const size_t from = ps.array_size();
        initial.GenerateProcedural(roState, state, ps, emit);
        const size_t to = ps.array_size();
        if (to == from)
        {
            // Every particle of this emission has died: it is forgotten.
            replay[e] = replay.back();
            // The last record now sits in this slot, so e is not advanced and that record is
            // handled next.
            replay.pop_back();
            continue;
        }
        if (system.m_ShapeModule.GetEnabled())
            system.m_ShapeModule.Start(roState, state, ps, Matrix4x4f::identity, from, emit.emissionTime);
        const float tn = emit.emissionTime / roState.lengthInSec;
        for (size_t i = from; i < to; ++i)
        {
            const size_t k = i - from;
            // Seeded from the particle's own seed, so each rebuild draws the same start speed for
            // it.
            Rand rand(ps.randomSeed[i] + 0x96aa4de3u);
            ps.velocity[i] *= EvaluateMinMaxCurve(initial.startSpeed, tn, rand.GetFloat());
            float age = emit.aliveTime;
            // The first rateSpreadCount particles were born at spaced moments, the rest together.
            // With aliveTime 1, carry 0.25 and spacing 0.1, the first two ages are 1.025 and
            // 1.125, and a particle past the spread has age 1.
            if (uint64_t(k) < emit.rateSpreadCount)
                age += (float(k) + emit.emissionCarry) * emit.rateSpacing;
            // The position needs the birth velocity, so it is computed before gravity is added to
            // the velocity. Rising at 2 under a gravity of -10, a particle of age 1 has moved by
            // -3 and now has velocity -8.
            ps.position[i] += ps.velocity[i] * age + g * (0.5f * age * age);
            ps.velocity[i] += g * age;
        }
        ++e;
    }
    if (system.m_RotationModule->GetEnabled())
        system.m_RotationModule->UpdateProcedural(state, ps);
    if (system.m_VelocityModule->GetEnabled())
        system.m_VelocityModule->UpdateProcedural(roState, state, ps);
    if (system.m_ForceModule->GetEnabled())
        system.m_ForceModule->UpdateProcedural(roState, state, ps);
}

// The list starts with this system, so a sub-emitter that refers back to it ends the chain.
float ParticleSystem::CalculateSubEmitterMaximumLifeTime(float lifetime) const
{
    std::vector<const ParticleSystem*> visited{this};
    return SubEmitterChainLifetime(*this, lifetime, visited);
}

bool ParticleSystem::ComputePrewarmStartParameters(float& duration, float t)
{
    const ParticleSystemReadOnlyState& roState = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    const float length = roState.lengthInSec;
    const float fixedStep = GetTimeStep(true, 0.0f);
    float lifetime = m_InitialModule.startLifetime.FindMinMax().y;
    // With a length of 5 and a lifetime of 2, the last particle is gone by 7, so a time of 8 has
    // nothing to show.
    if (!roState.looping && lifetime + length < t)
        return false;
    // A sub-emitter's particle alive at the end may come from a parent born much earlier, so the
    // advance has to begin further back.
    if (m_SubModule->GetEnabled())
        lifetime = std::max(lifetime, CalculateSubEmitterMaximumLifeTime(lifetime));

    // Taking off the remainder puts the start a whole number of fixed steps plus one lifetime
    // before t. With a step of 0.25, t = 1.1 and a lifetime of 0.5, the remainder is 0.1, the
    // duration 0.6 and the start 0.5.
    const float remainder = std::fmod(t, fixedStep);
    duration = remainder + lifetime;
    float start = t - lifetime - remainder;
    // Without prewarm nothing exists before time zero. For t = 1 and a lifetime of 3 the start of
    // -2 becomes 0 below, and only 1 second is run.
    if (!roState.prewarm)
        duration = std::min(duration, t);
    float end = 0.0f;
    int sign = 1;
    if (roState.prewarm || start >= 0.0f)
    {
        sign = start < 0.0f ? -1 : 1;
        const float distance = std::fabs(start);
        // Wrapped in one step: adding the length one loop at a time never ends when it is small
        // beside the start.
        if (start < 0.0f)
        {
            // fmod keeps the sign of the start, so one length is added if the result is negative.
            // With a length of 5, -13 becomes -3 and then 2.
            start = std::fmod(start, length);
            if (start < 0.0f)
                start += length;
        }
        end = distance + start;
    }
    else
        start = 0.0f;
    // Splits the start into loop time and completed loops: 17 with a length of 5 gives 2 and 3.
    state.time = std::fmod(start, length);
    // The loops a never-culled system would have completed by the start.
    state.numLoops = sign > 0 ? int(std::min(std::floor(start / length), 2147483647.0f)) : 0;

    // Where a float is so large that adding a step leaves it unchanged, the loop below would never
    // end. At 1048576, for instance, a step of 0.02 is lost. The negated form also rejects NaN,
    // for which each comparison is false.
    if (!(start + fixedStep > start) || !(end + fixedStep > end))
    {
        VELTO_LOG("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too "
                  "large value.",
                  kError, GetInstanceID());
        return false;
    }

    ParticleSystemEmissionState emission;
    const ParticleSystemEmissionData& data = m_EmissionModule.GetEmissionDataRef();
    // Steps the emission only to learn the fraction of a particle carried over; the amounts are
    // dropped and no particle is created. The small margin keeps rounding from adding a step at
    // the end.
    for (float s = start; m_EmissionModule.GetEnabled() && s + 1e-4f < end; s += fixedStep)
    {
        size_t amount = 0, rateSpread = 0;
        EmissionModule::Emit(emission, amount, rateSpread, data, Vector3f::zero, std::fmod(s, length),
                             std::fmod(s + fixedStep, length), fixedStep, length);
    }
    // A start before zero takes the complement of the carry, so 0.3 becomes 0.7 before the small
    // offset is added.
    state.emissionState.carry = (sign > 0 ? emission.carry : 1.0f - emission.carry) + 1e-4f;
    return true;
}

// The simulation step of one system: the job phase, the fixed-step loop, the start of new particles,
// the order of the modules in a step, the render-time modules and the bounds.
#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Input/TimeManager.h"

// Advances one particle system by a frame in sub-steps and refreshes its bounds. Update1 scales
// the frame time by the system's speed and banks it in accumulatedDt; Update1Incremental spends it
// in steps of the length GetTimeStep gives and leaves the rest for the next call. Within a step
// the living particles are updated first, then new ones are started and aged by the part of the
// step they have already lived. Procedural systems only age their remembered emissions in the
// loop. UpdateModulesNonIncremental stands apart: it derives colour, size and sheet index into
// temporary arrays.
float ParticleSystem::GetTimeStep(bool fixedTimeStep, float dt)
{
    if (fixedTimeStep)
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    }
    const float kMaxStep = 0.03f;
    // Splits a long frame into equal steps of at most 0.03, so no remainder is left over: 0.1 /
    // 0.03 rounds up to 4 steps of 0.025.
    if (dt > kMaxStep)
        return dt / std::ceil(dt / kMaxStep);
    return dt;
}

// A step below 1e-5 ends the call before any time is banked, so clock, particles and bounds stay
// as they were. A system that is not playing skips the simulation but still gets its bounds
// refreshed.
void ParticleSystem::Update1(ParticleSystem& system, ParticleSystemParticles& ps, float dt, bool fixedTimeStep,
                             bool useProcedural, int rayBudget)
{
    const ParticleSystemReadOnlyState& roState = *system.m_ReadOnlyState;
    ParticleSystemState& state = *system.m_State;
    state.rayBudget = rayBudget;
    // A negative speed counts as 0, so simulated time cannot run backwards through it.
    const float d = std::max(roState.speed, 0.0f) * dt;
    const float step = GetTimeStep(fixedTimeStep, d);
    system.m_LastStepCount = 0;
    system.m_LastStepLength = step;
    if (step < 1e-5f)
        return;
    if (state.playing)
    {
        state.accumulatedDt += d;
        const ParticleSystemEmissionData& emission = system.m_EmissionModule.GetEmissionDataRef();
        if (emission.m_Type == ParticleSystemEmissionData::kEmissionTypeDistance)
        {
            // Distance emission happens once per call over the whole scaled frame, and the step
            // loop skips it for that reason. The clock has not been ticked yet, so the end time is
            // worked out here: with length 5, time 4.9 and 0.3 banked, a looping system ends at
            // 0.2, a non-looping one at 5.
            const float from = state.time;
            float to = state.time + state.accumulatedDt;
            to = roState.looping ? std::fmod(to, roState.lengthInSec) : std::min(to, roState.lengthInSec);
            if (system.m_EmissionModule.GetEnabled())
            {
                size_t amount = 0, rateSpread = 0;
                EmissionModule::Emit(state.emissionState, amount, rateSpread, emission, state.emitterVelocity, from,
                                     to, d, roState.lengthInSec);
                StartParticles(system, ps, to, d, rateSpread, amount, 0.0f);
            }
        }
        Update1Incremental(system, roState, state, ps, 0, step, useProcedural);
        if (useProcedural)
            UpdateProcedural(system, roState, state, ps);
    }
    UpdateBounds(system, ps, state);
}

void ParticleSystem::Update1Incremental(ParticleSystem& system, const ParticleSystemReadOnlyState& roState,
                                        ParticleSystemState& state, ParticleSystemParticles& ps, size_t fromIndex,
                                        float dt, bool useProcedural)
{
    if (state.delayRemaining > 0.0f)
    {
        // The start delay is paid from the banked time, and only the excess is simulated: a delay
        // of 0.05 with 0.08 banked leaves 0.03 to simulate and no delay.
        state.delayRemaining -= state.accumulatedDt;
        if (state.delayRemaining < 0.0f)
        {
            state.accumulatedDt = -state.delayRemaining;
            state.delayRemaining = 0.0f;
        }
        else
            state.accumulatedDt = 0.0f;
    }
    if (state.accumulatedDt < dt)
        return;
    // Index of the last step, so that n - i is the number of steps still to come after step i.
    // With 0.07 banked and a step of 0.02, n is 2, the steps see 2, 1 and 0 remaining, and 0.01
    // stays banked.
    const int n = int(std::trunc(state.accumulatedDt / dt)) - 1;
    const bool distance =
        system.m_EmissionModule.GetEmissionDataRef().m_Type == ParticleSystemEmissionData::kEmissionTypeDistance;
    for (int i = 0; state.accumulatedDt >= dt; ++i)
    {
        const float from = state.time;
        state.Tick(roState, dt);
        const float to = state.time;
        if (!roState.looping && state.time >= roState.lengthInSec)
        {
            // Set before the emission test below, so the step that reaches the end of a
            // non-looping system already emits nothing.
            state.needRestart = true;
            state.stopEmitting = true;
        }
        if (useProcedural)
        {
            // The particles are rebuilt from the remembered emissions afterwards: only their age moves.
            for (ParticleSystemEmitReplay& emit : system.m_EmitReplay)
                emit.aliveTime += dt;
        }
        else
            UpdateModulesIncremental(system, roState, state, ps, fromIndex, dt);
        // Emission follows the module update, so new particles do not receive this full step on
        // top of the partial age StartModules gives them.
        if (!distance && !state.stopEmitting && system.m_EmissionModule.GetEnabled())
        {
            size_t amount = 0, rateSpread = 0;
            EmissionModule::Emit(state.emissionState, amount, rateSpread, system.m_EmissionModule.GetEmissionDataRef(),
                                 state.emitterVelocity, from, to, dt, roState.lengthInSec);
            if (useProcedural)
                StartParticlesProcedural(system, ps, to, dt, rateSpread, amount);
            else
                StartParticles(system, ps, to, dt, rateSpread, amount, float(n - i));
        }
        state.accumulatedDt -= dt;
        ++system.m_LastStepCount;
        system.AddStagingBuffer();
        // Between steps the bounds are refreshed only when external forces are enabled and another
        // step follows; Update1 refreshes them after the last step anyway.
        if (!useProcedural && state.accumulatedDt >= dt && system.m_ExternalForcesModule->GetEnabled())
            UpdateBounds(system, ps, state);
    }
}

void ParticleSystem::StartParticles(ParticleSystem& system, ParticleSystemParticles& ps, float t, float dt,
                                    size_t rateSpreadCount, size_t amount, float remainingSteps)
{
    if (amount == 0)
        return;
    const ParticleSystemReadOnlyState& roState = *system.m_ReadOnlyState;
    ParticleSystemState& state = *system.m_State;
    const size_t from = ps.array_size();
    // A negative maximum counts as 0. Particles over the limit are dropped, not postponed: with
    // 990 alive, a limit of 1000 and an amount of 25, only 10 start.
    const size_t limit = size_t(std::max(system.m_InitialModule.GetMaxNumParticles(), 0));
    const size_t newSize = std::min(limit, from + amount);
    if (newSize <= from)
        return;
    ps.array_resize(newSize);
    // Particles that move with the transform start in the emitter's own frame, hence the identity;
    // the others are placed through localToWorld at birth and do not follow it later.
    const Matrix4x4f& matrix = roState.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    StartModules(system, roState, state, state.emissionState, state.emitterVelocity, matrix, ps, from, dt, t,
                 rateSpreadCount, remainingSteps);
}

// Expects the new slots from fromIndex to the array's end to exist already. It fills them, then
// carries each particle from its birth moment inside the step to the step's end, and may leave the
// array shorter if some die on the way.
void ParticleSystem::StartModules(ParticleSystem& system, const ParticleSystemReadOnlyState& roState,
                                  ParticleSystemState& state, const ParticleSystemEmissionState& emissionState,
                                  const Vector3f& emitterVelocity, const Matrix4x4f& matrix,
                                  ParticleSystemParticles& ps, size_t fromIndex, float dt, float t,
                                  size_t rateSpreadCount, float remainingSteps)
{
    InitialModule& initial = system.m_InitialModule;
    initial.Start(roState, state, ps, matrix, fromIndex, t);
    if (system.m_ShapeModule.GetEnabled())
        system.m_ShapeModule.Start(roState, state, ps, matrix, fromIndex, t);

    const float tn = t / roState.lengthInSec;
    size_t count = ps.array_size();
    // A separate pass, so every new particle has its start velocity before any is aged or killed
    // below. The random draw depends on the particle's own seed, so the same seed gives the same
    // speed factor. Inherited emitter velocity is added after the scaling and is therefore not
    // multiplied by the start speed.
    for (size_t i = fromIndex; i < count; ++i)
    {
        Rand rand(ps.randomSeed[i] + 0x96aa4de3u);
        const float u = rand.GetFloat();
        ps.velocity[i] *= EvaluateMinMaxCurve(initial.startSpeed, tn, u);
        ps.velocity[i] += emitterVelocity * initial.inheritVelocity;
    }
    for (size_t i = fromIndex; i < count;)
    {
        // The first rateSpreadCount particles are spread over the step; the rest keep frac 0 and
        // are born at its end. With an inverse amount of 0.25 and a carry of 0.5, the first four
        // get 0.125, 0.375, 0.625 and 0.875; in a step of 0.02 the first is 0.0025 old.
        const size_t k = i - fromIndex;
        float frac = 0.0f;
        if (k < rateSpreadCount)
            frac = std::clamp((float(k) + emissionState.carry) * emissionState.inverseAmount, 0.0f, 1.0f);
        const float age = frac * dt;
        UpdateModulesPreSimulationIncremental(system, roState, state, ps, i, i + 1, age);
        // Moves the particle back along the emitter's path to where the emitter was at its birth,
        // counting the steps still to run in this call. With frac 0.25, 2 remaining steps and a
        // step of 0.02, that is 0.045 seconds of emitter motion.
        ps.position[i] -= emitterVelocity * ((frac + remainingSteps) * dt);
        ps.lifetime[i] -= age;
        if (ps.lifetime[i] < 0.0f)
        {
            // The index is not advanced after a kill, so slot i is examined again; the array
            // itself is cut to count only after the loop.
            KillParticle(roState, state, ps, i, count);
            continue;
        }
        ps.position[i] += (ps.velocity[i] + ps.animatedVelocity[i]) * age;
        if (ps.usesRotationalSpeed)
            ps.rotation[i] += ps.rotationalSpeed[i] * age;
        // The partial step ends with the sub module, given just this particle and its age.
        // Collision is not part of it.
        if (system.m_SubModule->GetEnabled())
            system.m_SubModule->Update(roState, state, ps, i, i + 1, age);
        ++i;
    }
    ps.array_resize(count);
}

// Shared by full steps, which pass the whole range, and by StartModules, which passes one particle
// and its partial age. The order counts: velocity clamping comes after the velocity and force
// modules, and rotation by speed comes last, after the clamping.
void ParticleSystem::UpdateModulesPreSimulationIncremental(ParticleSystem& system,
                                                           const ParticleSystemReadOnlyState& roState,
                                                           ParticleSystemState& state, ParticleSystemParticles& ps,
                                                           size_t fromIndex, size_t toIndex, float dt)
{
    system.m_InitialModule.Update(roState, state, ps, fromIndex, toIndex, dt);
    if (system.m_RotationModule->GetEnabled())
        system.m_RotationModule->Update(roState, state, ps, fromIndex, toIndex);
    if (system.m_VelocityModule->GetEnabled())
        system.m_VelocityModule->Update(roState, state, ps, fromIndex, toIndex);
    if (system.m_ForceModule->GetEnabled())
        system.m_ForceModule->Update(roState, state, ps, fromIndex, toIndex, dt);
    if (system.m_ExternalForcesModule->GetEnabled())
        system.m_ExternalForcesModule->Update(roState, state, ps, fromIndex, toIndex, dt);
    if (system.m_ClampVelocityModule->GetEnabled())
        system.m_ClampVelocityModule->Update(roState, state, ps, fromIndex, toIndex);
    if (system.m_RotationBySpeedModule->GetEnabled())
        system.m_RotationBySpeedModule->Update(roState, state, ps, fromIndex, toIndex);
}

// Reads the array size afresh, because SimulateParticles may have removed particles since the
// first half of the step.
void ParticleSystem::UpdateModulesPostSimulationIncremental(ParticleSystem& system,
                                                            const ParticleSystemReadOnlyState& roState,
                                                            ParticleSystemState& state, ParticleSystemParticles& ps,
                                                            size_t fromIndex, float dt)
{
    if (system.m_SubModule->GetEnabled())
        system.m_SubModule->Update(roState, state, ps, fromIndex, ps.array_size(), dt);
    if (system.m_CollisionModule->GetEnabled())
        system.m_CollisionModule->Update(system, roState, state, ps, fromIndex, dt);
}

void ParticleSystem::UpdateModulesIncremental(ParticleSystem& system, const ParticleSystemReadOnlyState& roState,
                                              ParticleSystemState& state, ParticleSystemParticles& ps,
                                              size_t fromIndex, float dt)
{
    UpdateModulesPreSimulationIncremental(system, roState, state, ps, fromIndex, ps.array_size(), dt);
    SimulateParticles(roState, state, ps, fromIndex, dt);
    UpdateModulesPostSimulationIncremental(system, roState, state, ps, fromIndex, dt);
}

void ParticleSystem::SimulateParticles(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                                       ParticleSystemParticles& ps, size_t fromIndex, float dt)
{
    size_t count = ps.array_size();
    for (size_t i = fromIndex; i < count;)
    {
        // Deaths are settled before any movement, so a particle that dies in this step is killed
        // at its last position. A lifetime of exactly 0 still survives the step.
        ps.lifetime[i] -= dt;
        if (ps.lifetime[i] < 0.0f)
        {
            KillParticle(roState, state, ps, i, count);
            continue;
        }
        ++i;
    }
    ps.array_resize(count);
    // Only survivors are moved. The animated velocity is added for the movement alone and is not
    // folded into the stored velocity.
    for (size_t i = fromIndex; i < count; ++i)
        ps.position[i] += (ps.velocity[i] + ps.animatedVelocity[i]) * dt;
    if (ps.usesRotationalSpeed)
        for (size_t i = fromIndex; i < count; ++i)
            ps.rotation[i] += ps.rotationalSpeed[i] * dt;
}

void ParticleSystem::UpdateModulesNonIncremental(const ParticleSystem& system, const ParticleSystemParticles& ps,
                                                 ParticleSystemParticlesTempData& temp, size_t fromIndex,
                                                 size_t toIndex)
{
    // The modules below work on copies, so the particles keep their stored colour and size and the
    // effects do not pile up from one call to the next.
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        temp.color[i] = ps.color[i];
        temp.size[i] = ps.size[i];
    }
    if (system.m_ColorModule->GetEnabled())
        system.m_ColorModule->Update(ps, temp.color, fromIndex, toIndex);
    if (system.m_ColorBySpeedModule->GetEnabled())
        system.m_ColorBySpeedModule->Update(ps, temp.color, fromIndex, toIndex);
    if (system.m_SizeModule->GetEnabled())
        system.m_SizeModule->Update(ps, temp.size, fromIndex, toIndex);
    if (system.m_SizeBySpeedModule->GetEnabled())
        system.m_SizeBySpeedModule->Update(ps, temp.size, fromIndex, toIndex);
    if (system.m_UVModule->GetEnabled())
    {
        // The sheet index array is created by the first range that needs it, and entries before
        // that range are zeroed because earlier ranges skipped them. If 0 to 99 had no UV module
        // and 100 to 149 has one, the first 100 become 0. Ranges therefore have to be processed in
        // ascending order.
        if (temp.sheetIndex == nullptr)
        {
            temp.sheetIndex = temp.AllocateSheetIndex();
            std::fill(temp.sheetIndex, temp.sheetIndex + fromIndex, 0.0f);
        }
        system.m_UVModule->Update(ps, temp.sheetIndex, fromIndex, toIndex);
    }
    else if (temp.sheetIndex != nullptr)
        std::fill(temp.sheetIndex + fromIndex, temp.sheetIndex + toIndex, 0.0f);
}

namespace
{
// Where any particle of a closed-form system can be, from its settings alone: travel along z at the start
// speeds for the longest lifetime, the shape's spread, gravity, and the velocity and force modules' extents.
void ProceduralBounds(const ParticleSystem& system, const ParticleSystemState& state, Vector3f& lo, Vector3f& hi)
{
    const ParticleSystemReadOnlyState& roState = system.GetReadOnlyState();
    const InitialModule& initial = system.GetInitialModule();
    // The longest lifetime and both speed extremes are used, so a negative minimum speed extends
    // the box behind the origin as well.
    const float L = initial.startLifetime.FindMinMax().y;
    const Vector2f speed = initial.startSpeed.FindMinMax();
    MinMaxAABB box(Vector3f::zero, Vector3f::zero);
    box.Encapsulate(Vector3f(0.0f, 0.0f, L * speed.x));
    box.Encapsulate(Vector3f(0.0f, 0.0f, L * speed.y));
    if (system.GetShapeModule().GetEnabled())
        system.GetShapeModule().CalculateProceduralBounds(box, state.emitterScale, Vector2f(L * speed.x, L * speed.y));
    lo = box.GetMin();
    hi = box.GetMax();
    // Displacement under constant gravity, g * L * L / 2, pushes out only the side it points to:
    // -9.81 over 2 seconds lowers the minimum by 19.62 and leaves the maximum alone.
    const Vector3f fall = initial.GetGravity(roState, state) * (0.5f * L * L);
    for (int k = 0; k < 3; ++k)
        (fall[k] > 0.0f ? hi[k] : lo[k]) += fall[k];
    if (system.GetVelocityModule().GetEnabled())
    {
        // Adding minimum to minimum and maximum to maximum covers every combination of the two
        // displacements; the force extent is added the same way.
        MinMaxAABB extent;
        system.GetVelocityModule().CalculateProceduralBounds(extent, state.localToWorld, L);
        lo += extent.GetMin();
        hi += extent.GetMax();
    }
    if (system.GetForceModule().GetEnabled())
    {
        MinMaxAABB extent;
        system.GetForceModule().CalculateProceduralBounds(extent, state.localToWorld, L);
        lo += extent.GetMin();
        hi += extent.GetMax();
    }
}
} // namespace

// Builds a box around the particle centres, stretches it over the tails if needed, then widens it
// by the largest particle size. An empty system gets a zero box at the origin, and that early
// return is also what makes reading particle 0 valid further down.
void ParticleSystem::UpdateBounds(const ParticleSystem& system, const ParticleSystemParticles& ps,
                                  ParticleSystemState& state)
{
    const size_t count = ps.array_size();
    if (count == 0)
    {
        state.bounds = MinMaxAABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    Vector3f lo, hi;
    // The renderer's mode as copied on the main thread: the job does not walk the game object.
    if (state.supportsProcedural && !state.proceduralBlocked && !system.m_BoundsStretched)
        ProceduralBounds(system, state, lo, hi);
    else
    {
        lo = hi = ps.position[0];
        for (size_t i = 1; i < count; ++i)
        {
            lo = Min(lo, ps.position[i]);
            hi = Max(hi, ps.position[i]);
        }
    }
    if (system.m_BoundsStretched)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const Vector3f& v = ps.velocity[i];
            // Nearly still particles add no tail. The second test also catches an animated
            // velocity that cancels the stored one, which would otherwise divide by zero.
            if (SqrMagnitude(v) <= 1e-5f)
                continue;
            const float speed = Magnitude(v + ps.animatedVelocity[i]);
            if (!(speed > 0.0f))
                continue;
            // The tail lies behind the particle along its stored velocity. At speed 4 with no
            // animated velocity, size 0.5, velocity scale 0.1 and length scale 2, it reaches 4 *
            // (0.1 + 0.25) = 1.4 back.
            const Vector3f tail =
                ps.position[i] - v * (system.m_BoundsVelocityScale + system.m_BoundsLengthScale * ps.size[i] / speed);
            lo = Min(lo, tail);
            hi = Max(hi, tail);
        }
    }
    // The margin multiplies the curve maxima, so it fits the largest possible particle, not the
    // present ones: a start size of up to 2 and a size curve peaking at 1.5 give 0.71 * 2 * 1.5 =
    // 2.13 on each side.
    float margin = 0.71f * MaxOfCurveValue(system.m_InitialModule.startSize);
    if (system.m_SizeModule->GetEnabled())
        margin *= MaxOfCurveValue(system.m_SizeModule->curve);
    if (system.m_SizeBySpeedModule->GetEnabled())
        margin *= MaxOfCurveValue(system.m_SizeBySpeedModule->curve);
    // Written as a negated comparison so that not-a-number becomes 0 too; a negative margin would
    // shrink the box or turn it inside out.
    if (!(margin > 0.0f))
        margin = 0.0f;
    const Vector3f m(margin, margin, margin);
    state.bounds = MinMaxAABB(lo - m, hi + m);
}

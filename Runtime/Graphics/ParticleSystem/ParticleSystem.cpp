// ParticleSystem: stored layout, lifecycle, the manager list and the two-call frame update.
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Shared record of the frame update: which systems take part and which jobs are still running.
// BeginUpdateAll fills in the job fields, SyncJobs settles them, and AddToManager and
// RemoveFromManager edit the list.
struct ParticleSystemManager
{
    // Unordered, non-owning pointers. A listed system's m_ManagerIndex is its slot here, which is
    // what makes removal possible without a search.
    std::vector<ParticleSystem*> systems;
    // Systems that were granted rays this frame; BeginUpdateAll waits for this group before it
    // returns. -1 means no group.
    JobGroupID groupA = -1;
    // The remaining systems, which may run on after BeginUpdateAll returns and are waited for in
    // SyncJobs. -1 means no group.
    JobGroupID groupB = -1;
    // Set even when every update ran inline without a scheduler, because it also tells SyncJobs
    // that Update2 is still owed to the listed systems.
    bool jobsInFlight = false;
    float frameDeltaTime = 0.0f;
};

ParticleSystemManager& Manager()
{
    // Allocated once and not deleted, so a system destroyed during static destruction can still
    // take itself off the list.
    static ParticleSystemManager* s_Manager = [] {
        auto* manager = new ParticleSystemManager();
        manager->systems.reserve(32);
        return manager;
    }();
    return *s_Manager;
}

// Not owned. While it is null the shared ray budget is 0, so collision modules with a quality of 1
// or more get no rays.
ParticleSettingsQuery* s_SettingsQuery = nullptr;
JobScheduler* s_JobScheduler = nullptr;

// The scheduler installed for particles takes precedence over the engine's. The result can be
// null, in which case BeginUpdateAll simulates on its own thread.
JobScheduler* ParticleJobs()
{
    return s_JobScheduler != nullptr ? s_JobScheduler : GetJobSchedulerPtr();
}

// A system without a game object counts as inactive, so callers may go on to use GetGameObject()
// once this returns true.
bool GameObjectActive(const ParticleSystem& system)
{
    const Velto::GameObject* go = system.GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

// Decides how many rays each system may cast this frame. Quality 0 gets one per particle outside
// the budget; higher qualities share the budget, and quality 2 also skips frames. It reads
// particle counts, so it has to run before the jobs that change them are submitted.
void AssignRayBudgets()
{
    std::vector<ParticleSystem*>& systems = Manager().systems;
    int wanting = 0;
    for (ParticleSystem* system : systems)
    {
        CollisionModule& collision = system->GetCollisionModule();
        const int quality = collision.GetQuality();
        if (quality != system->m_LastCollisionQuality)
        {
            // Quality 2 loads a countdown of 4, and rays are granted when it reads 0: four frames
            // pass at 4, 3, 2 and 1, and the fifth casts. Reloading on a quality change alone
            // keeps the countdown running between frames.
            system->m_RaySkipInterval = system->m_RayCountdown = quality == 2 ? 4 : 0;
            system->m_LastCollisionQuality = quality;
        }
        system->m_RaysThisFrame = 0;
        const bool wants = GameObjectActive(*system) && collision.GetEnabled() &&
                           collision.GetType() == CollisionModule::kWorld && system->m_RayCountdown == 0;
        if (wants)
        {
            if (quality == 0)
                system->m_RaysThisFrame = int(system->GetParticleCount());
            else
                ++wanting;
        }
    }
    if (wanting > 0)
    {
        int budget = s_SettingsQuery != nullptr ? s_SettingsQuery->GetParticleRaycastBudget() : 0;
        // An even share, rounded down. With a budget of 100 and three systems of 10, 50 and 200
        // particles the share is 33, so the first pass grants 10, 33 and 33 and leaves 24.
        const int share = std::max(budget / wanting, 0);
        // Has to select the same systems as the count above, or the share would be divided by the
        // wrong number. This works because the countdowns are not touched until the last loop.
        auto counted = [](ParticleSystem* system) {
            const CollisionModule& collision = system->GetCollisionModule();
            return GameObjectActive(*system) && collision.GetEnabled() && collision.GetType() == CollisionModule::kWorld &&
                   system->m_RayCountdown == 0 && collision.GetQuality() >= 1;
        };
        for (ParticleSystem* system : systems)
            if (counted(system))
            {
                const int granted = std::min(share, int(system->GetParticleCount()));
                system->m_RaysThisFrame = granted;
                budget = std::max(budget - granted, 0);
            }
        // Hands what is left to systems that still want more, in list order. In the example with
        // 24 left, the second system takes 17 to reach 50 and the third gets the final 7. When the
        // budget is smaller than the number of systems the share is 0 and this pass distributes
        // everything.
        for (ParticleSystem* system : systems)
            if (counted(system))
            {
                const int more = std::min(int(system->GetParticleCount()) - system->m_RaysThisFrame, budget);
                if (more > 0)
                {
                    system->m_RaysThisFrame += more;
                    budget -= more;
                }
            }
    }
    // Countdowns move after the grants, since both passes above test them for 0. A system whose
    // interval is 0 stays at 0 and is eligible every frame.
    for (ParticleSystem* system : systems)
    {
        if (system->m_RayCountdown != 0)
            --system->m_RayCountdown;
        else
            system->m_RayCountdown = system->m_RaySkipInterval;
    }
}
} // namespace

// ---- Settings query and scheduler --------------------------------------------------------------------

ParticleSettingsQuery* GetParticleSettingsQuery()
{
    return s_SettingsQuery;
}

void SetParticleSettingsQuery(ParticleSettingsQuery* query)
{
    s_SettingsQuery = query;
}

// Group ids belong to the scheduler that issued them, and SyncJobs waits on whichever scheduler is
// current, so switch schedulers while no update is in flight.
void SetParticleJobScheduler(JobScheduler* scheduler)
{
    s_JobScheduler = scheduler;
}

// ---- State -------------------------------------------------------------------------------------------

void ParticleSystemState::Tick(const ParticleSystemReadOnlyState& roState, float dt)
{
    // Queued sub-emitter commands age along with the clock. Emit later uses timeAlive to bring the
    // new particles up to the present, as playback happens after the steps have run.
    time += dt;
    for (int i = 0; i < numSubEmitterCommands; ++i)
        subEmitterCommands[i].timeAlive += dt;
    if (roState.looping)
    {
        if (time > roState.lengthInSec)
        {
            // Carries the excess into the next loop instead of restarting at 0: with a length of
            // 5, time 4.99 plus a step of 0.02 becomes 0.01. A time exactly equal to the length is
            // not wrapped yet.
            time -= roState.lengthInSec;
            ++numLoops;
        }
    }
    else
        time = std::min(time, roState.lengthInSec);
}

// ---- Construction and stored layout ------------------------------------------------------------------

ParticleSystem::ParticleSystem(ObjectMemLabel label, ObjectCreationMode mode)
    : Velto::Component(label, mode), m_ReadOnlyState(std::make_unique<ParticleSystemReadOnlyState>()),
      m_State(std::make_unique<ParticleSystemState>()), m_SizeModule(std::make_unique<SizeModule>()),
      m_RotationModule(std::make_unique<RotationModule>()), m_ColorModule(std::make_unique<ColorModule>()),
      m_UVModule(std::make_unique<UVModule>()), m_VelocityModule(std::make_unique<VelocityModule>()),
      m_ForceModule(std::make_unique<ForceModule>()), m_ExternalForcesModule(std::make_unique<ExternalForcesModule>()),
      m_ClampVelocityModule(std::make_unique<ClampVelocityModule>()),
      m_SizeBySpeedModule(std::make_unique<SizeBySpeedModule>()),
      m_RotationBySpeedModule(std::make_unique<RotationBySpeedModule>()),
      m_ColorBySpeedModule(std::make_unique<ColorBySpeedModule>()),
      m_CollisionModule(std::make_unique<CollisionModule>()), m_SubModule(std::make_unique<SubModule>())
{
}

// Safe order matters here: the jobs are finished first, then the system is unlisted, and its
// buffers are released last.
ParticleSystem::~ParticleSystem()
{
    // Deactivation unlisted it already; a system destroyed without one must not stay listed, nor be
    // simulated by a job still running.
    if (m_ManagerIndex >= 0)
        SyncJobs();
    RemoveFromManager();
    ClearSubEmitterCommandBuffer();
    CollisionModule::FreeCache(*m_State);
}

// The order and the names of these calls are the stored layout. CheckConsistency follows directly
// after the data it belongs to and runs when writing as well as when reading.
template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    m_ReadOnlyState->Transfer(transfer);
    m_ReadOnlyState->CheckConsistency();
    transfer.Transfer(m_InitialModule, "InitialModule");
    m_InitialModule.CheckConsistency();
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency();
    transfer.Transfer(*m_SizeModule, "SizeModule");
    transfer.Transfer(*m_RotationModule, "RotationModule");
    transfer.Transfer(*m_ColorModule, "ColorModule");
    transfer.Transfer(*m_UVModule, "UVModule");
    m_UVModule->CheckConsistency();
    transfer.Transfer(*m_VelocityModule, "VelocityModule");
    transfer.Transfer(*m_ForceModule, "ForceModule");
    transfer.Transfer(*m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocityModule, "ClampVelocityModule");
    m_ClampVelocityModule->CheckConsistency();
    transfer.Transfer(*m_SizeBySpeedModule, "SizeBySpeedModule");
    m_SizeBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_RotationBySpeedModule, "RotationBySpeedModule");
    m_RotationBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_ColorBySpeedModule, "ColorBySpeedModule");
    m_ColorBySpeedModule->CheckConsistency();
    transfer.Transfer(*m_CollisionModule, "CollisionModule");
    m_CollisionModule->CheckConsistency();
    transfer.Transfer(*m_SubModule, "SubModule");
    if (transfer.IsReading())
    {
        // Newly read settings may change whether closed-form simulation is possible, so the answer
        // is worked out again. It stays blocked until AwakeFromLoad or Restart lifts the block.
        m_State->supportsProcedural = DetermineSupportsProcedural(*this);
        m_State->proceduralBlocked = true;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

// ---- Lifecycle ---------------------------------------------------------------------------------------

void ParticleSystem::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_InitialModule.AwakeFromLoad(*m_ReadOnlyState);
    m_ShapeModule.AwakeFromLoad(this, *m_ReadOnlyState);
    // The modules are woken in every case, but an inactive object or a default awake goes no
    // further: no matrices, no playback, no listing.
    if (!GameObjectActive(*this) || mode == kDefaultAwakeFromLoad)
        return;
    Transform& transform = GetGameObject().GetTransform();
    // The emitter matrices must be valid before Play, which may prewarm and so simulate before the
    // first Update0 has run. Update0 also takes the position stored here as the previous one when
    // it derives the emitter's velocity.
    m_State->localToWorld = transform.GetLocalToWorldMatrixNoScale();
    InvertMatrix4x4_General3D(m_State->localToWorld.GetPtr(), m_State->worldToLocal.GetPtr());
    m_State->proceduralBlocked = false;
    if (IsWorldPlaying() && m_ReadOnlyState->playOnAwake && mode != kRepeatedAwakeFromLoad)
        Play(true);
    // Covers a system that already has particles or is marked as playing although Play was not
    // called here. If Play has listed it, this call changes nothing.
    if (GetParticleCount() > 0 || m_State->playing)
        AddToManager();
}

// Makes sure the game object has a renderer to go with the system. An existing renderer is left
// untouched, and a failure to add one is logged without undoing the reset.
void ParticleSystem::SmartReset()
{
    Super::SmartReset();
    Velto::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || go->QueryComponentImplementation(kParticleSystemRendererClassID) != nullptr)
        return;
    std::string error;
    Velto::Component* added = AddComponent(*go, kParticleSystemRendererClassID, nullptr, &error);
    if (added == nullptr)
    {
        // The text is passed as an argument, not as the format, so a percent sign in it is printed
        // as it stands.
        LogString(Format("%s", error.c_str()));
        return;
    }
    auto* renderer = static_cast<ParticleSystemRenderer*>(added);
    // Slot 0 has to exist before it is assigned; a renderer that already has more slots keeps
    // them.
    renderer->SetMaterialCount(std::max(renderer->GetMaterialCount(), 1));
    renderer->SetMaterial(PPtr<Velto::Material>(), 0);
}

void ParticleSystem::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // A job may still be writing to the particles that Clear is about to drop, so it has to finish
    // first.
    SyncJobs();
    m_State->needRestart = true;
    // Must precede Clear, which ends playback and unlists the system when emission has stopped.
    // needRestart makes the next Play begin from time 0.
    m_State->stopEmitting = true;
    Clear(false);
    RemoveFromManager();
}

// Returns the clock, loop count, start delay and emission accumulators to their starting values.
// Existing particles are not removed, and closed-form simulation is permitted again.
void ParticleSystem::Restart(bool autoPrewarm)
{
    ParticleSystemState& state = *m_State;
    if (autoPrewarm)
        AutoPrewarm(); // the prewarmed particles stay; the clock starts again below
    state.delayRemaining = m_ReadOnlyState->startDelay;
    state.time = 0.0f;
    state.numLoops = 0;
    state.accumulatedDt = 0.0f;
    state.emissionState.Clear();
    state.proceduralBlocked = false;
}

void ParticleSystem::Play(bool autoPrewarm)
{
    if (!GameObjectActive(*this))
        return;
    ParticleSystemState& state = *m_State;
    // A sub-emitter is listed so that its particles are simulated, but stopEmitting keeps the
    // value SetupSubEmitters gave it: its particles come from the parent's commands, not from its
    // own emission.
    if (state.isSubEmitter)
    {
        if (state.playing)
            return;
        state.playing = true;
        state.needRestart = true;
        AddToManager();
        return;
    }
    state.stopEmitting = false;
    state.playing = true;
    // Set by Stop and Deactivate, so Play after either starts over, while Play on a running system
    // leaves its clock alone.
    if (state.needRestart)
    {
        Restart(autoPrewarm);
        state.playing = true; // a prewarm leaves the system paused
    }
    if (state.culled && CheckSupportsProcedural(*this))
        Cull(); // still out of view
    else
        AddToManager();
}

// Ends emission but leaves the particles alive. The system stays listed and playing until
// EndUpdateAll finds it empty.
void ParticleSystem::Stop()
{
    m_State->needRestart = true;
    m_State->stopEmitting = true;
}

// Drops live particles, staged particles and remembered emissions together, so none of them can
// bring particles back. A system that is still emitting stays listed and fills up again.
void ParticleSystem::Clear(bool updateRenderer)
{
    m_Particles.array_resize(0);
    m_StagingParticles.array_resize(0);
    m_EmitReplay.clear();
    if (m_State->stopEmitting)
    {
        m_State->playing = false;
        RemoveFromManager();
    }
    // Gives the renderer the bounds of the emptied system at once instead of at the next frame.
    // Deactivate passes false because the system is going away.
    if (updateRenderer)
    {
        UpdateBounds(*this, m_Particles, *m_State);
        Update2();
    }
}

// Lets existing particles live out their time without new emission. Emit uses this to wake a
// system that has just received its first particles; EndUpdateAll drops it again when the last one
// dies.
void ParticleSystem::KeepUpdating()
{
    if (!GameObjectActive(*this))
        return;
    m_State->playing = true;
    m_State->stopEmitting = true;
    AddToManager();
}

void ParticleSystem::GetNumTiles(int& x, int& y) const
{
    // A disabled module counts as a sheet of one tile, so callers can divide by x and y without
    // asking whether it is on.
    x = y = 1;
    if (m_UVModule->GetEnabled())
        m_UVModule->GetNumTiles(x, y);
}

// The live and the staging buffer gain the array together, because AddStagingBuffer later merges
// one into the other. A buffer that has it already is skipped.
void ParticleSystem::SetUsesRotationalSpeed()
{
    if (!m_Particles.usesRotationalSpeed)
        m_Particles.SetUsesRotationalSpeed();
    if (!m_StagingParticles.usesRotationalSpeed)
        m_StagingParticles.SetUsesRotationalSpeed();
}

void ParticleSystem::SetUsesAxisOfRotation()
{
    if (!m_Particles.usesAxisOfRotation)
        m_Particles.SetUsesAxisOfRotation();
    if (!m_StagingParticles.usesAxisOfRotation)
        m_StagingParticles.SetUsesAxisOfRotation();
}

// Looked up through the game object on each call, so the result follows components being added or
// removed. The cast relies on the class ID that was queried.
ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    return static_cast<ParticleSystemRenderer*>(go->QueryComponentImplementation(kParticleSystemRendererClassID));
}

// ---- Manager -----------------------------------------------------------------------------------------

const std::vector<ParticleSystem*>& ParticleSystem::GetManagerSystems()
{
    return Manager().systems;
}

// A non-negative index doubles as the sign of membership, so repeated calls cannot list a system
// twice.
void ParticleSystem::AddToManager()
{
    if (m_ManagerIndex >= 0)
        return;
    std::vector<ParticleSystem*>& systems = Manager().systems;
    m_ManagerIndex = int(systems.size());
    systems.push_back(this);
}

// Fills the gap with the last entry instead of shifting the rest. Removing B from A, B, C, D gives
// A, D, C, and D takes index 1. A loop that removes as it walks must therefore look at the same
// slot again.
void ParticleSystem::RemoveFromManager()
{
    if (m_ManagerIndex < 0)
        return;
    std::vector<ParticleSystem*>& systems = Manager().systems;
    const int index = m_ManagerIndex;
    systems[size_t(index)] = systems.back();
    systems[size_t(index)]->m_ManagerIndex = index;
    systems.pop_back();
    // Has to come last: when the system is itself the final entry, the lines above write its old
    // index back into it.
    m_ManagerIndex = -1;
}

// ---- Frame update ------------------------------------------------------------------------------------

void ParticleSystem::BeginUpdateAll()
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the delta is 0, which the overload below treats as no frame at all.
    BeginUpdateAll(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void ParticleSystem::EndUpdateAll()
{
    TimeManager* time = GetTimeManagerPtr();
    EndUpdateAll(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

// The job's entry point. A job carries a single pointer, so the time step and the ray count travel
// in the system's own members, set before submission.
void* ParticleSystem::UpdateFunction(void* userData)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(userData);
    Update1(system, system.m_Particles, system.m_JobDeltaTime, false, false, system.m_RaysThisFrame);
    return nullptr;
}

void ParticleSystem::BeginUpdateAll(float deltaTime)
{
    ParticleSystemManager& manager = Manager();
    // A frame this short is skipped entirely. An earlier batch that is still running is left for
    // EndUpdateAll to finish.
    if (deltaTime < 1e-4f)
        return;
    // Update0 and the removals below touch particles and the list, so a batch left from an earlier
    // call has to be finished first.
    SyncJobs();
    std::vector<ParticleSystem*>& systems = manager.systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
        if (!GameObjectActive(*system))
        {
            // The last system moves into this slot and is examined next.
            system->RemoveFromManager();
            continue;
        }
        // Sub-emitters are systems with jobs of their own, so a job records its emissions as
        // commands and Update2 plays them back on the main thread.
        system->m_State->deferSubEmitterEmission = true;
        system->Update0(deltaTime, false);
        ++i;
    }
    manager.frameDeltaTime = deltaTime;
    manager.jobsInFlight = true;
    // Comes after the Update0 loop because that loop unlists inactive systems and merges staged
    // particles, and both change the shares.
    AssignRayBudgets();

    int countA = 0;
    for (ParticleSystem* system : systems)
        countA += system->m_RaysThisFrame > 0 ? 1 : 0;
    // The group sizes have to match the number of jobs submitted below: ten systems of which three
    // have rays give groups of 3 and 7.
    const int countB = int(systems.size()) - countA;
    JobScheduler* jobs = ParticleJobs();
    manager.groupA = manager.groupB = -1;
    if (jobs != nullptr)
    {
        if (countA > 0)
            manager.groupA = jobs->BeginGroup(countA);
        if (countB > 0)
            manager.groupB = jobs->BeginGroup(countB);
    }
    for (ParticleSystem* system : systems)
    {
        system->m_JobDeltaTime = deltaTime;
        const JobGroupID group = system->m_RaysThisFrame >= 1 ? manager.groupA : manager.groupB;
        // Without a scheduler (or a free group) the system updates on this thread.
        if (group < 0 || !jobs->SubmitJob(group, &UpdateFunction, system, nullptr))
            UpdateFunction(system);
    }
    // A valid group id implies that a scheduler was found. After this wait, no simulation that was
    // granted rays overlaps with what the main thread does next.
    if (manager.groupA >= 0)
        jobs->WaitForGroup(manager.groupA);
    manager.groupA = -1;
}

// Finishes the current batch: waits for the jobs, then runs Update2 on each listed system. With
// nothing in flight it returns at once, so it can be called before anything that touches
// particles. The wait must precede the first Update2, since playback writes into the particles of
// other systems.
void ParticleSystem::SyncJobs()
{
    ParticleSystemManager& manager = Manager();
    if (!manager.jobsInFlight)
        return;
    if (manager.groupB >= 0)
        if (JobScheduler* jobs = ParticleJobs())
            jobs->WaitForGroup(manager.groupB);
    manager.groupB = -1;
    // Cleared before Update2 runs, so a SyncJobs reached from there returns immediately instead of
    // starting a second pass.
    manager.jobsInFlight = false;
    if (manager.frameDeltaTime < 1e-4f)
        return;
    // Update2 may list new systems (sub-emitters that start keeping themselves updated): walk by index.
    for (size_t i = 0; i < manager.systems.size(); ++i)
        manager.systems[i]->Update2();
}

void ParticleSystem::EndUpdateAll(float)
{
    SyncJobs();
    std::vector<ParticleSystem*>& systems = Manager().systems;
    for (size_t i = 0; i < systems.size(); ++i)
    {
        ParticleSystem* system = systems[i];
        if (!GameObjectActive(*system) || !system->m_CollisionModule->GetSendCollisionMessages())
            continue;
        CollisionEvents& events = system->m_Particles.collisionEvents;
        // Swapping makes the events gathered by the finished simulation the ones to send, which is
        // why the jobs are synchronised first.
        events.SwapCollisionEventArrays();
        events.SendCollisionEvents(*system);
    }
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
        // An empty system that still emits is kept, since it may be between bursts or in its start
        // delay. Only one that is empty and has stopped is dropped, and the index stays put
        // because another system moves into its slot.
        if (system->GetParticleCount() == 0 && system->m_State->playing && system->m_State->stopEmitting)
        {
            system->m_State->playing = false;
            system->RemoveFromManager();
            continue;
        }
        ++i;
    }
}

void ParticleSystem::Update0(float dt, bool fixedTimeStep)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& roState = *m_ReadOnlyState;
    // Read before the matrix is overwritten below; the difference between the two positions gives
    // the emitter's velocity.
    const Vector3f previous = state.localToWorld.GetPosition();
    Transform& transform = GetGameObject().GetTransform();
    state.localToWorld = transform.GetLocalToWorldMatrixNoScale();
    InvertMatrix4x4_General3D(state.localToWorld.GetPtr(), state.worldToLocal.GetPtr());
    state.emitterScale = transform.GetWorldScaleLossy();
    // Moving 0.5 units in 0.02 seconds gives 25 units per second. Particles that move with the
    // transform already follow it, so their emitter velocity is zero. A tiny dt would blow up the
    // division, so the old value is kept then.
    if (state.playing && dt > 1e-4f)
        state.emitterVelocity =
            roState.moveWithTransform ? Vector3f::zero : (state.localToWorld.GetPosition() - previous) / dt;
    AddStagingBuffer();
    m_BoundsStretched = false;
    if (ParticleSystemRenderer* renderer = GetRenderer())
    {
        if (renderer->GetRenderMode() == kParticleRenderMesh)
            ParticleSystemRenderer::SetUsesAxisOfRotationRec(*this, true);
        m_BoundsStretched = renderer->GetRenderMode() == kParticleRenderStretched;
        m_BoundsVelocityScale = renderer->GetData().velocityScale;
        m_BoundsLengthScale = renderer->GetData().lengthScale;
    }
    // Optional particle arrays are set up here, on the main thread, before a job starts to use
    // them.
    if (m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled())
        SetUsesRotationalSpeed();
    const int births = m_SubModule->GetEnabled() ? m_SubModule->GetSubEmitterTypeCount(kSubEmitterBirth) : 0;
    if (births > 0)
    {
        m_Particles.SetUsesEmitAccumulator(births);
        m_StagingParticles.SetUsesEmitAccumulator(births);
    }
    const int subEmitters = SetupSubEmitters();
    if (state.deferSubEmitterEmission)
    {
        const size_t estimate = CalculateMaximumSubEmitterEmitCount(dt, fixedTimeStep) * size_t(subEmitters);
        // Reserves room for the job to record commands in, since it writes through a raw pointer
        // and cannot grow the vector. An estimate of 300 for 2 sub-emitters gives 600 entries,
        // while 700 for 2 is cut to 1024. The storage must stay unresized until Update2 clears it.
        const int capacity = int(std::min<size_t>(1024, estimate));
        m_CommandStorage.assign(size_t(capacity), SubEmitterEmitCommand());
        state.subEmitterCommands = m_CommandStorage.data();
        state.maxSubEmitterCommands = capacity;
        state.numSubEmitterCommands = 0;
    }
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->AllocateAndCache(roState, state);
    if (m_ExternalForcesModule->GetEnabled())
        // No wind zones exist in this build; the module sees an empty list.
        ExternalForcesModule::AllocateAndCache(roState, state, nullptr, 0, 0.0f);
}

// The main-thread end of a system's update. Commands are played back before their buffer is
// cleared, and the per-frame caches are released once the simulation no longer needs them.
void ParticleSystem::Update2()
{
    if (m_State->numSubEmitterCommands > 0)
        PlaybackSubEmitterCommandBuffer();
    ClearSubEmitterCommandBuffer();
    CollisionModule::FreeCache(*m_State);
    ExternalForcesModule::FreeCache(*m_State);
    AddStagingBuffer();
    if (ParticleSystemRenderer* renderer = GetRenderer())
    {
        const float inf = std::numeric_limits<float>::infinity();
        // Starts inside out, with the minimum at plus infinity, so the first box merged in
        // replaces it completely.
        MinMaxAABB box(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
        ParticleSystemRenderer::CombineBoundsRec(*this, box, true);
        renderer->Update(AABB(box));
    }
}

void ParticleSystem::AddStagingBuffer()
{
    const size_t staged = m_StagingParticles.array_size();
    if (staged == 0)
        return;
    // Taken before the resize because the staged particles go behind the live ones: 100 live and 5
    // staged become 105, with the staged ones at 100 to 104.
    const size_t offset = m_Particles.array_size();
    m_Particles.array_resize(offset + staged);
    m_Particles.array_merge_preallocated(m_StagingParticles, offset, m_Particles.usesAxisOfRotation,
                                         m_Particles.numEmitAccumulators > 0);
    m_StagingParticles.array_resize(0);
}

// ---- Sub-emitter set-up and playback ----------------------------------------------------------------

int ParticleSystem::SetupSubEmitters()
{
    ParticleSystemState& state = *m_State;
    int total = 0;
    for (int type = 0; type < kSubEmitterTypeCount; ++type)
    {
        // The tables are emptied even when the module is disabled, so the state keeps no pointers
        // from an earlier frame.
        m_SubEmitterStorage[type].clear();
        state.subEmitters[type] = nullptr;
        state.numSubEmitters[type] = 0;
        if (!m_SubModule->GetEnabled())
            continue;
        ParticleSystem* systems[SubModule::kMaxPerType];
        const int count = m_SubModule->GetSubEmitterPtrsOfType(type, systems);
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& sub = *systems[i];
            ParticleSystemSubEmitterData data;
            data.emissionData = sub.m_EmissionModule.GetEmissionDataRef();
            data.startLifetime = sub.m_InitialModule.startLifetime.scalar;
            data.startDelay = sub.m_ReadOnlyState->startDelay;
            // A looping sub-emitter has no end, which the largest float stands for.
            data.lengthInSec =
                sub.m_ReadOnlyState->looping ? std::numeric_limits<float>::max() : sub.m_ReadOnlyState->lengthInSec;
            data.emitter = &sub;
            m_SubEmitterStorage[type].push_back(data);
            // From here on the child emits through its parent's commands. Its own emission is
            // stopped, and it cannot be simulated in closed form because its particles do not
            // follow from its own settings alone.
            sub.m_State->stopEmitting = true;
            sub.m_State->proceduralBlocked = true;
            sub.m_State->isSubEmitter = true;
        }
        // Taken after the last push_back, as growing the vector could move its storage and leave
        // the pointer dangling.
        state.subEmitters[type] = m_SubEmitterStorage[type].data();
        state.numSubEmitters[type] = count;
        total += count;
    }
    return total;
}

// Resets the vectors and the raw pointers into them together, so the state never points at cleared
// storage.
void ParticleSystem::ClearSubEmitterCommandBuffer()
{
    ParticleSystemState& state = *m_State;
    for (int type = 0; type < kSubEmitterTypeCount; ++type)
    {
        m_SubEmitterStorage[type].clear();
        state.subEmitters[type] = nullptr;
        state.numSubEmitters[type] = 0;
    }
    m_CommandStorage.clear();
    state.subEmitterCommands = nullptr;
    state.numSubEmitterCommands = 0;
    state.maxSubEmitterCommands = 0;
}

void ParticleSystem::PlaybackSubEmitterCommandBuffer()
{
    ParticleSystemState& state = *m_State;
    // The children are looked up again instead of being read from the tables of Update0. A command
    // whose type or index no longer fits is skipped.
    ParticleSystem* lists[kSubEmitterTypeCount][SubModule::kMaxPerType];
    int counts[kSubEmitterTypeCount];
    for (int type = 0; type < kSubEmitterTypeCount; ++type)
        counts[type] = m_SubModule->GetSubEmitterPtrsOfType(type, lists[type]);
    for (int i = 0; i < state.numSubEmitterCommands; ++i)
    {
        const SubEmitterEmitCommand& command = state.subEmitterCommands[i];
        if (command.subEmitterType < 0 || command.subEmitterType >= kSubEmitterTypeCount)
            continue;
        if (command.subEmitterIndex < 0 || command.subEmitterIndex >= counts[command.subEmitterType])
            continue;
        Emit(*lists[command.subEmitterType][command.subEmitterIndex], command, kParticleSystemEMDirect);
    }
    state.numSubEmitterCommands = 0;
}

// Estimates how many commands one sub-emitter could cause in this frame by adding up the particle
// count at each step. Deaths are ignored, so the count only grows during the run.
size_t ParticleSystem::CalculateMaximumSubEmitterEmitCount(float dt, bool fixedTimeStep)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& roState = *m_ReadOnlyState;
    const ParticleSystemEmissionState saved = state.emissionState;
    // The trial emission advances this local copy, so the system's real accumulators are not
    // consumed before the actual simulation.
    ParticleSystemEmissionState emission;
    size_t n = GetParticleCount();
    const float step = GetTimeStep(fixedTimeStep, dt);
    size_t result;
    if (step > dt || step < 1e-5f)
        result = n + 5;
    else
    {
        size_t total = 0;
        float elapsed = 0.0f;
        float from = state.time;
        // With dt 0.05 and a step of 0.02 this runs twice. Starting at 10 particles and emitting 3
        // per step, the total is 13 + 16 = 29, and the result is 29 + 5 + 16 = 50.
        for (float left = dt; left >= step; left -= step)
        {
            elapsed += step;
            float to = state.time + elapsed;
            float length = step;
            if (roState.looping)
                to = std::fmod(to, roState.lengthInSec);
            else
            {
                // The last step is shortened at the end of the system: with a length of 5, a step
                // of 0.02 from 4.99 emits for 0.01, and later steps have length 0. A looping
                // system wraps instead and keeps the full step.
                to = std::min(to, roState.lengthInSec);
                length = to - from;
            }
            if (m_EmissionModule.GetEnabled())
            {
                size_t amount = 0, rate = 0;
                EmissionModule::Emit(emission, amount, rate, m_EmissionModule.GetEmissionDataRef(),
                                     state.emitterVelocity, from, to, length, roState.lengthInSec);
                n += amount;
            }
            total += n;
            from = to;
        }
        result = total + 5 + n;
    }
    state.emissionState = saved;
    return result;
}

// ---- Sub-emitter emission into a system -------------------------------------------------------------

Matrix4x4f ParticleSystem::CalculateEmitMatrix(const Vector3f& position, const Vector3f& velocity)
{
    const float length = Magnitude(velocity);
    const Vector3f direction = length > 1e-5f ? velocity / length : Vector3f::zero;
    // Shifts the up hint away from the direction on the main axes: a velocity along z gets y as
    // up, and one along y gets z.
    const float t = std::fabs(direction.z);
    const Vector3f up(0.0f, t, 1.0f - t);
    Matrix3x3f rotation;
    Matrix4x4f matrix;
    // Without a usable speed, or when no rotation can be built, the particles start unrotated.
    if (length > 1e-5f && LookRotationToMatrix(direction, up, &rotation))
        matrix = Matrix4x4f(rotation);
    else
        matrix.SetIdentity();
    matrix.SetPosition(position);
    return matrix;
}

// Starts a command's particles in the target system and then ages them by the time the command
// spent waiting. In direct mode it writes to the live particles, so the target's job must not be
// running.
void ParticleSystem::Emit(ParticleSystem& system, const SubEmitterEmitCommand& command, ParticleSystemEmitMode mode)
{
    if (command.particlesToEmit < 1)
        return;
    const ParticleSystemReadOnlyState& roState = *system.m_ReadOnlyState;
    ParticleSystemState& state = *system.m_State;
    Matrix4x4f matrix = CalculateEmitMatrix(command.position, command.velocity);
    Vector3f velocity = command.velocity;
    if (roState.moveWithTransform)
    {
        // Commands are given in world space, while a system that moves with its transform keeps
        // its particles in local space. The velocity is converted as a direction, without the
        // translation.
        matrix = state.worldToLocal * matrix;
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }
    float time = command.time;
    if (roState.looping)
        time = std::fmod(time, roState.lengthInSec);

    ParticleSystemParticles& ps = mode == kParticleSystemEMDirect ? system.m_Particles : system.m_StagingParticles;
    const size_t before = ps.array_size();
    const size_t wanted = before + size_t(command.particlesToEmit);
    // The limit is raised to 0 before the conversion, as a negative value would turn into a huge
    // size. With a limit of 100 and 95 particles present, a command for 10 starts 5.
    const size_t newSize = std::min<size_t>(size_t(std::max(system.m_InitialModule.GetMaxNumParticles(), 0)), wanted);
    if (newSize <= before)
        return;
    ps.array_resize(newSize);
    // Starting at the old size restricts this to the new particles; the existing ones were already
    // updated by their own system.
    StartModules(system, roState, state, command.emissionState, velocity, matrix, ps, before, command.deltaTime, time,
                 size_t(command.particlesToEmitFloat), 0.0f);
    // A system that was empty may not be listed, and its new particles would then not be
    // simulated.
    if (before == 0 && system.GetParticleCount() + system.m_StagingParticles.array_size() > 0)
        system.KeepUpdating();
    TimeManager* timeManager = GetTimeManagerPtr();
    const float fixed = timeManager != nullptr ? timeManager->GetFixedDeltaTime() : 0.0f;
    // Guards the loop below, which would not end with a step of 0.
    if (fixed > 1e-4f)
    {
        // Catches up in whole fixed steps: 0.05 seconds at a step of 0.02 gives two updates, and
        // the remaining 0.01 is not simulated.
        float left = command.timeAlive;
        while (left >= fixed)
        {
            UpdateModulesIncremental(system, roState, state, ps, before, fixed);
            left -= fixed;
        }
    }
}

// ---- Class registration ------------------------------------------------------------------------------

namespace
{
// The shape module can emit from a mesh, so it has to hear when that mesh goes away. The cast
// holds because the handler is registered for this class ID.
void ParticleSystemDidDeleteMesh(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().DidDeleteMesh();
}

void ParticleSystemDidModifyMesh(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().DidModifyMeshData();
}
} // namespace

// Runs as the class's initialisation callback, and connects mesh deletion and mesh changes on the
// game object to the shape module.
void ParticleSystem::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kParticleSystemClassID, kDidDeleteMesh, &ParticleSystemDidDeleteMesh, 0);
    Velto::GameObject::RegisterMessageHandler(kParticleSystemClassID, kDidModifyMesh, &ParticleSystemDidModifyMesh, 0);
}

void RegisterClass_ParticleSystem()
{
    RegisterInitializeClassCallback(kParticleSystemClassID, &RegisterClassWithSuper<ParticleSystem>,
                                    &ParticleSystem::InitializeClass, nullptr, nullptr);
}

// ParticleSystem: the component that emits, simulates and keeps the particles of one effect. Its
// stored main settings and sixteen modules are applied in a fixed order; every playing system sits in
// one manager list that the frame update walks in two calls: BeginUpdateAll runs a main-thread phase
// per system and hands each simulation to the job scheduler, EndUpdateAll waits, finishes on the main
// thread, sends collision events and drops finished systems.
#pragma once

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/LookModules.h"
#include "Runtime/Graphics/ParticleSystem/Modules/MotionModules.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

// The largest value a curve can take (scalar included).
inline float MaxOfCurveValue(const MinMaxCurve& curve)
{
    const Vector2f range = curve.FindMinMax();
    return range.x > range.y ? range.x : range.y;
}

enum ParticleSystemEmitMode
{
    kParticleSystemEMDirect = 0,
    kParticleSystemEMStaging = 1,
};

class ParticleSystem : public Velto::Component
{
public:
    typedef Velto::Component Super;
    ParticleSystem(ObjectMemLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kParticleSystemClassID; }
    int GetClassIDVirtualInternal() const override { return kParticleSystemClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SmartReset() override;
    void Deactivate(Velto::DeactivateOperation operation) override;

    // ---- Playback ----
    void Play(bool autoPrewarm = true);
    void Stop();
    void Clear(bool updateRenderer = true);
    bool IsPlaying() const { return m_State->playing; }
    void KeepUpdating();
    size_t GetParticleCount() const { return m_Particles.array_size(); }
    ParticleSystemParticles& GetParticles(int = 0) { return m_Particles; }
    const ParticleSystemParticles& GetParticles(int = 0) const { return m_Particles; }
    ParticleSystemParticles& GetStagingParticles() { return m_StagingParticles; }
    void GetNumTiles(int& x, int& y) const;
    void SetUsesRotationalSpeed();
    void SetUsesAxisOfRotation();
    // Culling and catching up (ParticleSystemProcedural.cpp).
    void RendererBecameVisible();
    void RendererBecameInvisible();
    void Cull();
    // Advances the system at once by t and leaves it paused with its particles (restart: from its start).
    void Simulate(float t, bool restart);
    void AutoPrewarm();
    bool ComputePrewarmStartParameters(float& duration, float t);
    // Longest start lifetime along the sub-emitter chains below this system, each system visited once.
    float CalculateSubEmitterMaximumLifeTime(float lifetime) const;
    // The direct update on the calling thread (Update0, Update1, Update2 in a row).
    static void Update(ParticleSystem& system, float dt, bool fixedTimeStep, bool useProcedural, int rayBudget = 0);

    // The frame a sub-emission starts its particles in: turned towards the velocity with the up hint
    // (0, t, 1 - t), t = |direction.z|, placed at the position.
    static Matrix4x4f CalculateEmitMatrix(const Vector3f& position, const Vector3f& velocity);
    // Emits the particles of one sub-emitter command (mode 0 into the particles, 1 into staging).
    static void Emit(ParticleSystem& system, const SubEmitterEmitCommand& command, ParticleSystemEmitMode mode);

    // ---- Frame update (main thread) ----
    static void BeginUpdateAll();
    static void EndUpdateAll();
    // With an explicit frame delta time (the player loop passes the time manager's).
    static void BeginUpdateAll(float deltaTime);
    static void EndUpdateAll(float deltaTime);
    static void SyncJobs();
    // Whether the settings allow closed-form simulation (and so culling and fast prewarm).
    static bool DetermineSupportsProcedural(const ParticleSystem& system);
    static bool CheckSupportsProcedural(const ParticleSystem& system);

    // ---- Simulation (job thread, or the main thread for a direct update) ----
    void Update0(float dt, bool fixedTimeStep);
    static void Update1(ParticleSystem& system, ParticleSystemParticles& ps, float dt, bool fixedTimeStep,
                        bool useProcedural, int rayBudget = 0);
    void Update2();
    static float GetTimeStep(bool fixedTimeStep, float dt);
    static void Update1Incremental(ParticleSystem& system, const ParticleSystemReadOnlyState& roState,
                                   ParticleSystemState& state, ParticleSystemParticles& ps, size_t fromIndex,
                                   float dt, bool useProcedural);
    static void StartParticles(ParticleSystem& system, ParticleSystemParticles& ps, float t, float dt,
                               size_t rateSpreadCount, size_t amount, float remainingSteps);
    static void StartModules(ParticleSystem& system, const ParticleSystemReadOnlyState& roState,
                             ParticleSystemState& state, const ParticleSystemEmissionState& emissionState,
                             const Vector3f& emitterVelocity, const Matrix4x4f& matrix, ParticleSystemParticles& ps,
                             size_t fromIndex, float dt, float t, size_t rateSpreadCount, float remainingSteps);
    static void UpdateModulesIncremental(ParticleSystem& system, const ParticleSystemReadOnlyState& roState,
                                         ParticleSystemState& state, ParticleSystemParticles& ps, size_t fromIndex,
                                         float dt);
    static void UpdateModulesPreSimulationIncremental(ParticleSystem& system, const ParticleSystemReadOnlyState& roState,
                                                      ParticleSystemState& state, ParticleSystemParticles& ps,
                                                      size_t fromIndex, size_t toIndex, float dt);
    static void UpdateModulesPostSimulationIncremental(ParticleSystem& system,
                                                       const ParticleSystemReadOnlyState& roState,
                                                       ParticleSystemState& state, ParticleSystemParticles& ps,
                                                       size_t fromIndex, float dt);
    static void SimulateParticles(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                                  ParticleSystemParticles& ps, size_t fromIndex, float dt);
    // Closed form (ParticleSystemProcedural.cpp): a step's emission is remembered instead of started, and
    // the particles are rebuilt from the remembered emissions at once.
    static void StartParticlesProcedural(ParticleSystem& system, ParticleSystemParticles& ps, float t, float dt,
                                         size_t rateSpreadCount, size_t amount);
    static void UpdateProcedural(ParticleSystem& system, const ParticleSystemReadOnlyState& roState,
                                 ParticleSystemState& state, ParticleSystemParticles& ps);
    // The remembered emissions of the last closed-form simulation (tests read them).
    const std::vector<ParticleSystemEmitReplay>& GetEmitReplay() const { return m_EmitReplay; }
    // Render-time modules on copies: colour, size and sheet index of [fromIndex, toIndex).
    static void UpdateModulesNonIncremental(const ParticleSystem& system, const ParticleSystemParticles& ps,
                                            ParticleSystemParticlesTempData& temp, size_t fromIndex, size_t toIndex);
    static void UpdateBounds(const ParticleSystem& system, const ParticleSystemParticles& ps,
                             ParticleSystemState& state);

    void AddStagingBuffer();
    int SetupSubEmitters();
    void ClearSubEmitterCommandBuffer();
    void PlaybackSubEmitterCommandBuffer();
    size_t CalculateMaximumSubEmitterEmitCount(float dt, bool fixedTimeStep);

    // ---- Settings and state ----
    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return *m_ReadOnlyState; }
    ParticleSystemState& GetState() { return *m_State; }
    const ParticleSystemState& GetState() const { return *m_State; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    bool IsListed() const { return m_ManagerIndex >= 0; }

    InitialModule& GetInitialModule() { return m_InitialModule; }
    const InitialModule& GetInitialModule() const { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    const ShapeModule& GetShapeModule() const { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    const EmissionModule& GetEmissionModule() const { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    const VelocityModule& GetVelocityModule() const { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    const ForceModule& GetForceModule() const { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    const CollisionModule& GetCollisionModule() const { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }
    const SubModule& GetSubModule() const { return *m_SubModule; }

    // The renderer on the same game object, or null.
    class ParticleSystemRenderer* GetRenderer() const;

    static void InitializeClass();

    // The manager list (tests read it).
    static const std::vector<ParticleSystem*>& GetManagerSystems();
    // Frame-update statistics of the last step loop: steps taken and their length (tests read them).
    int GetLastStepCount() const { return m_LastStepCount; }
    float GetLastStepLength() const { return m_LastStepLength; }

    void AddToManager();
    void RemoveFromManager();

    // Called by the job: the system's own simulation for this frame.
    static void* UpdateFunction(void* userData);

    int m_RaysThisFrame = 0;
    int m_LastCollisionQuality = 0;
    int m_RaySkipInterval = 0;
    int m_RayCountdown = 0;
    float m_JobDeltaTime = 1.0f;

private:
    void Restart(bool autoPrewarm);

    ParticleSystemParticles m_Particles;
    ParticleSystemParticles m_StagingParticles;
    std::unique_ptr<ParticleSystemReadOnlyState> m_ReadOnlyState;
    std::unique_ptr<ParticleSystemState> m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    std::unique_ptr<SizeModule> m_SizeModule;
    std::unique_ptr<RotationModule> m_RotationModule;
    std::unique_ptr<ColorModule> m_ColorModule;
    std::unique_ptr<UVModule> m_UVModule;
    std::unique_ptr<VelocityModule> m_VelocityModule;
    std::unique_ptr<ForceModule> m_ForceModule;
    std::unique_ptr<ExternalForcesModule> m_ExternalForcesModule;
    std::unique_ptr<ClampVelocityModule> m_ClampVelocityModule;
    std::unique_ptr<SizeBySpeedModule> m_SizeBySpeedModule;
    std::unique_ptr<RotationBySpeedModule> m_RotationBySpeedModule;
    std::unique_ptr<ColorBySpeedModule> m_ColorBySpeedModule;
    std::unique_ptr<CollisionModule> m_CollisionModule;
    std::unique_ptr<SubModule> m_SubModule;

    // Storage behind the state's per-frame sub-emitter tables, command buffer and plane array.
    std::vector<ParticleSystemSubEmitterData> m_SubEmitterStorage[kSubEmitterTypeCount];
    std::vector<SubEmitterEmitCommand> m_CommandStorage;
    std::vector<ParticleSystemCollisionPlane> m_PlaneStorage;
    std::vector<ParticleSystemExternalForce> m_ForceStorage;

    // The renderer's stretch settings as the last main-thread phase saw them: the bounds, computed in the
    // job, read these instead of the game object's component list.
    bool m_BoundsStretched = false;
    float m_BoundsVelocityScale = 0.0f;
    std::vector<ParticleSystemEmitReplay> m_EmitReplay;
    float m_BoundsLengthScale = 0.0f;

    int m_ManagerIndex = -1;
    int m_LastStepCount = 0;
    float m_LastStepLength = 0.0f;

    friend class CollisionModule;
};

// The quality level's world-collision ray budget for particles, answered by the settings module.
class ParticleSettingsQuery
{
public:
    virtual ~ParticleSettingsQuery() {}
    virtual int GetParticleRaycastBudget() = 0;
};
ParticleSettingsQuery* GetParticleSettingsQuery();
void SetParticleSettingsQuery(ParticleSettingsQuery* query);

// Installs a job scheduler for particle updates only (tests and benchmarks; null: the engine's).
void SetParticleJobScheduler(class JobScheduler* scheduler);

void RegisterClass_ParticleSystem();

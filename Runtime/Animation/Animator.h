// Animator: animates a game object hierarchy with a controller asset and an optional avatar. It turns the
// two baked constants into its own run-time records (the data set), joins the animator manager, watches
// the renderers below it to skip the pose write while none is visible, and answers the skeleton queries
// of skinned meshes through the animation interface.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/kinemor/animation/AvatarEvaluation.h"
#include "Runtime/kinemor/memory/Allocator.h"

class AvatarPlayback;
class Renderer;
class Transform;
struct AnimationSetBindings;
namespace VeltoEngine
{
namespace Animation
{
struct AnimatorGenericBindingConstant;
struct AvatarBindingConstant;
} // namespace Animation
} // namespace VeltoEngine

class Animator : public Behaviour
{
public:
    typedef Behaviour Super;

    enum CullingMode
    {
        kCullAlwaysAnimate = 0,
        kCullBasedOnRenderers = 1,
    };
    // What a parameter write did.
    enum GetSetValueResult
    {
        kParameterMatchesType = 0,
        kParameterMismatchFailure = 1,
        kParameterDoesNotExist = 2,
        kAnimatorNotInitialized = 3,
        kParameterIsControlledByCurve = 4,
        kAnimatorInPlaybackMode = 5,
    };
    enum UpdateMode
    {
        kUpdateNormal = 0,
        kUpdatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };

    struct KinemorDataSet
    {
        kinemor::animation::AvatarConstant* m_AvatarConstant = nullptr;
        kinemor::animation::AvatarInput* m_AvatarInput = nullptr;
        kinemor::animation::AvatarOutput* m_AvatarOutput = nullptr;
        kinemor::animation::AvatarMemory* m_AvatarMemory = nullptr;
        kinemor::animation::AvatarWorkspace* m_AvatarWorkspace = nullptr;
        const kinemor::animation::ControllerConstant* m_ControllerConstant = nullptr;
        kinemor::animation::AnimationSetMemory* m_AnimationSetMemory = nullptr;
        VeltoEngine::Animation::AnimatorGenericBindingConstant* m_GenericBindings = nullptr;
        VeltoEngine::Animation::AvatarBindingConstant* m_AvatarBindings = nullptr;
        AnimationSetBindings* m_AnimationSetBindings = nullptr;  // owned by the controller
        uint64_t m_AvatarMemorySize = 0;  // 0 while the avatar memory is separate records; else its blob size
        bool m_OwnsAvatarConstant = false;
    };

    Animator(ObjectMemLabel label, ObjectCreationMode mode);
    ~Animator() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kAnimatorClassID; }
    int GetClassIDVirtualInternal() const override { return kAnimatorClassID; }

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    void Reset() override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    virtual void TransformChanged(int changeMask);

    // ---- Data set ----
    void CreateObject();
    void ClearObject();
    // Builds the data set when it is missing; whether it is now complete and can be evaluated.
    bool Prepare();
    bool IsPrepared() const;
    bool IsValid() const { return m_Controller.GetInstanceID() != 0; }
    RuntimeAnimatorController* GetRuntimeAnimatorController() const { return m_Controller; }
    Avatar* GetAvatar() const { return m_Avatar; }
    const kinemor::animation::AvatarConstant* GetAvatarConstant();
    bool IsHuman() const;
    Transform& GetAvatarRoot();
    const kinemor::skeleton::SkeletonPose* GetGlobalSpaceSkeletonPose() const;
    // World matrices of the given nodes: of the evaluated global pose, else of the default pose placed at
    // the game object's transform; false without an avatar skeleton.
    bool CalculateWorldSpaceMatrices(Matrix4x4f* outMatrices, const uint16_t* indices, int count);
    static void PoseNodeMatrix(const ::math::xform& x, Matrix4x4f& out);
    bool SupportsOnAnimatorMove() const;
    const KinemorDataSet& GetDataSet() const { return m_DataSet; }
    KinemorDataSet& GetDataSetInternal() { return m_DataSet; }
    kinemor::memory::Allocator& GetAllocator() { return m_Allocator; }

    // ---- Stored fields ----
    void SetAvatar(Avatar* avatar);
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
    {
        SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(controller));
    }
    void SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController> controller);
    PPtr<Avatar> GetAvatarReference() const { return m_Avatar; }
    PPtr<RuntimeAnimatorController> GetControllerReference() const { return m_Controller; }
    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode) { m_CullingMode = mode; }
    int GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }
    float GetSpeed() const { return m_Speed; }

    // ---- Manager and culling ----
    int GetManagerIndex() const { return m_ManagerIndex; }
    int GetFixedManagerIndex() const { return m_FixedManagerIndex; }
    void SetManagerIndexInternal(int index) { m_ManagerIndex = index; }
    void SetFixedManagerIndexInternal(int index) { m_FixedManagerIndex = index; }
    void UpdateInManager();
    // Lets the next Prepare try the controller half again.
    void ForgetControllerFailure() { m_ControllerSetupFailed = false; }
    bool IsVisible() const { return m_Visible; }
    void OnAddComponent(Velto::Component* component);
    void InitializeVisibilityCulling();
    void SetVisibleRenderers(bool visible);
    bool IsAnyRendererVisible() const;
    void RecomputeContainedRenderersRecurse(Transform& transform);
    void ClearContainedRenderers();
    const dynamic_array<Renderer*>& GetContainedRenderers() const { return m_ContainedRenderers; }
    static void AnimatorVisibilityCallback(void* userData, void* sender, int eventType);

    // The update pipeline over a list of animators: the forward-kinematics/move half and the
    // retarget/IK/write half. Its steps belong to the pipeline that drives the chain; until it is in place
    // neither half evaluates anything.
    static void UpdateAvatars(Animator* const* animators, size_t count, float deltaTime, bool doFKMove,
                              bool doRetargetIKWrite, float unscaledDeltaTime);
    // The per-frame step of this animator alone; the behaviour's parameterless Update stays visible.
    using Behaviour::Update;
    void Update(float deltaTime);
    // Tests: the scheduler the pipeline's job groups go to (set false: the engine's); null runs every job on
    // the calling thread.
    static void SetJobSchedulerForTests(class JobScheduler* scheduler, bool set);
    enum PipelineStep
    {
        kPipelineWrite = 0,      // a write job that wrote
        kPipelineWriteBack = 1,  // the main-thread write-back
    };
    typedef void PipelineObserver(Animator& animator, PipelineStep step);
    // Tests: called at the steps above (the write step from job threads).
    static void SetPipelineObserver(PipelineObserver* observer);
    // What a pipeline step run in a job needs of the frame.
    struct FrameTimes
    {
        float deltaTime;
        float unscaledDeltaTime;
        bool playing;
        // Set by a write job that left its animator's write-back to the main thread.
        std::atomic<bool>* writeBackLeft = nullptr;
        // The FK jobs also take the move step (of animators whose move step only follows the transform).
        bool moveInJobs = false;
        // The FK jobs also write (and take the write-back of) the animators the write half would write.
        bool writesInJobs = false;
    };
    typedef void (*JobStep)(Animator& animator, const FrameTimes& times);
    // Job entry points: each runs its step on the animator it is given.
    static void* FKStepStatic(void* animator);
    static void* RetargetStepStatic(void* animator);
    static void* AvatarIKAndEndStepStatic(void* animator);
    static void* AvatarWriteStepStatic(void* animator);
    bool HasRootMotion() const;
    Vector3f GetDeltaPosition() const { return m_DeltaPosition; }
    Quaternionf GetDeltaRotation() const { return m_DeltaRotation; }
    Vector3f GetPivotPosition() const { return m_PivotPosition; }
    Vector3f GetTargetPosition() const { return m_TargetPosition; }
    Quaternionf GetTargetRotation() const { return m_TargetRotation; }
    void SetSpeed(float speed) { m_Speed = speed; }
    void SetFireEvents(bool fire) { m_FireEvents = fire; }

    // ---- State control and queries ----
    void GotoState(int layer, int stateID, float normalizedTime, float transitionDuration, float transitionTime);
    struct AnimatorStateInfo
    {
        int32_t m_Name;
        int32_t m_Path;
        float m_NormalizedTime;
        float m_Length;
        int32_t m_Tag;
        int32_t m_Loop;
    };
    bool GetAnimatorStateInfo(int layer, bool current, AnimatorStateInfo& info);
    bool IsInTransitionInternal(int layer);
    bool ValidateLayerIndex(int layer);
    GetSetValueResult SetValue(uint32_t id, bool value);
    GetSetValueResult SetTrigger(int id) { return SetValue(static_cast<uint32_t>(id), true); }
    GetSetValueResult ResetTrigger(int id) { return SetValue(static_cast<uint32_t>(id), false); }
    static bool GetLayerAndStateIndex(const kinemor::animation::ControllerConstant* controller, uint32_t id,
                                      int& outLayer, int& outStateIndex);

    // ---- Target matching (the request fields are set directly; nothing here starts a match) ----
    void TargetMatch();
    bool ShouldInterruptMatchTarget();
    bool IsInMatchTargetState();
    struct MatchTargetRequest
    {
        float startTime;
        int32_t stateID;
        Vector3f position;
        Quaternionf rotation;
        Vector3f positionWeight;
        float rotationWeight;
    };
    void SetMatchTargetRequestInternal(const MatchTargetRequest& request);
    float GetMatchStartTime() const { return m_MatchStartTime; }
    int GetMatchStateID() const { return m_MatchStateID; }

    // ---- Recording and playback ----
    int GetRecorderMode() const { return m_RecorderMode; }
    void SetRecorderModeInternal(int mode) { m_RecorderMode = mode; }
    bool IsPlayingBack() const { return m_RecorderMode == 1 || (m_RecorderMode == 2 && m_Speed < 0); }
    // The frame store, made on first use with no frame storage set up (capacity -1).
    AvatarPlayback& GetAvatarPlayback();
    void Record(float deltaTime);
    void PrepareForPlayback();
    void SetPlaybackTimeInternal(float time);
    float GetPlaybackDeltaTime() const { return m_PlaybackDeltaTime; }
    float GetPlaybackTime() const { return m_PlaybackTime; }

private:
    void SetupAvatarKinemorDataSet(const kinemor::animation::AvatarConstant* constant);
    void SetupControllerKinemorDataSet(const kinemor::animation::ControllerConstant* constant,
                                       AnimationSetBindings* bindings);
    void SetAvatarXFromTransform(int changeMask);
    void InitStep(float deltaTime);
    void FKStep();
    void RetargetStep();
    void AvatarIKAndEndStep();
    void AvatarWriteStep();
    void FireAnimationEvents();
    void ApplyOnAnimatorMove();
    void ApplyBuiltinRootMotion();
    bool ApplyOnAnimatorIK(int layer);
    void WriteBackMainThread();
    static void PrefetchForWriteBack(const Animator& animator);
    bool WriteBackMayRunInJob();
    bool FindWriteBackMayRunInJob();
    void WriteBackInJob(const FrameTimes& times);
    static void WriteBackLeftOnes(const dynamic_array<Animator*>& list, const std::atomic<bool>& anyLeft, float deltaTime,
                                  float unscaledDeltaTime, bool playing);
    bool MoveStepOnlyFollowsTransform() const;
    void FollowTransform(const Transform& transform);

    int32_t m_ManagerIndex = -1;
    int32_t m_FixedManagerIndex = -1;
    bool m_Visible = false;
    int32_t m_CullingMode = kCullAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateNormal;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    KinemorAllocator m_Allocator{kMemAnimation};
    KinemorDataSet m_DataSet;
    Vector3f m_DeltaPosition = Vector3f(0, 0, 0);
    Quaternionf m_DeltaRotation = Quaternionf::identity();
    Vector3f m_PivotPosition = Vector3f(0, 0, 0);
    Vector3f m_TargetPosition = Vector3f(0, 0, 0);
    Quaternionf m_TargetRotation;
    float m_MatchStartTime = -1;
    int32_t m_MatchStateID = -1;
    Vector3f m_MatchPosition = Vector3f(0, 0, 0);
    Quaternionf m_MatchRotation = Quaternionf::identity();
    Vector3f m_MatchPositionWeight = Vector3f(1, 1, 1);
    float m_MatchRotationWeight = 0;
    bool m_ApplyRootMotion = true;
    float m_Speed = 1;
    bool m_FireEvents = true;
    dynamic_array<Renderer*> m_ContainedRenderers{kMemDynamicArray};
    UserListNode m_AvatarUser{this};
    UserListNode m_ControllerUser{this};
    int32_t m_RecorderMode = 0;
    float m_PlaybackDeltaTime = 0;
    float m_PlaybackTime = 0;
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_HasTransformHierarchy = true;
    // Mend: a controller reference that did not resolve is not retried on every Prepare (which rebuilt the
    // avatar half several times a frame); a modify message, a load or a new reference clears this.
    bool m_ControllerSetupFailed = false;
    AvatarPlayback* m_AvatarPlayback = nullptr;
    // The game object's transform, which the write jobs leave to root motion.
    Transform* m_AvatarTransform = nullptr;
    // Whether the write-back may run in the write job, as found at hierarchy version m_WriteInJobCheckedAt
    // (0: not looked at since the data set was made); the version a listing last saw while that was stale.
    uint64_t m_WriteInJobCheckedAt = 0;
    uint64_t m_WriteInJobSeenAt = 0;
    bool m_WriteInJobHolds = false;
    bool m_WriteBackLeft = false;
};

void RegisterClass_Animator();

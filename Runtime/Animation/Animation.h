// Animation: the legacy animation component. It keeps one state per clip of its clip list, plays,
// cross-fades and queues them by name, advances the enabled ones every update, and blends the curves of
// all weighted states into the transforms and properties the binder resolved below its game object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/Behaviour.h"

class Animation;
class Renderer;

// A link of one of the animation manager's lists; a node whose previous link is null is in none.
struct AnimationListNode
{
    AnimationListNode* prev = nullptr;
    AnimationListNode* next = nullptr;
    Animation* owner = nullptr;

    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
    void InsertBefore(AnimationListNode& next);
};

class Animation : public Behaviour
{
public:
    typedef Behaviour Super;
    typedef std::vector<AnimationState*> AnimationStates;
    typedef std::vector<PPtr<AnimationClip>> Animations;

    // Play modes: only bit value 4 is tested; 1 queues the state instead (play by name or state).
    enum { kStopSameLayer = 0, kPlayQueued = 1, kStopAll = 4 };
    enum { kCullAlways = 0, kCullBasedOnRenderers = 1 };
    enum { kMaxActiveStates = 32 };
    // Rebuild flags.
    enum { kRebindCurves = 1, kResortStates = 2 };

    struct QueuedAnimation
    {
        int32_t playMode;
        int32_t queueMode;  // always 0 in the queue
        float fadeLength;
        AnimationState* state;
    };

    Animation(ObjectMemLabel label, ObjectCreationMode mode);
    ~Animation() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kAnimationClassID; }
    int GetClassIDVirtualInternal() const override { return kAnimationClassID; }

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- playing ----
    // The default clip; false without one or when no state plays it.
    bool Play(int mode);
    // Mode 1 queues, any other cross-fades with length 0; true even for an unknown name.
    bool Play(const std::string& name, int mode);
    void Play(AnimationState& state, int mode);
    void CrossFade(const std::string& name, float fadeLength, int mode);
    void CrossFade(AnimationState& state, float fadeLength, int mode, bool clearQueue);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    void Stop();
    bool IsPlaying();
    bool IsPlaying(const std::string& name);
    AnimationState* GetState(const std::string& name);
    AnimationState* GetState(AnimationClip* clip);

    void BuildAnimationStates();
    // The current pose of all states without advancing time.
    void Sample();
    // One update at the given global time.
    void UpdateAnimation(double time);
    // The current pose through the chosen blend (the optimized one still falls back beyond 32 active
    // states); benchmarks compare the two on the same data.
    void SampleWithBlend(bool generic);

    // ---- culling ----
    void RecomputeContainedRenderers();
    void CheckRendererVisibleState();
    void SetVisibleInternal(bool visible);
    static void AnimationVisibilityCallback(void* userData, void* sender, int eventType);

    // ---- fields ----
    AnimationClip* GetClip() const { return m_Animation.Resolve(); }
    void SetClip(AnimationClip* clip) { m_Animation = PPtr<AnimationClip>(clip); }
    Animations& GetClips() { return m_Animations; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type);
    bool IsVisible() const { return m_Visible; }

    // ---- inspection ----
    AnimationStates& GetStates() { return m_AnimationStates; }
    int GetStateCount() { BuildAnimationStates(); return static_cast<int>(m_AnimationStates.size()); }
    const BoundCurves& GetBoundCurves() const { return m_BoundCurves; }
    const TransformRoots& GetAnimatedRoots() const { return m_AnimatedRoots; }
    int GetAnimatedTransformMask() const { return m_AnimatedTransformMask; }
    const std::vector<Renderer*>& GetContainedRenderers() const { return m_ContainedRenderers; }
    const std::vector<QueuedAnimation>& GetQueue() const { return m_Queued; }
    int GetActiveStateCount() const { return m_ActiveStateCount; }
    // Which blend the last sample took: true for the generic one.
    bool LastBlendWasGeneric() const { return m_LastBlendGeneric; }
    AnimationListNode& GetManagerNode() { return m_ManagerNode; }

private:
    AnimationState* CloneAnimation(AnimationState& state);
    bool GetClipLegacyWarning(AnimationClip& clip);
    bool HasState(const AnimationState& state) const;
    void UpdateQueuedAnimations(bool& needsSample);
    void SampleInternal(bool forceGeneric = false);
    bool ValidateBoundCurves();
    void RebuildStateForEverything();
    void SortAnimationStates();
    bool RebuildBoundStateMask();
    void BlendOptimized();
    void BlendGeneric();
    // Writes one slot's blended value; contributing states and their weights given.
    void BlendSlot(BoundCurveDeprecated& slot, int slotIndex, AnimationState* const* states, const float* weights,
                   int count, Object*& awakeTarget);
    void SendTransformChangedToCachedTransform();
    void ClearContainedRenderers();
    void RecomputeContainedRenderersRecurse(Transform& transform);
    void RemoveContainedRenderer(Renderer* renderer);
    void ReleaseAnimationStates();

    PPtr<AnimationClip> m_Animation;
    Animations m_Animations;
    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = 0;

    TransformRoots m_AnimatedRoots;
    int m_AnimatedTransformMask = 0;
    std::vector<Renderer*> m_ContainedRenderers;
    BoundCurves m_BoundCurves;
    AnimationStates m_AnimationStates;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int m_ActiveStateCount = 0;
    uint32_t m_DirtyMask = 0;
    AnimationListNode m_ManagerNode;
    std::vector<QueuedAnimation> m_Queued;
    bool m_Visible = false;
    bool m_LastBlendGeneric = false;
    std::vector<float> m_ScratchWeights;
    std::vector<AnimationState*> m_ScratchStates;
};

void RegisterClass_Animation();
// The animation module's classes in its registration order (the component, the clip, the avatar and the
// motion base); the player's class list names only the component and the avatar, so tests and tools call this.
void RegisterAnimationClasses();

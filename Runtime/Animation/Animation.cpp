// Animation: states and their building, playing, cross-fading and queueing, the update, the stored
// layout, manager membership, culling and the life cycle. Rebinding and blending are in AnimationBlend.cpp.
//
// Sections: manager link · life cycle · stored layout · states · playing · update · culling · registration
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <limits>

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Keeps a set of animation states built from the component's clips and decides which are enabled
// and with what weight. The states are built on first use; playing ends in CrossFade, either at
// once or later through a queue of clones. AddToManager links the component into an update list
// according to its activity, visibility and states. UpdateAnimation advances the states, deletes
// those marked for removal, starts queued ones that are due and samples the result.
// m_AnimationStates owns the states while m_Queued only points to them, so a state must leave the
// queue before it is deleted.
constexpr uint32_t kMetaNotEditable = 2048;
const char* const kQueuedCloneSuffix = " - Queued Clone";

// Without a time manager the time is 0, so states can still be built and cloned.
double ActiveTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetCurTime() : 0.0;
}

void LogNotFound(const std::string& name, int instanceID)
{
    VELTO_LOG(Format("The animation state %s could not be played because it couldn't be found!\nPlease attach an "
                     "animation clip with the name '%s' or call this function only for existing animations.",
                     name.c_str(), name.c_str()),
              kError, instanceID);
}

// Unlike LogNotFound, which reports a failed lookup by name, this is for a state object that
// exists but is not in this component's list.
void LogNotAttached(const std::string& name, int instanceID)
{
    VELTO_LOG(Format("The animation state %s could not be played because it is not attached to the animation "
                     "component!\nYou have to provide an animation state that is attached to the same animation "
                     "component.",
                     name.c_str()),
              kError, instanceID);
}
} // namespace

// ---- manager link ---------------------------------------------------------------------------------

void AnimationListNode::RemoveFromList()
{
    if (!IsInList())
        return;
    prev->next = next;
    next->prev = prev;
    // Null links mark the node as being in no list, so a second removal does nothing.
    prev = next = nullptr;
}

void AnimationListNode::InsertBefore(AnimationListNode& position)
{
    // Leaving the old list first keeps a node in one list at most. The position must be a linked
    // node other than this one, because its prev is followed below.
    RemoveFromList();
    next = &position;
    prev = position.prev;
    prev->next = this;
    position.prev = this;
}

// ---- life cycle -----------------------------------------------------------------------------------

Animation::Animation(ObjectMemLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_BoundCurves(kMemAnimation)
{
    m_ManagerNode.owner = this;
}

Animation::~Animation()
{
    // Unlinking and unregistering come first: the manager's list and the renderers' events both
    // hold pointers to this object and would otherwise reach it after its end.
    m_ManagerNode.RemoveFromList();
    ClearContainedRenderers();
    ReleaseAnimationStates();
    m_BoundCurves.clear();
}

void Animation::ReleaseAnimationStates()
{
    for (AnimationState* state : m_AnimationStates)
        delete state;
    m_AnimationStates.clear();
    // Queue entries point to states deleted just above, so they are dropped without a delete of
    // their own.
    m_Queued.clear();
    m_ActiveStateCount = 0;
}

void Animation::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ClearContainedRenderers();
    // With no states yet there is nothing to cull; BuildAnimationStates collects the renderers
    // once it has made some.
    if (m_CullingType == kCullBasedOnRenderers && !m_AnimationStates.empty())
        RecomputeContainedRenderers();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    // Mask 13 accepts the mode bits 1, 4 and 8, so a mode of 2 alone does not start playback.
    if (m_PlayAutomatically && (mode & 13) != 0 && gameObject && gameObject->IsActive() && IsWorldPlaying())
        Play(kStopAll);
}

void Animation::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Operation 1 ends here and leaves the states playing and the curves bound.
    if (operation == 1)
        return;
    Stop();
    if (!m_BoundCurves.empty())
    {
        m_BoundCurves.clear();
        // The bindings were just dropped, so the flag asks for new ones before the states are
        // applied again.
        m_DirtyMask |= kRebindCurves;
    }
}

void Animation::AddToManager()
{
    // Starting from an unlinked node makes this call a full re-evaluation: a component that no
    // longer qualifies simply stays out, and one that does cannot be linked twice.
    m_ManagerNode.RemoveFromList();
    AnimationManager* manager = GetAnimationManager();
    if (manager == nullptr)
        return;
    Velto::GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    if (IsWorldPlaying())
    {
        // While the world plays, all of these must hold; the physics flag then picks the fixed
        // list or the frame list. Otherwise being active is enough, and the frame list is used in
        // either case.
        if (GetEnabled() && (m_CullingType == kCullAlways || m_Visible) && active && !m_AnimationStates.empty())
            (m_AnimatePhysics ? manager->GetFixedList() : manager->GetFrameList()).push_back(m_ManagerNode);
    }
    else if (active)
        manager->GetFrameList().push_back(m_ManagerNode);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    // A linked component moves to the list that matches the new flag. An unlinked one needs
    // nothing, since AddToManager reads the flag when it links.
    if (m_ManagerNode.IsInList())
        AddToManager();
}

void Animation::SetCullingType(int type)
{
    m_CullingType = type;
    ClearContainedRenderers();
    // Recomputing ends in SetVisibleInternal, which renews the manager link itself while the world
    // plays, so only the other branch calls AddToManager.
    if (m_CullingType == kCullBasedOnRenderers && !m_AnimationStates.empty())
        RecomputeContainedRenderers();
    else if (GetEnabled())
        AddToManager();
}

// ---- stored layout --------------------------------------------------------------------------------

template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of the calls below is the stored layout, so moving, adding or removing one changes
    // how existing data is read.
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kMetaNotEditable);
    transfer.Transfer(m_Animations, "m_Animations", kMetaNotEditable);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kMetaNotEditable);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    // Pads after the two flags, so that the culling type starts on an aligned position.
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if constexpr (TransferFunction::IsReading())
    {
        // The old visibility-based modes are the renderer-based one.
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kCullBasedOnRenderers;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Animation)

// ---- states ---------------------------------------------------------------------------------------

bool Animation::GetClipLegacyWarning(AnimationClip& clip)
{
    // Only animation type 1 can be played by this component; clips of another type are reported
    // and left out by BuildAnimationStates.
    if (clip.GetAnimationType() == 1)
        return true;
    VELTO_LOG(Format("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                     clip.GetName(), GetName()),
              kScriptingWarning, clip.GetInstanceID());
    return false;
}

void Animation::BuildAnimationStates()
{
    // Callers may run this before each lookup, as it returns at once when states exist. If no clip
    // qualifies, the list stays empty and the next call tries again.
    if (!m_AnimationStates.empty() || m_Animations.empty())
        return;
    ReleaseAnimationStates();
    m_AnimationStates.reserve(m_Animations.size());
    const double now = ActiveTime();
    for (const PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* clip = entry.Resolve();
        if (clip == nullptr || !GetClipLegacyWarning(*clip))
            continue;
        AnimationState* state = new AnimationState();
        // A clip's own wrap mode wins; 0 means it has none, and the component's setting is used.
        state->Init(clip->GetName(), clip, now, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
        m_AnimationStates.push_back(state);
    }
    if (m_CullingType == kCullBasedOnRenderers)
        RecomputeContainedRenderers();
    m_DirtyMask |= kRebindCurves;
    // AddToManager refuses a component without states while the world plays, so the link can be
    // made only now.
    AddToManager();
}

bool Animation::HasState(const AnimationState& state) const
{
    // Compares addresses, so a state of the same name on another component does not count.
    return std::find(m_AnimationStates.begin(), m_AnimationStates.end(), &state) != m_AnimationStates.end();
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(AnimationClip* clip)
{
    BuildAnimationStates();
    // A queued clone shares its source's clip, so the first match in the current order is
    // returned.
    for (AnimationState* state : m_AnimationStates)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

AnimationState* Animation::CloneAnimation(AnimationState& source)
{
    BuildAnimationStates();
    if (!HasState(source))
    {
        LogNotAttached(source.GetName(), GetInstanceID());
        return nullptr;
    }
    AnimationState* clone = new AnimationState();
    // A clone of "Walk" is named "Walk - Queued Clone". The parent name set next lets
    // IsPlaying("Walk") find it.
    clone->Init(source.GetName() + kQueuedCloneSuffix, source.GetClip(), ActiveTime(), source.GetWrapMode(), true);
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->SetClonedCurves(source);
    // Drops any flags raised while setting up the clone, so the next update does not merge them
    // into m_DirtyMask; only the new order is requested below.
    clone->ClearDirtyMask();
    m_AnimationStates.push_back(clone);
    m_DirtyMask |= kResortStates;
    return clone;
}

// ---- playing --------------------------------------------------------------------------------------

bool Animation::Play(int mode)
{
    AnimationClip* clip = m_Animation.Resolve();
    if (clip == nullptr)
        return false;
    AnimationState* state = GetState(clip);
    if (state == nullptr)
    {
        VELTO_LOG("Default clip could not be found in attached animations list.", kLog, GetInstanceID());
        return false;
    }
    Play(*state, mode);
    return true;
}

bool Animation::Play(const std::string& name, int mode)
{
    // The three zeros mean no fade, wait in the queue, and affect only the state's own layer once
    // it starts.
    if (mode == kPlayQueued)
        QueueCrossFade(name, 0, 0, 0);
    else
        CrossFade(name, 0, mode);
    return true;
}

void Animation::Play(AnimationState& state, int mode)
{
    if (mode == kPlayQueued)
        QueueCrossFade(state, 0, 0, 0);
    else
        CrossFade(state, 0, mode, true);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, GetInstanceID());
        return;
    }
    CrossFade(*state, fadeLength, mode, true);
}

// Enables the target and brings its weight to 1 while the others it covers go to 0. With a fade of
// 0.3 on layer 0, the target rises over 0.3, other layer 0 states fall over the same time, and
// layer 1 is left alone unless the mode has kStopAll. Fades of 0.001 or less switch at once.
void Animation::CrossFade(AnimationState& target, float fadeLength, int mode, bool clearQueue)
{
    const bool fade = fadeLength > 0.001f;
    const bool allLayers = (mode & kStopAll) != 0;
    bool found = false;
    for (AnimationState* state : m_AnimationStates)
    {
        if (state->GetLayer() != target.GetLayer() && !allLayers)
            continue;
        if (state == &target)
        {
            found = true;
            state->SetEnabled(true);
            if (fade)
                state->SetWeightTarget(1, fadeLength, false);
            else
                state->SetWeightTargetImmediate(1, false);
            state->SetupFadeout(fadeLength);
        }
        else if (fade)
            state->SetWeightTarget(0, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeight(0);
        }
    }
    // Playing something directly cancels what was queued for the same layers.
    // UpdateQueuedAnimations passes false, because starting one entry must not discard those
    // behind it.
    if (clearQueue)
    {
        for (size_t i = 0; i < m_Queued.size();)
        {
            AnimationState* queued = m_Queued[i].state;
            if (queued->GetLayer() == target.GetLayer() || allLayers)
            {
                queued->Stop();
                // Only marks the clone: UpdateAnimation deletes it later, so this stays valid when
                // an event handler calls it during that walk. The queue entry goes now, and i
                // stays put because the next entry moves into its place.
                queued->MarkForRemoval();
                m_Queued.erase(m_Queued.begin() + static_cast<std::ptrdiff_t>(i));
            }
            else
                ++i;
        }
    }
    // A target outside the list was never reached by the walk, so it has not been enabled.
    if (!found)
        LogNotAttached(target.GetName(), GetInstanceID());
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogNotFound(name, GetInstanceID());
        return nullptr;
    }
    return QueueCrossFade(*state, fadeLength, queueMode, playMode);
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    // A clone is played rather than the state itself, so the same animation can be queued while it
    // is still running. It belongs to m_AnimationStates, so the caller must not delete the
    // returned pointer.
    AnimationState* clone = CloneAnimation(state);
    if (clone == nullptr)
        return nullptr;
    clone->SetQueuedClone();
    // Any queue mode but 0 starts the clone now. It is not in m_Queued at that point, so clearing
    // the queue does not remove it.
    if (queueMode != 0)
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_Queued.push_back({playMode, 0, fadeLength, clone});
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_AnimationStates)
        state->Stop();
    // Clones that never started go at the next update, as a cross-fade's queue clearing does; kept,
    // repeated queue-then-stop would grow the state list without bound.
    for (QueuedAnimation& queued : m_Queued)
        queued.state->MarkForRemoval();
    m_Queued.clear();
}

bool Animation::IsPlaying()
{
    for (AnimationState* state : m_AnimationStates)
        if (state->IsEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name)
{
    for (AnimationState* state : m_AnimationStates)
    {
        if (!state->IsEnabled())
            continue;
        // A running clone counts as its source, so a name stays "playing" when its queued copy
        // takes over.
        if (state->GetName() == name || (state->IsClone() && state->GetParentName() == name))
            return true;
    }
    return false;
}

// ---- update ---------------------------------------------------------------------------------------

void Animation::UpdateAnimation(double time)
{
    // States that ended during this update. They are sampled once more below, so that their last
    // pose is applied.
    std::vector<AnimationState*> stopped;
    stopped.reserve(m_AnimationStates.size());
    bool needsSample = false;
    // By index: event handlers may queue new states while the walk runs.
    for (size_t i = 0; i < m_AnimationStates.size();)
    {
        AnimationState* state = m_AnimationStates[i];
        if (state->IsEnabled() && state->UpdateAnimationState(time, *this) && !state->ShouldRemove())
            stopped.push_back(state);
        if (state->GetClip() && state->IsEnabled() && state->GetWeight() > 0.0001f)
            needsSample = true;
        // Collects what each state changed, so that a single sample at the end deals with all of
        // it.
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->ShouldRemove())
        {
            // All other pointers to the state must go before the delete, or the queue and the
            // final sample would use freed memory.
            m_Queued.erase(std::remove_if(m_Queued.begin(), m_Queued.end(),
                                          [state](const QueuedAnimation& q) { return q.state == state; }),
                           m_Queued.end());
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            delete state;
            m_AnimationStates.erase(m_AnimationStates.begin() + static_cast<std::ptrdiff_t>(i));
            m_DirtyMask |= kResortStates;
            m_ActiveStateCount = 0;
            // Erasing moved the next state to index i, so i must not advance.
            continue;
        }
        ++i;
    }
    // Runs after the walk, so the remaining times reflect this update and an entry can start in
    // the same frame in which its turn comes.
    UpdateQueuedAnimations(needsSample);
    for (AnimationState* state : stopped)
        state->SetupUnstoppedState();
    if (!stopped.empty())
        needsSample = true;
    if (needsSample)
        SampleInternal();
    // Undoes SetupUnstoppedState once the sample is taken, so these two loops must enclose
    // SampleInternal.
    for (AnimationState* state : stopped)
        state->CleanupUnstoppedState();
}

namespace
{
// The time until every enabled non-looping state of the layer (or of all layers) ends.
void GetQueueTimes(const Animation::AnimationStates& states, int layer, float& allLayers, float& onLayer)
{
    allLayers = 0;
    onLayer = 0;
    for (const AnimationState* state : states)
    {
        if (!state->IsEnabled())
            continue;
        const int wrap = state->GetWrapMode();
        // Only the default and once modes have an end. Any other mode gives infinity, so an entry
        // queued behind a looping state waits until that state is stopped.
        const float remaining = wrap == kWrapDefault || wrap == kWrapOnce
                                    ? static_cast<float>(state->GetRange().second - state->GetTime())
                                    : std::numeric_limits<float>::infinity();
        allLayers = std::max(allLayers, remaining);
        if (state->GetLayer() == layer)
            onLayer = std::max(onLayer, remaining);
    }
}
} // namespace

void Animation::UpdateQueuedAnimations(bool& needsSample)
{
    // -1 means not yet computed. Real results start at 0 and so cannot be mistaken for it.
    float allTime = -1;
    float layerTime = -1;
    int cachedLayer = 0;
    for (size_t i = 0; i < m_Queued.size();)
    {
        // A copy, because the entry is erased before its values are passed to CrossFade.
        const QueuedAnimation entry = m_Queued[i];
        const int layer = entry.state->GetLayer();
        float time;
        if (entry.playMode & kStopAll)
        {
            // The time over all layers does not depend on the entry's layer, so it can be reused
            // without comparing cachedLayer, unlike the layer time below.
            if (allTime == -1)
            {
                GetQueueTimes(m_AnimationStates, layer, allTime, layerTime);
                cachedLayer = layer;
            }
            time = allTime;
        }
        else
        {
            if (layerTime == -1 || cachedLayer != layer)
            {
                GetQueueTimes(m_AnimationStates, layer, allTime, layerTime);
                cachedLayer = layer;
            }
            time = layerTime;
        }
        // An entry starts when what remains is no longer than its fade, so the two overlap: with a
        // fade of 0.3 it waits at 2.0 remaining and starts at 0.3 or less. On an idle layer the
        // time is 0 and it starts at once.
        if (entry.fadeLength < time)
        {
            ++i;
            continue;
        }
        m_Queued.erase(m_Queued.begin() + static_cast<std::ptrdiff_t>(i));
        CrossFade(*entry.state, entry.fadeLength, entry.playMode, false);
        needsSample = true;
        // The started state now has time of its own to run, so the cached values are stale. With
        // two unfaded entries on an idle layer the first starts, and the second then sees the
        // first one's length and waits.
        allTime = layerTime = -1;
    }
}

// Applies the states as they stand, without advancing time, starting queued entries or deleting
// anything. States with a weight of 0.0001 or less do not call for a sample.
void Animation::Sample()
{
    bool needsSample = false;
    for (AnimationState* state : m_AnimationStates)
    {
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->GetClip() && state->IsEnabled() && state->GetWeight() > 0.0001f)
            needsSample = true;
    }
    if (needsSample)
        SampleInternal();
}

// ---- culling --------------------------------------------------------------------------------------

void Animation::ClearContainedRenderers()
{
    // Each renderer holds this object's address as callback data, so the registration must go
    // before the list forgets the renderer.
    for (Renderer* renderer : m_ContainedRenderers)
        renderer->RemoveEvent(&Animation::AnimationVisibilityCallback, this);
    m_ContainedRenderers.clear();
}

void Animation::RecomputeContainedRenderersRecurse(Transform& transform)
{
    if (Velto::GameObject* gameObject = transform.GetGameObjectPtr())
    {
        if (Velto::Component* component = gameObject->QueryComponentImplementation(kRendererClassID))
        {
            Renderer* renderer = static_cast<Renderer*>(component);
            m_ContainedRenderers.push_back(renderer);
            // Every listed renderer has a callback registered, and ClearContainedRenderers relies
            // on that pairing.
            renderer->AddEvent(&Animation::AnimationVisibilityCallback, this);
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        RecomputeContainedRenderersRecurse(transform.GetChild(i));
}

void Animation::RecomputeContainedRenderers()
{
    // Clearing first prevents double registration. Without a game object or transform the list
    // stays empty, and the check below then reports not visible.
    ClearContainedRenderers();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (Transform* transform = gameObject ? gameObject->QueryComponentTransform() : nullptr)
        RecomputeContainedRenderersRecurse(*transform);
    CheckRendererVisibleState();
}

void Animation::RemoveContainedRenderer(Renderer* renderer)
{
    std::vector<Renderer*>::iterator it = std::find(m_ContainedRenderers.begin(), m_ContainedRenderers.end(), renderer);
    if (it == m_ContainedRenderers.end())
        return;
    *it = m_ContainedRenderers.back();
    // No RemoveEvent here, as this runs from the renderer's own destroy event.
    m_ContainedRenderers.pop_back();
}

void Animation::CheckRendererVisibleState()
{
    bool visible = false;
    for (Renderer* renderer : m_ContainedRenderers)
        visible = visible || renderer->IsVisibleInScene();
    SetVisibleInternal(visible);
}

void Animation::SetVisibleInternal(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    // AddToManager unlinks before it links, so the earlier state has to be remembered to tell a
    // new link from a renewed one.
    const bool wasLinked = m_ManagerNode.IsInList();
    AddToManager();
    // A component that comes into view shows its up-to-date pose in the same frame.
    if (m_ManagerNode.IsInList() && !wasLinked)
        UpdateAnimation(ActiveTime());
}

void Animation::AnimationVisibilityCallback(void* userData, void* sender, int eventType)
{
    Animation& animation = *static_cast<Animation*>(userData);
    switch (eventType)
    {
    case kBecameVisibleEvent:
        // One visible renderer is enough, so no search is needed. Losing one is different: others
        // may still be in view, so all are asked again.
        animation.SetVisibleInternal(true);
        break;
    case kBecameInvisibleEvent:
        animation.CheckRendererVisibleState();
        break;
    case kWillDestroyEvent:
        // Removal comes before the check, which would otherwise question a renderer that is being
        // destroyed. The sender is taken as an Object pointer first and only then narrowed to
        // Renderer.
        animation.RemoveContainedRenderer(static_cast<Renderer*>(static_cast<Object*>(sender)));
        animation.CheckRendererVisibleState();
        break;
    default:
        break;
    }
}

// ---- registration ---------------------------------------------------------------------------------

void Animation::InitializeClass()
{
    AnimationState::InitializeClass();
    AnimationManager::InitializeClass();
    // Lets data stored under the name m_PlayFixedFrameRate load into m_AnimatePhysics; without it
    // the stored value would not be matched to the field.
    RegisterAllowNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterAllowNameConversion("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationState::CleanupClass();
    AnimationManager::CleanupClass();
}

void RegisterClass_Animation()
{
    RegisterInitializeClassCallback(kAnimationClassID, &RegisterClassWithSuper<Animation>, &Animation::InitializeClass,
                                    nullptr, &Animation::CleanupClass);
}

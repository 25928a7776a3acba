// AnimationManager: list membership, the per-frame and fixed-step update with its safe iteration, class
// start-up and clean-up with the player-loop hooks, and the network provider.
#include "Runtime/Animation/AnimationManager.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/ModuleHooks.h"

// ---- lists ----------------------------------------------------------------------------------------

AnimationList::~AnimationList()
{
    // Nodes are unlinked while the root is still whole, since each removal rewrites the root's
    // links; only then are those links cut.
    clear();
    m_Root.prev = m_Root.next = nullptr;
}

void AnimationList::clear()
{
    // Each removal advances the root's next link, which is what ends the loop. Nodes are unlinked,
    // not deleted; they belong to their owners.
    while (!empty())
        m_Root.next->RemoveFromList();
}

// Appending takes the node out of this list, so the loop ends and the order is kept. The other
// list must be a different one: moving a filled list to itself would never finish.
void AnimationList::MoveAllTo(AnimationList& other)
{
    while (!empty())
        other.push_back(*m_Root.next);
}

// Counts by walking the whole ring, the root excluded, so the cost grows with the length.
int AnimationList::size() const
{
    int count = 0;
    for (const AnimationListNode* node = m_Root.next; node != &m_Root; node = node->next)
        ++count;
    return count;
}

// ---- update ---------------------------------------------------------------------------------------

namespace
{
AnimationManager* s_AnimationManager = nullptr;
AnimationStateNetworkProvider* s_NetworkProvider = nullptr;

void LegacyAnimationUpdateForward()
{
    // The hooks stay installed after CleanupClass, so a missing manager is a normal case here.
    if (AnimationManager* manager = GetAnimationManager())
        manager->Update();
}
} // namespace

AnimationManager* GetAnimationManager()
{
    return s_AnimationManager;
}

void AnimationManager::Update()
{
    TimeManager* time = GetTimeManagerPtr();
    const double now = time ? time->GetCurTime() : 0.0;
    // Both player-loop hooks lead here, and the time manager's fixed-step flag decides which list
    // is served. Without a time manager the frame list runs at time 0.
    AnimationList& list = time && time->IsUsingFixedTimeStep() ? m_FixedList : m_FrameList;
    // Each component goes back to the manager's list before its update, so components may join, leave
    // or be destroyed during the pass; the local list unlinks whatever an interrupted pass leaves.
    AnimationList pending;
    // Emptying the list first bounds the pass. With A, B and C listed, a D added during A's update
    // joins the list but not the pending ones, so it waits for the next pass.
    list.MoveAllTo(pending);
    while (!pending.empty())
    {
        AnimationListNode* node = pending.front();
        list.push_back(*node);
        // Comes last because the update may destroy the owner; the node must not be touched
        // afterwards.
        node->owner->UpdateAnimation(now);
    }
}

void AnimationManager::InitializeClass()
{
    // A repeated call keeps the existing manager and its lists, and only sets the hooks again.
    if (s_AnimationManager == nullptr)
        s_AnimationManager = VELTO_NEW(AnimationManager, kMemAnimation)();
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookLegacyFixedAnimationUpdate] = &LegacyAnimationUpdateForward;
    hooks.playerLoop[kPlayerLoopHookLegacyAnimationUpdate] = &LegacyAnimationUpdateForward;
    InitializeAnimationStateNetworkProvider();
}

void AnimationManager::CleanupClass()
{
    if (s_AnimationManager)
    {
        // Components may outlive the manager, so their nodes are unlinked before its lists go.
        s_AnimationManager->m_FixedList.clear();
        s_AnimationManager->m_FrameList.clear();
        VELTO_DELETE(s_AnimationManager, kMemAnimation);
        s_AnimationManager = nullptr;
    }
    CleanupAnimationStateNetworkProvider();
}

// ---- network provider -----------------------------------------------------------------------------

void InitializeAnimationStateNetworkProvider()
{
    if (s_NetworkProvider == nullptr)
        s_NetworkProvider = VELTO_NEW(AnimationStateNetworkProvider, kMemPhysics)();
    // Registers the provider even when it already existed, which replaces whichever one was set.
    SetIAnimationStateNetworkProvider(s_NetworkProvider);
}

void CleanupAnimationStateNetworkProvider()
{
    // Withdraws the provider before it is deleted, so the registered pointer does not dangle, and
    // leaves a different provider in place.
    if (GetIAnimationStateNetworkProvider() == s_NetworkProvider)
        SetIAnimationStateNetworkProvider(nullptr);
    if (s_NetworkProvider)
        VELTO_DELETE(s_NetworkProvider, kMemPhysics);
    s_NetworkProvider = nullptr;
}

int AnimationStateNetworkProvider::GetNetworkAnimationStateCount(Animation& animation)
{
    return animation.GetStateCount();
}

void AnimationStateNetworkProvider::GetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* states,
                                                             int count)
{
    // Copies no more than both sides hold: with room for 8 and 5 states, 5 entries are written and
    // the other 3 stay untouched.
    const int n = std::min(count, animation.GetStateCount());
    for (int i = 0; i < n; ++i)
    {
        const AnimationState& state = *animation.GetStates()[static_cast<size_t>(i)];
        states[i].enabled = state.IsEnabled();
        states[i].weight = state.GetWeight();
        states[i].time = static_cast<float>(state.GetTime());
    }
}

void AnimationStateNetworkProvider::SetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* states,
                                                             int count)
{
    const int n = std::min(count, animation.GetStateCount());
    for (int i = 0; i < n; ++i)
    {
        // States are matched by position, not by name, so sender and receiver need the same states
        // in the same order.
        AnimationState& state = *animation.GetStates()[static_cast<size_t>(i)];
        state.SetEnabled(states[i].enabled);
        state.SetWeight(states[i].weight);
        state.SetTime(states[i].time);
    }
}

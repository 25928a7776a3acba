// AnimationManager: the two lists of playing legacy animation components (frame and fixed-step) that the
// player loop's legacy animation hook updates, and the animation-state network provider.
#pragma once

#include "Runtime/Animation/Animation.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"

// A circular intrusive list of animation components around a root that holds none.
class AnimationList
{
public:
    AnimationList() { m_Root.prev = m_Root.next = &m_Root; }
    // Unlinks every node still in the list.
    ~AnimationList();
    AnimationList(const AnimationList&) = delete;
    AnimationList& operator=(const AnimationList&) = delete;

    bool empty() const { return m_Root.next == &m_Root; }
    AnimationListNode* front() const { return m_Root.next; }
    void push_back(AnimationListNode& node) { node.InsertBefore(m_Root); }
    void clear();
    // Moves every node of this list to the end of `other`.
    void MoveAllTo(AnimationList& other);
    int size() const;

private:
    AnimationListNode m_Root;
};

class AnimationManager
{
public:
    static void InitializeClass();
    static void CleanupClass();

    // Updates the fixed list inside a fixed-time step, the frame list otherwise.
    void Update();
    AnimationList& GetFrameList() { return m_FrameList; }
    AnimationList& GetFixedList() { return m_FixedList; }

private:
    AnimationList m_FrameList;
    AnimationList m_FixedList;
};

AnimationManager* GetAnimationManager();

struct AnimationStateForNetwork
{
    bool enabled;
    float weight;
    float time;
};

class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkAnimationStateCount(Animation& animation) override;
    // Counts beyond the component's states are clamped to them.
    void GetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* states, int count) override;
    void SetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* states, int count) override;
};

void InitializeAnimationStateNetworkProvider();
void CleanupAnimationStateNetworkProvider();

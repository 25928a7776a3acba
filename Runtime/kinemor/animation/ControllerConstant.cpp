// The controller constant's check: every index the evaluation follows must lie inside its array.
#include "Runtime/kinemor/animation/ControllerConstant.h"

namespace kinemor
{
namespace animation
{
namespace
{
// Returns the message of the first mismatch found, or null. The messages are string literals, so
// the caller has nothing to free.
const char* FindNodeDamage(const BlendTreeConstant& tree, uint32_t n)
{
    const BlendTreeNodeConstant& node = *tree.m_NodeArray[n];
    for (uint32_t c = 0; c < node.m_ChildCount; ++c)
    {
        // Children after their parent: the walk visits each node once its weight is known.
        const uint32_t child = node.m_ChildIndices[c];
        // Requiring a higher index than the parent's also rules out cycles: node 2 may list child
        // 3, but neither itself nor node 1.
        if (child <= n || child >= tree.m_NodeCount)
            return "a blend tree child index is out of range";
    }
    if (node.m_ChildCount == 0)
        return nullptr;
    if (node.m_BlendType == kBlend1d)
    {
        const Blend1dDataConstant* data = node.m_Blend1dData.Get();
        // Missing data or a threshold count of 0 is accepted; any other count must equal the
        // number of children.
        if (data && data->m_ChildCount != 0 && data->m_ChildCount != node.m_ChildCount)
            return "a blend tree's thresholds do not match its children";
        return nullptr;
    }
    const Blend2dDataConstant* data = node.m_Blend2dData.Get();
    if (data == nullptr || data->m_ChildCount == 0)
        return nullptr;
    const uint32_t count = data->m_ChildCount;
    // The product is taken in 64 bits because 65536 * 65536 would wrap to 0 in 32 bits and let
    // short pair arrays pass.
    const uint64_t pairs = uint64_t(count) * count;
    // The pair arrays need one entry per ordered pair of children, so 4 children need 16. Longer
    // arrays are accepted, shorter ones are not.
    if (count != node.m_ChildCount || data->m_ChildMagnitudeCount < count || data->m_ChildNeighborListCount < count ||
        data->m_ChildPairVectorCount < pairs || data->m_ChildPairAvgMagInvCount < pairs)
        return "a blend tree's 2D data does not match its children";
    for (uint32_t i = 0; i < count; ++i)
    {
        const MotionNeighborList& list = data->m_ChildNeighborListArray[i];
        // Neighbour entries are child numbers of this same node, so the limit is its child count
        // and not the tree's node count.
        for (uint32_t k = 0; k < list.m_NeighborCount; ++k)
            if (list.m_NeighborArray[k] >= count)
                return "a blend tree neighbour index is out of range";
    }
    return nullptr;
}

const char* FindTransitionDamage(const statemachine::TransitionConstant& transition, uint32_t stateCount)
{
    if (transition.m_DestinationState >= stateCount)
        return "a transition destination is out of range";
    return nullptr;
}

const char* FindStateDamage(const statemachine::StateConstant& state, const statemachine::StateMachineConstant& machine,
                            uint32_t clipCount)
{
    if (state.m_MotionSetCountsDiffer)
        return "a state's per-motion-set counts differ";
    if (state.m_MotionSetCount > machine.m_MotionSetCount)
        return "a state has more motion sets than its state machine";
    // Keeps a state's own transition indices below the base used for any-state transitions, so the
    // two ranges cannot overlap.
    if (state.m_TransitionConstantCount >= statemachine::kAnyStateTransitionBase)
        return "a state has too many transitions";
    for (uint32_t t = 0; t < state.m_TransitionConstantCount; ++t)
        if (const char* damage = FindTransitionDamage(*state.m_TransitionConstantArray[t], machine.m_StateConstantCount))
            return damage;
    for (uint32_t i = 0; i < state.m_MotionSetCount; ++i)
    {
        const int32_t tree = state.m_BlendTreeConstantIndexArray[i];
        // -1 is accepted as an index that selects no tree; anything lower is damage.
        if (tree < -1 || (tree >= 0 && static_cast<uint32_t>(tree) >= state.m_BlendTreeCount))
            return "a blend tree index is out of range";
        const statemachine::LeafInfoConstant& leaves = state.m_LeafInfoArray[i];
        // The sum is widened first: an offset of 4294967295 plus 2 would wrap to 1 in 32 bits and
        // pass. An offset of 8 with 3 clips needs a clip count of at least 11.
        if (uint64_t(leaves.m_IndexOffset) + leaves.m_Count > clipCount)
            return "a leaf's clip index is out of range";
    }
    for (uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
    {
        const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[t];
        for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
            if (const char* damage = FindNodeDamage(tree, n))
                return damage;
    }
    return nullptr;
}
} // namespace

const char* FindControllerConstantDamage(const ControllerConstant& constant, uint32_t clipCount)
{
    for (uint32_t m = 0; m < constant.m_StateMachineCount; ++m)
    {
        const statemachine::StateMachineConstant& machine = *constant.m_StateMachineArray[m];
        // A machine without states has no valid default, so its default index is not looked at.
        if (machine.m_StateConstantCount > 0 && machine.m_DefaultState >= machine.m_StateConstantCount)
            return "a default state is out of range";
        // Keeps base plus index below kGotoTransitionId for every any-state transition.
        if (machine.m_AnyStateTransitionConstantCount >= statemachine::kGotoTransitionId - statemachine::kAnyStateTransitionBase)
            return "a state machine has too many any-state transitions";
        for (uint32_t t = 0; t < machine.m_AnyStateTransitionConstantCount; ++t)
            if (const char* damage =
                    FindTransitionDamage(*machine.m_AnyStateTransitionConstantArray[t], machine.m_StateConstantCount))
                return damage;
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
            if (const char* damage = FindStateDamage(*machine.m_StateConstantArray[s], machine, clipCount))
                return damage;
    }
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant& layer = *constant.m_LayerArray[l];
        // A layer without a state machine passes with its motion set index unchecked, as that
        // index has no array to refer to.
        if (layer.m_StateMachineIndex == kNoStateMachine)
            continue;
        if (layer.m_StateMachineIndex >= constant.m_StateMachineCount)
            return "a layer's state machine index is out of range";
        // Must follow the range check above, since it reads the state machine through the layer's
        // index. Even motion set 0 needs a machine with at least one motion set.
        if (layer.m_StateMachineMotionSetIndex >= constant.m_StateMachineArray[layer.m_StateMachineIndex]->m_MotionSetCount)
            return "a layer's motion set index is out of range";
    }
    return nullptr;
}
} // namespace animation
} // namespace kinemor

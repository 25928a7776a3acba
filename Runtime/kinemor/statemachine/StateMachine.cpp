// State machine evaluation: condition tests, state time, the transition search with its interruption
// rules, cross-fades, goto requests and trigger consumption.
#include "Runtime/kinemor/statemachine/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/kinemor/animation/AnimationSet.h"

namespace kinemor
{
namespace statemachine
{
namespace
{
// The descriptor of a parameter, or null.
const ValueConstant* FindParameter(const ValueArrayConstant* parameters, uint32_t id)
{
    const int32_t index = FindValueIndex(parameters, id);
    return index < 0 ? nullptr : &parameters->m_ValueArray[index];
}

// A false return means there is no value to read (no value block, or a slot beyond the count) and
// leaves out untouched. The value itself comes back only through out, so callers can tell an
// unreadable parameter from one that holds false.
bool ReadBool(const ValueArray* values, const ValueConstant& p, bool& out)
{
    if (values == nullptr || p.m_Index >= values->m_BoolCount)
        return false;
    out = values->m_BoolValues[p.m_Index];
    return true;
}

bool ReadInt(const ValueArray* values, const ValueConstant& p, int32_t& out)
{
    if (values == nullptr || p.m_Index >= values->m_IntCount)
        return false;
    out = values->m_IntValues[p.m_Index];
    return true;
}

// A float, or an int converted; other types have no number.
bool ReadNumber(const ValueArray* values, const ValueConstant& p, float& out)
{
    if (p.m_Type == kValueFloat)
    {
        if (values == nullptr || p.m_Index >= values->m_FloatCount)
            return false;
        out = values->m_FloatValues[p.m_Index];
        return true;
    }
    int32_t value = 0;
    if (p.m_Type != kValueInt || !ReadInt(values, p, value))
        return false;
    out = static_cast<float>(value);
    return true;
}

// Tests whether the step from previous to current crosses exitTime, and gives the part of the step
// past it as overshoot. The window excludes its start and includes its end, so a time hit exactly
// at the end of one step is not hit again by the next step that starts there.
bool PassesExitTime(float exitTime, float previous, float current, float& overshoot)
{
    // Exit times above 1 are compared with the unwrapped state time, so 2.5 passes once, halfway
    // through the third loop. Those up to 1 are compared with the fractional parts below and can
    // pass again in later loops.
    if (exitTime > 1)
    {
        if (previous < exitTime && exitTime <= current)
        {
            overshoot = current - exitTime;
            return true;
        }
        return false;
    }
    const float pf = std::fmod(previous, 1.0f);
    const float cf = std::fmod(current, 1.0f);
    // When the step wraps, the window is tried twice: first shifted down a loop, then shifted up.
    // From 0.9 to 1.1, pf is 0.9 and cf 0.1. Exit time 0.05 lies in (-0.1, 0.1] with overshoot
    // 0.05; exit time 0.95 misses that window but lies in (0.9, 1.1] with overshoot 0.15.
    const float lower = pf > cf ? pf - 1 : pf;
    if (lower < exitTime && exitTime <= cf)
    {
        overshoot = cf - exitTime;
        return true;
    }
    // An exit time of exactly 1 depends on this second window, because cf stays below 1 and the
    // first window cannot reach it.
    const float upper = pf > cf ? cf + 1 : cf;
    if (pf < exitTime && exitTime <= upper)
    {
        overshoot = upper - exitTime;
        return true;
    }
    return false;
}

// Bools and triggers pass If and IfNot, ints Equals and NotEqual: another type's slot index names no
// valid operand, so those pairs fail.
bool PassesCondition(const ConditionConstant& condition, const TransitionInput& input, const TransitionMemory& memory,
                     float& overshoot)
{
    // Exit time conditions are handled before the parameter lookup because they test the state's
    // time and need no parameter.
    const uint32_t mode = condition.m_ConditionMode;
    if (mode == kConditionExitTime)
        return PassesExitTime(condition.m_ExitTime, input.m_PreviousStateNormalizedTime,
                              input.m_CurrentStateNormalizedTime, overshoot);
    const ValueConstant* p = FindParameter(memory.m_ValuesConstant, condition.m_EventID);
    // An unknown parameter fails the condition in every mode, the negated ones included: IfNot and
    // NotEqual need a readable value too.
    if (p == nullptr)
        return false;
    switch (mode)
    {
        case kConditionIf:
        case kConditionIfNot:
        {
            bool value = false;
            if ((p->m_Type != kValueBool && p->m_Type != kValueTrigger) || !ReadBool(input.m_Values, *p, value))
                return false;
            return mode == kConditionIf ? value : !value;
        }
        case kConditionGreater:
        case kConditionLess:
        {
            float value = 0;
            if (!ReadNumber(input.m_Values, *p, value))
                return false;
            // Both comparisons are strict, so a value equal to the threshold passes neither
            // Greater nor Less.
            return mode == kConditionGreater ? value > condition.m_EventThreshold : value < condition.m_EventThreshold;
        }
        case kConditionEquals:
        case kConditionNotEqual:
        {
            int32_t value = 0;
            if (p->m_Type != kValueInt || !ReadInt(input.m_Values, *p, value))
                return false;
            // The threshold is a float, so the int is converted before comparing. With a threshold
            // of 2.5 no int is equal, and NotEqual passes for any int that can be read.
            const bool equal = static_cast<float>(value) == condition.m_EventThreshold;
            return mode == kConditionEquals ? equal : !equal;
        }
        default: return false;
    }
}

// Only the counts are reset; the arrays and their capacity stay for reuse. DoBlendTreeEvaluation
// appends at m_Count, so a list that is not cleared first would keep the clips of the previous
// evaluation.
void ClearClipLists(StateOutput& output, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        output.m_MotionSetClipLists[i].m_Count = 0;
}

// Guards divisions by a state's length: a state without any blend tree has length 0 and is timed
// as if its length were 1.
float OrOne(float length) { return length == 0 ? 1.0f : length; }

void CreateClipList(MotionSetClipList& list, uint32_t blendCount, memory::Allocator& alloc)
{
    list.m_ClipIndex = alloc.ConstructArray<uint32_t>(blendCount);
    list.m_Weight = alloc.ConstructArray<float>(blendCount);
    list.m_Reverse = alloc.ConstructArray<bool>(blendCount);
    list.m_Mirror = alloc.ConstructArray<bool>(blendCount);
    list.m_CycleOffset = alloc.ConstructArray<float>(blendCount);
    // The five arrays are parallel and written at the same position, so the list is usable only if
    // all of them exist. Otherwise the capacity is 0, which makes DoBlendTreeEvaluation add
    // nothing, and DestroyClipList still releases the arrays that were made.
    const bool complete = list.m_ClipIndex && list.m_Weight && list.m_Reverse && list.m_Mirror && list.m_CycleOffset;
    list.m_Capacity = complete ? blendCount : 0;
}

void DestroyClipList(MotionSetClipList& list, memory::Allocator& alloc)
{
    alloc.Deallocate(list.m_ClipIndex);
    alloc.Deallocate(list.m_Weight);
    alloc.Deallocate(list.m_Reverse);
    alloc.Deallocate(list.m_Mirror);
    alloc.Deallocate(list.m_CycleOffset);
}
} // namespace

// Matches either the path or the name identifier in a single pass, so the lowest state index wins
// even if a later state matches by the other identifier. Returns -1 if none does.
int32_t GetStateIndex(const StateMachineConstant& machine, uint32_t id)
{
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray[s];
        if (state.m_PathID == id || state.m_NameID == id)
            return static_cast<int32_t>(s);
    }
    return -1;
}

// Decodes the one number by which memory remembers a transition. Below kAnyStateTransitionBase it
// indexes the given state's own transitions; from there up to kGotoTransitionId it indexes the
// machine's any-state transitions, so base + 2 is any-state transition 2. A goto has no constant
// and gives null, as does an index out of range.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine, const StateConstant& state, uint32_t id)
{
    if (id < kAnyStateTransitionBase)
        return id < state.m_TransitionConstantCount ? state.m_TransitionConstantArray[id].Get() : nullptr;
    if (id < kGotoTransitionId)
    {
        const uint32_t j = id - kAnyStateTransitionBase;
        return j < machine.m_AnyStateTransitionConstantCount ? machine.m_AnyStateTransitionConstantArray[j].Get() : nullptr;
    }
    return nullptr;
}

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& alloc)
{
    StateMachineMemory* memory = alloc.Construct<StateMachineMemory>();
    if (memory == nullptr)
        return nullptr;
    float* weights = alloc.ConstructArray<float>(machine.m_MotionSetCount);
    memory->m_MotionSetAutoWeightArray = weights;
    // The count follows the array that was really obtained; with 0, the loops over motion sets
    // skip the weights.
    memory->m_MotionSetCount = weights ? machine.m_MotionSetCount : 0;
    memory->m_CurrentStateIndex = machine.m_DefaultState;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    alloc.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    alloc.Deallocate(memory);
}

// Makes one input, output and workspace per motion set. If one of the three pointer arrays cannot
// be made, the workspace is still returned, before its count is set, so a non-null result does not
// mean that motion sets can be evaluated.
StateWorkspace* CreateStateWorkspace(uint32_t motionSetCount, uint32_t nodeCount, uint32_t blendCount, memory::Allocator& alloc)
{
    StateWorkspace* workspace = alloc.Construct<StateWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    workspace->m_BlendTreeInputs = alloc.ConstructArray<animation::BlendTreeInput*>(motionSetCount);
    workspace->m_BlendTreeOutputs = alloc.ConstructArray<animation::BlendTreeOutput*>(motionSetCount);
    workspace->m_BlendTreeWorkspaces = alloc.ConstructArray<animation::BlendTreeWorkspace*>(motionSetCount);
    if (!workspace->m_BlendTreeInputs || !workspace->m_BlendTreeOutputs || !workspace->m_BlendTreeWorkspaces)
        return workspace;
    workspace->m_MotionSetCount = motionSetCount;
    for (uint32_t i = 0; i < motionSetCount; ++i)
    {
        workspace->m_BlendTreeInputs[i] = animation::CreateBlendTreeInput(alloc);
        workspace->m_BlendTreeOutputs[i] = animation::CreateBlendTreeOutput(blendCount, alloc);
        workspace->m_BlendTreeWorkspaces[i] = animation::CreateBlendTreeWorkspace(nodeCount, alloc);
    }
    return workspace;
}

void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    // The per-set objects go first, because the arrays released afterwards hold the only pointers
    // to them here.
    for (uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        animation::DestroyBlendTreeInput(workspace->m_BlendTreeInputs[i], alloc);
        animation::DestroyBlendTreeOutput(workspace->m_BlendTreeOutputs[i], alloc);
        animation::DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaces[i], alloc);
    }
    alloc.Deallocate(workspace->m_BlendTreeInputs);
    alloc.Deallocate(workspace->m_BlendTreeOutputs);
    alloc.Deallocate(workspace->m_BlendTreeWorkspaces);
    alloc.Deallocate(workspace);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t blendCount, memory::Allocator& alloc)
{
    // One state workspace serves every state, so it is sized for the largest tree any of them can
    // evaluate: trees of 3, 7 and 5 nodes give 7. The scan applies the same index checks as
    // DoBlendTreeEvaluation; the two must agree, or a tree could be run in a workspace too small
    // for it.
    uint32_t largest = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray[s];
        const uint32_t sets = std::min(state.m_MotionSetCount, machine.m_MotionSetCount);
        for (uint32_t i = 0; i < sets; ++i)
        {
            const int32_t tree = state.m_BlendTreeConstantIndexArray[i];
            if (tree >= 0 && static_cast<uint32_t>(tree) < state.m_BlendTreeCount)
                largest = std::max(largest, state.m_BlendTreeConstantArray[tree]->m_NodeCount);
        }
    }
    StateMachineWorkspace* workspace = alloc.Construct<StateMachineWorkspace>();
    if (workspace)
        workspace->m_StateWorkspace = CreateStateWorkspace(machine.m_MotionSetCount, largest, blendCount, alloc);
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    DestroyStateWorkspace(workspace->m_StateWorkspace, alloc);
    alloc.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t blendCount, memory::Allocator& alloc)
{
    StateMachineOutput* output = alloc.Construct<StateMachineOutput>();
    if (output == nullptr)
        return nullptr;
    const uint32_t sets = machine.m_MotionSetCount;
    // The current and the next state need separate lists because both are filled in the same call
    // during a cross-fade.
    output->m_Current.m_MotionSetClipLists = alloc.ConstructArray<MotionSetClipList>(sets);
    output->m_Next.m_MotionSetClipLists = alloc.ConstructArray<MotionSetClipList>(sets);
    if (output->m_Current.m_MotionSetClipLists == nullptr || output->m_Next.m_MotionSetClipLists == nullptr)
        return output;
    output->m_MotionSetCount = sets;
    for (uint32_t i = 0; i < sets; ++i)
    {
        CreateClipList(output->m_Current.m_MotionSetClipLists[i], blendCount, alloc);
        CreateClipList(output->m_Next.m_MotionSetClipLists[i], blendCount, alloc);
    }
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    for (uint32_t i = 0; i < output->m_MotionSetCount; ++i)
    {
        DestroyClipList(output->m_Current.m_MotionSetClipLists[i], alloc);
        DestroyClipList(output->m_Next.m_MotionSetClipLists[i], alloc);
    }
    alloc.Deallocate(output->m_Current.m_MotionSetClipLists);
    alloc.Deallocate(output->m_Next.m_MotionSetClipLists);
    alloc.Deallocate(output);
}

// All conditions must pass, and the first failure ends the test. A transition without conditions
// never passes. If several exit time conditions pass, the overshoot of the last one is kept.
void EvaluateTransition(const TransitionConstant& transition, const TransitionInput& input, TransitionOutput& output,
                        const TransitionMemory& memory)
{
    output.m_DoTransition = transition.m_ConditionConstantCount > 0;
    output.m_ExitTimeOvershoot = 0;
    for (uint32_t c = 0; c < transition.m_ConditionConstantCount; ++c)
    {
        output.m_DoTransition = false;
        float overshoot = 0;
        if (!PassesCondition(*transition.m_ConditionConstantArray[c], input, memory, overshoot))
            return;
        if (transition.m_ConditionConstantArray[c]->m_ConditionMode == kConditionExitTime)
            output.m_ExitTimeOvershoot = overshoot;
        output.m_DoTransition = true;
    }
}

// Evaluates the state's blend tree for each motion set, appends the resulting clips to the set's
// list, and returns the state's length before speed is applied. The lists must have been cleared
// by the caller. Sets without a valid tree are skipped and add neither clips nor length.
float DoBlendTreeEvaluation(const StateConstant& state, StateOutput& output, StateWorkspace& workspace,
                            const ValueArrayConstant* parameters, const StateMachineInput& input,
                            const animation::AnimationSet* set, float weight)
{
    const uint32_t sets = std::min(state.m_MotionSetCount, workspace.m_MotionSetCount);
    const auto hasTree = [&state](uint32_t i) {
        const int32_t tree = state.m_BlendTreeConstantIndexArray[i];
        return tree >= 0 && static_cast<uint32_t>(tree) < state.m_BlendTreeCount;
    };
    float length = 0;
    for (uint32_t i = 0; i < sets; ++i)
    {
        if (!hasTree(i))
            continue;
        const animation::BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[state.m_BlendTreeConstantIndexArray[i]];
        animation::BlendTreeInput& treeInput = *workspace.m_BlendTreeInputs[i];
        animation::BlendTreeOutput& treeOutput = *workspace.m_BlendTreeOutputs[i];
        treeInput.m_ParameterConstant = parameters;
        treeInput.m_Values = input.m_Values;
        const LeafInfoConstant& leafInfo = state.m_LeafInfoArray[i];
        animation::EvaluateBlendTree(tree, treeInput, treeOutput, *workspace.m_BlendTreeWorkspaces[i], set,
                                     leafInfo.m_IndexOffset);

        MotionSetClipList& list = output.m_MotionSetClipLists[i];
        uint32_t position = 0;
        for (uint32_t l = 0; l < treeOutput.m_MaxBlendCount; ++l)
        {
            const animation::BlendLeaf& leaf = treeOutput.m_Leaves[l];
            if (leaf.m_ClipID == animation::kNoClipID)
                break;
            // The search resumes after the last match instead of at the start, so leaves must come
            // in the order of the leaf information, and a clip used twice gets two slots. With
            // identifiers {10, 20, 10} and leaves 10, 10, k is 0 and then 2; with an index offset
            // of 4 the clip indices are 4 and 6.
            uint32_t k = position;
            while (k < leafInfo.m_Count && leafInfo.m_IDArray[k] != leaf.m_ClipID)
                ++k;
            position = k < leafInfo.m_Count ? k + 1 : leafInfo.m_Count;
            // A leaf the leaf information lacks is dropped, and with it every later leaf.
            if (k >= leafInfo.m_Count || list.m_Count >= list.m_Capacity)
                continue;
            const uint32_t at = list.m_Count++;
            list.m_ClipIndex[at] = leafInfo.m_IndexOffset + k;
            list.m_Weight[at] = leaf.m_Weight * weight;
            // Reverse and mirror combine as exclusive or: a reversed leaf in a state of negative
            // speed plays forwards, and a mirrored leaf in a mirrored state is not mirrored.
            list.m_Reverse[at] = leaf.m_Reverse != (state.m_Speed < 0);
            list.m_Mirror[at] = leaf.m_Mirror != state.m_Mirror;
            list.m_CycleOffset[at] = leaf.m_CycleOffset + state.m_CycleOffset;
        }

        const float* timing = input.m_MotionSetTimingWeightArray;
        // A higher motion set takes its timing weight from the sets below it, if it has a tree.
        // With weights {1, 0.25} and durations 2 and 4, set 0 adds 0.75 * 1 * 2 = 1.5 and set 1
        // adds 0.25 * 4 = 1, so the length is 2.5. Without timing weights set 0 alone decides.
        float share = 1;
        for (uint32_t f = sets; f-- > i + 1;)
            if (hasTree(f))
                share *= 1 - (timing ? timing[f] : 0);
        length += share * (timing ? timing[i] : (i == 0 ? 1.0f : 0.0f)) * treeOutput.m_Duration;
    }
    return length;
}

// Fills one side of the output and moves that side's time on by one step; isCurrent picks which
// pair of time and duration fields in memory is used. The clips get full weight here: the
// cross-fade is expressed by the blend factor, not by these weights.
void EvaluateState(const ValueArrayConstant* parameters, const StateConstant& state, const StateMachineInput& input,
                   StateMachineMemory& memory, StateOutput& output, StateWorkspace& workspace, bool isCurrent,
                   const animation::AnimationSet* set)
{
    ClearClipLists(output, std::min(state.m_MotionSetCount, workspace.m_MotionSetCount));
    output.m_IKOnFeet = state.m_IKOnFeet;
    // The length uses the size of the speed alone; its sign is already in the clips' reverse
    // flags. A tree length of 2 at speed -2 gives a length of 1, and time still runs upwards.
    const float speed = std::fabs(state.m_Speed);
    const float treeLength = DoBlendTreeEvaluation(state, output, workspace, parameters, input, set, 1);
    // Speed 0 stands time still: an endless state.
    const float length = speed > 0 ? treeLength / speed : std::numeric_limits<float>::infinity();
    output.m_StateDuration = length;
    const float step = input.m_DeltaTime / OrOne(length);
    GotoStateInfo* gotoInfo = input.m_GotoStateInfo;
    float time, previous;
    // State identifier 0 addresses the state being evaluated, which is how a transition just taken
    // sets its destination's start time. With a normalized time of 0.25, an offset of 0.2 and a
    // length of 2, time is 0.25 + 0.1 = 0.35. Clearing the flag and the offset makes this happen
    // once.
    if (memory.m_ActiveGotoState && gotoInfo && gotoInfo->m_StateID == 0)
    {
        time = gotoInfo->m_NormalizedTime + gotoInfo->m_DenormalizedTimeOffset / OrOne(length);
        previous = time - step;
        memory.m_ActiveGotoState = false;
        gotoInfo->m_DenormalizedTimeOffset = 0;
    }
    else
    {
        previous = isCurrent ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
        // Time is not wrapped at the end of a loop, because exit times above 1 count whole loops.
        time = previous + step;
    }
    output.m_StateNormalizedTime = time;
    output.m_StatePreviousNormalizedTime = previous;
    (isCurrent ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime) = time;
    (isCurrent ? memory.m_CurrentStateDuration : memory.m_NextStateDuration) = length;
}

// Evaluates the current state, applies a goto request or searches for a transition, then advances
// the cross-fade, evaluates the next state and, at the end of the fade, makes it current. The
// current state comes first because its time window feeds the exit time conditions and its
// duration scales the fade.
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace, const animation::AnimationSet* set)
{
    const uint32_t sets = std::min(output.m_MotionSetCount, memory.m_MotionSetCount);
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    output.m_BlendFactor = 0;
    // All lists are cleared here because EvaluateState clears just the sets its state uses, and is
    // not called for the next state when no transition runs.
    ClearClipLists(output.m_Current, output.m_MotionSetCount);
    ClearClipLists(output.m_Next, output.m_MotionSetCount);
    if (machine.m_StateConstantCount == 0 || workspace.m_StateWorkspace == nullptr)
    {
        std::fill(autoWeights, autoWeights + memory.m_MotionSetCount, 0.0f);
        return;
    }
    if (memory.m_CurrentStateIndex >= machine.m_StateConstantCount)
        memory.m_CurrentStateIndex = machine.m_DefaultState;
    const ValueArrayConstant* parameters = workspace.m_ValuesConstant;
    StateWorkspace& stateWorkspace = *workspace.m_StateWorkspace;

    // 3–5: the current state and the transition running from it.
    const StateConstant& current = *machine.m_StateConstantArray[memory.m_CurrentStateIndex];
    EvaluateState(parameters, current, input, memory, output.m_Current, stateWorkspace, true, set);
    TransitionInput transitionInput{input.m_Values, output.m_Current.m_StateNormalizedTime,
                                    output.m_Current.m_StatePreviousNormalizedTime};
    const TransitionMemory transitionMemory{parameters};
    // The identifier must be resolved against the current state, since a state's own transitions
    // are numbered per state. A running goto gives null.
    const TransitionConstant* running =
        memory.m_InTransition ? GetTransitionConstant(machine, current, memory.m_TransitionId) : nullptr;
    for (uint32_t i = 0; i < sets; ++i)
        autoWeights[i] = output.m_Current.m_MotionSetClipLists[i].m_Count > 0 ? 1.0f : 0.0f;

    // 6: a pending goto request whose target exists takes over.
    bool gotoStarted = false;
    GotoStateInfo* gotoInfo = input.m_GotoStateInfo;
    if (memory.m_ActiveGotoState && gotoInfo)
    {
        const int32_t target = GetStateIndex(machine, gotoInfo->m_StateID);
        // If the target is unknown, the request stays pending and the transition search below may
        // still run.
        if (target >= 0)
        {
            memory.m_ActiveGotoState = false;
            // Must read m_InTransition before the next line sets it: a goto that arrives during a
            // transition, even an atomic one, counts as an interruption.
            memory.m_InInterruptedTransition = memory.m_InTransition;
            memory.m_InTransition = true;
            memory.m_NextStateIndex = static_cast<uint32_t>(target);
            memory.m_TransitionId = kGotoTransitionId;
            memory.m_TransitionDuration = gotoInfo->m_TransitionDuration;
            memory.m_TransitionOffset = gotoInfo->m_NormalizedTime;
            memory.m_TransitionTime = gotoInfo->m_TransitionTime;
            memory.m_NextStatePreviousTime = gotoInfo->m_TransitionTime + gotoInfo->m_NormalizedTime;
            gotoStarted = true;
        }
    }

    // 7: the transition search, which neither a goto request nor an atomic transition lets run.
    bool taken = false;
    float overshoot = 0;
    const bool locked = memory.m_InTransition && (memory.m_TransitionId == kGotoTransitionId || (running && running->m_Atomic));
    if (!gotoStarted && !locked)
    {
        // A running transition can be interrupted only by one of higher priority: any-state
        // transitions come before the state's own, and lower indices before higher. While own
        // transition 3 runs, all any-state ones and own 0 to 2 are tried; while any-state
        // transition 2 runs, only any-state 0 and 1 are.
        uint32_t anyEnd = machine.m_AnyStateTransitionConstantCount;
        uint32_t stateEnd = current.m_TransitionConstantCount;
        if (memory.m_InTransition && memory.m_TransitionId < kAnyStateTransitionBase)
            stateEnd = std::min(stateEnd, memory.m_TransitionId);
        else if (memory.m_InTransition)
        {
            anyEnd = std::min(anyEnd, memory.m_TransitionId - kAnyStateTransitionBase);
            stateEnd = 0;
        }
        for (int pass = 0; pass < 2 && !taken; ++pass)
        {
            const bool anyState = pass == 0;
            const uint32_t end = anyState ? anyEnd : stateEnd;
            for (uint32_t j = 0; j < end && !taken; ++j)
            {
                const TransitionConstant& candidate =
                    anyState ? *machine.m_AnyStateTransitionConstantArray[j] : *current.m_TransitionConstantArray[j];
                TransitionOutput result;
                EvaluateTransition(candidate, transitionInput, result, transitionMemory);
                overshoot = result.m_ExitTimeOvershoot;
                // A transition back to the current state needs m_CanTransitionToSelf; without it
                // the search goes on with the next candidate even though the conditions passed.
                if (!result.m_DoTransition ||
                    (!candidate.m_CanTransitionToSelf && candidate.m_DestinationState == memory.m_CurrentStateIndex))
                    continue;
                taken = true;
                memory.m_InInterruptedTransition = memory.m_InTransition;
                memory.m_InTransition = true;
                memory.m_NextStateIndex = candidate.m_DestinationState;
                memory.m_TransitionId = anyState ? kAnyStateTransitionBase + j : j;
                memory.m_TransitionDuration = candidate.m_TransitionDuration;
                memory.m_TransitionOffset = candidate.m_TransitionOffset;
                memory.m_TransitionTime = 0;
                // Passes the start time to the EvaluateState call for the next state further down.
                // The overshoot is a fraction of the current state's length, so it is turned into
                // plain time here and divided by the next state's length there.
                if (gotoInfo)
                {
                    memory.m_ActiveGotoState = true;
                    gotoInfo->m_StateID = 0;
                    gotoInfo->m_NormalizedTime = candidate.m_TransitionOffset;
                    gotoInfo->m_DenormalizedTimeOffset = overshoot * memory.m_CurrentStateDuration;
                }
            }
        }
    }
    if (!memory.m_InTransition)
        return;

    // 9–11: progress of the cross-fade and the next state.
    const float step = taken ? 0 : input.m_DeltaTime / OrOne(memory.m_CurrentStateDuration);
    memory.m_TransitionTime += memory.m_TransitionDuration == 0 ? 1 : (step + overshoot) / memory.m_TransitionDuration;
    output.m_BlendFactor = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);
    // Destinations are stored unchecked above; one out of range falls back to the current state
    // before it is used as an index.
    if (memory.m_NextStateIndex >= machine.m_StateConstantCount)
        memory.m_NextStateIndex = memory.m_CurrentStateIndex;
    const StateConstant& next = *machine.m_StateConstantArray[memory.m_NextStateIndex];
    EvaluateState(parameters, next, input, memory, output.m_Next, stateWorkspace, false, set);
    // Only sets with clips on one side fade: at a blend factor of 0.3, a set found just in the
    // current state gets 0.7 and one found just in the next state 0.3. Sets with clips on both
    // sides keep 1, and those with none keep 0.
    for (uint32_t i = 0; i < sets; ++i)
    {
        const bool inCurrent = output.m_Current.m_MotionSetClipLists[i].m_Count > 0;
        const bool inNext = output.m_Next.m_MotionSetClipLists[i].m_Count > 0;
        if (inCurrent && !inNext)
            autoWeights[i] = 1 - output.m_BlendFactor;
        else if (inNext && !inCurrent)
            autoWeights[i] = output.m_BlendFactor;
    }

    // 12: the end of the transition consumes the triggers its If conditions tested.
    if (memory.m_TransitionTime < 1)
        return;
    // Has to run before the current state index changes, because the identifier refers to the old
    // state's transitions. A goto resolves to null here and consumes no triggers.
    if (const TransitionConstant* finished = GetTransitionConstant(machine, current, memory.m_TransitionId))
        for (uint32_t c = 0; c < finished->m_ConditionConstantCount; ++c)
        {
            const ConditionConstant& condition = *finished->m_ConditionConstantArray[c];
            const ValueConstant* p = condition.m_ConditionMode == kConditionIf
                                         ? FindParameter(parameters, condition.m_EventID) : nullptr;
            // Triggers share the bool slots, so their index is checked against the bool count. The
            // value is not reset here; the slot is only marked as consumed. Plain bools tested by
            // an If condition are left alone.
            if (p && p->m_Type == kValueTrigger && workspace.m_ConsumedTriggers && input.m_Values &&
                p->m_Index < input.m_Values->m_BoolCount)
                workspace.m_ConsumedTriggers[p->m_Index] = true;
        }
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
    memory.m_InTransition = false;
    memory.m_InInterruptedTransition = false;
    memory.m_TransitionTime = 0;
    memory.m_TransitionId = 0;
    memory.m_TransitionDuration = 0;
    memory.m_TransitionOffset = 0;
    // In this call's output the old state is still in m_Current and the new one in m_Next, so a
    // factor of 1 selects the new state, although memory already names it as current.
    output.m_BlendFactor = 1;
}
} // namespace statemachine
} // namespace kinemor

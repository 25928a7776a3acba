// State machines: the stored state, transition and condition records, and their per-animator
// evaluation (time, transition tests, cross-fades, goto requests) into clip lists per motion set.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/animation/BlendTree.h"

namespace kinemor
{
namespace statemachine
{
enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionExitTime = 5,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

// Transition identifiers: state transitions by index, any-state ones from 20000, a goto request 30000.
constexpr uint32_t kAnyStateTransitionBase = 20000;
constexpr uint32_t kGotoTransitionId = 30000;

struct ConditionConstant
{
    uint32_t m_ConditionMode = 0;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0;
    float m_ExitTime = 0;

    DECLARE_SERIALIZE(ConditionConstant)
};

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_Atomic = false;
    bool m_CanTransitionToSelf = false;

    DECLARE_SERIALIZE(TransitionConstant)
};

struct LeafInfoConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_IDArray;  // the clip identifiers of the tree's leaves, in leaf order
    uint32_t m_IndexOffset = 0;     // first of them in the animation set's clip list

    DECLARE_SERIALIZE(LeafInfoConstant)
};

struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_MotionSetCount = 0;  // shared by the two per-motion-set arrays
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<animation::BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_TagID = 0;
    float m_Speed = 1;
    float m_CycleOffset = 0;
    bool m_IKOnFeet = true;
    bool m_Loop = false;
    bool m_Mirror = false;
    // Set when reading found per-motion-set arrays of different lengths; the constant's check reports it.
    bool m_MotionSetCountsDiffer = false;

    DECLARE_SERIALIZE(StateConstant)
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;

    DECLARE_SERIALIZE(StateMachineConstant)
};


// ---- Evaluation ----
struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;  // how much each motion set's layer counts this frame
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_TransitionId = 0;
    float m_CurrentStatePreviousTime = 0;
    float m_NextStatePreviousTime = 0;
    float m_CurrentStateDuration = 0;
    float m_NextStateDuration = 0;
    float m_ExitStateDuration = 0;
    float m_TransitionTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    // A start request is pending: a goto request to look up, or (state identifier 0) the destination of
    // a transition that has just fired.
    bool m_ActiveGotoState = false;
};

// A layer's direct change of state; written by scripts and by fired transitions.
struct GotoStateInfo
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionTime = 0;
    float m_DenormalizedTimeOffset = 0;  // seconds the destination has already played
};

struct StateMachineInput
{
    float m_DeltaTime = 0;
    const ValueArray* m_Values = nullptr;
    const float* m_MotionSetTimingWeightArray = nullptr;  // one per motion set
    GotoStateInfo* m_GotoStateInfo = nullptr;
};

// Five parallel arrays of up to the blend count.
struct MotionSetClipList
{
    uint32_t m_Count = 0;
    uint32_t m_Capacity = 0;
    uint32_t* m_ClipIndex = nullptr;  // into the animation set's clips
    float* m_Weight = nullptr;
    bool* m_Reverse = nullptr;
    bool* m_Mirror = nullptr;
    float* m_CycleOffset = nullptr;
};

struct StateOutput
{
    MotionSetClipList* m_MotionSetClipLists = nullptr;  // one per motion set of the state machine
    float m_StateNormalizedTime = 0;
    float m_StatePreviousNormalizedTime = 0;
    float m_StateDuration = 0;
    bool m_IKOnFeet = false;
};

struct StateMachineOutput
{
    float m_BlendFactor = 0;  // the next state's share of the cross-fade
    StateOutput m_Current;
    StateOutput m_Next;
    uint32_t m_MotionSetCount = 0;
};

struct StateWorkspace
{
    uint32_t m_MotionSetCount = 0;
    animation::BlendTreeInput** m_BlendTreeInputs = nullptr;
    animation::BlendTreeOutput** m_BlendTreeOutputs = nullptr;
    animation::BlendTreeWorkspace** m_BlendTreeWorkspaces = nullptr;
};

struct StateMachineWorkspace
{
    StateWorkspace* m_StateWorkspace = nullptr;
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    bool* m_ConsumedTriggers = nullptr;  // one per bool slot; the caller clears and applies them
};

struct TransitionInput
{
    const ValueArray* m_Values = nullptr;
    float m_CurrentStateNormalizedTime = 0;
    float m_PreviousStateNormalizedTime = 0;
};

struct TransitionOutput
{
    bool m_DoTransition = false;
    float m_ExitTimeOvershoot = 0;
};

struct TransitionMemory
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;
};

// Index of the first state whose path or name hash is `id`; -1 when none.
int32_t GetStateIndex(const StateMachineConstant& machine, uint32_t id);
// The transition a coded identifier names; null for a goto request or an identifier past the arrays.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine, const StateConstant& state, uint32_t id);

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& alloc);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& alloc);
StateWorkspace* CreateStateWorkspace(uint32_t motionSetCount, uint32_t nodeCount, uint32_t blendCount, memory::Allocator& alloc);
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& alloc);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t blendCount, memory::Allocator& alloc);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& alloc);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t blendCount, memory::Allocator& alloc);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& alloc);

void EvaluateTransition(const TransitionConstant& transition, const TransitionInput& input, TransitionOutput& output,
                        const TransitionMemory& memory);
// Fills the state's clip lists; the state's length in seconds before speed.
float DoBlendTreeEvaluation(const StateConstant& state, StateOutput& output, StateWorkspace& workspace,
                            const ValueArrayConstant* parameters, const StateMachineInput& input,
                            const animation::AnimationSet* set, float weight);
void EvaluateState(const ValueArrayConstant* parameters, const StateConstant& state, const StateMachineInput& input,
                   StateMachineMemory& memory, StateOutput& output, StateWorkspace& workspace, bool isCurrent,
                   const animation::AnimationSet* set);
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace, const animation::AnimationSet* set);

template<class TransferFunction>
void ConditionConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ConditionMode, "m_ConditionMode");
    transfer.Transfer(m_EventID, "m_EventID");
    transfer.Transfer(m_EventThreshold, "m_EventThreshold");
    transfer.Transfer(m_ExitTime, "m_ExitTime");
}

template<class TransferFunction>
void TransitionConstant::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(m_ConditionConstantCount);
    KINEMOR_TRANSFER_ARRAY(m_ConditionConstantArray, m_ConditionConstantCount);
    transfer.Transfer(m_DestinationState, "m_DestinationState");
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_UserID, "m_UserID");
    transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(m_Atomic, "m_Atomic");
    transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
    transfer.Align();
}

template<class TransferFunction>
void LeafInfoConstant::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(m_Count);
    KINEMOR_TRANSFER_ARRAY(m_IDArray, m_Count);
    transfer.Transfer(m_IndexOffset, "m_IndexOffset");
}

template<class TransferFunction>
void StateConstant::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(m_TransitionConstantCount);
    KINEMOR_TRANSFER_ARRAY(m_TransitionConstantArray, m_TransitionConstantCount);
    if constexpr (TransferFunction::IsReading())
    {
        // Stored, each per-motion-set array has its own count; in memory they share one.
        uint32_t indexCount = 0, leafCount = 0;
        KINEMOR_TRANSFER_ARRAY(m_BlendTreeConstantIndexArray, indexCount);
        KINEMOR_TRANSFER_ARRAY(m_LeafInfoArray, leafCount);
        m_MotionSetCount = indexCount < leafCount ? indexCount : leafCount;
        m_MotionSetCountsDiffer = indexCount != leafCount;
    }
    else
    {
        KINEMOR_TRANSFER_BLOB_ONLY(m_MotionSetCount);
        KINEMOR_TRANSFER_ARRAY(m_BlendTreeConstantIndexArray, m_MotionSetCount);
        KINEMOR_TRANSFER_ARRAY(m_LeafInfoArray, m_MotionSetCount);
    }
    KINEMOR_TRANSFER_BLOB_ONLY(m_BlendTreeCount);
    KINEMOR_TRANSFER_ARRAY(m_BlendTreeConstantArray, m_BlendTreeCount);
    transfer.Transfer(m_NameID, "m_NameID");
    transfer.Transfer(m_PathID, "m_PathID");
    transfer.Transfer(m_TagID, "m_TagID");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Transfer(m_Mirror, "m_Mirror");
    KINEMOR_TRANSFER_BLOB_ONLY(m_MotionSetCountsDiffer);
    transfer.Align();
}

template<class TransferFunction>
void StateMachineConstant::Transfer(TransferFunction& transfer)
{
    KINEMOR_TRANSFER_BLOB_ONLY(m_StateConstantCount);
    KINEMOR_TRANSFER_ARRAY(m_StateConstantArray, m_StateConstantCount);
    KINEMOR_TRANSFER_BLOB_ONLY(m_AnyStateTransitionConstantCount);
    KINEMOR_TRANSFER_ARRAY(m_AnyStateTransitionConstantArray, m_AnyStateTransitionConstantCount);
    transfer.Transfer(m_DefaultState, "m_DefaultState");
    transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
}
} // namespace statemachine
} // namespace kinemor

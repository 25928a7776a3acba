// Blob passes over an animator's avatar memory and everything it reaches (controller memory, state machine
// memories, the kept blending states with their values, masks, motions and poses): what recording needs
// to copy the memory as one relocatable block. No stored form: these records never go to a file.
#pragma once

#include "Runtime/Animation/CopyBlob.h"
#include "Runtime/kinemor/animation/AvatarEvaluation.h"
#include "Runtime/kinemor/animation/ValueArray.h"
#include "Runtime/kinemor/human/HumanPose.h"

// Lets a blob pass walk the tree of records under an avatar memory by giving each of six record
// types its own SerializeTraits specialisation. The macro declares a specialisation with its type
// name, and the templates further down define how each record hands its fields to the pass. The
// walk starts at AvatarMemory, goes on to ControllerMemory, and from there to the state machine
// memories and the blending states with their masks and motions. Wherever an array has a count,
// the count is handed over first and then passed as the array's length. Data behind a pointer is
// reached only if the record's Transfer names that pointer.
#define KINEMOR_BLOB_TRAITS(Type, Name)                                     \
    template<>                                                              \
    struct SerializeTraits<Type>                                            \
    {                                                                       \
        static const char* GetTypeString(const void*) { return Name; }     \
        static constexpr bool kIsBasicType = false;                         \
        template<class TransferFunction>                                    \
        static void Transfer(Type& data, TransferFunction& transfer);       \
    };

// A specialisation has to be declared before anything instantiates SerializeTraits for its type.
// With all six declared here, the definitions below can name each other's types in any order.
KINEMOR_BLOB_TRAITS(kinemor::ValueArrayMask, "ValueArrayMask")
KINEMOR_BLOB_TRAITS(kinemor::animation::MotionOutput, "MotionOutput")
KINEMOR_BLOB_TRAITS(kinemor::animation::BlendingState, "BlendingState")
KINEMOR_BLOB_TRAITS(kinemor::statemachine::StateMachineMemory, "StateMachineMemory")
KINEMOR_BLOB_TRAITS(kinemor::animation::ControllerMemory, "ControllerMemory")
KINEMOR_BLOB_TRAITS(kinemor::animation::AvatarMemory, "AvatarMemory")
#undef KINEMOR_BLOB_TRAITS

template<class TransferFunction>
void SerializeTraits<kinemor::ValueArrayMask>::Transfer(kinemor::ValueArrayMask& d, TransferFunction& transfer)
{
    // Six pairs, each a count followed by the array it sizes. The order within a pair matters to a
    // pass that fills in the count, because the array call uses the count's value at that moment.
    // A mask with 3 bools and 0 ints passes lengths 3 and 0, so an unused kind still takes part
    // with an empty array.
    transfer.Transfer(d.m_BoolCount, "m_BoolCount");
    kinemor::TransferOffsetPtrArray(transfer, d.m_BoolValues, d.m_BoolCount, "m_BoolValues");
    transfer.Transfer(d.m_IntCount, "m_IntCount");
    kinemor::TransferOffsetPtrArray(transfer, d.m_IntValues, d.m_IntCount, "m_IntValues");
    transfer.Transfer(d.m_FloatCount, "m_FloatCount");
    kinemor::TransferOffsetPtrArray(transfer, d.m_FloatValues, d.m_FloatCount, "m_FloatValues");
    transfer.Transfer(d.m_PositionCount, "m_PositionCount");
    kinemor::TransferOffsetPtrArray(transfer, d.m_PositionValues, d.m_PositionCount, "m_PositionValues");
    transfer.Transfer(d.m_QuaternionCount, "m_QuaternionCount");
    kinemor::TransferOffsetPtrArray(transfer, d.m_QuaternionValues, d.m_QuaternionCount, "m_QuaternionValues");
    transfer.Transfer(d.m_ScaleCount, "m_ScaleCount");
    kinemor::TransferOffsetPtrArray(transfer, d.m_ScaleValues, d.m_ScaleCount, "m_ScaleValues");
}

// This record has no counts and no arrays, so nothing here depends on an earlier field. Each
// member goes to the traits of its own type.
template<class TransferFunction>
void SerializeTraits<kinemor::animation::MotionOutput>::Transfer(kinemor::animation::MotionOutput& d,
                                                                 TransferFunction& transfer)
{
    transfer.Transfer(d.m_DX, "m_DX");
    transfer.Transfer(d.m_MotionX, "m_MotionX");
    transfer.Transfer(d.m_MotionStartX, "m_MotionStartX");
    transfer.Transfer(d.m_MotionStopX, "m_MotionStopX");
    transfer.Transfer(d.m_PrevRootX, "m_PrevRootX");
    transfer.Transfer(d.m_PrevLeftFootX, "m_PrevLeftFootX");
    transfer.Transfer(d.m_PrevRightFootX, "m_PrevRightFootX");
    transfer.Transfer(d.m_TargetX, "m_TargetX");
    transfer.Transfer(d.m_GravityWeight, "m_GravityWeight");
}

template<class TransferFunction>
void SerializeTraits<kinemor::animation::BlendingState>::Transfer(kinemor::animation::BlendingState& d,
                                                                  TransferFunction& transfer)
{
    // The first four members are records in their own right and are followed through their own
    // traits: the mask and the motion use the specialisations above, while the values and the
    // human pose rely on traits that come in through the includes. Only the blend factor is a
    // plain value of this record.
    transfer.Transfer(d.m_DynamicValuesBlending, "m_DynamicValuesBlending");
    transfer.Transfer(d.m_DynamicValuesBlendingMask, "m_DynamicValuesBlendingMask");
    transfer.Transfer(d.m_MotionBlending, "m_MotionBlending");
    transfer.Transfer(d.m_HumanPoseBlending, "m_HumanPoseBlending");
    transfer.Transfer(d.m_BlendFactor, "m_BlendFactor");
}

template<class TransferFunction>
void SerializeTraits<kinemor::statemachine::StateMachineMemory>::Transfer(kinemor::statemachine::StateMachineMemory& d,
                                                                          TransferFunction& transfer)
{
    // The one count here sizes the auto weight array, so it has to come before it. The fields
    // after the array describe the current and next state and the transition between them, so a
    // frame recorded in the middle of a transition carries its progress along with the state
    // indices.
    transfer.Transfer(d.m_MotionSetCount, "m_MotionSetCount");
    kinemor::TransferOffsetPtrArray(transfer, d.m_MotionSetAutoWeightArray, d.m_MotionSetCount, "m_MotionSetAutoWeightArray");
    transfer.Transfer(d.m_CurrentStateIndex, "m_CurrentStateIndex");
    transfer.Transfer(d.m_NextStateIndex, "m_NextStateIndex");
    transfer.Transfer(d.m_TransitionId, "m_TransitionId");
    transfer.Transfer(d.m_CurrentStatePreviousTime, "m_CurrentStatePreviousTime");
    transfer.Transfer(d.m_NextStatePreviousTime, "m_NextStatePreviousTime");
    transfer.Transfer(d.m_CurrentStateDuration, "m_CurrentStateDuration");
    transfer.Transfer(d.m_NextStateDuration, "m_NextStateDuration");
    transfer.Transfer(d.m_ExitStateDuration, "m_ExitStateDuration");
    transfer.Transfer(d.m_TransitionTime, "m_TransitionTime");
    transfer.Transfer(d.m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(d.m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(d.m_InInterruptedTransition, "m_InInterruptedTransition");
    transfer.Transfer(d.m_InTransition, "m_InTransition");
    transfer.Transfer(d.m_ActiveGotoState, "m_ActiveGotoState");
}

template<class TransferFunction>
void SerializeTraits<kinemor::animation::ControllerMemory>::Transfer(kinemor::animation::ControllerMemory& d,
                                                                     TransferFunction& transfer)
{
    // State machines and layers are counted separately. With 2 state machines and 3 layers the
    // pass visits 2 state machine memories, then 3 blending states and 3 layer weights.
    transfer.Transfer(d.m_StateMachineCount, "m_StateMachineCount");
    kinemor::TransferOffsetPtrArray(transfer, d.m_StateMachineMemory, d.m_StateMachineCount, "m_StateMachineMemory");
    // This count sizes both arrays that follow, so it is handed over once, ahead of the two. Both
    // must hold at least that many entries, or the pass would run past the end of the shorter one.
    transfer.Transfer(d.m_LayerCount, "m_LayerCount");
    kinemor::TransferOffsetPtrArray(transfer, d.m_InteruptedTransitionsBlendingStateArray, d.m_LayerCount,
                                    "m_InteruptedTransitionsBlendingStateArray");
    kinemor::TransferOffsetPtrArray(transfer, d.m_LayerWeights, d.m_LayerCount, "m_LayerWeights");
    transfer.Transfer(d.m_Values, "m_Values");
}

template<class TransferFunction>
void SerializeTraits<kinemor::animation::AvatarMemory>::Transfer(kinemor::animation::AvatarMemory& d,
                                                                 TransferFunction& transfer)
{
    // The root of the walk: everything owned by the controller is reached through this single
    // member, which can be null. The remaining fields belong to the avatar memory itself.
    transfer.Transfer(d.m_ControllerMemory, "m_ControllerMemory");
    transfer.Transfer(d.m_AvatarX, "m_AvatarX");
    transfer.Transfer(d.m_LeftFootX, "m_LeftFootX");
    transfer.Transfer(d.m_RightFootX, "m_RightFootX");
    transfer.Transfer(d.m_Pivot, "m_Pivot");
    transfer.Transfer(d.m_PivotWeight, "m_PivotWeight");
    transfer.Transfer(d.m_FirstEval, "m_FirstEval");
    transfer.Transfer(d.m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
}

// Animator state control: direct changes of state, state information, transitions and bool/trigger
// parameters. These only write requests and values into the run-time records; the next FK step acts on them.
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinemor/animation/ValueArray.h"

namespace ka = kinemor::animation;
namespace ks = kinemor::statemachine;

namespace
{
const ka::LayerConstant& LayerAt(const ka::ControllerConstant& c, int layer)
{
    return *c.m_LayerArray.Get()[layer].Get();
}

const ks::StateMachineConstant& MachineAt(const ka::ControllerConstant& c, uint32_t index)
{
    return *c.m_StateMachineArray.Get()[index].Get();
}

ks::StateMachineMemory& MachineMemoryAt(ka::ControllerMemory& m, uint32_t index)
{
    return *m.m_StateMachineMemory.Get()[index].Get();
}
} // namespace

bool Animator::ValidateLayerIndex(int layer)
{
    if (!IsPrepared())
        return false;
    const ka::ControllerConstant& c = *m_DataSet.m_ControllerConstant;
    if (layer < 0 || static_cast<uint32_t>(layer) >= c.m_LayerCount)
    {
        ErrorString("Invalid Layer Index");
        return false;
    }
    return LayerAt(c, layer).m_StateMachineIndex != ka::kNoStateMachine;
}

bool Animator::GetLayerAndStateIndex(const ka::ControllerConstant* controller, uint32_t id, int& outLayer, int& outStateIndex)
{
    if (controller == nullptr)
        return false;
    for (uint32_t i = 0; i < controller->m_LayerCount; ++i)
    {
        const ka::LayerConstant& layer = LayerAt(*controller, static_cast<int>(i));
        if (layer.m_StateMachineMotionSetIndex != 0 || layer.m_StateMachineIndex == ka::kNoStateMachine ||
            layer.m_StateMachineIndex >= controller->m_StateMachineCount)
            continue;
        const int32_t state = ks::GetStateIndex(MachineAt(*controller, layer.m_StateMachineIndex), id);
        if (state != -1)
        {
            outLayer = static_cast<int>(i);
            outStateIndex = state;
            return true;
        }
    }
    return false;
}

void Animator::GotoState(int layer, int stateID, float normalizedTime, float transitionDuration, float transitionTime)
{
    if (!IsPrepared())
        return;
    const ka::ControllerConstant& c = *m_DataSet.m_ControllerConstant;
    if (layer == -1)
    {
        int stateIndex = -1;
        if (stateID == 0)
            layer = 0;
        else if (!GetLayerAndStateIndex(&c, static_cast<uint32_t>(stateID), layer, stateIndex))
        {
            ErrorString("Animator.GotoState: State could not be found");
            layer = -1;
        }
    }
    if (!ValidateLayerIndex(layer))
        return;
    const ka::LayerConstant& layerConstant = LayerAt(c, layer);
    const uint32_t machine = layerConstant.m_StateMachineIndex;
    if (machine == ka::kNoStateMachine)
        return;
    if (machine >= c.m_StateMachineCount)
    {
        ErrorString("Animator.GotoState: Cannot find statemachine");
        return;
    }
    if (layerConstant.m_StateMachineMotionSetIndex != 0)
    {
        ErrorString("Calling Animator.GotoState on Synchronize layer");
        return;
    }
    if (normalizedTime == -std::numeric_limits<float>::infinity())
    {
        AnimatorStateInfo info{};
        // The state already playing keeps playing from where it is.
        if (GetAnimatorStateInfo(layer, true, info) && (stateID == info.m_Path || stateID == info.m_Name))
            return;
        normalizedTime = 0;
    }
    MachineMemoryAt(*m_DataSet.m_AvatarMemory->m_ControllerMemory.Get(), machine).m_ActiveGotoState = true;
    ks::GotoStateInfo& request = m_DataSet.m_AvatarInput->m_GotoStateInfos[layer];
    request.m_StateID = static_cast<uint32_t>(stateID);
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
}

bool Animator::GetAnimatorStateInfo(int layer, bool current, AnimatorStateInfo& info)
{
    if (!ValidateLayerIndex(layer))
        return false;
    const ka::ControllerConstant& c = *m_DataSet.m_ControllerConstant;
    const uint32_t machineIndex = LayerAt(c, layer).m_StateMachineIndex;
    if (machineIndex >= c.m_StateMachineCount)
        return false;
    const ks::StateMachineConstant& machine = MachineAt(c, machineIndex);
    const ks::StateMachineMemory& memory = MachineMemoryAt(*m_DataSet.m_AvatarMemory->m_ControllerMemory.Get(), machineIndex);
    uint32_t stateIndex;
    if (current)
        stateIndex = memory.m_CurrentStateIndex;
    else if (memory.m_InTransition)
        stateIndex = memory.m_NextStateIndex;
    else
        return false;
    if (stateIndex >= machine.m_StateConstantCount)
        return false;
    const ks::StateConstant& state = *machine.m_StateConstantArray.Get()[stateIndex].Get();
    info.m_Name = static_cast<int32_t>(state.m_NameID);
    info.m_Path = static_cast<int32_t>(state.m_PathID);
    info.m_NormalizedTime = current ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
    info.m_Length = current ? memory.m_CurrentStateDuration : memory.m_NextStateDuration;
    info.m_Tag = static_cast<int32_t>(state.m_TagID);
    info.m_Loop = state.m_Loop ? 1 : 0;
    return true;
}

bool Animator::IsInTransitionInternal(int layer)
{
    if (!IsPrepared() || layer < 0 || static_cast<uint32_t>(layer) >= m_DataSet.m_ControllerConstant->m_LayerCount)
        return false;
    const uint32_t machine = LayerAt(*m_DataSet.m_ControllerConstant, layer).m_StateMachineIndex;
    if (machine == ka::kNoStateMachine || machine >= m_DataSet.m_ControllerConstant->m_StateMachineCount)
        return false;
    return MachineMemoryAt(*m_DataSet.m_AvatarMemory->m_ControllerMemory.Get(), machine).m_InTransition;
}

Animator::GetSetValueResult Animator::SetValue(uint32_t id, bool value)
{
    if (IsPlayingBack())
        return kAnimatorInPlaybackMode;
    if (!IsPrepared())
        return kAnimatorNotInitialized;
    const kinemor::ValueArrayConstant* parameters =
        m_DataSet.m_ControllerConstant->m_Values.IsNull() ? nullptr : m_DataSet.m_ControllerConstant->m_Values.Get();
    const int32_t index = kinemor::FindValueIndex(parameters, id);
    if (index == -1)
        return kParameterDoesNotExist;
    const ka::AnimationSet* set = m_DataSet.m_AnimationSetBindings ? m_DataSet.m_AnimationSetBindings->animationSet : nullptr;
    if (set && set->m_AdditionalIndexArray && static_cast<uint32_t>(index) < set->m_AdditionalCount &&
        set->m_AdditionalIndexArray[index] != -1)
        return kParameterIsControlledByCurve;
    const kinemor::ValueConstant& parameter = parameters->m_ValueArray.Get()[index];
    if (parameter.m_Type != kinemor::kValueBool && parameter.m_Type != kinemor::kValueTrigger)
        return kParameterMismatchFailure;
    kinemor::ValueArray* values = m_DataSet.m_AvatarMemory->m_ControllerMemory->m_Values.IsNull()
                                      ? nullptr
                                      : m_DataSet.m_AvatarMemory->m_ControllerMemory->m_Values.Get();
    if (values == nullptr || parameter.m_Index >= values->m_BoolCount)
        return kParameterDoesNotExist;
    values->m_BoolValues.Get()[parameter.m_Index] = value;
    return kParameterMatchesType;
}

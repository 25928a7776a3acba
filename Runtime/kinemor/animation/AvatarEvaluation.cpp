// An animator's run-time records and the state-machine, avatar-transform, retarget, IK and end steps.
#include "Runtime/kinemor/animation/AvatarEvaluation.h"

#include <algorithm>
#include <cstring>

#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/FootStabilization.h"
#include "Runtime/kinemor/animation/MotionBlend.h"
#include "Runtime/kinemor/human/FullBodyIK.h"
#include "Runtime/kinemor/human/HumanPoseOps.h"
#include "Runtime/kinemor/math/XformOps.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"

namespace kinemor
{
namespace animation
{
namespace
{
// Creates and frees the records behind one animator and runs the steps of a frame on them.
// EvaluateAvatarSM advances the state machines and notes whether the feet need IK, EvaluateAvatarX
// moves the avatar by the frame's motion, EvaluateAvatarRetarget turns the blended human poses
// into a body pose, EvaluateAvatarIK adjusts it and EvaluateAvatarEnd writes it onto the rig. The
// steps pass their results on through the workspace, memory and output, so that order matters.
// This pointer is the solver the IK step calls, shared by all animators.
FullBodySolveFunction* s_FullBodySolve = &human::FullBodySolve;

const skeleton::Skeleton* AvatarSkeleton(const AvatarConstant* avatar)
{
    return avatar && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

// IsHuman also asks for a skeleton with nodes, so an avatar whose human is empty gives null here
// although m_Human is set.
const human::Human* HumanOf(const AvatarConstant* avatar)
{
    return avatar && avatar->IsHuman() ? avatar->m_Human.Get() : nullptr;
}

const skeleton::Skeleton* HumanSkeleton(const AvatarConstant* avatar)
{
    const human::Human* human = HumanOf(avatar);
    return human && !human->m_Skeleton.IsNull() ? human->m_Skeleton.Get() : nullptr;
}

template<class T>
void Free(T* pointer, memory::Allocator& alloc)
{
    alloc.Deallocate(pointer);
}

MotionOutput* NewMotion(memory::Allocator& alloc) { return alloc.Construct<MotionOutput>(16); }
human::HumanPose* NewHumanPose(memory::Allocator& alloc) { return alloc.Construct<human::HumanPose>(16); }

// Value-form blending state: values and mask for `values`, with motion and pose as the rig needs.
bool FillBlendingState(BlendingState& state, const ValueArrayConstant* values, bool withMask, bool motion, bool pose,
                       memory::Allocator& alloc)
{
    // A failure doesn't end the function: each part is stored as soon as it exists, so
    // ReleaseBlendingState can free whatever was made.
    bool ok = true;
    if (ValueArray* v = CreateValueArray(values, alloc))
        state.m_DynamicValuesBlending = v;
    else
        ok = false;
    if (withMask)
    {
        if (ValueArrayMask* m = CreateValueArrayMask(values, alloc))
            state.m_DynamicValuesBlendingMask = m;
        else
            ok = false;
    }
    if (motion)
    {
        if (MotionOutput* m = NewMotion(alloc))
            state.m_MotionBlending = m;
        else
            ok = false;
    }
    if (pose)
    {
        if (human::HumanPose* p = NewHumanPose(alloc))
            state.m_HumanPoseBlending = p;
        else
            ok = false;
    }
    return ok;
}

// Frees the parts but not the state itself, which may be one element of an array.
void ReleaseBlendingState(BlendingState& state, memory::Allocator& alloc)
{
    if (!state.m_DynamicValuesBlending.IsNull())
        DestroyValueArray(state.m_DynamicValuesBlending.Get(), alloc);
    if (!state.m_DynamicValuesBlendingMask.IsNull())
        DestroyValueArrayMask(state.m_DynamicValuesBlendingMask.Get(), alloc);
    if (!state.m_MotionBlending.IsNull())
        alloc.Deallocate(state.m_MotionBlending.Get());
    if (!state.m_HumanPoseBlending.IsNull())
        alloc.Deallocate(state.m_HumanPoseBlending.Get());
    state.m_DynamicValuesBlending = nullptr;
    state.m_DynamicValuesBlendingMask = nullptr;
    state.m_MotionBlending = nullptr;
    state.m_HumanPoseBlending = nullptr;
}
} // namespace

bool HasRootMotionBone(const AvatarConstant& avatar) { return avatar.m_RootMotionBoneIndex != -1; }

// ---- Records ---------------------------------------------------------------------------------------------

AvatarInput* CreateAvatarInput(const AvatarConstant*, memory::Allocator& alloc) { return alloc.Construct<AvatarInput>(8); }

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& alloc)
{
    if (input == nullptr)
        return;
    // The input owns this array, so whoever sets it must allocate it from the same allocator.
    alloc.Deallocate(input->m_GotoStateInfos);
    alloc.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant*, memory::Allocator& alloc) { return alloc.Construct<AvatarMemory>(16); }

// Frees the record alone; a controller memory it points at needs its own DestroyControllerMemory
// call.
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& alloc) { alloc.Deallocate(memory); }

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* avatar, memory::Allocator& alloc)
{
    AvatarWorkspace* workspace = alloc.Construct<AvatarWorkspace>(16);
    if (workspace == nullptr)
        return nullptr;
    const skeleton::Skeleton* body = HumanSkeleton(avatar);
    // Body poses follow the human skeleton's nodes, not the avatar's. A generic rig with a
    // root-motion bone and skeleton gets two poses of that skeleton instead, and every other rig
    // gets none.
    if (body && AvatarSkeleton(avatar))
    {
        workspace->m_BodyPose = skeleton::CreateSkeletonPose(body, alloc);
        workspace->m_BodyPoseGlobal = skeleton::CreateSkeletonPose(body, alloc);
        workspace->m_BodyPoseScratch = skeleton::CreateSkeletonPose(body, alloc);
        workspace->m_ReferencePose = NewHumanPose(alloc);
    }
    else if (avatar && !avatar->IsHuman() && HasRootMotionBone(*avatar) && !avatar->m_RootMotionSkeleton.IsNull())
    {
        workspace->m_RootMotionPose = skeleton::CreateSkeletonPose(avatar->m_RootMotionSkeleton.Get(), alloc);
        workspace->m_RootMotionPoseGlobal = skeleton::CreateSkeletonPose(avatar->m_RootMotionSkeleton.Get(), alloc);
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    skeleton::DestroySkeletonPose(workspace->m_BodyPose, alloc);
    skeleton::DestroySkeletonPose(workspace->m_BodyPoseGlobal, alloc);
    skeleton::DestroySkeletonPose(workspace->m_BodyPoseScratch, alloc);
    skeleton::DestroySkeletonPose(workspace->m_RootMotionPose, alloc);
    skeleton::DestroySkeletonPose(workspace->m_RootMotionPoseGlobal, alloc);
    Free(workspace->m_ReferencePose, alloc);
    alloc.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant* avatar, bool hasTransformHierarchy, memory::Allocator& alloc)
{
    AvatarOutput* output = alloc.Construct<AvatarOutput>(16);
    if (output == nullptr)
        return nullptr;
    // Tests only that a human is present, which is wider than IsHuman, so a human with an empty
    // skeleton still gets a motion and two poses.
    const bool human = avatar && !avatar->m_Human.IsNull();
    const skeleton::Skeleton* sk = AvatarSkeleton(avatar);
    // A human rig needs its own pose even with a transform hierarchy, because EvaluateAvatarEnd
    // writes its result there; a generic rig with a hierarchy gets none.
    if ((!hasTransformHierarchy || human) && sk && sk->m_Count > 0)
        output->m_SkeletonPose = skeleton::CreateSkeletonPose(sk, alloc);
    // EvaluateAvatarX does nothing without this record, so it leaves the transform alone on a rig
    // with neither a human nor a root-motion bone.
    if (avatar && (HasRootMotionBone(*avatar) || human))
        output->m_Motion = NewMotion(alloc);
    if (human)
    {
        output->m_RootLayersPose = NewHumanPose(alloc);
        output->m_LayeredPose = NewHumanPose(alloc);
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& alloc)
{
    if (output == nullptr)
        return;
    // m_Values isn't made by CreateAvatarOutput, but the output owns it once it is set.
    DestroyValueArray(output->m_Values, alloc);
    skeleton::DestroySkeletonPose(output->m_SkeletonPose, alloc);
    Free(output->m_Motion, alloc);
    Free(output->m_RootLayersPose, alloc);
    Free(output->m_LayeredPose, alloc);
    alloc.Deallocate(output);
}

BlendingStateArray* CreateBlendingState(uint32_t count, bool hasRootMotion, bool isHuman, memory::Allocator& alloc)
{
    // Makes only the arrays of pointers; CreateControllerWorkspace fills the slots. A failed array
    // stays null and the state is still returned, so the caller has to test each array it needs.
    BlendingStateArray* state = alloc.Construct<BlendingStateArray>();
    if (state == nullptr)
        return nullptr;
    state->m_Size = count;
    state->m_DynamicValuesBlending = alloc.ConstructArray<ValueArray*>(count);
    state->m_BlendFactor = alloc.ConstructArray<float>(count);
    // A null array can also mean that the rig has no use for it, so the caller compares it with
    // the same two flags.
    if (hasRootMotion || isHuman)
        state->m_MotionBlending = alloc.ConstructArray<MotionOutput*>(count);
    if (isHuman)
        state->m_HumanPoseBlending = alloc.ConstructArray<human::HumanPose*>(count);
    return state;
}

void DestroyBlendingState(BlendingStateArray* state, memory::Allocator& alloc)
{
    if (state == nullptr)
        return;
    for (uint32_t i = 0; i < state->m_Size; ++i)
    {
        if (state->m_DynamicValuesBlending)
            DestroyValueArray(state->m_DynamicValuesBlending[i], alloc);
        if (state->m_MotionBlending)
            Free(state->m_MotionBlending[i], alloc);
        if (state->m_HumanPoseBlending)
            Free(state->m_HumanPoseBlending[i], alloc);
    }
    alloc.Deallocate(state->m_DynamicValuesBlending);
    alloc.Deallocate(state->m_MotionBlending);
    alloc.Deallocate(state->m_HumanPoseBlending);
    alloc.Deallocate(state->m_BlendFactor);
    alloc.Deallocate(state);
}

ControllerMemory* CreateControllerMemory(const ControllerConstant* controller, const AvatarConstant* avatar,
                                         const AnimationSet*, const ValueArrayConstant* values, memory::Allocator& alloc)
{
    if (controller == nullptr)
        return nullptr;
    ControllerMemory* memory = alloc.Construct<ControllerMemory>(16);
    if (memory == nullptr)
        return nullptr;
    // Failures are gathered here instead of returning at once, so one cleanup at the end covers
    // them all.
    bool ok = true;
    const bool human = avatar && !avatar->m_Human.IsNull();
    const bool rootMotion = avatar && HasRootMotionBone(*avatar);
    // The counts are set before the arrays are filled, as DestroyControllerMemory uses them to
    // walk a half-built record.
    memory->m_StateMachineCount = controller->m_StateMachineCount;
    memory->m_LayerCount = controller->m_LayerCount;
    if (memory->m_StateMachineCount > 0)
    {
        OffsetPtr<statemachine::StateMachineMemory>* machines =
            alloc.ConstructArray<OffsetPtr<statemachine::StateMachineMemory>>(memory->m_StateMachineCount);
        memory->m_StateMachineMemory = machines;
        ok &= machines != nullptr;
        for (uint32_t s = 0; machines && s < memory->m_StateMachineCount; ++s)
        {
            statemachine::StateMachineMemory* m =
                statemachine::CreateStateMachineMemory(*controller->m_StateMachineArray[s], alloc);
            machines[s] = m;
            ok &= m != nullptr;
        }
    }
    if (memory->m_LayerCount > 0)
    {
        float* weights = alloc.ConstructArray<float>(memory->m_LayerCount);
        memory->m_LayerWeights = weights;
        BlendingState* kept = alloc.ConstructArray<BlendingState>(memory->m_LayerCount, 16);
        memory->m_InteruptedTransitionsBlendingStateArray = kept;
        ok &= weights != nullptr && kept != nullptr;
        for (uint32_t l = 0; l < memory->m_LayerCount; ++l)
        {
            if (weights)
                weights[l] = controller->m_LayerArray[l]->m_DefaultWeight;
            if (kept)
                ok &= FillBlendingState(kept[l], values, true, human || rootMotion, human, alloc);
        }
    }
    if (!controller->m_Values.IsNull())
    {
        ValueArray* parameters = CreateValueArray(controller->m_Values.Get(), alloc);
        memory->m_Values = parameters;
        ok &= parameters != nullptr;
        if (parameters && !controller->m_DefaultValues.IsNull())
            ValueArrayCopy(controller->m_DefaultValues.Get(), parameters);
    }
    // A partial record is never handed out: the caller gets either a complete memory or null.
    if (!ok)
    {
        DestroyControllerMemory(memory, alloc);
        return nullptr;
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    if (!memory->m_StateMachineMemory.IsNull())
    {
        for (uint32_t s = 0; s < memory->m_StateMachineCount; ++s)
            if (!memory->m_StateMachineMemory[s].IsNull())
                statemachine::DestroyStateMachineMemory(memory->m_StateMachineMemory[s].Get(), alloc);
        alloc.Deallocate(memory->m_StateMachineMemory.Get());
    }
    if (!memory->m_InteruptedTransitionsBlendingStateArray.IsNull())
    {
        // The states lie inside one array, so only their parts are released one by one and the
        // array is freed once.
        for (uint32_t l = 0; l < memory->m_LayerCount; ++l)
            ReleaseBlendingState(memory->m_InteruptedTransitionsBlendingStateArray[l], alloc);
        alloc.Deallocate(memory->m_InteruptedTransitionsBlendingStateArray.Get());
    }
    if (!memory->m_LayerWeights.IsNull())
        alloc.Deallocate(memory->m_LayerWeights.Get());
    if (!memory->m_Values.IsNull())
        DestroyValueArray(memory->m_Values.Get(), alloc);
    alloc.Deallocate(memory);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* controller, const AvatarConstant* avatar,
                                               const AnimationSet* set, const ValueArrayConstant* values,
                                               memory::Allocator& alloc)
{
    if (controller == nullptr)
        return nullptr;
    ControllerWorkspace* workspace = alloc.Construct<ControllerWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    bool ok = true;
    const bool human = avatar && !avatar->m_Human.IsNull();
    const bool rootMotion = avatar && HasRootMotionBone(*avatar);
    // At least two slots, even without an animation set, so the current and the next state of a
    // transition both have one; a set with 6 gives 6.
    const uint32_t blendCount = set ? std::max(set->m_MaxBlendCount, 2u) : 2u;
    const uint32_t machines = controller->m_StateMachineCount;
    workspace->m_StateMachineCount = machines;
    // All machines take turns using the one weight array, so it is sized for the machine with the
    // most motion sets: counts of 1, 3 and 2 give 3.
    uint32_t motionSets = 0;
    if (machines > 0)
    {
        workspace->m_StateMachineWorkspaces = alloc.ConstructArray<statemachine::StateMachineWorkspace*>(machines);
        workspace->m_StateMachineOutputs = alloc.ConstructArray<statemachine::StateMachineOutput*>(machines);
        ok &= workspace->m_StateMachineWorkspaces && workspace->m_StateMachineOutputs;
        // Testing ok here keeps the loop from indexing an array that wasn't allocated, and stops
        // it at the first machine that fails.
        for (uint32_t s = 0; ok && s < machines; ++s)
        {
            const statemachine::StateMachineConstant& machine = *controller->m_StateMachineArray[s];
            motionSets = std::max(motionSets, machine.m_MotionSetCount);
            workspace->m_StateMachineWorkspaces[s] = statemachine::CreateStateMachineWorkspace(machine, blendCount, alloc);
            workspace->m_StateMachineOutputs[s] = statemachine::CreateStateMachineOutput(machine, blendCount, alloc);
            ok &= workspace->m_StateMachineWorkspaces[s] && workspace->m_StateMachineOutputs[s];
        }
    }
    if (motionSets > 0)
    {
        workspace->m_TimingWeights = alloc.ConstructArray<float>(motionSets);
        workspace->m_TimingWeightCount = workspace->m_TimingWeights ? motionSets : 0;
        ok &= workspace->m_TimingWeights != nullptr;
    }
    workspace->m_SlotBlending = CreateBlendingState(blendCount, rootMotion, human, alloc);
    ok &= workspace->m_SlotBlending != nullptr;
    for (uint32_t i = 0; ok && i < blendCount; ++i)
    {
        BlendingStateArray& slots = *workspace->m_SlotBlending;
        ok &= slots.m_DynamicValuesBlending && slots.m_BlendFactor;
        if (!ok)
            break;
        // The pointer is stored and tested in one step, so even on failure the cleanup finds
        // everything made so far.
        ok &= (slots.m_DynamicValuesBlending[i] = CreateValueArray(values, alloc)) != nullptr;
        // A missing motion array is an error only if the rig needs motion; the human poses below
        // follow the same rule.
        if (slots.m_MotionBlending)
            ok &= (slots.m_MotionBlending[i] = NewMotion(alloc)) != nullptr;
        else
            ok &= !(human || rootMotion);
        if (slots.m_HumanPoseBlending)
            ok &= (slots.m_HumanPoseBlending[i] = NewHumanPose(alloc)) != nullptr;
        else
            ok &= !human;
    }
    workspace->m_LayerBlending = alloc.Construct<BlendingState>(16);
    // The order around && matters: FillBlendingState is given the dereferenced state and must not
    // run when its allocation failed.
    ok &= workspace->m_LayerBlending && FillBlendingState(*workspace->m_LayerBlending, values, false, human || rootMotion, human, alloc);
    workspace->m_ClipFirstValues = CreateValueArray(values, alloc);
    workspace->m_ClipLastValues = CreateValueArray(values, alloc);
    workspace->m_ClipWriteMask = CreateValueArrayMask(values, alloc);
    workspace->m_LayerWriteMask = CreateValueArrayMask(values, alloc);
    workspace->m_UnwrittenMask = CreateValueArrayMask(values, alloc);
    ok &= workspace->m_ClipFirstValues && workspace->m_ClipLastValues && workspace->m_ClipWriteMask &&
          workspace->m_LayerWriteMask && workspace->m_UnwrittenMask;
    // One record per layer and blend slot: 3 layers with 4 slots give room for 12.
    const uint32_t infos = controller->m_LayerCount * blendCount;
    if (infos > 0)
    {
        workspace->m_Infos = alloc.ConstructArray<ClipInfo>(infos);
        workspace->m_InfoCapacity = workspace->m_Infos ? infos : 0;
        ok &= workspace->m_Infos != nullptr;
    }
    // Each parameter adds 0 or 1: a bool, a trigger and one of another type give 2. Bools count
    // too because they share m_BoolValues with the triggers, and a mark has the same index as its
    // value.
    uint32_t triggers = 0;
    if (!controller->m_Values.IsNull())
        for (uint32_t i = 0; i < controller->m_Values->m_Count; ++i)
            triggers += controller->m_Values->m_ValueArray[i].m_Type == kValueBool ||
                        controller->m_Values->m_ValueArray[i].m_Type == kValueTrigger;
    if (triggers > 0)
    {
        workspace->m_ConsumedTriggers = alloc.ConstructArray<bool>(triggers);
        workspace->m_ConsumedTriggerCount = workspace->m_ConsumedTriggers ? triggers : 0;
        ok &= workspace->m_ConsumedTriggers != nullptr;
    }
    if (!ok)
    {
        DestroyControllerWorkspace(workspace, alloc);
        return nullptr;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    for (uint32_t s = 0; s < workspace->m_StateMachineCount; ++s)
    {
        if (workspace->m_StateMachineWorkspaces)
            statemachine::DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspaces[s], alloc);
        if (workspace->m_StateMachineOutputs)
            statemachine::DestroyStateMachineOutput(workspace->m_StateMachineOutputs[s], alloc);
    }
    alloc.Deallocate(workspace->m_StateMachineWorkspaces);
    alloc.Deallocate(workspace->m_StateMachineOutputs);
    alloc.Deallocate(workspace->m_TimingWeights);
    DestroyBlendingState(workspace->m_SlotBlending, alloc);
    if (workspace->m_LayerBlending)
    {
        ReleaseBlendingState(*workspace->m_LayerBlending, alloc);
        alloc.Deallocate(workspace->m_LayerBlending);
    }
    DestroyValueArray(workspace->m_ClipFirstValues, alloc);
    DestroyValueArray(workspace->m_ClipLastValues, alloc);
    DestroyValueArrayMask(workspace->m_ClipWriteMask, alloc);
    DestroyValueArrayMask(workspace->m_LayerWriteMask, alloc);
    DestroyValueArrayMask(workspace->m_UnwrittenMask, alloc);
    alloc.Deallocate(workspace->m_Infos);
    alloc.Deallocate(workspace->m_ConsumedTriggers);
    alloc.Deallocate(workspace);
}

// ---- Steps -----------------------------------------------------------------------------------------------

void EvaluateAvatarSM(const AvatarConstant*, const AvatarInput* input, AvatarOutput*, AvatarMemory* memory,
                      AvatarWorkspace* workspace, const ControllerConstant* controller, const AnimationSet* set)
{
    if (controller == nullptr || memory->m_ControllerMemory.IsNull() || workspace->m_ControllerWorkspace == nullptr)
        return;
    ControllerMemory& cm = *memory->m_ControllerMemory;
    ControllerWorkspace& cw = *workspace->m_ControllerWorkspace;
    ValueArray* parameters = cm.m_Values.IsNull() ? nullptr : cm.m_Values.Get();
    // Reset once per call, because the loop below only ever turns it on.
    workspace->m_IKOnFeet = false;
    // The smaller count bounds both arrays, so clearing the marks and dropping the triggers stay
    // inside each; without parameters it is 0.
    const uint32_t bools = parameters ? std::min(parameters->m_BoolCount, cw.m_ConsumedTriggerCount) : 0;
    if (cw.m_ConsumedTriggers)
        std::memset(cw.m_ConsumedTriggers, 0, bools);

    for (uint32_t s = 0; s < controller->m_StateMachineCount && s < cw.m_StateMachineCount; ++s)
    {
        statemachine::GotoStateInfo* request = nullptr;
        // The array is shared by all machines, so weights left from the previous machine must go;
        // a motion set that no layer claims then counts 0.
        for (uint32_t k = 0; k < cw.m_TimingWeightCount; ++k)
            cw.m_TimingWeights[k] = 0;
        for (uint32_t j = 0; j < controller->m_LayerCount; ++j)
        {
            const LayerConstant& layer = *controller->m_LayerArray[j];
            if (layer.m_StateMachineIndex != s)
                continue;
            const uint32_t m = layer.m_StateMachineMotionSetIndex;
            float weight = 0;
            // Motion set 0 times with full weight, and its layer is the one whose state request
            // the machine takes. Another set counts with its layer's weight if that layer affects
            // timing, else with 0: a synced layer at 0.4 gives {1, 0.4} or {1, 0}.
            if (m == 0)
            {
                weight = 1;
                request = input->m_GotoStateInfos ? &input->m_GotoStateInfos[j] : nullptr;
            }
            else if (layer.m_SyncedLayerAffectsTiming && !cm.m_LayerWeights.IsNull())
                weight = cm.m_LayerWeights[j];
            if (m < cw.m_TimingWeightCount)
                cw.m_TimingWeights[m] = weight;
        }
        statemachine::StateMachineInput smInput;
        smInput.m_DeltaTime = input->m_DeltaTime;
        smInput.m_Values = parameters;
        smInput.m_MotionSetTimingWeightArray = cw.m_TimingWeights;
        smInput.m_GotoStateInfo = request;
        statemachine::StateMachineWorkspace& smWorkspace = *cw.m_StateMachineWorkspaces[s];
        smWorkspace.m_ValuesConstant = controller->m_Values.IsNull() ? nullptr : controller->m_Values.Get();
        smWorkspace.m_ConsumedTriggers = cw.m_ConsumedTriggers;
        statemachine::StateMachineOutput& smOutput = *cw.m_StateMachineOutputs[s];
        statemachine::EvaluateStateMachine(*controller->m_StateMachineArray[s], smInput, smOutput,
                                           *cm.m_StateMachineMemory[s], smWorkspace, set);
        // One state that asks for foot IK, current or next and in any machine, turns it on for the
        // whole avatar.
        workspace->m_IKOnFeet = workspace->m_IKOnFeet || smOutput.m_Current.m_IKOnFeet || smOutput.m_Next.m_IKOnFeet;
    }
    // A trigger is consumed once every state machine had its chance to read it this frame.
    for (uint32_t b = 0; b < bools; ++b)
        if (cw.m_ConsumedTriggers[b])
            parameters->m_BoolValues[b] = false;
}

void EvaluateAvatarX(const AvatarConstant* avatar, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory,
                     AvatarWorkspace*)
{
    if (avatar == nullptr || output->m_Motion == nullptr)
        return;
    const human::Human* human = HumanOf(avatar);
    if (human == nullptr && !HasRootMotionBone(*avatar))
        return;
    const math::xform& d = output->m_Motion->m_DX;
    // A human's translation is given relative to its size: with a human scale of 0.8 and an avatar
    // scale of 1, a step of 0.5 moves the avatar 0.4. A generic rig's step gets no such factor.
    const float k = human ? human->m_Scale : 1.0f;
    math::xform& x = memory->m_AvatarX;
    // The step lies in the avatar's own space, so it is turned and scaled by the old transform.
    // The position must therefore be updated before the rotation and scale are.
    x.t = x.t + math::quatMulVec(x.q, x.s * math::float1(k) * d.t);
    // The transform is carried from frame to frame; normalising stops rounding errors from
    // building up in the rotation.
    x.q = math::normalize(math::quatMul(x.q, d.q));
    x.s = d.s * x.s;
}

void EvaluateAvatarRetarget(const AvatarConstant* avatar, const AvatarInput* input, AvatarOutput* output,
                            AvatarMemory* memory, AvatarWorkspace* workspace, const ControllerConstant* controller)
{
    const human::Human* human = HumanOf(avatar);
    if (controller == nullptr || human == nullptr || output->m_LayeredPose == nullptr || output->m_RootLayersPose == nullptr ||
        workspace->m_BodyPose == nullptr)
        return;
    // Stays null when one pose serves for both the root and the body: with m_AllLayersMoveRoot, or
    // with a single layer.
    const human::HumanPose* second = nullptr;
    if (input->m_AllLayersMoveRoot)
        human::HumanPoseCopy(*output->m_RootLayersPose, *output->m_LayeredPose);
    else if (controller->m_LayerCount >= 2)
    {
        // RetargetTo is also handed m_LayeredPose itself, so the second pose goes in as a separate
        // copy.
        human::HumanPoseCopy(*workspace->m_ReferencePose, *output->m_LayeredPose);
        second = workspace->m_ReferencePose;
    }
    human::RetargetTo(human, *output->m_RootLayersPose, second, memory->m_AvatarX, *output->m_LayeredPose,
                      workspace->m_BodyPose, workspace->m_BodyPoseGlobal);
    // Set by EvaluateAvatarSM in the same frame. The feet come after RetargetTo because their
    // calls are handed the records it has just filled.
    if (workspace->m_IKOnFeet)
    {
        SetIKOnFeet(true, *avatar, *input, *memory, *workspace, *output);
        SetIKOnFeet(false, *avatar, *input, *memory, *workspace, *output);
    }
}

// Null brings back the built-in solver, so the pointer is never left null. The setting is global
// and affects every animator.
void SetFullBodySolver(FullBodySolveFunction* solve) { s_FullBodySolve = solve ? solve : &human::FullBodySolve; }

void EvaluateAvatarIK(const AvatarConstant* avatar, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory,
                      AvatarWorkspace* workspace, const ControllerConstant* controller)
{
    const skeleton::Skeleton* body = HumanSkeleton(avatar);
    if (controller == nullptr || body == nullptr || body->m_Count == 0 || output->m_LayeredPose == nullptr ||
        workspace->m_BodyPose == nullptr)
        return;
    human::HumanPose& pose = *output->m_LayeredPose;
    // With all look-at and goal weights at 0 there is nothing to solve, and both the global pose
    // and the solver are skipped.
    bool active = false;
    for (int k = 0; k < 4; ++k)
        active = active || pose.m_LookAtWeight.v[k] > 0;
    for (const human::HumanGoal& goal : pose.m_GoalArray)
        active = active || goal.m_WeightT > 0 || goal.m_WeightR > 0;
    // The root goes in even when the solver is skipped, as EvaluateAvatarEnd starts from
    // m_BodyPose.
    workspace->m_BodyPose->m_X[0] = pose.m_RootX;
    if (active)
    {
        // Needed because the root has just been replaced; the solver would otherwise get global
        // transforms that no longer match the body pose.
        skeleton::SkeletonPoseComputeGlobal(body, workspace->m_BodyPose, workspace->m_BodyPoseGlobal);
        if (s_FullBodySolve)
            s_FullBodySolve(HumanOf(avatar), pose, workspace->m_BodyPose, workspace->m_BodyPoseGlobal,
                            workspace->m_BodyPoseScratch);
    }
    // The foot goals are saved whether or not the solver ran, in the record that outlasts the
    // frame.
    memory->m_LeftFootX = pose.m_GoalArray[human::kLeftFootGoal].m_X;
    memory->m_RightFootX = pose.m_GoalArray[human::kRightFootGoal].m_X;
    // Goals last one frame.
    pose.m_LookAtWeight = math::float4(0, 0, 0, 0);
    for (human::HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = 0;
}

void EvaluateAvatarEnd(const AvatarConstant* avatar, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory,
                       AvatarWorkspace* workspace, const ControllerConstant*)
{
    const skeleton::Skeleton* body = HumanSkeleton(avatar);
    const skeleton::Skeleton* sk = AvatarSkeleton(avatar);
    // The body needs two nodes because node 1 is converted on its own below, and the map needs an
    // entry because its first one is read right away.
    if (body == nullptr || sk == nullptr || output->m_SkeletonPose == nullptr || workspace->m_BodyPose == nullptr ||
        avatar->m_AvatarSkeletonPose.IsNull() || avatar->m_HumanSkeletonIndexCount == 0 || body->m_Count < 2)
        return;
    const int32_t c = avatar->m_HumanSkeletonIndexArray[0];
    skeleton::SkeletonPose& out = *output->m_SkeletonPose;
    skeleton::SkeletonPose& bodyGlobal = *workspace->m_BodyPoseGlobal;
    // From here on the global pose serves as a working copy that starts with local transforms, so
    // the conversions below leave m_BodyPose as it is.
    skeleton::SkeletonPoseCopy(workspace->m_BodyPose, &bodyGlobal);
    human::TwistSolve(HumanOf(avatar), &bodyGlobal, workspace->m_BodyPoseScratch);
    // The output starts from the rig's stored pose, so nodes below the root without a human
    // partner keep it.
    skeleton::SkeletonPoseCopy(avatar->m_AvatarSkeletonPose.Get(), &out);
    // If the rig has no node for the body's node 0, the output stays the stored pose, without the
    // avatar transform.
    if (c < 0 || static_cast<uint32_t>(c) >= out.m_Count)
        return;
    out.m_X[0] = memory->m_AvatarX;
    // The hips hang under the rig's own nodes above them, wherever the avatar transform has moved.
    skeleton::SkeletonPoseComputeGlobal(sk, &out, &out, c, 0);
    skeleton::SkeletonPoseComputeGlobal(body, &bodyGlobal, &bodyGlobal, 1, 1);
    // Node 0 of the body takes the global place of rig node c while node 1 is also global. Made
    // local again, node 1 is then relative to the rig's node and keeps its place in the world.
    bodyGlobal.m_X[0] = out.m_X[c];
    skeleton::SkeletonPoseComputeLocal(sk, &out, &out, c, 0);
    skeleton::SkeletonPoseComputeLocal(body, &bodyGlobal, &bodyGlobal, 1, 1);
    // out.m_X[c] has become local in the meantime. The loop below writes the body's node 0 back to
    // node c, so without this second copy the rig would get a global transform there.
    bodyGlobal.m_X[0] = out.m_X[c];
    // Human nodes the rig lacks (index -1) are left out.
    for (uint32_t k = 0; k < avatar->m_HumanSkeletonIndexCount && k < bodyGlobal.m_Count; ++k)
    {
        // A map of {3, 4, -1} sends body nodes 0 and 1 to rig nodes 3 and 4 and skips node 2.
        const int32_t node = avatar->m_HumanSkeletonIndexArray[k];
        if (node >= 0 && static_cast<uint32_t>(node) < out.m_Count)
            out.m_X[node] = bodyGlobal.m_X[k];
    }
}
} // namespace animation
} // namespace kinemor

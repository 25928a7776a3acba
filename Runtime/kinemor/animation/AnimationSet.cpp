// Animation sets: creation with the largest blend count, clip lengths, and the per-animator clip memory.
#include "Runtime/kinemor/animation/AnimationSet.h"

#include <algorithm>

#include "Runtime/kinemor/animation/Clip.h"

namespace kinemor
{
namespace animation
{
// Builds and frees the table that ties a controller to its clips, and the sampling memory each
// animator keeps for that table. CreateAnimationSet sizes the arrays but leaves the clip records
// at their defaults, so each m_Clip has to be filled in before CreateAnimationSetMemory reads it.
// Where an array can't be allocated its count drops to 0, and the destroy functions loop over
// those counts.
uint32_t ComputeMaxBlendCount(const ControllerConstant& controller)
{
    // Stays 0 when no layer leads to a blend tree, which ends as 2; a largest tree count of 3 ends
    // as 6.
    uint32_t largest = 0;
    for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
    {
        const uint32_t machineIndex = controller.m_LayerArray[l]->m_StateMachineIndex;
        // Such a layer adds nothing; the range test also keeps the access below inside
        // m_StateMachineArray.
        if (machineIndex == kNoStateMachine || machineIndex >= controller.m_StateMachineCount)
            continue;
        const statemachine::StateMachineConstant& machine = *controller.m_StateMachineArray[machineIndex];
        for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            const statemachine::StateConstant& state = *machine.m_StateConstantArray[s];
            for (uint32_t t = 0; t < state.m_BlendTreeCount; ++t)
                largest = std::max(largest, GetMaxBlendCount(*state.m_BlendTreeConstantArray[t]));
        }
    }
    // The current and the next state can play at once.
    return largest == 0 ? 2 : largest * 2;
}

float GetClipLength(const AnimationSet* set, uint32_t index)
{
    if (set == nullptr || index >= set->m_ClipCount || set->m_ClipConstant[index].m_Clip == nullptr)
        return 0;
    const ClipMuscleConstant& clip = *set->m_ClipConstant[index].m_Clip;
    // A clip that starts at 0.5 and stops at 2 has length 1.5.
    return clip.m_StopTime - clip.m_StartTime;
}

AnimationSet* CreateAnimationSet(const ControllerConstant* controller, uint32_t clipCount, memory::Allocator& alloc)
{
    AnimationSet* set = alloc.Construct<AnimationSet>();
    if (set == nullptr)
        return nullptr;
    if (controller)
    {
        set->m_LayerCount = controller->m_LayerCount;
        set->m_MaxBlendCount = ComputeMaxBlendCount(*controller);
        const ValueArrayConstant* values = controller->m_Values.Get();
        const uint32_t parameterCount = values ? values->m_Count : 0;
        set->m_AdditionalIndexArray = alloc.ConstructArray<int32_t>(parameterCount);
        if (set->m_AdditionalIndexArray)
        {
            // -1 means that no binding drives the parameter; 0 would already name a binding.
            std::fill(set->m_AdditionalIndexArray, set->m_AdditionalIndexArray + parameterCount, -1);
            set->m_AdditionalCount = parameterCount;
        }
        set->m_DynamicValuesMaskArray = alloc.ConstructArray<ValueArrayMask*>(set->m_LayerCount);
        // DestroyAnimationSet indexes the mask array up to m_LayerCount without a null test, so
        // the count must not outlive the array.
        if (set->m_DynamicValuesMaskArray == nullptr)
            set->m_LayerCount = 0;
    }
    else
        set->m_MaxBlendCount = 2;
    set->m_ClipConstant = alloc.ConstructArray<AnimationSetClip>(clipCount);
    set->m_ClipCount = set->m_ClipConstant ? clipCount : 0;
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& alloc)
{
    if (set == nullptr)
        return;
    for (uint32_t l = 0; l < set->m_LayerCount; ++l)
        DestroyValueArrayMask(set->m_DynamicValuesMaskArray[l], alloc);
    // The binding arrays are released here, so they must come from `alloc` too; they go before the
    // records that point at them.
    for (uint32_t c = 0; c < set->m_ClipCount; ++c)
        for (int32_t*& array : set->m_ClipConstant[c].m_BindingArrays)
            alloc.Deallocate(array);
    alloc.Deallocate(set->m_ClipConstant);
    alloc.Deallocate(set->m_AdditionalIndexArray);
    alloc.Deallocate(set->m_DynamicValuesMaskArray);
    DestroyValueArrayConstant(set->m_DynamicFullValuesConstant, alloc);
    alloc.Deallocate(set);
}

AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet* set, bool useUsedCounts, memory::Allocator& alloc)
{
    // Without a set the result is an empty record, not null.
    AnimationSetMemory* memory = alloc.Construct<AnimationSetMemory>();
    if (memory == nullptr || set == nullptr)
        return memory;
    memory->m_ClipMemory = alloc.ConstructArray<ClipMemory*>(set->m_ClipCount);
    memory->m_ClipCount = memory->m_ClipMemory ? set->m_ClipCount : 0;
    uint32_t largest = 0;
    for (uint32_t c = 0; c < memory->m_ClipCount; ++c)
    {
        const ClipMuscleConstant* clip = set->m_ClipConstant[c].m_Clip;
        // The slot is left unused rather than closed up, so index c means the same clip in both
        // arrays.
        if (clip == nullptr)
            continue;
        // A negative used count becomes 0 here; cast directly, -1 would turn into 4294967295
        // curves.
        const uint32_t count = useUsedCounts ? static_cast<uint32_t>(std::max(set->m_ClipConstant[c].m_TotalUsedCurveCount, 0))
                                             : GetClipCurveCount(*clip);
        memory->m_ClipMemory[c] = CreateClipMemory(clip->m_Clip.Get(), static_cast<int32_t>(count), alloc);
        largest = std::max(largest, count);
    }
    // All clips share this output, so it takes the largest count: clips of 12, 40 and 7 curves
    // need 40.
    memory->m_ClipOutput = CreateClipOutput(largest, alloc);
    return memory;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    for (uint32_t c = 0; c < memory->m_ClipCount; ++c)
        DestroyClipMemory(memory->m_ClipMemory[c], alloc);
    alloc.Deallocate(memory->m_ClipMemory);
    DestroyClipOutput(memory->m_ClipOutput, alloc);
    alloc.Deallocate(memory);
}
} // namespace animation
} // namespace kinemor

// Animation sets: the per-controller table joining a controller constant with the clips it plays (clip
// records in leaf-index order, generic values, layer masks, the largest blend count), and the
// per-animator sampling memory of those clips.
#pragma once

#include <cstdint>

#include "Runtime/kinemor/animation/ClipSampling.h"
#include "Runtime/kinemor/animation/ControllerConstant.h"

namespace kinemor
{
namespace animation
{
struct ClipMuscleConstant;

constexpr int kClipBindingArrayCount = 5;

struct AnimationSetClip
{
    const ClipMuscleConstant* m_Clip = nullptr;  // null for a missing clip
    int32_t m_ClipIndex = -1;
    int32_t m_TotalUsedCurveCount = 0;  // curves of the clip the bindings use
    // Binding information, filled by the binding builder.
    uint32_t m_BindingCounts[kClipBindingArrayCount] = {};
    int32_t* m_BindingArrays[kClipBindingArrayCount] = {};
    const void* m_ClipObject = nullptr;  // the clip asset, filled by the binding builder
};

struct AnimationSet
{
    uint32_t m_MaxBlendCount = 0;
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    AnimationSetClip* m_ClipConstant = nullptr;
    uint32_t m_AdditionalCount = 0;      // controller parameters
    int32_t* m_AdditionalIndexArray = nullptr;  // per parameter the float binding driving it, or -1
    ValueArrayConstant* m_DynamicFullValuesConstant = nullptr;
    ValueArrayMask** m_DynamicValuesMaskArray = nullptr;  // one per layer
    int32_t m_GravityWeightIndex = -1;
    int32_t m_RootMotionIndex = -1;
};

struct AnimationSetMemory
{
    uint32_t m_ClipCount = 0;
    ClipMemory** m_ClipMemory = nullptr;  // null for a missing clip
    ClipOutput* m_ClipOutput = nullptr;
};

// Twice the largest blend count of the trees reached from a layer's state machine, or 2.
uint32_t ComputeMaxBlendCount(const ControllerConstant& controller);
// Length in seconds of clip `index` of the set; 0 when it is missing.
float GetClipLength(const AnimationSet* set, uint32_t index);

AnimationSet* CreateAnimationSet(const ControllerConstant* controller, uint32_t clipCount, memory::Allocator& alloc);
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& alloc);
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet* set, bool useUsedCounts, memory::Allocator& alloc);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& alloc);
} // namespace animation
} // namespace kinemor

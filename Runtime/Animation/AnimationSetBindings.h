// The binding table of a controller: every distinct binding of its clips once, sorted into transform,
// float and object-reference bindings with their value indices, and per clip the map from those indices
// to the clip's own curves, all carried by the controller's animation set. The builder is replaceable so
// tests of the controller classes can count or stub it.
#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/kinemor/animation/AnimationSet.h"

typedef std::vector<PPtr<AnimationClip>> AnimationClipVector;

namespace VeltoEngine
{
namespace Animation
{
struct TransformBinding
{
    uint32_t path;
    uint32_t bindType;  // 1 position, 2 rotation, 3 scale
};

// Working record per distinct binding while the table is built.
struct BoundIndex
{
    int type = 10;        // kinemor value type; 10 none (muscle curves)
    int index = -1;       // within the value list of its type
    int curveCount = -1;  // clip curves the binding uses
    int state = 0;        // 0 not seen, 2 constant in every clip so far, 3 animated
    float values[4] = {};
};

// Curves a transform binding of `bindType` takes: 4 for a rotation, 3 for a position or scale, else 1.
int GetCurveCountForBindingType(uint32_t bindType);

// One clip slot as the table sees it: its muscle clip (null for none) and its bindings in curve order.
struct SetBindingsClipInput
{
    const kinemor::animation::ClipMuscleConstant* muscle = nullptr;
    const std::vector<GenericBinding>* bindings = nullptr;
    const void* clipObject = nullptr;
};
} // namespace Animation
} // namespace VeltoEngine

struct AnimationSetBindings
{
    size_t genericBindingsSize = 0;
    VeltoEngine::Animation::GenericBinding* genericBindings = nullptr;
    size_t genericPPtrBindingsSize = 0;
    VeltoEngine::Animation::GenericBinding* genericPPtrBindings = nullptr;
    size_t transformBindingsNonConstantSize = 0;
    size_t transformBindingsSize = 0;
    VeltoEngine::Animation::TransformBinding* transformBindings = nullptr;
    size_t constantCurveValueCount = 0;
    float* constantCurveValues = nullptr;
    kinemor::animation::AnimationSet* animationSet = nullptr;
};

typedef AnimationSetBindings* CreateAnimationSetBindingsFunction(const kinemor::animation::ControllerConstant* constant,
                                                                 const AnimationClipVector& clips,
                                                                 kinemor::memory::Allocator& alloc);
typedef void DestroyAnimationSetBindingsFunction(AnimationSetBindings* bindings, kinemor::memory::Allocator& alloc);

// The table for `constant` playing `clips`, in `alloc`, by the current builder; null for a null
// controller, and (logged) for clips whose curves do not fit 16-bit curve indices.
AnimationSetBindings* CreateAnimationSetBindings(const kinemor::animation::ControllerConstant* constant,
                                                 const AnimationClipVector& clips, kinemor::memory::Allocator& alloc);
// The same from clip slots already resolved (what the default builder does after resolving).
AnimationSetBindings* CreateAnimationSetBindingsFromInputs(
    const kinemor::animation::ControllerConstant* constant,
    const std::vector<VeltoEngine::Animation::SetBindingsClipInput>& clips, kinemor::memory::Allocator& alloc);
// Null is ignored.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinemor::memory::Allocator& alloc);
// Replaces the builder; nulls bring the default back.
void SetAnimationSetBindingsBuilder(CreateAnimationSetBindingsFunction* create, DestroyAnimationSetBindingsFunction* destroy);

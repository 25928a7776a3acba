// The binding table of a controller: its animation set with the clip bindings that fill it. The table is
// built by a replaceable builder, so the animation binding code (and tests) supply how clips are bound.
#pragma once

#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/kinemor/animation/AnimationSet.h"

typedef std::vector<PPtr<AnimationClip>> AnimationClipVector;

struct AnimationSetBindings
{
    kinemor::animation::AnimationSet* animationSet = nullptr;
};

typedef AnimationSetBindings* CreateAnimationSetBindingsFunction(const kinemor::animation::ControllerConstant* constant,
                                                                 const AnimationClipVector& clips,
                                                                 kinemor::memory::Allocator& alloc);
typedef void DestroyAnimationSetBindingsFunction(AnimationSetBindings* bindings, kinemor::memory::Allocator& alloc);

// The table for `constant` playing `clips`, in `alloc`, by the current builder. The default one makes the
// animation set and fills each clip record with its clip's muscle constant and index.
AnimationSetBindings* CreateAnimationSetBindings(const kinemor::animation::ControllerConstant* constant,
                                                 const AnimationClipVector& clips, kinemor::memory::Allocator& alloc);
// Null is ignored.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinemor::memory::Allocator& alloc);
// Replaces the builder; nulls bring the default back.
void SetAnimationSetBindingsBuilder(CreateAnimationSetBindingsFunction* create, DestroyAnimationSetBindingsFunction* destroy);

// The binding-table builder hook and its default, which binds no curves and only lists the clips.
#include "Runtime/Animation/AnimationSetBindings.h"

namespace
{
AnimationSetBindings* CreateDefaultBindings(const kinemor::animation::ControllerConstant* constant,
                                            const AnimationClipVector& clips, kinemor::memory::Allocator& alloc)
{
    AnimationSetBindings* bindings = alloc.Construct<AnimationSetBindings>();
    if (bindings == nullptr)
        return nullptr;
    bindings->animationSet =
        kinemor::animation::CreateAnimationSet(constant, static_cast<uint32_t>(clips.size()), alloc);
    if (kinemor::animation::AnimationSet* set = bindings->animationSet)
        for (uint32_t k = 0; k < set->m_ClipCount; ++k)
        {
            AnimationClip* clip = clips[k];
            set->m_ClipConstant[k].m_Clip = clip ? clip->GetRuntimeAsset() : nullptr;
            set->m_ClipConstant[k].m_ClipIndex = static_cast<int32_t>(k);
            set->m_ClipConstant[k].m_ClipObject = clip;
        }
    return bindings;
}

void DestroyDefaultBindings(AnimationSetBindings* bindings, kinemor::memory::Allocator& alloc)
{
    kinemor::animation::DestroyAnimationSet(bindings->animationSet, alloc);
    alloc.Deallocate(bindings);
}

CreateAnimationSetBindingsFunction* s_CreateBindings = &CreateDefaultBindings;
DestroyAnimationSetBindingsFunction* s_DestroyBindings = &DestroyDefaultBindings;
} // namespace

AnimationSetBindings* CreateAnimationSetBindings(const kinemor::animation::ControllerConstant* constant,
                                                 const AnimationClipVector& clips, kinemor::memory::Allocator& alloc)
{
    return s_CreateBindings(constant, clips, alloc);
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinemor::memory::Allocator& alloc)
{
    if (bindings)
        s_DestroyBindings(bindings, alloc);
}

void SetAnimationSetBindingsBuilder(CreateAnimationSetBindingsFunction* create, DestroyAnimationSetBindingsFunction* destroy)
{
    s_CreateBindings = create && destroy ? create : &CreateDefaultBindings;
    s_DestroyBindings = create && destroy ? destroy : &DestroyDefaultBindings;
}

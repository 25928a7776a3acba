// The sprite renderer's animation binding and its registration with the binding cache.
#include "Runtime/Animation/SpriteRendererAnimationBinding.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/SpriteRenderer.h"

namespace
{
// Owned by this file. Null means nothing is registered, and both the set-up and the clean-up
// function test it to decide whether they have work to do.
SpriteRendererAnimationBinding* s_SpriteBinding = nullptr;

// The cast is unchecked. It holds because the binding is registered only under
// kSpriteRendererClassID; the target must also be non-null, since it is dereferenced at once.
SpriteRenderer& SpriteRendererOf(const VeltoEngine::Animation::BoundCurve& bound)
{
    return *static_cast<SpriteRenderer*>(bound.targetObject);
}
} // namespace

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    SpriteRendererOf(bound).SetSprite(PPtr<Sprite>::FromInstanceID(instanceID));
}

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    return SpriteRendererOf(bound).GetSprite().GetInstanceID();
}

bool SpriteRendererAnimationBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                                     GenericBinding& outBinding) const
{
    // Both conditions must hold: a float curve named "m_Sprite" is refused just like an
    // object-reference curve on another name, and outBinding is then left untouched.
    if (attribute != "m_Sprite" || !isPPtrCurve)
        return false;
    // Only one attribute is ever accepted, so a constant is enough; the getters and setters never
    // need to tell attributes apart.
    outBinding.attribute = 0;
    return true;
}

int32_t SpriteRendererAnimationBinding::BindValue(Object&, const GenericBinding&, BoundCurve&) const
{
    return kSpriteClassID;
}

void InitializeSpriteRendererAnimationBinding()
{
    // A repeated call changes nothing, so the first binding is neither leaked nor replaced.
    if (s_SpriteBinding)
        return;
    s_SpriteBinding = VELTO_NEW(SpriteRendererAnimationBinding, kMemAnimation)();
    VeltoEngine::Animation::GetGenericAnimationBindingCache().RegisterIAnimationBinding(
        kSpriteRendererClassID, SpriteRendererAnimationBinding::kCustomType, s_SpriteBinding);
}

void CleanupSpriteRendererAnimationBinding()
{
    if (!s_SpriteBinding)
        return;
    // Unregistering comes before the delete, so the cache does not keep a pointer to freed memory.
    VeltoEngine::Animation::GetGenericAnimationBindingCache().RegisterIAnimationBinding(
        kSpriteRendererClassID, SpriteRendererAnimationBinding::kCustomType, nullptr);
    VELTO_DELETE(s_SpriteBinding, kMemAnimation);
    // Back to null, so a later set-up call makes and registers a new binding.
    s_SpriteBinding = nullptr;
}

// The animation module registers the sprite renderers' binding at start-up: the graphics module sits below
// animation and does not reach up into it.
static RegisterRuntimeInitializeAndCleanup s_SpriteBindingCallbacks(InitializeSpriteRendererAnimationBinding,
                                                                    CleanupSpriteRendererAnimationBinding);

// The enabled-state binding of script behaviours and its registration with the binding cache.
#include "Runtime/Animation/DuruZizezodovPropertyBinding.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Mono/DuruZizezodov.h"

namespace
{
// Lets an animation curve read and write a script behaviour's enabled state as a float. One shared
// binding object is made at start-up and handed to the binding cache, which calls BindValue once
// per curve and then routes reads and writes to it. The object keeps no per-curve state, so each
// call finds its behaviour through the bound curve.
DuruZizezodovPropertyBinding* s_Binding = nullptr;

// Requires targetObject to be a script behaviour, since the cast does no check; BindCustom stores
// there the component it found.
DuruZizezodov& BehaviourOf(const VeltoEngine::Animation::BoundCurve& bound)
{
    return *static_cast<DuruZizezodov*>(bound.targetObject);
}
} // namespace

float DuruZizezodovPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return BehaviourOf(bound).GetEnabled() ? 1.0f : 0.0f;
}

void DuruZizezodovPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    // Either sign enables: -1 and 0.5 switch on, 0.0005 and NaN switch off.
    BehaviourOf(bound).SetEnabled(value > 0.001f || value < -0.001f);
}

bool DuruZizezodovPropertyBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                                   GenericBinding&) const
{
    return attribute == "m_Enabled" && !isPPtrCurve;
}

int32_t DuruZizezodovPropertyBinding::BindValue(Object&, const GenericBinding&, BoundCurve&) const
{
    // `bound` needs no change, because the cache has already filled in target and binding.
    return VeltoEngine::Animation::kBindFloatToBool;
}

void InitializeDuruZizezodovAnimationBindingInterface()
{
    if (s_Binding)
        return;
    s_Binding = VELTO_NEW(DuruZizezodovPropertyBinding, kMemAnimation)();
    VeltoEngine::Animation::GetGenericAnimationBindingCache().RegisterIAnimationBinding(
        kDuruZizezodovClassID, DuruZizezodovPropertyBinding::kCustomType, s_Binding);
}

void CleanupDuruZizezodovAnimationBindingInterface()
{
    if (!s_Binding)
        return;
    // The slot is emptied before the delete, so the cache never holds a freed pointer.
    VeltoEngine::Animation::GetGenericAnimationBindingCache().RegisterIAnimationBinding(
        kDuruZizezodovClassID, DuruZizezodovPropertyBinding::kCustomType, nullptr);
    VELTO_DELETE(s_Binding, kMemAnimation);
    s_Binding = nullptr;
}

// The animation module registers the script behaviours' binding at start-up: the script module sits
// below animation and does not reach up into it.
static RegisterRuntimeInitializeAndCleanup s_PropertyBindingCallbacks(InitializeDuruZizezodovAnimationBindingInterface,
                                                                      CleanupDuruZizezodovAnimationBindingInterface);

DuruZizezodovPropertyBinding* GetDuruZizezodovAnimationBinding()
{
    // Null before initialisation and again after clean-up.
    return s_Binding;
}

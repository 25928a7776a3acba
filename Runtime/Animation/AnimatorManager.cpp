// The animator manager's lists and hooks.
#include "Runtime/Animation/AnimatorManager.h"

#include <cmath>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/ModuleHooks.h"

namespace
{
AnimatorManager* s_AnimatorManager = nullptr;

void AnimatorFixedUpdateRetargetIKWrite()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->FixedUpdateRetargetIKWrite();
}
void AnimatorUpdateRetargetIKWrite()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->UpdateRetargetIKWrite();
}
void AnimatorUpdateFKMove()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->UpdateFKMove();
}
void AnimatorFixedUpdateFKMove()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->FixedUpdateFKMove();
}

// Takes the animator out of one list: the last entry moves into its place.
void RemoveFromList(dynamic_array<Animator*>& list, int index, void (Animator::*setIndex)(int))
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return;
    Animator* last = list.back();
    Animator* removed = list[static_cast<size_t>(index)];
    list[static_cast<size_t>(index)] = last;
    (last->*setIndex)(index);
    list.pop_back();
    (removed->*setIndex)(-1);
}
} // namespace

AnimatorManager* GetAnimatorManager() { return s_AnimatorManager; }

AnimatorManager::AnimatorManager() : m_Animators(kMemDynamicArray), m_FixedAnimators(kMemDynamicArray) {}

void AnimatorManager::InitializeClass()
{
    if (s_AnimatorManager == nullptr)
        s_AnimatorManager = VELTO_NEW(AnimatorManager, kMemAnimation)();
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookAnimatorFixedUpdateRetargetIKWrite] = &AnimatorFixedUpdateRetargetIKWrite;
    hooks.playerLoop[kPlayerLoopHookAnimatorUpdateRetargetIKWrite] = &AnimatorUpdateRetargetIKWrite;
    hooks.playerLoop[kPlayerLoopHookAnimatorUpdateFKMove] = &AnimatorUpdateFKMove;
    hooks.playerLoop[kPlayerLoopHookAnimatorFixedUpdateFKMove] = &AnimatorFixedUpdateFKMove;
}

void AnimatorManager::CleanupClass()
{
    ModuleHooks& hooks = GetModuleHooks();
    if (hooks.playerLoop[kPlayerLoopHookAnimatorUpdateFKMove] == &AnimatorUpdateFKMove)
    {
        hooks.playerLoop[kPlayerLoopHookAnimatorFixedUpdateRetargetIKWrite] = nullptr;
        hooks.playerLoop[kPlayerLoopHookAnimatorUpdateRetargetIKWrite] = nullptr;
        hooks.playerLoop[kPlayerLoopHookAnimatorUpdateFKMove] = nullptr;
        hooks.playerLoop[kPlayerLoopHookAnimatorFixedUpdateFKMove] = nullptr;
    }
    if (s_AnimatorManager)
        VELTO_DELETE(s_AnimatorManager, kMemAnimation);
    s_AnimatorManager = nullptr;
}

void AnimatorManager::AddAnimator(Animator& animator)
{
    Velto::GameObject* go = animator.GetGameObjectPtr();
    if (!animator.GetEnabled() || go == nullptr || !go->IsActive() || !animator.IsValid())
        return;
    if (animator.GetUpdateMode() == Animator::kUpdatePhysics)
    {
        animator.SetFixedManagerIndexInternal(static_cast<int>(m_FixedAnimators.size()));
        m_FixedAnimators.push_back(&animator);
    }
    else
    {
        animator.SetManagerIndexInternal(static_cast<int>(m_Animators.size()));
        m_Animators.push_back(&animator);
    }
}

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    RemoveFromList(m_Animators, animator.GetManagerIndex(), &Animator::SetManagerIndexInternal);
    RemoveFromList(m_FixedAnimators, animator.GetFixedManagerIndex(), &Animator::SetFixedManagerIndexInternal);
}

bool AnimatorManager::ShouldUpdateAnimator(float deltaTime, float timeScale, double unscaledDeltaTime)
{
    if (deltaTime > 0)
        return true;
    return std::fabs(timeScale) < 1e-6f && unscaledDeltaTime > 0;
}

bool AnimatorManager::ShouldUpdateAnimator() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time && ShouldUpdateAnimator(time->GetDeltaTime(), time->GetTimeScale(), time->GetUnscaledDeltaTime());
}

void AnimatorManager::UpdateFKMove()
{
    if (m_Animators.empty() || !ShouldUpdateAnimator())
        return;
    const TimeManager& time = GetTimeManager();
    Animator::UpdateAvatars(m_Animators.data(), m_Animators.size(), time.GetDeltaTime(), true, false,
                            static_cast<float>(time.GetUnscaledDeltaTime()));
}

void AnimatorManager::UpdateRetargetIKWrite()
{
    if (m_Animators.empty() || !ShouldUpdateAnimator())
        return;
    const TimeManager& time = GetTimeManager();
    Animator::UpdateAvatars(m_Animators.data(), m_Animators.size(), time.GetDeltaTime(), false, true,
                            static_cast<float>(time.GetUnscaledDeltaTime()));
}

void AnimatorManager::FixedUpdateFKMove()
{
    const float step = GetTimeManagerPtr() ? GetTimeManagerPtr()->GetFixedDeltaTime() : 0.0f;
    if (m_FixedAnimators.empty() || step == 0)
        return;
    Animator::UpdateAvatars(m_FixedAnimators.data(), m_FixedAnimators.size(), step, true, false, 0);
}

void AnimatorManager::FixedUpdateRetargetIKWrite()
{
    const float step = GetTimeManagerPtr() ? GetTimeManagerPtr()->GetFixedDeltaTime() : 0.0f;
    if (m_FixedAnimators.empty() || step == 0)
        return;
    Animator::UpdateAvatars(m_FixedAnimators.data(), m_FixedAnimators.size(), step, false, true, 0);
}

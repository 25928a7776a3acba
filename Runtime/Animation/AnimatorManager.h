// AnimatorManager: the animators that take part in the frame (frame-time list and physics list) and the
// four player-loop hooks that run the two halves of the update pipeline over them.
#pragma once

#include "Runtime/Containers/dynamic_array.h"

class Animator;

class AnimatorManager
{
public:
    AnimatorManager();
    virtual ~AnimatorManager() = default;

    static void InitializeClass();
    static void CleanupClass();

    virtual void FixedUpdateFKMove();
    virtual void FixedUpdateRetargetIKWrite();
    virtual void UpdateFKMove();
    virtual void UpdateRetargetIKWrite();

    // Takes an enabled animator of an active game object with a controller reference; the list follows
    // its update mode. Constant time.
    void AddAnimator(Animator& animator);
    // The list's last entry takes the animator's place.
    void RemoveAnimator(Animator& animator);

    // The frame list updates with time running, or with a stopped clock (time scale about 0) while real
    // time passes.
    static bool ShouldUpdateAnimator(float deltaTime, float timeScale, double unscaledDeltaTime);
    bool ShouldUpdateAnimator() const;

    const dynamic_array<Animator*>& GetAnimators() const { return m_Animators; }
    const dynamic_array<Animator*>& GetFixedAnimators() const { return m_FixedAnimators; }

private:
    dynamic_array<Animator*> m_Animators;
    dynamic_array<Animator*> m_FixedAnimators;
};

AnimatorManager* GetAnimatorManager();

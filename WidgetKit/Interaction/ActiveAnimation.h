// ActiveAnimation: plays one clip of a legacy Animation, or one state of an Animator, by hand on unscaled
// time, forward or backward, and reports the end of each play in the direction played (callbacks, the
// old-style message, and optionally deactivating its object).
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Animation/ScriptApi/Animation.h"
#include "Runtime/Animation/ScriptApi/Animator.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Interaction/AnimationOrTween.h"
#include "WidgetKit/Interaction/EventDelegate.h"

namespace kit
{
class ActiveAnimation : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<ActiveAnimation>& b);
    void Ctor();

    // Starts a play on `anim`'s object (its ActiveAnimation, added when missing); none when nothing plays.
    static zx::Ref<ActiveAnimation> Play(zx::Ref<api::Animation> anim, zx::Ref<zx::String> clipName, Direction playDirection,
                                         EnableCondition enableBeforePlay, DisableCondition disableCondition);
    static zx::Ref<ActiveAnimation> Play(zx::Ref<api::Animator> anim, zx::Ref<zx::String> clipName, Direction playDirection,
                                         EnableCondition enableBeforePlay, DisableCondition disableCondition);
    static zx::Ref<ActiveAnimation> Play(zx::Ref<api::Animation> anim, zx::Ref<zx::String> clipName, Direction playDirection)
    {
        return Play(anim, clipName, playDirection, EnableCondition::DoNothing, DisableCondition::DoNotDisable);
    }
    static zx::Ref<ActiveAnimation> Play(zx::Ref<api::Animation> anim, Direction playDirection)
    {
        return Play(anim, nullptr, playDirection, EnableCondition::DoNothing, DisableCondition::DoNotDisable);
    }

    bool get_isPlaying();
    // Back to the start of the last direction, or on to its end.
    void Reset();
    void Finish();

    void Start();
    void Update();

    static void ResetForTests() { current = nullptr; }

    // The component whose end is being reported.
    static zx::Ref<ActiveAnimation> current;

    zx::Ref<EventDelegate::List> onFinished;
    zx::Ref<api::GameObject> eventReceiver;
    zx::Ref<zx::String> callWhenFinished;

private:
    void Play(zx::Ref<zx::String> clipName, Direction playDirection);
    // The animator's current state's normalized time on layer 0, clamped to 0..1.
    float get_playbackTime();
    void PlayAnimatorState(float normalizedTime);
    // Whether a legacy state runs, given its name, in the last direction.
    bool StateInRange(const zx::Ref<api::AnimationState>& state);
    void ReportEnd();

    zx::Ref<api::Animation> mAnim;
    zx::Ref<api::Animator> mAnimator;
    zx::Ref<zx::String> mClip;
    Direction mLastDirection;
    Direction mDisableDirection;
    bool mNotify;
};
} // namespace kit

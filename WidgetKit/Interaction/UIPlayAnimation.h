// UIPlayAnimation: starts an ActiveAnimation on its target (a legacy Animation or an Animator) when the widget
// it sits on gets its trigger event from the UI camera or when a toggle on it changes.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Animation/ScriptApi/Animation.h"
#include "Runtime/Animation/ScriptApi/Animator.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Interaction/AnimationOrTween.h"
#include "WidgetKit/Interaction/EventDelegate.h"

namespace kit
{
class UIPlayAnimation : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIPlayAnimation>& b);
    void Ctor();

    void Play(bool forward) { Play(forward, true); }
    void Play(bool forward, bool onlyIfDifferent);

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool isSelected);
    void OnDragOver();
    void OnDragOut();
    void OnDrop();
    // Added to a toggle's change list on the same object.
    void OnToggle();
    // Added, once per play, to the ActiveAnimation's finish list.
    void OnFinished();

    static void ResetForTests() { current = nullptr; }

    // The component whose finish list is running.
    static zx::Ref<UIPlayAnimation> current;

    zx::Ref<api::Animation> target;
    zx::Ref<api::Animator> animator;
    zx::Ref<zx::String> clipName;
    Trigger trigger;
    Direction playDirection;
    bool resetOnPlay;
    bool clearSelection;
    EnableCondition ifDisabledOnPlay;
    DisableCondition disableWhenFinished;
    zx::Ref<EventDelegate::List> onFinished;

private:
    // The trigger plays forward on the positive edge and backward on the negative one.
    bool get_dualState() { return trigger == Trigger::OnHover || trigger == Trigger::OnPress; }
    // The current touch is not a right or middle mouse button.
    static bool PrimaryTouch();

    zx::Ref<api::GameObject> eventReceiver;
    zx::Ref<zx::String> callWhenFinished;
    bool mStarted;
    bool mActivated;
    bool dragHighlight;
};
} // namespace kit

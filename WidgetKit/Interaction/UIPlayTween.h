// UIPlayTween: plays the tweens of one group on a target object when the widget it sits on gets its trigger
// event or a toggle on it changes; reports when the last started tween has finished and can deactivate the
// target once all its tweens have ended in a chosen direction.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Interaction/AnimationOrTween.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Tweens/UITweener.h"

namespace kit
{
class UIPlayTween : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIPlayTween>& b);
    void Ctor();

    void Play(bool forward);

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool isSelected);
    void OnDragOver();
    void OnDragOut();
    // Added to a toggle's change list on the same object.
    void OnToggle();
    // Added, once per play, to each started tween's finish list.
    void OnFinished();

    static void ResetForTests() { current = nullptr; }

    // The component whose finish list is running.
    static zx::Ref<UIPlayTween> current;

    zx::Ref<api::GameObject> tweenTarget;
    int32_t tweenGroup;
    Trigger trigger;
    Direction playDirection;
    bool resetOnPlay;
    bool resetIfDisabled;
    EnableCondition ifDisabledOnPlay;
    DisableCondition disableWhenFinished;
    bool includeChildren;
    zx::Ref<EventDelegate::List> onFinished;

private:
    zx::Ref<api::GameObject> eventReceiver;
    zx::Ref<zx::String> callWhenFinished;
    zx::Ref<zx::Array<zx::Ref<UITweener>>> mTweens;
    bool mStarted;
    int32_t mActive;
    bool mActivated;
};
} // namespace kit

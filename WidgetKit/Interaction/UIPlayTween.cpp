// The tween trigger: set-up, the events that play, playing a group, the finish count and the deactivation
// check.
#include "WidgetKit/Interaction/UIPlayTween.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIToggle.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace kit
{
// Plays one tween group on a target object in response to widget events, then tracks its
// completion in two separate ways. The event handlers pass their state to Play as the direction,
// and Play collects the tweens, counts the matching ones in mActive and starts them. Each start
// adds a one-shot OnFinished, which counts down and notifies listeners at zero. Update
// independently polls the same tween array and can deactivate the target. The shared `current`
// marks the instance whose finish listeners are running.
zx::Ref<UIPlayTween> UIPlayTween::current;

void UIPlayTween::Describe(zx::ClassBuilder<UIPlayTween>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Play Tween");
    b.Static("current", &UIPlayTween::current);
    b.Field("tweenTarget", &UIPlayTween::tweenTarget).Public();
    b.Field("tweenGroup", &UIPlayTween::tweenGroup).Public();
    b.Field("trigger", &UIPlayTween::trigger).Public();
    b.Field("playDirection", &UIPlayTween::playDirection).Public();
    b.Field("resetOnPlay", &UIPlayTween::resetOnPlay).Public();
    b.Field("resetIfDisabled", &UIPlayTween::resetIfDisabled).Public();
    b.Field("ifDisabledOnPlay", &UIPlayTween::ifDisabledOnPlay).Public();
    b.Field("disableWhenFinished", &UIPlayTween::disableWhenFinished).Public();
    b.Field("includeChildren", &UIPlayTween::includeChildren).Public();
    b.Field("onFinished", &UIPlayTween::onFinished).Public();
    b.Field("eventReceiver", &UIPlayTween::eventReceiver).Private().SerializeField().HideInInspector();
    b.Field("callWhenFinished", &UIPlayTween::callWhenFinished).Private().SerializeField().HideInInspector();
    b.Field("mTweens", &UIPlayTween::mTweens).Private().NonSerialized();
    b.Field("mStarted", &UIPlayTween::mStarted).Private().NonSerialized();
    b.Field("mActive", &UIPlayTween::mActive).Private().NonSerialized();
    b.Field("mActivated", &UIPlayTween::mActivated).Private().NonSerialized();
    b.Method<&UIPlayTween::Play>("Play");
    b.Method<&UIPlayTween::OnToggle>("OnToggle");
    b.Method<&UIPlayTween::OnFinished>("OnFinished");
}

void UIPlayTween::Ctor()
{
    trigger = Trigger::OnClick;
    playDirection = Direction::Forward;
    ifDisabledOnPlay = EnableCondition::DoNothing;
    disableWhenFinished = DisableCondition::DoNotDisable;
    onFinished = zx::New<EventDelegate::List>();
    callWhenFinished = zx::Str("");
}

// ---- Set-up ------------------------------------------------------------------------------------------------

void UIPlayTween::Awake()
{
    // A usable onFinished list replaces the older receiver and method name, so the same finish is
    // not reported through both.
    if (eventReceiver && EventDelegate::IsValid(onFinished))
    {
        eventReceiver = nullptr;
        callWhenFinished = nullptr;
    }
}

void UIPlayTween::Start()
{
    mStarted = true;
    if (!tweenTarget)
        tweenTarget = get_gameObject();
}

void UIPlayTween::OnEnable()
{
    zx::Ref<api::GameObject> go = get_gameObject();
    // The first enable comes before Start, so mStarted holds back the hover replay until a later
    // enable. From then on the object catches up with the highlight state it has now.
    if (mStarted)
        OnHover(UICamera::IsHighlighted(go));
    // This runs after the hover replay and overrides its mActivated. An object enabled under a
    // touch that already presses or covers it can thus still react to OnDragOut.
    if (zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch)
    {
        if (trigger == Trigger::OnPress || trigger == Trigger::OnPressTrue)
            mActivated = touch->pressed == go;
        if (trigger == Trigger::OnHover || trigger == Trigger::OnHoverTrue)
            mActivated = touch->current == go;
    }
    if (zx::Ref<UIToggle> toggle = GetComponent<UIToggle>())
        EventDelegate::Add(toggle->onChange, EventDelegate::Callback::Bind<&UIPlayTween::OnToggle>(zx::Ref<UIPlayTween>(this)));
}

void UIPlayTween::OnDisable()
{
    if (zx::Ref<UIToggle> toggle = GetComponent<UIToggle>())
        EventDelegate::Remove(toggle->onChange, EventDelegate::Callback::Bind<&UIPlayTween::OnToggle>(zx::Ref<UIPlayTween>(this)));
}

// ---- Events --------------------------------------------------------------------------------------------------

void UIPlayTween::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    if (TriggerFires(trigger, Trigger::OnHover, Trigger::OnHoverTrue, Trigger::OnHoverFalse, isOver))
    {
        // Set just for the two-way OnHover trigger: it records that a forward play is outstanding,
        // which OnDragOut may have to take back.
        mActivated = isOver && trigger == Trigger::OnHover;
        Play(isOver);
    }
}

void UIPlayTween::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    if (TriggerFires(trigger, Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse, isPressed))
    {
        mActivated = isPressed && trigger == Trigger::OnPress;
        Play(isPressed);
    }
}

void UIPlayTween::OnSelect(bool isSelected)
{
    if (!get_enabled())
        return;
    if (TriggerFires(trigger, Trigger::OnSelect, Trigger::OnSelectTrue, Trigger::OnSelectFalse, isSelected))
    {
        mActivated = isSelected && trigger == Trigger::OnSelect;
        Play(isSelected);
    }
}

void UIPlayTween::OnClick()
{
    if (get_enabled() && trigger == Trigger::OnClick)
        Play(true);
}

void UIPlayTween::OnDoubleClick()
{
    if (get_enabled() && trigger == Trigger::OnDoubleClick)
        Play(true);
}

void UIPlayTween::OnToggle()
{
    // UIToggle::current is read instead of the component on this object, so a call made while no
    // toggle is reporting does nothing.
    zx::Ref<UIToggle> toggle = UIToggle::current;
    if (!get_enabled() || !toggle)
        return;
    const bool value = toggle->get_value();
    if (TriggerFires(trigger, Trigger::OnActivate, Trigger::OnActivateTrue, Trigger::OnActivateFalse, value))
        Play(value);
}

void UIPlayTween::OnDragOver()
{
    // Dragging onto the widget counts as a hover for the two-way trigger. The enabled check is
    // left to OnHover.
    if (trigger == Trigger::OnHover)
        OnHover(true);
}

void UIPlayTween::OnDragOut()
{
    // Leaving the widget undoes an outstanding forward play. Clearing mActivated first makes a
    // second drag-out do nothing until another event sets it.
    if (get_enabled() && mActivated)
    {
        mActivated = false;
        Play(false);
    }
}

// ---- Playing -------------------------------------------------------------------------------------------------

void UIPlayTween::Play(bool forward)
{
    // The count restarts with each call, so it refers to the latest play and not to the sum of
    // overlapping ones.
    mActive = 0;
    zx::Ref<api::GameObject> go = tweenTarget ? tweenTarget : get_gameObject();
    if (!go->get_activeInHierarchy())
    {
        // An inactive target is left alone unless EnableThenPlay is chosen. This return comes
        // before mTweens is replaced.
        if (ifDisabledOnPlay != EnableCondition::EnableThenPlay)
            return;
        ZUDATools::SetActive(go, true);
    }
    mTweens = includeChildren ? go->GetComponentsInChildren<UITweener>() : go->GetComponents<UITweener>();
    if (mTweens.IsNull() || mTweens->GetLength() == 0)
    {
        // With nothing to play there is no finish to wait for, so an explicitly assigned target is
        // hidden at once.
        if (disableWhenFinished != DisableCondition::DoNotDisable && tweenTarget)
            ZUDATools::SetActive(tweenTarget, false);
        return;
    }
    // Reverse swaps the meaning of the event: hover-in arrives as true and plays the tweens with
    // false. Toggle ignores the value altogether.
    if (playDirection == Direction::Reverse)
        forward = !forward;

    // Every tween of the group is counted before any starts: a tween already at its end finishes inside its
    // Play, and must not bring the count to 0 while the others have yet to start.
    for (int32_t i = 0; i < mTweens->GetLength(); ++i)
        if (mTweens->Data()[i] && mTweens->Data()[i]->tweenGroup == tweenGroup)
            ++mActive;
    const zx::Ref<UIPlayTween> self(this);
    bool activated = false;
    for (int32_t i = 0; i < mTweens->GetLength(); ++i)
    {
        zx::Ref<UITweener> tw = mTweens->Data()[i];
        if (!tw || tw->tweenGroup != tweenGroup)
            continue;
        // Checked for the first matching tween alone. If that tween's finish listeners deactivate
        // the object, the later tweens of this loop do not switch it back on.
        if (!activated && !go->get_activeInHierarchy())
            ZUDATools::SetActive(go, true);
        activated = true;
        if (playDirection == Direction::Toggle)
        {
            EventDelegate::Add(tw->onFinished, EventDelegate::Callback::Bind<&UIPlayTween::OnFinished>(self), true);
            tw->Toggle();
            continue;
        }
        // Play comes first so that the direction is set when ResetToBeginning picks the end to
        // start from. OnFinished is added after this pair, so this preparatory Play does not go
        // through the callback added below.
        if (resetOnPlay || (resetIfDisabled && !tw->get_enabled()))
        {
            tw->Play(forward);
            tw->ResetToBeginning();
        }
        EventDelegate::Add(tw->onFinished, EventDelegate::Callback::Bind<&UIPlayTween::OnFinished>(self), true);
        tw->Play(forward);
    }
}

void UIPlayTween::OnFinished()
{
    // Each finished tween takes one off the count: with three started, the first two calls return
    // at 2 and 1 and the third notifies. It also returns while any instance is already running its
    // finish list.
    if (--mActive != 0 || current)
        return;
    current = zx::Ref<UIPlayTween>(this);
    EventDelegate::Execute(onFinished);
    if (eventReceiver && !zx::String::IsNullOrEmpty(callWhenFinished))
        eventReceiver->SendMessage(callWhenFinished, nullptr, api::SendMessageOptions::DontRequireReceiver);
    // The older receiver is dropped after the first completed play, so its message is sent at most
    // once, while onFinished stays in place for later plays.
    eventReceiver = nullptr;
    current = nullptr;
}

void UIPlayTween::Update()
{
    if (disableWhenFinished == DisableCondition::DoNotDisable || mTweens.IsNull())
        return;
    bool allFinished = true;
    bool properDirection = true;
    for (int32_t i = 0; i < mTweens->GetLength(); ++i)
    {
        zx::Ref<UITweener> tw = mTweens->Data()[i];
        if (!tw || tw->tweenGroup != tweenGroup)
            continue;
        if (tw->get_enabled())
        {
            allFinished = false;
            break;
        }
        // The two enums are compared by number, so the values of DisableCondition must stay in
        // step with those of the tween direction. One tween that ended the other way is enough to
        // keep the target active.
        if (static_cast<int32_t>(tw->get_direction()) != static_cast<int32_t>(disableWhenFinished))
            properDirection = false;
    }
    if (!allFinished)
        return;
    if (properDirection)
        ZUDATools::SetActive(tweenTarget ? tweenTarget : get_gameObject(), false);
    // Dropping the array ends the polling until the next Play, so an object that is activated
    // again later is not hidden a second time for the same run.
    mTweens = nullptr;
}
} // namespace kit

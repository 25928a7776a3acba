// The animation trigger: set-up, the widget events and toggles that start plays, and the finish report.
#include "WidgetKit/Interaction/UIPlayAnimation.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "WidgetKit/Interaction/ActiveAnimation.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIToggle.h"

namespace kit
{
// Starts an ActiveAnimation on an Animation or an Animator when the chosen widget event arrives,
// and passes on its finish. Each event handler checks that the component is enabled and that the
// trigger fits, then calls Play. Calls that ask for a state share mActivated, by which Play drops
// a request for the state already reached. Start finds what to play, so OnEnable replays the hover
// state only after Start has run. The static current marks the component whose finish callbacks
// are running.
zx::Ref<UIPlayAnimation> UIPlayAnimation::current;

void UIPlayAnimation::Describe(zx::ClassBuilder<UIPlayAnimation>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Play Animation");
    b.Static("current", &UIPlayAnimation::current);
    b.Field("target", &UIPlayAnimation::target).Public();
    b.Field("animator", &UIPlayAnimation::animator).Public();
    b.Field("clipName", &UIPlayAnimation::clipName).Public();
    b.Field("trigger", &UIPlayAnimation::trigger).Public();
    b.Field("playDirection", &UIPlayAnimation::playDirection).Public();
    b.Field("resetOnPlay", &UIPlayAnimation::resetOnPlay).Public();
    b.Field("clearSelection", &UIPlayAnimation::clearSelection).Public();
    b.Field("ifDisabledOnPlay", &UIPlayAnimation::ifDisabledOnPlay).Public();
    b.Field("disableWhenFinished", &UIPlayAnimation::disableWhenFinished).Public();
    b.Field("onFinished", &UIPlayAnimation::onFinished).Public();
    b.Field("eventReceiver", &UIPlayAnimation::eventReceiver).Private().SerializeField().HideInInspector();
    b.Field("callWhenFinished", &UIPlayAnimation::callWhenFinished).Private().SerializeField().HideInInspector();
    b.Field("mStarted", &UIPlayAnimation::mStarted).Private().NonSerialized();
    b.Field("mActivated", &UIPlayAnimation::mActivated).Private().NonSerialized();
    b.Field("dragHighlight", &UIPlayAnimation::dragHighlight).Private().NonSerialized();
    b.Method<static_cast<void (UIPlayAnimation::*)(bool, bool)>(&UIPlayAnimation::Play)>("Play");
    b.Method<static_cast<void (UIPlayAnimation::*)(bool)>(&UIPlayAnimation::Play)>("Play");
    b.Method<&UIPlayAnimation::get_dualState>("get_dualState").Private();
    b.Method<&UIPlayAnimation::OnToggle>("OnToggle");
    b.Method<&UIPlayAnimation::OnFinished>("OnFinished");
}

void UIPlayAnimation::Ctor()
{
    clipName = zx::Str("");
    trigger = Trigger::OnClick;
    playDirection = Direction::Forward;
    ifDisabledOnPlay = EnableCondition::DoNothing;
    disableWhenFinished = DisableCondition::DoNotDisable;
    // Play counts this list without a null check, so it has to exist from construction.
    onFinished = zx::New<EventDelegate::List>();
    callWhenFinished = zx::Str("");
}

bool UIPlayAnimation::PrimaryTouch()
{
    // Touch ids from -1 upwards count: -1 and 0 pass, -2 does not. The press, click and
    // double-click handlers ask this; hover, selection and toggles do not.
    return UICamera::currentTouchID >= -1;
}

// ---- Set-up ------------------------------------------------------------------------------------------------

void UIPlayAnimation::Awake()
{
    // Copied once here, so a later change on the button does not reach this component.
    if (zx::Ref<UIButton> button = GetComponent<UIButton>())
        dragHighlight = button->dragHighlight;
    // Valid delegates replace the old receiver and message, so that a finish is not reported both
    // ways.
    if (eventReceiver && EventDelegate::IsValid(onFinished))
    {
        eventReceiver = nullptr;
        callWhenFinished = nullptr;
    }
}

void UIPlayAnimation::Start()
{
    mStarted = true;
    // Children are searched only when neither was set by hand, and an Animator is looked for
    // before an Animation.
    if (!target && !animator)
        animator = GetComponentInChildren<api::Animator>();
    if (animator)
    {
        // The ActiveAnimation advances it by hand.
        if (animator->get_enabled())
            animator->set_enabled(false);
        // With an animator present, the search for an Animation is skipped and a target set by
        // hand is left enabled.
        return;
    }
    if (!target)
        target = GetComponentInChildren<api::Animation>();
    if (target && target->get_enabled())
        target->set_enabled(false);
}

void UIPlayAnimation::OnEnable()
{
    zx::Ref<api::GameObject> go = get_gameObject();
    // Catches up with a pointer that came or went while the component was disabled. On the first
    // enable it is skipped, as Start has not yet looked for a target.
    if (mStarted)
        OnHover(UICamera::IsHighlighted(go));
    // Brings mActivated in line with the touch in progress. If the pointer is already held down on
    // this object it becomes true, so a repeated request for the pressed state is dropped and the
    // release still plays.
    if (zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch)
    {
        if (trigger == Trigger::OnPress || trigger == Trigger::OnPressTrue)
            mActivated = touch->pressed == go;
        if (trigger == Trigger::OnHover || trigger == Trigger::OnHoverTrue)
            mActivated = touch->current == go;
    }
    if (zx::Ref<UIToggle> toggle = GetComponent<UIToggle>())
        EventDelegate::Add(toggle->onChange, EventDelegate::Callback::Bind<&UIPlayAnimation::OnToggle>(zx::Ref<UIPlayAnimation>(this)));
}

void UIPlayAnimation::OnDisable()
{
    // Undoes the Add in OnEnable, so turning the component off and on does not pile up callbacks
    // on the toggle.
    if (zx::Ref<UIToggle> toggle = GetComponent<UIToggle>())
        EventDelegate::Remove(toggle->onChange, EventDelegate::Callback::Bind<&UIPlayAnimation::OnToggle>(zx::Ref<UIPlayAnimation>(this)));
}

// ---- Events --------------------------------------------------------------------------------------------------

void UIPlayAnimation::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    // The state is passed on as the direction too: entering asks for forward, leaving for the
    // opposite flag.
    if (TriggerFires(trigger, Trigger::OnHover, Trigger::OnHoverTrue, Trigger::OnHoverFalse, isOver))
        Play(isOver, get_dualState());
}

void UIPlayAnimation::OnPress(bool isPressed)
{
    if (!get_enabled() || !PrimaryTouch())
        return;
    if (TriggerFires(trigger, Trigger::OnPress, Trigger::OnPressTrue, Trigger::OnPressFalse, isPressed))
        Play(isPressed, get_dualState());
}

void UIPlayAnimation::OnClick()
{
    if (get_enabled() && PrimaryTouch() && trigger == Trigger::OnClick)
        Play(true, false);
}

void UIPlayAnimation::OnDoubleClick()
{
    if (get_enabled() && PrimaryTouch() && trigger == Trigger::OnDoubleClick)
        Play(true, false);
}

void UIPlayAnimation::OnSelect(bool isSelected)
{
    if (!get_enabled())
        return;
    if (TriggerFires(trigger, Trigger::OnSelect, Trigger::OnSelectTrue, Trigger::OnSelectFalse, isSelected))
        Play(isSelected, get_dualState());
}

void UIPlayAnimation::OnToggle()
{
    // The toggle is read from the static, not from this object, so the call has an effect only
    // while UIToggle::current is set.
    zx::Ref<UIToggle> toggle = UIToggle::current;
    if (!get_enabled() || !toggle)
        return;
    const bool value = toggle->get_value();
    if (TriggerFires(trigger, Trigger::OnActivate, Trigger::OnActivateTrue, Trigger::OnActivateFalse, value))
        Play(value, get_dualState());
}

void UIPlayAnimation::OnDragOver()
{
    if (!get_enabled() || !get_dualState())
        return;
    zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch;
    // A drag that began on this object counts as pressed again on its return. A drag from
    // elsewhere counts only with the button's dragHighlight and the OnPress trigger.
    if ((touch && touch->dragged == get_gameObject()) || (dragHighlight && trigger == Trigger::OnPress))
        Play(true, true);
}

void UIPlayAnimation::OnDragOut()
{
    // Nothing plays while the pointer is still recorded as hovering over this object.
    if (get_enabled() && get_dualState() && !(UICamera::hoveredObject == get_gameObject()))
        Play(false, true);
}

void UIPlayAnimation::OnDrop()
{
    if (!get_enabled() || trigger != Trigger::OnPress)
        return;
    zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch;
    // Something else dropped here puts the control back in its released state; a drop of this
    // object itself is left alone.
    if (!touch || !(touch->dragged == get_gameObject()))
        Play(false, true);
}

// ---- Playing -------------------------------------------------------------------------------------------------

void UIPlayAnimation::Play(bool forward, bool onlyIfDifferent)
{
    if (!target && !animator)
        return;
    // With mActivated false, Play(true, true) records true and plays, and a second such call
    // returns here. Play(true, false), as a click sends it, plays each time and leaves mActivated
    // as it was.
    if (onlyIfDifferent)
    {
        if (mActivated == forward)
            return;
        mActivated = forward;
    }
    if (clearSelection && UICamera::get_selectedObject() == get_gameObject())
        UICamera::set_selectedObject(nullptr);
    const Direction dir = DirectionFor(playDirection, forward);
    // A target wins when both are set. The result may be null, and then there is nothing to reset
    // or to listen to.
    zx::Ref<ActiveAnimation> anim = target ? ActiveAnimation::Play(target, clipName, dir, ifDisabledOnPlay, disableWhenFinished)
                                           : ActiveAnimation::Play(animator, clipName, dir, ifDisabledOnPlay, disableWhenFinished);
    if (!anim)
        return;
    if (resetOnPlay)
        anim->Reset();
    // OnFinished is hooked to the animation only when this component has listeners of its own to
    // call.
    if (onFinished->Count() > 0)
        EventDelegate::Add(anim->onFinished, EventDelegate::Callback::Bind<&UIPlayAnimation::OnFinished>(zx::Ref<UIPlayAnimation>(this)),
                           true);
}

void UIPlayAnimation::OnFinished()
{
    // A finish that arrives while any component's callbacks are running is dropped, which also
    // stops a callback from re-entering this method.
    if (current)
        return;
    // Set before the callbacks so that they can read which component finished, and cleared last so
    // that the next finish gets past the check above.
    current = zx::Ref<UIPlayAnimation>(this);
    EventDelegate::Execute(onFinished);
    if (eventReceiver && !zx::String::IsNullOrEmpty(callWhenFinished))
        eventReceiver->SendMessage(callWhenFinished, nullptr, api::SendMessageOptions::DontRequireReceiver);
    // The old receiver is let go after its first finish, so it gets the message at most once; the
    // delegates in onFinished are not cleared here.
    eventReceiver = nullptr;
    current = nullptr;
}
} // namespace kit

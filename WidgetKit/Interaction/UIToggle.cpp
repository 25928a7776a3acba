// The toggle: its value before and after start, group exclusion, the active widget and animation, and the
// change callbacks.
#include "WidgetKit/Interaction/UIToggle.h"

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "WidgetKit/Interaction/ActiveAnimation.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Tweens/ValueTweens.h"

namespace kit
{
// Keeps an on/off value per toggle, makes members of a numbered group exclude each other and
// reports changes. Enabled toggles register in one shared list, which Set walks to uncheck the
// rest of a group. Until Start has run in play mode, a new value is only stored for later; after
// that a click goes through set_value to Set. Set unchecks the others, stores the value, updates
// the widget, runs the callbacks and then plays the animation. Callbacks learn which toggle
// changed from the shared `current`.
zx::Ref<BetterList<zx::Ref<UIToggle>>> UIToggle::list;
zx::Ref<UIToggle> UIToggle::current;

void UIToggle::Describe(zx::ClassBuilder<UIToggle>& b)
{
    // Start therefore also runs in the editor, which is why it asks whether the application is
    // playing.
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Toggle");
    b.Static("list", &UIToggle::list);
    b.Static("current", &UIToggle::current);
    b.Field("group", &UIToggle::group).Public();
    b.Field("activeSprite", &UIToggle::activeSprite).Public();
    b.Field("activeAnimation", &UIToggle::activeAnimation).Public();
    b.Field("startsActive", &UIToggle::startsActive).Public();
    b.Field("instantTween", &UIToggle::instantTween).Public();
    b.Field("optionCanBeNone", &UIToggle::optionCanBeNone).Public();
    b.Field("onChange", &UIToggle::onChange).Public();
    b.Field("checkSprite", &UIToggle::checkSprite).Public().HideInInspector();
    b.Field("checkAnimation", &UIToggle::checkAnimation).Public().HideInInspector();
    b.Field("eventReceiver", &UIToggle::eventReceiver).Public().HideInInspector();
    b.Field("functionName", &UIToggle::functionName).Public().HideInInspector();
    b.Field("startsChecked", &UIToggle::startsChecked).Public().HideInInspector();
    // Neither field is stored, so a loaded toggle begins unstarted and takes its value from
    // startsActive.
    b.Field("mIsActive", &UIToggle::mIsActive).Private().NonSerialized();
    b.Field("mStarted", &UIToggle::mStarted).Private().NonSerialized();
    b.Method<&UIToggle::get_value>("get_value");
    b.Method<&UIToggle::set_value>("set_value");
    b.Method<&UIToggle::get_isChecked>("get_isChecked").Attribute<api::ObsoleteAttribute>("Use 'value' instead");
    b.Method<&UIToggle::set_isChecked>("set_isChecked").Attribute<api::ObsoleteAttribute>("Use 'value' instead");
    b.Method<&UIToggle::GetActiveToggle>("GetActiveToggle");
    b.Method<&UIToggle::Set>("Set");
}

void UIToggle::Ctor()
{
    onChange = zx::New<EventDelegate::List>();
    functionName = zx::Str("OnActivate");
    mIsActive = true;
}

BetterList<zx::Ref<UIToggle>>& UIToggle::GetList()
{
    if (list.IsNull())
        list = zx::New<BetterList<zx::Ref<UIToggle>>>();
    return *list;
}

void UIToggle::ResetForTests()
{
    list = nullptr;
    current = nullptr;
}

zx::Ref<UIToggle> UIToggle::GetActiveToggle(int32_t group)
{
    BetterList<zx::Ref<UIToggle>>& toggles = GetList();
    for (int32_t i = 0; i < toggles.size; ++i)
    {
        zx::Ref<UIToggle> toggle = toggles[i];
        // An enabled toggle that has not started counts by its startsActive, through get_value.
        if (toggle && toggle->group == group && toggle->get_value())
            return toggle;
    }
    return nullptr;
}

void UIToggle::set_value(bool value)
{
    if (!mStarted)
        startsActive = value;
    else if (group == 0 || value || optionCanBeNone)
        Set(value);
}

void UIToggle::OnEnable()
{
    GetList().Add(zx::Ref<UIToggle>(this));
}

void UIToggle::OnDisable()
{
    // Once out of the list, a disabled toggle is no longer unchecked when another member of its
    // group is checked.
    GetList().Remove(zx::Ref<UIToggle>(this));
}

void UIToggle::Start()
{
    // The legacy flag is folded into startsActive once and cleared, so it cannot force the value
    // again.
    if (startsChecked)
    {
        startsChecked = false;
        startsActive = true;
    }
    if (!api::Application::get_isPlaying())
    {
        // Edit mode upgrades the legacy members instead of starting.
        if (checkSprite && !activeSprite)
        {
            activeSprite = checkSprite;
            checkSprite = nullptr;
        }
        if (checkAnimation && !activeAnimation)
        {
            activeAnimation = checkAnimation;
            checkAnimation = nullptr;
        }
        // The legacy receiver is dropped only when onChange has a valid callback, because Set
        // still falls back to it otherwise.
        if (EventDelegate::IsValid(onChange))
        {
            eventReceiver = nullptr;
            functionName = nullptr;
        }
        return;
    }
    // The starting value goes straight to its end state and runs the callbacks once.
    mIsActive = !startsActive;
    // Must come before Set, which would otherwise only store the value and run no callbacks.
    // mIsActive was set to the opposite for a like reason: Set returns early when nothing changes.
    mStarted = true;
    const bool instant = instantTween;
    instantTween = true;
    Set(startsActive);
    instantTween = instant;
}

void UIToggle::OnClick()
{
    // Clicking the checked member of a group without optionCanBeNone changes nothing, as set_value
    // refuses to uncheck it.
    if (get_enabled())
        set_value(!get_value());
}

void UIToggle::Set(bool state)
{
    // Also reached from another member's Set. If A and B of one group both have startsActive and A
    // starts first, B's startsActive is cleared here, before B starts.
    if (!mStarted)
    {
        mIsActive = state;
        startsActive = state;
        if (activeSprite)
            activeSprite->set_alpha(state ? 1.0f : 0.0f);
        return;
    }
    // Besides sparing repeated callbacks, this lets the group walk below restart without harm,
    // since members already unchecked return here.
    if (state == mIsActive)
        return;

    // Calls Set on the others directly, as set_value could refuse to uncheck them. The others
    // change first: moving from A to B by a click runs A's callbacks with false, then B's with
    // true.
    if (group != 0 && state)
    {
        // Callbacks may enable or disable toggles: the walk starts again whenever the list changes length.
        BetterList<zx::Ref<UIToggle>>& toggles = GetList();
        for (int32_t i = 0, count = toggles.size; i < count;)
        {
            zx::Ref<UIToggle> other = toggles[i];
            if (other && other.Get() != this && other->group == group)
                other->Set(false);
            if (toggles.size != count)
            {
                count = toggles.size;
                i = 0;
            }
            else
                ++i;
        }
    }
    // Stored before the callbacks run, so that a handler asking `current` for its value gets the
    // new one.
    mIsActive = state;

    const zx::Ref<api::Behaviour> self(this);
    if (activeSprite)
    {
        // On an inactive toggle the alpha is set at once instead of being left to a tween.
        if (instantTween || !ZUDATools::GetActive(self))
            activeSprite->set_alpha(state ? 1.0f : 0.0f);
        else
            TweenAlpha::Begin(activeSprite->get_gameObject(), kTweenDuration, state ? 1.0f : 0.0f);
    }

    // A change made from another toggle's callbacks runs none of its own.
    if (!current)
    {
        zx::Ref<UIToggle> previous = current;
        current = zx::Ref<UIToggle>(this);
        // Valid onChange callbacks win; the legacy message goes out only without them.
        if (EventDelegate::IsValid(onChange))
            EventDelegate::Execute(onChange);
        else if (eventReceiver && !zx::String::IsNullOrEmpty(functionName))
            eventReceiver->SendMessage(functionName, zx::Box(mIsActive), api::SendMessageOptions::DontRequireReceiver);
        current = previous;
    }

    if (activeAnimation)
    {
        zx::Ref<ActiveAnimation> player =
            ActiveAnimation::Play(activeAnimation, zx::Str(""), state ? Direction::Forward : Direction::Reverse,
                                  EnableCondition::IgnoreDisabledState, DisableCondition::DoNotDisable);
        // Finish takes the animation to its end at once, in the same cases where the widget skips
        // its fade.
        if (player && (instantTween || !ZUDATools::GetActive(self)))
            player->Finish();
    }
}
} // namespace kit

// Saved options: which control the component serves, restoring its state when enabled and storing it on
// every change (a toggle group: when disabled).
#include "WidgetKit/Interaction/UISavedOption.h"

#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UIPopupList.h"
#include "WidgetKit/Interaction/UIProgressBar.h"
#include "WidgetKit/Interaction/UIToggle.h"

namespace kit
{
// The three control links are registered as private and non-serialized, so they are not stored
// with the object: Awake has to find them again before OnEnable can use them.
void UISavedOption::Describe(zx::ClassBuilder<UISavedOption>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Saved Option");
    b.Field("keyName", &UISavedOption::keyName).Public();
    b.Field("mList", &UISavedOption::mList).Private().NonSerialized();
    b.Field("mCheck", &UISavedOption::mCheck).Private().NonSerialized();
    b.Field("mSlider", &UISavedOption::mSlider).Private().NonSerialized();
    b.Method<&UISavedOption::get_key>("get_key").Private();
    b.Method<&UISavedOption::SaveSelection>("SaveSelection");
    b.Method<&UISavedOption::SaveState>("SaveState");
    b.Method<&UISavedOption::SaveProgress>("SaveProgress");
}

void UISavedOption::Ctor()
{
    keyName = zx::Str("");
}

// A null or empty keyName falls back to the object's name: an object called Music uses the key
// "ZUDA State: Music". Two such options on objects of the same name therefore share one entry, and
// renaming the object leaves its earlier entry behind under the old key.
zx::Ref<zx::String> UISavedOption::get_key()
{
    if (!zx::String::IsNullOrEmpty(keyName))
        return keyName;
    return zx::Str("ZUDA State: " + zx::ToUtf8(get_name()));
}

// OnEnable and OnDisable choose their branch by which of these links is set. When all three are
// null, the component treats the toggles below it as one group.
void UISavedOption::Awake()
{
    mList = GetComponent<UIPopupList>();
    mCheck = GetComponent<UIToggle>();
    mSlider = GetComponent<UIProgressBar>();
}

void UISavedOption::OnEnable()
{
    const zx::Ref<UISavedOption> self(this);
    if (mList)
    {
        // The callback is added before the restore, so if setting the value raises onChange,
        // SaveSelection writes the same value back under the same key.
        EventDelegate::Add(mList->onChange, EventDelegate::Callback::Bind<&UISavedOption::SaveSelection>(self));
        zx::Ref<zx::String> s = api::PlayerPrefs::GetString(get_key());
        // An empty or null result leaves the list's own selection in place.
        if (!zx::String::IsNullOrEmpty(s))
            mList->set_value(s);
    }
    else if (mCheck)
    {
        EventDelegate::Add(mCheck->onChange, EventDelegate::Callback::Bind<&UISavedOption::SaveState>(self));
        // startsActive is the default for a key with no entry. SaveState writes 1 or 0, and any
        // non-zero number reads back as on.
        mCheck->set_value(api::PlayerPrefs::GetInt(get_key(), mCheck->startsActive ? 1 : 0) != 0);
    }
    else if (mSlider)
    {
        // The bar's present value is the default in the call below, so with nothing stored the bar
        // stays where it is.
        EventDelegate::Add(mSlider->onChange, EventDelegate::Callback::Bind<&UISavedOption::SaveProgress>(self));
        // The bar clamps a stored value outside 0..1 and reads NaN as 0.
        mSlider->set_value(api::PlayerPrefs::GetFloat(get_key(), mSlider->get_value()));
    }
    else
    {
        // For a group the stored string is the name of the chosen toggle. With children A, B and C
        // and "B" stored, the loop sets them to false, true and false. Passing true to the search
        // includes inactive children.
        zx::Ref<zx::String> s = api::PlayerPrefs::GetString(get_key());
        zx::Ref<zx::Array<zx::Ref<UIToggle>>> toggles = GetComponentsInChildren<UIToggle>(true);
        for (int32_t i = 0; !toggles.IsNull() && i < toggles->GetLength(); ++i)
            if (zx::Ref<UIToggle> toggle = toggles->Data()[i])
                toggle->set_value(zx::String::Equals(toggle->get_name(), s));
    }
}

void UISavedOption::OnDisable()
{
    const zx::Ref<UISavedOption> self(this);
    if (mCheck)
        EventDelegate::Remove(mCheck->onChange, EventDelegate::Callback::Bind<&UISavedOption::SaveState>(self));
    else if (mList)
        EventDelegate::Remove(mList->onChange, EventDelegate::Callback::Bind<&UISavedOption::SaveSelection>(self));
    else if (mSlider)
        EventDelegate::Remove(mSlider->onChange, EventDelegate::Callback::Bind<&UISavedOption::SaveProgress>(self));
    else
    {
        // A group adds no change callbacks in OnEnable, so its choice is written here and not
        // while the user is switching toggles.
        zx::Ref<zx::Array<zx::Ref<UIToggle>>> toggles = GetComponentsInChildren<UIToggle>(true);
        for (int32_t i = 0; !toggles.IsNull() && i < toggles->GetLength(); ++i)
        {
            zx::Ref<UIToggle> toggle = toggles->Data()[i];
            // The first toggle found on is stored and ends the search. When none is on, nothing is
            // written and the earlier entry stays.
            if (toggle && toggle->get_value())
            {
                api::PlayerPrefs::SetString(get_key(), toggle->get_name());
                return;
            }
        }
    }
}

// The value comes from the static current and not from mList, so a call made while current is null
// saves nothing. SaveState and SaveProgress follow the same rule.
void UISavedOption::SaveSelection()
{
    if (UIPopupList::current)
        api::PlayerPrefs::SetString(get_key(), UIPopupList::current->get_value());
}

void UISavedOption::SaveState()
{
    if (UIToggle::current)
        api::PlayerPrefs::SetInt(get_key(), UIToggle::current->get_value() ? 1 : 0);
}

void UISavedOption::SaveProgress()
{
    if (UIProgressBar::current)
        api::PlayerPrefs::SetFloat(get_key(), UIProgressBar::current->get_value());
}
} // namespace kit

// The key binding's frame: press and click through the controller record, then selection.
#include "WidgetKit/Interaction/UIKeyBinding.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UIInput.h"
#include "WidgetKit/Internal/KitKeyCodes.h"

namespace kit
{
// Turns the down and up edges of a key, polled in Update, into OnPress and OnClick notifications
// on its own object, into selecting that object, or into both. The press path borrows UICamera's
// shared controller record as the current touch, so handlers find this object under it. When the
// object also holds an input field, Start hooks the field's submit event, and OnSubmit leaves a
// flag that a later release of the key consumes in Update.
void UIKeyBinding::Describe(zx::ClassBuilder<UIKeyBinding>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Key Binding");
    b.Field("keyCode", &UIKeyBinding::keyCode).Public();
    b.Field("modifier", &UIKeyBinding::modifier).Public();
    b.Field("action", &UIKeyBinding::action).Public();
    b.Field("mIgnoreUp", &UIKeyBinding::mIgnoreUp).Private().NonSerialized();
    b.Field("mIsInput", &UIKeyBinding::mIsInput).Private().NonSerialized();
    b.Field("mPress", &UIKeyBinding::mPress).Private().NonSerialized();
    b.Method<&UIKeyBinding::OnSubmit>("OnSubmit");
    b.Method<&UIKeyBinding::IsModifierActive>("IsModifierActive").Virtual();
}

void UIKeyBinding::Start()
{
    zx::Ref<UIInput> input = GetComponent<UIInput>();
    mIsInput = static_cast<bool>(input);
    if (input)
        EventDelegate::Add(input->onSubmit, EventDelegate::Callback::Bind<&UIKeyBinding::OnSubmit>(zx::Ref<UIKeyBinding>(this)));
}

void UIKeyBinding::OnSubmit()
{
    // A submit made by some other key leaves the flag alone, so the next release of this binding's
    // key can still select the field.
    if (UICamera::currentKey == keyCode && IsModifierActive())
        mIgnoreUp = true;
}

bool UIKeyBinding::IsModifierActive()
{
    switch (modifier)
    {
    // None means the modifiers are not looked at: the key also works while Shift is held.
    case Modifier::None: return true;
    case Modifier::Shift: return api::Input::GetKey(keys::kLeftShift) || api::Input::GetKey(keys::kRightShift);
    case Modifier::Control: return api::Input::GetKey(keys::kLeftControl) || api::Input::GetKey(keys::kRightControl);
    case Modifier::Alt: return api::Input::GetKey(keys::kLeftAlt) || api::Input::GetKey(keys::kRightAlt);
    }
    return false;
}

void UIKeyBinding::Update()
{
    if (keyCode == api::KeyCode::None || !IsModifierActive())
        return;
    if (action == Action::PressAndClick || action == Action::All)
    {
        // This leaves the whole of Update, so with All a focused field holds back the selection
        // below as well as the press.
        if (UICamera::inputHasFocus)
            return;
        UICamera::currentTouch = UICamera::controller;
        UICamera::currentScheme = UICamera::ControlScheme::Mouse;
        if (UICamera::currentTouch)
            UICamera::currentTouch->current = get_gameObject();
        if (api::Input::GetKeyDown(keyCode))
        {
            mPress = true;
            OnBindingPress(true);
        }
        if (api::Input::GetKeyUp(keyCode))
        {
            OnBindingPress(false);
            // A key that went down while an input had focus was not recorded, so its release sends
            // OnPress(false) but no click.
            if (mPress)
            {
                OnBindingClick();
                mPress = false;
            }
        }
        if (UICamera::currentTouch)
            UICamera::currentTouch->current = nullptr;
    }
    if ((action == Action::Select || action == Action::All) && api::Input::GetKeyUp(keyCode))
    {
        if (!mIsInput)
            UICamera::set_selectedObject(get_gameObject());
        else
        {
            // The flag is cleared on this release whether or not it selected, so one submit holds
            // back one release.
            if (!mIgnoreUp && !UICamera::inputHasFocus)
                UICamera::set_selectedObject(get_gameObject());
            mIgnoreUp = false;
        }
    }
}

void UIKeyBinding::OnBindingPress(bool pressed)
{
    UICamera::Notify(get_gameObject(), zx::Str("OnPress"), zx::Box(pressed));
}

void UIKeyBinding::OnBindingClick()
{
    UICamera::Notify(get_gameObject(), zx::Str("OnClick"), nullptr);
}
} // namespace kit

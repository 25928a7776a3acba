// The localized widget.
#include "WidgetKit/Interaction/UILocalize.h"

#include "WidgetKit/Interaction/UIInput.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Internal/Localization.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace kit
{
// Looks a key up in Localization and writes the result to the widget on the same object: a label
// gets it as text, a sprite as its image name. OnLocalize does the lookup and hands the string to
// set_value. Start and OnEnable both lead there, and mStarted keeps an enable that comes before
// Start from doing the work early.
void UILocalize::Describe(zx::ClassBuilder<UILocalize>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::RequireComponent>(zx::ClassOf<UIWidget>());
    b.Attribute<api::AddComponentMenu>("ZUDA/UI/Localize");
    b.Field("key", &UILocalize::key).Public();
    b.Field("mStarted", &UILocalize::mStarted).Private().NonSerialized();
    b.Method<&UILocalize::set_value>("set_value");
}

void UILocalize::set_value(zx::Ref<zx::String> value)
{
    // An empty value leaves the widget showing what it had.
    if (zx::String::IsNullOrEmpty(value))
        return;
    zx::Ref<UIWidget> w = GetComponent<UIWidget>();
    // An input field's label takes the value as the field's default text: its own text shows what was typed.
    if (zx::Ref<UILabel> label = zx::As<UILabel>(w))
    {
        zx::Ref<UIInput> input = ZUDATools::FindInParents<UIInput>(get_gameObject());
        if (input && input->label == label)
            input->set_defaultText(value);
        else
            label->set_text(value);
        return;
    }
    if (zx::Ref<UISprite> sprite = zx::As<UISprite>(w))
    {
        zx::Ref<UIButton> button = ZUDATools::FindInParents<UIButton>(get_gameObject());
        // The button keeps a normal sprite name of its own, so it has to change together with the
        // sprite it drives.
        if (button && button->tweenTarget == sprite->get_gameObject())
            button->set_normalSprite(value);
        sprite->set_spriteName(value);
        sprite->MakePixelPerfect();
    }
}

void UILocalize::Start()
{
    mStarted = true;
    OnLocalize();
}

void UILocalize::OnEnable()
{
    if (mStarted)
        OnLocalize();
}

void UILocalize::OnLocalize()
{
    if (zx::String::IsNullOrEmpty(key))
        if (zx::Ref<UILabel> label = GetComponent<UILabel>())
            key = label->get_text();
    if (!zx::String::IsNullOrEmpty(key))
        set_value(Localization::Get(key));
}
} // namespace kit

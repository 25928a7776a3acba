// The image button's states.
#include "WidgetKit/Interaction/UIImageButton.h"

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Widgets/UIAtlas.h"

namespace kit
{
// Chooses a sprite name from the collider's enabled flag, the UI camera's highlight and the
// incoming hover and press messages. UpdateImage works out the resting state, and every change
// ends in SetSprite. No state is stored, so the image is worked out afresh each time.
void UIImageButton::Describe(zx::ClassBuilder<UIImageButton>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/UI/Image Button");
    b.Field("target", &UIImageButton::target).Public();
    b.Field("normalSprite", &UIImageButton::normalSprite).Public();
    b.Field("hoverSprite", &UIImageButton::hoverSprite).Public();
    b.Field("pressedSprite", &UIImageButton::pressedSprite).Public();
    b.Field("disabledSprite", &UIImageButton::disabledSprite).Public();
    b.Field("pixelSnap", &UIImageButton::pixelSnap).Public();
    b.Method<&UIImageButton::get_isEnabled>("get_isEnabled");
    b.Method<&UIImageButton::set_isEnabled>("set_isEnabled");
}

void UIImageButton::Ctor()
{
    normalSprite = zx::Str("");
    hoverSprite = zx::Str("");
    pressedSprite = zx::Str("");
    disabledSprite = zx::Str("");
    pixelSnap = true;
}

// An object without a collider counts as disabled and shows the disabled sprite.
bool UIImageButton::get_isEnabled()
{
    zx::Ref<api::Collider> col = GetComponent<api::Collider>();
    return col && col->get_enabled();
}

void UIImageButton::set_isEnabled(bool value)
{
    zx::Ref<api::Collider> col = GetComponent<api::Collider>();
    // Without a real change the image is left alone, so setting the same value twice does not
    // replace a pressed sprite.
    if (!col || col->get_enabled() == value)
        return;
    col->set_enabled(value);
    UpdateImage();
}

void UIImageButton::OnEnable()
{
    // A target set by hand wins over the search.
    if (!target)
        target = GetComponentInChildren<UISprite>();
    UpdateImage();
}

void UIImageButton::OnValidate()
{
    if (!target)
        return;
    zx::Ref<zx::String> current = target->get_spriteName();
    // Only missing names are filled, with the sprite the target shows now; names already chosen
    // stay.
    for (zx::Ref<zx::String>* name : {&normalSprite, &hoverSprite, &pressedSprite, &disabledSprite})
        if (zx::String::IsNullOrEmpty(*name))
            *name = current;
}

void UIImageButton::UpdateImage()
{
    if (!target)
        return;
    // Disabled comes first, so a highlighted but disabled button does not show its hover sprite.
    if (!get_isEnabled())
        SetSprite(disabledSprite);
    else
        SetSprite(UICamera::IsHighlighted(get_gameObject()) ? hoverSprite : normalSprite);
}

void UIImageButton::OnHover(bool isOver)
{
    if (get_isEnabled() && target)
        SetSprite(isOver ? hoverSprite : normalSprite);
}

// Release goes through UpdateImage, so the button returns to hover if still highlighted, to normal
// if not, or to disabled if it was switched off meanwhile.
void UIImageButton::OnPress(bool pressed)
{
    if (pressed)
        SetSprite(pressedSprite);
    else
        UpdateImage();
}

void UIImageButton::SetSprite(zx::Ref<zx::String> sprite)
{
    if (!target)
        return;
    zx::Ref<UIAtlas> atlas = target->get_atlas();
    if (!atlas || !atlas->GetSprite(sprite))
        return;
    target->set_spriteName(sprite);
    // Done after the name is set, so the size is taken from the new sprite.
    if (pixelSnap)
        target->MakePixelPerfect();
}
} // namespace kit

// The button: collider-bound enabled state, sprite swaps per state and the click callbacks.
#include "WidgetKit/Interaction/UIButton.h"

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "WidgetKit/Interaction/UICamera.h"

namespace kit
{
// Shared by all buttons and set only while OnClick runs its callbacks, which can read it to learn
// which button was clicked.
zx::Ref<UIButton> UIButton::current;

void UIButton::Describe(zx::ClassBuilder<UIButton>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Button");
    b.Static("current", &UIButton::current);
    b.Field("dragHighlight", &UIButton::dragHighlight).Public();
    b.Field("hoverSprite", &UIButton::hoverSprite).Public();
    b.Field("pressedSprite", &UIButton::pressedSprite).Public();
    b.Field("disabledSprite", &UIButton::disabledSprite).Public();
    b.Field("hoverSprite2D", &UIButton::hoverSprite2D).Public();
    b.Field("pressedSprite2D", &UIButton::pressedSprite2D).Public();
    b.Field("disabledSprite2D", &UIButton::disabledSprite2D).Public();
    b.Field("pixelSnap", &UIButton::pixelSnap).Public();
    b.Field("onClick", &UIButton::onClick).Public();
    // These four are not serialized because OnInit fills them again from the widget.
    b.Field("mSprite", &UIButton::mSprite).Protected().NonSerialized();
    b.Field("mSprite2D", &UIButton::mSprite2D).Protected().NonSerialized();
    b.Field("mNormalSprite", &UIButton::mNormalSprite).Protected().NonSerialized();
    b.Field("mNormalSprite2D", &UIButton::mNormalSprite2D).Protected().NonSerialized();
    b.Method<&UIButton::get_isEnabled>("get_isEnabled").Virtual();
    b.Method<&UIButton::set_isEnabled>("set_isEnabled").Virtual();
    b.Method<&UIButton::get_normalSprite>("get_normalSprite");
    b.Method<&UIButton::set_normalSprite>("set_normalSprite");
    b.Method<&UIButton::get_normalSprite2D>("get_normalSprite2D");
    b.Method<&UIButton::set_normalSprite2D>("set_normalSprite2D");
    b.Method<&UIButton::SetState>("SetState").Virtual();
}

void UIButton::Ctor()
{
    UIButtonColor::Ctor();
    hoverSprite = zx::Str("");
    pressedSprite = zx::Str("");
    disabledSprite = zx::Str("");
    onClick = zx::New<EventDelegate::List>();
}

// Enabled means the component is on and at least one collider, 3D or 2D, is on. A disabled 3D
// collider does not settle it: the 2D one is still checked. With neither collider present the
// result is false.
bool UIButton::get_isEnabled()
{
    if (!get_enabled())
        return false;
    if (zx::Ref<api::Collider> col = GetComponent<api::Collider>(); col && col->get_enabled())
        return true;
    zx::Ref<api::Collider2D> c2d = GetComponent<api::Collider2D>();
    return c2d && c2d->get_enabled();
}

void UIButton::set_isEnabled(bool value)
{
    if (get_isEnabled() == value)
        return;
    // With a collider present, the collider is switched and the component's own flag is left
    // alone. The 3D collider takes precedence, and SetState is called directly so that the look
    // follows at once.
    if (zx::Ref<api::Collider> col = GetComponent<api::Collider>())
    {
        col->set_enabled(value);
        SetState(value ? State::Normal : State::Disabled, false);
    }
    else if (zx::Ref<api::Collider2D> c2d = GetComponent<api::Collider2D>())
    {
        c2d->set_enabled(value);
        SetState(value ? State::Normal : State::Disabled, false);
    }
    else
        set_enabled(value);
}

zx::Ref<zx::String> UIButton::get_normalSprite()
{
    EnsureInit();
    return mNormalSprite;
}

void UIButton::set_normalSprite(zx::Ref<zx::String> value)
{
    EnsureInit();
    // While the normal image shows it changes at once; in another state it waits for the return to Normal.
    const bool showing = mSprite && !zx::String::IsNullOrEmpty(mNormalSprite) &&
                         zx::String::Equals(mNormalSprite, mSprite->get_spriteName());
    // The comparison with the shown sprite has to be made before this line replaces the old name.
    // For example, in the Hover state with no hoverSprite the button shows its normal image "a";
    // setting "b" finds "a" showing and swaps it immediately, although the state is not Normal.
    mNormalSprite = value;
    if (showing || mState == State::Normal)
        SetSprite(value);
}

zx::Ref<api::Sprite> UIButton::get_normalSprite2D()
{
    EnsureInit();
    return mNormalSprite2D;
}

void UIButton::set_normalSprite2D(zx::Ref<api::Sprite> value)
{
    // Initialisation comes first because OnInit stores the widget's own sprite as the normal one
    // and would overwrite a value assigned earlier.
    EnsureInit();
    const bool showing = mSprite2D && mNormalSprite2D == mSprite2D->get_sprite2D();
    mNormalSprite2D = value;
    if (showing || mState == State::Normal)
        SetSprite(value);
}

void UIButton::OnInit()
{
    UIButtonColor::OnInit();
    // Each cast gives null when the widget is of another class, and the rest of the code uses
    // these two references to decide which kind of sprite to swap. With neither set, only the base
    // class's state handling has an effect.
    mSprite = zx::As<UISprite>(mWidget);
    mSprite2D = zx::As<UI2DSprite>(mWidget);
    if (mSprite)
        mNormalSprite = mSprite->get_spriteName();
    if (mSprite2D)
        mNormalSprite2D = mSprite2D->get_sprite2D();
}

void UIButton::SetState(State state, bool instant)
{
    UIButtonColor::SetState(state, instant);
    if (mSprite)
    {
        switch (state)
        {
        case State::Normal: SetSprite(mNormalSprite); break;
        case State::Hover: SetSprite(zx::String::IsNullOrEmpty(hoverSprite) ? mNormalSprite : hoverSprite); break;
        // Hover falls back to the normal sprite, but Pressed and Disabled do not: SetSprite
        // ignores an empty name, so the previous image stays. Going from Hover showing "h" to
        // Pressed with no pressedSprite keeps "h" on screen.
        case State::Pressed: SetSprite(pressedSprite); break;
        case State::Disabled: SetSprite(disabledSprite); break;
        }
    }
    else if (mSprite2D)
    {
        switch (state)
        {
        case State::Normal: SetSprite(mNormalSprite2D); break;
        case State::Hover: SetSprite(hoverSprite2D ? hoverSprite2D : mNormalSprite2D); break;
        case State::Pressed: SetSprite(pressedSprite2D); break;
        case State::Disabled: SetSprite(disabledSprite2D); break;
        }
    }
}

void UIButton::SetSprite(zx::Ref<zx::String> sp)
{
    // An unchanged name also returns here, so MakePixelPerfect runs only after a real swap.
    if (!mSprite || zx::String::IsNullOrEmpty(sp) || zx::String::Equals(mSprite->get_spriteName(), sp))
        return;
    mSprite->set_spriteName(sp);
    if (pixelSnap)
        mSprite->MakePixelPerfect();
}

void UIButton::SetSprite(zx::Ref<api::Sprite> sp)
{
    if (!sp || !mSprite2D || mSprite2D->get_sprite2D() == sp)
        return;
    mSprite2D->set_sprite2D(sp);
    if (pixelSnap)
        mSprite2D->MakePixelPerfect();
}

void UIButton::OnEnable()
{
    if (!get_isEnabled())
    {
        // Applied instantly and before the mInitDone test, so a button that comes up disabled
        // shows it without waiting for initialisation.
        SetState(State::Disabled, true);
        return;
    }
    if (!mInitDone)
        return;
    zx::Ref<api::GameObject> go = get_gameObject();
    // The hover state is worked out afresh from the current input scheme: selection for a
    // controller, the object under the pointer for a mouse. Other schemes have no hover to restore
    // and go to Normal.
    switch (UICamera::currentScheme)
    {
    case UICamera::ControlScheme::Controller: OnHover(UICamera::get_selectedObject() == go); break;
    case UICamera::ControlScheme::Mouse: OnHover(UICamera::hoveredObject == go); break;
    default: SetState(State::Normal, false); break;
    }
}

// Unless dragHighlight is set, a drag affects only the button on which the current touch was
// pressed, so dragging across neighbours does not highlight them. Without a current touch the
// answer is false.
bool UIButton::TakesDrag()
{
    if (!get_isEnabled())
        return false;
    if (dragHighlight)
        return true;
    zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch;
    return touch && touch->pressed == get_gameObject();
}

void UIButton::OnDragOver()
{
    if (TakesDrag())
        UIButtonColor::OnDragOver();
}

void UIButton::OnDragOut()
{
    if (TakesDrag())
        UIButtonColor::OnDragOut();
}

void UIButton::OnClick()
{
    // A click caused from inside another button's callbacks runs nothing.
    if (current || !get_isEnabled())
        return;
    current = zx::Ref<UIButton>(this);
    // The destructor clears current on every way out of OnClick, including an exception from a
    // callback. If current stayed set, the test above would make every button ignore its clicks.
    struct ClearCurrent
    {
        ~ClearCurrent() { UIButton::current = nullptr; }
    } clear;
    EventDelegate::Execute(onClick);
}
} // namespace kit

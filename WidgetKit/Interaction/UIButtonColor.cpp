// The button colour states: initialization from the target's colour, the state machine and its events.
#include "WidgetKit/Interaction/UIButtonColor.h"

#include "Runtime/Camera/ScriptApi/LightingClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Tweens/ValueTweens.h"

namespace kit
{
// Turns pointer and selection events into a button state and fades the target to the colour of
// that state. The handlers first ask get_isEnabled, then make sure the resting colour was read,
// and end in SetState, which calls UpdateColor when the state differs from mState. OnInit looks
// for something to tint in a fixed order: a widget, a renderer's material, a light. Until one is
// found tweenTarget is null and no tween starts. OnDisable puts the resting colour back at once,
// so a button that is switched off keeps no hover or pressed tint.
void UIButtonColor::Describe(zx::ClassBuilder<UIButtonColor>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Button Color");
    b.Field("tweenTarget", &UIButtonColor::tweenTarget).Public();
    b.Field("hover", &UIButtonColor::hover).Public();
    b.Field("pressed", &UIButtonColor::pressed).Public();
    b.Field("disabledColor", &UIButtonColor::disabledColor).Public();
    b.Field("duration", &UIButtonColor::duration).Public();
    b.Field("mStartingColor", &UIButtonColor::mStartingColor).Protected().NonSerialized();
    b.Field("mDefaultColor", &UIButtonColor::mDefaultColor).Protected().NonSerialized();
    b.Field("mInitDone", &UIButtonColor::mInitDone).Protected().NonSerialized();
    b.Field("mWidget", &UIButtonColor::mWidget).Protected().NonSerialized();
    b.Field("mState", &UIButtonColor::mState).Protected().NonSerialized();
    b.Method<&UIButtonColor::get_state>("get_state");
    b.Method<&UIButtonColor::set_state>("set_state");
    b.Method<&UIButtonColor::get_defaultColor>("get_defaultColor");
    b.Method<&UIButtonColor::set_defaultColor>("set_defaultColor");
    b.Method<&UIButtonColor::get_isEnabled>("get_isEnabled").Virtual();
    b.Method<&UIButtonColor::set_isEnabled>("set_isEnabled").Virtual();
    b.Method<&UIButtonColor::ResetDefaultColor>("ResetDefaultColor");
    b.Method<&UIButtonColor::SetState>("SetState").Virtual();
    b.Method<&UIButtonColor::UpdateColor>("UpdateColor");
}

void UIButtonColor::Ctor()
{
    hover = api::Color(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f);
    pressed = api::Color(183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f);
    disabledColor = api::Color::get_grey();
    duration = 0.2f;
    mState = State::Normal;
}

void UIButtonColor::OnInit()
{
    mInitDone = true;
    if (!tweenTarget)
        tweenTarget = get_gameObject();
    // The widget wins over a renderer or light on the same object, because the first source found
    // ends the search.
    mWidget = tweenTarget->GetComponent<UIWidget>();
    if (mWidget)
    {
        mDefaultColor = mWidget->get_color();
        // Keeps the colour as found, so ResetDefaultColor can return to it after set_defaultColor
        // has replaced mDefaultColor.
        mStartingColor = mDefaultColor;
        return;
    }
    // A renderer tints through its material: the instance while playing, the shared one otherwise.
    zx::Ref<api::Renderer> ren = tweenTarget->GetComponent<api::Renderer>();
    zx::Ref<api::Material> mat;
    if (ren)
        mat = api::Application::get_isPlaying() ? ren->get_material() : ren->get_sharedMaterial();
    if (mat)
    {
        mDefaultColor = mat->get_color();
        mStartingColor = mDefaultColor;
        return;
    }
    if (zx::Ref<api::Light> light = tweenTarget->GetComponent<api::Light>())
    {
        mDefaultColor = light->get_color();
        mStartingColor = mDefaultColor;
        return;
    }
    // Nothing to tint: tried again at the next need.
    tweenTarget = nullptr;
    // With tweenTarget cleared, the next attempt starts from this component's own object, even if
    // another target had been assigned.
    mInitDone = false;
}

api::Color UIButtonColor::get_defaultColor()
{
    EnsureInit();
    return mDefaultColor;
}

void UIButtonColor::set_defaultColor(api::Color value)
{
    EnsureInit();
    mDefaultColor = value;
    const State state = mState;
    mState = State::Disabled;
    SetState(state, false);
}

void UIButtonColor::SetState(State state, bool instant)
{
    if (!mInitDone)
    {
        mInitDone = true;
        OnInit();
    }
    // A repeated event with the same state ends here, so it does not restart a tween that is
    // already under way.
    if (mState != state)
    {
        // Stored before the call because UpdateColor picks its colour from mState.
        mState = state;
        UpdateColor(instant);
    }
}

void UIButtonColor::UpdateColor(bool instant)
{
    if (!tweenTarget)
        return;
    api::Color color = mDefaultColor;
    switch (mState)
    {
    case State::Hover: color = hover; break;
    case State::Pressed: color = pressed; break;
    case State::Disabled: color = disabledColor; break;
    default: break;
    }
    zx::Ref<TweenColor> tc = TweenColor::Begin(tweenTarget, duration, color);
    if (tc && instant)
    {
        // The tween is begun as usual, then jumped to its goal and switched off, so no fade is
        // seen.
        tc->set_value(tc->to);
        tc->set_enabled(false);
    }
}

void UIButtonColor::Start()
{
    EnsureInit();
    // Instant, so a button that starts disabled does not fade there from its normal colour.
    if (!get_isEnabled())
        SetState(State::Disabled, true);
}

void UIButtonColor::OnEnable()
{
    zx::Ref<api::GameObject> go = get_gameObject();
    if (mInitDone)
        OnHover(UICamera::IsHighlighted(go));
    // A pointer may already hold or cover this object when it is enabled. Being pressed outranks
    // being under the pointer.
    if (zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch)
    {
        if (touch->pressed == go)
            OnPress(true);
        else if (touch->current == go)
            OnHover(true);
    }
}

void UIButtonColor::OnDisable()
{
    if (!mInitDone || !tweenTarget)
        return;
    SetState(State::Normal, true);
    if (zx::Ref<TweenColor> tc = tweenTarget->GetComponent<TweenColor>())
    {
        // SetState does nothing when the state already is Normal, yet a fade back may still be
        // running, for example 0.1 s into a 0.2 s tween. Setting the value here ends it on the
        // resting colour.
        tc->set_value(mDefaultColor);
        tc->set_enabled(false);
    }
}

void UIButtonColor::OnHover(bool isOver)
{
    if (!get_isEnabled())
        return;
    EnsureInit();
    if (tweenTarget)
        SetState(isOver ? State::Hover : State::Normal, false);
}

void UIButtonColor::OnPress(bool isPressed)
{
    zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch;
    if (!get_isEnabled() || !touch)
        return;
    EnsureInit();
    if (!tweenTarget)
        return;
    if (isPressed)
    {
        SetState(State::Pressed, false);
        return;
    }
    zx::Ref<api::GameObject> go = get_gameObject();
    State next = State::Normal;
    // Released elsewhere, the button goes to Normal. Released over itself it returns to Hover with
    // a controller, or with a mouse that still hovers it; a touch leaves no hover, so it goes to
    // Normal.
    if (touch->current == go)
    {
        if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
            next = State::Hover;
        else if (UICamera::currentScheme == UICamera::ControlScheme::Mouse && UICamera::hoveredObject == go)
            next = State::Hover;
    }
    SetState(next, false);
}

void UIButtonColor::OnDragOver()
{
    if (!get_isEnabled())
        return;
    EnsureInit();
    if (tweenTarget)
        SetState(State::Pressed, false);
}

void UIButtonColor::OnDragOut()
{
    if (!get_isEnabled())
        return;
    EnsureInit();
    if (tweenTarget)
        SetState(State::Normal, false);
}

void UIButtonColor::OnSelect(bool isSelected)
{
    if (!get_isEnabled() || !tweenTarget)
        return;
    // With a controller, selection plays the part of hover. Otherwise gaining selection changes
    // nothing, and losing it clears the hover look while fewer than two touches are down.
    if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
        OnHover(isSelected);
    else if (!isSelected && UICamera::get_touchCount() < 2)
        OnHover(false);
}
} // namespace kit

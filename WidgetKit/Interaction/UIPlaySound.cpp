// Interface sounds on widget events, and the slider of the saved sound volume.
#include "WidgetKit/Interaction/UIPlaySound.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace kit
{
// Turns widget events into clip playback and ties a slider to the saved interface volume. The
// UIPlaySound handlers compare the incoming event with the one configured trigger and, on a match,
// reach Play, which hands clip, volume and pitch to ZUDATools. Hover and press share the mIsOver
// flag to drop repeats, and selection is routed through the hover handler. UISoundVolume first
// loads the slider from the stored volume, then writes changes back.
void UIPlaySound::Describe(zx::ClassBuilder<UIPlaySound>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Play Sound");
    b.Field("audioClip", &UIPlaySound::audioClip).Public();
    b.Field("trigger", &UIPlaySound::trigger).Public();
    b.Field("volume", &UIPlaySound::volume).Public().Attribute<api::RangeAttribute>(0.0f, 1.0f);
    b.Field("pitch", &UIPlaySound::pitch).Public().Attribute<api::RangeAttribute>(0.0f, 2.0f);
    b.Field("mIsOver", &UIPlaySound::mIsOver).Private().NonSerialized();
    b.Method<&UIPlaySound::get_canPlay>("get_canPlay").Private();
    b.Method<&UIPlaySound::Play>("Play");
}

void UIPlaySound::Ctor()
{
    trigger = Trigger::OnClick;
    volume = 1.0f;
    pitch = 1.0f;
}

bool UIPlaySound::get_canPlay()
{
    if (!get_enabled())
        return false;
    zx::Ref<UIButton> button = GetComponent<UIButton>();
    return !button || button->get_isEnabled();
}

void UIPlaySound::Play()
{
    ZUDATools::PlaySound(audioClip, volume, pitch);
}

// Enabling and disabling skip get_canPlay, so a disabled button on the object does not silence
// these two triggers.
void UIPlaySound::OnEnable()
{
    if (trigger == Trigger::OnEnable)
        Play();
}

void UIPlaySound::OnDisable()
{
    if (trigger == Trigger::OnDisable)
        Play();
}

void UIPlaySound::OnHover(bool isOver)
{
    // Hover-in plays on a change only; hover-out plays every time.
    if (trigger == Trigger::OnMouseOver)
    {
        if (mIsOver == isOver)
            return;
        // The flag follows hover-out as well, so the next hover-in counts as a change: true, true,
        // false, true plays twice.
        mIsOver = isOver;
    }
    if (get_canPlay() && ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut)))
        Play();
}

void UIPlaySound::OnPress(bool isPressed)
{
    if (trigger == Trigger::OnPress)
    {
        if (mIsOver == isPressed)
            return;
        mIsOver = isPressed;
    }
    if (get_canPlay() && ((isPressed && trigger == Trigger::OnPress) || (!isPressed && trigger == Trigger::OnRelease)))
        Play();
}

void UIPlaySound::OnClick()
{
    if (get_canPlay() && trigger == Trigger::OnClick)
        Play();
}

void UIPlaySound::OnSelect(bool isSelected)
{
    // Losing selection passes under any control scheme, but gaining it counts as a hover just for
    // the controller.
    if (get_canPlay() && (!isSelected || UICamera::currentScheme == UICamera::ControlScheme::Controller))
        OnHover(isSelected);
}

void UISoundVolume::Describe(zx::ClassBuilder<UISoundVolume>& b)
{
    b.Attribute<api::RequireComponent>(zx::ClassOf<UISlider>());
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Sound Volume");
    b.Method<&UISoundVolume::OnChange>("OnChange");
}

void UISoundVolume::Awake()
{
    zx::Ref<UISlider> slider = GetComponent<UISlider>();
    if (!slider)
        return;
    // The value is set before OnChange is added, so loading the volume does not call back into
    // this component.
    slider->set_value(ZUDATools::get_soundVolume());
    EventDelegate::Add(slider->onChange, EventDelegate::Callback::Bind<&UISoundVolume::OnChange>(zx::Ref<UISoundVolume>(this)));
}

void UISoundVolume::OnChange()
{
    if (UIProgressBar::current)
        ZUDATools::set_soundVolume(UIProgressBar::current->get_value());
}
} // namespace kit

// UIPlaySound plays a short clip through the kit's interface sounds when its widget gets a chosen event,
// when it is enabled or disabled, or when called; UISoundVolume lets a slider show and change the saved
// interface sound volume.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIPlaySound : public api::DuruZizezodov
{
public:
    enum class Trigger : int32_t
    {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        Custom = 5,
        OnEnable = 6,
        OnDisable = 7,
    };

    static void Describe(zx::ClassBuilder<UIPlaySound>& b);
    void Ctor();

    // Plays the clip now, whatever the trigger.
    void Play();

    void OnEnable();
    void OnDisable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnSelect(bool isSelected);

    zx::Ref<api::AudioClip> audioClip;
    Trigger trigger;
    float volume;
    float pitch;

private:
    // Enabled, and no button on the object or an enabled one: a disabled button stays silent.
    bool get_canPlay();

    bool mIsOver;
};

class UISoundVolume : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UISoundVolume>& b);
    void Awake();
    // The slider's change callback: the reporting slider's stepped value becomes the saved volume.
    void OnChange();
};
} // namespace kit

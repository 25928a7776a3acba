// UIToggle: the kit's check box and, with a group number, its radio button. A click flips the value; a
// checked group member unchecks the others; each change shows or hides the active widget, plays the active
// animation and runs the onChange callbacks with `current` naming the toggle.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Animation/ScriptApi/Animation.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Internal/BetterList.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UIWidget.h"
#include "WidgetKit/Widgets/UIWidgetContainer.h"

namespace kit
{
class UIToggle : public UIWidgetContainer
{
public:
    static constexpr float kTweenDuration = 0.15f;

    static void Describe(zx::ClassBuilder<UIToggle>& b);
    void Ctor();

    // `mIsActive` once started, `startsActive` before.
    bool get_value() { return mStarted ? mIsActive : startsActive; }
    // A group member without optionCanBeNone cannot be unchecked this way.
    void set_value(bool value);
    bool get_isChecked() { return get_value(); }
    void set_isChecked(bool value) { set_value(value); }

    // The first enabled toggle of `group` that is checked, or none.
    static zx::Ref<UIToggle> GetActiveToggle(int32_t group);

    void OnEnable();
    void OnDisable();
    void Start();
    void OnClick();

    // Every enabled toggle, in order of enabling.
    static BetterList<zx::Ref<UIToggle>>& GetList();
    static void ResetForTests();

    static zx::Ref<BetterList<zx::Ref<UIToggle>>> list;
    // The toggle whose callbacks are running.
    static zx::Ref<UIToggle> current;

    int32_t group;
    zx::Ref<UIWidget> activeSprite;
    zx::Ref<api::Animation> activeAnimation;
    bool startsActive;
    bool instantTween;
    bool optionCanBeNone;
    zx::Ref<EventDelegate::List> onChange;
    // Legacy members kept for stored scenes.
    zx::Ref<UISprite> checkSprite;
    zx::Ref<api::Animation> checkAnimation;
    zx::Ref<api::GameObject> eventReceiver;
    zx::Ref<zx::String> functionName;
    bool startsChecked;

protected:
    void Set(bool state);

    bool mIsActive;
    bool mStarted;
};
} // namespace kit

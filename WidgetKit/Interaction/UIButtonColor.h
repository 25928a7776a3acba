// UIButtonColor: the four-state machine of a button (normal, hover, pressed, disabled) that tints its
// target by starting a colour tween at each change of state. Base of UIButton.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Widgets/UIWidgetContainer.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
class UIButtonColor : public UIWidgetContainer
{
public:
    enum class State : int32_t
    {
        Normal = 0,
        Hover = 1,
        Pressed = 2,
        Disabled = 3,
    };

    static void Describe(zx::ClassBuilder<UIButtonColor>& b);
    void Ctor();

    State get_state() { return mState; }
    void set_state(State value) { SetState(value, false); }
    api::Color get_defaultColor();
    // Re-applies the current state, so its tween restarts towards the new colour.
    void set_defaultColor(api::Color value);
    virtual bool get_isEnabled() { return get_enabled(); }
    virtual void set_isEnabled(bool value) { set_enabled(value); }
    void ResetDefaultColor() { set_defaultColor(mStartingColor); }
    virtual void SetState(State state, bool instant);
    void UpdateColor(bool instant);

    virtual void Start();
    virtual void OnEnable();
    virtual void OnDisable();
    virtual void OnHover(bool isOver);
    virtual void OnPress(bool isPressed);
    virtual void OnDragOver();
    virtual void OnDragOut();
    virtual void OnSelect(bool isSelected);

    // ---- Stored fields
    zx::Ref<api::GameObject> tweenTarget;
    api::Color hover;
    api::Color pressed;
    api::Color disabledColor;
    float duration;

protected:
    virtual void OnInit();
    // Runs OnInit when the colours were not read yet.
    void EnsureInit()
    {
        if (!mInitDone)
            OnInit();
    }

    api::Color mStartingColor;
    api::Color mDefaultColor;
    bool mInitDone;
    zx::Ref<UIWidget> mWidget;
    State mState;
};
} // namespace kit

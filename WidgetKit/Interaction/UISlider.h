// UISlider: a progress bar the user sets, by pressing or dragging its background, dragging its thumb (the
// grab offset kept) or stepping it with the arrow keys. UIScrollBar: a slider whose foreground is a bar
// of variable size standing for the visible part of scrolled content. Both upgrade older stored fields on
// start.
#pragma once

#include <cstdint>

#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "WidgetKit/Interaction/UIProgressBar.h"

namespace kit
{
class UISlider : public UIProgressBar
{
public:
    enum class Direction : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Upgraded = 2,
    };

    static void Describe(zx::ClassBuilder<UISlider>& b);
    void Ctor();

    float get_sliderValue() { return get_value(); }
    void set_sliderValue(float value) { set_value(value); }
    bool get_inverted() { return get_isInverted(); }
    void set_inverted(bool) {}

    void OnPressBackground(zx::Ref<api::GameObject> go, bool isPressed);
    void OnDragBackground(zx::Ref<api::GameObject> go, api::Vector2 delta);
    void OnPressForeground(zx::Ref<api::GameObject> go, bool isPressed);
    void OnDragForeground(zx::Ref<api::GameObject> go, api::Vector2 delta);
    void OnKey(api::KeyCode key);

    // The older stored fields, for data and tests.
    zx::Ref<api::Transform> foreground;
    float rawValue;
    Direction direction;
    bool mInverted;

protected:
    void Upgrade() override;
    void OnStart() override;
    // A 3D or 2D collider on go.
    static bool HasCollider(zx::Ref<api::GameObject> go);
    // Sets mCam to the event's camera; false for controller events, which sliders leave alone.
    bool TakeEventCamera();
    void ListenToForeground(zx::Ref<api::GameObject> go);
};

class UIScrollBar : public UISlider
{
public:
    enum class Direction : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Upgraded = 2,
    };

    static void Describe(zx::ClassBuilder<UIScrollBar>& b);
    void Ctor();

    float get_scrollValue() { return get_value(); }
    void set_scrollValue(float value) { set_value(value); }
    float get_barSize() { return mSize; }
    void set_barSize(float value);

    void ForceUpdate() override;

    float mSize;
    float mScroll;
    Direction mDir;

protected:
    void Upgrade() override;
    void OnStart() override;
    float LocalToValue(api::Vector2 localPos) override;
};
} // namespace kit

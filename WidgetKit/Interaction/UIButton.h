// UIButton: the button colours plus a sprite swap per state (atlas sprite or engine sprite), an enabled
// state tied to the object's collider and the click callbacks, run while `current` names the button.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Graphics/ScriptApi/Sprites.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UIButtonColor.h"
#include "WidgetKit/Widgets/UI2DSprite.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace kit
{
class UIButton : public UIButtonColor
{
public:
    static void Describe(zx::ClassBuilder<UIButton>& b);
    void Ctor();

    // False without an enabled collider (3D first, then 2D) or while the behaviour is off.
    bool get_isEnabled() override;
    void set_isEnabled(bool value) override;
    zx::Ref<zx::String> get_normalSprite();
    void set_normalSprite(zx::Ref<zx::String> value);
    zx::Ref<api::Sprite> get_normalSprite2D();
    void set_normalSprite2D(zx::Ref<api::Sprite> value);
    void SetState(State state, bool instant) override;

    void OnEnable() override;
    void OnDragOver() override;
    void OnDragOut() override;
    void OnClick();

    static void ResetForTests() { current = nullptr; }

    static zx::Ref<UIButton> current;

    // ---- Stored fields
    bool dragHighlight;
    zx::Ref<zx::String> hoverSprite;
    zx::Ref<zx::String> pressedSprite;
    zx::Ref<zx::String> disabledSprite;
    zx::Ref<api::Sprite> hoverSprite2D;
    zx::Ref<api::Sprite> pressedSprite2D;
    zx::Ref<api::Sprite> disabledSprite2D;
    bool pixelSnap;
    zx::Ref<EventDelegate::List> onClick;

protected:
    void OnInit() override;
    void SetSprite(zx::Ref<zx::String> sp);
    void SetSprite(zx::Ref<api::Sprite> sp);

    zx::Ref<UISprite> mSprite;
    zx::Ref<UI2DSprite> mSprite2D;
    zx::Ref<zx::String> mNormalSprite;
    zx::Ref<api::Sprite> mNormalSprite2D;

private:
    // Whether a drag event concerns this button: a drag highlight, or a press that began here.
    bool TakesDrag();
};
} // namespace kit

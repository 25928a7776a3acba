// UIImageButton: swaps the sprite name of one atlas sprite per state (normal, hover, pressed, disabled),
// without colours; enabled while the object's 3D collider is.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace kit
{
class UIImageButton : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIImageButton>& b);
    void Ctor();

    bool get_isEnabled();
    void set_isEnabled(bool value);

    void OnEnable();
    void OnValidate();
    void OnHover(bool isOver);
    void OnPress(bool pressed);

    zx::Ref<UISprite> target;
    zx::Ref<zx::String> normalSprite;
    zx::Ref<zx::String> hoverSprite;
    zx::Ref<zx::String> pressedSprite;
    zx::Ref<zx::String> disabledSprite;
    bool pixelSnap;

private:
    void UpdateImage();
    // Shows the entry when the target's atlas has it; anything else leaves the image.
    void SetSprite(zx::Ref<zx::String> sprite);
};
} // namespace kit

// UI2DSprite: the widget that draws one of the engine's sprite assets (a texture rectangle, possibly packed
// with its transparent margins cut away) with the shapes of UIBasicSprite. A sprite change can be asked for
// from outside the update through nextSprite; it is applied at the widget's next update.
#pragma once

#include <cstdint>

#include "Runtime/Graphics/ScriptApi/Sprites.h"
#include "WidgetKit/Widgets/UIBasicSprite.h"

namespace kit
{
class UI2DSprite : public UIBasicSprite
{
public:
    static void Describe(zx::ClassBuilder<UI2DSprite>& b);
    void Ctor();

    zx::Ref<api::Sprite> get_sprite2D() { return mSprite; }
    void set_sprite2D(zx::Ref<api::Sprite> value);
    zx::Ref<api::Material> get_material() override { return mMat; }
    void set_material(zx::Ref<api::Material> value) override;
    zx::Ref<api::Shader> get_shader() override;
    void set_shader(zx::Ref<api::Shader> value) override;
    zx::Ref<api::Texture> get_mainTexture() override;
    bool get_premultipliedAlpha() override;
    float get_pixelSize() override { return mPixelSize; }
    api::Vector4 get_border() override { return mBorder; }
    void set_border(api::Vector4 value) override;
    api::Vector4 get_drawingDimensions() override;
    void MakePixelPerfect() override;
    void OnFill(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
                zx::Ref<BetterList<api::Color32>> cols) override;

    zx::Ref<api::Sprite> mSprite;
    zx::Ref<api::Material> mMat;
    zx::Ref<api::Shader> mShader;
    api::Vector4 mBorder;
    bool mFixedAspect;
    float mPixelSize;
    zx::Ref<api::Sprite> nextSprite;

protected:
    void OnUpdate() override;
    // The transparent margins cut from the sprite, in whole pixels: left, bottom, right, top.
    void TrimMargins(int32_t& padL, int32_t& padB, int32_t& padR, int32_t& padT);

    int32_t mPMA;
};
} // namespace kit

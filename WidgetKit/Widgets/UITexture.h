// UITexture: the widget that draws a whole texture, or a rectangle of it in texture coordinates, with the
// shapes of UIBasicSprite. It brings its own texture, material or shader; alone in its draw call it hands a
// new texture or shader straight to that draw call instead of rebuilding the panel. It can keep the
// texture's aspect ratio inside its rectangle.
#pragma once

#include <cstdint>

#include "Runtime/Export/ScriptApi/Bounds.h"
#include "WidgetKit/Widgets/UIBasicSprite.h"

namespace kit
{
class UITexture : public UIBasicSprite
{
public:
    static void Describe(zx::ClassBuilder<UITexture>& b);
    void Ctor();

    zx::Ref<api::Texture> get_mainTexture() override;
    void set_mainTexture(zx::Ref<api::Texture> value) override;
    zx::Ref<api::Material> get_material() override { return mMat; }
    void set_material(zx::Ref<api::Material> value) override;
    // The material's shader; without a material the kit's "Unlit/Transparent Colored".
    zx::Ref<api::Shader> get_shader() override;
    void set_shader(zx::Ref<api::Shader> value) override;
    bool get_premultipliedAlpha() override;
    api::Vector4 get_border() override { return mBorder; }
    void set_border(api::Vector4 value) override;
    api::Rect get_uvRect() { return mRect; }
    void set_uvRect(api::Rect value);
    bool get_fixedAspect() { return mFixedAspect; }
    void set_fixedAspect(bool value);
    api::Vector4 get_drawingDimensions() override;
    void MakePixelPerfect() override;
    void OnFill(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
                zx::Ref<BetterList<api::Color32>> cols) override;

    api::Rect mRect;
    zx::Ref<api::Texture> mTexture;
    zx::Ref<api::Material> mMat;
    zx::Ref<api::Shader> mShader;
    api::Vector4 mBorder;
    bool mFixedAspect;

protected:
    void OnUpdate() override;
    // Alone in its draw call and without a material, the widget can swap the draw call's texture or shader.
    bool HasOwnDrawCall();

    int32_t mPMA;
};
} // namespace kit

// UISprite: the widget that draws one entry of an atlas, found by name, with the shapes of UIBasicSprite. It
// links the name to the atlas entry lazily, takes the entry's trimmed padding and border into its drawn
// rectangle, and batches under the atlas's material.
#pragma once

#include <cstdint>

#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIBasicSprite.h"

namespace kit
{
class UISprite : public UIBasicSprite
{
public:
    static void Describe(zx::ClassBuilder<UISprite>& b);
    void Ctor();

    zx::Ref<api::Material> get_material() override;
    zx::Ref<UIAtlas> get_atlas() { return mAtlas; }
    // Drops the sprite from its panel and re-links its entry by name in the new atlas.
    void set_atlas(zx::Ref<UIAtlas> value);
    zx::Ref<zx::String> get_spriteName() { return mSpriteName; }
    void set_spriteName(zx::Ref<zx::String> value);
    bool get_isValid() { return !GetAtlasSprite().IsNull(); }
    bool get_fillCenter() { return centerType != AdvancedType::Invisible; }
    void set_fillCenter(bool value);
    // The linked entry's borders (left, bottom, right, top); zero without one.
    api::Vector4 get_border() override;
    float get_pixelSize() override;
    bool get_premultipliedAlpha() override;
    int32_t get_minWidth() override;
    int32_t get_minHeight() override;
    api::Vector4 get_drawingDimensions() override;
    // The linked entry, looked up by name (or the atlas's first entry for a sprite without a name) when needed.
    zx::Ref<UISpriteData> GetAtlasSprite();
    void MakePixelPerfect() override;
    void OnFill(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
                zx::Ref<BetterList<api::Color32>> cols) override;

    zx::Ref<UIAtlas> mAtlas;
    zx::Ref<zx::String> mSpriteName;
    bool mFillCenter;

protected:
    void SetAtlasSprite(zx::Ref<UISpriteData> sp);
    void OnInit() override;
    void OnUpdate() override;

    zx::Ref<UISpriteData> mSprite;
    bool mSpriteSet;
    // A damaged entry is named in the log once per sprite.
    bool mReportedBadEntry;
};
} // namespace kit

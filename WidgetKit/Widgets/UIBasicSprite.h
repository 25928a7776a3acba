// UIBasicSprite: the common base of the kit's image widgets. It keeps the sprite type, fill settings,
// mirroring and advanced nine-slice parts; a derived widget works out its image's texture rectangles and
// calls Fill from OnFill, which appends the quads of the chosen type (see UISpriteFill).
#pragma once

#include <cstdint>

#include "WidgetKit/Widgets/UISpriteFill.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
class UIBasicSprite : public UIWidget
{
public:
    using Type = SpriteType;
    using FillDirection = SpriteFillDirection;
    using AdvancedType = SpriteAdvancedType;
    using Flip = SpriteFlip;

    static void Describe(zx::ClassBuilder<UIBasicSprite>& b);
    void Ctor();

    virtual Type get_type() { return mType; }
    // Marks the widget changed when the type differs.
    virtual void set_type(Type value);
    Flip get_flip() { return mFlip; }
    void set_flip(Flip value);
    FillDirection get_fillDirection() { return mFillDirection; }
    void set_fillDirection(FillDirection value);
    float get_fillAmount() { return mFillAmount; }
    // Clamped to 0 … 1; only a different clamped value sets the changed flag.
    void set_fillAmount(float value);
    bool get_invert() { return mInvert; }
    void set_invert(bool value);
    // Sliced and advanced sprites keep their borders whole: at least the borders' sum, rounded and made even.
    int32_t get_minWidth() override;
    int32_t get_minHeight() override;
    bool get_hasBorder();
    virtual bool get_premultipliedAlpha() { return false; }
    virtual float get_pixelSize() { return 1.0f; }

    // The record the fills read: this sprite's settings, size, colour and texture with the given rectangles.
    SpriteFillInput MakeFillInput(const api::Rect& outer, const api::Rect& inner);

    static void ResetForTests();

    Type mType;
    FillDirection mFillDirection;
    float mFillAmount;
    bool mInvert;
    Flip mFlip;
    AdvancedType centerType;
    AdvancedType leftType;
    AdvancedType rightType;
    AdvancedType bottomType;
    AdvancedType topType;

    // Corner positions and texture coordinates shared by all sprites (main thread only).
    static zx::Ref<zx::Array<api::Vector2>> mTempPos;
    static zx::Ref<zx::Array<api::Vector2>> mTempUVs;

protected:
    // Stores the rectangles and appends the quads of the sprite's type.
    void Fill(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
              zx::Ref<BetterList<api::Color32>> cols, api::Rect outer, api::Rect inner);

    api::Rect mOuterUV;
    api::Rect mInnerUV;

private:
    api::Vector4 get_drawingUVs();
    api::Color32 get_drawingColor();
};
} // namespace kit

// The texture widget: texture, material and shader, drawn rectangle, kept aspect and fill.
#include "WidgetKit/Widgets/UITexture.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Internal/KitShaderProperties.h"
#include "WidgetKit/Internal/SpriteWidgetParts.h"
#include "WidgetKit/Widgets/UIDrawCall.h"

namespace kit
{

// Draws a texture, or the part of it that mRect selects in texture coordinates, through the shapes
// UIBasicSprite fills. The texture and shader setters hand a new value straight to a draw call the
// widget has to itself; otherwise, like the material setter, they leave the panel and mark the
// widget changed, to be placed afresh. OnUpdate turns the texture's ratio into mDrawRegion,
// get_drawingDimensions applies that region to the pivot rectangle, and OnFill supplies the
// matching texture rectangles. mPMA caches the premultiplied test and returns to -1 when one of
// these setters takes the widget out of its panel.
void UITexture::Describe(zx::ClassBuilder<UITexture>& b)
{
    b.Field("mRect", &UITexture::mRect).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mTexture", &UITexture::mTexture).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mMat", &UITexture::mMat).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mShader", &UITexture::mShader).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mBorder", &UITexture::mBorder).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mFixedAspect", &UITexture::mFixedAspect).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mPMA", &UITexture::mPMA).NonSerialized();
    b.Method<&UITexture::get_uvRect>("get_uvRect");
    b.Method<&UITexture::set_uvRect>("set_uvRect");
    b.Method<&UITexture::get_fixedAspect>("get_fixedAspect");
    b.Method<&UITexture::set_fixedAspect>("set_fixedAspect");
}

void UITexture::Ctor()
{
    UIBasicSprite::Ctor();
    mRect = api::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    // -1 means not worked out yet; get_premultipliedAlpha replaces it with 0 or 1 on its first
    // call.
    mPMA = -1;
}

bool UITexture::HasOwnDrawCall()
{
    return drawCall && drawCall->widgetCount == 1 && !mMat;
}

zx::Ref<api::Texture> UITexture::get_mainTexture()
{
    if (mTexture)
        return mTexture;
    // The material's texture is only a fallback, so a texture set on the widget wins over it.
    return mMat ? MainTextureOf(mMat) : zx::Ref<api::Texture>();
}

void UITexture::set_mainTexture(zx::Ref<api::Texture> value)
{
    if (mTexture.Get() == value.Get())
        return;
    if (HasOwnDrawCall())
    {
        // The widget stays in its panel here. mPMA may stay too: without a material it comes out
        // as 0 whatever the texture is.
        mTexture = value;
        drawCall->set_mainTexture(value);
        return;
    }
    RemoveFromPanel();
    mTexture = value;
    mPMA = -1;
    MarkAsChanged();
}

void UITexture::set_material(zx::Ref<api::Material> value)
{
    if (mMat.Get() == value.Get())
        return;
    RemoveFromPanel();
    // Material and shader replace each other: setting a material drops the widget's own shader,
    // and set_shader drops the material.
    mShader = nullptr;
    mMat = value;
    mPMA = -1;
    MarkAsChanged();
}

zx::Ref<api::Shader> UITexture::get_shader()
{
    return spriteparts::MaterialOrDefaultShader(mMat, mShader);
}

void UITexture::set_shader(zx::Ref<api::Shader> value)
{
    if (mShader.Get() == value.Get())
        return;
    if (HasOwnDrawCall())
    {
        mShader = value;
        drawCall->set_shader(value);
        return;
    }
    RemoveFromPanel();
    mShader = value;
    mPMA = -1;
    mMat = nullptr;
    MarkAsChanged();
}

bool UITexture::get_premultipliedAlpha()
{
    if (mPMA == -1)
    {
        // Only a material's shader counts here; the default shader is never premultiplied.
        mPMA = mMat && spriteparts::ShaderIsPremultiplied(mMat->get_shader()) ? 1 : 0;
    }
    return mPMA == 1;
}

void UITexture::set_border(api::Vector4 value)
{
    if (mBorder == value)
        return;
    mBorder = value;
    MarkAsChanged();
}

void UITexture::set_uvRect(api::Rect value)
{
    if (mRect.EqualsValue(value))
        return;
    mRect = value;
    MarkAsChanged();
}

void UITexture::set_fixedAspect(bool value)
{
    if (mFixedAspect == value)
        return;
    mFixedAspect = value;
    // The region goes back to the whole rectangle. With the aspect kept, OnUpdate narrows it
    // again; with it off, OnUpdate returns early and would leave the old narrowing in place.
    mDrawRegion = api::Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    MarkAsChanged();
}

api::Vector4 UITexture::get_drawingDimensions()
{
    float x0, y0, x1, y1;
    spriteparts::PivotRectangle(get_pivotOffset(), mWidth, mHeight, x0, y0, x1, y1);
    const Type t = get_type();
    if (mTexture && t != Type::Tiled)
    {
        const int32_t w = mTexture->get_width();
        const int32_t h = mTexture->get_height();
        // A whole texture has no trimmed margins; only odd sizes are rounded up.
        spriteparts::InsetByPadding(x0, y0, x1, y1, 0, 0, 0, 0, w, h, t, mFlip, mWidth, mHeight);
    }
    // x and z are the horizontal border widths, y and w the vertical ones. A kept aspect passes
    // zero for both sums.
    const float fw = mFixedAspect ? 0.0f : mBorder.x + mBorder.z;
    const float fh = mFixedAspect ? 0.0f : mBorder.y + mBorder.w;
    return spriteparts::DrawnRectangle(x0, y0, x1, y1, fw, fh, mDrawRegion);
}

void UITexture::OnUpdate()
{
    UIBasicSprite::OnUpdate();
    if (!mFixedAspect)
        return;
    zx::Ref<api::Texture> tex = get_mainTexture();
    if (!tex)
        return;
    const int32_t w = spriteparts::EvenUp(tex->get_width());
    const int32_t h = spriteparts::EvenUp(tex->get_height());
    // A texture or widget without area has no ratio to keep.
    if (w <= 0 || h <= 0 || mWidth <= 0 || mHeight <= 0)
        return;
    // A 256 by 128 texture gives a ratio of 2, fitted into the widget's current size.
    mDrawRegion = spriteparts::AspectDrawRegion(static_cast<float>(w) / static_cast<float>(h), mWidth, mHeight);
}

void UITexture::MakePixelPerfect()
{
    UIWidget::MakePixelPerfect();
    const Type t = get_type();
    if (t == Type::Tiled)
        return;
    zx::Ref<api::Texture> tex = get_mainTexture();
    if (!tex)
        return;
    // A sliced widget with a border keeps its size, because its middle is meant to stretch; the
    // plain shapes take the texture's size.
    if (t == Type::Simple || t == Type::Filled || !get_hasBorder())
    {
        set_width(spriteparts::EvenUp(tex->get_width()));
        set_height(spriteparts::EvenUp(tex->get_height()));
    }
}

void UITexture::OnFill(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
                       zx::Ref<BetterList<api::Color32>> cols)
{
    zx::Ref<api::Texture> tex = get_mainTexture();
    if (!tex)
        return;
    const float tw = static_cast<float>(tex->get_width());
    const float th = static_cast<float>(tex->get_height());
    // A zero-size texture has no texels to divide by.
    if (!(tw > 0.0f) || !(th > 0.0f))
        return;
    api::Rect outer;
    api::Rect inner;
    // mRect is scaled from fractions to texels first: (0.5, 0, 0.5, 1) on a 256 by 128 texture
    // becomes x 128, y 0, width 128, height 128.
    spriteparts::TexelRectsToUV(api::Rect(mRect.m_XMin * tw, mRect.m_YMin * th, tw * mRect.m_Width, th * mRect.m_Height),
                                mBorder, tw, th, outer, inner);
    // The list may already hold vertices, so the count before Fill tells onPostFill where this
    // widget's own begin.
    const int32_t offset = verts->size;
    Fill(verts, uvs, cols, outer, inner);
    if (onPostFill)
        onPostFill->Invoke(zx::Ref<UIWidget>(this), offset, verts, uvs, cols);
}
} // namespace kit

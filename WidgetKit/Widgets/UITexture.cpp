// The texture widget: texture, material and shader, drawn rectangle, kept aspect and fill.
#include "WidgetKit/Widgets/UITexture.h"

#include <string>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Widgets/UIDrawCall.h"

namespace kit
{
namespace
{
float TextureLerp(float a, float b, float t)
{
    return a + (b - a) * api::Mathf::Clamp01(t);
}
} // namespace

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
    return mMat ? mMat->get_mainTexture() : zx::Ref<api::Texture>();
}

void UITexture::set_mainTexture(zx::Ref<api::Texture> value)
{
    if (mTexture.Get() == value.Get())
        return;
    if (HasOwnDrawCall())
    {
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
    mShader = nullptr;
    mMat = value;
    mPMA = -1;
    MarkAsChanged();
}

zx::Ref<api::Shader> UITexture::get_shader()
{
    if (mMat)
        return mMat->get_shader();
    if (!mShader)
        mShader = api::Shader::Find(zx::Str("Unlit/Transparent Colored"));
    return mShader;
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
        zx::Ref<api::Shader> s = mMat ? mMat->get_shader() : zx::Ref<api::Shader>();
        mPMA = s && zx::ToUtf8(s->get_name()).find("Premultiplied") != std::string::npos ? 1 : 0;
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
    mDrawRegion = api::Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    MarkAsChanged();
}

api::Vector4 UITexture::get_drawingDimensions()
{
    const api::Vector2 offset = get_pivotOffset();
    float x0 = -offset.x * static_cast<float>(mWidth);
    float y0 = -offset.y * static_cast<float>(mHeight);
    float x1 = x0 + static_cast<float>(mWidth);
    float y1 = y0 + static_cast<float>(mHeight);
    const Type t = get_type();
    if (mTexture && t != Type::Tiled)
    {
        const int32_t w = mTexture->get_width();
        const int32_t h = mTexture->get_height();
        int32_t padR = 0;
        int32_t padT = 0;
        float sx = 1.0f;
        float sy = 1.0f;
        if (w > 0 && h > 0 && (t == Type::Simple || t == Type::Filled))
        {
            padR = (w & 1) != 0 ? 1 : 0;
            padT = (h & 1) != 0 ? 1 : 0;
            sx = static_cast<float>(mWidth) / static_cast<float>(w);
            sy = static_cast<float>(mHeight) / static_cast<float>(h);
        }
        if (mFlip == Flip::Horizontally || mFlip == Flip::Both)
            x0 += static_cast<float>(padR) * sx;
        else
            x1 -= static_cast<float>(padR) * sx;
        if (mFlip == Flip::Vertically || mFlip == Flip::Both)
            y0 += static_cast<float>(padT) * sy;
        else
            y1 -= static_cast<float>(padT) * sy;
    }
    const float fw = mFixedAspect ? 0.0f : mBorder.x + mBorder.z;
    const float fh = mFixedAspect ? 0.0f : mBorder.y + mBorder.w;
    const api::Vector4& r = mDrawRegion;
    return api::Vector4(TextureLerp(x0, x1 - fw, r.x), TextureLerp(y0, y1 - fh, r.y), TextureLerp(x0 + fw, x1, r.z),
                        TextureLerp(y0 + fh, y1, r.w));
}

void UITexture::OnUpdate()
{
    UIBasicSprite::OnUpdate();
    if (!mFixedAspect)
        return;
    zx::Ref<api::Texture> tex = get_mainTexture();
    if (!tex)
        return;
    int32_t w = tex->get_width();
    int32_t h = tex->get_height();
    if ((w & 1) == 1)
        ++w;
    if ((h & 1) == 1)
        ++h;
    // A texture or widget without area has no ratio to keep.
    if (w <= 0 || h <= 0 || mWidth <= 0 || mHeight <= 0)
        return;
    const float ta = static_cast<float>(w) / static_cast<float>(h);
    const float wa = static_cast<float>(mWidth) / static_cast<float>(mHeight);
    if (ta < wa)
    {
        const float x = (static_cast<float>(mWidth) - static_cast<float>(mHeight) * ta) / static_cast<float>(mWidth) * 0.5f;
        mDrawRegion = api::Vector4(x, 0.0f, 1.0f - x, 1.0f);
    }
    else
    {
        const float y = (static_cast<float>(mHeight) - static_cast<float>(mWidth) / ta) / static_cast<float>(mHeight) * 0.5f;
        mDrawRegion = api::Vector4(0.0f, y, 1.0f, 1.0f - y);
    }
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
    if (t == Type::Simple || t == Type::Filled || !get_hasBorder())
    {
        int32_t w = tex->get_width();
        int32_t h = tex->get_height();
        if ((w & 1) == 1)
            ++w;
        if ((h & 1) == 1)
            ++h;
        set_width(w);
        set_height(h);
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
    api::Rect outer(mRect.m_XMin * tw, mRect.m_YMin * th, tw * mRect.m_Width, th * mRect.m_Height);
    api::Rect inner = outer;
    inner.set_xMin(inner.get_xMin() + mBorder.x);
    inner.set_yMin(inner.get_yMin() + mBorder.y);
    inner.set_xMax(inner.get_xMax() - mBorder.z);
    inner.set_yMax(inner.get_yMax() - mBorder.w);
    const auto toUV = [tw, th](api::Rect r) {
        const float x0 = r.get_xMin() / tw;
        const float y0 = r.get_yMin() / th;
        const float x1 = r.get_xMax() / tw;
        const float y1 = r.get_yMax() / th;
        return api::Rect(x0, y0, x1 - x0, y1 - y0);
    };
    outer = toUV(outer);
    inner = toUV(inner);
    const int32_t offset = verts->size;
    Fill(verts, uvs, cols, outer, inner);
    if (onPostFill)
        onPostFill->Invoke(zx::Ref<UIWidget>(this), offset, verts, uvs, cols);
}
} // namespace kit

// The engine sprite widget: sprite swaps, trim margins in the drawn rectangle, kept aspect and fill.
#include "WidgetKit/Widgets/UI2DSprite.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Internal/KitShaderProperties.h"
#include "WidgetKit/Internal/SpriteWidgetParts.h"

namespace kit
{

// Draws one engine sprite as widget geometry. The setters take the widget off its panel before
// they swap the sprite, material or shader. On update, a sprite waiting in nextSprite is swapped
// in first, and with a fixed aspect mDrawRegion is then recomputed from the current sprite.
// get_drawingDimensions later combines that region with the pivot, the trimmed margins and the
// border, and OnFill turns the packed texel rectangle into UVs for the base's Fill. mPMA caches
// whether the shader is premultiplied.
void UI2DSprite::Describe(zx::ClassBuilder<UI2DSprite>& b)
{
    b.Field("mSprite", &UI2DSprite::mSprite).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mMat", &UI2DSprite::mMat).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mShader", &UI2DSprite::mShader).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mBorder", &UI2DSprite::mBorder).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mFixedAspect", &UI2DSprite::mFixedAspect).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mPixelSize", &UI2DSprite::mPixelSize).SerializeField().Attribute<api::HideInInspector>();
    b.Field("nextSprite", &UI2DSprite::nextSprite).Public();
    b.Field("mPMA", &UI2DSprite::mPMA).NonSerialized();
    b.Method<&UI2DSprite::get_sprite2D>("get_sprite2D");
    b.Method<&UI2DSprite::set_sprite2D>("set_sprite2D");
}

void UI2DSprite::Ctor()
{
    UIBasicSprite::Ctor();
    mPixelSize = 1.0f;
    // -1 means not worked out yet. A plain zero would already count as the answer "not
    // premultiplied".
    mPMA = -1;
}

void UI2DSprite::set_sprite2D(zx::Ref<api::Sprite> value)
{
    // Setting the sprite already shown returns here, so a swap still waiting in nextSprite stays
    // pending.
    if (mSprite.Get() == value.Get())
        return;
    // The widget leaves its panel while mSprite still holds the old sprite, and CreatePanel runs
    // only once the new one is in place.
    RemoveFromPanel();
    mSprite = value;
    // A direct set overrides a swap asked for earlier. OnUpdate passes nextSprite itself, but
    // value is a separate reference, so clearing the field here does not lose the new sprite.
    nextSprite = nullptr;
    CreatePanel();
}

void UI2DSprite::set_material(zx::Ref<api::Material> value)
{
    if (mMat.Get() == value.Get())
        return;
    RemoveFromPanel();
    mMat = value;
    // The cached answer came from the old material's shader, so the next get_premultipliedAlpha
    // has to ask again.
    mPMA = -1;
    MarkAsChanged();
}

zx::Ref<api::Shader> UI2DSprite::get_shader()
{
    return spriteparts::MaterialOrDefaultShader(mMat, mShader);
}

void UI2DSprite::set_shader(zx::Ref<api::Shader> value)
{
    if (mShader.Get() == value.Get())
        return;
    RemoveFromPanel();
    mShader = value;
    // While a material is set, the new shader is only stored, and the cached premultiplied answer
    // stays valid.
    if (!mMat)
    {
        mPMA = -1;
        MarkAsChanged();
    }
}

zx::Ref<api::Texture> UI2DSprite::get_mainTexture()
{
    // The sprite's texture wins over the material's. With neither the result is null, and OnFill
    // then adds no vertices.
    if (mSprite)
        return mSprite->get_texture();
    return mMat ? MainTextureOf(mMat) : zx::Ref<api::Texture>();
}

bool UI2DSprite::get_premultipliedAlpha()
{
    if (mPMA == -1)
    {
        mPMA = spriteparts::ShaderIsPremultiplied(get_shader()) ? 1 : 0;
    }
    return mPMA == 1;
}

void UI2DSprite::set_border(api::Vector4 value)
{
    if (mBorder == value)
        return;
    mBorder = value;
    MarkAsChanged();
}

// Needs a non-null mSprite, which callers check first. Example: a 100 x 80 sprite packed as 90 x
// 60 at offset (4, 12) gives left 4, bottom 12, right 100 - 90 - 4 = 6 and top 80 - 60 - 12 = 8.
void UI2DSprite::TrimMargins(int32_t& padL, int32_t& padB, int32_t& padR, int32_t& padT)
{
    const api::Rect rect = mSprite->get_rect();
    const api::Rect packed = mSprite->get_textureRect();
    const api::Vector2 offset = mSprite->get_textureRectOffset();
    padL = api::Mathf::RoundToInt(offset.x);
    padB = api::Mathf::RoundToInt(offset.y);
    padR = api::Mathf::RoundToInt(rect.m_Width - packed.m_Width - offset.x);
    padT = api::Mathf::RoundToInt(rect.m_Height - packed.m_Height - offset.y);
}

api::Vector4 UI2DSprite::get_drawingDimensions()
{
    float x0, y0, x1, y1;
    spriteparts::PivotRectangle(get_pivotOffset(), mWidth, mHeight, x0, y0, x1, y1);
    const Type t = get_type();
    // Tiled sprites keep the full pivot rectangle, and so does a widget without a sprite, which
    // has no margins to read.
    if (mSprite && t != Type::Tiled)
    {
        int32_t padL, padB, padR, padT;
        TrimMargins(padL, padB, padR, padT);
        const api::Rect rect = mSprite->get_rect();
        const int32_t w = api::Mathf::RoundToInt(rect.m_Width);
        const int32_t h = api::Mathf::RoundToInt(rect.m_Height);
        spriteparts::InsetByPadding(x0, y0, x1, y1, padL, padB, padR, padT, w, h, t, mFlip, mWidth, mHeight);
    }
    // A fixed aspect ignores the border. Otherwise x + z is the horizontal and y + w the vertical
    // border total: a border of (10, 6, 10, 6) at pixel size 0.5 gives 10 and 6.
    const api::Vector4 b = mFixedAspect ? api::Vector4(0, 0, 0, 0) : get_border() * get_pixelSize();
    return spriteparts::DrawnRectangle(x0, y0, x1, y1, b.x + b.z, b.y + b.w, mDrawRegion);
}

void UI2DSprite::OnUpdate()
{
    // Applied before the base update, so that update and the aspect step below both work with the
    // new sprite.
    if (nextSprite)
    {
        if (nextSprite.Get() != mSprite.Get())
            set_sprite2D(nextSprite);
        nextSprite = nullptr;
    }
    UIBasicSprite::OnUpdate();
    // Without a fixed aspect, mDrawRegion is left as it was set elsewhere.
    if (!mFixedAspect || !get_mainTexture() || !mSprite)
        return;
    int32_t padL, padB, padR, padT;
    TrimMargins(padL, padB, padR, padT);
    const api::Rect rect = mSprite->get_rect();
    const float w = static_cast<float>(api::Mathf::RoundToInt(rect.m_Width) + padL + padR);
    const float h = static_cast<float>(api::Mathf::RoundToInt(rect.m_Height) + padB + padT);
    // A sprite or widget without area has no ratio to keep.
    if (!(w > 0.0f) || !(h > 0.0f) || mWidth <= 0 || mHeight <= 0)
        return;
    mDrawRegion = spriteparts::AspectDrawRegion(w / h, mWidth, mHeight);
}

void UI2DSprite::MakePixelPerfect()
{
    UIWidget::MakePixelPerfect();
    const Type t = get_type();
    if (t == Type::Tiled || !get_mainTexture() || !mSprite)
        return;
    // A sliced widget with a border keeps the size the base call left, since its middle is meant
    // to stretch. The others take the untrimmed sprite size, which matches get_drawingDimensions
    // taking the margins off afterwards.
    if (t == Type::Simple || t == Type::Filled || !get_hasBorder())
    {
        const api::Rect rect = mSprite->get_rect();
        set_width(spriteparts::EvenUp(api::Mathf::RoundToInt(rect.m_Width)));
        set_height(spriteparts::EvenUp(api::Mathf::RoundToInt(rect.m_Height)));
    }
}

void UI2DSprite::OnFill(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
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
    // Uses textureRect, not rect, because the trimmed margins have no texels in the texture.
    // Without a sprite the whole texture is drawn.
    spriteparts::TexelRectsToUV(mSprite ? mSprite->get_textureRect() : api::Rect(0.0f, 0.0f, tw, th), mBorder, tw, th,
                                outer, inner);
    // Taken before Fill so the callback can find this widget's own vertices: if the list holds 8
    // and Fill adds 4, it receives 8 and the new ones are 8 to 11.
    const int32_t offset = verts->size;
    Fill(verts, uvs, cols, outer, inner);
    if (onPostFill)
        onPostFill->Invoke(zx::Ref<UIWidget>(this), offset, verts, uvs, cols);
}
} // namespace kit

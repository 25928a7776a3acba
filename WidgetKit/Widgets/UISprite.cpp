// The atlas sprite: entry link, drawn rectangle, sizes and fill.
#include "WidgetKit/Widgets/UISprite.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Internal/SpriteWidgetParts.h"
#include "WidgetKit/Internal/ZUDAMath.h"

namespace kit
{
namespace
{
// Links an atlas sprite's stored name to its entry, answers size and border questions from that
// entry, and hands its rectangles to the base class's Fill. The name is the lasting state; the
// linked entry is a cache that mSpriteSet and mChanged govern. The setters only drop the link, and
// GetAtlasSprite or OnFill looks the entry up again when it is next needed. OnUpdate drops it once
// more after a change, so the following fill works from the current atlas list. A null atlas
// leaves neutral answers: no material, pixel size 1 and zero borders.
bool SpriteTextEmpty(const zx::Ref<zx::String>& s)
{
    return zx::String::IsNullOrEmpty(s);
}

// An entry whose numbers cannot describe an image (damaged data) is not drawn.
bool SpriteEntryUsable(const UISpriteData& sd)
{
    // Zero borders and padding pass, but a zero size does not; OnFill returns quietly for a zero
    // size before it asks here.
    return sd.width > 0 && sd.height > 0 && sd.borderLeft >= 0 && sd.borderRight >= 0 && sd.borderTop >= 0 &&
           sd.borderBottom >= 0 && sd.paddingLeft >= 0 && sd.paddingRight >= 0 && sd.paddingTop >= 0 && sd.paddingBottom >= 0;
}
} // namespace

// The name is stored but the linked entry is not, so a loaded sprite has to find its entry again
// by name.
void UISprite::Describe(zx::ClassBuilder<UISprite>& b)
{
    b.Field("mAtlas", &UISprite::mAtlas).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mSpriteName", &UISprite::mSpriteName).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mFillCenter", &UISprite::mFillCenter).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mSprite", &UISprite::mSprite).NonSerialized();
    b.Field("mSpriteSet", &UISprite::mSpriteSet).NonSerialized();
    b.Field("mReportedBadEntry", &UISprite::mReportedBadEntry).NonSerialized();
    b.Method<&UISprite::get_atlas>("get_atlas");
    b.Method<&UISprite::set_atlas>("set_atlas");
    b.Method<&UISprite::get_spriteName>("get_spriteName");
    b.Method<&UISprite::set_spriteName>("set_spriteName");
    b.Method<&UISprite::get_isValid>("get_isValid");
    b.Method<&UISprite::get_fillCenter>("get_fillCenter");
    b.Method<&UISprite::set_fillCenter>("set_fillCenter");
    b.Method<&UISprite::GetAtlasSprite>("GetAtlasSprite");
    b.Method<&UISprite::SetAtlasSprite>("SetAtlasSprite");
}

// The base runs first, so the values set here are the ones that stay. With mFillCenter true,
// OnInit leaves a new sprite's centerType alone.
void UISprite::Ctor()
{
    UIBasicSprite::Ctor();
    mSpriteName = zx::String::Empty();
    mFillCenter = true;
}

zx::Ref<api::Material> UISprite::get_material()
{
    return mAtlas ? mAtlas->get_spriteMaterial() : zx::Ref<api::Material>();
}

// Assigning the atlas already held does nothing. A sprite without a name adopts the first entry of
// the new atlas; a named one keeps its name and is linked again by it.
void UISprite::set_atlas(zx::Ref<UIAtlas> value)
{
    if (mAtlas.Get() == value.Get())
        return;
    // Leaves the panel while the old atlas, and so the old material, is still in place.
    RemoveFromPanel();
    mAtlas = value;
    mSpriteSet = false;
    mSprite = nullptr;
    if (SpriteTextEmpty(mSpriteName))
    {
        if (mAtlas)
        {
            zx::Ref<zx::List<zx::Ref<UISpriteData>>> list = mAtlas->get_spriteList();
            if (list->Count() > 0 && !(*list)[0].IsNull())
            {
                SetAtlasSprite((*list)[0]);
                mSpriteName = mSprite->name;
            }
        }
    }
    if (!SpriteTextEmpty(mSpriteName))
    {
        // set_spriteName returns early for an equal name, so the name is emptied first; otherwise
        // the call would neither drop the link nor set mChanged.
        zx::Ref<zx::String> name = mSpriteName;
        mSpriteName = zx::String::Empty();
        set_spriteName(name);
        MarkAsChanged();
    }
}

// Looks nothing up: it stores the name, drops the link and sets mChanged, so a name the atlas
// lacks is accepted here and shows up only as a null entry later. Null and empty both clear the
// name.
void UISprite::set_spriteName(zx::Ref<zx::String> value)
{
    if (SpriteTextEmpty(value))
    {
        if (SpriteTextEmpty(mSpriteName))
            return;
        mSpriteName = zx::String::Empty();
        mSprite = nullptr;
        mChanged = true;
        mSpriteSet = false;
        return;
    }
    if (zx::String::Equals(mSpriteName, value))
        return;
    mSpriteName = value;
    mSprite = nullptr;
    mChanged = true;
    mSpriteSet = false;
}

void UISprite::set_fillCenter(bool value)
{
    if (value == get_fillCenter())
        return;
    // There is no separate flag to update: get_fillCenter is derived from centerType. Setting true
    // gives Sliced, but only when the centre was Invisible, so a Tiled centre survives the early
    // return above.
    centerType = value ? AdvancedType::Sliced : AdvancedType::Invisible;
    MarkAsChanged();
}

// Links an entry and takes over its name, so both agree. A null entry unlinks but keeps the name
// of the entry linked until then, or empties the name when there was none. Either way mChanged is
// set.
void UISprite::SetAtlasSprite(zx::Ref<UISpriteData> sp)
{
    mChanged = true;
    mSpriteSet = true;
    if (!sp.IsNull())
    {
        mSprite = sp;
        mSpriteName = sp->name;
    }
    else
    {
        // The name has to be read before the next line clears mSprite.
        mSpriteName = mSprite.IsNull() ? zx::String::Empty() : mSprite->name;
        mSprite = nullptr;
    }
}

// Returns the cached entry while mSpriteSet holds, and otherwise searches the atlas. A lookup that
// succeeds goes through SetAtlasSprite and so sets mChanged, which means that even get_isValid or
// get_border can mark the sprite as changed.
zx::Ref<UISpriteData> UISprite::GetAtlasSprite()
{
    if (!mSpriteSet)
        mSprite = nullptr;
    if (!mSprite.IsNull() || !mAtlas)
        return mSprite;
    if (!SpriteTextEmpty(mSpriteName))
    {
        zx::Ref<UISpriteData> sp = mAtlas->GetSprite(mSpriteName);
        // A name that is not found gives null and does not fall back to the first entry; that
        // fallback is for sprites without a name.
        if (sp.IsNull())
            return nullptr;
        SetAtlasSprite(sp);
    }
    if (mSprite.IsNull())
    {
        zx::Ref<zx::List<zx::Ref<UISpriteData>>> list = mAtlas->get_spriteList();
        if (list->Count() > 0)
        {
            zx::Ref<UISpriteData> first = (*list)[0];
            if (first.IsNull())
                return nullptr;
            SetAtlasSprite(first);
            mSpriteName = first->name;
        }
    }
    return mSprite;
}

api::Vector4 UISprite::get_border()
{
    zx::Ref<UISpriteData> sp = GetAtlasSprite();
    if (sp.IsNull())
        return api::Vector4(0, 0, 0, 0);
    return api::Vector4(static_cast<float>(sp->borderLeft), static_cast<float>(sp->borderBottom),
                        static_cast<float>(sp->borderRight), static_cast<float>(sp->borderTop));
}

float UISprite::get_pixelSize()
{
    return mAtlas ? mAtlas->get_pixelSize() : 1.0f;
}

bool UISprite::get_premultipliedAlpha()
{
    return mAtlas ? mAtlas->get_premultipliedAlpha() : false;
}

// Sliced and Advanced sprites need room for both side borders and the padding; other types use the
// base minimum. Borders of 10 and 10 at pixel size 1 with padding 1 and 0 give 21, which is raised
// to the even 22, and the larger of that and the base minimum is returned.
int32_t UISprite::get_minWidth()
{
    const Type t = get_type();
    if (t != Type::Sliced && t != Type::Advanced)
        return UIBasicSprite::get_minWidth();
    const api::Vector4 b = get_border() * get_pixelSize();
    int32_t m = api::Mathf::RoundToInt(b.x + b.z);
    if (zx::Ref<UISpriteData> sp = GetAtlasSprite(); !sp.IsNull())
        m += sp->paddingLeft + sp->paddingRight;
    if ((m & 1) == 1)
        ++m;
    return std::max(m, UIBasicSprite::get_minWidth());
}

// The same sum for height: bottom and top borders (y and w) plus bottom and top padding, raised to
// even.
int32_t UISprite::get_minHeight()
{
    const Type t = get_type();
    if (t != Type::Sliced && t != Type::Advanced)
        return UIBasicSprite::get_minHeight();
    const api::Vector4 b = get_border() * get_pixelSize();
    int32_t m = api::Mathf::RoundToInt(b.y + b.w);
    if (zx::Ref<UISpriteData> sp = GetAtlasSprite(); !sp.IsNull())
        m += sp->paddingBottom + sp->paddingTop;
    if ((m & 1) == 1)
        ++m;
    return std::max(m, UIBasicSprite::get_minHeight());
}

// Starts from the pivot's rectangle, insets it by the trimmed padding, then passes it on with the
// summed borders and mDrawRegion. It reads mSprite as it stands, without a lookup, so the inset
// needs an entry that is already linked; OnFill links one before calling Fill.
api::Vector4 UISprite::get_drawingDimensions()
{
    float x0, y0, x1, y1;
    spriteparts::PivotRectangle(get_pivotOffset(), mWidth, mHeight, x0, y0, x1, y1);
    const Type t = get_type();
    if (!mSprite.IsNull() && t != Type::Tiled)
    {
        const int32_t padL = mSprite->paddingLeft;
        const int32_t padB = mSprite->paddingBottom;
        const int32_t padR = mSprite->paddingRight;
        const int32_t padT = mSprite->paddingTop;
        // Passes the untrimmed size as the reference for the padding: an entry 60 wide with 2
        // trimmed from each side counts as 64.
        spriteparts::InsetByPadding(x0, y0, x1, y1, padL, padB, padR, padT, mSprite->width + padL + padR,
                                    mSprite->height + padB + padT, t, mFlip, mWidth, mHeight);
    }
    const api::Vector4 b = mAtlas ? get_border() * get_pixelSize() : api::Vector4(0, 0, 0, 0);
    return spriteparts::DrawnRectangle(x0, y0, x1, y1, b.x + b.z, b.y + b.w, mDrawRegion);
}

void UISprite::MakePixelPerfect()
{
    if (!get_isValid())
        return;
    UIWidget::MakePixelPerfect();
    const Type t = get_type();
    if (t == Type::Tiled)
        return;
    zx::Ref<UISpriteData> sp = GetAtlasSprite();
    if (sp.IsNull())
        return;
    zx::Ref<api::Texture> tex = get_mainTexture();
    if (!tex)
        return;
    // A sliced, advanced or otherwise bordered sprite keeps the size the base call gave it. The
    // rest take the untrimmed image size: width 30 with padding 1 and 2 at pixel size 2 gives 66
    // before EvenUp.
    if (t == Type::Simple || t == Type::Filled || !sp->get_hasBorder())
    {
        const float ps = get_pixelSize();
        set_width(spriteparts::EvenUp(
            api::Mathf::RoundToInt(ps * static_cast<float>(sp->width + sp->paddingLeft + sp->paddingRight))));
        set_height(spriteparts::EvenUp(
            api::Mathf::RoundToInt(ps * static_cast<float>(sp->height + sp->paddingTop + sp->paddingBottom))));
    }
}

void UISprite::OnInit()
{
    // Moves the stored flag into centerType once. Resetting it to true keeps a later OnInit from
    // hiding a centre that has been shown again since.
    if (!mFillCenter)
    {
        mFillCenter = true;
        centerType = AdvancedType::Invisible;
    }
    UIBasicSprite::OnInit();
}

void UISprite::OnUpdate()
{
    UIBasicSprite::OnUpdate();
    if (mChanged || !mSpriteSet)
    {
        // The entry is dropped even if it was linked, so the next use searches the atlas afresh.
        // Setting mChanged makes a sprite that merely lacked a link count as changed too.
        mSpriteSet = true;
        mSprite = nullptr;
        mChanged = true;
    }
}

void UISprite::OnFill(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
                      zx::Ref<BetterList<api::Color32>> cols)
{
    zx::Ref<api::Texture> tex = get_mainTexture();
    if (!tex)
        return;
    // Assigned directly instead of through GetAtlasSprite, so that filling does not set mChanged
    // again.
    if (mSprite.IsNull() && mAtlas)
        mSprite = mAtlas->GetSprite(mSpriteName);
    if (mSprite.IsNull())
    {
        // A name the atlas lacks (stored data naming a removed entry) is said once; the widget draws nothing.
        if (mAtlas && !SpriteTextEmpty(mSpriteName) && !mReportedBadEntry)
        {
            api::Debug::LogError(zx::Str("UISprite " + zx::ToUtf8(get_name()) + ": the atlas " +
                                         zx::ToUtf8(mAtlas->get_name()) + " has no sprite " + zx::ToUtf8(mSpriteName) +
                                         "; it is not drawn"),
                                 zx::Ref<api::Object>(this));
            mReportedBadEntry = true;
        }
        return;
    }
    const int32_t tw = tex->get_width();
    const int32_t th = tex->get_height();
    // A zero-size texture or a damaged entry has no image to show.
    if (tw <= 0 || th <= 0)
        return;
    // An empty entry (as the atlas leaves a damaged legacy one, which it has reported) draws nothing quietly.
    if (mSprite->width == 0 || mSprite->height == 0)
        return;
    if (!SpriteEntryUsable(*mSprite) || mSprite->x < 0 || mSprite->y < 0 || mSprite->x + mSprite->width > tw ||
        mSprite->y + mSprite->height > th)
    {
        if (!mReportedBadEntry)
            api::Debug::LogError(zx::Str("UISprite: the atlas entry " + zx::ToUtf8(mSprite->name) +
                                         " does not fit its texture; it is not drawn"),
                                 zx::Ref<api::Object>(this));
        // The flag is shared with the missing-name message above, so one sprite logs one of the
        // two at most.
        mReportedBadEntry = true;
        return;
    }
    const UISpriteData& sd = *mSprite;
    api::Rect outer(static_cast<float>(sd.x), static_cast<float>(sd.y), static_cast<float>(sd.width), static_cast<float>(sd.height));
    // The entry's y runs down from the top, so the top border moves the start. An entry of 100 by
    // 50 at (10, 20) with borders left 8, right 8, top 4 and bottom 6 has its inner rectangle at
    // (18, 24), sized 84 by 40.
    api::Rect inner(static_cast<float>(sd.x + sd.borderLeft), static_cast<float>(sd.y + sd.borderTop),
                    static_cast<float>(sd.width - sd.borderLeft - sd.borderRight),
                    static_cast<float>(sd.height - sd.borderBottom - sd.borderTop));
    outer = ZUDAMath::ConvertToTexCoords(outer, tw, th);
    inner = ZUDAMath::ConvertToTexCoords(inner, tw, th);
    // Taken before Fill appends, so onPostFill can tell where this sprite's vertices begin in the
    // shared lists.
    const int32_t offset = verts->size;
    Fill(verts, uvs, cols, outer, inner);
    if (onPostFill)
        onPostFill->Invoke(zx::Ref<UIWidget>(this), offset, verts, uvs, cols);
}
} // namespace kit

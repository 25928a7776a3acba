// The image widgets' shared settings and the hand-over of their fills.
#include "WidgetKit/Widgets/UIBasicSprite.h"

#include "Runtime/Camera/ScriptApi/LightingClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"

namespace kit
{
// Keeps the settings shared by image widgets and packs them, together with the texture rectangles
// a derived widget hands to Fill, into one SpriteFillInput record from which UISpriteFill makes
// the quads. Setters drop a value equal to the stored one; type and flip then go through
// MarkAsChanged, while the fill settings only raise mChanged. Type, pixel size and premultiplied
// alpha are read through virtual getters, so a derived widget's answers reach both the record and
// the minimum size. The two arrays below are shared by the sprites and made by the first
// constructor that finds them missing.
zx::Ref<zx::Array<api::Vector2>> UIBasicSprite::mTempPos;
zx::Ref<zx::Array<api::Vector2>> UIBasicSprite::mTempUVs;

void UIBasicSprite::Describe(zx::ClassBuilder<UIBasicSprite>& b)
{
    // These five are registered without Public, so SerializeField is what gets them stored, and
    // HideInInspector keeps them out of the default inspector.
    b.Field("mType", &UIBasicSprite::mType).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mFillDirection", &UIBasicSprite::mFillDirection).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mFillAmount", &UIBasicSprite::mFillAmount).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mInvert", &UIBasicSprite::mInvert).SerializeField().Attribute<api::HideInInspector>();
    b.Field("mFlip", &UIBasicSprite::mFlip).SerializeField().Attribute<api::HideInInspector>();
    b.Field("centerType", &UIBasicSprite::centerType).Public();
    b.Field("leftType", &UIBasicSprite::leftType).Public();
    b.Field("rightType", &UIBasicSprite::rightType).Public();
    b.Field("bottomType", &UIBasicSprite::bottomType).Public();
    b.Field("topType", &UIBasicSprite::topType).Public();
    // The rectangles are left out of the stored data because MakeFillInput writes them again on
    // each fill.
    b.Field("mOuterUV", &UIBasicSprite::mOuterUV).NonSerialized();
    b.Field("mInnerUV", &UIBasicSprite::mInnerUV).NonSerialized();
    b.Static("mTempPos", &UIBasicSprite::mTempPos);
    b.Static("mTempUVs", &UIBasicSprite::mTempUVs);
    b.Method<&UIBasicSprite::get_type>("get_type").Virtual();
    b.Method<&UIBasicSprite::set_type>("set_type").Virtual();
    b.Method<&UIBasicSprite::get_flip>("get_flip");
    b.Method<&UIBasicSprite::set_flip>("set_flip");
    b.Method<&UIBasicSprite::get_fillDirection>("get_fillDirection");
    b.Method<&UIBasicSprite::set_fillDirection>("set_fillDirection");
    b.Method<&UIBasicSprite::get_fillAmount>("get_fillAmount");
    b.Method<&UIBasicSprite::set_fillAmount>("set_fillAmount");
    b.Method<&UIBasicSprite::get_invert>("get_invert");
    b.Method<&UIBasicSprite::set_invert>("set_invert");
    b.Method<&UIBasicSprite::get_minWidth>("get_minWidth").Virtual();
    b.Method<&UIBasicSprite::get_minHeight>("get_minHeight").Virtual();
    b.Method<&UIBasicSprite::get_hasBorder>("get_hasBorder");
    b.Method<&UIBasicSprite::get_premultipliedAlpha>("get_premultipliedAlpha").Virtual();
    b.Method<&UIBasicSprite::get_pixelSize>("get_pixelSize").Virtual();
    b.Method<&UIBasicSprite::get_drawingUVs>("get_drawingUVs").Private();
    b.Method<&UIBasicSprite::get_drawingColor>("get_drawingColor").Private();
    b.Method<&UIBasicSprite::Fill>("Fill");
}

void UIBasicSprite::Ctor()
{
    UIWidget::Ctor();
    mType = Type::Simple;
    mFillDirection = FillDirection::Radial360;
    mFillAmount = 1.0f;
    mInvert = false;
    mFlip = Flip::Nothing;
    centerType = AdvancedType::Sliced;
    leftType = AdvancedType::Sliced;
    rightType = AdvancedType::Sliced;
    bottomType = AdvancedType::Sliced;
    topType = AdvancedType::Sliced;
    // The arrays are static, so later sprites find them in place; after ResetForTests the next
    // constructor makes them anew.
    if (mTempPos.IsNull())
        mTempPos = zx::Array<api::Vector2>::New(4);
    if (mTempUVs.IsNull())
        mTempUVs = zx::Array<api::Vector2>::New(4);
}

void UIBasicSprite::set_type(Type value)
{
    if (mType == value)
        return;
    mType = value;
    // The type also decides whether get_minWidth and get_minHeight count the borders, so a change
    // can alter the smallest size as well as the quads.
    MarkAsChanged();
}

void UIBasicSprite::set_flip(Flip value)
{
    if (mFlip == value)
        return;
    mFlip = value;
    MarkAsChanged();
}

void UIBasicSprite::set_fillDirection(FillDirection value)
{
    if (mFillDirection == value)
        return;
    mFillDirection = value;
    mChanged = true;
}

void UIBasicSprite::set_fillAmount(float value)
{
    // Clamping comes before the comparison, so setting 1.5 on a full sprite gives 1, equals the
    // stored value and causes no refill.
    const float clamped = api::Mathf::Clamp01(value);
    if (mFillAmount == clamped)
        return;
    mFillAmount = clamped;
    mChanged = true;
}

void UIBasicSprite::set_invert(bool value)
{
    if (mInvert == value)
        return;
    mInvert = value;
    mChanged = true;
}

int32_t UIBasicSprite::get_minWidth()
{
    const Type t = get_type();
    if (t == Type::Sliced || t == Type::Advanced)
    {
        const api::Vector4 b = get_border();
        const float px = get_pixelSize();
        // Both sides are scaled and summed before rounding: borders 5 and 6 at pixel size 0.5 give
        // 2.5 + 3 = 5.5, rounded to 6. At pixel size 1 they give 11, which the next step raises to
        // 12. The base minimum still wins when it is larger.
        int32_t n = api::Mathf::RoundToInt(b.x * px + b.z * px);
        if ((n & 1) == 1)
            ++n;
        return api::Mathf::Max(n, UIWidget::get_minWidth());
    }
    return UIWidget::get_minWidth();
}

int32_t UIBasicSprite::get_minHeight()
{
    const Type t = get_type();
    if (t == Type::Sliced || t == Type::Advanced)
    {
        const api::Vector4 b = get_border();
        const float px = get_pixelSize();
        // Same rule as the width, taken from the y and w borders.
        int32_t n = api::Mathf::RoundToInt(b.y * px + b.w * px);
        if ((n & 1) == 1)
            ++n;
        return api::Mathf::Max(n, UIWidget::get_minHeight());
    }
    return UIWidget::get_minHeight();
}

bool UIBasicSprite::get_hasBorder()
{
    const api::Vector4 b = get_border();
    // One side other than exactly zero is enough.
    return b.x != 0.0f || b.y != 0.0f || b.z != 0.0f || b.w != 0.0f;
}

api::Vector4 UIBasicSprite::get_drawingUVs() { return UISpriteFill::DrawingUVs(mOuterUV, mFlip); }

api::Color32 UIBasicSprite::get_drawingColor()
{
    // The colour space is asked for on each call, so a switch takes effect with the next fill.
    const bool linear = api::QualitySettings::get_activeColorSpace() == api::ColorSpace::Linear;
    return UISpriteFill::DrawingColor(mColor, finalAlpha, get_premultipliedAlpha(), linear);
}

SpriteFillInput UIBasicSprite::MakeFillInput(const api::Rect& outer, const api::Rect& inner)
{
    // Stored as well as passed on, because get_drawingUVs works from these fields rather than from
    // the record.
    mOuterUV = outer;
    mInnerUV = inner;
    SpriteFillInput in;
    in.dimensions = get_drawingDimensions();
    in.border = get_border();
    in.pixelSize = get_pixelSize();
    in.outerUV = outer;
    in.innerUV = inner;
    // The type is read once, so the texture test below and the type in the record agree even when
    // a derived widget overrides get_type.
    const Type t = get_type();
    // Only the tiled and advanced fills look at the texture.
    if (t == Type::Tiled || t == Type::Advanced)
    {
        zx::Ref<api::Texture> tex = get_mainTexture();
        // Without a texture the width and height keep the record's defaults, and hasTexture tells
        // the fill not to rely on them.
        in.hasTexture = static_cast<bool>(tex);
        if (in.hasTexture)
        {
            in.textureWidth = tex->get_width();
            in.textureHeight = tex->get_height();
        }
    }
    in.type = t;
    in.flip = mFlip;
    in.fillDirection = mFillDirection;
    in.fillAmount = mFillAmount;
    in.invert = mInvert;
    in.centerType = centerType;
    in.leftType = leftType;
    in.rightType = rightType;
    in.bottomType = bottomType;
    in.topType = topType;
    in.color = get_drawingColor();
    return in;
}

void UIBasicSprite::Fill(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
                         zx::Ref<BetterList<api::Color32>> cols, api::Rect outer, api::Rect inner)
{
    // The three lists have to grow by the same count, four per quad, since
    // UIDrawCall::UpdateGeometry rejects buffers whose sizes differ.
    UISpriteFill::Fill(MakeFillInput(outer, inner), verts, uvs, cols);
}

void UIBasicSprite::ResetForTests()
{
    mTempPos = nullptr;
    mTempUVs = nullptr;
    UISpriteFill::ResetForTests();
}
} // namespace kit

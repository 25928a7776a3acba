// The text widget: settings, lazy layout with the shrink loop, dynamic-font registration, and the fill with
// its shadow and outline passes.
#include "WidgetKit/Widgets/UILabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "Runtime/Camera/ScriptApi/LightingClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace kit
{
zx::Ref<BetterList<zx::Ref<UILabel>>> UILabel::mList;
zx::Ref<BetterList<api::Vector3>> UILabel::mTempVerts;
zx::Ref<BetterList<int32_t>> UILabel::mTempIndices;
bool (*UILabel::CurrentProgressValue)(float& value) = nullptr;
zx::Ref<zx::String> (*UILabel::CurrentSelectionText)() = nullptr;

namespace
{
// Registered labels per dynamic font; a counted font is kept alive by the labels' mActiveTTF.
std::unordered_map<api::Font*, int32_t>& LabelFontUsage()
{
    static std::unordered_map<api::Font*, int32_t> s_Usage;
    return s_Usage;
}

// Sizes as the setters keep them: damaged files may hold any value.
int32_t LabelClampedSize(int32_t size)
{
    return std::clamp(size, 0, 256);
}

int32_t LabelNearest(float x)
{
    return api::Mathf::RoundToInt(x);
}

float LabelLerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// The caret keys, by the input manager's key codes.
constexpr api::KeyCode kLabelKeyUpArrow = static_cast<api::KeyCode>(273);
constexpr api::KeyCode kLabelKeyDownArrow = static_cast<api::KeyCode>(274);
constexpr api::KeyCode kLabelKeyHome = static_cast<api::KeyCode>(278);
constexpr api::KeyCode kLabelKeyEnd = static_cast<api::KeyCode>(279);

bool LabelColorEquals(const api::Color& a, const api::Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

api::Color LabelApplyPMA(api::Color c)
{
    return api::Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
}

// Appends the centre texel and a colour for every vertex that the overlay print added after `from`.
void LabelFillOverlay(UIGeometry& geo, int32_t from, api::Color color, float alpha)
{
    const api::Color32 c32(api::Color(color.r, color.g, color.b, color.a * alpha));
    for (int32_t i = from; i < geo.verts->size; ++i)
    {
        geo.uvs->Add(api::Vector2(0.5f, 0.5f));
        geo.cols->Add(c32);
    }
}
} // namespace

void UILabel::Describe(zx::ClassBuilder<UILabel>& b)
{
    // Roots of the collector: the class-wide list and the shared geometry buffers live between frames.
    b.Static("mList", &UILabel::mList).Private();
    b.Static("mTempVerts", &UILabel::mTempVerts).Private();
    b.Static("mTempIndices", &UILabel::mTempIndices).Private();
    b.Field("keepCrispWhenShrunk", &UILabel::keepCrispWhenShrunk).Public();
    b.Field("mTrueTypeFont", &UILabel::mTrueTypeFont).SerializeField().HideInInspector();
    b.Field("mFont", &UILabel::mFont).SerializeField().HideInInspector();
    b.Field("mText", &UILabel::mText).SerializeField().HideInInspector();
    b.Field("mFontSize", &UILabel::mFontSize).SerializeField().HideInInspector();
    b.Field("mFontStyle", &UILabel::mFontStyle).SerializeField().HideInInspector();
    b.Field("mAlignment", &UILabel::mAlignment).SerializeField().HideInInspector();
    b.Field("mEncoding", &UILabel::mEncoding).SerializeField().HideInInspector();
    b.Field("mMaxLineCount", &UILabel::mMaxLineCount).SerializeField().HideInInspector();
    b.Field("mEffectStyle", &UILabel::mEffectStyle).SerializeField().HideInInspector();
    b.Field("mEffectColor", &UILabel::mEffectColor).SerializeField().HideInInspector();
    b.Field("mSymbols", &UILabel::mSymbols).SerializeField().HideInInspector();
    b.Field("mEffectDistance", &UILabel::mEffectDistance).SerializeField().HideInInspector();
    b.Field("mOverflow", &UILabel::mOverflow).SerializeField().HideInInspector();
    b.Field("mMaterial", &UILabel::mMaterial).SerializeField().HideInInspector();
    b.Field("mApplyGradient", &UILabel::mApplyGradient).SerializeField().HideInInspector();
    b.Field("mGradientTop", &UILabel::mGradientTop).SerializeField().HideInInspector();
    b.Field("mGradientBottom", &UILabel::mGradientBottom).SerializeField().HideInInspector();
    b.Field("mSpacingX", &UILabel::mSpacingX).SerializeField().HideInInspector();
    b.Field("mSpacingY", &UILabel::mSpacingY).SerializeField().HideInInspector();
    b.Field("mUseFloatSpacing", &UILabel::mUseFloatSpacing).SerializeField().HideInInspector();
    b.Field("mFloatSpacingX", &UILabel::mFloatSpacingX).SerializeField().HideInInspector();
    b.Field("mFloatSpacingY", &UILabel::mFloatSpacingY).SerializeField().HideInInspector();
    b.Field("mShrinkToFit", &UILabel::mShrinkToFit).SerializeField().HideInInspector();
    b.Field("mMaxLineWidth", &UILabel::mMaxLineWidth).SerializeField().HideInInspector();
    b.Field("mMaxLineHeight", &UILabel::mMaxLineHeight).SerializeField().HideInInspector();
    b.Field("mLineWidth", &UILabel::mLineWidth).SerializeField().HideInInspector();
    b.Field("mMultiline", &UILabel::mMultiline).SerializeField().HideInInspector();
    b.Field("mActiveTTF", &UILabel::mActiveTTF).NonSerialized();
    b.Field("mDensity", &UILabel::mDensity).NonSerialized();
    b.Field("mShouldBeProcessed", &UILabel::mShouldBeProcessed).NonSerialized();
    b.Field("mProcessedText", &UILabel::mProcessedText).NonSerialized();
    b.Field("mPremultiply", &UILabel::mPremultiply).NonSerialized();
    b.Field("mCalculatedSize", &UILabel::mCalculatedSize).NonSerialized();
    b.Field("mScale", &UILabel::mScale).NonSerialized();
    b.Field("mPrintedSize", &UILabel::mPrintedSize).NonSerialized();
    b.Field("mLastWidth", &UILabel::mLastWidth).NonSerialized();
    b.Field("mLastHeight", &UILabel::mLastHeight).NonSerialized();
    b.Method<&UILabel::get_text>("get_text");
    b.Method<&UILabel::set_text>("set_text");
    b.Method<&UILabel::get_bitmapFont>("get_bitmapFont");
    b.Method<&UILabel::set_bitmapFont>("set_bitmapFont");
    b.Method<&UILabel::get_bitmapFont>("get_font").Attribute<api::ObsoleteAttribute>("Use UILabel.bitmapFont instead");
    b.Method<&UILabel::set_bitmapFont>("set_font").Attribute<api::ObsoleteAttribute>("Use UILabel.bitmapFont instead");
    b.Method<&UILabel::get_trueTypeFont>("get_trueTypeFont");
    b.Method<&UILabel::set_trueTypeFont>("set_trueTypeFont");
    b.Method<&UILabel::get_defaultFontSize>("get_defaultFontSize");
    b.Method<&UILabel::get_fontSize>("get_fontSize");
    b.Method<&UILabel::set_fontSize>("set_fontSize");
    b.Method<&UILabel::get_overflowMethod>("get_overflowMethod");
    b.Method<&UILabel::set_overflowMethod>("set_overflowMethod");
    b.Method<&UILabel::get_processedText>("get_processedText");
    b.Method<&UILabel::get_printedSize>("get_printedSize");
    b.Method<static_cast<void (UILabel::*)()>(&UILabel::ProcessText)>("ProcessText");
    b.Method<&UILabel::UpdateZUDAText>("UpdateZUDAText");
    b.Method<&UILabel::AssumeNaturalSize>("AssumeNaturalSize");
    b.Method<&UILabel::GetWordAtCharacterIndex>("GetWordAtCharacterIndex");
    b.Method<&UILabel::GetUrlAtCharacterIndex>("GetUrlAtCharacterIndex");
    b.Method<static_cast<int32_t (UILabel::*)(int32_t, api::KeyCode)>(&UILabel::GetCharacterIndex)>("GetCharacterIndex");
    b.Method<static_cast<int32_t (UILabel::*)(api::Vector3)>(&UILabel::GetCharacterIndex)>("GetCharacterIndex")
        .Attribute<api::ObsoleteAttribute>("Use UILabel.GetCharacterAtPosition instead");
    b.Method<static_cast<int32_t (UILabel::*)(api::Vector2)>(&UILabel::GetCharacterIndex)>("GetCharacterIndex")
        .Attribute<api::ObsoleteAttribute>("Use UILabel.GetCharacterAtPosition instead");
    b.Method<static_cast<int32_t (UILabel::*)(api::Vector3, bool)>(&UILabel::GetCharacterIndexAtPosition)>(
        "GetCharacterIndexAtPosition");
    b.Method<static_cast<int32_t (UILabel::*)(api::Vector2, bool)>(&UILabel::GetCharacterIndexAtPosition)>(
        "GetCharacterIndexAtPosition");
    b.Method<static_cast<zx::Ref<zx::String> (UILabel::*)(api::Vector3)>(&UILabel::GetWordAtPosition)>("GetWordAtPosition");
    b.Method<static_cast<zx::Ref<zx::String> (UILabel::*)(api::Vector2)>(&UILabel::GetWordAtPosition)>("GetWordAtPosition");
    b.Method<static_cast<zx::Ref<zx::String> (UILabel::*)(api::Vector3)>(&UILabel::GetUrlAtPosition)>("GetUrlAtPosition");
    b.Method<static_cast<zx::Ref<zx::String> (UILabel::*)(api::Vector2)>(&UILabel::GetUrlAtPosition)>("GetUrlAtPosition");
    b.Method<&UILabel::CalculateOffsetToFit>("CalculateOffsetToFit");
    b.Method<static_cast<bool (UILabel::*)(zx::Ref<zx::String>, zx::Ref<zx::String>&)>(&UILabel::Wrap)>("Wrap");
    b.Method<static_cast<bool (UILabel::*)(zx::Ref<zx::String>, zx::Ref<zx::String>&, int32_t)>(&UILabel::Wrap)>("Wrap");
    b.Method<&UILabel::PrintOverlay>("PrintOverlay");
    b.Method<&UILabel::ApplyOffset>("ApplyOffset");
    b.Method<&UILabel::ApplyShadow>("ApplyShadow");
    b.Method<&UILabel::SetCurrentProgress>("SetCurrentProgress");
    b.Method<&UILabel::SetCurrentPercent>("SetCurrentPercent");
    b.Method<&UILabel::SetCurrentSelection>("SetCurrentSelection");
    b.Method<&UILabel::get_ambigiousFont>("get_ambigiousFont");
    b.Method<&UILabel::set_ambigiousFont>("set_ambigiousFont");
    b.Method<&UILabel::get_fontStyle>("get_fontStyle");
    b.Method<&UILabel::set_fontStyle>("set_fontStyle");
    b.Method<&UILabel::get_alignment>("get_alignment");
    b.Method<&UILabel::set_alignment>("set_alignment");
    b.Method<&UILabel::get_applyGradient>("get_applyGradient");
    b.Method<&UILabel::set_applyGradient>("set_applyGradient");
    b.Method<&UILabel::get_gradientTop>("get_gradientTop");
    b.Method<&UILabel::set_gradientTop>("set_gradientTop");
    b.Method<&UILabel::get_gradientBottom>("get_gradientBottom");
    b.Method<&UILabel::set_gradientBottom>("set_gradientBottom");
    b.Method<&UILabel::get_spacingX>("get_spacingX");
    b.Method<&UILabel::set_spacingX>("set_spacingX");
    b.Method<&UILabel::get_spacingY>("get_spacingY");
    b.Method<&UILabel::set_spacingY>("set_spacingY");
    b.Method<&UILabel::get_useFloatSpacing>("get_useFloatSpacing");
    b.Method<&UILabel::set_useFloatSpacing>("set_useFloatSpacing");
    b.Method<&UILabel::get_floatSpacingX>("get_floatSpacingX");
    b.Method<&UILabel::set_floatSpacingX>("set_floatSpacingX");
    b.Method<&UILabel::get_floatSpacingY>("get_floatSpacingY");
    b.Method<&UILabel::set_floatSpacingY>("set_floatSpacingY");
    b.Method<&UILabel::get_effectiveSpacingX>("get_effectiveSpacingX");
    b.Method<&UILabel::get_effectiveSpacingY>("get_effectiveSpacingY");
    b.Method<&UILabel::get_supportEncoding>("get_supportEncoding");
    b.Method<&UILabel::set_supportEncoding>("set_supportEncoding");
    b.Method<&UILabel::get_symbolStyle>("get_symbolStyle");
    b.Method<&UILabel::set_symbolStyle>("set_symbolStyle");
    b.Method<&UILabel::get_maxLineCount>("get_maxLineCount");
    b.Method<&UILabel::set_maxLineCount>("set_maxLineCount");
    b.Method<&UILabel::get_multiLine>("get_multiLine");
    b.Method<&UILabel::set_multiLine>("set_multiLine");
    b.Method<&UILabel::get_effectStyle>("get_effectStyle");
    b.Method<&UILabel::set_effectStyle>("set_effectStyle");
    b.Method<&UILabel::get_effectColor>("get_effectColor");
    b.Method<&UILabel::set_effectColor>("set_effectColor");
    b.Method<&UILabel::get_effectDistance>("get_effectDistance");
    b.Method<&UILabel::set_effectDistance>("set_effectDistance");
    b.Method<&UILabel::get_shrinkToFit>("get_shrinkToFit")
        .Attribute<api::ObsoleteAttribute>("Use 'overflowMethod == UILabel.Overflow.ShrinkContent' instead");
    b.Method<&UILabel::set_shrinkToFit>("set_shrinkToFit")
        .Attribute<api::ObsoleteAttribute>("Use 'overflowMethod == UILabel.Overflow.ShrinkContent' instead");
    b.Method<&UILabel::get_lineWidth>("get_lineWidth").Attribute<api::ObsoleteAttribute>("Use 'width' instead");
    b.Method<&UILabel::set_lineWidth>("set_lineWidth").Attribute<api::ObsoleteAttribute>("Use 'width' instead");
    b.Method<&UILabel::get_lineHeight>("get_lineHeight").Attribute<api::ObsoleteAttribute>("Use 'height' instead");
    b.Method<&UILabel::set_lineHeight>("set_lineHeight").Attribute<api::ObsoleteAttribute>("Use 'height' instead");
}

void UILabel::Ctor()
{
    keepCrispWhenShrunk = Crispness::OnDesktop;
    mText = zx::String::Empty();
    mFontSize = 16;
    mFontStyle = api::FontStyle::Normal;
    mAlignment = ZUDAText::Alignment::Automatic;
    mEncoding = true;
    mMaxLineCount = 0;
    mEffectStyle = Effect::None;
    mEffectColor = api::Color(0.0f, 0.0f, 0.0f, 1.0f);
    mSymbols = ZUDAText::SymbolStyle::Normal;
    mEffectDistance = api::Vector2(1.0f, 1.0f);
    mOverflow = Overflow::ShrinkContent;
    mApplyGradient = false;
    mGradientTop = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
    mGradientBottom = api::Color(0.7f, 0.7f, 0.7f, 1.0f);
    mSpacingX = mSpacingY = 0;
    mUseFloatSpacing = false;
    mFloatSpacingX = mFloatSpacingY = 0.0f;
    mShrinkToFit = false;
    mMaxLineWidth = mMaxLineHeight = 0;
    mLineWidth = 0.0f;
    mMultiline = true;
    mDensity = 1.0f;
    mShouldBeProcessed = true;
    mPremultiply = false;
    mCalculatedSize = api::Vector2(0.0f, 0.0f);
    mScale = 1.0f;
    mPrintedSize = 0;
    mLastWidth = mLastHeight = 0;
    UIWidget::Ctor();
}

// ---- Settings

void UILabel::set_shouldBeProcessed(bool value)
{
    if (value)
    {
        mChanged = true;
        mShouldBeProcessed = true;
    }
    else
        mShouldBeProcessed = false;
}

bool UILabel::get_keepCrisp()
{
    // Handheld devices only: OnDesktop counts as Never.
    return get_trueTypeFont() && keepCrispWhenShrunk == Crispness::Always;
}

void UILabel::set_text(zx::Ref<zx::String> value)
{
    if (zx::String::Equals(mText, value))
        return;
    if (zx::String::IsNullOrEmpty(value))
    {
        if (!zx::String::IsNullOrEmpty(mText))
        {
            mText = zx::String::Empty();
            MarkAsChanged();
            ProcessAndRequest();
        }
    }
    else
    {
        mText = value;
        MarkAsChanged();
        ProcessAndRequest();
    }
    if (autoResizeBoxCollider)
        ResizeCollider();
}

void UILabel::set_bitmapFont(zx::Ref<UIFont> value)
{
    if (mFont.Get() == value.Get())
        return;
    RemoveFromPanel();
    mTrueTypeFont = nullptr;
    mFont = value;
    MarkAsChanged();
}

zx::Ref<api::Font> UILabel::get_trueTypeFont()
{
    if (mTrueTypeFont)
        return mTrueTypeFont;
    return mFont ? mFont->get_dynamicFont() : zx::Ref<api::Font>();
}

void UILabel::set_trueTypeFont(zx::Ref<api::Font> value)
{
    if (mTrueTypeFont.Get() == value.Get())
        return;
    SetActiveFont(nullptr);
    RemoveFromPanel();
    mTrueTypeFont = value;
    set_shouldBeProcessed(true);
    mFont = nullptr;
    SetActiveFont(value);
    ProcessAndRequest();
    if (mActiveTTF)
        UIWidget::MarkAsChanged();
}

zx::Ref<api::Object> UILabel::get_ambigiousFont()
{
    if (mFont)
        return mFont;
    return mTrueTypeFont;
}

void UILabel::set_ambigiousFont(zx::Ref<api::Object> value)
{
    zx::Ref<UIFont> bf = zx::As<UIFont>(value);
    if (bf)
        set_bitmapFont(bf);
    else
        set_trueTypeFont(zx::As<api::Font>(value));
}

zx::Ref<api::Material> UILabel::get_material()
{
    if (mMaterial)
        return mMaterial;
    if (mFont)
        return mFont->get_material();
    if (mTrueTypeFont)
        return mTrueTypeFont->get_material();
    return nullptr;
}

void UILabel::set_material(zx::Ref<api::Material> value)
{
    if (mMaterial.Get() == value.Get())
        return;
    RemoveFromPanel();
    mMaterial = value;
    MarkAsChanged();
}

int32_t UILabel::get_defaultFontSize()
{
    if (get_trueTypeFont())
        return LabelClampedSize(mFontSize);
    if (mFont)
        return LabelClampedSize(mFont->get_defaultSize());
    return 16;
}

void UILabel::set_fontSize(int32_t value)
{
    value = std::clamp(value, 0, 256);
    if (mFontSize == value)
        return;
    mFontSize = value;
    set_shouldBeProcessed(true);
    ProcessAndRequest();
}

void UILabel::set_fontStyle(api::FontStyle value)
{
    if (mFontStyle == value)
        return;
    mFontStyle = value;
    set_shouldBeProcessed(true);
    ProcessAndRequest();
}

void UILabel::set_alignment(ZUDAText::Alignment value)
{
    if (mAlignment == value)
        return;
    mAlignment = value;
    set_shouldBeProcessed(true);
    ProcessAndRequest();
}

void UILabel::set_applyGradient(bool value)
{
    if (mApplyGradient == value)
        return;
    mApplyGradient = value;
    MarkAsChanged();
}

void UILabel::set_gradientTop(api::Color value)
{
    if (LabelColorEquals(mGradientTop, value))
        return;
    mGradientTop = value;
    if (mApplyGradient)
        MarkAsChanged();
}

void UILabel::set_gradientBottom(api::Color value)
{
    if (LabelColorEquals(mGradientBottom, value))
        return;
    mGradientBottom = value;
    if (mApplyGradient)
        MarkAsChanged();
}

void UILabel::set_spacingX(int32_t value)
{
    if (mSpacingX == value)
        return;
    mSpacingX = value;
    MarkAsChanged();
}

void UILabel::set_spacingY(int32_t value)
{
    if (mSpacingY == value)
        return;
    mSpacingY = value;
    MarkAsChanged();
}

void UILabel::set_useFloatSpacing(bool value)
{
    if (mUseFloatSpacing == value)
        return;
    mUseFloatSpacing = value;
    set_shouldBeProcessed(true);
}

void UILabel::set_floatSpacingX(float value)
{
    if (api::Mathf::Approximately(mFloatSpacingX, value))
        return;
    mFloatSpacingX = value;
    MarkAsChanged();
}

void UILabel::set_floatSpacingY(float value)
{
    if (api::Mathf::Approximately(mFloatSpacingY, value))
        return;
    mFloatSpacingY = value;
    MarkAsChanged();
}

void UILabel::set_supportEncoding(bool value)
{
    if (mEncoding == value)
        return;
    mEncoding = value;
    set_shouldBeProcessed(true);
}

void UILabel::set_symbolStyle(ZUDAText::SymbolStyle value)
{
    if (mSymbols == value)
        return;
    mSymbols = value;
    set_shouldBeProcessed(true);
}

void UILabel::set_overflowMethod(Overflow value)
{
    if (mOverflow == value)
        return;
    mOverflow = value;
    set_shouldBeProcessed(true);
}

void UILabel::set_maxLineCount(int32_t value)
{
    if (mMaxLineCount == value)
        return;
    mMaxLineCount = std::max(value, 0);
    set_shouldBeProcessed(true);
    if (mOverflow == Overflow::ShrinkContent)
        MakePixelPerfect();
}

void UILabel::set_multiLine(bool value)
{
    if (get_multiLine() == value)
        return;
    mMaxLineCount = value ? 0 : 1;
    set_shouldBeProcessed(true);
}

void UILabel::set_effectStyle(Effect value)
{
    if (mEffectStyle == value)
        return;
    mEffectStyle = value;
    set_shouldBeProcessed(true);
}

void UILabel::set_effectColor(api::Color value)
{
    if (LabelColorEquals(mEffectColor, value))
        return;
    mEffectColor = value;
    if (mEffectStyle != Effect::None)
        set_shouldBeProcessed(true);
}

void UILabel::set_effectDistance(api::Vector2 value)
{
    if (mEffectDistance.x == value.x && mEffectDistance.y == value.y)
        return;
    mEffectDistance = value;
    set_shouldBeProcessed(true);
}

void UILabel::set_shrinkToFit(bool value)
{
    if (value && mOverflow != Overflow::ShrinkContent)
    {
        mOverflow = Overflow::ShrinkContent;
        set_shouldBeProcessed(true);
    }
}

// ---- Layout results

zx::Ref<zx::String> UILabel::get_processedText()
{
    if (mLastWidth != mWidth || mLastHeight != mHeight)
    {
        mLastWidth = mWidth;
        mLastHeight = mHeight;
        mShouldBeProcessed = true;
    }
    if (mShouldBeProcessed)
        ProcessText();
    return mProcessedText;
}

api::Vector2 UILabel::get_printedSize()
{
    if (mShouldBeProcessed)
        ProcessText();
    return mCalculatedSize;
}

api::Vector2 UILabel::get_localSize()
{
    if (mShouldBeProcessed)
        ProcessText();
    return UIWidget::get_localSize();
}

zx::Ref<zx::Array<api::Vector3>> UILabel::get_localCorners()
{
    if (mShouldBeProcessed)
        ProcessText();
    return UIWidget::get_localCorners();
}

zx::Ref<zx::Array<api::Vector3>> UILabel::get_worldCorners()
{
    if (mShouldBeProcessed)
        ProcessText();
    return UIWidget::get_worldCorners();
}

zx::Ref<zx::Array<api::Vector3>> UILabel::GetSides(zx::Ref<api::Transform> relativeTo)
{
    if (mShouldBeProcessed)
        ProcessText();
    return UIWidget::GetSides(relativeTo);
}

api::Vector4 UILabel::get_drawingDimensions()
{
    if (mShouldBeProcessed)
        ProcessText();
    return UIWidget::get_drawingDimensions();
}

bool UILabel::get_isAnchoredHorizontally()
{
    return UIWidget::get_isAnchoredHorizontally() || mOverflow == Overflow::ResizeFreely;
}

bool UILabel::get_isAnchoredVertically()
{
    return UIWidget::get_isAnchoredVertically() || mOverflow == Overflow::ResizeFreely ||
           mOverflow == Overflow::ResizeHeight;
}

// ---- Processing

void UILabel::MarkAsChanged()
{
    set_shouldBeProcessed(true);
    UIWidget::MarkAsChanged();
}

void UILabel::ProcessAndRequest()
{
    if (get_ambigiousFont())
        ProcessText(false, true);
}

void UILabel::ProcessText(bool legacyMode, bool full)
{
    if (!get_isValid())
        return;
    mChanged = true;
    mShouldBeProcessed = false;

    const float rx = mDrawRegion.z - mDrawRegion.x;
    const float ry = mDrawRegion.w - mDrawRegion.y;
    ZUDAText::rectWidth = legacyMode ? (mMaxLineWidth != 0 ? mMaxLineWidth : 1000000) : mWidth;
    ZUDAText::rectHeight = legacyMode ? (mMaxLineHeight != 0 ? mMaxLineHeight : 1000000) : mHeight;
    ZUDAText::regionWidth = rx != 1.0f ? LabelNearest(ZUDAText::rectWidth * rx) : ZUDAText::rectWidth;
    ZUDAText::regionHeight = ry != 1.0f ? LabelNearest(ZUDAText::rectHeight * ry) : ZUDAText::rectHeight;

    const int32_t requested = legacyMode ? LabelNearest(get_cachedTransform()->get_localScale().x) : get_defaultFontSize();
    mPrintedSize = LabelClampedSize(requested < -256 ? 256 : std::abs(requested));
    mScale = 1.0f;

    if (ZUDAText::regionWidth < 1 || ZUDAText::regionHeight < 0)
    {
        mProcessedText = zx::String::Empty();
        return;
    }

    const bool dynamic = static_cast<bool>(get_trueTypeFont());
    if (dynamic && get_keepCrisp())
    {
        zx::Ref<UIRoot> rt = get_root();
        if (rt)
            mDensity = rt->get_pixelSizeAdjustment();
    }
    else
        mDensity = 1.0f;

    if (full)
        UpdateZUDAText();

    if (mOverflow == Overflow::ResizeFreely)
    {
        ZUDAText::rectWidth = 1000000;
        ZUDAText::regionWidth = 1000000;
    }
    if (mOverflow == Overflow::ResizeFreely || mOverflow == Overflow::ResizeHeight)
    {
        ZUDAText::rectHeight = 1000000;
        ZUDAText::regionHeight = 1000000;
    }

    if (mPrintedSize > 0)
    {
        const bool adjust = get_keepCrisp();
        // A bitmap font without a size scales by 1 instead of dividing by zero.
        const int32_t fontDefault = mFont ? LabelClampedSize(mFont->get_defaultSize()) : 0;
        const float bitmapScale = fontDefault != 0 ? static_cast<float>(LabelClampedSize(mFontSize)) / fontDefault : 1.0f;
        for (int32_t ps = mPrintedSize;;)
        {
            if (adjust)
            {
                mPrintedSize = ps;
                ZUDAText::fontSize = ps;
            }
            else
            {
                mScale = static_cast<float>(ps) / static_cast<float>(mPrintedSize);
                ZUDAText::fontScale = dynamic ? mScale : bitmapScale * mScale;
            }
            ZUDAText::Update(false);
            const bool fits = ZUDAText::WrapText(mText, mProcessedText, true);
            if (mOverflow == Overflow::ShrinkContent && !fits)
            {
                if (ps >= 3)
                {
                    ps -= 2;
                    continue;
                }
                break;
            }
            mCalculatedSize = ZUDAText::CalculatePrintedSize(mProcessedText);
            if (mOverflow == Overflow::ResizeFreely)
            {
                mWidth = std::max(get_minWidth(), LabelNearest(mCalculatedSize.x));
                if (rx != 1.0f)
                    mWidth = LabelNearest(mWidth / rx);
                mHeight = std::max(get_minHeight(), LabelNearest(mCalculatedSize.y));
                if (ry != 1.0f)
                    mHeight = LabelNearest(mHeight / ry);
                if ((mWidth & 1) == 1)
                    ++mWidth;
                if ((mHeight & 1) == 1)
                    ++mHeight;
            }
            else if (mOverflow == Overflow::ResizeHeight)
            {
                mHeight = std::max(get_minHeight(), LabelNearest(mCalculatedSize.y));
                if (ry != 1.0f)
                    mHeight = LabelNearest(mHeight / ry);
                if ((mHeight & 1) == 1)
                    ++mHeight;
            }
            if (legacyMode)
            {
                set_width(LabelNearest(mCalculatedSize.x));
                set_height(LabelNearest(mCalculatedSize.y));
                get_cachedTransform()->set_localScale(api::Vector3(1.0f, 1.0f, 1.0f));
            }
            break;
        }
    }
    else
    {
        get_cachedTransform()->set_localScale(api::Vector3(1.0f, 1.0f, 1.0f));
        mProcessedText = zx::String::Empty();
        mScale = 1.0f;
    }

    if (full)
    {
        ZUDAText::bitmapFont = nullptr;
        ZUDAText::dynamicFont = nullptr;
    }
}

void UILabel::UpdateZUDAText()
{
    const float rx = mDrawRegion.z - mDrawRegion.x;
    const float ry = mDrawRegion.w - mDrawRegion.y;
    auto setRects = [&] {
        ZUDAText::rectWidth = mWidth;
        ZUDAText::rectHeight = mHeight;
        ZUDAText::regionWidth = LabelNearest(mWidth * rx);
        ZUDAText::regionHeight = LabelNearest(mHeight * ry);
    };
    ZUDAText::fontSize = mPrintedSize;
    ZUDAText::fontStyle = mFontStyle;
    setRects();
    ZUDAText::gradient = mApplyGradient && (!mFont || !mFont->get_packedFontShader());
    ZUDAText::gradientTop = mGradientTop;
    ZUDAText::gradientBottom = mGradientBottom;
    ZUDAText::encoding = mEncoding;
    ZUDAText::premultiply = mPremultiply;
    ZUDAText::symbolStyle = mSymbols;
    ZUDAText::maxLines = mMaxLineCount;
    ZUDAText::spacingX = get_effectiveSpacingX();
    ZUDAText::spacingY = get_effectiveSpacingY();

    const bool dynamic = static_cast<bool>(get_trueTypeFont());
    if (dynamic)
        ZUDAText::fontScale = mScale;
    else
    {
        // A bitmap font without a size scales by 1 instead of dividing by zero.
        const int32_t d = mFont ? LabelClampedSize(mFont->get_defaultSize()) : 0;
        ZUDAText::fontScale = (d != 0 ? static_cast<float>(LabelClampedSize(mFontSize)) / d : 1.0f) * mScale;
    }

    if (mFont)
    {
        // ChainEnd stops at a loop in damaged data instead of walking forever.
        zx::Ref<UIFont> end(mFont->ChainEnd());
        if (end->get_isDynamic())
        {
            ZUDAText::dynamicFont = end->get_dynamicFont();
            ZUDAText::bitmapFont = nullptr;
        }
        else
        {
            ZUDAText::bitmapFont = end;
            ZUDAText::dynamicFont = nullptr;
        }
    }
    else
    {
        ZUDAText::dynamicFont = get_trueTypeFont();
        ZUDAText::bitmapFont = nullptr;
    }

    if (dynamic && get_keepCrisp())
    {
        zx::Ref<UIRoot> rt = get_root();
        if (rt)
            ZUDAText::pixelDensity = rt->get_pixelSizeAdjustment();
    }
    else
        ZUDAText::pixelDensity = 1.0f;

    if (mDensity != ZUDAText::pixelDensity)
    {
        ProcessText(false, false);
        setRects();
    }

    if (mAlignment == ZUDAText::Alignment::Automatic)
    {
        switch (mPivot)
        {
        case Pivot::TopLeft:
        case Pivot::Left:
        case Pivot::BottomLeft:
            ZUDAText::alignment = ZUDAText::Alignment::Left;
            break;
        case Pivot::TopRight:
        case Pivot::Right:
        case Pivot::BottomRight:
            ZUDAText::alignment = ZUDAText::Alignment::Right;
            break;
        default:
            ZUDAText::alignment = ZUDAText::Alignment::Center;
            break;
        }
    }
    else
        ZUDAText::alignment = mAlignment;
    ZUDAText::Update();
}

void UILabel::MakePixelPerfect()
{
    if (!get_ambigiousFont())
    {
        UIWidget::MakePixelPerfect();
        return;
    }
    zx::Ref<api::Transform> t = get_cachedTransform();
    api::Vector3 pos = t->get_localPosition();
    pos = api::Vector3(static_cast<float>(LabelNearest(pos.x)), static_cast<float>(LabelNearest(pos.y)),
                       static_cast<float>(LabelNearest(pos.z)));
    t->set_localPosition(pos);
    t->set_localScale(api::Vector3(1.0f, 1.0f, 1.0f));
    if (mOverflow == Overflow::ResizeFreely)
    {
        AssumeNaturalSize();
        return;
    }
    const int32_t w = get_width();
    const int32_t h = get_height();
    const Overflow over = mOverflow;
    if (over != Overflow::ResizeHeight)
        mWidth = 100000;
    mHeight = 100000;
    mOverflow = Overflow::ShrinkContent;
    ProcessText(false, true);
    mOverflow = over;
    mWidth = std::max(w, std::max(LabelNearest(mCalculatedSize.x), 2));
    mHeight = std::max(h, std::max(LabelNearest(mCalculatedSize.y), 2));
    MarkAsChanged();
}

void UILabel::AssumeNaturalSize()
{
    if (!get_ambigiousFont())
        return;
    mWidth = 100000;
    mHeight = 100000;
    ProcessText(false, true);
    mWidth = LabelNearest(mCalculatedSize.x);
    mHeight = LabelNearest(mCalculatedSize.y);
    if ((mWidth & 1) == 1)
        ++mWidth;
    if ((mHeight & 1) == 1)
        ++mHeight;
    MarkAsChanged();
}

// ---- Dynamic-font registration

int32_t UILabel::FontUsage(api::Font* font)
{
    auto it = LabelFontUsage().find(font);
    return it == LabelFontUsage().end() ? 0 : it->second;
}

void UILabel::SetActiveFont(zx::Ref<api::Font> fnt)
{
    if (mActiveTTF.Get() == fnt.Get())
        return;
    std::unordered_map<api::Font*, int32_t>& usage = LabelFontUsage();
    if (mActiveTTF)
    {
        auto it = usage.find(mActiveTTF.Get());
        if (it != usage.end())
        {
            const int32_t count = std::max(it->second - 1, 0);
            if (count == 0)
            {
                mActiveTTF->set_textureRebuildCallback(nullptr);
                usage.erase(it);
            }
            else
                it->second = count;
        }
        else
            mActiveTTF->set_textureRebuildCallback(nullptr);
    }
    mActiveTTF = fnt;
    if (fnt)
    {
        auto it = usage.find(fnt.Get());
        if (it == usage.end())
        {
            fnt->set_textureRebuildCallback(api::FontTextureRebuildCallback::Bind<&UILabel::OnFontTextureChanged>());
            usage[fnt.Get()] = 1;
        }
        else
            ++it->second;
    }
}

void UILabel::OnFontTextureChanged()
{
    if (!mList)
        return;
    for (int32_t i = 0; i < mList->size; ++i)
    {
        zx::Ref<UILabel> lbl = (*mList)[i];
        if (!lbl)
            continue;
        zx::Ref<api::Font> fnt = lbl->get_trueTypeFont();
        if (fnt)
            fnt->RequestCharactersInTexture(lbl->mText, lbl->mPrintedSize, lbl->mFontStyle);
    }
    for (int32_t i = 0; i < mList->size; ++i)
    {
        zx::Ref<UILabel> lbl = (*mList)[i];
        if (!lbl)
            continue;
        if (lbl->get_trueTypeFont())
        {
            lbl->RemoveFromPanel();
            lbl->CreatePanel();
        }
    }
}

// ---- Life cycle

void UILabel::OnInit()
{
    UIWidget::OnInit();
    if (!mList)
        mList = zx::New<BetterList<zx::Ref<UILabel>>>();
    mList->Add(zx::Ref<UILabel>(this));
    SetActiveFont(get_trueTypeFont());
}

void UILabel::OnStart()
{
    UIWidget::OnStart();
    if (mLineWidth > 0.0f)
    {
        mMaxLineWidth = LabelNearest(mLineWidth);
        mLineWidth = 0.0f;
    }
    if (!mMultiline)
    {
        mMaxLineCount = 1;
        mMultiline = true;
    }
    zx::Ref<api::Material> mat = get_material();
    zx::Ref<api::Shader> shader = mat ? mat->get_shader() : zx::Ref<api::Shader>();
    mPremultiply = shader && zx::ToUtf8(shader->get_name()).find("Premultiplied") != std::string::npos;
    ProcessAndRequest();
}

void UILabel::OnDisable()
{
    SetActiveFont(nullptr);
    if (mList)
        mList->Remove(zx::Ref<UILabel>(this));
    UIWidget::OnDisable();
}

void UILabel::OnAnchor()
{
    if (mOverflow == Overflow::ResizeHeight)
    {
        if (topAnchor && topAnchor->target && bottomAnchor && bottomAnchor->target)
            mOverflow = Overflow::ShrinkContent;
    }
    else if (mOverflow == Overflow::ResizeFreely)
    {
        if (get_isFullyAnchored())
            mOverflow = Overflow::ShrinkContent;
    }
    UIWidget::OnAnchor();
}

void UILabel::UpgradeFrom265()
{
    ProcessText(true, true);
    if (mShrinkToFit)
    {
        set_overflowMethod(Overflow::ShrinkContent);
        mMaxLineCount = 0;
    }
    if (mMaxLineWidth != 0)
    {
        set_width(mMaxLineWidth);
        set_overflowMethod(mMaxLineCount > 0 ? Overflow::ResizeHeight : Overflow::ShrinkContent);
    }
    else
        set_overflowMethod(Overflow::ResizeFreely);
    if (mMaxLineHeight != 0)
        set_height(mMaxLineHeight);
    if (mFont)
    {
        const int32_t d = mFont->get_defaultSize();
        if (get_height() < d)
            set_height(d);
        set_fontSize(d);
    }
    mMaxLineWidth = 0;
    mMaxLineHeight = 0;
    mShrinkToFit = false;
    ZUDATools::UpdateWidgetCollider(get_gameObject(), true);
}

// ---- Drawing

void UILabel::OnFill(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
                     zx::Ref<BetterList<api::Color32>> cols)
{
    if (!get_isValid())
        return;
    const int32_t offset = verts->size;
    api::Color col = mColor;
    col.a = finalAlpha;
    if (mFont && mFont->get_premultipliedAlphaShader())
        col = LabelApplyPMA(col);
    if (api::QualitySettings::get_activeColorSpace() == api::ColorSpace::Linear)
    {
        col.r = std::pow(col.r, 2.2f);
        col.g = std::pow(col.g, 2.2f);
        col.b = std::pow(col.b, 2.2f);
    }

    zx::Ref<zx::String> text = get_processedText();
    const int32_t start = verts->size;
    UpdateZUDAText();
    ZUDAText::tint = col;
    ZUDAText::Print(text, verts, uvs, cols);
    ZUDAText::bitmapFont = nullptr;
    ZUDAText::dynamicFont = nullptr;
    ApplyOffset(verts, start);

    if (mFont && mFont->get_packedFontShader())
        return;

    int32_t postOffset = offset;
    if (mEffectStyle != Effect::None)
    {
        const float x = mEffectDistance.x;
        const float y = mEffectDistance.y;
        int32_t s = offset;
        int32_t e = verts->size;
        auto pass = [&](float dx, float dy) {
            ApplyShadow(verts, uvs, cols, s, e, dx, dy);
            postOffset = s;
            s = e;
            e = verts->size;
        };
        pass(x, -y);
        if (mEffectStyle == Effect::Outline || mEffectStyle == Effect::Outline8)
        {
            pass(-x, y);
            pass(x, y);
            pass(-x, -y);
        }
        if (mEffectStyle == Effect::Outline8)
        {
            pass(-x, 0.0f);
            pass(x, 0.0f);
            pass(0.0f, y);
            pass(0.0f, -y);
        }
        if (mEffectStyle == Effect::Shadow)
            postOffset = offset;
    }
    if (onPostFill)
        onPostFill->Invoke(zx::Ref<UIWidget>(this), postOffset, verts, uvs, cols);
}

void UILabel::ApplyShadow(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
                          zx::Ref<BetterList<api::Color32>> cols, int32_t start, int32_t end, float x, float y)
{
    const bool pma = mFont && mFont->get_premultipliedAlphaShader();
    auto toPma = [pma](api::Color c) { return pma ? LabelApplyPMA(c) : c; };
    api::Color c = mEffectColor;
    c.a *= finalAlpha;
    const api::Color32 col32(toPma(c));
    for (int32_t i = start; i < end; ++i)
    {
        verts->Add((*verts)[i]);
        uvs->Add((*uvs)[i]);
        cols->Add((*cols)[i]);
        api::Vector3& v = (*verts)[i];
        v.x += x;
        v.y += y;
        api::Color32& uc = (*cols)[i];
        if (uc.a == 255)
            uc = col32;
        else
        {
            api::Color fc = c;
            fc.a = (uc.a / 255.0f) * c.a;
            uc = api::Color32(toPma(fc));
        }
    }
}

api::Vector2 UILabel::ApplyOffset(zx::Ref<BetterList<api::Vector3>> verts, int32_t start)
{
    const api::Vector2 po = ZUDAMath::GetPivotOffset(mPivot);
    float fx = LabelLerp(0.0f, static_cast<float>(-mWidth), po.x);
    float fy = LabelLerp(static_cast<float>(mHeight), 0.0f, po.y) + LabelLerp(mCalculatedSize.y - mHeight, 0.0f, po.y);
    fx = static_cast<float>(LabelNearest(fx));
    fy = static_cast<float>(LabelNearest(fy));
    for (int32_t i = start; i < verts->size; ++i)
    {
        (*verts)[i].x += fx;
        (*verts)[i].y += fy;
    }
    return api::Vector2(fx, fy);
}

// ---- Text queries

zx::Ref<zx::String> UILabel::GetWordAtCharacterIndex(int32_t characterIndex)
{
    const std::u16string_view t = mText ? mText->View() : std::u16string_view();
    const int32_t length = static_cast<int32_t>(t.size());
    if (characterIndex < 0 || characterIndex >= length)
        return nullptr;
    int32_t wordStart = 0;
    for (int32_t i = characterIndex; i >= 0; --i)
        if (t[static_cast<size_t>(i)] == u' ' || t[static_cast<size_t>(i)] == u'\n')
        {
            wordStart = i + 1;
            break;
        }
    int32_t wordEnd = length;
    for (int32_t i = characterIndex; i < length; ++i)
    {
        const char16_t ch = t[static_cast<size_t>(i)];
        if (ch == u' ' || ch == u'\n' || ch == u',' || ch == u'.')
        {
            wordEnd = i;
            break;
        }
    }
    if (wordEnd - wordStart <= 0)
        return nullptr;
    return ZUDAText::StripSymbols(mText->Substring(wordStart, wordEnd - wordStart));
}

zx::Ref<zx::String> UILabel::GetUrlAtCharacterIndex(int32_t characterIndex)
{
    const std::u16string_view t = mText ? mText->View() : std::u16string_view();
    const int32_t length = static_cast<int32_t>(t.size());
    if (characterIndex < 0 || characterIndex >= length - 6)
        return nullptr;
    size_t linkStart;
    if (t.substr(static_cast<size_t>(characterIndex), 5) == u"[url=")
        linkStart = static_cast<size_t>(characterIndex);
    else
    {
        // The last "[url=" whose last character lies at or before the index.
        linkStart = characterIndex >= 4 ? t.rfind(u"[url=", static_cast<size_t>(characterIndex - 4)) : std::u16string_view::npos;
        if (linkStart == std::u16string_view::npos)
            return nullptr;
    }
    const size_t linkEnd = t.find(u']', linkStart + 5);
    if (linkEnd == std::u16string_view::npos)
        return nullptr;
    const size_t urlEnd = t.find(u"[/url]", linkEnd);
    if (urlEnd != std::u16string_view::npos && urlEnd < static_cast<size_t>(characterIndex))
        return nullptr;
    return mText->Substring(static_cast<int32_t>(linkStart + 5), static_cast<int32_t>(linkEnd - linkStart - 5));
}

int32_t UILabel::GetCharacterIndex(int32_t currentIndex, api::KeyCode key)
{
    if (!get_isValid())
        return currentIndex;
    zx::Ref<zx::String> text = get_processedText();
    if (zx::String::IsNullOrEmpty(text))
        return 0;
    const int32_t def = get_defaultFontSize();
    UpdateZUDAText();
    if (!mTempVerts)
        mTempVerts = zx::New<BetterList<api::Vector3>>();
    if (!mTempIndices)
        mTempIndices = zx::New<BetterList<int32_t>>();
    ZUDAText::PrintApproximateCharacterPositions(text, mTempVerts, mTempIndices);
    if (mTempVerts->size > 0)
    {
        ApplyOffset(mTempVerts, 0);
        for (int32_t i = 0; i < mTempIndices->size; ++i)
        {
            if ((*mTempIndices)[i] != currentIndex)
                continue;
            api::Vector2 pos((*mTempVerts)[i].x, (*mTempVerts)[i].y);
            if (key == kLabelKeyUpArrow)
                pos.y += def + get_effectiveSpacingY();
            else if (key == kLabelKeyDownArrow)
                pos.y -= def + get_effectiveSpacingY();
            else if (key == kLabelKeyHome)
                pos.x -= 1000.0f;
            else if (key == kLabelKeyEnd)
                pos.x += 1000.0f;
            const int32_t r = ZUDAText::GetApproximateCharacterIndex(mTempVerts, mTempIndices, pos);
            if (r != currentIndex)
            {
                mTempVerts->Clear();
                mTempIndices->Clear();
                ZUDAText::bitmapFont = nullptr;
                ZUDAText::dynamicFont = nullptr;
                return r;
            }
            break;
        }
        mTempVerts->Clear();
        mTempIndices->Clear();
    }
    ZUDAText::bitmapFont = nullptr;
    ZUDAText::dynamicFont = nullptr;
    if (key == kLabelKeyUpArrow || key == kLabelKeyHome)
        return 0;
    if (key == kLabelKeyDownArrow || key == kLabelKeyEnd)
        return text->GetLength();
    return currentIndex;
}

int32_t UILabel::GetCharacterIndexAtPosition(api::Vector3 worldPos, bool precise)
{
    const api::Vector3 local = get_cachedTransform()->InverseTransformPoint(worldPos);
    return GetCharacterIndexAtPosition(api::Vector2(local.x, local.y), precise);
}

int32_t UILabel::GetCharacterIndexAtPosition(api::Vector2 localPos, bool precise)
{
    if (!get_isValid())
        return 0;
    zx::Ref<zx::String> text = get_processedText();
    if (zx::String::IsNullOrEmpty(text))
        return 0;
    UpdateZUDAText();
    if (!mTempVerts)
        mTempVerts = zx::New<BetterList<api::Vector3>>();
    if (!mTempIndices)
        mTempIndices = zx::New<BetterList<int32_t>>();
    if (precise)
        ZUDAText::PrintExactCharacterPositions(text, mTempVerts, mTempIndices);
    else
        ZUDAText::PrintApproximateCharacterPositions(text, mTempVerts, mTempIndices);
    int32_t index = 0;
    if (mTempVerts->size > 0)
    {
        ApplyOffset(mTempVerts, 0);
        index = precise ? ZUDAText::GetExactCharacterIndex(mTempVerts, mTempIndices, localPos)
                        : ZUDAText::GetApproximateCharacterIndex(mTempVerts, mTempIndices, localPos);
        mTempVerts->Clear();
        mTempIndices->Clear();
    }
    ZUDAText::bitmapFont = nullptr;
    ZUDAText::dynamicFont = nullptr;
    return index;
}

zx::Ref<zx::String> UILabel::GetWordAtPosition(api::Vector3 worldPos)
{
    return GetWordAtCharacterIndex(GetCharacterIndexAtPosition(worldPos, true));
}

zx::Ref<zx::String> UILabel::GetWordAtPosition(api::Vector2 localPos)
{
    return GetWordAtCharacterIndex(GetCharacterIndexAtPosition(localPos, true));
}

zx::Ref<zx::String> UILabel::GetUrlAtPosition(api::Vector3 worldPos)
{
    return GetUrlAtCharacterIndex(GetCharacterIndexAtPosition(worldPos, true));
}

zx::Ref<zx::String> UILabel::GetUrlAtPosition(api::Vector2 localPos)
{
    return GetUrlAtCharacterIndex(GetCharacterIndexAtPosition(localPos, true));
}

void UILabel::PrintOverlay(int32_t start, int32_t end, zx::Ref<UIGeometry> caret, zx::Ref<UIGeometry> highlight,
                           api::Color caretColor, api::Color highlightColor)
{
    if (caret)
        caret->Clear();
    if (highlight)
        highlight->Clear();
    if (!get_isValid() || !caret)
        return;
    zx::Ref<zx::String> text = get_processedText();
    UpdateZUDAText();
    const int32_t cs = caret->verts->size;
    const float a = finalAlpha;
    if (highlight && start != end)
    {
        const int32_t hs = highlight->verts->size;
        ZUDAText::PrintCaretAndSelection(text, start, end, caret->verts, highlight->verts);
        if (highlight->verts->size > hs)
        {
            ApplyOffset(highlight->verts, hs);
            LabelFillOverlay(*highlight.Get(), hs, highlightColor, a);
        }
    }
    else
        ZUDAText::PrintCaretAndSelection(text, start, end, caret->verts, nullptr);
    ApplyOffset(caret->verts, cs);
    LabelFillOverlay(*caret.Get(), cs, caretColor, a);
    ZUDAText::bitmapFont = nullptr;
    ZUDAText::dynamicFont = nullptr;
}

int32_t UILabel::CalculateOffsetToFit(zx::Ref<zx::String> text)
{
    UpdateZUDAText();
    ZUDAText::encoding = false;
    ZUDAText::symbolStyle = ZUDAText::SymbolStyle::None;
    const int32_t offset = ZUDAText::CalculateOffsetToFit(text);
    ZUDAText::bitmapFont = nullptr;
    ZUDAText::dynamicFont = nullptr;
    return offset;
}

bool UILabel::Wrap(zx::Ref<zx::String> text, zx::Ref<zx::String>& final, int32_t height)
{
    UpdateZUDAText();
    ZUDAText::rectHeight = height;
    ZUDAText::regionHeight = height;
    const bool fits = ZUDAText::WrapText(text, final);
    ZUDAText::bitmapFont = nullptr;
    ZUDAText::dynamicFont = nullptr;
    return fits;
}

// ---- Delegate targets

void UILabel::SetCurrentProgress()
{
    float value = 0.0f;
    if (CurrentProgressValue && CurrentProgressValue(value))
    {
        // The numeric format "F": fixed point with two decimals.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
        set_text(zx::Str(buf));
    }
}

void UILabel::SetCurrentPercent()
{
    float value = 0.0f;
    if (CurrentProgressValue && CurrentProgressValue(value))
        set_text(zx::Str(std::to_string(LabelNearest(value * 100.0f)) + "%"));
}

void UILabel::SetCurrentSelection()
{
    if (!CurrentSelectionText)
        return;
    zx::Ref<zx::String> value = CurrentSelectionText();
    if (value)
        set_text(value);
}

void UILabel::ResetForTests()
{
    mList = nullptr;
    mTempVerts = nullptr;
    mTempIndices = nullptr;
    LabelFontUsage().clear();
}
} // namespace kit

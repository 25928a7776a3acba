// UILabel: the kit's text widget. It keeps the text and every setting that shapes it, lays the text out
// through ZUDAText into the processed text and printed size, and in its overflow modes shrinks the text or
// resizes its own rectangle. Layout is lazy: setters raise a flag and the next read that needs the layout
// computes it. Labels on a dynamic font share one rebuild callback per font, counted in mFontUsage.
#pragma once

#include <cstdint>

#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Filters/ScriptApi/FontClasses.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UIGeometry.h"
#include "WidgetKit/Widgets/UIWidget.h"
#include "WidgetKit/Widgets/ZUDAText.h"

namespace kit
{
class UILabel : public UIWidget
{
public:
    enum class Effect : int32_t
    {
        None = 0,
        Shadow = 1,
        Outline = 2,
        Outline8 = 3,
    };
    enum class Overflow : int32_t
    {
        ShrinkContent = 0,
        ClampContent = 1,
        ResizeFreely = 2,
        ResizeHeight = 3,
    };
    enum class Crispness : int32_t
    {
        Never = 0,
        OnDesktop = 1,
        Always = 2,
    };

    static void Describe(zx::ClassBuilder<UILabel>& b);
    void Ctor();

    // ---- Text and fonts
    zx::Ref<zx::String> get_text() { return mText; }
    void set_text(zx::Ref<zx::String> value);
    zx::Ref<UIFont> get_bitmapFont() { return mFont; }
    void set_bitmapFont(zx::Ref<UIFont> value);
    zx::Ref<api::Font> get_trueTypeFont();
    void set_trueTypeFont(zx::Ref<api::Font> value);
    zx::Ref<api::Object> get_ambigiousFont();
    void set_ambigiousFont(zx::Ref<api::Object> value);
    zx::Ref<api::Material> get_material() override;
    void set_material(zx::Ref<api::Material> value) override;
    int32_t get_defaultFontSize();
    int32_t get_fontSize() { return mFontSize; }
    void set_fontSize(int32_t value);
    api::FontStyle get_fontStyle() { return mFontStyle; }
    void set_fontStyle(api::FontStyle value);
    ZUDAText::Alignment get_alignment() { return mAlignment; }
    void set_alignment(ZUDAText::Alignment value);

    // ---- Shading and spacing
    bool get_applyGradient() { return mApplyGradient; }
    void set_applyGradient(bool value);
    api::Color get_gradientTop() { return mGradientTop; }
    void set_gradientTop(api::Color value);
    api::Color get_gradientBottom() { return mGradientBottom; }
    void set_gradientBottom(api::Color value);
    int32_t get_spacingX() { return mSpacingX; }
    void set_spacingX(int32_t value);
    int32_t get_spacingY() { return mSpacingY; }
    void set_spacingY(int32_t value);
    bool get_useFloatSpacing() { return mUseFloatSpacing; }
    void set_useFloatSpacing(bool value);
    float get_floatSpacingX() { return mFloatSpacingX; }
    void set_floatSpacingX(float value);
    float get_floatSpacingY() { return mFloatSpacingY; }
    void set_floatSpacingY(float value);
    float get_effectiveSpacingX() { return mUseFloatSpacing ? mFloatSpacingX : static_cast<float>(mSpacingX); }
    float get_effectiveSpacingY() { return mUseFloatSpacing ? mFloatSpacingY : static_cast<float>(mSpacingY); }

    // ---- Layout settings
    bool get_supportEncoding() { return mEncoding; }
    void set_supportEncoding(bool value);
    ZUDAText::SymbolStyle get_symbolStyle() { return mSymbols; }
    void set_symbolStyle(ZUDAText::SymbolStyle value);
    Overflow get_overflowMethod() { return mOverflow; }
    void set_overflowMethod(Overflow value);
    int32_t get_maxLineCount() { return mMaxLineCount; }
    void set_maxLineCount(int32_t value);
    bool get_multiLine() { return mMaxLineCount != 1; }
    void set_multiLine(bool value);
    Effect get_effectStyle() { return mEffectStyle; }
    void set_effectStyle(Effect value);
    api::Color get_effectColor() { return mEffectColor; }
    void set_effectColor(api::Color value);
    api::Vector2 get_effectDistance() { return mEffectDistance; }
    void set_effectDistance(api::Vector2 value);
    bool get_shrinkToFit() { return mOverflow == Overflow::ShrinkContent; }
    void set_shrinkToFit(bool value);
    int32_t get_lineWidth() { return get_width(); }
    void set_lineWidth(int32_t value) { set_width(value); }
    int32_t get_lineHeight() { return get_height(); }
    void set_lineHeight(int32_t value) { set_height(value); }

    // ---- Layout results
    zx::Ref<zx::String> get_processedText();
    api::Vector2 get_printedSize();
    api::Vector2 get_localSize() override;
    zx::Ref<zx::Array<api::Vector3>> get_localCorners() override;
    zx::Ref<zx::Array<api::Vector3>> get_worldCorners() override;
    zx::Ref<zx::Array<api::Vector3>> GetSides(zx::Ref<api::Transform> relativeTo) override;
    api::Vector4 get_drawingDimensions() override;
    bool get_isAnchoredHorizontally() override;
    bool get_isAnchoredVertically() override;

    void ProcessText() { ProcessText(false, true); }
    void MarkAsChanged() override;
    void UpdateZUDAText();
    void MakePixelPerfect() override;
    void AssumeNaturalSize();
    void UpgradeFrom265() override;

    // ---- Drawing
    void OnFill(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
                zx::Ref<BetterList<api::Color32>> cols) override;
    void ApplyShadow(zx::Ref<BetterList<api::Vector3>> verts, zx::Ref<BetterList<api::Vector2>> uvs,
                     zx::Ref<BetterList<api::Color32>> cols, int32_t start, int32_t end, float x, float y);
    api::Vector2 ApplyOffset(zx::Ref<BetterList<api::Vector3>> verts, int32_t start);
    // The caret (and, when given, the selection highlight) of an input field over the processed text.
    void PrintOverlay(int32_t start, int32_t end, zx::Ref<UIGeometry> caret, zx::Ref<UIGeometry> highlight,
                      api::Color caretColor, api::Color highlightColor);

    // ---- Text queries
    // The word of the source text around characterIndex, markup removed; none for an empty word.
    zx::Ref<zx::String> GetWordAtCharacterIndex(int32_t characterIndex);
    // The target of the "[url=…]" link whose span holds characterIndex; none outside one.
    zx::Ref<zx::String> GetUrlAtCharacterIndex(int32_t characterIndex);
    // Where a caret at currentIndex moves under an arrow, Home or End key.
    int32_t GetCharacterIndex(int32_t currentIndex, api::KeyCode key);
    // The index into the processed text of the character at a position (world or label-local).
    int32_t GetCharacterIndexAtPosition(api::Vector3 worldPos, bool precise);
    int32_t GetCharacterIndexAtPosition(api::Vector2 localPos, bool precise);
    int32_t GetCharacterIndex(api::Vector3 worldPos) { return GetCharacterIndexAtPosition(worldPos, false); }
    int32_t GetCharacterIndex(api::Vector2 localPos) { return GetCharacterIndexAtPosition(localPos, false); }
    zx::Ref<zx::String> GetWordAtPosition(api::Vector3 worldPos);
    zx::Ref<zx::String> GetWordAtPosition(api::Vector2 localPos);
    zx::Ref<zx::String> GetUrlAtPosition(api::Vector3 worldPos);
    zx::Ref<zx::String> GetUrlAtPosition(api::Vector2 localPos);
    // How many leading characters to skip so that the end of text fits on one line.
    int32_t CalculateOffsetToFit(zx::Ref<zx::String> text);
    bool Wrap(zx::Ref<zx::String> text, zx::Ref<zx::String>& final) { return Wrap(text, final, 1000000); }
    bool Wrap(zx::Ref<zx::String> text, zx::Ref<zx::String>& final, int32_t height);

    // Targets of event delegates: show the current progress bar's value, as a number or a percentage, or the
    // current pop-up list's selection. Without a current source nothing happens.
    void SetCurrentProgress();
    void SetCurrentPercent();
    void SetCurrentSelection();
    // Where those targets read their current source; the progress bar and the pop-up list set them.
    // CurrentProgressValue answers false without a current bar; CurrentSelectionText answers none
    // without a current list and passes the value through localization itself when the list asks for it.
    static bool (*CurrentProgressValue)(float& value);
    static zx::Ref<zx::String> (*CurrentSelectionText)();

    // Every label between its OnInit and its OnDisable.
    static zx::Ref<BetterList<zx::Ref<UILabel>>> get_list() { return mList; }
    // How many registered labels draw with `font` (0 when none).
    static int32_t FontUsage(api::Font* font);
    static void ResetForTests();

    Crispness keepCrispWhenShrunk;

protected:
    void OnInit() override;
    void OnStart() override;
    void OnDisable() override;
    void OnAnchor() override;
    void SetActiveFont(zx::Ref<api::Font> fnt);

public:
    // The stored fields, written as stored by data recipes (setters would lay the text out).
    zx::Ref<api::Font> mTrueTypeFont;
    zx::Ref<UIFont> mFont;
    zx::Ref<zx::String> mText;
    int32_t mFontSize;
    api::FontStyle mFontStyle;
    ZUDAText::Alignment mAlignment;
    bool mEncoding;
    int32_t mMaxLineCount;
    Effect mEffectStyle;
    api::Color mEffectColor;
    ZUDAText::SymbolStyle mSymbols;
    api::Vector2 mEffectDistance;
    Overflow mOverflow;
    zx::Ref<api::Material> mMaterial;
    bool mApplyGradient;
    api::Color mGradientTop;
    api::Color mGradientBottom;
    int32_t mSpacingX;
    int32_t mSpacingY;
    bool mUseFloatSpacing;
    float mFloatSpacingX;
    float mFloatSpacingY;
    bool mShrinkToFit;
    int32_t mMaxLineWidth;
    int32_t mMaxLineHeight;
    float mLineWidth;
    bool mMultiline;

protected:
    zx::Ref<api::Font> mActiveTTF;
    float mDensity;
    bool mShouldBeProcessed;
    zx::Ref<zx::String> mProcessedText;
    bool mPremultiply;
    api::Vector2 mCalculatedSize;
    float mScale;
    int32_t mPrintedSize;
    int32_t mLastWidth;
    int32_t mLastHeight;

private:
    bool get_isValid() { return static_cast<bool>(mFont) || static_cast<bool>(mTrueTypeFont); }
    bool get_keepCrisp();
    void set_shouldBeProcessed(bool value);
    void ProcessText(bool legacyMode, bool full);
    void ProcessAndRequest();
    static void OnFontTextureChanged();

    static zx::Ref<BetterList<zx::Ref<UILabel>>> mList;
    static zx::Ref<BetterList<api::Vector3>> mTempVerts;
    static zx::Ref<BetterList<int32_t>> mTempIndices;
};
} // namespace kit

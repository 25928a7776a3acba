// `Text` (namespace VeltoEngine.UI): the text graphic, which lays out one string through the script text
// generator, scales the glyph quads to canvas units and snaps them on a pixel-perfect canvas; and the static
// `FontUpdateTracker`, which tells each text of a font when that font rebuilt its glyph texture.
#pragma once

#include "Runtime/Export/ScriptApi/SerializationCallbacks.h"
#include "ScriptApi/UI/FontData.h"
#include "ScriptApi/UI/Graphic.h"
#include "ScriptApi/UI/Layout/LayoutInterfaces.h"

namespace api::ui
{
// The text also takes the serialization callbacks, to run its font data's repair of stored sizes.
class Text : public MaskableGraphic, public virtual ILayoutElement, public api::ISerializationCallbackReceiver
{
public:
    static void Describe(zx::ClassBuilder<Text>& b);
    void Ctor();

    zx::Ref<api::TextGenerator> get_cachedTextGenerator();
    zx::Ref<api::TextGenerator> get_cachedTextGeneratorForLayout();
    zx::Ref<api::Material> get_defaultMaterial() override;
    zx::Ref<api::Texture> get_mainTexture() override;
    // Called through FontUpdateTracker when the font's texture was rebuilt. It may run on a
    // destroyed or inactive text and handles both.
    void FontTextureChanged();

    zx::Ref<api::Font> get_font() { return m_FontData.m_Font; }
    // Unlike the other font settings, this does not use SetFontSetting(), because the text must
    // also move from one font's tracking list to another's.
    void set_font(zx::Ref<api::Font> value);
    virtual zx::Ref<zx::String> get_text() { return m_Text; }
    virtual void set_text(zx::Ref<zx::String> value);
    bool get_supportRichText() { return m_FontData.m_RichText; }
    void set_supportRichText(bool value) { SetFontSetting(m_FontData.m_RichText, value); }
    bool get_resizeTextForBestFit() { return m_FontData.m_BestFit; }
    void set_resizeTextForBestFit(bool value) { SetFontSetting(m_FontData.m_BestFit, value); }
    int32_t get_resizeTextMinSize() { return m_FontData.m_MinSize; }
    void set_resizeTextMinSize(int32_t value) { SetFontSetting(m_FontData.m_MinSize, value); }
    int32_t get_resizeTextMaxSize() { return m_FontData.m_MaxSize; }
    void set_resizeTextMaxSize(int32_t value) { SetFontSetting(m_FontData.m_MaxSize, value); }
    api::TextAnchor get_alignment() { return m_FontData.m_Alignment; }
    void set_alignment(api::TextAnchor value) { SetFontSetting(m_FontData.m_Alignment, value); }
    int32_t get_fontSize() { return m_FontData.m_FontSize; }
    void set_fontSize(int32_t value) { SetFontSetting(m_FontData.m_FontSize, value); }
    api::HorizontalWrapMode get_horizontalOverflow() { return m_FontData.m_HorizontalOverflow; }
    void set_horizontalOverflow(api::HorizontalWrapMode value) { SetFontSetting(m_FontData.m_HorizontalOverflow, value); }
    api::VerticalWrapMode get_verticalOverflow() { return m_FontData.m_VerticalOverflow; }
    void set_verticalOverflow(api::VerticalWrapMode value) { SetFontSetting(m_FontData.m_VerticalOverflow, value); }
    float get_lineSpacing() { return m_FontData.m_LineSpacing; }
    void set_lineSpacing(float value) { SetFontSetting(m_FontData.m_LineSpacing, value); }
    api::FontStyle get_fontStyle() { return m_FontData.m_FontStyle; }
    void set_fontStyle(api::FontStyle value) { SetFontSetting(m_FontData.m_FontStyle, value); }
    float get_pixelsPerUnit();

    void OnBeforeSerialize() override { m_FontData.OnBeforeSerialize(); }
    void OnAfterDeserialize() override { m_FontData.OnAfterDeserialize(); }
    void OnEnable() override;
    void OnDisable() override;
    void UpdateGeometry() override;
    void OnFillVBO(zx::Ref<VertexList> vbo) override;
    api::TextGenerationSettings GetGenerationSettings(api::Vector2 extents);
    static api::Vector2 GetTextAnchorPivot(api::TextAnchor anchor);

    // Nothing is prepared ahead of time: the preferred sizes are measured whenever they are asked
    // for, so both passes stay empty.
    virtual void CalculateLayoutInputHorizontal() override {}
    virtual void CalculateLayoutInputVertical() override {}
    // Minimum, flexible size and priority are constants; of the layout answers, just the preferred
    // width and height depend on the string and font.
    virtual float get_minWidth() override { return 0; }
    virtual float get_preferredWidth() override;
    virtual float get_flexibleWidth() override { return -1; }
    virtual float get_minHeight() override { return 0; }
    virtual float get_preferredHeight() override;
    virtual float get_flexibleHeight() override { return -1; }
    virtual int32_t get_layoutPriority() override { return 0; }

    static void ResetForTests();

    // Held by value, so each text has its own settings. Writing to a member directly skips the
    // dirty marking done by the setters and, for the font, the tracking.
    FontData m_FontData;
    zx::Ref<zx::String> m_Text;
    // The drawing generator, whose vertices OnFillVBO() copies. It is null until first asked for,
    // so use the getter.
    zx::Ref<api::TextGenerator> m_TextCache;
    zx::Ref<api::TextGenerator> m_TextCacheForLayout;
    // True just while OnFillVBO() is generating, so that a texture rebuild caused by this text's
    // own glyphs does not call back into it.
    bool m_DisableFontTextureChangedCallback;
    static constexpr float kEpsilon = 0.0001f;
    static inline zx::Ref<api::Material> s_DefaultText;

private:
    // Shared path for the plain font settings: an equal value costs nothing, and a new one marks
    // both vertices and layout, since size, spacing or wrapping can change the space needed as
    // well as the glyphs. V is deduced from both arguments, so field and value must have exactly
    // the same type.
    template <class V> void SetFontSetting(V& field, V value)
    {
        if (field == value)
            return;
        // Stored before the marking, so whatever reacts to the dirty calls already sees the new
        // value.
        field = value;
        SetVerticesDirty();
        SetLayoutDirty();
    }
};

// Keeps one list of texts per font and hooks each font once, when its first text arrives. A
// texture rebuild then runs FontRebuild, which passes it on to the listed texts. Texts join when
// enabled or given a font and leave when disabled, when changing font, or when found destroyed.
class FontUpdateTracker : public zx::Object
{
public:
    using TextList = zx::List<zx::Ref<Text>>;
    static void Describe(zx::ClassBuilder<FontUpdateTracker>& b);
    static void TrackText(zx::Ref<Text> t);
    static void UntrackText(zx::Ref<Text> t);
    // Fonts that were hooked keep their callbacks; with the map gone, those return without telling
    // anyone.
    static void ResetForTests() { m_Tracked = nullptr; }

    // Null until the first text with a live font is tracked, so each user tests for that. The key
    // is the font the text had when it was tracked, which is why untracking has to happen before
    // its font changes.
    static inline zx::Ref<zx::Dictionary<zx::Ref<api::Font>, zx::Ref<TextList>>> m_Tracked;

    // The font's rebuild callback: its target remembers the font it serves.
    class FontRebuild : public zx::Object
    {
    public:
        static void Describe(zx::ClassBuilder<FontRebuild>& b);
        void Run();
        // Serves as the lookup key in m_Tracked when Run() is called.
        zx::Ref<api::Font> font;
    };

private:
    static zx::Ref<api::FontTextureRebuildCallback> RebuildForFont(zx::Ref<api::Font> f);
};

void RegisterTextClasses(const char* image);
} // namespace api::ui

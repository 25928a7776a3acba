// `FontData` (namespace VeltoEngine.UI): a text's font settings as scenes store them (font, size, style,
// best-fit range, alignment, rich text, overflow modes, line spacing), with the repair of stored sizes.
#pragma once

#include "Runtime/IMGUI/ScriptApi/TextGenerator.h"

namespace api::ui
{
struct FontData
{
    zx::Ref<api::Font> m_Font;
    int32_t m_FontSize;
    api::FontStyle m_FontStyle;
    bool m_BestFit;
    int32_t m_MinSize;
    int32_t m_MaxSize;
    api::TextAnchor m_Alignment;
    bool m_RichText;
    api::HorizontalWrapMode m_HorizontalOverflow;
    api::VerticalWrapMode m_VerticalOverflow;
    float m_LineSpacing;

    static FontData get_defaultFontData();
    zx::Ref<api::Font> get_font() const { return m_Font; }
    void set_font(zx::Ref<api::Font> value) { m_Font = value; }
    int32_t get_fontSize() const { return m_FontSize; }
    void set_fontSize(int32_t value) { m_FontSize = value; }
    api::FontStyle get_fontStyle() const { return m_FontStyle; }
    void set_fontStyle(api::FontStyle value) { m_FontStyle = value; }
    bool get_bestFit() const { return m_BestFit; }
    void set_bestFit(bool value) { m_BestFit = value; }
    int32_t get_minSize() const { return m_MinSize; }
    void set_minSize(int32_t value) { m_MinSize = value; }
    int32_t get_maxSize() const { return m_MaxSize; }
    void set_maxSize(int32_t value) { m_MaxSize = value; }
    api::TextAnchor get_alignment() const { return m_Alignment; }
    void set_alignment(api::TextAnchor value) { m_Alignment = value; }
    bool get_richText() const { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    api::HorizontalWrapMode get_horizontalOverflow() const { return m_HorizontalOverflow; }
    void set_horizontalOverflow(api::HorizontalWrapMode value) { m_HorizontalOverflow = value; }
    api::VerticalWrapMode get_verticalOverflow() const { return m_VerticalOverflow; }
    void set_verticalOverflow(api::VerticalWrapMode value) { m_VerticalOverflow = value; }
    float get_lineSpacing() const { return m_LineSpacing; }
    void set_lineSpacing(float value) { m_LineSpacing = value; }

    // The serialization callbacks. A value record carries no interface table, so the component that stores
    // the record runs them from its own callbacks.
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();
};

void RegisterFontDataClasses(const char* image);
} // namespace api::ui

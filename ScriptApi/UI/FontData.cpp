// The font settings record: its defaults and the clamping of stored sizes.
#include "ScriptApi/UI/FontData.h"

#include <algorithm>

namespace api::ui
{
// Supplies the default font settings, repairs sizes after loading and describes the record to the
// script runtime. The defaults fill a record by value, so each caller gets its own copy. The
// description ties every stored field to a name, and the size clamp runs when the owning component
// calls it after deserializing.
FontData FontData::get_defaultFontData()
{
    // The braces zero the record first. m_Font is the one field not assigned below, so the
    // defaults carry no font and the caller has to set one.
    FontData data{};
    data.m_FontSize = 14;
    data.m_FontStyle = api::FontStyle::Normal;
    data.m_BestFit = false;
    data.m_MinSize = 10;
    data.m_MaxSize = 40;
    data.m_Alignment = api::TextAnchor::UpperLeft;
    data.m_RichText = true;
    data.m_HorizontalOverflow = api::HorizontalWrapMode::Wrap;
    data.m_VerticalOverflow = api::VerticalWrapMode::Truncate;
    data.m_LineSpacing = 1.0f;
    return data;
}

// Each size is clamped on its own to 0..300: a stored 500 becomes 300 and -5 becomes 0, while the
// defaults 14, 10 and 40 pass unchanged. The setters do not clamp, so the limits hold for loaded
// data only.
void FontData::OnAfterDeserialize()
{
    m_FontSize = std::clamp(m_FontSize, 0, 300);
    m_MinSize = std::clamp(m_MinSize, 0, 300);
    m_MaxSize = std::clamp(m_MaxSize, 0, 300);
}

namespace
{
void DescribeFontData(zx::ClassBuilder<FontData>& b)
{
    b.Serializable();
    // The quoted names are the keys of stored data. A renamed field needs its old key in
    // FormerlySerializedAs, or scenes saved under that key lose the value.
    b.Field("m_Font", &FontData::m_Font).SerializeField().FormerlySerializedAs("font");
    b.Field("m_FontSize", &FontData::m_FontSize).SerializeField().FormerlySerializedAs("fontSize");
    b.Field("m_FontStyle", &FontData::m_FontStyle).SerializeField().FormerlySerializedAs("fontStyle");
    b.Field("m_BestFit", &FontData::m_BestFit).SerializeField();
    b.Field("m_MinSize", &FontData::m_MinSize).SerializeField();
    b.Field("m_MaxSize", &FontData::m_MaxSize).SerializeField();
    b.Field("m_Alignment", &FontData::m_Alignment).SerializeField().FormerlySerializedAs("alignment");
    b.Field("m_RichText", &FontData::m_RichText).SerializeField().FormerlySerializedAs("richText");
    b.Field("m_HorizontalOverflow", &FontData::m_HorizontalOverflow).SerializeField();
    b.Field("m_VerticalOverflow", &FontData::m_VerticalOverflow).SerializeField();
    b.Field("m_LineSpacing", &FontData::m_LineSpacing).SerializeField();
    b.Method<&FontData::get_defaultFontData>("get_defaultFontData");
    b.Method<&FontData::get_font>("get_font");
    b.Method<&FontData::set_font>("set_font");
    b.Method<&FontData::get_fontSize>("get_fontSize");
    b.Method<&FontData::set_fontSize>("set_fontSize");
    b.Method<&FontData::get_fontStyle>("get_fontStyle");
    b.Method<&FontData::set_fontStyle>("set_fontStyle");
    b.Method<&FontData::get_bestFit>("get_bestFit");
    b.Method<&FontData::set_bestFit>("set_bestFit");
    b.Method<&FontData::get_minSize>("get_minSize");
    b.Method<&FontData::set_minSize>("set_minSize");
    b.Method<&FontData::get_maxSize>("get_maxSize");
    b.Method<&FontData::set_maxSize>("set_maxSize");
    b.Method<&FontData::get_alignment>("get_alignment");
    b.Method<&FontData::set_alignment>("set_alignment");
    b.Method<&FontData::get_richText>("get_richText");
    b.Method<&FontData::set_richText>("set_richText");
    b.Method<&FontData::get_horizontalOverflow>("get_horizontalOverflow");
    b.Method<&FontData::set_horizontalOverflow>("set_horizontalOverflow");
    b.Method<&FontData::get_verticalOverflow>("get_verticalOverflow");
    b.Method<&FontData::set_verticalOverflow>("set_verticalOverflow");
    b.Method<&FontData::get_lineSpacing>("get_lineSpacing");
    b.Method<&FontData::set_lineSpacing>("set_lineSpacing");
    // Both callbacks are exposed as ordinary methods, since the record is registered as a value
    // type and has no interface through which to be found.
    b.Method<&FontData::OnBeforeSerialize>("OnBeforeSerialize");
    b.Method<&FontData::OnAfterDeserialize>("OnAfterDeserialize");
}
} // namespace

void RegisterFontDataClasses(const char* image)
{
    zx::RegisterValueType<FontData>(image, "VeltoEngine.UI", "FontData", &DescribeFontData);
}
} // namespace api::ui

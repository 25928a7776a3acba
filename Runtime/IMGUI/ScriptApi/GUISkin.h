// `VeltoEngine.GUISkin`: the asset that bundles a font, twenty built-in styles, custom styles and the
// text-editing `GUISettings`; its name-keyed style cache, the current skin and the shared error style.
#pragma once

#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/IMGUI/ScriptApi/GUIStyle.h"

namespace api
{
// Plain values with their defaults in the member initialisers. GUISkin::Ctor makes one for each
// skin.
class GUISettings : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GUISettings>& b);
    void Ctor() {}
    bool m_DoubleClickSelectsWord = true;
    bool m_TripleClickSelectsLine = true;
    // Colour components run red, green, blue, alpha: the cursor starts as opaque white and the
    // selection as opaque light blue.
    Color m_CursorColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    float m_CursorFlashSpeed = -1.0f;
    Color m_SelectionColor = Color(0.5f, 0.5f, 1.0f, 1.0f);
};

// The slot fields and m_CustomStyles are the source, and `styles` is a lookup derived from them.
// Change styles through the setters; writing a field directly leaves the cache with the old style
// until the next rebuild.
class GUISkin : public ScriptableObject, public zx::IEnumerable
{
public:
    // Declared here and defined after the class, because its members use the StyleCache type
    // declared below.
    class Enumerator;
    using StyleCache = zx::Dictionary<zx::Ref<zx::String>, zx::Ref<GUIStyle>, zx::OrdinalIgnoreCaseComparer>;
    // Sizes the key table, the creation order and the array in Slot, which must grow together. A
    // table with too few initialisers still compiles and ends in null or zero entries.
    static constexpr int kBuiltinStyleCount = 20;

    static void DescribeMembers(zx::ClassBuilder<GUISkin>& b);
    void Ctor();
    void OnEnable();
    // The step that setters and OnEnable share: it reports a missing custom style array, then
    // rebuilds the cache.
    void Apply();
    void BuildStyleCache();

    zx::Ref<Object> get_font() { return m_Font; }
    // Also changes the global default font when this skin is the current one.
    void set_font(zx::Ref<Object> value);
    // The built-in slots: setting one rebuilds the cache.
    zx::Ref<GUIStyle> get_box() { return m_box; }
    // As with the other slot setters, the style is renamed to its slot key by the rebuild, here
    // "box", and a null value is replaced by a fresh style. The getter therefore does not return
    // null after a set.
    void set_box(zx::Ref<GUIStyle> value) { m_box = value; Apply(); }
    zx::Ref<GUIStyle> get_button() { return m_button; }
    void set_button(zx::Ref<GUIStyle> value) { m_button = value; Apply(); }
    zx::Ref<GUIStyle> get_toggle() { return m_toggle; }
    void set_toggle(zx::Ref<GUIStyle> value) { m_toggle = value; Apply(); }
    zx::Ref<GUIStyle> get_label() { return m_label; }
    void set_label(zx::Ref<GUIStyle> value) { m_label = value; Apply(); }
    zx::Ref<GUIStyle> get_textField() { return m_textField; }
    void set_textField(zx::Ref<GUIStyle> value) { m_textField = value; Apply(); }
    zx::Ref<GUIStyle> get_textArea() { return m_textArea; }
    void set_textArea(zx::Ref<GUIStyle> value) { m_textArea = value; Apply(); }
    zx::Ref<GUIStyle> get_window() { return m_window; }
    void set_window(zx::Ref<GUIStyle> value) { m_window = value; Apply(); }
    zx::Ref<GUIStyle> get_horizontalSlider() { return m_horizontalSlider; }
    void set_horizontalSlider(zx::Ref<GUIStyle> value) { m_horizontalSlider = value; Apply(); }
    zx::Ref<GUIStyle> get_horizontalSliderThumb() { return m_horizontalSliderThumb; }
    void set_horizontalSliderThumb(zx::Ref<GUIStyle> value) { m_horizontalSliderThumb = value; Apply(); }
    zx::Ref<GUIStyle> get_verticalSlider() { return m_verticalSlider; }
    void set_verticalSlider(zx::Ref<GUIStyle> value) { m_verticalSlider = value; Apply(); }
    zx::Ref<GUIStyle> get_verticalSliderThumb() { return m_verticalSliderThumb; }
    void set_verticalSliderThumb(zx::Ref<GUIStyle> value) { m_verticalSliderThumb = value; Apply(); }
    zx::Ref<GUIStyle> get_horizontalScrollbar() { return m_horizontalScrollbar; }
    void set_horizontalScrollbar(zx::Ref<GUIStyle> value) { m_horizontalScrollbar = value; Apply(); }
    zx::Ref<GUIStyle> get_horizontalScrollbarThumb() { return m_horizontalScrollbarThumb; }
    void set_horizontalScrollbarThumb(zx::Ref<GUIStyle> value) { m_horizontalScrollbarThumb = value; Apply(); }
    zx::Ref<GUIStyle> get_horizontalScrollbarLeftButton() { return m_horizontalScrollbarLeftButton; }
    void set_horizontalScrollbarLeftButton(zx::Ref<GUIStyle> value) { m_horizontalScrollbarLeftButton = value; Apply(); }
    zx::Ref<GUIStyle> get_horizontalScrollbarRightButton() { return m_horizontalScrollbarRightButton; }
    void set_horizontalScrollbarRightButton(zx::Ref<GUIStyle> value) { m_horizontalScrollbarRightButton = value; Apply(); }
    zx::Ref<GUIStyle> get_verticalScrollbar() { return m_verticalScrollbar; }
    void set_verticalScrollbar(zx::Ref<GUIStyle> value) { m_verticalScrollbar = value; Apply(); }
    zx::Ref<GUIStyle> get_verticalScrollbarThumb() { return m_verticalScrollbarThumb; }
    void set_verticalScrollbarThumb(zx::Ref<GUIStyle> value) { m_verticalScrollbarThumb = value; Apply(); }
    zx::Ref<GUIStyle> get_verticalScrollbarUpButton() { return m_verticalScrollbarUpButton; }
    void set_verticalScrollbarUpButton(zx::Ref<GUIStyle> value) { m_verticalScrollbarUpButton = value; Apply(); }
    zx::Ref<GUIStyle> get_verticalScrollbarDownButton() { return m_verticalScrollbarDownButton; }
    void set_verticalScrollbarDownButton(zx::Ref<GUIStyle> value) { m_verticalScrollbarDownButton = value; Apply(); }
    zx::Ref<GUIStyle> get_scrollView() { return m_ScrollView; }
    void set_scrollView(zx::Ref<GUIStyle> value) { m_ScrollView = value; Apply(); }
    // Returns the skin's own array. Elements changed through it take effect in lookups after the
    // next rebuild.
    zx::Ref<zx::Array<zx::Ref<GUIStyle>>> get_customStyles() { return m_CustomStyles; }
    void set_customStyles(zx::Ref<zx::Array<zx::Ref<GUIStyle>>> value);
    // There is no setter: the settings object is changed through its fields.
    zx::Ref<GUISettings> get_settings() { return m_Settings; }
    // Static, so it works without any skin; the same style object is returned to all callers.
    static zx::Ref<GUIStyle> get_error();

    // The style of the name (letter case ignored), or null; logs "GUISkin is NULL" on a destroyed skin.
    zx::Ref<GUIStyle> FindStyle(zx::Ref<zx::String> styleName);
    // As FindStyle, but a missing name warns and gives the error style.
    zx::Ref<GUIStyle> GetStyle(zx::Ref<zx::String> styleName);
    // Makes this skin the one used for named styles, installs its font as the default and notifies
    // m_SkinChanged.
    void MakeCurrent();
    zx::Ref<StyleCache> GetStyles();
    // Every cached style once (the cache is built first when it is missing).
    zx::Ref<zx::IEnumerator> GetEnumerator() override;

    // The slot of a built-in style in stored order (box first, scrollView last).
    zx::Ref<GUIStyle>& Slot(int index);
    // The lower-case cache key of the slot with the same index.
    static const char* SlotKey(int index);

    zx::Ref<Object> m_Font;
    // May be null before the first cache build, which fills the empty ones. The getters do not
    // trigger that build.
    zx::Ref<GUIStyle> m_box, m_button, m_toggle, m_label, m_textField, m_textArea, m_window;
    zx::Ref<GUIStyle> m_horizontalSlider, m_horizontalSliderThumb, m_verticalSlider, m_verticalSliderThumb;
    zx::Ref<GUIStyle> m_horizontalScrollbar, m_horizontalScrollbarThumb, m_horizontalScrollbarLeftButton,
        m_horizontalScrollbarRightButton;
    zx::Ref<GUIStyle> m_verticalScrollbar, m_verticalScrollbarThumb, m_verticalScrollbarUpButton,
        m_verticalScrollbarDownButton;
    zx::Ref<GUIStyle> m_ScrollView;
    // May be null or contain null elements; the cache build accepts both.
    zx::Ref<zx::Array<zx::Ref<GUIStyle>>> m_CustomStyles;
    zx::Ref<GUISettings> m_Settings;
    // Null until first built, then replaced as a whole at each rebuild. Keys ignore letter case,
    // so "TextField" finds the entry "textfield".
    zx::Ref<StyleCache> styles;

    // Set by MakeCurrent and read by GUIStyleFromName and set_font.
    static inline zx::Ref<GUISkin> current;
    using SkinChangedDelegate = zx::Callback<void()>;
    // Invoked by MakeCurrent when set. Editing a style or the font of the current skin does not
    // raise it.
    static inline zx::Ref<SkinChangedDelegate> m_SkinChanged;
    static inline zx::Ref<GUIStyle> ms_Error;
};

// Walks a snapshot of the cache's styles taken when it was made.
class GUISkin::Enumerator : public zx::Object, public zx::IEnumerator
{
public:
    static void Describe(zx::ClassBuilder<Enumerator>& b);
    void Ctor(zx::Ref<StyleCache> cache);
    // Steps first, then tests. With two styles the index goes from -1 to 0 and 1, both true, then
    // to 2, which is false.
    bool MoveNext() override { return ++m_Index < m_Styles->GetLength(); }
    zx::Ref<zx::Object> GetCurrent() override;
    // Goes back to before the first style but keeps the same snapshot; styles added since then
    // need a new enumerator.
    void Reset() override { m_Index = -1; }

    zx::Ref<zx::Array<zx::Ref<GUIStyle>>> m_Styles;
    int32_t m_Index = -1;
};

// A style from its name through the current skin; the error style, logged, without one.
zx::Ref<GUIStyle> GUIStyleFromName(zx::Ref<zx::String> name);

// Registers GUISettings, GUISkin and its enumerator, and adds the string conversion to GUIStyle.
void RegisterScriptClasses_GUISkin();
} // namespace api

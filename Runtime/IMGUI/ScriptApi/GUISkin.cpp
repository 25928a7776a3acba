// GUISkin and GUISettings: the style cache rebuilt at every change, lookups by name and the current skin.
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"

#include <string>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/GUI/ScriptApi/Event.h"

namespace api
{
namespace
{
// Stored order of the built-in slots with their cache keys.
const char* const kSkinSlotKeys[GUISkin::kBuiltinStyleCount] = {
    "box",
    "button",
    "toggle",
    "label",
    "textfield",
    "textarea",
    "window",
    "horizontalslider",
    "horizontalsliderthumb",
    "verticalslider",
    "verticalsliderthumb",
    "horizontalscrollbar",
    "horizontalscrollbarthumb",
    "horizontalscrollbarleftbutton",
    "horizontalscrollbarrightbutton",
    "verticalscrollbar",
    "verticalscrollbarthumb",
    "verticalscrollbarupbutton",
    "verticalscrollbardownbutton",
    "scrollview",
};

// Order in which missing built-in slots get a fresh style (window before the text styles).
const int kSkinCreationOrder[GUISkin::kBuiltinStyleCount] = {0, 1, 2, 3, 6, 4, 5, 7, 8, 9,
                                                             10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

// Indexed by the numeric event type, so the order is fixed: 0 is MouseDown, 7 is Repaint, 16 is
// ContextClick. A name inserted in the middle would shift the names after it in the warning of
// GetStyle.
const char* const kSkinEventTypeNames[] = {
    "MouseDown", "MouseUp",     "MouseMove", "MouseDrag",      "KeyDown",          "KeyUp",
    "ScrollWheel", "Repaint",   "Layout",    "DragUpdated",    "DragPerform",      "Ignore",
    "Used",      "ValidateCommand", "ExecuteCommand", "DragExited", "ContextClick",
};

// Gives the name for a type inside the table and the plain number for one outside it: 8 gives
// "Layout", 17 gives "17" and -1 gives "-1".
std::string SkinEventTypeName(int32_t type)
{
    // The size is cast to a signed type so that both comparisons are signed, and the test against
    // zero keeps a negative type from indexing before the table.
    if (type >= 0 && type < static_cast<int32_t>(std::size(kSkinEventTypeNames)))
        return kSkinEventTypeNames[type];
    return std::to_string(type);
}
} // namespace

// ---- GUISettings ----

void GUISettings::Describe(zx::ClassBuilder<GUISettings>& b)
{
    // The five settings are serialized fields; their defaults come from the member initialisers in
    // the header, which is why the registered constructor has nothing to do.
    b.Serializable();
    b.Field("m_DoubleClickSelectsWord", &GUISettings::m_DoubleClickSelectsWord).SerializeField();
    b.Field("m_TripleClickSelectsLine", &GUISettings::m_TripleClickSelectsLine).SerializeField();
    b.Field("m_CursorColor", &GUISettings::m_CursorColor).SerializeField();
    b.Field("m_CursorFlashSpeed", &GUISettings::m_CursorFlashSpeed).SerializeField();
    b.Field("m_SelectionColor", &GUISettings::m_SelectionColor).SerializeField();
    b.Method<&GUISettings::Ctor>(".ctor");
}

// ---- GUISkin ----

zx::Ref<GUIStyle>& GUISkin::Slot(int index)
{
    // Must stay in the same order as kSkinSlotKeys, because BuildStyleCache pairs slot i with key
    // i: index 6 is m_window here and "window" there. Swapping two entries in one table alone
    // would file styles under the wrong name.
    zx::Ref<GUIStyle>* slots[kBuiltinStyleCount] = {
        &m_box,
        &m_button,
        &m_toggle,
        &m_label,
        &m_textField,
        &m_textArea,
        &m_window,
        &m_horizontalSlider,
        &m_horizontalSliderThumb,
        &m_verticalSlider,
        &m_verticalSliderThumb,
        &m_horizontalScrollbar,
        &m_horizontalScrollbarThumb,
        &m_horizontalScrollbarLeftButton,
        &m_horizontalScrollbarRightButton,
        &m_verticalScrollbar,
        &m_verticalScrollbarThumb,
        &m_verticalScrollbarUpButton,
        &m_verticalScrollbarDownButton,
        &m_ScrollView,
    };
    // Returns a reference to the member itself, so an assignment through Slot fills the skin's
    // field. The index must lie in 0 to 19; it is not checked here.
    return *slots[index];
}

// The key belonging to Slot(index), in lower case, with the same range of 0 to 19 for the index.
const char* GUISkin::SlotKey(int index)
{
    return kSkinSlotKeys[index];
}

// Makes the settings and a custom style array of length one, but no style cache. That comes from
// OnEnable, a setter, or the first lookup that finds it missing.
void GUISkin::Ctor()
{
    m_Settings = zx::New<GUISettings>();
    ScriptableObject::Ctor();
    m_CustomStyles = zx::Array<zx::Ref<GUIStyle>>::New(1);
}

// Apply has to run first: it guarantees that `styles` exists and that the built-in slots are
// filled before the loop dereferences the cache.
void GUISkin::OnEnable()
{
    Apply();
    // Walks the cache rather than the slots, so custom styles are covered too, while a built-in
    // style whose name a custom one has taken over is not visited.
    for (auto entry : *styles)
        if (entry.Value)
            entry.Value->CreateObjectReferences();
}

// A null custom style array is logged but does not stop the rebuild; the cache then holds just the
// built-in styles.
void GUISkin::Apply()
{
    if (!m_CustomStyles)
        Debug::Log(zx::Str("custom styles is null"));
    BuildStyleCache();
}

// Rebuilds the name lookup from the slots and the custom array in three steps: fill empty slots,
// enter the built-in styles, then lay the custom styles over them. The setters reach it through
// Apply, and FindStyle and GetStyles call it when no cache exists.
void GUISkin::BuildStyleCache()
{
    // Filling empty slots first lets the next loop call set_name without a null check. It is also
    // why setting a slot to null ends with a fresh style in it.
    for (int index : kSkinCreationOrder)
        if (!Slot(index))
            Slot(index) = zx::New<GUIStyle>();
    // A new dictionary instead of an update in place, so names of custom styles that were removed
    // or renamed do not linger. A dictionary handed out earlier by GetStyles keeps its old
    // contents.
    styles = zx::New<StyleCache>();
    for (int i = 0; i < kBuiltinStyleCount; ++i)
    {
        // The built-in entries go in before the custom ones, which lets a custom style of the same
        // name win.
        zx::Ref<zx::String> key = zx::Str(kSkinSlotKeys[i]);
        // Set replaces an entry of the same key without regard to case.
        styles->Set(key, Slot(i));
        // The style itself is renamed to its key. One style object placed in both the box and the
        // button slot is entered under both keys and ends up named "button", the later of the two.
        Slot(i)->set_name(key);
    }
    if (m_CustomStyles)
    {
        // A custom style named "Button" takes over the lookup of "button", while m_button still
        // holds the built-in style. Of two custom styles with one name, the later in the array
        // wins.
        for (int32_t i = 0; i < m_CustomStyles->GetLength(); ++i)
        {
            zx::Ref<GUIStyle> style = m_CustomStyles->Data()[i];
            // Empty array elements are skipped, as they have no name to be filed under.
            if (!style)
                continue;
            // A key that matches in another letter case takes the new spelling as well.
            zx::Ref<zx::String> name = style->get_name();
            styles->Remove(name);
            styles->Set(name, style);
        }
    }
    // The error style is shared by all skins, so each rebuild of any skin sets the same red text
    // and height stretching on it again.
    zx::Ref<GUIStyle> error = get_error();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
}

// Stores the font, updates the global default font if this skin is in use, then rebuilds the
// cache.
void GUISkin::set_font(zx::Ref<Object> value)
{
    m_Font = value;
    // The default font is global to GUIStyle, so changing the font of a skin that is not current
    // must leave it alone; MakeCurrent installs that font later.
    if (current.Get() == this)
        GUIStyle::SetDefaultFont(m_Font);
    Apply();
}

// The array is kept by reference. Replacing an element in it afterwards does not reach the cache
// until the next rebuild, so assign the array again to make such a change visible.
void GUISkin::set_customStyles(zx::Ref<zx::Array<zx::Ref<GUIStyle>>> value)
{
    m_CustomStyles = value;
    Apply();
}

// Made on first use and static, so it can be handed out when there is no skin at all. The red text
// is added by BuildStyleCache, not here.
zx::Ref<GUIStyle> GUISkin::get_error()
{
    if (!ms_Error)
        ms_Error = zx::New<GUIStyle>();
    return ms_Error;
}

zx::Ref<GUIStyle> GUISkin::FindStyle(zx::Ref<zx::String> styleName)
{
    // Tests the engine object rather than the C++ pointer: a destroyed skin can still be
    // referenced from scripts, and its styles must not be used.
    if (!Object::op_Implicit(zx::Ref<Object>(this)))
    {
        Debug::LogError(zx::Str("GUISkin is NULL"));
        return nullptr;
    }
    // The cache is not a serialized field, so a lookup can come before anything has built it.
    if (!styles)
        BuildStyleCache();
    zx::Ref<GUIStyle> style;
    // A null name is caught before the dictionary is asked and gives null, the same answer as an
    // unknown name.
    if (styleName && styles->TryGetValue(styleName, style))
        return style;
    return nullptr;
}

// Looks up through FindStyle and builds a warning only on a miss. Callers that want to test
// whether a name exists should use FindStyle, which returns null for a miss without the warning.
zx::Ref<GUIStyle> GUISkin::GetStyle(zx::Ref<zx::String> styleName)
{
    zx::Ref<GUIStyle> style = FindStyle(styleName);
    if (style)
        return style;
    zx::Ref<zx::String> skinName = get_name();
    // The warning names the event being processed, so a miss needs a current event; without one
    // this throws instead of returning the error style. A name that is found does not reach this
    // point.
    zx::Ref<Event> event = Event::get_current();
    if (!event)
        zx::Throw<zx::NullReferenceException>();
    // For style "foo" in skin "bar" during event type 7 the text reads: Unable to find style 'foo'
    // in skin 'bar' Repaint.
    std::string message = "Unable to find style '" + zx::ToUtf8(styleName) + "' in skin '" + zx::ToUtf8(skinName) +
                          "' " + SkinEventTypeName(event->get_type());
    Debug::LogWarning(zx::Str(message));
    return get_error();
}

// The skin and its default font are in place before the callback runs, so a listener that reads
// `current` already sees the new skin.
void GUISkin::MakeCurrent()
{
    current = zx::Ref<GUISkin>(this);
    GUIStyle::SetDefaultFont(m_Font);
    if (m_SkinChanged)
        m_SkinChanged->Invoke();
}

// Hands out the live dictionary, not a copy. A later rebuild replaces it, so don't hold on to the
// result across a style change.
zx::Ref<GUISkin::StyleCache> GUISkin::GetStyles()
{
    if (!styles)
        BuildStyleCache();
    return styles;
}

zx::Ref<zx::IEnumerator> GUISkin::GetEnumerator()
{
    return zx::New<Enumerator>(GetStyles());
}

// Copies the style references into an array of its own, so a rebuild of the skin during a walk
// neither disturbs the walk nor shows up in it.
void GUISkin::Enumerator::Ctor(zx::Ref<StyleCache> cache)
{
    m_Styles = zx::Array<zx::Ref<GUIStyle>>::New(cache->Count());
    int32_t i = 0;
    for (auto entry : *cache)
        m_Styles->Data()[i++] = entry.Value;
    // One before the first element: the first MoveNext steps to index 0.
    m_Index = -1;
}

// Throws before the first MoveNext and after the last one. With two styles, indices 0 and 1 are
// valid, while -1 and 2 throw.
zx::Ref<zx::Object> GUISkin::Enumerator::GetCurrent()
{
    if (m_Index < 0 || m_Index >= m_Styles->GetLength())
        zx::Throw<zx::InvalidOperationException>();
    return m_Styles->Data()[m_Index];
}

void GUISkin::Enumerator::Describe(zx::ClassBuilder<Enumerator>& b)
{
    b.Implements<zx::IEnumerator>();
    b.Field("m_Styles", &Enumerator::m_Styles);
    b.Field("m_Index", &Enumerator::m_Index);
    b.Method<&Enumerator::Ctor>(".ctor");
    b.Method<&Enumerator::MoveNext>("MoveNext");
    b.Method<&Enumerator::GetCurrent>("get_Current");
    b.Method<&Enumerator::Reset>("Reset");
}

// Resolves a name against whichever skin is current at the time of the call, so the same name can
// give different styles under different skins.
zx::Ref<GUIStyle> GUIStyleFromName(zx::Ref<zx::String> name)
{
    zx::Ref<GUISkin> skin = GUISkin::current;
    // Covers a current skin that has been destroyed as well as none being set. The result is still
    // a usable style, so callers need no null check for this case.
    if (!Object::op_Implicit(zx::Ref<Object>(skin)))
    {
        Debug::LogError(zx::Str("Unable to use a named GUIStyle without a current skin. Most likely you need to move "
                                "your GUIStyle initialization code to OnGUI"));
        return GUISkin::get_error();
    }
    return skin->GetStyle(name);
}

// Lets scripts pass a string where a GUIStyle is expected. It is a member of GUIStyle defined with
// the skin, since the lookup needs the current skin; its registration is at the end of this file.
zx::Ref<GUIStyle> GUIStyle::op_Implicit(zx::Ref<zx::String> str)
{
    return GUIStyleFromName(str);
}

// Registers a getter and setter pair, building both the member names and the script names from
// `prop`: box gives get_box and set_box. It expects a builder named `b` in scope.
#define VELTO_SKIN_PROPERTY(prop, field)                                                                              \
    b.Method<&GUISkin::get_##prop>("get_" #prop);                                                                      \
    b.Method<&GUISkin::set_##prop>("set_" #prop);

// Registers the skin's fields, statics and methods. RegisterScriptClasses_GUISkin triggers it
// through DescribeMembersOf once the class itself is registered.
void GUISkin::DescribeMembers(zx::ClassBuilder<GUISkin>& b)
{
    b.Attribute<ExecuteInEditMode>();
    b.Implements<zx::IEnumerable>();
    b.Field("m_Font", &GUISkin::m_Font).SerializeField();
    b.Field("m_box", &GUISkin::m_box).SerializeField();
    b.Field("m_button", &GUISkin::m_button).SerializeField();
    b.Field("m_toggle", &GUISkin::m_toggle).SerializeField();
    b.Field("m_label", &GUISkin::m_label).SerializeField();
    b.Field("m_textField", &GUISkin::m_textField).SerializeField();
    b.Field("m_textArea", &GUISkin::m_textArea).SerializeField();
    b.Field("m_window", &GUISkin::m_window).SerializeField();
    b.Field("m_horizontalSlider", &GUISkin::m_horizontalSlider).SerializeField();
    b.Field("m_horizontalSliderThumb", &GUISkin::m_horizontalSliderThumb).SerializeField();
    b.Field("m_verticalSlider", &GUISkin::m_verticalSlider).SerializeField();
    b.Field("m_verticalSliderThumb", &GUISkin::m_verticalSliderThumb).SerializeField();
    b.Field("m_horizontalScrollbar", &GUISkin::m_horizontalScrollbar).SerializeField();
    b.Field("m_horizontalScrollbarThumb", &GUISkin::m_horizontalScrollbarThumb).SerializeField();
    b.Field("m_horizontalScrollbarLeftButton", &GUISkin::m_horizontalScrollbarLeftButton).SerializeField();
    b.Field("m_horizontalScrollbarRightButton", &GUISkin::m_horizontalScrollbarRightButton).SerializeField();
    b.Field("m_verticalScrollbar", &GUISkin::m_verticalScrollbar).SerializeField();
    b.Field("m_verticalScrollbarThumb", &GUISkin::m_verticalScrollbarThumb).SerializeField();
    b.Field("m_verticalScrollbarUpButton", &GUISkin::m_verticalScrollbarUpButton).SerializeField();
    b.Field("m_verticalScrollbarDownButton", &GUISkin::m_verticalScrollbarDownButton).SerializeField();
    b.Field("m_ScrollView", &GUISkin::m_ScrollView).SerializeField();
    b.Field("m_CustomStyles", &GUISkin::m_CustomStyles).SerializeField();
    b.Field("m_Settings", &GUISkin::m_Settings).SerializeField();
    // Registered without SerializeField, unlike the fields above: the cache is derived from the
    // slots and custom styles and can be rebuilt from them.
    b.Field("styles", &GUISkin::styles);
    b.Static("current", &GUISkin::current);
    b.Static("m_SkinChanged", &GUISkin::m_SkinChanged);
    b.Static("ms_Error", &GUISkin::ms_Error);
    b.Method<&GUISkin::Ctor>(".ctor");
    b.Method<&GUISkin::OnEnable>("OnEnable");
    b.Method<&GUISkin::Apply>("Apply");
    b.Method<&GUISkin::BuildStyleCache>("BuildStyleCache");
    b.Method<&GUISkin::get_font>("get_font");
    b.Method<&GUISkin::set_font>("set_font");
    VELTO_SKIN_PROPERTY(box, m_box)
    VELTO_SKIN_PROPERTY(button, m_button)
    VELTO_SKIN_PROPERTY(toggle, m_toggle)
    VELTO_SKIN_PROPERTY(label, m_label)
    VELTO_SKIN_PROPERTY(textField, m_textField)
    VELTO_SKIN_PROPERTY(textArea, m_textArea)
    VELTO_SKIN_PROPERTY(window, m_window)
    VELTO_SKIN_PROPERTY(horizontalSlider, m_horizontalSlider)
    VELTO_SKIN_PROPERTY(horizontalSliderThumb, m_horizontalSliderThumb)
    VELTO_SKIN_PROPERTY(verticalSlider, m_verticalSlider)
    VELTO_SKIN_PROPERTY(verticalSliderThumb, m_verticalSliderThumb)
    VELTO_SKIN_PROPERTY(horizontalScrollbar, m_horizontalScrollbar)
    VELTO_SKIN_PROPERTY(horizontalScrollbarThumb, m_horizontalScrollbarThumb)
    VELTO_SKIN_PROPERTY(horizontalScrollbarLeftButton, m_horizontalScrollbarLeftButton)
    VELTO_SKIN_PROPERTY(horizontalScrollbarRightButton, m_horizontalScrollbarRightButton)
    VELTO_SKIN_PROPERTY(verticalScrollbar, m_verticalScrollbar)
    VELTO_SKIN_PROPERTY(verticalScrollbarThumb, m_verticalScrollbarThumb)
    VELTO_SKIN_PROPERTY(verticalScrollbarUpButton, m_verticalScrollbarUpButton)
    VELTO_SKIN_PROPERTY(verticalScrollbarDownButton, m_verticalScrollbarDownButton)
    VELTO_SKIN_PROPERTY(scrollView, m_ScrollView)
    b.Method<&GUISkin::get_customStyles>("get_customStyles");
    b.Method<&GUISkin::set_customStyles>("set_customStyles");
    b.Method<&GUISkin::get_settings>("get_settings");
    b.Method<&GUISkin::get_error>("get_error");
    b.Method<&GUISkin::FindStyle>("FindStyle");
    b.Method<&GUISkin::GetStyle>("GetStyle");
    b.Method<&GUISkin::MakeCurrent>("MakeCurrent");
    b.Method<&GUISkin::GetEnumerator>("GetEnumerator");
}
#undef VELTO_SKIN_PROPERTY

// GUISkin is registered before its members are described and before its nested Enumerator, whose
// script name "GUISkin/Enumerator" places it inside the skin class.
void RegisterScriptClasses_GUISkin()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterClass<GUISettings, zx::Object>(image, kEngineNamespace, "GUISettings");
    zx::RegisterClass<GUISkin, ScriptableObject>(image, kEngineNamespace, "GUISkin");
    DescribeMembersOf<GUISkin>();
    zx::RegisterClass<GUISkin::Enumerator, zx::Object>(image, kEngineNamespace, "GUISkin/Enumerator");
    // Opens a builder on the class of GUIStyle, which this function does not register, to add the
    // one conversion method defined in this file.
    zx::ClassBuilder<GUIStyle> style(zx::ClassOf<GUIStyle>(), 0);
    style.Method<&GUIStyle::op_Implicit>("op_Implicit");
}
} // namespace api

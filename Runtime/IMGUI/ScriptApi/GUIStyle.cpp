// The script GUIStyle and GUIStyleState handles: stubs of their internal calls, the lazily made state and
// offset handles, drawing and measuring routed to the native style.
#include "Runtime/IMGUI/ScriptApi/GUIStyle.h"

#include <cmath>
#include <string>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// Each of these names an internal call by its full script signature. The function pointer type
// given to Get at the call site has to agree with that signature; the compiler cannot check one
// against the other, so change both together.
ScriptCall s_StateInit("VeltoEngine.GUIStyleState::Init()");
ScriptCall s_StateCleanup("VeltoEngine.GUIStyleState::Cleanup()");
ScriptCall s_StateSetBackground("VeltoEngine.GUIStyleState::SetBackgroundInternal(VeltoEngine.Texture2D)");
ScriptCall s_StateGetBackground("VeltoEngine.GUIStyleState::GetBackgroundInternal()");
// Takes the colour by reference, as the & in the signature shows, so the stub passes the address
// of a Color rather than its value.
ScriptCall s_StateSetTextColor("VeltoEngine.GUIStyleState::INTERNAL_set_textColor(VeltoEngine.Color&)");

// Calls without a System.IntPtr target are made on the script object, which the stubs pass as the
// first argument. The later ones with System.IntPtr take the address of the native style instead.
ScriptCall s_StyleInit("VeltoEngine.GUIStyle::Init()");
ScriptCall s_StyleInitCopy("VeltoEngine.GUIStyle::InitCopy(VeltoEngine.GUIStyle)");
ScriptCall s_StyleCleanup("VeltoEngine.GUIStyle::Cleanup()");
ScriptCall s_GetName("VeltoEngine.GUIStyle::get_name()");
ScriptCall s_SetName("VeltoEngine.GUIStyle::set_name(System.String)");
ScriptCall s_GetStyleStatePtr("VeltoEngine.GUIStyle::GetStyleStatePtr(System.Int32)");
ScriptCall s_GetRectOffsetPtr("VeltoEngine.GUIStyle::GetRectOffsetPtr(System.Int32)");
ScriptCall s_GetImagePosition("VeltoEngine.GUIStyle::get_imagePosition()");
ScriptCall s_SetAlignment("VeltoEngine.GUIStyle::set_alignment(VeltoEngine.TextAnchor)");
ScriptCall s_GetWordWrap("VeltoEngine.GUIStyle::get_wordWrap()");
ScriptCall s_SetWordWrap("VeltoEngine.GUIStyle::set_wordWrap(System.Boolean)");
ScriptCall s_SetContentOffset("VeltoEngine.GUIStyle::INTERNAL_set_contentOffset(VeltoEngine.Vector2&)");
ScriptCall s_GetFixedWidth("VeltoEngine.GUIStyle::get_fixedWidth()");
ScriptCall s_GetFixedHeight("VeltoEngine.GUIStyle::get_fixedHeight()");
ScriptCall s_GetStretchWidth("VeltoEngine.GUIStyle::get_stretchWidth()");
ScriptCall s_SetStretchWidth("VeltoEngine.GUIStyle::set_stretchWidth(System.Boolean)");
ScriptCall s_GetStretchHeight("VeltoEngine.GUIStyle::get_stretchHeight()");
ScriptCall s_SetStretchHeight("VeltoEngine.GUIStyle::set_stretchHeight(System.Boolean)");
ScriptCall s_SetFontSize("VeltoEngine.GUIStyle::set_fontSize(System.Int32)");
ScriptCall s_SetFontStyle("VeltoEngine.GUIStyle::set_fontStyle(VeltoEngine.FontStyle)");
ScriptCall s_GetFontInternal("VeltoEngine.GUIStyle::GetFontInternal()");
ScriptCall s_GetLineHeight("VeltoEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)");
ScriptCall s_SetDefaultFont("VeltoEngine.GUIStyle::SetDefaultFont(VeltoEngine.Font)");
// The native style is not a separate argument here: its address travels inside the
// Internal_DrawArguments structure.
ScriptCall s_Draw("VeltoEngine.GUIStyle::Internal_Draw(VeltoEngine.GUIContent,VeltoEngine.Internal_DrawArguments&)");
ScriptCall s_Draw2("VeltoEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,VeltoEngine.Rect&,"
                   "VeltoEngine.GUIContent,System.Int32,System.Boolean)");
ScriptCall s_CursorPosition("VeltoEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,"
                            "VeltoEngine.Rect&,VeltoEngine.GUIContent,System.Int32,VeltoEngine.Vector2&)");
ScriptCall s_CalcSize("VeltoEngine.GUIStyle::Internal_CalcSize(System.IntPtr,VeltoEngine.GUIContent,VeltoEngine.Vector2&)");
ScriptCall s_CalcHeight("VeltoEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,VeltoEngine.GUIContent,System.Single)");
ScriptCall s_CalcMinMaxWidth("VeltoEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,VeltoEngine.GUIContent,"
                             "System.Single&,System.Single&)");

// Turns a native pointer into the integer form that calls with a System.IntPtr parameter take.
intptr_t Address(const void* p)
{
    return reinterpret_cast<intptr_t>(p);
}
} // namespace

// ---- GUIStyleState ----

void GUIStyleState::Ctor(zx::Ref<zx::Object> sourceStyle, intptr_t source)
{
    // Wraps a state that lives inside a style. The source reference ties the handle to that style
    // and is also what Finalize tests to decide who owns the native state.
    m_SourceStyle = sourceStyle;
    m_Ptr = reinterpret_cast<void*>(source);
    // Has to follow the assignment of m_Ptr: the call is given nothing but this object to find the
    // native state by.
    m_BackgroundInternal = GetBackgroundInternal();
}

// Init and Cleanup make and release the native side of a state that stands on its own; a state
// inside a style must not go through Cleanup.
void GUIStyleState::Init() { s_StateInit.Get<void (*)(Obj)>()(this); }
void GUIStyleState::Cleanup() { s_StateCleanup.Get<void (*)(Obj)>()(this); }

void GUIStyleState::Finalize()
{
    // A state inside a style belongs to the style.
    if (!m_SourceStyle)
        Cleanup();
}

// Writes the native state and then keeps the same object in m_BackgroundInternal, so the script
// side holds a reference to the texture in use. Calling SetBackgroundInternal alone would leave
// that field on the old texture.
void GUIStyleState::set_background(zx::Ref<zx::Object> value)
{
    SetBackgroundInternal(value);
    m_BackgroundInternal = value;
}

// The colour is not mirrored in a field here, unlike the background: it goes straight to the
// native state.
void GUIStyleState::INTERNAL_set_textColor(Color& value) { s_StateSetTextColor.Get<void (*)(Obj, Color&)>()(this, value); }

// The native side returns a bare object pointer, which RefFrom wraps in a reference.
zx::Ref<zx::Object> GUIStyleState::GetBackgroundInternal()
{
    return RefFrom<zx::Object>(s_StateGetBackground.Get<Obj (*)(Obj)>()(this));
}

void GUIStyleState::SetBackgroundInternal(zx::Ref<zx::Object> value)
{
    s_StateSetBackground.Get<void (*)(Obj, Obj)>()(this, value.Get());
}

// Registers the state's members. Methods marked WrapperlessIcall are the direct stubs of internal
// calls; the unmarked ones add work on the script side.
void GUIStyleState::Describe(zx::ClassBuilder<GUIStyleState>& b)
{
    b.Field("m_Ptr", &GUIStyleState::m_Ptr).Attribute<NotRenamedAttribute>();
    b.Field("m_SourceStyle", &GUIStyleState::m_SourceStyle);
    b.Field("m_BackgroundInternal", &GUIStyleState::m_BackgroundInternal);
    // Two constructors share the name ".ctor", and the casts select the overload. The one that
    // wraps a state inside a style is private to scripts.
    b.Method<static_cast<void (GUIStyleState::*)()>(&GUIStyleState::Ctor)>(".ctor");
    b.Method<static_cast<void (GUIStyleState::*)(zx::Ref<zx::Object>, intptr_t)>(&GUIStyleState::Ctor)>(".ctor")
        .Private();
    b.Method<&GUIStyleState::Init>("Init").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyleState::Cleanup>("Cleanup").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyleState::get_background>("get_background");
    b.Method<&GUIStyleState::set_background>("set_background");
    b.Method<&GUIStyleState::set_textColor>("set_textColor");
    b.Method<&GUIStyleState::INTERNAL_set_textColor>("INTERNAL_set_textColor").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyleState::RefreshAssetReference>("RefreshAssetReference");
    b.Method<&GUIStyleState::GetBackgroundInternal>("GetBackgroundInternal").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyleState::SetBackgroundInternal>("SetBackgroundInternal").Private().Attribute<WrapperlessIcall>();
    // Runs Finalize when the script object is collected, which frees the native state of a
    // stand-alone handle.
    b.Finalizer<&GUIStyleState::Finalize>();
}

// ---- GUIStyle ----

void GUIStyle::Init() { s_StyleInit.Get<void (*)(Obj)>()(this); }
void GUIStyle::InitCopy(zx::Ref<GUIStyle> other) { s_StyleInitCopy.Get<void (*)(Obj, Obj)>()(this, other.Get()); }
void GUIStyle::Cleanup() { s_StyleCleanup.Get<void (*)(Obj)>()(this); }
// The name is kept by the native style, so each read is an internal call that wraps the returned
// string.
zx::Ref<zx::String> GUIStyle::get_name() { return RefFrom<zx::String>(s_GetName.Get<Obj (*)(Obj)>()(this)); }
// Renaming a style does not move it in a skin's cache: the entry keeps its old key until the skin
// rebuilds.
void GUIStyle::set_name(zx::Ref<zx::String> value) { s_SetName.Get<void (*)(Obj, zx::String*)>()(this, value.Get()); }

// Gives the address of one state inside the native style. The result is valid as long as the style
// is, which is why StateAt stores the style in the handle it makes.
intptr_t GUIStyle::GetStyleStatePtr(int32_t index)
{
    return s_GetStyleStatePtr.Get<intptr_t (*)(Obj, int32_t)>()(this, index);
}

intptr_t GUIStyle::GetRectOffsetPtr(int32_t index)
{
    return s_GetRectOffsetPtr.Get<intptr_t (*)(Obj, int32_t)>()(this, index);
}

// Makes the handle for one state on first use and keeps it in `slot`, so repeated reads return the
// same object. The index matters only when the handle is made; a slot must therefore be paired
// with the same index at every call.
zx::Ref<GUIStyleState> GUIStyle::StateAt(zx::Ref<GUIStyleState>& slot, int32_t index)
{
    // Passing this style as the source selects the constructor for borrowed states, so the
    // handle's finalizer does not release memory that belongs to the style.
    if (!slot)
        slot = zx::New<GUIStyleState>(zx::Ref<zx::Object>(this), GetStyleStatePtr(index));
    return slot;
}

// The counterpart of StateAt for rectangle offsets, with the same rule: one slot, one index. The
// offset handle is likewise given this style as its source.
zx::Ref<RectOffset> GUIStyle::OffsetAt(zx::Ref<RectOffset>& slot, int32_t index)
{
    if (!slot)
        slot = zx::New<RectOffset>(zx::Ref<zx::Object>(this), GetRectOffsetPtr(index));
    return slot;
}

// Enumerations cross into native code as 32-bit integers, here and in the setters for alignment
// and font style.
int32_t GUIStyle::get_imagePosition() { return s_GetImagePosition.Get<int32_t (*)(Obj)>()(this); }
void GUIStyle::set_alignment(int32_t value) { s_SetAlignment.Get<void (*)(Obj, int32_t)>()(this, value); }
bool GUIStyle::get_wordWrap() { return s_GetWordWrap.Get<bool (*)(Obj)>()(this); }
void GUIStyle::set_wordWrap(bool value) { s_SetWordWrap.Get<void (*)(Obj, bool)>()(this, value); }
// The vector goes by reference to match the Vector2& in the call's signature.
void GUIStyle::INTERNAL_set_contentOffset(Vector2& value) { s_SetContentOffset.Get<void (*)(Obj, Vector2&)>()(this, value); }
float GUIStyle::get_fixedWidth() { return s_GetFixedWidth.Get<float (*)(Obj)>()(this); }
float GUIStyle::get_fixedHeight() { return s_GetFixedHeight.Get<float (*)(Obj)>()(this); }
bool GUIStyle::get_stretchWidth() { return s_GetStretchWidth.Get<bool (*)(Obj)>()(this); }
void GUIStyle::set_stretchWidth(bool value) { s_SetStretchWidth.Get<void (*)(Obj, bool)>()(this, value); }
bool GUIStyle::get_stretchHeight() { return s_GetStretchHeight.Get<bool (*)(Obj)>()(this); }
void GUIStyle::set_stretchHeight(bool value) { s_SetStretchHeight.Get<void (*)(Obj, bool)>()(this, value); }
void GUIStyle::set_fontSize(int32_t value) { s_SetFontSize.Get<void (*)(Obj, int32_t)>()(this, value); }
void GUIStyle::set_fontStyle(int32_t value) { s_SetFontStyle.Get<void (*)(Obj, int32_t)>()(this, value); }
// Works on the address it is given and not on this object, so the caller passes m_Ptr.
float GUIStyle::Internal_GetLineHeight(intptr_t target) { return s_GetLineHeight.Get<float (*)(intptr_t)>()(target); }

// A native height of 12.4 gives 12 and one of 12.5 gives 13. Internal_GetLineHeight returns the
// unrounded value.
float GUIStyle::get_lineHeight()
{
    // Whole pixels, halves away from zero.
    return std::round(Internal_GetLineHeight(Address(m_Ptr)));
}

// Tells whether the height has to be measured again when the width changes. A fixed height of 20
// gives false whatever the other settings; a fixed height of 0 with word wrap on and image
// position 0 gives true.
bool GUIStyle::get_isHeightDependantOnWidth()
{
    // A fixed height of exactly 0 counts as not fixed. The tests stop at the first one that fails,
    // so a style with a fixed height costs a single internal call.
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != 2;
}

// Asks the native style for its font; CreateObjectReferences stores the result in m_FontInternal.
zx::Ref<zx::Object> GUIStyle::GetFontInternal() { return RefFrom<zx::Object>(s_GetFontInternal.Get<Obj (*)(Obj)>()(this)); }

// Takes script references to the assets that the native style uses, the font and the state
// backgrounds. GUISkin::OnEnable calls it for the styles in its cache.
void GUIStyle::CreateObjectReferences()
{
    m_FontInternal = GetFontInternal();
    // The getters make any handle that does not exist yet, so all eight states are present after
    // this call and none of the references in the loop is null.
    zx::Ref<GUIStyleState> states[] = {get_normal(),   get_hover(),   get_active(),   get_focused(),
                                       get_onNormal(), get_onHover(), get_onActive(), get_onFocused()};
    for (zx::Ref<GUIStyleState>& state : states)
        state->RefreshAssetReference();
}

// Sets one default for all styles rather than a property of a single one. GUISkin calls it when a
// skin becomes current and when the font of the current skin changes.
void GUIStyle::SetDefaultFont(zx::Ref<zx::Object> font) { s_SetDefaultFont.Get<void (*)(Obj)>()(font.Get()); }

// The overload for a control: it passes the control id and the on flag and leaves the hover,
// active and focus flags out, in contrast to the overload below.
void GUIStyle::Draw(Rect position, zx::Ref<zx::Object> content, int32_t controlID, bool on)
{
    // Null content is logged and nothing is drawn; the caller gets no exception.
    if (!content)
    {
        Debug::LogError(zx::Str("Style.Draw may not be called with GUIContent that is null."));
        return;
    }
    // `position` is this function's own copy, so the caller's rectangle stays as it was even
    // though the call takes a reference.
    INTERNAL_CALL_Internal_Draw2(Address(m_Ptr), position, content, controlID, on);
}

// The overload for callers that decide the look themselves: hover, active, on and keyboard focus
// are given explicitly and no control id is involved.
void GUIStyle::Draw(Rect position, zx::Ref<zx::Object> content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus)
{
    // The initialisers follow the field order of Internal_DrawArguments: target address,
    // rectangle, then the four flags. The flags are stored as integers, so hover on with the rest
    // off becomes 1, 0, 0, 0.
    Internal_DrawArguments arguments{Address(m_Ptr), position, isHover ? 1 : 0, isActive ? 1 : 0, on ? 1 : 0,
                                     hasKeyboardFocus ? 1 : 0};
    Internal_Draw(content, arguments);
}

// The arguments go by reference, so the native side reads the structure built by Draw in place.
void GUIStyle::Internal_Draw(zx::Ref<zx::Object> content, Internal_DrawArguments& arguments)
{
    s_Draw.Get<void (*)(Obj, Internal_DrawArguments&)>()(content.Get(), arguments);
}

// The reference to the rectangle must stay valid for the length of the call; Draw passes its own
// parameter.
void GUIStyle::INTERNAL_CALL_Internal_Draw2(intptr_t style, Rect& position, zx::Ref<zx::Object> content,
                                            int32_t controlID, bool on)
{
    s_Draw2.Get<void (*)(intptr_t, Rect&, Obj, int32_t, bool)>()(style, position, content.Get(), controlID, on);
}

// The pixel position comes back through the last reference argument and is then returned by value,
// so scripts need no out parameter.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, zx::Ref<zx::Object> content, int32_t cursorStringIndex)
{
    Vector2 result;
    INTERNAL_CALL_Internal_GetCursorPixelPosition(Address(m_Ptr), position, content, cursorStringIndex, result);
    return result;
}

void GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(intptr_t target, Rect& position,
                                                             zx::Ref<zx::Object> content, int32_t cursorStringIndex,
                                                             Vector2& result)
{
    // The argument order repeats the signature string of s_CursorPosition: style address,
    // rectangle, content, string index, result.
    s_CursorPosition.Get<void (*)(intptr_t, Rect&, Obj, int32_t, Vector2&)>()(target, position, content.Get(),
                                                                              cursorStringIndex, result);
}

// Measures content with no width given. Where the height depends on the width, as
// get_isHeightDependantOnWidth reports, CalcHeight is the call that takes the width into account.
Vector2 GUIStyle::CalcSize(zx::Ref<zx::Object> content)
{
    Vector2 result;
    Internal_CalcSize(Address(m_Ptr), content, result);
    return result;
}

// The size is written into `result`; the call itself returns nothing.
void GUIStyle::Internal_CalcSize(intptr_t target, zx::Ref<zx::Object> content, Vector2& result)
{
    s_CalcSize.Get<void (*)(intptr_t, Obj, Vector2&)>()(target, content.Get(), result);
}

// Measures the height for one given width, so the result has to be asked for again when that width
// changes.
float GUIStyle::CalcHeight(zx::Ref<zx::Object> content, float width)
{
    return Internal_CalcHeight(Address(m_Ptr), content, width);
}

float GUIStyle::Internal_CalcHeight(intptr_t target, zx::Ref<zx::Object> content, float width)
{
    return s_CalcHeight.Get<float (*)(intptr_t, Obj, float)>()(target, content.Get(), width);
}

// Both widths are outputs, written through the references by the native call; the content is
// measured once for the two of them.
void GUIStyle::CalcMinMaxWidth(zx::Ref<zx::Object> content, float& minWidth, float& maxWidth)
{
    Internal_CalcMinMaxWidth(Address(m_Ptr), content, minWidth, maxWidth);
}

void GUIStyle::Internal_CalcMinMaxWidth(intptr_t target, zx::Ref<zx::Object> content, float& minWidth,
                                        float& maxWidth)
{
    // The two float references match the System.Single& pair at the end of the signature, minimum
    // first.
    s_CalcMinMaxWidth.Get<void (*)(intptr_t, Obj, float&, float&)>()(target, content.Get(), minWidth, maxWidth);
}

// One shared style, made on first use. A change to the returned object is seen by everybody who
// uses it, so make a new style to customise.
zx::Ref<GUIStyle> GUIStyle::get_none()
{
    if (!s_None)
        s_None = zx::New<GUIStyle>();
    return s_None;
}

// The built-in box style of a skin, which BuildStyleCache names "box", prints as GUIStyle 'box'.
zx::Ref<zx::String> GUIStyle::ToString()
{
    return zx::Str("GUIStyle '" + zx::ToUtf8(get_name()) + "'");
}

// Registers the fields, constructors and property methods. Drawing and measuring are in
// DescribeMembers, and the conversion from a string is added with the skin classes.
void GUIStyle::Describe(zx::ClassBuilder<GUIStyle>& b)
{
    b.Field("m_Ptr", &GUIStyle::m_Ptr).Attribute<NotRenamedAttribute>();
    // The handles for states and offsets are registered under their own names without
    // SerializeField; they are filled on demand by StateAt and OffsetAt.
    b.Field("m_Normal", &GUIStyle::m_Normal);
    b.Field("m_Hover", &GUIStyle::m_Hover);
    b.Field("m_Active", &GUIStyle::m_Active);
    b.Field("m_Focused", &GUIStyle::m_Focused);
    b.Field("m_OnNormal", &GUIStyle::m_OnNormal);
    b.Field("m_OnHover", &GUIStyle::m_OnHover);
    b.Field("m_OnActive", &GUIStyle::m_OnActive);
    b.Field("m_OnFocused", &GUIStyle::m_OnFocused);
    b.Field("m_Border", &GUIStyle::m_Border);
    b.Field("m_Padding", &GUIStyle::m_Padding);
    b.Field("m_Margin", &GUIStyle::m_Margin);
    b.Field("m_Overflow", &GUIStyle::m_Overflow);
    b.Field("m_FontInternal", &GUIStyle::m_FontInternal);
    b.Static("showKeyboardFocus", &GUIStyle::showKeyboardFocus);
    b.Static("s_None", &GUIStyle::s_None);
    // The casts tell the plain constructor from the one that takes another style, as both are
    // registered as ".ctor".
    b.Method<static_cast<void (GUIStyle::*)()>(&GUIStyle::Ctor)>(".ctor");
    b.Method<static_cast<void (GUIStyle::*)(zx::Ref<GUIStyle>)>(&GUIStyle::Ctor)>(".ctor");
    b.Method<&GUIStyle::Init>("Init").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::InitCopy>("InitCopy").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::Cleanup>("Cleanup").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::get_name>("get_name").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::set_name>("set_name").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::get_normal>("get_normal");
    b.Method<&GUIStyle::get_hover>("get_hover");
    b.Method<&GUIStyle::get_active>("get_active");
    b.Method<&GUIStyle::get_focused>("get_focused");
    b.Method<&GUIStyle::get_onNormal>("get_onNormal");
    b.Method<&GUIStyle::get_onHover>("get_onHover");
    b.Method<&GUIStyle::get_onActive>("get_onActive");
    b.Method<&GUIStyle::get_onFocused>("get_onFocused");
    b.Method<&GUIStyle::get_border>("get_border");
    b.Method<&GUIStyle::get_margin>("get_margin");
    b.Method<&GUIStyle::get_padding>("get_padding");
    b.Method<&GUIStyle::get_overflow>("get_overflow");
    b.Method<&GUIStyle::GetStyleStatePtr>("GetStyleStatePtr").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::GetRectOffsetPtr>("GetRectOffsetPtr").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::get_imagePosition>("get_imagePosition").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::set_alignment>("set_alignment").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::get_wordWrap>("get_wordWrap").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::set_wordWrap>("set_wordWrap").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::set_contentOffset>("set_contentOffset");
    // The private stub takes the vector by reference; the public set_contentOffset registered
    // above it is the form for scripts.
    b.Method<&GUIStyle::INTERNAL_set_contentOffset>("INTERNAL_set_contentOffset").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::get_fixedWidth>("get_fixedWidth").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::get_fixedHeight>("get_fixedHeight").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::get_stretchWidth>("get_stretchWidth").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::set_stretchWidth>("set_stretchWidth").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::get_stretchHeight>("get_stretchHeight").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::set_stretchHeight>("set_stretchHeight").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::set_fontSize>("set_fontSize").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::set_fontStyle>("set_fontStyle").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::get_lineHeight>("get_lineHeight");
    b.Method<&GUIStyle::Internal_GetLineHeight>("Internal_GetLineHeight").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::get_isHeightDependantOnWidth>("get_isHeightDependantOnWidth");
    b.Method<&GUIStyle::GetFontInternal>("GetFontInternal").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::CreateObjectReferences>("CreateObjectReferences");
    b.Method<&GUIStyle::SetDefaultFont>("SetDefaultFont").Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::get_none>("get_none");
    // Marked virtual because it replaces the ToString that scripts reach through the base object
    // class.
    b.Method<&GUIStyle::ToString>("ToString").Virtual();
    b.Finalizer<&GUIStyle::Finalize>();
}

// Registers the drawing and measuring methods: public entry points with plain parameters, and the
// private stubs they call.
void GUIStyle::DescribeMembers(zx::ClassBuilder<GUIStyle>& b)
{
    using DrawById = void (GUIStyle::*)(Rect, zx::Ref<zx::Object>, int32_t, bool);
    using DrawByIdOff = void (GUIStyle::*)(Rect, zx::Ref<zx::Object>, int32_t);
    using DrawFlags = void (GUIStyle::*)(Rect, zx::Ref<zx::Object>, bool, bool, bool, bool);
    // Three overloads share the name "Draw". The member pointer types above pick one for each
    // line; without the cast, &GUIStyle::Draw would be ambiguous and not compile.
    b.Method<static_cast<DrawByIdOff>(&GUIStyle::Draw)>("Draw");
    b.Method<static_cast<DrawById>(&GUIStyle::Draw)>("Draw");
    b.Method<static_cast<DrawFlags>(&GUIStyle::Draw)>("Draw");
    b.Method<&GUIStyle::Internal_Draw>("Internal_Draw").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::INTERNAL_CALL_Internal_Draw2>("INTERNAL_CALL_Internal_Draw2").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::GetCursorPixelPosition>("GetCursorPixelPosition");
    // The script name must be the full INTERNAL_CALL_ form, since that is the name used in the
    // signature of s_CursorPosition.
    b.Method<&GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition>("INTERNAL_CALL_Internal_GetCursorPixelPosition")
        .Private()
        .Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::CalcSize>("CalcSize");
    b.Method<&GUIStyle::Internal_CalcSize>("Internal_CalcSize").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::CalcHeight>("CalcHeight");
    b.Method<&GUIStyle::Internal_CalcHeight>("Internal_CalcHeight").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUIStyle::CalcMinMaxWidth>("CalcMinMaxWidth");
    b.Method<&GUIStyle::Internal_CalcMinMaxWidth>("Internal_CalcMinMaxWidth").Private().Attribute<WrapperlessIcall>();
}
} // namespace api

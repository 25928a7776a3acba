// Native side of the script RectOffset, GUIStyleState and GUIStyle handles (the style's drawing and measuring
// calls, which need the GUI state, are in Runtime/GUI/ScriptBindings/GUIStyleBindings.cpp).
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

// Script code passes a handle as one object pointer. A wrapper type that the compiler passed in
// some other way would make these functions misread self and the arguments after it, so the build
// stops here instead.
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<RectOffset>>);
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<GUIStyle>>);
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<GUIStyleState>>);

namespace
{
void RectOffset_CUSTOM_Init(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    // The script object owns this allocation until Cleanup. SetPtr replaces the stored pointer
    // without freeing an earlier one, so Init belongs on a handle that holds nothing yet.
    self.SetPtr(VELTO_NEW(RectOffset, kMemDefault)());
}

void RectOffset_CUSTOM_Cleanup(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    // Reads the pointer and not the reference, because null is an expected state here: it is what
    // an earlier Cleanup leaves behind.
    RectOffset* offset = self.GetPtr();
    if (!offset)
        return;
    VELTO_DELETE(offset, kMemDefault);
    // Without this reset a second Cleanup would delete the same object again; with it, the null
    // check above returns early.
    self.SetPtr(nullptr);
}

int RectOffset_Get_Custom_PropLeft(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    return self.GetReference().m_Left;
}

void RectOffset_Set_Custom_PropLeft(ScriptingObjectWithIntPtrField<RectOffset> self, int value)
{
    self.GetReference().m_Left = value;
}

int RectOffset_Get_Custom_PropRight(ScriptingObjectWithIntPtrField<RectOffset> self) { return self.GetReference().m_Right; }
void RectOffset_Set_Custom_PropRight(ScriptingObjectWithIntPtrField<RectOffset> self, int value) { self.GetReference().m_Right = value; }
int RectOffset_Get_Custom_PropTop(ScriptingObjectWithIntPtrField<RectOffset> self) { return self.GetReference().m_Top; }
void RectOffset_Set_Custom_PropTop(ScriptingObjectWithIntPtrField<RectOffset> self, int value) { self.GetReference().m_Top = value; }
int RectOffset_Get_Custom_PropBottom(ScriptingObjectWithIntPtrField<RectOffset> self) { return self.GetReference().m_Bottom; }
void RectOffset_Set_Custom_PropBottom(ScriptingObjectWithIntPtrField<RectOffset> self, int value)
{
    self.GetReference().m_Bottom = value;
}

int RectOffset_Get_Custom_PropHorizontal(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    const RectOffset& offset = self.GetReference();
    // Computed on each read, so it can't disagree with the two sides: left 4 and right 6 give 10.
    return offset.m_Left + offset.m_Right;
}

int RectOffset_Get_Custom_PropVertical(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    const RectOffset& offset = self.GetReference();
    return offset.m_Top + offset.m_Bottom;
}

Rectf RectOffset_CUSTOM_INTERNAL_CALL_Add(ScriptingObjectWithIntPtrField<RectOffset> self, const Rectf& rect)
{
    // Grows the rectangle outwards. With left 4, right 6, top 2 and bottom 3, the rectangle (10,
    // 20, 100, 50) becomes (6, 18, 110, 55): the origin moves by left and top, while the size
    // grows by the sums of both sides.
    const RectOffset& o = self.GetReference();
    return Rectf(rect.x - float(o.m_Left), rect.y - float(o.m_Top), rect.width + float(o.m_Left + o.m_Right),
                 rect.height + float(o.m_Top + o.m_Bottom));
}

Rectf RectOffset_CUSTOM_INTERNAL_CALL_Remove(ScriptingObjectWithIntPtrField<RectOffset> self, const Rectf& rect)
{
    // The reverse of Add: the same offsets turn (10, 20, 100, 50) into (14, 22, 90, 45). Nothing
    // is clamped, so a width of 5 with 10 to remove comes out as -5.
    const RectOffset& o = self.GetReference();
    return Rectf(rect.x + float(o.m_Left), rect.y + float(o.m_Top), rect.width - float(o.m_Left + o.m_Right),
                 rect.height - float(o.m_Top + o.m_Bottom));
}
void GUIStyle_CUSTOM_Init(ScriptingObjectWithIntPtrField<GUIStyle> self)
{
    self.SetPtr(VELTO_NEW(GUIStyle, kMemDefault)());
}

void GUIStyle_CUSTOM_Cleanup(ScriptingObjectWithIntPtrField<GUIStyle> self)
{
    GUIStyle* style = self.GetPtr();
    if (!style)
        return;
    // Deletes the states and offsets along with the style, as they are members of it. Pointers
    // obtained from GetStyleStatePtr or GetRectOffsetPtr are invalid from here on.
    VELTO_DELETE(style, kMemDefault);
    self.SetPtr(nullptr);
}

ScriptingStringPtr GUIStyle_Get_Custom_PropName(ScriptingObjectWithIntPtrField<GUIStyle> self)
{
    // Makes a script string on each read, so repeated reads in a loop allocate repeatedly.
    return scripting_string_new(self.GetReference().m_Name);
}

void GUIStyle_Set_Custom_PropName(ScriptingObjectWithIntPtrField<GUIStyle> self, ICallString value)
{
    self.GetReference().m_Name = value.AsUTF8();
}

using StyleSelf = ScriptingObjectWithIntPtrField<GUIStyle>;
using StateSelf = ScriptingObjectWithIntPtrField<GUIStyleState>;

void GUIStyle_CUSTOM_InitCopy(StyleSelf self, StyleSelf other)
{
    // Copy-constructs a separate native style, so self and other each own one and each needs its
    // own Cleanup.
    self.SetPtr(VELTO_NEW(GUIStyle, kMemDefault)(other.GetReference()));
}

// Returns the address of a member inside the style, not a new object. It is valid while the style
// lives, and must not be passed to the state's Cleanup, which would delete memory that was not
// allocated on its own.
intptr_t GUIStyle_CUSTOM_GetStyleStatePtr(StyleSelf self, int index)
{
    GUIStyle& style = self.GetReference();
    // The index is a contract with the callers: 0 to 3 are the plain states and adding 4 gives the
    // "on" variant, so 1 is hover and 5 is hover while on.
    GUIStyleState* states[] = {&style.m_Normal,   &style.m_Hover,   &style.m_Active,   &style.m_Focused,
                               &style.m_OnNormal, &style.m_OnHover, &style.m_OnActive, &style.m_OnFocused};
    // An index outside 0 to 7 gives 0, a null pointer for the script side, without reading past
    // the table.
    return index >= 0 && index < 8 ? reinterpret_cast<intptr_t>(states[index]) : 0;
}

intptr_t GUIStyle_CUSTOM_GetRectOffsetPtr(StyleSelf self, int index)
{
    GUIStyle& style = self.GetReference();
    // The order fixes the index: 0 border, 1 margin, 2 padding, 3 overflow. As with the states,
    // the result points into the style, which stays the owner.
    RectOffset* offsets[] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    return index >= 0 && index < 4 ? reinterpret_cast<intptr_t>(offsets[index]) : 0;
}

int GUIStyle_Get_Custom_PropImagePosition(StyleSelf self) { return self.GetReference().m_ImagePosition; }
// Stored as the plain integer it arrives as, with no range check.
void GUIStyle_Set_Custom_PropAlignment(StyleSelf self, int value) { self.GetReference().m_Alignment = value; }
ScriptingBool GUIStyle_Get_Custom_PropWordWrap(StyleSelf self) { return self.GetReference().m_WordWrap; }
// The comparison turns any nonzero script value into true before it is stored.
void GUIStyle_Set_Custom_PropWordWrap(StyleSelf self, ScriptingBool value) { self.GetReference().m_WordWrap = value != 0; }
void GUIStyle_CUSTOM_INTERNAL_set_contentOffset(StyleSelf self, const Vector2f& value)
{
    self.GetReference().m_ContentOffset = value;
}
float GUIStyle_Get_Custom_PropFixedWidth(StyleSelf self) { return self.GetReference().m_FixedWidth; }
float GUIStyle_Get_Custom_PropFixedHeight(StyleSelf self) { return self.GetReference().m_FixedHeight; }
ScriptingBool GUIStyle_Get_Custom_PropStretchWidth(StyleSelf self) { return self.GetReference().m_StretchWidth; }
void GUIStyle_Set_Custom_PropStretchWidth(StyleSelf self, ScriptingBool value)
{
    self.GetReference().m_StretchWidth = value != 0;
}
ScriptingBool GUIStyle_Get_Custom_PropStretchHeight(StyleSelf self) { return self.GetReference().m_StretchHeight; }
void GUIStyle_Set_Custom_PropStretchHeight(StyleSelf self, ScriptingBool value)
{
    self.GetReference().m_StretchHeight = value != 0;
}
void GUIStyle_Set_Custom_PropFontSize(StyleSelf self, int value) { self.GetReference().m_FontSize = value; }
void GUIStyle_Set_Custom_PropFontStyle(StyleSelf self, int value) { self.GetReference().m_FontStyle = value; }

ScriptingObjectPtr GUIStyle_CUSTOM_GetFontInternal(StyleSelf self)
{
    // The stored font reference is resolved on each read, so the result reflects whether the font
    // can still be found at that moment.
    return Scripting::ScriptingWrapperFor(self.GetReference().m_Font.Resolve());
}

void GUIStyleState_CUSTOM_Init(StateSelf self)
{
    self.SetPtr(VELTO_NEW(GUIStyleState, kMemDefault)());
}

void GUIStyleState_CUSTOM_Cleanup(StateSelf self)
{
    // For states made by Init. A state inside a style goes away with the style and doesn't pass
    // through here.
    GUIStyleState* state = self.GetPtr();
    if (!state)
        return;
    VELTO_DELETE(state, kMemDefault);
    self.SetPtr(nullptr);
}

void GUIStyleState_CUSTOM_SetBackgroundInternal(StateSelf self, ScriptingObjectOfType<Texture2D> texture)
{
    // A destroyed texture is stored as none.
    self.GetReference().m_Background = PPtr<Texture2D>::FromInstanceID(texture.GetInstanceID());
    // The reference is stored first and then resolved as a test. If its ID leads to no object, an
    // empty reference replaces it, so a dead ID doesn't stay in the style.
    if (self.GetReference().m_Background.Resolve() == nullptr)
        self.GetReference().m_Background = PPtr<Texture2D>();
}

ScriptingObjectPtr GUIStyleState_CUSTOM_GetBackgroundInternal(StateSelf self)
{
    return Scripting::ScriptingWrapperFor(self.GetReference().m_Background.Resolve());
}

void GUIStyleState_CUSTOM_INTERNAL_set_textColor(StateSelf self, const ColorRGBAf& value)
{
    self.GetReference().m_TextColor = value;
}
} // namespace

// The included list is a series of INTERNAL_CALL entries, and this definition decides what each
// one expands to. It is included in this source file because the functions above are in an unnamed
// namespace and can't be named from another one.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/IMGUI/ScriptBindings/IMGUIInternalCalls.inc"
#undef INTERNAL_CALL

// GUI: the fixed-position controls. Labels, buttons and windows go to the native controls; the box, the touch
// text fields, the selection grid, texture drawing, groups and the window delegate are done here.
#include "Runtime/GUI/ScriptApi/GUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/GUI/ScriptApi/GUILayout.h"
#include "Runtime/GUI/ScriptApi/UserAuthorizationDialog.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"
#include "Runtime/IMGUI/ScriptApi/RectOffset.h"
#include "Runtime/IMGUI/ScriptApi/TextEditor.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// Draws and runs immediate-mode controls: every call looks at the current event and decides from
// its type whether to take input, paint or do nothing. Short overloads wrap their text or image in
// a GUIContent, pick a style from the current skin and pass both to a fuller overload, which
// either calls a native slot or does the work itself. State that outlives a call sits in statics
// such as s_Skin and hotTextField, in the hot and keyboard control IDs of GUIUtility, and in a
// TextEditor kept per control ID. Groups and grids push a clip rectangle that has to be popped
// again.
ScriptCall s_GUIGetColor("VeltoEngine.GUI::INTERNAL_get_color(VeltoEngine.Color&)");
ScriptCall s_GUISetColor("VeltoEngine.GUI::INTERNAL_set_color(VeltoEngine.Color&)");
ScriptCall s_GUISetBackgroundColor("VeltoEngine.GUI::INTERNAL_set_backgroundColor(VeltoEngine.Color&)");
ScriptCall s_GUISetChanged("VeltoEngine.GUI::set_changed(System.Boolean)");
ScriptCall s_GUIGetEnabled("VeltoEngine.GUI::get_enabled()");
ScriptCall s_GUISetEnabled("VeltoEngine.GUI::set_enabled(System.Boolean)");
ScriptCall s_GUISetTooltip("VeltoEngine.GUI::Internal_SetTooltip(System.String)");
ScriptCall s_GUIDoLabel("VeltoEngine.GUI::INTERNAL_CALL_DoLabel(VeltoEngine.Rect&,VeltoEngine.GUIContent,System.IntPtr)");
ScriptCall s_GUIBlendMaterial("VeltoEngine.GUI::get_blendMaterial()");
ScriptCall s_GUIBlitMaterial("VeltoEngine.GUI::get_blitMaterial()");
ScriptCall s_GUIDoButton(
    "VeltoEngine.GUI::INTERNAL_CALL_DoButton(VeltoEngine.Rect&,VeltoEngine.GUIContent,System.IntPtr)");
ScriptCall s_GUISetNextControlName("VeltoEngine.GUI::SetNextControlName(System.String)");
ScriptCall s_GUIFocusControl("VeltoEngine.GUI::FocusControl(System.String)");
// The function type given to Get must agree with this signature by hand, since the text is not
// checked against it: a by-reference struct becomes Rect&, an object reference a raw Obj,
// System.Int32 an int32_t. The final Rect& carries the result back.
ScriptCall s_GUIDoWindow("VeltoEngine.GUI::INTERNAL_CALL_DoWindow(System.Int32,VeltoEngine.Rect&,"
                         "VeltoEngine.GUI/WindowFunction,VeltoEngine.GUIContent,VeltoEngine.GUIStyle,"
                         "VeltoEngine.GUISkin,System.Boolean,VeltoEngine.Rect&)");
ScriptCall s_GUIFocusWindow("VeltoEngine.GUI::FocusWindow(System.Int32)");

// Turns a missing current event into a script exception, so callers can dereference the result
// without testing it.
zx::Ref<Event> CurrentGUIEvent()
{
    zx::Ref<Event> event = Event::get_current();
    if (!event)
        zx::Throw<zx::NullReferenceException>();
    return event;
}

// Only the reference is tested; the native pointer inside is passed on as it is, even if it is
// null. The integer does not keep the style alive, so the caller must hold its reference until the
// native call returns.
intptr_t NativeStyleOf(const zx::Ref<GUIStyle>& style)
{
    if (!style)
        zx::Throw<zx::NullReferenceException>();
    return reinterpret_cast<intptr_t>(style->m_Ptr);
}

// Reads the slot directly, without the CheckOnGUI call that get_skin makes, and throws if no skin
// has been set. The overloads that need a default style rely on this to dereference the skin at
// once.
zx::Ref<GUISkin> CurrentSkinSlotOwner()
{
    if (!GUI::s_Skin)
        zx::Throw<zx::NullReferenceException>();
    return GUI::s_Skin;
}

// x ≤ px < x + width and y ≤ py < y + height.
bool GUIRectContains(const Rect& r, const Vector2& p)
{
    // The half-open edges give a shared border to one neighbour only: with cells 0 to 10 and 10 to
    // 20, a point at x = 10 belongs to the second.
    return p.x >= r.m_XMin && p.x < r.m_XMin + r.m_Width && p.y >= r.m_YMin && p.y < r.m_YMin + r.m_Height;
}

// The nearest whole number, halves away from zero.
float GUIRoundAway(float value)
{
    return std::round(value);
}

// A negative maxLength means no limit, while 0 cuts any text to nothing. Null text and text that
// already fits come back as the same reference. "Hello" with a limit of 3 becomes "Hel".
zx::Ref<zx::String> FirstCharacters(const zx::Ref<zx::String>& text, int32_t maxLength)
{
    if (text && maxLength >= 0 && text->GetLength() > maxLength)
        return text->Substring(0, maxLength);
    return text;
}
} // namespace

// ---- state ----

zx::Ref<GUISkin> GUI::get_skin()
{
    GUIUtility::CheckOnGUI();
    return s_Skin;
}

// A value that fails the engine object's own truth test is replaced by the default skin, so
// passing null resets the skin. If the default is missing too, the slot ends up empty and
// MakeCurrent is skipped; CurrentSkinSlotOwner then throws on the next default-styled control.
void GUI::set_skin(zx::Ref<GUISkin> value)
{
    GUIUtility::CheckOnGUI();
    if (!api::Object::op_Implicit(zx::Ref<api::Object>(value)))
        value = zx::As<GUISkin>(GUIUtility::GetDefaultSkin());
    s_Skin = value;
    if (value)
        value->MakeCurrent();
}

// These accessors keep no copy on this side; each one goes straight to its slot, and colours
// travel by reference in both directions.
void GUI::INTERNAL_get_color(Color& value) { s_GUIGetColor.Get<void (*)(Color&)>()(value); }
void GUI::INTERNAL_set_color(Color& value) { s_GUISetColor.Get<void (*)(Color&)>()(value); }
void GUI::INTERNAL_set_backgroundColor(Color& value) { s_GUISetBackgroundColor.Get<void (*)(Color&)>()(value); }
void GUI::set_changed(bool value) { s_GUISetChanged.Get<void (*)(bool)>()(value); }
bool GUI::get_enabled() { return s_GUIGetEnabled.Get<bool (*)()>()(); }
void GUI::set_enabled(bool value) { s_GUISetEnabled.Get<void (*)(bool)>()(value); }
void GUI::Internal_SetTooltip(zx::Ref<zx::String> value) { s_GUISetTooltip.Get<void (*)(Obj)>()(value.Get()); }
// The native side returns a bare object pointer, which RefFrom turns into a typed reference.
zx::Ref<Material> GUI::get_blendMaterial() { return RefFrom<Material>(s_GUIBlendMaterial.Get<Obj (*)()>()()); }
zx::Ref<Material> GUI::get_blitMaterial() { return RefFrom<Material>(s_GUIBlitMaterial.Get<Obj (*)()>()()); }

// ---- labels, boxes, buttons ----

void GUI::Label(Rect position, zx::Ref<zx::String> text)
{
    Label(position, GUIContent::Temp(text), CurrentSkinSlotOwner()->get_label());
}

void GUI::Label(Rect position, zx::Ref<zx::String> text, zx::Ref<GUIStyle> style)
{
    Label(position, GUIContent::Temp(text), style);
}

// The other Label overloads end here. A null style throws before the native call is made, whereas
// the content is not checked at this level.
void GUI::Label(Rect position, zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style)
{
    DoLabel(position, content, NativeStyleOf(style));
}

void GUI::INTERNAL_CALL_DoLabel(Rect& position, zx::Ref<GUIContent> content, intptr_t style)
{
    s_GUIDoLabel.Get<void (*)(Rect&, Obj, intptr_t)>()(position, content.Get(), style);
}

void GUI::Box(Rect position, zx::Ref<zx::String> text)
{
    Box(position, GUIContent::Temp(text), CurrentSkinSlotOwner()->get_box());
}

void GUI::Box(Rect position, zx::Ref<zx::String> text, zx::Ref<GUIStyle> style)
{
    Box(position, GUIContent::Temp(text), style);
}

void GUI::Box(Rect position, zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    // The ID is requested before the event type is tested, so a box asks for one on every pass and
    // not just when painting. Moving this below the return would make the sequence of IDs
    // requested differ between events.
    const int32_t id = GUIUtility::GetControlID(boxHash, FocusType::Passive);
    if (CurrentGUIEvent()->get_type() != int32_t(EventType::Repaint))
        return;
    // Because this test follows the Repaint filter, a null style goes unnoticed on other events
    // and throws only when the box is painted.
    if (!style)
        zx::Throw<zx::NullReferenceException>();
    style->Draw(position, content, id);
}

bool GUI::Button(Rect position, zx::Ref<zx::String> text)
{
    return Button(position, GUIContent::Temp(text), CurrentSkinSlotOwner()->get_button());
}

bool GUI::Button(Rect position, zx::Ref<Texture> image)
{
    return Button(position, GUIContent::Temp(image), CurrentSkinSlotOwner()->get_button());
}

bool GUI::Button(Rect position, zx::Ref<zx::String> text, zx::Ref<GUIStyle> style)
{
    return Button(position, GUIContent::Temp(text), style);
}

// The other Button overloads end here, and the native control's answer is returned unchanged. As
// with Label, a null style throws before the call.
bool GUI::Button(Rect position, zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style)
{
    return DoButton(position, content, NativeStyleOf(style));
}

bool GUI::INTERNAL_CALL_DoButton(Rect& position, zx::Ref<GUIContent> content, intptr_t style)
{
    return s_GUIDoButton.Get<bool (*)(Rect&, Obj, intptr_t)>()(position, content.Get(), style);
}

void GUI::SetNextControlName(zx::Ref<zx::String> name) { s_GUISetNextControlName.Get<void (*)(Obj)>()(name.Get()); }
void GUI::FocusControl(zx::Ref<zx::String> name) { s_GUIFocusControl.Get<void (*)(Obj)>()(name.Get()); }

// ---- text fields ----

zx::Ref<zx::String> GUI::TextField(Rect position, zx::Ref<zx::String> text, int32_t maxLength)
{
    // The content object carries the text both ways: DoTextField trims it and may replace it with
    // what was typed, and the return statement reads it back. The caller must pass the returned
    // string in again next time, or typed text is lost once the keyboard closes. The null and 0 at
    // the end of the DoTextField call select plain, unmasked text.
    zx::Ref<GUIContent> content = GUIContent::Temp(text);
    const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard, position);
    DoTextField(position, id, content, false, maxLength, get_skin()->get_textField(), nullptr, 0);
    return content->get_text();
}

// Differs from TextField only in the multiline flag and in the skin style it uses.
zx::Ref<zx::String> GUI::TextArea(Rect position, zx::Ref<zx::String> text, int32_t maxLength)
{
    zx::Ref<GUIContent> content = GUIContent::Temp(text);
    const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard, position);
    DoTextField(position, id, content, true, maxLength, get_skin()->get_textArea(), nullptr, 0);
    return content->get_text();
}

// Prepares the per-control editor and then hands over to the touchscreen handler, which does the
// event work. The outcome comes back through content, so a null content is rejected first.
void GUI::DoTextField(Rect position, int32_t id, zx::Ref<GUIContent> content, bool multiline, int32_t maxLength,
                      zx::Ref<GUIStyle> style, zx::Ref<zx::String> secureText, char16_t maskChar)
{
    if (!content)
        zx::Throw<zx::NullReferenceException>();
    // Trimming comes first so that the editor, the on-screen keyboard and the drawing all start
    // from text within the limit.
    content->set_text(FirstCharacters(content->get_text(), maxLength));
    GUIUtility::CheckOnGUI();
    // The editor is looked up by type and control ID, and it has to be the same object from one
    // event to the next: a keyboard stored in it on MouseDown is read back on a later Repaint.
    zx::Ref<TextEditor> editor =
        zx::As<TextEditor>(GUIUtility::GetStateObject(TypeOf<TextEditor>(), id));
    editor->content->set_text(content->get_text());
    editor->SaveBackup();
    // Position, style and the other settings are written again on each call, since the caller may
    // pass different ones every time. They are set before ClampPos and the scroll update run on
    // the editor.
    editor->position = position;
    editor->style = style;
    editor->multiline = multiline;
    editor->controlID = id;
    editor->ClampPos();
    // Only the field with keyboard focus updates its scroll offset, and not during the Layout
    // event.
    if (GUIUtility::get_keyboardControl() == id && CurrentGUIEvent()->get_type() != int32_t(EventType::Layout))
        editor->UpdateScrollOffsetIfNeeded();
    HandleTextFieldEventForTouchscreen(position, id, content, multiline, maxLength, style, secureText, maskChar,
                                       editor);
}

// Works in two halves that meet in editor->keyboardOnScreen: MouseDown opens a keyboard and stores
// it, and Repaint copies its text into content until it reports done. Other event types leave
// everything as it is.
void GUI::HandleTextFieldEventForTouchscreen(Rect position, int32_t id, zx::Ref<GUIContent> content, bool multiline,
                                             int32_t maxLength, zx::Ref<GUIStyle> style,
                                             zx::Ref<zx::String> secureText, char16_t maskChar,
                                             zx::Ref<TextEditor> editor)
{
    zx::Ref<Event> event = CurrentGUIEvent();
    const int32_t type = event->get_type();
    if (type == int32_t(EventType::MouseDown))
    {
        // A press elsewhere returns before any state changes, so a keyboard already open for this
        // field stays attached.
        if (!GUIRectContains(position, event->get_mousePosition()))
            return;
        GUIUtility::set_hotControl(id);
        // hotTextField names the field that last opened a keyboard, with -1 for none. The earlier
        // field's editor drops its keyboard here; otherwise both fields would go on copying text
        // from their own keyboards at each Repaint.
        if (hotTextField != -1 && hotTextField != id)
        {
            zx::Ref<TextEditor> previous =
                zx::As<TextEditor>(GUIUtility::GetStateObject(TypeOf<TextEditor>(), hotTextField));
            previous->keyboardOnScreen = nullptr;
        }
        hotTextField = id;
        if (GUIUtility::get_keyboardControl() != id)
            GUIUtility::set_keyboardControl(id);
        // Whether secureText is null decides two things: which string the keyboard starts with,
        // and whether the last argument, the secure flag, is true.
        editor->keyboardOnScreen = TouchScreenKeyboard::Open(secureText ? secureText : content->get_text(),
                                                             TouchScreenKeyboardType::Default, true, multiline,
                                                             bool(secureText));
        // Consumes the press, so controls handled later in the same pass do not react to it as
        // well.
        event->Use();
    }
    else if (type == int32_t(EventType::Repaint))
    {
        if (editor->keyboardOnScreen)
        {
            // The limit is applied again here because the keyboard's text can be longer than
            // maxLength. This assignment is how typed characters reach the caller.
            content->set_text(FirstCharacters(editor->keyboardOnScreen->get_text(), maxLength));
            // The final text has been copied above, so dropping the keyboard now loses nothing.
            // The changed flag is raised only at this point; while typing goes on, the returned
            // text can differ without it.
            if (editor->keyboardOnScreen->get_done())
            {
                editor->keyboardOnScreen = nullptr;
                set_changed(true);
            }
        }
        // The real text is set aside while the mask is drawn and put back afterwards. Without
        // that, the caller would read the mask characters from content as the field's value.
        zx::Ref<zx::String> text = content->get_text();
        if (secureText)
            content->set_text(PasswordFieldGetStrToShow(secureText, maskChar));
        if (!style)
            zx::Throw<zx::NullReferenceException>();
        style->Draw(position, content, id, false);
        content->set_text(text);
    }
}

// Returns the mask only for Repaint and MouseDown; on other events the password itself comes back.
// A three-character password with '*' gives "***". Null counts as length 0 and gives an empty
// string on the two masked events, but stays null on the rest.
zx::Ref<zx::String> GUI::PasswordFieldGetStrToShow(zx::Ref<zx::String> password, char16_t maskChar)
{
    const int32_t type = CurrentGUIEvent()->get_type();
    if (type != int32_t(EventType::Repaint) && type != int32_t(EventType::MouseDown))
        return password;
    const int32_t length = password ? password->GetLength() : 0;
    return zx::String::FromUtf16(std::u16string(static_cast<size_t>(length), maskChar));
}

// ---- selection grid ----

int32_t GUI::SelectionGrid(Rect position, int32_t selected, zx::Ref<zx::Array<zx::Ref<GUIContent>>> contents,
                           int32_t xCount, zx::Ref<GUIStyle> style)
{
    // A null style falls back to the skin's button. One style then fills all four roles, so first,
    // middle and last cells look alike here.
    if (!style)
        style = CurrentSkinSlotOwner()->get_button();
    return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
}

// Adds up the gaps between the columns of one row. Neighbouring margins overlap, so each gap is
// the larger of the two that face each other. With four columns and all side margins at 4, this
// gives 4 for first to middle, 4 * 1 between the middles and 4 for middle to last, 12 in all.
int32_t GUI::CalcTotalHorizSpacing(int32_t xCount, zx::Ref<GUIStyle>, zx::Ref<GUIStyle> firstStyle,
                                   zx::Ref<GUIStyle> midStyle, zx::Ref<GUIStyle> lastStyle)
{
    // One column has no gaps, and two columns have a single gap that involves no middle style.
    // Both are handled apart because the general sum assumes at least three columns.
    if (xCount < 2)
        return 0;
    if (xCount == 2)
        return std::max(firstStyle->get_margin()->get_right(), lastStyle->get_margin()->get_left());
    const int32_t midLeft = midStyle->get_margin()->get_left(), midRight = midStyle->get_margin()->get_right();
    return std::max(firstStyle->get_margin()->get_right(), midLeft) + std::max(midLeft, midRight) * (xCount - 3) +
           std::max(midRight, lastStyle->get_margin()->get_left());
}

// Lays out count cells from left to right, starting a new row after every xCount cells. Results
// are in the coordinates of position, so input handling passes the outer rectangle and painting
// passes one that starts at 0, 0. A count of 0 gives an empty array.
zx::Ref<zx::Array<Rect>> GUI::CalcMouseRects(Rect position, int32_t count, int32_t xCount, float elemWidth,
                                             float elemHeight, zx::Ref<GUIStyle> style, zx::Ref<GUIStyle> firstStyle,
                                             zx::Ref<GUIStyle> midStyle, zx::Ref<GUIStyle> lastStyle, bool addBorders)
{
    zx::Ref<zx::Array<Rect>> rects = zx::Array<Rect>::New(count);
    zx::Ref<GUIStyle> reference = count < 2 ? style : firstStyle;
    float x = position.m_XMin, y = position.m_YMin;
    int32_t column = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Rect r(x, y, elemWidth, elemHeight);
        if (addBorders)
            r = reference->get_margin()->Add(r);
        // Both edges are rounded and the width is taken from them, so cells that touch still touch
        // after rounding. Cells 33.3 wide with no gap have edges at 0, 33, 67 and 100, giving
        // widths of 33, 34 and 33. Only the horizontal axis is rounded.
        const float left = GUIRoundAway(r.m_XMin);
        r.m_Width = GUIRoundAway(r.m_XMin + r.m_Width) - left;
        r.m_XMin = left;
        rects->Data()[i] = r;
        zx::Ref<GUIStyle> next = i == count - 2 ? lastStyle : midStyle;
        const int32_t gap = std::max(reference->get_margin()->get_right(), next->get_margin()->get_left());
        if (++column < xCount)
        {
            x += elemWidth + float(gap);
        }
        else
        {
            // The row step uses the same larger-of-top-and-bottom margin that DoButtonGrid
            // reserves between rows. The two must change together, or the rows would no longer
            // fill the given height.
            y += elemHeight + float(std::max(style->get_margin()->get_top(), style->get_margin()->get_bottom()));
            x = position.m_XMin;
            column = 0;
        }
    }
    return rects;
}

// Returns the index of the cell under the mouse, or -1. A direct hit wins, and the lowest index
// wins if cells overlap. With findNearest, a point in a gap or outside the grid goes to the
// closest cell instead.
int32_t GUI::GetButtonGridMouseSelection(zx::Ref<zx::Array<Rect>> rects, Vector2 mousePos, bool findNearest)
{
    const int32_t count = rects->GetLength();
    for (int32_t i = 0; i < count; ++i)
        if (GUIRectContains(rects->Data()[i], mousePos))
            return i;
    if (!findNearest)
        return -1;
    // This is compared with squared distances, so a cell about 3162 units away or farther (the
    // square root of 10000000) is not picked and the result stays -1.
    float best = 10000000.0f;
    int32_t found = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const Rect& r = rects->Data()[i];
        // Clamping gives the nearest point of the cell. std::clamp needs its lower bound not to
        // exceed the upper, so cell sizes must not be negative. With cells at 0 to 10 and 14 to
        // 24, a mouse at x = 11 is 1 away from the first when squared and 9 from the second.
        const float cx = std::clamp(mousePos.x, r.m_XMin, r.m_XMin + r.m_Width);
        const float cy = std::clamp(mousePos.y, r.m_YMin, r.m_YMin + r.m_Height);
        const float d = (mousePos.x - cx) * (mousePos.x - cx) + (mousePos.y - cy) * (mousePos.y - cy);
        // The strict comparison lets the earlier cell win a tie: in that same example, x = 12
        // gives 4 for both and picks the first.
        if (d < best)
        {
            best = d;
            found = i;
        }
    }
    return found;
}

// Runs one grid under a single control ID. A press claims the hot control, a release picks the
// cell, and Repaint draws. The selection changes only on release; every other path returns the
// value passed in, so the caller has to store the result.
int32_t GUI::DoButtonGrid(Rect position, int32_t selected, zx::Ref<zx::Array<zx::Ref<GUIContent>>> contents,
                          int32_t xCount, zx::Ref<GUIStyle> style, zx::Ref<GUIStyle> firstStyle,
                          zx::Ref<GUIStyle> midStyle, zx::Ref<GUIStyle> lastStyle)
{
    GUIUtility::CheckOnGUI();
    if (!contents)
        zx::Throw<zx::NullReferenceException>();
    const int32_t count = contents->GetLength();
    // An empty grid returns before a control ID is requested, which also keeps the row count below
    // from becoming a zero divisor.
    if (count == 0)
        return selected;
    // A warning is logged rather than an exception thrown, and the return comes before the
    // division by xCount.
    if (xCount <= 0)
    {
        Debug::LogWarning(zx::Str("You are trying to create a SelectionGrid with zero or less elements to be displayed "
                                  "in the horizontal direction. Set xCount to a positive value."));
        return selected;
    }
    const int32_t id = GUIUtility::GetControlID(buttonGridHash, FocusType::Native, position);
    // Division rounded up: 7 items in 3 columns give 7 / 3 = 2 full rows and one more for the
    // remainder, so 3.
    const int32_t rows = count / xCount + (count % xCount != 0 ? 1 : 0);
    const float horizontalSpacing = float(CalcTotalHorizSpacing(xCount, style, firstStyle, midStyle, lastStyle));
    const float verticalSpacing =
        float(std::max(style->get_margin()->get_top(), style->get_margin()->get_bottom()) * (rows - 1));
    // A fixed size in the style overrides the share of the area. Otherwise the gaps are subtracted
    // first: a width of 320 with 12 of spacing and four columns leaves 308 / 4 = 77 for each cell.
    const float elemWidth = style->get_fixedWidth() != 0 ? style->get_fixedWidth()
                                                         : (position.m_Width - horizontalSpacing) / float(xCount);
    const float elemHeight = style->get_fixedHeight() != 0 ? style->get_fixedHeight()
                                                           : (position.m_Height - verticalSpacing) / float(rows);
    zx::Ref<Event> event = CurrentGUIEvent();
    switch (event->GetTypeForControl(id))
    {
    case int32_t(EventType::MouseDown):
        if (GUIRectContains(position, event->get_mousePosition()))
        {
            zx::Ref<zx::Array<Rect>> rects = CalcMouseRects(position, count, xCount, elemWidth, elemHeight, style,
                                                            firstStyle, midStyle, lastStyle, false);
            // The nearest search lets a press in a gap between cells start a click too. The index
            // found is discarded, since the cell is chosen where the button is released.
            if (GetButtonGridMouseSelection(rects, event->get_mousePosition(), true) != -1)
            {
                GUIUtility::set_hotControl(id);
                event->Use();
            }
        }
        return selected;
    case int32_t(EventType::MouseUp):
        // Only the grid that took the press acts on the release.
        if (GUIUtility::get_hotControl() != id)
            return selected;
        {
            GUIUtility::set_hotControl(0);
            event->Use();
            zx::Ref<zx::Array<Rect>> rects = CalcMouseRects(position, count, xCount, elemWidth, elemHeight, style,
                                                            firstStyle, midStyle, lastStyle, false);
            // The flag is set even if the chosen cell was already selected. The release point
            // decides, so pressing on cell 0 and letting go over cell 2 returns 2, and letting go
            // just outside returns the nearest cell.
            set_changed(true);
            return GetButtonGridMouseSelection(rects, event->get_mousePosition(), true);
        }
    case int32_t(EventType::MouseDrag):
        // While this grid is hot it consumes drags, which keeps them from other controls; the
        // selection does not follow the drag.
        if (GUIUtility::get_hotControl() == id)
            event->Use();
        return selected;
    case int32_t(EventType::Repaint):
        break;
    default:
        return selected;
    }

    // From here on, coordinates are relative to the grid's corner. The returns above all happen
    // before this push, so the single Pop at the end is enough to balance it.
    GUIClip::Push(position, Vector2(), Vector2(), false);
    const Rect local(0, 0, position.m_Width, position.m_Height);
    zx::Ref<zx::Array<Rect>> rects =
        CalcMouseRects(local, count, xCount, elemWidth, elemHeight, style, firstStyle, midStyle, lastStyle, false);
    const bool hot = GUIUtility::get_hotControl() == id;
    // Read again after the push because the cells now start at 0, 0; a position taken earlier
    // would still be in outer coordinates.
    const Vector2 mouse = event->get_mousePosition();
    // While the grid is held down, the nearest cell counts as hovered, which previews what a
    // release would choose. Otherwise only a cell directly under the mouse counts.
    const int32_t over = GetButtonGridMouseSelection(rects, mouse, hot);
    if (GUIRectContains(local, mouse))
        GUIUtility::set_mouseUsed(true);
    const bool enabled = get_enabled();
    const bool noneHot = GUIUtility::get_hotControl() == 0;
    zx::Ref<GUIStyle> selectedStyle;
    for (int32_t i = 0; i < count; ++i)
    {
        // A lone cell takes the plain style. With two or more, the last index is tested before the
        // first, and the rest use the middle style.
        zx::Ref<GUIStyle> cellStyle = count == 1 ? style : i == count - 1 ? lastStyle : i == 0 ? firstStyle : midStyle;
        // The selected cell is left for after the loop, so that it is painted over its neighbours
        // where they overlap.
        if (i == selected)
        {
            selectedStyle = cellStyle;
            continue;
        }
        // Hover is suppressed while another control is hot: if the hot ID is 7 and this grid is 3,
        // both hot and noneHot are false. A disabled grid shows hover only if it is itself hot.
        const bool isHover = i == over && (enabled || hot) && (hot || noneHot);
        cellStyle->Draw(rects->Data()[i], contents->Data()[i], isHover, hot && enabled, false, false);
    }
    // An index outside the range, such as -1, means nothing is selected. The loop has then drawn
    // every cell, and selectedStyle is still null, so this test also guards its use.
    if (selected >= 0 && selected < count)
    {
        const bool isHover = selected == over && (enabled || hot) && (hot || noneHot);
        selectedStyle->Draw(rects->Data()[selected], contents->Data()[selected], isHover, hot, true, false);
    }
    if (over >= 0)
    {
        // A cell without content sets a null tooltip rather than failing here.
        zx::Ref<GUIContent> overContent = contents->Data()[over];
        set_tooltip(overContent ? overContent->get_tooltip() : nullptr);
    }
    GUIClip::Pop();
    return selected;
}

// ---- textures ----

void GUI::DrawTexture(Rect position, zx::Ref<Texture> image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
{
    // Nothing is drawn outside Repaint, and because this comes before the texture check, the
    // warning below is logged only on that event too.
    if (CurrentGUIEvent()->get_type() != int32_t(EventType::Repaint))
        return;
    if (!api::Object::op_Implicit(zx::Ref<api::Object>(image)))
    {
        Debug::LogWarning(zx::Str("null texture passed to GUI.DrawTexture"));
        return;
    }
    // An aspect of 0 asks for the texture's own. The casts keep the fraction: 100 by 200 gives
    // 0.5, where whole-number division would give 0.
    if (imageAspect == 0.0f)
        imageAspect = float(image->get_width()) / float(image->get_height());
    zx::Ref<Material> material = alphaBlend ? get_blendMaterial() : get_blitMaterial();
    const float destAspect = position.m_Width / position.m_Height;
    InternalDrawTextureArguments arguments{};
    switch (scaleMode)
    {
    case ScaleMode::StretchToFill:
        arguments.screenRect = position;
        arguments.sourceRect = Rect(0, 0, 1, 1);
        break;
    // Fills the whole rectangle and trims the texture instead, using source coordinates from 0 to
    // 1. For a 200 by 100 target (aspect 2) and an image aspect of 4, s is 0.5 and the source is
    // (0.25, 0, 0.5, 1), the middle half of the width. A narrower image is trimmed at top and
    // bottom in the same way.
    case ScaleMode::ScaleAndCrop:
        arguments.screenRect = position;
        if (destAspect <= imageAspect)
        {
            const float s = destAspect / imageAspect;
            arguments.sourceRect = Rect(0.5f - 0.5f * s, 0, s, 1);
        }
        else
        {
            const float s = imageAspect / destAspect;
            arguments.sourceRect = Rect(0, (1 - s) * 0.5f, 1, s);
        }
        break;
    // Shows the whole texture and shrinks the target, centred. In a 200 by 100 area at the origin,
    // an image aspect of 4 gives s = 0.5 and a target of (0, 25, 200, 50), while an aspect of 1
    // gives (50, 0, 100, 100).
    case ScaleMode::ScaleToFit:
        arguments.sourceRect = Rect(0, 0, 1, 1);
        if (destAspect <= imageAspect)
        {
            const float s = destAspect / imageAspect;
            arguments.screenRect = Rect(position.m_XMin, position.m_YMin + (1 - s) * position.m_Height * 0.5f,
                                        position.m_Width, s * position.m_Height);
        }
        else
        {
            const float s = imageAspect / destAspect;
            arguments.screenRect = Rect(position.m_XMin + (1 - s) * position.m_Width * 0.5f, position.m_YMin,
                                        s * position.m_Width, position.m_Height);
        }
        break;
    // An unknown mode draws nothing and logs nothing.
    default:
        return;
    }
    arguments.texture = image;
    // The tint is the GUI colour in force at this moment, so set_color has to be called before the
    // texture is drawn.
    arguments.color = Color32(get_color());
    arguments.mat = material;
    Graphics::DrawTexture(arguments);
}

// ---- groups ----

void GUI::BeginGroup(Rect position, zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(beginGroupHash, FocusType::Passive);
    // This compares object identity, not contents. An empty GUIContent that is not the shared none
    // object still enters the block, and so does null.
    if (content.Get() != GUIContent::get_none().Get() || style.Get() != GUIStyle::get_none().Get())
    {
        zx::Ref<Event> event = CurrentGUIEvent();
        if (event->get_type() == int32_t(EventType::Repaint))
        {
            if (!style)
                zx::Throw<zx::NullReferenceException>();
            style->Draw(position, content, id);
        }
        else if (GUIRectContains(position, event->get_mousePosition()))
        {
            // On events other than Repaint, a group with a background marks the mouse as used when
            // it lies over the group. The test uses outer coordinates and therefore comes before
            // the push.
            GUIUtility::set_mouseUsed(true);
        }
    }
    // The push happens on every event, whether or not a background was drawn, so each BeginGroup
    // needs an EndGroup on every pass.
    GUIClip::Push(position, Vector2(), Vector2(), false);
}

// Pops whatever clip is on top without checking that a group pushed it, so groups must close in
// the reverse order of opening.
void GUI::EndGroup()
{
    GUIClip::Pop();
}

// ---- windows ----

Rect GUI::Window(int32_t id, Rect clientRect, zx::Ref<WindowFunction> func, zx::Ref<zx::String> text)
{
    // The skin is read once, so the window's frame style and the skin passed along for its
    // contents come from the same object.
    zx::Ref<GUISkin> skin = get_skin();
    return DoWindow(id, clientRect, func, GUIContent::Temp(text), skin->get_window(), skin, true);
}

// The rectangle comes back through result because the native signature has no return value.
void GUI::INTERNAL_CALL_DoWindow(int32_t id, Rect& clientRect, zx::Ref<WindowFunction> func,
                                 zx::Ref<GUIContent> title, zx::Ref<GUIStyle> style, zx::Ref<GUISkin> skin,
                                 bool forceRectOnLayout, Rect& result)
{
    s_GUIDoWindow.Get<void (*)(int32_t, Rect&, Obj, Obj, Obj, Obj, bool, Rect&)>()(
        id, clientRect, func.Get(), title.Get(), style.Get(), skin.Get(), forceRectOnLayout, result);
}

// Runs one window's script callback with its own layout list and skin. The previous skin is saved
// first and put back at the end, so a window's choice does not carry over to controls drawn after
// it.
void GUI::CallWindowDelegate(zx::Ref<WindowFunction> func, int32_t id, zx::Ref<GUISkin> skin, int32_t forceRect,
                             float width, float height, zx::Ref<GUIStyle> style)
{
    // The window's layout list is selected before BeginWindow and the callback, so that their
    // layout calls work on this window's list.
    GUILayoutUtility::SelectIDList(id, true);
    zx::Ref<GUISkin> previous = get_skin();
    // The type is sampled once because the callback may consume the event and change its type.
    // Testing again afterwards could leave BeginWindow without its matching Layout call.
    const bool layout = CurrentGUIEvent()->get_type() == int32_t(EventType::Layout);
    if (layout)
    {
        zx::Ref<GUILayoutOptions> options;
        // A nonzero forceRect pins the layout to the given size, so 300 by 200 becomes one width
        // and one height option. Otherwise an empty array is passed, not null.
        if (forceRect != 0)
        {
            options = GUILayoutOptions::New(2);
            options->Data()[0] = GUILayout::Width(width);
            options->Data()[1] = GUILayout::Height(height);
        }
        else
        {
            options = GUILayoutOptions::New(0);
        }
        GUILayoutUtility::BeginWindow(id, style, options);
    }
    // A null skin selects the default here through set_skin.
    set_skin(skin);
    if (!func)
        zx::Throw<zx::NullReferenceException>();
    func->Invoke(id);
    // Sizes can be worked out only after the callback has added its entries, so this follows
    // Invoke.
    if (layout)
        GUILayoutUtility::Layout();
    set_skin(previous);
}

void GUI::FocusWindow(int32_t windowID) { s_GUIFocusWindow.Get<void (*)(int32_t)>()(windowID); }

// ---- registration ----

void GUI::Describe(zx::ClassBuilder<GUI>& b)
{
    // Tells the runtime which statics and methods exist under which script names. Methods that go
    // straight to a ScriptCall slot carry WrapperlessIcall, and those doing their work in C++ do
    // not; a new member should follow the same split.
    b.Static("s_Skin", &GUI::s_Skin);
    b.Static("hotTextField", &GUI::hotTextField);
    b.Static("boxHash", &GUI::boxHash);
    b.Static("repeatButtonHash", &GUI::repeatButtonHash);
    b.Static("toggleHash", &GUI::toggleHash);
    b.Static("buttonGridHash", &GUI::buttonGridHash);
    b.Static("sliderHash", &GUI::sliderHash);
    b.Static("beginGroupHash", &GUI::beginGroupHash);
    b.Static("scrollviewHash", &GUI::scrollviewHash);
    b.Static("scrollStepSize", &GUI::scrollStepSize);
    b.Method<&GUI::get_skin>("get_skin");
    b.Method<&GUI::set_skin>("set_skin");
    b.Method<&GUI::get_color>("get_color");
    b.Method<&GUI::set_color>("set_color");
    b.Method<&GUI::INTERNAL_get_color>("INTERNAL_get_color").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUI::INTERNAL_set_color>("INTERNAL_set_color").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUI::set_backgroundColor>("set_backgroundColor");
    b.Method<&GUI::INTERNAL_set_backgroundColor>("INTERNAL_set_backgroundColor").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUI::set_changed>("set_changed").Attribute<WrapperlessIcall>();
    b.Method<&GUI::get_enabled>("get_enabled").Attribute<WrapperlessIcall>();
    b.Method<&GUI::set_enabled>("set_enabled").Attribute<WrapperlessIcall>();
    b.Method<&GUI::set_tooltip>("set_tooltip");
    b.Method<&GUI::Internal_SetTooltip>("Internal_SetTooltip").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUI::get_blendMaterial>("get_blendMaterial").Attribute<WrapperlessIcall>();
    b.Method<&GUI::get_blitMaterial>("get_blitMaterial").Attribute<WrapperlessIcall>();
    using LabelText = void (*)(Rect, zx::Ref<zx::String>);
    using LabelTextStyle = void (*)(Rect, zx::Ref<zx::String>, zx::Ref<GUIStyle>);
    using LabelContent = void (*)(Rect, zx::Ref<GUIContent>, zx::Ref<GUIStyle>);
    // The overloads share one script name and differ only in their parameters. The cast is needed
    // because the address of an overloaded function is ambiguous without a target type.
    b.Method<static_cast<LabelText>(&GUI::Label)>("Label");
    b.Method<static_cast<LabelTextStyle>(&GUI::Label)>("Label");
    b.Method<static_cast<LabelContent>(&GUI::Label)>("Label");
    b.Method<&GUI::DoLabel>("DoLabel").Private();
    b.Method<&GUI::INTERNAL_CALL_DoLabel>("INTERNAL_CALL_DoLabel").Private().Attribute<WrapperlessIcall>();
    b.Method<static_cast<LabelText>(&GUI::Box)>("Box");
    b.Method<static_cast<LabelTextStyle>(&GUI::Box)>("Box");
    b.Method<static_cast<LabelContent>(&GUI::Box)>("Box");
    using ButtonText = bool (*)(Rect, zx::Ref<zx::String>);
    using ButtonImage = bool (*)(Rect, zx::Ref<Texture>);
    using ButtonTextStyle = bool (*)(Rect, zx::Ref<zx::String>, zx::Ref<GUIStyle>);
    using ButtonContent = bool (*)(Rect, zx::Ref<GUIContent>, zx::Ref<GUIStyle>);
    b.Method<static_cast<ButtonText>(&GUI::Button)>("Button");
    b.Method<static_cast<ButtonImage>(&GUI::Button)>("Button");
    b.Method<static_cast<ButtonTextStyle>(&GUI::Button)>("Button");
    b.Method<static_cast<ButtonContent>(&GUI::Button)>("Button");
    b.Method<&GUI::DoButton>("DoButton").Private();
    b.Method<&GUI::INTERNAL_CALL_DoButton>("INTERNAL_CALL_DoButton").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUI::TextField>("TextField");
    b.Method<&GUI::TextArea>("TextArea");
    b.Method<&GUI::DoTextField>("DoTextField");
    b.Method<&GUI::HandleTextFieldEventForTouchscreen>("HandleTextFieldEventForTouchscreen").Private();
    b.Method<&GUI::PasswordFieldGetStrToShow>("PasswordFieldGetStrToShow");
    b.Method<&GUI::SetNextControlName>("SetNextControlName").Attribute<WrapperlessIcall>();
    b.Method<&GUI::FocusControl>("FocusControl").Attribute<WrapperlessIcall>();
    b.Method<&GUI::SelectionGrid>("SelectionGrid");
    b.Method<&GUI::DoButtonGrid>("DoButtonGrid").Private();
    b.Method<&GUI::CalcTotalHorizSpacing>("CalcTotalHorizSpacing").Private();
    b.Method<&GUI::CalcMouseRects>("CalcMouseRects").Private();
    b.Method<&GUI::GetButtonGridMouseSelection>("GetButtonGridMouseSelection").Private();
    using DrawShort = void (*)(Rect, zx::Ref<Texture>);
    using DrawLong = void (*)(Rect, zx::Ref<Texture>, ScaleMode, bool, float);
    b.Method<static_cast<DrawShort>(&GUI::DrawTexture)>("DrawTexture");
    b.Method<static_cast<DrawLong>(&GUI::DrawTexture)>("DrawTexture");
    b.Method<static_cast<void (*)(Rect)>(&GUI::BeginGroup)>("BeginGroup");
    b.Method<static_cast<void (*)(Rect, zx::Ref<GUIContent>, zx::Ref<GUIStyle>)>(&GUI::BeginGroup)>("BeginGroup");
    b.Method<&GUI::EndGroup>("EndGroup");
    b.Method<&GUI::Window>("Window");
    b.Method<&GUI::DoWindow>("DoWindow").Private();
    b.Method<&GUI::INTERNAL_CALL_DoWindow>("INTERNAL_CALL_DoWindow").Private().Attribute<WrapperlessIcall>();
    b.Method<&GUI::CallWindowDelegate>("CallWindowDelegate").Private();
    b.Method<&GUI::FocusWindow>("FocusWindow").Attribute<WrapperlessIcall>();
}

// Registers ScaleMode before the class whose DrawTexture takes it, and ends with the layout
// controls and the authorization dialog, so one call covers this whole family.
void RegisterScriptClasses_GUIControls()
{
    const char* image = zx::kEngineImageName;
    // The numbers are written out by hand and must stay equal to the values of the C++
    // enumeration.
    zx::RegisterEnum<ScaleMode>(image, kEngineNamespace, "ScaleMode",
                                {{"StretchToFill", 0}, {"ScaleAndCrop", 1}, {"ScaleToFit", 2}});
    // The text field's members name the editor.
    RegisterScriptClasses_TextEditor();
    zx::RegisterClass<GUI, zx::Object>(image, kEngineNamespace, "GUI");
    RegisterScriptClasses_GUILayoutControls();
    RegisterScriptClasses_UserAuthorizationDialog();
}
} // namespace api

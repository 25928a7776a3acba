// The native button and label, and script content conversion.
#include "Runtime/GUI/GUIControls.h"

#include "Platform/Zentrix/String.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Turns the current event into a button's clicked result, draws button and label during a repaint,
// and copies a script content object's fields into native content. The press is remembered only as
// the hot control in the GUIState, so a click spans two events and both must reach the same
// control id. Rectangle tests include the left and top edges and exclude the right and bottom
// ones, so two touching controls never both claim a point. Content conversion looks fields up by
// name and borrows the strings.
bool ControlMouseInRect(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// The script content's field at its registered offset: text, image or tooltip.
ScriptingObjectPtr ContentField(ScriptingObjectPtr content, const char* name)
{
    // A name the class lacks gives null, which the conversion treats as an empty text or no image.
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(content), name);
    if (field == nullptr)
        return nullptr;
    return *reinterpret_cast<ScriptingObjectPtr*>(reinterpret_cast<char*>(content) + scripting_field_get_offset(field));
}

void BorrowContentString(ScriptingObjectPtr text, UTF16String& out)
{
    // Emptied first, so a null text leaves nothing of the string an earlier conversion borrowed.
    out = UTF16String();
    if (text != nullptr)
        out.BorrowString(static_cast<const zx::String*>(text));
}
} // namespace

namespace IMGUI
{
bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    // The native focus type keeps the button out of the Tab order that IDList records.
    const int id = state.GetControlID(kButtonHint, kFocusTypeNative, rect);
    return GUIButton(state, rect, content, style, id);
}

bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style, int controlID)
{
    InputEvent& event = *state.m_CurrentEvent;
    // The filtered type is switched on, not event.type, so a disabled or clipped button can get
    // Ignore and fall through to default.
    switch (GetEventTypeForControl(state, event, controlID))
    {
    case InputEvent::kMouseDown:
        if (ControlMouseInRect(rect, event.mousePosition))
        {
            state.SetHotControl(controlID);
            event.type = InputEvent::kUsed;
        }
        return false;
    case InputEvent::kMouseUp:
        if (state.GetHotControl() != controlID)
            return false;
        // Let go before the position test, so a release outside still ends the press and uses the
        // event but returns false. With x 10 and width 100, a release at x 110 is already outside.
        state.SetHotControl(0);
        event.type = InputEvent::kUsed;
        if (!ControlMouseInRect(rect, event.mousePosition))
            return false;
        state.m_OnGUIState.m_Changed = 1;
        return true;
    case InputEvent::kMouseDrag:
        if (state.GetHotControl() == controlID)
            event.type = InputEvent::kUsed;
        return false;
    case InputEvent::kKeyDown:
        if (event.character == ' ' && state.GetKeyboardControl() == controlID)
        {
            event.type = InputEvent::kUsed;
            state.m_OnGUIState.m_Changed = 1;
            return true;
        }
        return false;
    case InputEvent::kRepaint:
        style.Draw(state, rect, content, controlID, false);
        return false;
    default:
        return false;
    }
}

void GUILabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    InputEvent& event = *state.m_CurrentEvent;
    // No control id is requested here, so adding or removing a label does not shift the ids of
    // other controls.
    if (event.type != InputEvent::kRepaint)
        return;
    style.Draw(state, rect, content, false, false, false, false);
    const Rectf& visible = state.m_CanvasGUIState.GetVisibleRect();
    // The mouse must also lie in the visible part, or a label partly scrolled out of its clip
    // would show a tooltip from its hidden area.
    if (content.m_Tooltip.length > 0 && ControlMouseInRect(rect, event.mousePosition) &&
        ControlMouseInRect(visible, event.mousePosition))
        state.m_OnGUIState.SetMouseTooltip(content.m_Tooltip);
}
} // namespace IMGUI

void MonoGUIContentToNative(ScriptingObjectPtr scriptContent, GUIContent& nativeContent)
{
    if (scriptContent == nullptr)
    {
        ErrorString("GUIContent is null. Use GUIContent.none.");
        nativeContent.m_Text = UTF16String();
        nativeContent.m_Tooltip = UTF16String();
        nativeContent.m_Image = PPtr<Texture>();
        return;
    }
    BorrowContentString(ContentField(scriptContent, "m_Text"), nativeContent.m_Text);
    BorrowContentString(ContentField(scriptContent, "m_Tooltip"), nativeContent.m_Tooltip);
    ScriptingObjectPtr image = ContentField(scriptContent, "m_Image");
    nativeContent.m_Image = PPtr<Texture>();
    if (image != nullptr)
        nativeContent.m_Image = PPtr<Texture>::FromInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(image));
    // An id that no longer resolves to a texture is replaced by the empty reference.
    if (nativeContent.m_Image.Resolve() == nullptr)
        nativeContent.m_Image = PPtr<Texture>();
}

GUIContent& MonoGUIContentToTempNative(ScriptingObjectPtr scriptContent)
{
    // One object serves all callers: a second conversion overwrites the content a caller still
    // holds from the first.
    static GUIContent* s_TempContent = new GUIContent();
    MonoGUIContentToNative(scriptContent, *s_TempContent);
    return *s_TempContent;
}

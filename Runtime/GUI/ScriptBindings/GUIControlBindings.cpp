// Native side of the script GUI class: the GUI state's colours and flags, the native label and button, named
// keyboard controls, the shared GUI materials and windows. A style travels as its native object's address.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/GUI/GUIControls.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyleResources.h"
#include "Runtime/GUI/GUIWindows.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// A style handle without a native object raises the script null-reference exception instead of crashing.
const GUIStyle& ControlStyleAt(GUIStyle* style)
{
    // The raise must not return, since the line after it dereferences the pointer.
    if (style == nullptr)
        Scripting::RaiseNullException("GetRef");
    return *style;
}

void GUI_CUSTOM_INTERNAL_get_color(ColorRGBAf& value) { value = GetGUIState().m_OnGUIState.m_Color; }
// The colour stays in the GUI state and applies to later controls until it is set again.
void GUI_CUSTOM_INTERNAL_set_color(const ColorRGBAf& value) { GetGUIState().m_OnGUIState.m_Color = value; }
void GUI_CUSTOM_INTERNAL_set_backgroundColor(const ColorRGBAf& value)
{
    // The old value is not kept, so a caller that wants it back has to set it itself, as the
    // authorization dialog does with white.
    GetGUIState().m_OnGUIState.m_BackgroundColor = value;
}
// Any non-zero script value is stored as exactly 1, here and for the enabled flag.
void GUI_Set_Custom_PropChanged(ScriptingBool value) { GetGUIState().m_OnGUIState.m_Changed = value != 0 ? 1 : 0; }
ScriptingBool GUI_Get_Custom_PropEnabled() { return GetGUIState().m_OnGUIState.m_Enabled != 0; }
void GUI_Set_Custom_PropEnabled(ScriptingBool value) { GetGUIState().m_OnGUIState.m_Enabled = value != 0 ? 1 : 0; }
// The tooltip is not kept.
void GUI_CUSTOM_Internal_SetTooltip(ICallString) {}

void GUI_CUSTOM_INTERNAL_CALL_DoLabel(const Rectf& position, ScriptingObjectPtr content, GUIStyle* style)
{
    // Checked before the content is converted, so a null style raises before the shared temporary
    // content is overwritten.
    const GUIStyle& nativeStyle = ControlStyleAt(style);
    // The converted content lives in one shared temporary, so it has to be used up by this call
    // and not kept across another conversion.
    IMGUI::GUILabel(GetGUIState(), position, MonoGUIContentToTempNative(content), nativeStyle);
}

ScriptingBool GUI_CUSTOM_INTERNAL_CALL_DoButton(const Rectf& position, ScriptingObjectPtr content, GUIStyle* style)
{
    const GUIStyle& nativeStyle = ControlStyleAt(style);
    return IMGUI::GUIButton(GetGUIState(), position, MonoGUIContentToTempNative(content), nativeStyle);
}

ScriptingObjectPtr GUI_Get_Custom_PropBlendMaterial() { return Scripting::ScriptingWrapperFor(GetGUIBlendMaterial()); }
ScriptingObjectPtr GUI_Get_Custom_PropBlitMaterial() { return Scripting::ScriptingWrapperFor(GetGUIBlitMaterial()); }

void GUI_CUSTOM_SetNextControlName(ICallString name)
{
    // Applies to the next keyboard control, so script must call this just before drawing the
    // control it wants to name.
    GetGUIState().m_OnGUIState.SetNameOfNextKeyboardControl(name.AsUTF8());
}

// Looks for a name given earlier through SetNextControlName.
void GUI_CUSTOM_FocusControl(ICallString name) { GetGUIState().FocusKeyboardControl(name.AsUTF8()); }

// Unlike the label and button calls, this takes style and skin as script objects, not as native
// addresses, so ControlStyleAt plays no part. The resulting rectangle goes back through the last
// parameter, which is how the dialog gets its windowRect.
void GUI_CUSTOM_INTERNAL_CALL_DoWindow(int id, const Rectf& clientRect, ScriptingObjectPtr function,
                                       ScriptingObjectPtr title, ScriptingObjectPtr style, ScriptingObjectPtr skin,
                                       ScriptingBool forceRectOnLayout, Rectf& result)
{
    result = IMGUI::DoWindow(GetGUIState(), id, clientRect, function, MonoGUIContentToTempNative(title), style, skin,
                             forceRectOnLayout != 0);
}

// The id is the one that was given to DoWindow.
void GUI_CUSTOM_FocusWindow(int windowID) { IMGUI::FocusWindow(GetGUIState(), windowID); }
} // namespace

// Defined only around the list, so that the next list in the same build unit can define it anew.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/GUI/ScriptBindings/GUIControlInternalCalls.inc"
#undef INTERNAL_CALL

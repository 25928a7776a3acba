// Native side of the script GUIUtility: control ids, hot and keyboard control, the mouse-used flag, the
// copy buffer, the default skin and the OnGUI nesting depth.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyleResources.h"
#include "Runtime/GUI/GUIWindows.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Utilities/CopyBuffer.h"

namespace
{
// Carries the script GUI's questions about ids, focus and windows to the native state, with little
// logic of its own. Most calls read or write the current GUI state, while the hot control lives in
// the separate eternal state. Focus types arrive as ints and are cast without a range check, so
// both enumerations must agree.
int GUIUtility_CUSTOM_GetControlID(int hint, int focus)
{
    return GetGUIState().GetControlID(hint, FocusType(focus));
}

// Same numbering call as above, with the control's rectangle as a further input to the choice of
// id.
int GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2(int hint, int focus, const Rectf& rect)
{
    return GetGUIState().GetControlID(hint, FocusType(focus), rect);
}

// Kept in the eternal state, unlike the keyboard control, which belongs to the current GUI state.
int GUIUtility_CUSTOM_Internal_GetHotControl() { return GetEternalGUIState().m_HotControl; }
void GUIUtility_CUSTOM_Internal_SetHotControl(int value) { GetEternalGUIState().m_HotControl = value; }
int GUIUtility_Get_Custom_PropKeyboardControl() { return GetGUIState().GetKeyboardControl(); }
void GUIUtility_Set_Custom_PropKeyboardControl(int value) { GetGUIState().SetKeyboardControl(value); }
ScriptingBool GUIUtility_Get_Custom_PropMouseUsed() { return GetGUIState().m_MouseUsed != 0; }
// Stored as exactly 0 or 1, whatever non-zero value script passes.
void GUIUtility_Set_Custom_PropMouseUsed(ScriptingBool value) { GetGUIState().m_MouseUsed = value != 0 ? 1 : 0; }
ScriptingStringPtr GUIUtility_Get_Custom_PropSystemCopyBuffer() { return scripting_string_new(GetCopyBuffer()); }
void GUIUtility_Set_Custom_PropSystemCopyBuffer(ICallString value) { SetCopyBuffer(value.AsUTF8()); }
ScriptingObjectPtr GUIUtility_CUSTOM_Internal_GetDefaultSkin(int skinMode) { return GetDefaultSkin(skinMode); }
// Has no native effect; the call exists so that the script method has something to bind to.
void GUIUtility_CUSTOM_Internal_ExitGUI() {}
int GUIUtility_CUSTOM_Internal_GetGUIDepth() { return GetGUIState().m_OnGUIDepth; }

Rectf GUILayoutUtility_CUSTOM_Internal_GetWindowRect(int windowID)
{
    return IMGUI::GetWindowRect(GetGUIState(), windowID);
}

// Takes a window id and the rectangle the layout worked out for it, so the window must be known to
// the GUI state under that id.
void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow(int windowID, const Rectf& rect)
{
    IMGUI::MoveWindowFromLayout(GetGUIState(), windowID, rect);
}
} // namespace

// Each entry of the list becomes one registration of a function above.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/GUI/ScriptBindings/GUIUtilityInternalCalls.inc"
#undef INTERNAL_CALL

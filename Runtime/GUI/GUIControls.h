// The two native immediate-mode controls, button and label, and the conversion of a script GUIContent
// into the native content styles draw.
#pragma once

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Mono/ScriptingBackend.h"

class GUIState;
struct GUIStyle;

namespace IMGUI
{
const int kButtonHint = 2001146706;

// True when the button was clicked (released inside after a press inside, or Space while focused).
bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style, int controlID);
void GUILabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
} // namespace IMGUI

// The text and tooltip borrow the script strings: valid while they live. A null content logs
// "GUIContent is null. Use GUIContent.none." and gives an empty content.
void MonoGUIContentToNative(ScriptingObjectPtr scriptContent, GUIContent& nativeContent);
// Into the one shared temporary, valid until the next conversion.
GUIContent& MonoGUIContentToTempNative(ScriptingObjectPtr scriptContent);

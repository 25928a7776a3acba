// Native side of the script GUIStyle's drawing and measuring: the calls take the native style's address
// and the script content, converted into the shared temporary native content.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIControls.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/ScriptingBackend.h"

namespace
{
// The four-flag draw's record, laid out as the script side fills it.
struct StyleDrawArguments
{
    GUIStyle* target;
    Rectf position;
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
};

// A style handle without a native object (its copy constructor was given none) raises the script
// null-reference exception instead of crashing.
GUIStyle& StyleAt(GUIStyle* style)
{
    if (style == nullptr)
        Scripting::RaiseNullException("GetRef");
    return *style;
}

float GUIStyle_CUSTOM_Internal_GetLineHeight(GUIStyle* target) { return StyleAt(target).GetLineHeight(); }

void GUIStyle_CUSTOM_SetDefaultFont(ScriptingObjectOfType<Font> font)
{
    GUIStyle::SetDefaultFont(PPtr<Font>::FromInstanceID(font.GetInstanceID()).Resolve());
}

void GUIStyle_CUSTOM_Internal_Draw(ScriptingObjectPtr content, StyleDrawArguments& arguments)
{
    GUIStyle& style = StyleAt(arguments.target);
    style.Draw(GetGUIState(), arguments.position, MonoGUIContentToTempNative(content), arguments.isHover != 0,
               arguments.isActive != 0, arguments.on != 0, arguments.hasKeyboardFocus != 0);
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(GUIStyle* target, const Rectf& position, ScriptingObjectPtr content,
                                                  int controlID, ScriptingBool on)
{
    StyleAt(target).Draw(GetGUIState(), position, MonoGUIContentToTempNative(content), controlID, on != 0);
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(GUIStyle* target, const Rectf& position,
                                                                   ScriptingObjectPtr content, int cursorIndex,
                                                                   Vector2f& result)
{
    result = StyleAt(target).GetCursorPixelPosition(GetGUIState(), position, MonoGUIContentToTempNative(content),
                                                    cursorIndex);
}

void GUIStyle_CUSTOM_Internal_CalcSize(GUIStyle* target, ScriptingObjectPtr content, Vector2f& result)
{
    result = StyleAt(target).CalcSize(GetGUIState(), MonoGUIContentToTempNative(content));
}

float GUIStyle_CUSTOM_Internal_CalcHeight(GUIStyle* target, ScriptingObjectPtr content, float width)
{
    return StyleAt(target).CalcHeight(GetGUIState(), MonoGUIContentToTempNative(content), width);
}

void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(GUIStyle* target, ScriptingObjectPtr content, float& minWidth,
                                              float& maxWidth)
{
    StyleAt(target).CalcMinMaxWidth(GetGUIState(), MonoGUIContentToTempNative(content), minWidth, maxWidth);
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/GUI/ScriptBindings/GUIStyleInternalCalls.inc"
#undef INTERNAL_CALL

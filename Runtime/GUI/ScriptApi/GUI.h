// `VeltoEngine.GUI`: the script's fixed-position immediate-mode controls (labels, boxes, buttons, touch text
// fields, the selection grid, textures, groups and windows) and the per-pass GUI state scripts read and set.
#pragma once

#include <string_view>

#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace api
{
class TextEditor;

enum class ScaleMode : int32_t
{
    StretchToFill = 0,
    ScaleAndCrop = 1,
    ScaleToFit = 2,
};

// A control-identifier hint: h = 31 × h + c over the name's UTF-16 units, wrapping at 32 bits. The runtime's
// own string hash is another formula.
constexpr int32_t GUIControlHint(std::u16string_view name)
{
    uint32_t h = 0;
    for (char16_t c : name)
        h = 31u * h + uint32_t(c);
    return static_cast<int32_t>(h);
}

class GUI : public zx::Object
{
public:
    using WindowFunction = zx::Callback<void(int32_t)>;
    static void Describe(zx::ClassBuilder<GUI>& b);

    // ---- state ----
    static zx::Ref<GUISkin> get_skin();
    static void set_skin(zx::Ref<GUISkin> value);
    static Color get_color()
    {
        Color value;
        INTERNAL_get_color(value);
        return value;
    }
    static void set_color(Color value) { INTERNAL_set_color(value); }
    static void INTERNAL_get_color(Color& value);
    static void INTERNAL_set_color(Color& value);
    static void set_backgroundColor(Color value) { INTERNAL_set_backgroundColor(value); }
    static void INTERNAL_set_backgroundColor(Color& value);
    static void set_changed(bool value);
    static bool get_enabled();
    static void set_enabled(bool value);
    static void set_tooltip(zx::Ref<zx::String> value) { Internal_SetTooltip(value); }
    static void Internal_SetTooltip(zx::Ref<zx::String> value);
    static zx::Ref<Material> get_blendMaterial();
    static zx::Ref<Material> get_blitMaterial();

    // ---- labels, boxes, buttons ----
    static void Label(Rect position, zx::Ref<zx::String> text);
    static void Label(Rect position, zx::Ref<zx::String> text, zx::Ref<GUIStyle> style);
    static void Label(Rect position, zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style);
    static void DoLabel(Rect position, zx::Ref<GUIContent> content, intptr_t style)
    {
        INTERNAL_CALL_DoLabel(position, content, style);
    }
    static void INTERNAL_CALL_DoLabel(Rect& position, zx::Ref<GUIContent> content, intptr_t style);
    static void Box(Rect position, zx::Ref<zx::String> text);
    static void Box(Rect position, zx::Ref<zx::String> text, zx::Ref<GUIStyle> style);
    static void Box(Rect position, zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style);
    static bool Button(Rect position, zx::Ref<zx::String> text);
    static bool Button(Rect position, zx::Ref<Texture> image);
    static bool Button(Rect position, zx::Ref<zx::String> text, zx::Ref<GUIStyle> style);
    static bool Button(Rect position, zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style);
    static bool DoButton(Rect position, zx::Ref<GUIContent> content, intptr_t style)
    {
        return INTERNAL_CALL_DoButton(position, content, style);
    }
    static bool INTERNAL_CALL_DoButton(Rect& position, zx::Ref<GUIContent> content, intptr_t style);

    // ---- text fields (touch model) ----
    static zx::Ref<zx::String> TextField(Rect position, zx::Ref<zx::String> text, int32_t maxLength);
    static zx::Ref<zx::String> TextArea(Rect position, zx::Ref<zx::String> text, int32_t maxLength);
    static void DoTextField(Rect position, int32_t id, zx::Ref<GUIContent> content, bool multiline, int32_t maxLength,
                            zx::Ref<GUIStyle> style, zx::Ref<zx::String> secureText, char16_t maskChar);
    static void HandleTextFieldEventForTouchscreen(Rect position, int32_t id, zx::Ref<GUIContent> content,
                                                   bool multiline, int32_t maxLength, zx::Ref<GUIStyle> style,
                                                   zx::Ref<zx::String> secureText, char16_t maskChar,
                                                   zx::Ref<TextEditor> editor);
    static zx::Ref<zx::String> PasswordFieldGetStrToShow(zx::Ref<zx::String> password, char16_t maskChar);
    static void SetNextControlName(zx::Ref<zx::String> name);
    static void FocusControl(zx::Ref<zx::String> name);

    // ---- selection grid ----
    static int32_t SelectionGrid(Rect position, int32_t selected, zx::Ref<zx::Array<zx::Ref<GUIContent>>> contents,
                                 int32_t xCount, zx::Ref<GUIStyle> style);
    static int32_t DoButtonGrid(Rect position, int32_t selected, zx::Ref<zx::Array<zx::Ref<GUIContent>>> contents,
                                int32_t xCount, zx::Ref<GUIStyle> style, zx::Ref<GUIStyle> firstStyle,
                                zx::Ref<GUIStyle> midStyle, zx::Ref<GUIStyle> lastStyle);
    static int32_t CalcTotalHorizSpacing(int32_t xCount, zx::Ref<GUIStyle> style, zx::Ref<GUIStyle> firstStyle,
                                         zx::Ref<GUIStyle> midStyle, zx::Ref<GUIStyle> lastStyle);
    static zx::Ref<zx::Array<Rect>> CalcMouseRects(Rect position, int32_t count, int32_t xCount, float elemWidth,
                                                   float elemHeight, zx::Ref<GUIStyle> style,
                                                   zx::Ref<GUIStyle> firstStyle, zx::Ref<GUIStyle> midStyle,
                                                   zx::Ref<GUIStyle> lastStyle, bool addBorders);
    static int32_t GetButtonGridMouseSelection(zx::Ref<zx::Array<Rect>> rects, Vector2 mousePos, bool findNearest);

    // ---- textures, groups, windows ----
    static void DrawTexture(Rect position, zx::Ref<Texture> image)
    {
        DrawTexture(position, image, ScaleMode::StretchToFill, true, 0.0f);
    }
    static void DrawTexture(Rect position, zx::Ref<Texture> image, ScaleMode scaleMode, bool alphaBlend,
                            float imageAspect);
    static void BeginGroup(Rect position) { BeginGroup(position, GUIContent::get_none(), GUIStyle::get_none()); }
    static void BeginGroup(Rect position, zx::Ref<GUIContent> content, zx::Ref<GUIStyle> style);
    static void EndGroup();
    static Rect Window(int32_t id, Rect clientRect, zx::Ref<WindowFunction> func, zx::Ref<zx::String> text);
    static Rect DoWindow(int32_t id, Rect clientRect, zx::Ref<WindowFunction> func, zx::Ref<GUIContent> title,
                         zx::Ref<GUIStyle> style, zx::Ref<GUISkin> skin, bool forceRectOnLayout)
    {
        Rect result;
        INTERNAL_CALL_DoWindow(id, clientRect, func, title, style, skin, forceRectOnLayout, result);
        return result;
    }
    static void INTERNAL_CALL_DoWindow(int32_t id, Rect& clientRect, zx::Ref<WindowFunction> func,
                                       zx::Ref<GUIContent> title, zx::Ref<GUIStyle> style, zx::Ref<GUISkin> skin,
                                       bool forceRectOnLayout, Rect& result);
    static void CallWindowDelegate(zx::Ref<WindowFunction> func, int32_t id, zx::Ref<GUISkin> skin, int32_t forceRect,
                                   float width, float height, zx::Ref<GUIStyle> style);
    static void FocusWindow(int32_t windowID);

    static inline zx::Ref<GUISkin> s_Skin;
    static inline int32_t hotTextField = -1;
    static inline int32_t boxHash = GUIControlHint(u"Box");
    static inline int32_t repeatButtonHash = GUIControlHint(u"repeatButton");
    static inline int32_t toggleHash = GUIControlHint(u"Toggle");
    static inline int32_t buttonGridHash = GUIControlHint(u"ButtonGrid");
    static inline int32_t sliderHash = GUIControlHint(u"Slider");
    static inline int32_t beginGroupHash = GUIControlHint(u"BeginGroup");
    static inline int32_t scrollviewHash = GUIControlHint(u"scrollView");
    static inline float scrollStepSize = 10.0f;
};

void RegisterScriptClasses_GUIControls();
} // namespace api

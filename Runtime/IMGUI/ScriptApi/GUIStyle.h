// `VeltoEngine.GUIStyle`: the script handle that owns one native GUIStyle through `m_Ptr`, with lazily made
// handles of its eight states and four offsets (which keep the style alive); `GUIStyleState`, the handle of a
// native state, owned or inside a style.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/IMGUI/ScriptApi/RectOffset.h"

namespace api
{
class GUIStyleState : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GUIStyleState>& b);
    void Ctor() { Init(); }
    // A state inside a style.
    void Ctor(zx::Ref<zx::Object> sourceStyle, intptr_t source);
    void Init();
    void Cleanup();
    void Finalize();
    zx::Ref<zx::Object> get_background() { return GetBackgroundInternal(); }
    void set_background(zx::Ref<zx::Object> value);
    void set_textColor(Color value) { INTERNAL_set_textColor(value); }
    void INTERNAL_set_textColor(Color& value);
    void RefreshAssetReference() { m_BackgroundInternal = GetBackgroundInternal(); }
    zx::Ref<zx::Object> GetBackgroundInternal();
    void SetBackgroundInternal(zx::Ref<zx::Object> value);

    void* m_Ptr;
    zx::Ref<zx::Object> m_SourceStyle;
    zx::Ref<zx::Object> m_BackgroundInternal;
};

// The four-flag draw's record.
struct Internal_DrawArguments
{
    intptr_t target;
    Rect position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

class GUIStyle : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GUIStyle>& b);
    // Members that name GUIContent, described once that class is registered.
    static void DescribeMembers(zx::ClassBuilder<GUIStyle>& b);
    void Ctor() { Init(); }
    void Ctor(zx::Ref<GUIStyle> other) { InitCopy(other); }
    void Init();
    void InitCopy(zx::Ref<GUIStyle> other);
    void Cleanup();
    void Finalize() { Cleanup(); }
    zx::Ref<zx::String> get_name();
    void set_name(zx::Ref<zx::String> value);

    zx::Ref<GUIStyleState> get_normal() { return StateAt(m_Normal, 0); }
    zx::Ref<GUIStyleState> get_hover() { return StateAt(m_Hover, 1); }
    zx::Ref<GUIStyleState> get_active() { return StateAt(m_Active, 2); }
    zx::Ref<GUIStyleState> get_focused() { return StateAt(m_Focused, 3); }
    zx::Ref<GUIStyleState> get_onNormal() { return StateAt(m_OnNormal, 4); }
    zx::Ref<GUIStyleState> get_onHover() { return StateAt(m_OnHover, 5); }
    zx::Ref<GUIStyleState> get_onActive() { return StateAt(m_OnActive, 6); }
    zx::Ref<GUIStyleState> get_onFocused() { return StateAt(m_OnFocused, 7); }
    zx::Ref<RectOffset> get_border() { return OffsetAt(m_Border, 0); }
    zx::Ref<RectOffset> get_margin() { return OffsetAt(m_Margin, 1); }
    zx::Ref<RectOffset> get_padding() { return OffsetAt(m_Padding, 2); }
    zx::Ref<RectOffset> get_overflow() { return OffsetAt(m_Overflow, 3); }
    intptr_t GetStyleStatePtr(int32_t index);
    intptr_t GetRectOffsetPtr(int32_t index);

    int32_t get_imagePosition();
    void set_alignment(int32_t value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    void set_contentOffset(Vector2 value) { INTERNAL_set_contentOffset(value); }
    void INTERNAL_set_contentOffset(Vector2& value);
    float get_fixedWidth();
    float get_fixedHeight();
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    void set_fontSize(int32_t value);
    void set_fontStyle(int32_t value);
    float get_lineHeight();
    static float Internal_GetLineHeight(intptr_t target);
    bool get_isHeightDependantOnWidth();
    zx::Ref<zx::Object> GetFontInternal();
    void CreateObjectReferences();
    static void SetDefaultFont(zx::Ref<zx::Object> font);

    void Draw(Rect position, zx::Ref<zx::Object> content, int32_t controlID) { Draw(position, content, controlID, false); }
    void Draw(Rect position, zx::Ref<zx::Object> content, int32_t controlID, bool on);
    void Draw(Rect position, zx::Ref<zx::Object> content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    static void Internal_Draw(zx::Ref<zx::Object> content, Internal_DrawArguments& arguments);
    static void INTERNAL_CALL_Internal_Draw2(intptr_t style, Rect& position, zx::Ref<zx::Object> content,
                                             int32_t controlID, bool on);
    Vector2 GetCursorPixelPosition(Rect position, zx::Ref<zx::Object> content, int32_t cursorStringIndex);
    static void INTERNAL_CALL_Internal_GetCursorPixelPosition(intptr_t target, Rect& position,
                                                              zx::Ref<zx::Object> content, int32_t cursorStringIndex,
                                                              Vector2& result);
    Vector2 CalcSize(zx::Ref<zx::Object> content);
    static void Internal_CalcSize(intptr_t target, zx::Ref<zx::Object> content, Vector2& result);
    float CalcHeight(zx::Ref<zx::Object> content, float width);
    static float Internal_CalcHeight(intptr_t target, zx::Ref<zx::Object> content, float width);
    void CalcMinMaxWidth(zx::Ref<zx::Object> content, float& minWidth, float& maxWidth);
    static void Internal_CalcMinMaxWidth(intptr_t target, zx::Ref<zx::Object> content, float& minWidth,
                                         float& maxWidth);
    static zx::Ref<GUIStyle> get_none();
    // The current skin's style of the name (defined beside the skin).
    static zx::Ref<GUIStyle> op_Implicit(zx::Ref<zx::String> str);
    zx::Ref<zx::String> ToString() override;

    void* m_Ptr;
    zx::Ref<GUIStyleState> m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    zx::Ref<RectOffset> m_Border, m_Padding, m_Margin, m_Overflow;
    zx::Ref<zx::Object> m_FontInternal;
    static inline bool showKeyboardFocus = true;
    static inline zx::Ref<GUIStyle> s_None;

private:
    zx::Ref<GUIStyleState> StateAt(zx::Ref<GUIStyleState>& slot, int32_t index);
    zx::Ref<RectOffset> OffsetAt(zx::Ref<RectOffset>& slot, int32_t index);
};
} // namespace api

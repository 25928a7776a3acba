// `VeltoEngine.TextEditor`: the editing state behind a text field (text, cursor and selection, the field's
// rectangle and style, focus and the scroll offset that keeps the cursor in view) and the clipboard's
// gateway through `GUIUtility.systemCopyBuffer`.
#pragma once

#include "PlatformDependent/iPhonePlayer/ScriptApi/TouchScreenKeyboard.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUIStyle.h"

namespace api
{
class TextEditor : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<TextEditor>& b);
    void Ctor();

    void ClearCursorPos();
    void OnFocus();
    void OnLostFocus();
    void SelectAll();
    bool DeleteSelection();
    void ReplaceSelection(zx::Ref<zx::String> replace);
    void UpdateScrollOffset();
    void UpdateScrollOffsetIfNeeded();
    void SaveBackup();
    void Copy();
    bool Paste();
    void ClampPos();

    zx::Ref<TouchScreenKeyboard> keyboardOnScreen;
    int32_t pos = 0;
    int32_t selectPos = 0;
    int32_t controlID = 0;
    zx::Ref<GUIContent> content;
    zx::Ref<GUIStyle> style;
    Rect position;
    bool multiline = false;
    bool hasHorizontalCursorPos = false;
    bool isPasswordField = false;
    bool m_HasFocus = false;
    Vector2 scrollOffset;
    bool m_TextHeightPotentiallyChanged = false;
    Vector2 graphicalCursorPos;
    Vector2 graphicalSelectCursorPos;
    bool m_MouseDragSelectsWholeWords = false;
    int32_t m_DblClickInitPos = 0;
    uint8_t m_DblClickSnap = 0; // by words (1: by paragraphs)
    bool m_bJustSelected = false;
    int32_t m_iAltCursorPos = -1;
    zx::Ref<zx::String> oldText;
    int32_t oldPos = 0;
    int32_t oldSelectPos = 0;

private:
    int32_t TextLength();
    zx::Ref<zx::String> Text();
};

void RegisterScriptClasses_TextEditor();
} // namespace api

// TextEditor: selection edits, the clipboard, focus synchronisation and the scroll offset.
#include "Runtime/IMGUI/ScriptApi/TextEditor.h"

#include <algorithm>

#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/IMGUI/ScriptApi/RectOffset.h"

namespace api
{
void TextEditor::Ctor()
{
    content = zx::New<GUIContent>();
    style = GUIStyle::get_none();
    m_iAltCursorPos = -1;
}

zx::Ref<zx::String> TextEditor::Text()
{
    zx::Ref<zx::String> text = content->get_text();
    return text ? text : zx::String::Empty();
}

int32_t TextEditor::TextLength()
{
    return Text()->GetLength();
}

void TextEditor::ClearCursorPos()
{
    hasHorizontalCursorPos = false;
    m_iAltCursorPos = -1;
}

void TextEditor::OnFocus()
{
    if (multiline)
        pos = selectPos = 0;
    else
        SelectAll();
    m_HasFocus = true;
}

void TextEditor::OnLostFocus()
{
    m_HasFocus = false;
    scrollOffset = Vector2();
}

void TextEditor::SelectAll()
{
    pos = 0;
    selectPos = TextLength();
    ClearCursorPos();
}

bool TextEditor::DeleteSelection()
{
    const int32_t length = TextLength();
    pos = std::min(pos, length);
    selectPos = std::min(selectPos, length);
    if (pos == selectPos)
        return false;
    zx::Ref<zx::String> text = Text();
    const int32_t from = std::min(pos, selectPos), to = std::max(pos, selectPos);
    content->set_text(zx::String::Concat(text->Substring(0, from), text->Substring(to)));
    pos = selectPos = from;
    ClearCursorPos();
    return true;
}

void TextEditor::ReplaceSelection(zx::Ref<zx::String> replace)
{
    DeleteSelection();
    zx::Ref<zx::String> text = Text();
    const int32_t insertAt = std::clamp(pos, 0, text->GetLength());
    zx::Ref<zx::String> inserted = replace ? replace : zx::String::Empty();
    content->set_text(
        zx::String::Concat(zx::String::Concat(text->Substring(0, insertAt), inserted), text->Substring(insertAt)));
    pos = selectPos = insertAt + inserted->GetLength();
    ClearCursorPos();
    UpdateScrollOffset();
    m_TextHeightPotentiallyChanged = true;
}

void TextEditor::UpdateScrollOffset()
{
    graphicalCursorPos =
        style->GetCursorPixelPosition(Rect(0, 0, position.m_Width, position.m_Height), content, pos);
    zx::Ref<RectOffset> pad = style->get_padding();
    const Rect r = pad->Remove(position);
    const Vector2 size(style->CalcSize(content).x, style->CalcHeight(content, position.m_Width));
    if (size.x < position.m_Width)
    {
        scrollOffset.x = 0;
    }
    else
    {
        if (graphicalCursorPos.x + 1 > scrollOffset.x + r.m_Width)
            scrollOffset.x = graphicalCursorPos.x - r.m_Width;
        if (graphicalCursorPos.x < scrollOffset.x + float(pad->get_left()))
            scrollOffset.x = graphicalCursorPos.x - float(pad->get_left());
    }
    if (size.y < r.m_Height)
    {
        scrollOffset.y = 0;
    }
    else
    {
        const float lineHeight = style->get_lineHeight();
        const float top = float(pad->get_top()), bottom = float(pad->get_bottom());
        if (graphicalCursorPos.y + lineHeight > scrollOffset.y + r.m_Height + top)
            scrollOffset.y = graphicalCursorPos.y - r.m_Height - top + lineHeight;
        if (graphicalCursorPos.y < scrollOffset.y + top)
            scrollOffset.y = graphicalCursorPos.y - top;
        if (scrollOffset.y > 0 && size.y - scrollOffset.y < r.m_Height)
            scrollOffset.y = size.y - r.m_Height - top - bottom;
    }
    scrollOffset.y = std::max(scrollOffset.y, 0.0f);
}

void TextEditor::UpdateScrollOffsetIfNeeded()
{
    if (!m_TextHeightPotentiallyChanged)
        return;
    UpdateScrollOffset();
    m_TextHeightPotentiallyChanged = false;
}

void TextEditor::SaveBackup()
{
    oldText = content->get_text();
    oldPos = pos;
    oldSelectPos = selectPos;
}

void TextEditor::Copy()
{
    if (pos == selectPos || isPasswordField)
        return;
    const int32_t from = std::min(pos, selectPos), to = std::max(pos, selectPos);
    GUIUtility::set_systemCopyBuffer(Text()->Substring(from, to - from));
}

bool TextEditor::Paste()
{
    zx::Ref<zx::String> pasted = GUIUtility::get_systemCopyBuffer();
    if (zx::String::IsNullOrEmpty(pasted))
        return false;
    ReplaceSelection(pasted);
    return true;
}

void TextEditor::ClampPos()
{
    const int32_t keyboardControl = GUIUtility::get_keyboardControl();
    if (m_HasFocus && controlID != keyboardControl)
        OnLostFocus();
    if (!m_HasFocus && controlID == keyboardControl)
        OnFocus();
    const int32_t length = TextLength();
    pos = std::clamp(pos, 0, length);
    selectPos = std::clamp(selectPos, 0, length);
    if (m_iAltCursorPos > length)
        m_iAltCursorPos = length;
}

void TextEditor::Describe(zx::ClassBuilder<TextEditor>& b)
{
    b.Field("keyboardOnScreen", &TextEditor::keyboardOnScreen).Public();
    b.Field("pos", &TextEditor::pos).Public();
    b.Field("selectPos", &TextEditor::selectPos).Public();
    b.Field("controlID", &TextEditor::controlID).Public();
    b.Field("content", &TextEditor::content).Public();
    b.Field("style", &TextEditor::style).Public();
    b.Field("position", &TextEditor::position).Public();
    b.Field("multiline", &TextEditor::multiline).Public();
    b.Field("hasHorizontalCursorPos", &TextEditor::hasHorizontalCursorPos).Public();
    b.Field("isPasswordField", &TextEditor::isPasswordField).Public();
    b.Field("m_HasFocus", &TextEditor::m_HasFocus);
    b.Field("scrollOffset", &TextEditor::scrollOffset).Public();
    b.Field("m_TextHeightPotentiallyChanged", &TextEditor::m_TextHeightPotentiallyChanged);
    b.Field("graphicalCursorPos", &TextEditor::graphicalCursorPos).Public();
    b.Field("graphicalSelectCursorPos", &TextEditor::graphicalSelectCursorPos).Public();
    b.Field("m_MouseDragSelectsWholeWords", &TextEditor::m_MouseDragSelectsWholeWords);
    b.Field("m_DblClickInitPos", &TextEditor::m_DblClickInitPos);
    b.Field("m_DblClickSnap", &TextEditor::m_DblClickSnap);
    b.Field("m_bJustSelected", &TextEditor::m_bJustSelected);
    b.Field("m_iAltCursorPos", &TextEditor::m_iAltCursorPos);
    b.Field("oldText", &TextEditor::oldText);
    b.Field("oldPos", &TextEditor::oldPos);
    b.Field("oldSelectPos", &TextEditor::oldSelectPos);
    b.Method<&TextEditor::Ctor>(".ctor");
    b.Method<&TextEditor::ClearCursorPos>("ClearCursorPos");
    b.Method<&TextEditor::OnFocus>("OnFocus");
    b.Method<&TextEditor::OnLostFocus>("OnLostFocus");
    b.Method<&TextEditor::SelectAll>("SelectAll");
    b.Method<&TextEditor::DeleteSelection>("DeleteSelection");
    b.Method<&TextEditor::ReplaceSelection>("ReplaceSelection");
    b.Method<&TextEditor::UpdateScrollOffset>("UpdateScrollOffset");
    b.Method<&TextEditor::UpdateScrollOffsetIfNeeded>("UpdateScrollOffsetIfNeeded");
    b.Method<&TextEditor::SaveBackup>("SaveBackup");
    b.Method<&TextEditor::Copy>("Copy");
    b.Method<&TextEditor::Paste>("Paste");
    b.Method<&TextEditor::ClampPos>("ClampPos");
}

void RegisterScriptClasses_TextEditor()
{
    zx::RegisterClass<TextEditor, zx::Object>(zx::kEngineImageName, kEngineNamespace, "TextEditor");
}
} // namespace api

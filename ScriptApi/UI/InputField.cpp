// The input field: settings and validation, focus, keys and edits, caret movement, pointer selection, the
// label window, the caret and selection overlay, and the on-screen keyboard loop.
#include "ScriptApi/UI/InputField.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/IMGUI/ScriptApi/TextEditor.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/Layout/LayoutElement.h"

namespace api::ui
{
namespace
{
// Typed and on-screen keyboard input has codes 13 and 3 rewritten to this one before it is
// inserted, so later checks for a line break compare with a single code.
constexpr char16_t kLineFeed = 10;
// OnUpdateSelected acts on queued events of this raw type alone; others are popped and dropped.
constexpr int32_t kKeyDownType = 4;

int32_t PlatformNumber() { return static_cast<int32_t>(api::Application::get_platform()); }
// The phones whose own editor can show the text above the keyboard.
bool IsHandheldPlatform()
{
    const int32_t p = PlatformNumber();
    return p == 8 || p == 11 || p == 22;
}

// Turns a null string into an empty one, so callers can take a length or a view without a null
// check.
zx::Ref<zx::String> OrEmpty(const zx::Ref<zx::String>& s) { return s.IsNull() ? zx::Str("") : s; }

// Letters of the scripts the fonts of this engine cover: Latin (with Latin-1 and Extended-A), Greek and
// Cyrillic.
bool IsLetter(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    // The range also holds the multiplication sign 0xD7 and the division sign 0xF7, which are not
    // letters.
    if (c >= 0xC0 && c <= 0x24F)
        return c != 0xD7 && c != 0xF7;
    // 0x387 is a punctuation dot inside the Greek block, so it is left out.
    if (c >= 0x386 && c <= 0x3FF)
        return c != 0x387;
    return c >= 0x400 && c <= 0x4FF;
}
// Sorts by code range alone, without a locale or a case table. From 0x100 to 0x17F the parity
// decides: 0x101 counts as lower case and 0x100 does not.
bool IsLower(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return true;
    if (c >= 0xDF && c <= 0xFF)
        return c != 0xF7;
    if (c >= 0x100 && c <= 0x17F)
        return (c & 1) != 0;
    if (c >= 0x3AC && c <= 0x3CE)
        return true;
    return c >= 0x430 && c <= 0x45F;
}
bool IsUpper(char16_t c) { return IsLetter(c) && !IsLower(c) && c != 0xDF; }
// Each range shifts by a fixed distance between the two cases: 32 for basic Latin, Latin-1, Greek
// and the main Cyrillic letters, 1 for Latin Extended-A, and 80 for 0x450 to 0x45F, so 0x451
// becomes 0x401. A character that no range covers comes back unchanged.
char16_t ToUpper(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 32);
    // The range stops at 0xFE because the capital of 0xFF does not lie 32 below it, and the
    // division sign 0xF7 has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return char16_t(c - 32);
    if (c >= 0x100 && c <= 0x17F && (c & 1) != 0)
        return char16_t(c - 1);
    // The final sigma 0x3C2 is left alone because the code 32 below it, 0x3A2, is not a letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return char16_t(c - 32);
    if (c >= 0x430 && c <= 0x44F)
        return char16_t(c - 32);
    if (c >= 0x450 && c <= 0x45F)
        return char16_t(c - 80);
    return c;
}
// Uses the same distances as ToUpper in the other direction: 0x401 becomes 0x451 and 0x100 becomes
// 0x101. Validate calls it to bring down a capital typed inside a word.
char16_t ToLower(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 32);
    if (c >= 0x100 && c <= 0x17F && (c & 1) == 0)
        return char16_t(c + 1);
    if (c >= 0x391 && c <= 0x3A9)
        return char16_t(c + 32);
    if (c >= 0x410 && c <= 0x42F)
        return char16_t(c + 32);
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 80);
    return c;
}

bool HasChar(const zx::Ref<zx::String>& s, char16_t c) { return s->View().find(c) != std::u16string_view::npos; }

// Builds a new string and leaves the old one as it was. The index has to lie between 0 and the
// length, where the length itself appends; Insert clamps it before the call.
zx::Ref<zx::String> InsertAt(const zx::Ref<zx::String>& s, int32_t index, char16_t c)
{
    std::u16string out(s->View());
    out.insert(out.begin() + index, c);
    return zx::String::FromUtf16(out);
}

// The start must not exceed the length, or std::u16string::erase throws; a count that runs past
// the end is cut to what is left. For "abc" with from 1 and count 1 the result is "ac".
zx::Ref<zx::String> RemoveRange(const zx::Ref<zx::String>& s, int32_t from, int32_t count)
{
    std::u16string out(s->View());
    out.erase(static_cast<size_t>(from), static_cast<size_t>(count));
    return zx::String::FromUtf16(out);
}

api::Vector2 RectSize(const api::Rect& r) { return api::Vector2(r.get_width(), r.get_height()); }
} // namespace

// Editing rests on three groups of state set up here. m_CaretPosition is the anchored end of a
// selection and m_CaretSelectPosition the moving one, with equal values meaning a plain caret.
// m_DrawStart and m_DrawEnd bound the part of the text that the label shows. m_AllowInput marks an
// editing session, begun by ActivateInputFieldInternal and ended by DeactivateInputField.
void InputField::Ctor()
{
    m_ContentType = ContentType::Standard;
    m_InputType = InputType::Standard;
    m_AsteriskChar = u'*';
    m_KeyboardType = api::TouchScreenKeyboardType::Default;
    m_LineType = LineType::SingleLine;
    m_HideMobileInput = false;
    m_CharacterValidation = CharacterValidation::None;
    m_CharacterLimit = 0;
    m_EndEdit = zx::New<SubmitEvent>();
    m_OnValueChange = zx::New<OnChangeEvent>();
    m_SelectionColor = api::Color(168.0f / 255.0f, 206.0f / 255.0f, 255.0f / 255.0f, 192.0f / 255.0f);
    m_Text = zx::Str("");
    m_CaretBlinkRate = 1.7f;
    m_CaretPosition = m_CaretSelectPosition = 0;
    m_Vbo = zx::New<VertexList>();
    m_AllowInput = m_ShouldActivateNextUpdate = m_UpdateDrag = m_DragPositionOutOfBounds = false;
    m_CaretVisible = false;
    m_BlinkStartTime = 0.0f;
    m_DrawStart = m_DrawEnd = 0;
    m_OriginalText = zx::Str("");
    m_WasCanceled = m_HasDoneFocusTransition = false;
    // One event object is reused for each PopEvent call, so OnUpdateSelected needs no new one per
    // key.
    m_ProcessingEvent = zx::New<api::Event>();
    Selectable::Ctor();
}

// ---- properties --------------------------------------------------------------------------------------

zx::Ref<api::TextGenerator> InputField::get_cachedInputTextGenerator()
{
    // Made on first use. This generator measures the whole text, while the label's own generator
    // holds only the visible part, so character indices from the two differ by m_DrawStart.
    if (m_InputTextCache.IsNull())
        m_InputTextCache = zx::New<api::TextGenerator>();
    return m_InputTextCache;
}

// A throwaway TextEditor fetches the clipboard, and an absent text comes back as an empty string.
zx::Ref<zx::String> InputField::get_clipboard()
{
    zx::Ref<api::TextEditor> editor = zx::New<api::TextEditor>();
    editor->Paste();
    return OrEmpty(editor->content->get_text());
}

void InputField::set_clipboard(zx::Ref<zx::String> value)
{
    zx::Ref<api::TextEditor> editor = zx::New<api::TextEditor>();
    editor->content->set_text(OrEmpty(value));
    editor->OnFocus();
    editor->Copy();
}

// Off the handheld platforms the stored setting is ignored and the answer is true.
bool InputField::get_shouldHideMobileInput() { return IsHandheldPlatform() ? m_HideMobileInput : true; }

// When this is true the platform's own editor shows the text, and UpdateGeometry draws no caret or
// selection.
bool InputField::IsMobileWithInputShown() { return IsHandheldPlatform() && !m_HideMobileInput; }

// While an on-screen keyboard is active it holds the newest text, ahead of m_Text, which
// LateUpdate brings up to date. The result is never null, so callers measure and index it
// directly.
zx::Ref<zx::String> InputField::get_text()
{
    if (!m_Keyboard.IsNull() && m_Keyboard->get_active() && api::TouchScreenKeyboard::get_isSupported())
        return OrEmpty(m_Keyboard->get_text());
    return OrEmpty(m_Text);
}

// The new text is compared with get_text, so it is checked against the keyboard's text while one
// is active, and an equal value raises no event. The value is stored as given: neither Validate
// nor m_CharacterLimit is applied on this path.
void InputField::set_text(zx::Ref<zx::String> value)
{
    value = OrEmpty(value);
    if (zx::String::Equals(get_text(), value))
        return;
    m_Text = value;
    // The keyboard has to receive the text before the event goes out, because get_text, which
    // supplies the event's argument, reads the keyboard while it is active.
    if (!m_Keyboard.IsNull())
        m_Keyboard->set_text(m_Text);
    // A shorter text would leave the caret beyond its end. With the caret at 8 and a new length of
    // 5, both ends move to 5.
    if (m_CaretPosition > m_Text->GetLength())
        m_CaretPosition = m_CaretSelectPosition = m_Text->GetLength();
    SendOnValueChangedAndUpdateLabel();
}

void InputField::set_caretBlinkRate(float value)
{
    // SetStruct reports whether the value changed. Outside an editing session there is no blinking
    // to adjust, and SetCaretVisible starts it on activation.
    if (SetPropertyUtility::SetStruct(m_CaretBlinkRate, value) && m_AllowInput)
        SetCaretActive();
}

void InputField::set_contentType(ContentType value)
{
    if (SetPropertyUtility::SetStruct(m_ContentType, value))
        EnforceContentType();
}
void InputField::set_lineType(LineType value)
{
    // Standard and Autocorrected leave the line type open in EnforceContentType, so they survive
    // this change. The other presets fix a single line and would no longer hold, so the field
    // turns Custom.
    if (SetPropertyUtility::SetStruct(m_LineType, value))
        SetToCustomIfContentTypeIsNot({ContentType::Standard, ContentType::Autocorrected});
}
void InputField::set_inputType(InputType value)
{
    // The input type is part of what a preset fixes, so changing it by hand turns the preset into
    // Custom, and EnforceContentType then leaves the new value alone.
    if (SetPropertyUtility::SetStruct(m_InputType, value))
        SetToCustom();
}
void InputField::set_keyboardType(api::TouchScreenKeyboardType value)
{
    if (SetPropertyUtility::SetStruct(m_KeyboardType, value))
        SetToCustom();
}
void InputField::set_characterValidation(CharacterValidation value)
{
    if (SetPropertyUtility::SetStruct(m_CharacterValidation, value))
        SetToCustom();
}

// Length of the text that an input method is still composing, which UpdateLabel shows although it
// is not yet part of m_Text.
int32_t InputField::CompositionLength()
{
    zx::Ref<zx::String> composition = api::Input::get_compositionString();
    return composition.IsNull() ? 0 : composition->GetLength();
}

// Counts the composing text as lying before the caret: a stored 3 with 2 characters in composition
// reads as 5. The setter stores its value without that shift.
int32_t InputField::get_caretPosition() { return m_CaretPosition + CompositionLength(); }
void InputField::set_caretPosition(int32_t value)
{
    m_CaretPosition = value;
    ClampPos(m_CaretPosition);
}
int32_t InputField::get_caretSelectPos() { return m_CaretSelectPosition + CompositionLength(); }
void InputField::set_caretSelectPos(int32_t value)
{
    m_CaretSelectPosition = value;
    ClampPos(m_CaretSelectPosition);
}

// ---- settings and validation -------------------------------------------------------------------------

void InputField::ClampPos(int32_t& pos)
{
    // The length itself is a valid position, after the last character, so a text of 4 characters
    // allows 0 to 4.
    const int32_t length = get_text()->GetLength();
    if (pos < 0)
        pos = 0;
    else if (pos > length)
        pos = length;
}

// Expands the preset into the separate settings. The presets that go through the lambda also force
// a single line, while Standard and Autocorrected keep the line type. The fields are written
// directly because the property setters would call SetToCustom and lose the preset.
void InputField::EnforceContentType()
{
    using KT = api::TouchScreenKeyboardType;
    auto single = [this](InputType input, KT keyboard, CharacterValidation validation) {
        m_LineType = LineType::SingleLine;
        m_InputType = input;
        m_KeyboardType = keyboard;
        m_CharacterValidation = validation;
    };
    switch (m_ContentType)
    {
    case ContentType::Standard:
        m_InputType = InputType::Standard;
        m_KeyboardType = KT::Default;
        m_CharacterValidation = CharacterValidation::None;
        return;
    case ContentType::Autocorrected:
        m_InputType = InputType::AutoCorrect;
        m_KeyboardType = KT::Default;
        m_CharacterValidation = CharacterValidation::None;
        return;
    case ContentType::IntegerNumber: single(InputType::Standard, KT::NumberPad, CharacterValidation::Integer); return;
    case ContentType::DecimalNumber:
        single(InputType::Standard, KT::NumbersAndPunctuation, CharacterValidation::Decimal);
        return;
    case ContentType::Alphanumeric:
        single(InputType::Standard, KT::ASCIICapable, CharacterValidation::Alphanumeric);
        return;
    case ContentType::Name: single(InputType::Standard, KT::Default, CharacterValidation::Name); return;
    case ContentType::EmailAddress:
        single(InputType::Standard, KT::EmailAddress, CharacterValidation::EmailAddress);
        return;
    case ContentType::Password: single(InputType::Password, KT::Default, CharacterValidation::None); return;
    case ContentType::Pin: single(InputType::Password, KT::NumberPad, CharacterValidation::Integer); return;
    // Custom keeps whatever settings are in place.
    case ContentType::Custom: return;
    }
}

void InputField::SetToCustomIfContentTypeIsNot(std::initializer_list<ContentType> allowed)
{
    if (m_ContentType == ContentType::Custom)
        return;
    for (ContentType type : allowed)
        if (m_ContentType == type)
            return;
    set_contentType(ContentType::Custom);
}

void InputField::SetToCustom()
{
    if (m_ContentType != ContentType::Custom)
        set_contentType(ContentType::Custom);
}

// Returns the character to insert, perhaps with its case changed, or 0 to refuse it; the text
// itself is not touched. With no rule set, or on a disabled component, the character passes
// unchanged. Append and LateUpdate call it for one character at a time, so each decision sees the
// characters accepted before it.
char16_t InputField::Validate(zx::Ref<zx::String> text, int32_t pos, char16_t ch)
{
    if (m_CharacterValidation == CharacterValidation::None || !get_enabled())
        return ch;
    text = OrEmpty(text);
    const int32_t length = text->GetLength();
    // Keeps the lookups inside the text when the caret is at the end. For "Ann" at position 3,
    // both pos and pos + 1 clamp to 2, so reference and following are the last n. An empty text is
    // not indexed at all, and the space used for reference then makes the first letter of a name a
    // capital.
    const auto clampIndex = [length](int32_t i) { return std::clamp(i, 0, std::max(length - 1, 0)); };
    const char16_t reference = length > 0 ? (*text)[clampIndex(pos)] : u' ';
    const char16_t following = length > 0 ? (*text)[clampIndex(pos + 1)] : kLineFeed;
    switch (m_CharacterValidation)
    {
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
        // Nothing may go in front of a leading minus: at position 0 of "-5" both a digit and a
        // second minus are refused.
        if (pos == 0 && length > 0 && (*text)[0] == u'-')
            return 0;
        if (ch >= u'0' && ch <= u'9')
            return ch;
        if (ch == u'-' && pos == 0)
            return ch;
        // One decimal point is allowed in the whole text, wherever it stands; Integer refuses it.
        if (m_CharacterValidation == CharacterValidation::Decimal && ch == u'.' && !HasChar(text, u'.'))
            return ch;
        return 0;
    case CharacterValidation::Alphanumeric:
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9'))
            return ch;
        return 0;
    case CharacterValidation::Name:
        if (IsLetter(ch))
        {
            // A letter after a space is raised and a capital inside a word is lowered. At the end
            // of "Ann " a typed b becomes B, and at the end of "Ann" a typed B becomes b. After an
            // apostrophe a capital is kept as typed.
            if (IsLower(ch) && reference == u' ')
                return ToUpper(ch);
            if (IsUpper(ch) && reference != u' ' && reference != u'\'')
                return ToLower(ch);
            return ch;
        }
        // An apostrophe is refused in an empty text, at the end of a text that ends in a space,
        // and whenever the text already holds one.
        if (ch == u'\'')
            return reference != u' ' && reference != u'\'' && following != u'\'' && !HasChar(text, u'\'') ? ch : 0;
        // Keeps spaces single: at the end of "Ann " reference and following are both the space, so
        // another is refused. An empty text refuses a space as well.
        if (ch == u' ')
            return reference != u' ' && reference != u'\'' && following != u' ' && following != u'\'' ? ch : 0;
        return 0;
    case CharacterValidation::EmailAddress:
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9'))
            return ch;
        if (ch == u'@')
            return HasChar(text, u'@') ? 0 : ch;
        if (std::u16string_view(kEmailSpecialCharacters).find(ch) != std::u16string_view::npos)
            return ch;
        // A dot that gets this far is refused when reference or following is also a dot.
        if (ch == u'.')
            return reference != u'.' && following != u'.' ? ch : 0;
        return 0;
    default:
        // A stored value this version does not know takes nothing.
        return 0;
    }
}

// The label's font decides which characters can be typed, since one it does not have could not be
// shown. Tab and line feed are let through before that test, and 127 is refused whatever the font
// holds. Without a label or a font nothing else is accepted.
bool InputField::IsValidChar(char16_t c)
{
    if (c == 127)
        return false;
    if (c == 9 || c == kLineFeed)
        return true;
    if (!Alive(m_TextComponent))
        return false;
    zx::Ref<api::Font> font = m_TextComponent->get_font();
    return Alive(font) && font->HasCharacter(c);
}

void InputField::SendOnValueChanged()
{
    if (!m_OnValueChange.IsNull())
        m_OnValueChange->Invoke(get_text());
}

// Sends m_Text rather than get_text. DeactivateInputField has dropped the keyboard by the time it
// calls this, so both would give the same string there.
void InputField::SendOnSubmit()
{
    if (!m_EndEdit.IsNull())
        m_EndEdit->Invoke(OrEmpty(m_Text));
}

// Listeners run before the label is refreshed, so a text that a listener sets is the one the label
// ends up showing.
void InputField::SendOnValueChangedAndUpdateLabel()
{
    SendOnValueChanged();
    UpdateLabel();
}

// ---- focus -------------------------------------------------------------------------------------------

void InputField::ActivateInputField()
{
    // This only asks for activation: LateUpdate sees the flag and calls
    // ActivateInputFieldInternal, so a session starts at one point of the frame however the
    // request came in. A field without a label and font, or one that is inactive or not
    // interactable, ignores the request.
    if (!Alive(m_TextComponent) || !Alive(m_TextComponent->get_font()) || !IsActive() || !IsInteractable())
        return;
    // A focused field whose on-screen keyboard was put away gets it back with the current text.
    if (get_isFocused() && !m_Keyboard.IsNull() && !m_Keyboard->get_active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Text);
    }
    m_ShouldActivateNextUpdate = true;
}

// Starts the editing session. The order at the end matters: SetCaretVisible returns at once unless
// m_AllowInput is set, and UpdateLabel would otherwise reset the visible window to the whole text.
void InputField::ActivateInputFieldInternal()
{
    zx::Ref<EventSystem> system = EventSystem::get_current();
    if (!system.IsNull() && system->get_currentSelectedGameObject() != get_gameObject())
        system->SetSelectedGameObject(get_gameObject());
    if (api::TouchScreenKeyboard::get_isSupported())
    {
        if (api::Input::get_touchSupported())
            api::TouchScreenKeyboard::set_hideInput(get_shouldHideMobileInput());
        // A password never asks for autocorrection, and other input asks for it only when the
        // input type is AutoCorrect.
        m_Keyboard = m_InputType == InputType::Password
                         ? api::TouchScreenKeyboard::Open(m_Text, m_KeyboardType, false, get_multiLine(), true)
                         : api::TouchScreenKeyboard::Open(m_Text, m_KeyboardType,
                                                          m_InputType == InputType::AutoCorrect, get_multiLine());
    }
    else
    {
        api::Input::set_imeCompositionMode(api::IMECompositionMode::On);
        OnFocus();
    }
    m_AllowInput = true;
    // Kept so that DeactivateInputField can put the text back after a cancel.
    m_OriginalText = get_text();
    m_WasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

// Ends the session. A second call does nothing because m_AllowInput is already clear, which
// matters because OnUpdateSelected, OnDeselect and OnDisable can each lead here for one loss of
// focus. Clearing the flag before the rest also makes UpdateLabel treat the field as unfocused
// when set_text refreshes it.
void InputField::DeactivateInputField()
{
    if (!m_AllowInput)
        return;
    m_HasDoneFocusTransition = false;
    m_AllowInput = false;
    if (Alive(m_TextComponent) && IsActive() && IsInteractable())
    {
        // The old text goes back while the keyboard is still held, so set_text compares with the
        // keyboard and updates it too. The end-edit event below is sent after a cancel as well.
        if (m_WasCanceled)
            set_text(m_OriginalText);
        if (!m_Keyboard.IsNull())
        {
            m_Keyboard->set_active(false);
            m_Keyboard = nullptr;
        }
        // With both ends at 0, a later UpdateLabel starts the visible window at the beginning of
        // the text.
        m_CaretPosition = m_CaretSelectPosition = 0;
        SendOnSubmit();
        api::Input::set_imeCompositionMode(api::IMECompositionMode::Auto);
    }
    // Queues a redraw of the overlay, which OnFillVBO leaves empty without focus, so the caret or
    // selection disappears.
    MarkGeometryAsDirty();
}

void InputField::OnSelect(zx::Ref<BaseEventData> eventData)
{
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(zx::Ref<BaseEventData> eventData)
{
    // Editing ends before the base class handles the loss of selection. LateUpdate passes a null
    // eventData here when the keyboard closes.
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(zx::Ref<PointerEventData> eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left)
        return;
    ActivateInputField();
}

// Finishing with a key ends the session without deselecting the object, so a submit on the still
// selected field can start editing again through this flag.
void InputField::OnSubmit(zx::Ref<BaseEventData>)
{
    if (!IsActive() || !IsInteractable())
        return;
    if (!get_isFocused())
        m_ShouldActivateNextUpdate = true;
}

// The first Pressed transition passes as it is and sets the flag. From then on each state is
// replaced with Highlighted until DeactivateInputField clears the flag, so a field being edited
// keeps its highlighted look when the pointer leaves.
void InputField::DoStateTransition(SelectionState state, bool instant)
{
    if (m_HasDoneFocusTransition)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_HasDoneFocusTransition = true;
    Selectable::DoStateTransition(state, instant);
}

// ---- keys and edits ----------------------------------------------------------------------------------

void InputField::OnUpdateSelected(zx::Ref<BaseEventData> eventData)
{
    // Drains the event queue in order. A key that finishes editing stops the loop and leaves later
    // events in the queue. The label is refreshed once after the loop, so typing and sideways
    // caret moves need not do it for each key.
    if (!get_isFocused())
        return;
    bool consumed = false;
    while (api::Event::PopEvent(m_ProcessingEvent))
    {
        if (m_ProcessingEvent->get_rawType() != kKeyDownType)
            continue;
        consumed = true;
        if (KeyPressed(m_ProcessingEvent) == EditState::Finish)
        {
            DeactivateInputField();
            break;
        }
    }
    if (consumed)
        UpdateLabel();
    eventData->Use();
}

// Editing keys are handled in the switch and return; whatever breaks out of it is treated as typed
// text. Finish tells OnUpdateSelected to end the session, and Continue to read the next event.
InputField::EditState InputField::KeyPressed(zx::Ref<api::Event> e)
{
    const int32_t modifiers = e->get_modifiers();
    const int32_t platform = PlatformNumber();
    const bool onMac = platform == 0 || platform == 1 || platform == 3;
    // The shortcut modifier is mask 8 on the platforms counted as Mac and mask 2 elsewhere.
    const bool ctrl = onMac ? (modifiers & 8) != 0 : (modifiers & 2) != 0;
    const bool shift = (modifiers & 1) != 0;
    // A password's text stays out of the clipboard: copying it would put the hidden text there in the clear.
    const bool secret = m_InputType == InputType::Password;
    switch (e->get_keyCode())
    {
    case 8: Backspace(); return EditState::Continue;
    case 127: ForwardSpace(); return EditState::Continue;
    case 278: MoveTextStart(shift); return EditState::Continue;
    case 279: MoveTextEnd(shift); return EditState::Continue;
    // Without the shortcut modifier this is an ordinary letter, so the case breaks out to the
    // typing code below. The other shortcut letters do the same.
    case 97:
        if (ctrl)
        {
            SelectAll();
            return EditState::Continue;
        }
        break;
    case 99:
        if (ctrl)
        {
            if (!secret)
                set_clipboard(GetSelectedString());
            return EditState::Continue;
        }
        break;
    case 118:
        if (ctrl)
        {
            Append(get_clipboard());
            return EditState::Continue;
        }
        break;
    case 120:
        if (ctrl)
        {
            // Delete changes the text without telling anyone, so the event and the refresh follow
            // here. For a password the key is consumed and both the text and the clipboard stay as
            // they are.
            if (!secret)
            {
                set_clipboard(GetSelectedString());
                Delete();
                SendOnValueChanged();
                UpdateLabel();
            }
            return EditState::Continue;
        }
        break;
    case 276: MoveLeft(shift, ctrl); return EditState::Continue;
    case 275: MoveRight(shift, ctrl); return EditState::Continue;
    case 273: MoveUp(shift); return EditState::Continue;
    case 274: MoveDown(shift); return EditState::Continue;
    case 13:
    case 271:
        // In SingleLine and MultiLineSubmit the key ends editing. In MultiLineNewline it breaks
        // out, and a character code of 13 is then inserted as a line feed.
        if (m_LineType != LineType::MultiLineNewline)
            return EditState::Finish;
        break;
    // DeactivateInputField reads this flag and restores m_OriginalText.
    case 27: m_WasCanceled = true; return EditState::Finish;
    default: break;
    }
    char16_t c = static_cast<char16_t>(e->get_character());
    // A one-line field swallows the tab here, because IsValidChar would accept it.
    if (!get_multiLine() && c == 9)
        return EditState::Continue;
    if (c == 13 || c == 3)
        c = kLineFeed;
    if (IsValidChar(c))
        Append(c);
    // An input method can change its composing text without delivering a character, and the label
    // has to show that change.
    if (c == 0 && CompositionLength() > 0)
        UpdateLabel();
    return EditState::Continue;
}

// With a selection only the selection goes; otherwise the character before the caret does. In
// "abc" with the caret at 2, b is removed and the caret goes to 1. At position 0 it returns before
// any event is sent.
void InputField::Backspace()
{
    if (get_hasSelection())
        Delete();
    else
    {
        const int32_t pos = get_caretPosition();
        if (pos <= 0)
            return;
        m_Text = RemoveRange(get_text(), pos - 1, 1);
        SetBothEnds(pos - 1);
    }
    SendOnValueChangedAndUpdateLabel();
}

// Removes the character after the caret and leaves the caret where it is: "abc" with the caret at
// 1 becomes "ac". At the end of the text nothing changes and no event is sent.
void InputField::ForwardSpace()
{
    if (get_hasSelection())
    {
        Delete();
        SendOnValueChanged();
    }
    else
    {
        const int32_t pos = get_caretPosition();
        zx::Ref<zx::String> text = get_text();
        if (pos >= text->GetLength())
            return;
        m_Text = RemoveRange(text, pos, 1);
        SendOnValueChanged();
    }
    UpdateLabel();
}

// Removes the selection and brings both ends to its lower edge: ends 1 and 4 in "abcdef" leave
// "aef" with both at 1. It sends no event and does not refresh the label, so its callers have to.
void InputField::Delete()
{
    const int32_t a = get_caretPosition(), b = get_caretSelectPos();
    if (a == b)
        return;
    zx::Ref<zx::String> text = get_text();
    const int32_t from = std::clamp(std::min(a, b), 0, text->GetLength());
    const int32_t to = std::clamp(std::max(a, b), 0, text->GetLength());
    m_Text = RemoveRange(text, from, to - from);
    // The end with the higher index still refers to the old text, so it is moved onto the lower
    // one.
    if (a < b)
        set_caretSelectPos(get_caretPosition());
    else
        set_caretPosition(get_caretSelectPos());
}

// The selection is removed before the limit is checked, so a full field still accepts a character
// typed over a selection. With a limit of 5, 5 characters and 2 of them selected, the length goes
// to 3 and then 4. A limit of 0 means there is none.
void InputField::Insert(char16_t c)
{
    Delete();
    zx::Ref<zx::String> text = get_text();
    if (m_CharacterLimit > 0 && text->GetLength() >= m_CharacterLimit)
        return;
    m_Text = InsertAt(text, std::clamp(m_CaretPosition, 0, text->GetLength()), c);
    SetBothEnds(get_caretPosition() + 1);
    SendOnValueChanged();
}

// Adds text one character at a time, so each one is validated and counted against the limit, and
// each accepted one sends its own change event. Codes below 32 are skipped, which drops line
// breaks and tabs from pasted text.
void InputField::Append(zx::Ref<zx::String> input)
{
    if (!InPlaceEditing() || input.IsNull())
        return;
    // A copy of the characters: each insertion makes a new text.
    const std::u16string chars(input->View());
    for (char16_t c : chars)
        if (c >= 32)
            Append(c);
}

// A validator set in m_OnValidateInput replaces the built-in rules instead of adding to them.
// Either may hand back a different character, and 0 refuses the input.
void InputField::Append(char16_t input)
{
    if (!InPlaceEditing())
        return;
    if (!m_OnValidateInput.IsNull())
        input = m_OnValidateInput->Invoke(get_text(), get_caretPosition(), input);
    else if (m_CharacterValidation != CharacterValidation::None)
        input = Validate(get_text(), get_caretPosition(), input);
    if (input == 0)
        return;
    Insert(input);
}

// Reads from the lower end up to, but not including, the higher one, whichever way the selection
// was made: ends 4 and 1 in "abcdef" give "bcd".
zx::Ref<zx::String> InputField::GetSelectedString()
{
    if (!get_hasSelection())
        return zx::Str("");
    zx::Ref<zx::String> text = get_text();
    const int32_t a = get_caretPosition(), b = get_caretSelectPos();
    const int32_t from = std::clamp(std::min(a, b), 0, text->GetLength());
    const int32_t to = std::clamp(std::max(a, b), 0, text->GetLength());
    return text->Substring(from, to - from);
}

// ---- caret movement ----------------------------------------------------------------------------------

void InputField::SelectAll()
{
    // The moving end goes to 0. UpdateLabel keeps that end in view, so the start of the text is
    // what shows.
    set_caretPosition(get_text()->GetLength());
    set_caretSelectPos(0);
}

// With shift only the moving end travels, which stretches the selection; without it both ends land
// on the same position.
void InputField::MoveTextStart(bool shift)
{
    if (shift)
        set_caretSelectPos(0);
    else
    {
        set_caretPosition(0);
        set_caretSelectPos(get_caretPosition());
    }
    UpdateLabel();
}

void InputField::MoveTextEnd(bool shift)
{
    const int32_t length = get_text()->GetLength();
    if (shift)
        set_caretSelectPos(length);
    else
    {
        set_caretPosition(length);
        set_caretSelectPos(get_caretPosition());
    }
    UpdateLabel();
}

// Without shift, an existing selection collapses to its left edge and the key moves no further:
// ends 2 and 5 give 2. Otherwise the step starts from the moving end. At position 0 the target is
// -1, which set_caretSelectPos clamps when shift is held.
void InputField::MoveLeft(bool shift, bool ctrl)
{
    if (get_hasSelection() && !shift)
    {
        SetBothEnds(std::min(get_caretPosition(), get_caretSelectPos()));
        return;
    }
    const int32_t target = ctrl ? FindtPrevWordBegin() : get_caretSelectPos() - 1;
    if (shift)
        set_caretSelectPos(target);
    else
        SetBothEnds(target);
}

// Mirrors MoveLeft: a selection collapses to its right edge, so ends 2 and 5 give 5, and otherwise
// the moving end goes one character or one word to the right.
void InputField::MoveRight(bool shift, bool ctrl)
{
    if (get_hasSelection() && !shift)
    {
        SetBothEnds(std::max(get_caretPosition(), get_caretSelectPos()));
        return;
    }
    const int32_t target = ctrl ? FindtNextWordBegin() : get_caretSelectPos() + 1;
    if (shift)
        set_caretSelectPos(target);
    else
        SetBothEnds(target);
}

// Unlike MoveLeft, this collapses a selection to its lower end and then still moves from there. A
// one-line field jumps to the start. On the top line goToFirstChar decides: the drag loop passes
// true to reach the first character, while false leaves the position as it is.
void InputField::MoveUp(bool shift, bool goToFirstChar)
{
    if (get_hasSelection() && !shift)
        SetBothEnds(std::min(get_caretPosition(), get_caretSelectPos()));
    const int32_t target = get_multiLine() ? LineUpCharacterPosition(get_caretSelectPos(), goToFirstChar) : 0;
    if (shift)
        set_caretSelectPos(target);
    else
        SetBothEnds(target);
}

// Works like MoveUp in the other direction: it leaves from the higher end of a selection, and a
// one-line field jumps to the end of the text.
void InputField::MoveDown(bool shift, bool goToLastChar)
{
    if (get_hasSelection() && !shift)
        SetBothEnds(std::max(get_caretPosition(), get_caretSelectPos()));
    const int32_t target = get_multiLine() ? LineDownCharacterPosition(get_caretSelectPos(), goToLastChar)
                                           : get_text()->GetLength();
    if (shift)
        set_caretSelectPos(target);
    else
        SetBothEnds(target);
}

// Finds the next separator and returns the position after it. With a separator at index 3 and the
// caret at 0, the search starts at 1, finds 3 and returns 4. Starting one past the caret steps
// over a separator that stands right at it. Without another separator the answer is the end of the
// text.
int32_t InputField::FindtNextWordBegin()
{
    zx::Ref<zx::String> text = get_text();
    const int32_t length = text->GetLength();
    const int32_t from = get_caretSelectPos() + 1;
    if (from >= length)
        return length;
    const size_t found = text->View().find_first_of(std::u16string_view(kSeparators, 3), static_cast<size_t>(from));
    return found == std::u16string_view::npos ? length : static_cast<int32_t>(found) + 1;
}

// The search starts two before the caret, so the separator just in front of the current word does
// not stop it. With separators at 3 and 7 and the caret at 8, it starts at 6, finds 3 and returns
// 4. A caret at 0 or 1, or no earlier separator, gives 0.
int32_t InputField::FindtPrevWordBegin()
{
    zx::Ref<zx::String> text = get_text();
    const int32_t from = std::min(get_caretSelectPos() - 2, text->GetLength() - 1);
    if (from < 0)
        return 0;
    const size_t found = text->View().find_last_of(std::u16string_view(kSeparators, 3), static_cast<size_t>(from));
    return found == std::u16string_view::npos ? 0 : static_cast<int32_t>(found) + 1;
}

// A line number out of range is clamped to the nearest line, and a generator with no lines gives
// 0.
int32_t InputField::GetLineStartPosition(zx::Ref<api::TextGenerator> gen, int32_t line)
{
    zx::Ref<zx::List<api::UILineInfo>> lines = gen->get_lines();
    if (lines->Count() == 0)
        return 0;
    line = std::clamp(line, 0, lines->Count() - 1);
    return (*lines)[line].startCharIdx;
}

int32_t InputField::GetLineEndPosition(zx::Ref<api::TextGenerator> gen, int32_t line)
{
    line = std::max(line, 0);
    zx::Ref<zx::List<api::UILineInfo>> lines = gen->get_lines();
    if (line + 1 < lines->Count())
        return (*lines)[line + 1].startCharIdx;
    return gen->get_characterCountVisible();
}

int32_t InputField::DetermineCharacterLine(int32_t charPos, zx::Ref<api::TextGenerator> generator)
{
    if (!get_multiLine())
        return 0;
    zx::Ref<zx::List<api::UILineInfo>> lines = generator->get_lines();
    for (int32_t i = 0; i < lines->Count() - 1; ++i)
        if ((*lines)[i + 1].startCharIdx > charPos)
            return i;
    return std::max(lines->Count() - 1, 0);
}

// Keeps the horizontal place: it takes the x of the caret and picks the first character of the
// line above whose cursor is at least as far right. If that line is too short, lineStart - 1 is
// used. The positions come from one generator and are only compared with each other, so no pixel
// scaling is needed.
int32_t InputField::LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar)
{
    zx::Ref<api::TextGenerator> gen = get_cachedInputTextGenerator();
    zx::Ref<zx::List<api::UICharInfo>> chars = gen->get_characters();
    if (originalPos >= gen->get_characterCountVisible() || originalPos >= chars->Count())
        return 0;
    const float x = (*chars)[originalPos].cursorPos.x;
    const int32_t line = DetermineCharacterLine(originalPos, gen);
    if (line - 1 < 0)
        return goToFirstChar ? 0 : originalPos;
    const int32_t lineStart = GetLineStartPosition(gen, line);
    const int32_t end = std::min(lineStart - 1, chars->Count());
    for (int32_t i = GetLineStartPosition(gen, line - 1); i < end; ++i)
        if ((*chars)[i].cursorPos.x >= x)
            return i;
    return lineStart - 1;
}

// Searches the line below for the first character at or to the right of the caret's x. On the last
// line goToLastChar chooses between the end of the text and staying put.
int32_t InputField::LineDownCharacterPosition(int32_t originalPos, bool goToLastChar)
{
    zx::Ref<api::TextGenerator> gen = get_cachedInputTextGenerator();
    zx::Ref<zx::List<api::UICharInfo>> chars = gen->get_characters();
    if (originalPos >= gen->get_characterCountVisible() || originalPos >= chars->Count())
        return get_text()->GetLength();
    const float x = (*chars)[originalPos].cursorPos.x;
    const int32_t line = DetermineCharacterLine(originalPos, gen);
    if (line + 1 >= gen->get_lines()->Count())
        return goToLastChar ? get_text()->GetLength() : originalPos;
    const int32_t lineEnd = GetLineEndPosition(gen, line + 1);
    const int32_t end = std::min(lineEnd, chars->Count());
    for (int32_t i = GetLineStartPosition(gen, line + 1); i < end; ++i)
        if ((*chars)[i].cursorPos.x >= x)
            return i;
    return lineEnd;
}

// ---- pointer -----------------------------------------------------------------------------------------

bool InputField::MayDrag(zx::Ref<PointerEventData> eventData)
{
    // m_Keyboard is static, so an on-screen keyboard held by any input field turns pointer
    // selection off in all of them.
    return IsActive() && IsInteractable() && eventData->button == PointerEventData::InputButton::Left &&
           Alive(m_TextComponent) && m_Keyboard.IsNull();
}

void InputField::OnPointerDown(zx::Ref<PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    if (zx::Ref<EventSystem> system = EventSystem::get_current())
        system->SetSelectedGameObject(get_gameObject(), eventData);
    // A press that only brings focus leaves the caret alone; one on a field already being edited
    // places it. Activation is put off until LateUpdate, so the flag still tells the two apart
    // here.
    const bool hadFocus = m_AllowInput;
    Selectable::OnPointerDown(eventData);
    // With an on-screen keyboard available, the press asks for it through OnSelect and places no
    // caret.
    if (api::TouchScreenKeyboard::get_isSupported() && (m_Keyboard.IsNull() || !m_Keyboard->get_active()))
    {
        OnSelect(eventData);
        return;
    }
    if (hadFocus)
    {
        const api::Vector2 local = ScreenToLocal(eventData->position);
        // The label knows only the visible part, so its index is shifted by m_DrawStart: character
        // 2 of a window that starts at 10 is position 12 of the text.
        SetBothEnds(GetCharacterIndexFromPosition(local) + m_DrawStart);
    }
    UpdateLabel();
    eventData->Use();
}

void InputField::OnBeginDrag(zx::Ref<PointerEventData> eventData)
{
    // m_UpdateDrag keeps MouseDragOutsideRect running; once OnEndDrag clears it, the loop stops at
    // its next check.
    if (MayDrag(eventData))
        m_UpdateDrag = true;
}

void InputField::OnEndDrag(zx::Ref<PointerEventData> eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = false;
}

void InputField::OnDrag(zx::Ref<PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    zx::Ref<api::RectTransform> rect = m_TextComponent->get_rectTransform();
    api::Vector2 local;
    api::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, eventData->position,
                                                                  eventData->get_pressEventCamera(), local);
    // Only the moving end follows the pointer, while m_CaretPosition stays behind as the anchor.
    set_caretSelectPos(GetCharacterIndexFromPosition(local) + m_DrawStart);
    MarkGeometryAsDirty();
    m_DragPositionOutOfBounds = !api::RectTransformUtility::RectangleContainsScreenPoint(
        rect, eventData->position, eventData->get_pressEventCamera());
    // One loop at a time: the handle stays set until the coroutine ends and clears it.
    if (m_DragPositionOutOfBounds && m_DragCoroutine.IsNull())
        m_DragCoroutine = StartCoroutine(
            zx::Ref<zx::IEnumerator>(MouseDragOutsideRect(zx::Ref<InputField>(this), eventData).Get()));
    eventData->Use();
}

// Stretches the selection while the pointer is held outside the label, one character or line per
// wait, so it goes on even when the pointer rests and no OnDrag arrives. Both arguments are taken
// by value because the coroutine outlives the OnDrag call that starts it. It ends when OnEndDrag
// clears m_UpdateDrag or OnDrag finds the pointer back inside.
zx::Routine InputField::MouseDragOutsideRect(zx::Ref<InputField> field, zx::Ref<PointerEventData> eventData)
{
    while (field->m_UpdateDrag && field->m_DragPositionOutOfBounds)
    {
        zx::Ref<api::RectTransform> rect = field->m_TextComponent->get_rectTransform();
        api::Vector2 local;
        api::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, eventData->position,
                                                                      eventData->get_pressEventCamera(), local);
        const api::Rect bounds = rect->get_rect();
        if (field->get_multiLine())
        {
            // The first true stretches the selection as shift does, and the second carries it to
            // the very start or end of the text from the outermost line.
            if (local.y > bounds.get_yMax())
                field->MoveUp(true, true);
            else if (local.y < bounds.get_yMin())
                field->MoveDown(true, true);
        }
        else
        {
            if (local.x < bounds.get_xMin())
                field->MoveLeft(true, false);
            else if (local.x > bounds.get_xMax())
                field->MoveRight(true, false);
        }
        field->UpdateLabel();
        co_yield zx::New<api::WaitForSeconds>(field->get_multiLine() ? kVScrollSpeed : kHScrollSpeed);
    }
    // Lets the next drag outside the label start a new loop.
    field->m_DragCoroutine = nullptr;
}

// Gives the point in the label's local space. In render mode 0 the screen point is used directly
// as a world point; otherwise a ray from the canvas camera is cut with the label's plane, which
// also works for a tilted label. Without a canvas the input comes back unchanged, and without a
// camera the result is the origin.
api::Vector2 InputField::ScreenToLocal(api::Vector2 screen)
{
    zx::Ref<api::Canvas> canvas = m_TextComponent->get_canvas();
    if (!Alive(canvas))
        return screen;
    zx::Ref<api::Transform> t = m_TextComponent->get_transform();
    api::Vector3 local;
    if (canvas->get_renderMode() == api::RenderMode(0))
        local = t->InverseTransformPoint(api::Vector3(screen.x, screen.y, 0));
    else
    {
        zx::Ref<api::Camera> camera = canvas->get_worldCamera();
        if (!Alive(camera))
            return api::Vector2(0, 0);
        const api::Ray ray = camera->ScreenPointToRay(api::Vector3(screen.x, screen.y, 0));
        const api::Plane plane(t->get_forward(), t->get_position());
        float distance = 0;
        plane.Raycast(ray, distance);
        local = t->InverseTransformPoint(ray.GetPoint(distance));
    }
    return api::Vector2(local.x, local.y);
}

int32_t InputField::GetUnclampedCharacterLineFromPosition(api::Vector2 pos, zx::Ref<api::TextGenerator> generator)
{
    if (!get_multiLine())
        return 0;
    float top = m_TextComponent->get_rectTransform()->get_rect().get_yMax();
    if (pos.y > top)
        return -1;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    zx::Ref<zx::List<api::UILineInfo>> lines = generator->get_lines();
    for (int32_t i = 0; i < lines->Count(); ++i)
    {
        const float height = float((*lines)[i].height) / ppu;
        if (pos.y <= top && pos.y > top - height)
            return i;
        top -= height;
    }
    return lines->Count();
}

// Works on the label's own generator, so the result counts from the start of the visible part, and
// callers add m_DrawStart.
int32_t InputField::GetCharacterIndexFromPosition(api::Vector2 pos)
{
    zx::Ref<api::TextGenerator> gen = m_TextComponent->get_cachedTextGenerator();
    const int32_t lineCount = gen->get_lines()->Count();
    if (lineCount == 0)
        return 0;
    const int32_t line = GetUnclampedCharacterLineFromPosition(pos, gen);
    if (line < 0)
        return 0;
    if (line >= lineCount)
        return gen->get_characterCountVisible();
    zx::Ref<zx::List<api::UICharInfo>> chars = gen->get_characters();
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    const int32_t end = GetLineEndPosition(gen, line);
    const int32_t visible = std::min(gen->get_characterCountVisible(), chars->Count());
    for (int32_t i = GetLineStartPosition(gen, line); i < end && i < visible; ++i)
    {
        const api::UICharInfo& info = (*chars)[i];
        const float left = info.cursorPos.x / ppu;
        const float right = left + info.charWidth / ppu;
        // The nearer edge wins: for a character that spans 10 to 18, x 13 gives its index, while x
        // 15 moves on to the next character.
        if (pos.x - left < right - pos.x)
            return i;
    }
    return end;
}

// ---- label -------------------------------------------------------------------------------------------

void InputField::UpdateLabel()
{
    // The stages below depend on their order: the composing text is put in, the result masked and
    // measured as a whole, the visible window chosen, and only then the text cut and handed to the
    // label.
    if (!Alive(m_TextComponent) || !Alive(m_TextComponent->get_font()))
        return;
    zx::Ref<zx::String> fullText = get_text();
    zx::Ref<zx::String> composition = api::Input::get_compositionString();
    if (!zx::String::IsNullOrEmpty(composition))
    {
        // Uses the stored caret and not get_caretPosition, which already counts the composing
        // text. In "abcd" with the caret at 2 and xy being composed, the text becomes "abxycd".
        const int32_t at = std::clamp(m_CaretPosition, 0, fullText->GetLength());
        fullText = zx::String::Concat({fullText->Substring(0, at), composition, fullText->Substring(at)});
    }
    // The mask has one character for each real one, so caret and window positions hold for both
    // strings.
    zx::Ref<zx::String> processed =
        m_InputType == InputType::Password
            ? zx::String::FromUtf16(std::u16string(static_cast<size_t>(fullText->GetLength()), m_AsteriskChar))
            : fullText;
    const bool isEmpty = fullText->GetLength() == 0;
    if (Alive(m_Placeholder))
        m_Placeholder->set_enabled(isEmpty);
    // Outside a session the window is first reset to the whole text, and the fitting step below
    // then trims it.
    if (!m_AllowInput)
    {
        m_DrawStart = 0;
        m_DrawEnd = OrEmpty(m_Text)->GetLength();
    }
    if (!isEmpty)
    {
        const api::Vector2 extents = RectSize(m_TextComponent->get_rectTransform()->get_rect());
        api::TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(extents);
        // The window can only follow the caret past the label's edge if the characters out there
        // have been laid out and measured too.
        settings.generateOutOfBounds = true;
        get_cachedInputTextGenerator()->Populate(processed, settings);
        // The moving end is the one kept in view, since it is the one that keys and drags steer.
        SetDrawRangeToContainCaretPosition(get_cachedInputTextGenerator(), get_caretSelectPos(), m_DrawStart, m_DrawEnd);
        // The text may be shorter than when the window was last set, so both bounds are clamped
        // before Substring, and the end never falls before the start.
        const int32_t start = std::clamp(m_DrawStart, 0, processed->GetLength());
        const int32_t end = std::clamp(std::min(m_DrawEnd, processed->GetLength()), start, processed->GetLength());
        processed = processed->Substring(start, end - start);
        // Restarts the blink period, so the caret stays shown while the user types.
        SetCaretVisible();
    }
    m_TextComponent->set_text(processed);
    MarkGeometryAsDirty();
}

// Shifts the half-open window from drawStart to drawEnd so that caretPos stays in view, then fills
// it with what fits. The old bounds come in and the new ones go out through the references. Sizes
// and extents are all taken from the same generator, so no pixel scaling takes part.
void InputField::SetDrawRangeToContainCaretPosition(zx::Ref<api::TextGenerator> gen, int32_t caretPos,
                                                    int32_t& drawStart, int32_t& drawEnd)
{
    const api::Rect rectExtents = gen->get_rectExtents();
    const api::Vector2 extents = RectSize(rectExtents);
    zx::Ref<zx::List<api::UICharInfo>> chars = gen->get_characters();
    const int32_t visible = std::min(gen->get_characterCountVisible(), chars->Count());
    if (!get_multiLine())
    {
        float width = extents.x;
        if (caretPos < drawEnd)
        {
            // The caret is before the window's end, so the start is kept, or pulled back to the
            // caret, and the window grows to the right. With characters 10 wide, a width of 35 and
            // a start of 0, the fourth character makes the width negative and drawEnd becomes 3.
            if (caretPos < drawStart)
                drawStart = caretPos;
            drawEnd = visible;
            for (int32_t i = std::max(drawStart, 0); i < visible; ++i)
            {
                width -= (*chars)[i].charWidth;
                if (width < 0)
                {
                    drawEnd = i;
                    break;
                }
            }
        }
        else
        {
            // The caret is at or past the window's end, so it becomes the right edge and the
            // window grows to the left. With the caret at 8, characters 10 wide and a width of 35,
            // characters 7, 6 and 5 fit, 4 does not, and drawStart becomes 5.
            drawEnd = std::min(caretPos, visible);
            drawStart = 0;
            for (int32_t i = drawEnd - 1; i >= 0; --i)
            {
                width -= (*chars)[i].charWidth;
                if (width < 0)
                {
                    drawStart = i + 1;
                    break;
                }
            }
        }
        return;
    }
    zx::Ref<zx::List<api::UILineInfo>> lines = gen->get_lines();
    const int32_t lineCount = lines->Count();
    if (lineCount == 0)
        return;
    float height = std::trunc(extents.y);
    const int32_t caretLine = DetermineCharacterLine(caretPos, gen);
    if (caretPos >= drawEnd)
    {
        drawEnd = GetLineEndPosition(gen, caretLine);
        for (int32_t i = caretLine; i >= 0 && i < lineCount; --i)
        {
            height -= float((*lines)[i].height);
            if (height < 0)
                break;
            drawStart = GetLineStartPosition(gen, i);
        }
        return;
    }
    // A caret above the window makes its line the first one; otherwise the start stays put.
    if (caretPos < drawStart)
        drawStart = GetLineStartPosition(gen, caretLine);
    int32_t startLine = DetermineCharacterLine(drawStart, gen);
    int32_t endLine = startLine;
    drawEnd = GetLineEndPosition(gen, endLine);
    height -= float((*lines)[endLine].height);
    while (true)
    {
        if (endLine < lineCount - 1)
        {
            const float next = float((*lines)[endLine + 1].height);
            if (height < next)
                break;
            ++endLine;
            drawEnd = GetLineEndPosition(gen, endLine);
            height -= next;
        }
        else if (startLine > 0)
        {
            const float previous = float((*lines)[startLine - 1].height);
            if (height < previous)
                break;
            --startLine;
            drawStart = GetLineStartPosition(gen, startLine);
            height -= previous;
        }
        else
            break;
    }
}

// Both ends have to lie in the window, bounds included, because a caret may stand after the last
// shown character.
bool InputField::IsSelectionVisible()
{
    const int32_t a = get_caretPosition(), b = get_caretSelectPos();
    return m_DrawStart <= a && a <= m_DrawEnd && m_DrawStart <= b && b <= m_DrawEnd;
}

// ---- caret blinking ----------------------------------------------------------------------------------

void InputField::SetCaretVisible()
{
    if (!m_AllowInput)
        return;
    m_CaretVisible = true;
    m_BlinkStartTime = api::Time::get_unscaledTime();
    SetCaretActive();
}

// A rate of zero or less means a steady caret and starts no coroutine. A running coroutine is
// kept, since it reads the rate on each pass and picks up a new one by itself.
void InputField::SetCaretActive()
{
    if (!m_AllowInput)
        return;
    if (m_CaretBlinkRate <= 0.0f)
        m_CaretVisible = true;
    else if (m_BlickCoroutine.IsNull())
        m_BlickCoroutine = StartCoroutine(zx::Ref<zx::IEnumerator>(CaretBlink(zx::Ref<InputField>(this)).Get()));
}

// Flips the caret after each 1 / m_CaretBlinkRate seconds: at a rate of 1.7 it is shown for about
// 0.59 seconds and hidden for as long. Unscaled time keeps it blinking when the game's time scale
// is zero. A rate set to zero leaves the loop before the division is reached.
zx::Routine InputField::CaretBlink(zx::Ref<InputField> field)
{
    field->m_CaretVisible = true;
    co_yield nullptr;
    while (field->get_isFocused() && field->m_CaretBlinkRate > 0.0f)
    {
        const float blinkPeriod = 1.0f / field->m_CaretBlinkRate;
        if (api::Time::get_unscaledTime() > field->m_BlinkStartTime + blinkPeriod)
        {
            field->m_CaretVisible = !field->m_CaretVisible;
            field->m_BlinkStartTime = api::Time::get_unscaledTime();
            // Redraws at once instead of queueing a rebuild.
            field->UpdateGeometry();
        }
        co_yield nullptr;
    }
    // SetCaretActive starts a loop only while this handle is null, so without the reset the caret
    // would not blink in the next session.
    field->m_BlickCoroutine = nullptr;
}

// ---- overlay -----------------------------------------------------------------------------------------

void InputField::MarkGeometryAsDirty() { CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(CanvasElementRef(this)); }

// MarkGeometryAsDirty queues the field, and the registry calls back here with a stage of the
// canvas update; the overlay is rebuilt in the LatePreRender stage and the others are ignored.
void InputField::Rebuild(CanvasUpdate update)
{
    if (update == CanvasUpdate::LatePreRender)
        UpdateGeometry();
}

// Uploads the caret or selection to a renderer of its own, so a blink replaces one small mesh and
// leaves the label's alone.
void InputField::UpdateGeometry()
{
    if (IsMobileWithInputShown())
        return;
    if (!Alive(m_CachedInputRenderer) && Alive(m_TextComponent))
    {
        zx::Ref<api::GameObject> go = zx::New<api::GameObject>(
            zx::String::Concat(get_transform()->get_name(), zx::Str(" Input Caret")));
        go->set_hideFlags(api::HideFlags(4));
        // Sharing the label's parent lets the copied placement put both in the same spot. As the
        // first sibling the overlay is drawn before the text, so the selection lies behind the
        // letters.
        go->get_transform()->SetParent(m_TextComponent->get_transform()->get_parent());
        go->get_transform()->SetAsFirstSibling();
        go->set_layer(get_gameObject()->get_layer());
        caretRectTrans = go->AddComponent<api::RectTransform>();
        m_CachedInputRenderer = go->AddComponent<api::CanvasRenderer>();
        m_CachedInputRenderer->SetMaterial(Graphic::get_defaultGraphicMaterial(), nullptr);
        // Keeps a layout group on the parent from treating the overlay as one more element to
        // place.
        go->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        AssignPositioningIfNeeded();
    }
    if (!Alive(m_CachedInputRenderer))
        return;
    OnFillVBO(m_Vbo);
    // An empty result still has to be sent, to erase what was drawn before.
    if (m_Vbo->Count() == 0)
        m_CachedInputRenderer->SetVertices(nullptr, 0);
    else
        m_CachedInputRenderer->SetVertices(m_Vbo);
    // OnFillVBO only appends, so vertices left in this reused list would show up again in the next
    // upload.
    m_Vbo->Clear();
}

// Gives the overlay the label's placement, because its vertices are computed in the label's local
// space. If one property differs all are copied, and if none does the transform is not written to
// at all.
void InputField::AssignPositioningIfNeeded()
{
    if (!Alive(m_TextComponent) || !Alive(caretRectTrans))
        return;
    zx::Ref<api::RectTransform> from = m_TextComponent->get_rectTransform();
    zx::Ref<api::RectTransform> to = caretRectTrans;
    // Copies are compared: the set-if-changed utility reports a difference.
    const auto differs = [](auto a, auto b) { return SetPropertyUtility::SetStruct(a, b); };
    if (differs(to->get_localPosition(), from->get_localPosition()) ||
        differs(to->get_localRotation(), from->get_localRotation()) ||
        differs(to->get_localScale(), from->get_localScale()) || differs(to->get_anchorMin(), from->get_anchorMin()) ||
        differs(to->get_anchorMax(), from->get_anchorMax()) ||
        differs(to->get_anchoredPosition(), from->get_anchoredPosition()) ||
        differs(to->get_sizeDelta(), from->get_sizeDelta()) || differs(to->get_pivot(), from->get_pivot()))
    {
        to->set_localPosition(from->get_localPosition());
        to->set_localRotation(from->get_localRotation());
        to->set_localScale(from->get_localScale());
        to->set_anchorMin(from->get_anchorMin());
        to->set_anchorMax(from->get_anchorMax());
        to->set_anchoredPosition(from->get_anchoredPosition());
        to->set_sizeDelta(from->get_sizeDelta());
        to->set_pivot(from->get_pivot());
    }
}

void InputField::OnFillVBO(zx::Ref<VertexList> vbo)
{
    // An unfocused field adds no vertices, which is how the caret and selection vanish when
    // editing ends.
    if (!get_isFocused())
        return;
    const api::Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    const api::Vector2 size = RectSize(rect);
    const api::Vector2 pivot = Text::GetTextAnchorPivot(m_TextComponent->get_alignment());
    const api::Vector2 reference(api::Mathf::Lerp(rect.get_xMin(), rect.get_xMax(), pivot.x),
                                 api::Mathf::Lerp(rect.get_yMin(), rect.get_yMax(), pivot.y));
    const api::Vector2 snapped = m_TextComponent->PixelAdjustPoint(reference);
    api::Vector2 offset(snapped.x - reference.x + size.x * pivot.x, snapped.y - reference.y + size.y * pivot.y);
    // Keeps only the distance to the nearest whole number, from -0.5 up to but not including 0.5:
    // 2.3 becomes 0.3 and 2.7 becomes -0.3. The overlay is moved by this small amount to follow
    // the label's pixel snapping.
    offset.x -= std::floor(0.5f + offset.x);
    offset.y -= std::floor(0.5f + offset.y);
    if (!get_hasSelection())
        GenerateCursor(vbo, offset);
    else
        GenerateHightlight(vbo, offset);
}

// Adds up the lines before endLine, so the first line gives 0. The result is the distance from the
// top of the text to the top of that line in generator units, which callers divide by the pixels
// per unit.
float InputField::SumLineHeights(int32_t endLine, zx::Ref<api::TextGenerator> generator)
{
    float height = 0.0f;
    zx::Ref<zx::List<api::UILineInfo>> lines = generator->get_lines();
    for (int32_t i = 0; i < endLine && i < lines->Count(); ++i)
        height += float((*lines)[i].height);
    return height;
}

// Prepares the four corners once. GenerateCursor later rewrites only their positions, so the
// label's colour is read when the array is made.
void InputField::CreateCursorVerts()
{
    m_CursorVerts = zx::Array<api::UIVertex>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        api::UIVertex v = api::UIVertex::simpleVert;
        v.color = api::Color32(m_TextComponent->get_color());
        v.uv0 = api::Vector2(0, 0);
        (*m_CursorVerts)[i] = v;
    }
}

// Draws a quad one unit wide that hangs from the top of the caret's line by the font height.
// Positions come from the label's generator, so the caret is first made relative to m_DrawStart.
void InputField::GenerateCursor(zx::Ref<VertexList> vbo, api::Vector2 roundingOffset)
{
    if (!m_CaretVisible)
        return;
    if (m_CursorVerts.IsNull())
        CreateCursorVerts();
    float height = float(m_TextComponent->get_fontSize());
    const int32_t pos = std::max(0, get_caretPosition() - m_DrawStart);
    zx::Ref<api::TextGenerator> gen = m_TextComponent->get_cachedTextGenerator();
    if (gen.IsNull())
        return;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    if (m_TextComponent->get_resizeTextForBestFit())
        height = float(gen->get_fontSizeUsedForBestFit()) / ppu;
    zx::Ref<zx::List<api::UICharInfo>> chars = gen->get_characters();
    float x = 0.0f;
    if (pos < chars->Count() && (pos <= gen->get_characterCountVisible() || pos == 0))
        x = (*chars)[pos].cursorPos.x;
    else if (pos > 0 && pos - 1 < chars->Count())
        // No record at the end of the text: the last character's cursor plus its advance.
        x = (*chars)[pos - 1].cursorPos.x + (*chars)[pos - 1].charWidth;
    // The generator works in pixels and the rect in units, so the two cannot be compared before
    // this division.
    x /= ppu;
    const api::Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    // The caret is held at the label's right edge when the last character runs past it.
    if (x > rect.get_xMax())
        x = rect.get_xMax();
    const float y = rect.get_yMax() - SumLineHeights(DetermineCharacterLine(pos, gen), gen) / ppu;
    const api::Vector3 corners[4] = {api::Vector3(x, y - height, 0), api::Vector3(x + 1, y - height, 0),
                                     api::Vector3(x + 1, y, 0), api::Vector3(x, y, 0)};
    const bool shift = roundingOffset.x != 0.0f || roundingOffset.y != 0.0f;
    for (int32_t i = 0; i < 4; ++i)
    {
        api::UIVertex v = (*m_CursorVerts)[i];
        v.position = corners[i];
        if (shift)
        {
            v.position.x += roundingOffset.x;
            v.position.y += roundingOffset.y;
        }
        (*m_CursorVerts)[i] = v;
        vbo->Add(v);
    }
    api::Input::set_compositionCursorPos(api::Vector2(x, float(api::Screen::get_height()) - y));
}

// Draws one rectangle for each shown line that the selection touches, with last as an inclusive
// index. With lines starting at 0 and 5 and a selection from 3 to 8, last is 7: the loop emits
// characters 3 to 4 at the end of the first line, then 5 to 7.
void InputField::GenerateHightlight(zx::Ref<VertexList> vbo, api::Vector2 roundingOffset)
{
    // An end that lies before the window is pulled to its first character, so only the shown part
    // is marked.
    const int32_t a = std::max(0, get_caretPosition() - m_DrawStart);
    const int32_t b = std::max(0, get_caretSelectPos() - m_DrawStart);
    int32_t start = std::min(a, b);
    const int32_t last = std::max(a, b) - 1;
    zx::Ref<api::TextGenerator> gen = m_TextComponent->get_cachedTextGenerator();
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    const bool bestFit = m_TextComponent->get_resizeTextForBestFit();
    float height = float(m_TextComponent->get_fontSize());
    if (bestFit)
        height = float(gen->get_fontSizeUsedForBestFit()) / ppu;
    zx::Ref<api::TextGenerator> measure = get_cachedInputTextGenerator();
    if (measure->get_lines()->Count() > 0)
        height = float((*measure->get_lines())[0].height);
    if (bestFit)
        height = float(measure->get_fontSizeUsedForBestFit());
    api::UIVertex vert = api::UIVertex::simpleVert;
    vert.uv0 = api::Vector2(0, 0);
    vert.color = api::Color32(m_SelectionColor);
    const api::Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    zx::Ref<zx::List<api::UICharInfo>> chars = gen->get_characters();
    const int32_t visible = std::min(gen->get_characterCountVisible(), chars->Count());
    int32_t line = DetermineCharacterLine(start, gen);
    int32_t lineEnd = GetLineEndPosition(gen, line);
    for (int32_t c = start; c <= last && c < visible; ++c)
    {
        // A rectangle is due only at the last character of a line or of the selection; the
        // characters in between are covered by it.
        if (c + 1 != lineEnd && c != last)
            continue;
        const float left = (*chars)[start].cursorPos.x / ppu;
        const float top = rect.get_yMax() - SumLineHeights(line, gen) / ppu;
        float right = ((*chars)[c].cursorPos.x + (*chars)[c].charWidth) / ppu;
        const float bottom = top - height / ppu;
        if (right > rect.get_xMax() || right < rect.get_xMin())
            right = rect.get_xMax();
        const api::Vector2 corners[4] = {api::Vector2(left, bottom), api::Vector2(right, bottom),
                                         api::Vector2(right, top), api::Vector2(left, top)};
        for (const api::Vector2& corner : corners)
        {
            vert.position = api::Vector3(corner.x + roundingOffset.x, corner.y + roundingOffset.y, 0);
            vbo->Add(vert);
        }
        // The next rectangle begins with the following line. Past the last line GetLineEndPosition
        // still returns the visible count, so no extra check is needed.
        start = c + 1;
        ++line;
        lineEnd = GetLineEndPosition(gen, line);
    }
}

// ---- enabling and the keyboard loop ------------------------------------------------------------------

void InputField::OnEnable()
{
    Selectable::OnEnable();
    // A loaded text may be null, and its length is taken just below.
    m_Text = OrEmpty(m_Text);
    m_DrawStart = 0;
    m_DrawEnd = m_Text->GetLength();
    if (Alive(m_TextComponent))
    {
        // The callbacks are made once and kept, because OnDisable has to unregister the same two
        // objects. Through them a label whose vertices become dirty also redraws the overlay and
        // refits the text.
        if (m_MarkDirtyCallback.IsNull())
        {
            m_MarkDirtyCallback = Graphic::DirtyCallback::Bind<&InputField::MarkGeometryAsDirty>(zx::Ref<InputField>(this));
            m_UpdateLabelCallback = Graphic::DirtyCallback::Bind<&InputField::UpdateLabel>(zx::Ref<InputField>(this));
        }
        m_TextComponent->RegisterDirtyVerticesCallback(m_MarkDirtyCallback);
        m_TextComponent->RegisterDirtyVerticesCallback(m_UpdateLabelCallback);
        UpdateLabel();
    }
}

void InputField::OnDisable()
{
    // Ending the session queues a rebuild through MarkGeometryAsDirty, and the unregistration
    // below takes the field off that queue. In the other order a disabled field would stay queued.
    DeactivateInputField();
    if (Alive(m_TextComponent) && !m_MarkDirtyCallback.IsNull())
    {
        m_TextComponent->UnregisterDirtyVerticesCallback(m_MarkDirtyCallback);
        m_TextComponent->UnregisterDirtyVerticesCallback(m_UpdateLabelCallback);
    }
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(CanvasElementRef(this));
    // The overlay is a separate object that is not disabled with the field, so its vertices have
    // to be cleared by hand.
    if (Alive(m_CachedInputRenderer))
        m_CachedInputRenderer->SetVertices(nullptr, 0);
    Selectable::OnDisable();
}

void InputField::LateUpdate()
{
    if (m_ShouldActivateNextUpdate)
    {
        // Cleared before activating, so a request raised during activation waits for the next
        // frame, finds the field focused and is dropped.
        m_ShouldActivateNextUpdate = false;
        if (!get_isFocused())
        {
            ActivateInputFieldInternal();
            return;
        }
    }
    // The rest mirrors the on-screen keyboard into the field. With in-place editing the keys
    // arrive through OnUpdateSelected instead.
    if (InPlaceEditing() || !get_isFocused())
        return;
    AssignPositioningIfNeeded();
    // The keyboard has gone away. A cancel is recorded before OnDeselect, because
    // DeactivateInputField reads the flag to decide whether to restore the old text.
    if (m_Keyboard.IsNull() || !m_Keyboard->get_active())
    {
        if (!m_Keyboard.IsNull() && m_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
        return;
    }
    zx::Ref<zx::String> val = OrEmpty(m_Keyboard->get_text());
    if (!zx::String::Equals(OrEmpty(m_Text), val))
    {
        // The keyboard reports the whole text and not single keys, so the text is rebuilt from
        // nothing, and each character is validated at the end of those accepted so far.
        m_Text = zx::Str("");
        std::u16string built;
        const std::u16string typed(val->View());
        for (char16_t c : typed)
        {
            if (c == 13 || c == 3)
                c = kLineFeed;
            if (!m_OnValidateInput.IsNull())
                c = m_OnValidateInput->Invoke(m_Text, m_Text->GetLength(), c);
            else if (m_CharacterValidation != CharacterValidation::None)
                c = Validate(m_Text, m_Text->GetLength(), c);
            // In this mode a line break submits: the keyboard gets back the text accepted before
            // the break, and editing ends.
            if (m_LineType == LineType::MultiLineSubmit && c == kLineFeed)
            {
                m_Keyboard->set_text(m_Text);
                OnDeselect(nullptr);
                return;
            }
            if (c != 0)
            {
                built.push_back(c);
                m_Text = zx::String::FromUtf16(built);
            }
        }
        // Cutting after validation means that refused characters do not use up the limit.
        if (m_CharacterLimit > 0 && m_Text->GetLength() > m_CharacterLimit)
            m_Text = m_Text->Substring(0, m_CharacterLimit);
        set_caretSelectPos(m_Text->GetLength());
        set_caretPosition(m_Text->GetLength());
        // Otherwise refused characters would stay in the keyboard and the texts would differ again
        // on the next frame. It also has to come before the event, whose argument is read from the
        // keyboard.
        if (!zx::String::Equals(m_Text, val))
            m_Keyboard->set_text(m_Text);
        SendOnValueChangedAndUpdateLabel();
    }
    // Checked after the copy above, so the last keystrokes are in m_Text before editing ends.
    if (m_Keyboard->get_done())
    {
        if (m_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
    }
}

// ---- registration ------------------------------------------------------------------------------------

void InputField::Describe(zx::ClassBuilder<InputField>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Input Field", 31);
    b.Implements<IUpdateSelectedHandler>();
    b.Implements<IBeginDragHandler>();
    b.Implements<IDragHandler>();
    b.Implements<IEndDragHandler>();
    b.Implements<IPointerClickHandler>();
    b.Implements<ISubmitHandler>();
    b.Implements<ICanvasElement>();
    // Static, so one keyboard reference is shared by all input fields; get_text and MayDrag
    // consult it whichever field opened it.
    b.Static("m_Keyboard", &m_Keyboard);
    // The second name lets data stored under it load into this field, so such names have to stay
    // for as long as that data is in use.
    b.Field("m_TextComponent", &InputField::m_TextComponent).SerializeField().FormerlySerializedAs("text");
    b.Field("m_Placeholder", &InputField::m_Placeholder).SerializeField();
    b.Field("m_ContentType", &InputField::m_ContentType).SerializeField();
    b.Field("m_InputType", &InputField::m_InputType).SerializeField().FormerlySerializedAs("inputType");
    b.Field("m_AsteriskChar", &InputField::m_AsteriskChar).SerializeField().FormerlySerializedAs("asteriskChar");
    b.Field("m_KeyboardType", &InputField::m_KeyboardType).SerializeField().FormerlySerializedAs("keyboardType");
    b.Field("m_LineType", &InputField::m_LineType).SerializeField();
    b.Field("m_HideMobileInput", &InputField::m_HideMobileInput).SerializeField().FormerlySerializedAs("hideMobileInput");
    b.Field("m_CharacterValidation", &InputField::m_CharacterValidation).SerializeField().FormerlySerializedAs("validation");
    b.Field("m_CharacterLimit", &InputField::m_CharacterLimit).SerializeField().FormerlySerializedAs("characterLimit");
    b.Field("m_EndEdit", &InputField::m_EndEdit)
        .SerializeField()
        .FormerlySerializedAs("m_OnSubmit")
        .FormerlySerializedAs("onSubmit");
    b.Field("m_OnValueChange", &InputField::m_OnValueChange).SerializeField().FormerlySerializedAs("onValueChange");
    b.Field("m_OnValidateInput", &InputField::m_OnValidateInput).SerializeField().FormerlySerializedAs("onValidateInput");
    b.Field("m_SelectionColor", &InputField::m_SelectionColor).SerializeField().FormerlySerializedAs("selectionColor");
    b.Field("m_Text", &InputField::m_Text).SerializeField().FormerlySerializedAs("mValue");
    b.Field("m_CaretBlinkRate", &InputField::m_CaretBlinkRate).SerializeField();
    // From here on the fields are working state, set up by Ctor, by OnEnable or on first use, and
    // not saved with the object.
    b.Field("m_CaretPosition", &InputField::m_CaretPosition).NonSerialized();
    b.Field("m_CaretSelectPosition", &InputField::m_CaretSelectPosition).NonSerialized();
    b.Field("caretRectTrans", &InputField::caretRectTrans).NonSerialized();
    b.Field("m_CursorVerts", &InputField::m_CursorVerts).NonSerialized();
    b.Field("m_InputTextCache", &InputField::m_InputTextCache).NonSerialized();
    b.Field("m_CachedInputRenderer", &InputField::m_CachedInputRenderer).NonSerialized();
    b.Field("m_Vbo", &InputField::m_Vbo).NonSerialized();
    b.Field("m_AllowInput", &InputField::m_AllowInput).NonSerialized();
    b.Field("m_ShouldActivateNextUpdate", &InputField::m_ShouldActivateNextUpdate).NonSerialized();
    b.Field("m_UpdateDrag", &InputField::m_UpdateDrag).NonSerialized();
    b.Field("m_DragPositionOutOfBounds", &InputField::m_DragPositionOutOfBounds).NonSerialized();
    b.Field("m_CaretVisible", &InputField::m_CaretVisible).NonSerialized();
    b.Field("m_BlickCoroutine", &InputField::m_BlickCoroutine).NonSerialized();
    b.Field("m_BlinkStartTime", &InputField::m_BlinkStartTime).NonSerialized();
    b.Field("m_DrawStart", &InputField::m_DrawStart).NonSerialized();
    b.Field("m_DrawEnd", &InputField::m_DrawEnd).NonSerialized();
    b.Field("m_DragCoroutine", &InputField::m_DragCoroutine).NonSerialized();
    b.Field("m_OriginalText", &InputField::m_OriginalText).NonSerialized();
    b.Field("m_WasCanceled", &InputField::m_WasCanceled).NonSerialized();
    b.Field("m_HasDoneFocusTransition", &InputField::m_HasDoneFocusTransition).NonSerialized();
    b.Field("m_ProcessingEvent", &InputField::m_ProcessingEvent).NonSerialized();
    b.Method<&InputField::get_cachedInputTextGenerator>("get_cachedInputTextGenerator");
    b.Method<&InputField::get_clipboard>("get_clipboard");
    b.Method<&InputField::set_clipboard>("set_clipboard");
    b.Method<&InputField::get_shouldHideMobileInput>("get_shouldHideMobileInput");
    b.Method<&InputField::set_shouldHideMobileInput>("set_shouldHideMobileInput");
    b.Method<&InputField::get_text>("get_text");
    b.Method<&InputField::set_text>("set_text");
    b.Method<&InputField::get_isFocused>("get_isFocused");
    b.Method<&InputField::get_caretBlinkRate>("get_caretBlinkRate");
    b.Method<&InputField::set_caretBlinkRate>("set_caretBlinkRate");
    b.Method<&InputField::get_textComponent>("get_textComponent");
    b.Method<&InputField::set_textComponent>("set_textComponent");
    b.Method<&InputField::get_placeholder>("get_placeholder");
    b.Method<&InputField::set_placeholder>("set_placeholder");
    b.Method<&InputField::get_selectionColor>("get_selectionColor");
    b.Method<&InputField::set_selectionColor>("set_selectionColor");
    b.Method<&InputField::get_onEndEdit>("get_onEndEdit");
    b.Method<&InputField::set_onEndEdit>("set_onEndEdit");
    b.Method<&InputField::get_onValueChange>("get_onValueChange");
    b.Method<&InputField::set_onValueChange>("set_onValueChange");
    b.Method<&InputField::get_onValidateInput>("get_onValidateInput");
    b.Method<&InputField::set_onValidateInput>("set_onValidateInput");
    b.Method<&InputField::get_characterLimit>("get_characterLimit");
    b.Method<&InputField::set_characterLimit>("set_characterLimit");
    b.Method<&InputField::get_contentType>("get_contentType");
    b.Method<&InputField::set_contentType>("set_contentType");
    b.Method<&InputField::get_lineType>("get_lineType");
    b.Method<&InputField::set_lineType>("set_lineType");
    b.Method<&InputField::get_inputType>("get_inputType");
    b.Method<&InputField::set_inputType>("set_inputType");
    b.Method<&InputField::get_keyboardType>("get_keyboardType");
    b.Method<&InputField::set_keyboardType>("set_keyboardType");
    b.Method<&InputField::get_characterValidation>("get_characterValidation");
    b.Method<&InputField::set_characterValidation>("set_characterValidation");
    b.Method<&InputField::get_multiLine>("get_multiLine");
    b.Method<&InputField::get_asteriskChar>("get_asteriskChar");
    b.Method<&InputField::set_asteriskChar>("set_asteriskChar");
    b.Method<&InputField::get_wasCanceled>("get_wasCanceled");
    b.Method<&InputField::get_caretPosition>("get_caretPosition");
    b.Method<&InputField::set_caretPosition>("set_caretPosition");
    b.Method<&InputField::get_caretSelectPos>("get_caretSelectPos");
    b.Method<&InputField::set_caretSelectPos>("set_caretSelectPos");
    b.Method<&InputField::get_hasSelection>("get_hasSelection");
    b.Method<&InputField::EnforceContentType>("EnforceContentType");
    b.Method<&InputField::SetToCustom>("SetToCustom");
    b.Method<&InputField::Validate>("Validate");
    b.Method<&InputField::IsValidChar>("IsValidChar");
    b.Method<&InputField::SendOnValueChanged>("SendOnValueChanged");
    b.Method<&InputField::SendOnSubmit>("SendOnSubmit");
    b.Method<&InputField::SendOnValueChangedAndUpdateLabel>("SendOnValueChangedAndUpdateLabel");
    b.Method<&InputField::ActivateInputField>("ActivateInputField");
    b.Method<&InputField::ActivateInputFieldInternal>("ActivateInputFieldInternal");
    b.Method<&InputField::DeactivateInputField>("DeactivateInputField");
    b.Method<&InputField::OnSelect>("OnSelect").Virtual();
    b.Method<&InputField::OnDeselect>("OnDeselect").Virtual();
    b.Method<&InputField::OnPointerClick>("OnPointerClick").Virtual();
    b.Method<&InputField::OnSubmit>("OnSubmit").Virtual();
    b.Method<&InputField::OnFocus>("OnFocus");
    b.Method<&InputField::DoStateTransition>("DoStateTransition").Virtual();
    b.Method<&InputField::OnUpdateSelected>("OnUpdateSelected").Virtual();
    b.Method<&InputField::ProcessEvent>("ProcessEvent");
    b.Method<&InputField::KeyPressed>("KeyPressed");
    b.Method<&InputField::Backspace>("Backspace");
    b.Method<&InputField::ForwardSpace>("ForwardSpace");
    b.Method<&InputField::Delete>("Delete");
    b.Method<&InputField::Insert>("Insert");
    // Append has two overloads, so the cast picks the one that each entry binds. MoveUp and
    // MoveDown need the same below.
    b.Method<static_cast<void (InputField::*)(zx::Ref<zx::String>)>(&InputField::Append)>("Append").Virtual();
    b.Method<static_cast<void (InputField::*)(char16_t)>(&InputField::Append)>("Append").Virtual();
    b.Method<&InputField::GetSelectedString>("GetSelectedString");
    b.Method<&InputField::SelectAll>("SelectAll");
    b.Method<&InputField::MoveTextStart>("MoveTextStart");
    b.Method<&InputField::MoveTextEnd>("MoveTextEnd");
    b.Method<&InputField::MoveLeft>("MoveLeft");
    b.Method<&InputField::MoveRight>("MoveRight");
    b.Method<static_cast<void (InputField::*)(bool)>(&InputField::MoveUp)>("MoveUp");
    b.Method<static_cast<void (InputField::*)(bool, bool)>(&InputField::MoveUp)>("MoveUp");
    b.Method<static_cast<void (InputField::*)(bool)>(&InputField::MoveDown)>("MoveDown");
    b.Method<static_cast<void (InputField::*)(bool, bool)>(&InputField::MoveDown)>("MoveDown");
    b.Method<&InputField::FindtNextWordBegin>("FindtNextWordBegin");
    b.Method<&InputField::FindtPrevWordBegin>("FindtPrevWordBegin");
    b.Method<&InputField::LineUpCharacterPosition>("LineUpCharacterPosition");
    b.Method<&InputField::LineDownCharacterPosition>("LineDownCharacterPosition");
    b.Method<&InputField::DetermineCharacterLine>("DetermineCharacterLine");
    b.Method<&InputField::GetLineStartPosition>("GetLineStartPosition");
    b.Method<&InputField::GetLineEndPosition>("GetLineEndPosition");
    b.Method<&InputField::MayDrag>("MayDrag");
    b.Method<&InputField::OnPointerDown>("OnPointerDown").Virtual();
    b.Method<&InputField::OnBeginDrag>("OnBeginDrag").Virtual();
    b.Method<&InputField::OnDrag>("OnDrag").Virtual();
    b.Method<&InputField::OnEndDrag>("OnEndDrag").Virtual();
    b.Method<&InputField::ScreenToLocal>("ScreenToLocal");
    b.Method<&InputField::GetUnclampedCharacterLineFromPosition>("GetUnclampedCharacterLineFromPosition");
    b.Method<&InputField::GetCharacterIndexFromPosition>("GetCharacterIndexFromPosition");
    b.Method<&InputField::LateUpdate>("LateUpdate").Virtual();
    b.Method<&InputField::UpdateLabel>("UpdateLabel");
    b.Method<&InputField::IsSelectionVisible>("IsSelectionVisible");
    b.Method<&InputField::MarkGeometryAsDirty>("MarkGeometryAsDirty");
    b.Method<&InputField::Rebuild>("Rebuild").Virtual();
    b.Method<&InputField::UpdateGeometry>("UpdateGeometry");
    b.Method<&InputField::AssignPositioningIfNeeded>("AssignPositioningIfNeeded");
    b.Method<&InputField::OnFillVBO>("OnFillVBO");
    b.Method<&InputField::GenerateCursor>("GenerateCursor");
    b.Method<&InputField::GenerateHightlight>("GenerateHightlight");
    b.Method<&InputField::CreateCursorVerts>("CreateCursorVerts");
    b.Method<&InputField::SumLineHeights>("SumLineHeights");
    b.Method<&InputField::SetCaretVisible>("SetCaretVisible");
    b.Method<&InputField::SetCaretActive>("SetCaretActive");
    b.Method<&InputField::InPlaceEditing>("InPlaceEditing");
    b.Method<&InputField::IsDestroyed>("IsDestroyed").Virtual();
    b.Method<&InputField::get_transform>("get_transform").Virtual();
}

// Nested types are registered under the outer name and a slash. The enum tables are written out by
// hand, so a value added or renumbered in an enum has to be changed here as well.
void RegisterInputFieldClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    zx::RegisterEnum<InputField::ContentType>(image, ns, "InputField/ContentType",
                                              {{"Standard", 0}, {"Autocorrected", 1}, {"IntegerNumber", 2},
                                               {"DecimalNumber", 3}, {"Alphanumeric", 4}, {"Name", 5},
                                               {"EmailAddress", 6}, {"Password", 7}, {"Pin", 8}, {"Custom", 9}});
    zx::RegisterEnum<InputField::InputType>(image, ns, "InputField/InputType",
                                            {{"Standard", 0}, {"AutoCorrect", 1}, {"Password", 2}});
    zx::RegisterEnum<InputField::CharacterValidation>(
        image, ns, "InputField/CharacterValidation",
        {{"None", 0}, {"Integer", 1}, {"Decimal", 2}, {"Alphanumeric", 3}, {"Name", 4}, {"EmailAddress", 5}});
    zx::RegisterEnum<InputField::LineType>(image, ns, "InputField/LineType",
                                           {{"SingleLine", 0}, {"MultiLineSubmit", 1}, {"MultiLineNewline", 2}});
    zx::RegisterEnum<InputField::EditState>(image, ns, "InputField/EditState", {{"Continue", 0}, {"Finish", 1}});
    // Both event types carry one string: the text sent by SendOnSubmit or by SendOnValueChanged.
    zx::RegisterClass<InputField::SubmitEvent, api::VeltoEvent<zx::Ref<zx::String>>>(image, ns, "InputField/SubmitEvent");
    zx::RegisterClass<InputField::OnChangeEvent, api::VeltoEvent<zx::Ref<zx::String>>>(image, ns,
                                                                                       "InputField/OnChangeEvent");
    zx::RegisterClass<InputField, Selectable>(image, ns, "InputField");
}
} // namespace api::ui

// The input field: validation, inserting and deleting, selection, the label view with masking and one-line
// scrolling, caret and highlight, the on-screen keyboard and typed characters, notifications and saving.
#include "WidgetKit/Interaction/UIInput.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/TouchScreenKeyboard.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIKeyNavigation.h"
#include "WidgetKit/Internal/KitKeyCodes.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/BMFont.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UITexture.h"
#include "WidgetKit/Widgets/ZUDAText.h"

namespace kit
{
namespace
{
// A null string reads as empty text, so callers can measure and slice without a null check. The
// view borrows the string's characters, so the string has to stay alive as long as the view is
// used.
std::u16string_view ViewOf(const zx::Ref<zx::String>& s)
{
    return s.IsNull() ? std::u16string_view() : s->View();
}

zx::Ref<zx::String> Str16(std::u16string_view s)
{
    return zx::String::FromUtf16(s);
}

// Every two-character sequence `from` (backslash and a letter) replaced by `to`, or removed when `to` is 0.
std::u16string ReplaceEscape(std::u16string_view text, char16_t letter, char16_t to)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A match consumes two characters: with letter n and a line break as `to`, the four
        // characters a, backslash, n, b become three. A backslash at the very end, or before
        // another letter, is copied unchanged.
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == letter)
        {
            if (to != 0)
                out += to;
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Update asks this to choose between opening the on-screen keyboard and setting up composition for
// a hardware one. A platform that is not listed takes the hardware path.
bool IsTouchPlatform(api::RuntimePlatform platform)
{
    switch (static_cast<int32_t>(platform))
    {
    case 8: case 11: case 18: case 19: case 20: case 21: case 22:
        return true;
    default:
        return false;
    }
}

constexpr int32_t kBlackBerryPlayer = 22;
} // namespace

// The field whose callbacks are running. It doubles as a guard: ExecuteOnChange and the onSubmit
// call in Submit do nothing while it is set, whichever field set it.
zx::Ref<UIInput> UIInput::current;
zx::Ref<UIInput> UIInput::selection;
// Index of the first character the label draws when a long line is scrolled. Selection indices
// count from the start of the whole value, so DrawCaretAndHighlight subtracts this offset and
// GetCharUnderMouse adds it back.
int32_t UIInput::mDrawStart = 0;
zx::Ref<zx::String> UIInput::mLastIME;
zx::Ref<api::TouchScreenKeyboard> UIInput::mKeyboard;
// Set when the keyboard is opened and cleared once it reports itself active. Without the wait,
// Update would take a keyboard that is still appearing for one that was closed, and would submit
// and deselect.
bool UIInput::mWaitForKeyboard = false;

void UIInput::DescribeLinks(zx::ClassBuilder<UIInput>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/UI/Input Field");
    b.Static("current", &UIInput::current);
    b.Static("selection", &UIInput::selection);
    b.Static("mDrawStart", &UIInput::mDrawStart);
    b.Static("mLastIME", &UIInput::mLastIME);
    b.Static("mKeyboard", &UIInput::mKeyboard);
    b.Static("mWaitForKeyboard", &UIInput::mWaitForKeyboard);
    b.Field("label", &UIInput::label).Public();
    b.Field("inputType", &UIInput::inputType).Public();
    b.Field("onReturnKey", &UIInput::onReturnKey).Public();
    b.Field("keyboardType", &UIInput::keyboardType).Public();
    b.Field("hideInput", &UIInput::hideInput).Public();
    b.Field("validation", &UIInput::validation).Public();
    b.Field("characterLimit", &UIInput::characterLimit).Public();
    b.Field("savedAs", &UIInput::savedAs).Public();
    b.Field("selectOnTab", &UIInput::selectOnTab).Private().SerializeField().HideInInspector();
    b.Field("activeTextColor", &UIInput::activeTextColor).Public();
    b.Field("caretColor", &UIInput::caretColor).Public();
    b.Field("selectionColor", &UIInput::selectionColor).Public();
    b.Field("onSubmit", &UIInput::onSubmit).Public();
    b.Field("onChange", &UIInput::onChange).Public();
    b.Field("mValue", &UIInput::mValue).Protected().SerializeField().HideInInspector();
    // From here to mSelectMe the fields are runtime state and are not serialized. Ctor sets the
    // starting values that are not zero, and Init reads the default text, colour and pivot from
    // the label.
    b.Field("selectAllTextOnFocus", &UIInput::selectAllTextOnFocus).Public().NonSerialized();
    b.Field("onValidate", &UIInput::onValidate).Public().NonSerialized();
    b.Field("mDefaultText", &UIInput::mDefaultText).Protected().NonSerialized();
    b.Field("mDefaultColor", &UIInput::mDefaultColor).Protected().NonSerialized();
    b.Field("mDoInit", &UIInput::mDoInit).Protected().NonSerialized();
    b.Field("mPivot", &UIInput::mPivot).Protected().NonSerialized();
    b.Field("mLoadSavedValue", &UIInput::mLoadSavedValue).Protected().NonSerialized();
    b.Field("mSelectionStart", &UIInput::mSelectionStart).Protected().NonSerialized();
    b.Field("mSelectionEnd", &UIInput::mSelectionEnd).Protected().NonSerialized();
    b.Field("mHighlight", &UIInput::mHighlight).Protected().NonSerialized();
    b.Field("mCaret", &UIInput::mCaret).Protected().NonSerialized();
    b.Field("mBlankTex", &UIInput::mBlankTex).Protected().NonSerialized();
    b.Field("mNextBlink", &UIInput::mNextBlink).Protected().NonSerialized();
    b.Field("mLastAlpha", &UIInput::mLastAlpha).Protected().NonSerialized();
    b.Field("mCached", &UIInput::mCached).Protected().NonSerialized();
    b.Field("mSelectMe", &UIInput::mSelectMe).Protected().NonSerialized();
    b.Method<&UIInput::get_value>("get_value");
    b.Method<&UIInput::set_value>("set_value");
    // The obsolete names are bound to the same functions as the current ones, so a caller of
    // either gets the same lazy Init, validation and notifications.
    b.Method<&UIInput::get_value>("get_text").Attribute<api::ObsoleteAttribute>("Use UIInput.value instead");
    b.Method<&UIInput::set_value>("set_text").Attribute<api::ObsoleteAttribute>("Use UIInput.value instead");
    b.Method<&UIInput::get_defaultText>("get_defaultText");
    b.Method<&UIInput::set_defaultText>("set_defaultText");
    b.Method<&UIInput::get_isSelected>("get_isSelected");
    b.Method<&UIInput::set_isSelected>("set_isSelected");
    b.Method<&UIInput::get_isSelected>("get_selected").Attribute<api::ObsoleteAttribute>("Use UIInput.isSelected instead");
    b.Method<&UIInput::set_isSelected>("set_selected").Attribute<api::ObsoleteAttribute>("Use UIInput.isSelected instead");
    b.Method<&UIInput::get_inputShouldBeHidden>("get_inputShouldBeHidden");
    b.Method<&UIInput::get_cursorPosition>("get_cursorPosition");
    b.Method<&UIInput::set_cursorPosition>("set_cursorPosition");
    b.Method<&UIInput::get_selectionStart>("get_selectionStart");
    b.Method<&UIInput::set_selectionStart>("set_selectionStart");
    b.Method<&UIInput::get_selectionEnd>("get_selectionEnd");
    b.Method<&UIInput::set_selectionEnd>("set_selectionEnd");
    b.Method<&UIInput::get_caret>("get_caret");
    // Validate is overloaded, so a cast has to pick the function. This one filters a whole string;
    // the one registered further down judges a single character.
    b.Method<static_cast<zx::Ref<zx::String> (UIInput::*)(zx::Ref<zx::String>)>(&UIInput::Validate)>("Validate");
    b.Method<&UIInput::Submit>("Submit");
    b.Method<&UIInput::UpdateLabel>("UpdateLabel");
    b.Method<&UIInput::RemoveFocus>("RemoveFocus");
    b.Method<&UIInput::SaveValue>("SaveValue");
    b.Method<&UIInput::LoadValue>("LoadValue");
    b.Method<&UIInput::OnSelect>("OnSelect").Virtual();
    b.Method<&UIInput::Update>("Update").Virtual();
    b.Method<&UIInput::Insert>("Insert").Virtual();
    b.Method<&UIInput::OnPress>("OnPress").Virtual();
    b.Method<&UIInput::OnDrag>("OnDrag").Virtual();
    b.Method<&UIInput::Cleanup>("Cleanup").Virtual();
    b.Method<&UIInput::Init>("Init");
    b.Method<&UIInput::SaveToPlayerPrefs>("SaveToPlayerPrefs");
    b.Method<&UIInput::OnSelectEvent>("OnSelectEvent");
    b.Method<&UIInput::OnDeselectEvent>("OnDeselectEvent");
    b.Method<&UIInput::DoBackspace>("DoBackspace");
    b.Method<&UIInput::GetLeftText>("GetLeftText");
    b.Method<&UIInput::GetRightText>("GetRightText");
    b.Method<&UIInput::GetSelection>("GetSelection");
    b.Method<&UIInput::GetCharUnderMouse>("GetCharUnderMouse");
    b.Method<&UIInput::SetPivotToLeft>("SetPivotToLeft");
    b.Method<&UIInput::SetPivotToRight>("SetPivotToRight");
    b.Method<&UIInput::RestoreLabelPivot>("RestoreLabelPivot");
    b.Method<static_cast<char16_t (UIInput::*)(zx::Ref<zx::String>, int32_t, char16_t)>(&UIInput::Validate)>("Validate");

    b.Method<&UIInput::ExecuteOnChange>("ExecuteOnChange");
}

void UIInputOnGUI::Describe(zx::ClassBuilder<UIInputOnGUI>& b)
{
    b.Attribute<api::RequireComponent>(zx::ClassOf<UIInput>());
}

void UIInput::Ctor()
{
    savedAs = zx::String::Empty();
    activeTextColor = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
    caretColor = api::Color(1.0f, 1.0f, 1.0f, 0.8f);
    selectionColor = api::Color(1.0f, 223.0f / 255.0f, 141.0f / 255.0f, 0.5f);
    onSubmit = zx::New<EventDelegate::List>();
    onChange = zx::New<EventDelegate::List>();
    mValue = zx::String::Empty();
    selectAllTextOnFocus = true;
    mDefaultText = zx::String::Empty();
    mDefaultColor = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
    // Makes the first access run Init, because the label may not be assigned yet at construction.
    mDoInit = true;
    mLoadSavedValue = true;
    mCached = zx::String::Empty();
    // -1 means that no focus work is pending; any other value is the frame in which the field was
    // selected.
    mSelectMe = -1;
}

// The static state outlives the individual fields. A leftover `current`, for example, would
// silence the change callbacks of every field used afterwards.
void UIInput::ResetForTests()
{
    current = nullptr;
    selection = nullptr;
    mDrawStart = 0;
    mLastIME = nullptr;
    mKeyboard = nullptr;
    mWaitForKeyboard = false;
}

// ---- properties ------------------------------------------------------------------------------------------

zx::Ref<zx::String> UIInput::get_value()
{
    // Init returns early when there is no label and leaves mDoInit set, so the next access simply
    // tries again.
    if (mDoInit)
        Init();
    return mValue;
}

void UIInput::set_value(zx::Ref<zx::String> value)
{
    if (mDoInit)
        Init();
    mDrawStart = 0;
    if (static_cast<int32_t>(api::Application::get_platform()) == kBlackBerryPlayer)
        value = Str16(ReplaceEscape(ViewOf(value), u'b', 0));
    // Filtering comes before the comparisons below, so a text that filters down to the present
    // value causes no save, redraw or callback.
    value = Validate(value);

    // Hands the filtered text back to the keyboard. If integer validation turns a typed 12a into
    // 12, Update has already cached 12a, the two differ, and the keyboard is corrected to 12.
    // Caching the same text keeps Update from reading the correction as new typing.
    if (get_isSelected() && mKeyboard && !zx::String::Equals(mCached, value))
    {
        mKeyboard->set_text(value);
        mCached = value;
    }
    if (zx::String::Equals(mValue, value))
        return;
    mValue = value;
    // A value assigned before Start must win over the stored one, and Start checks this flag
    // before it loads.
    mLoadSavedValue = false;
    // While the field is being edited the caret jumps to the end and the preferences are left
    // alone; Submit writes them. A value set on an unselected field is saved at once.
    if (get_isSelected())
    {
        mSelectionStart = mSelectionEnd = static_cast<int32_t>(ViewOf(value).size());
    }
    else
        SaveToPlayerPrefs(value);
    UpdateLabel();
    ExecuteOnChange();
}

zx::Ref<zx::String> UIInput::get_defaultText()
{
    if (mDoInit)
        Init();
    return mDefaultText;
}

void UIInput::set_defaultText(zx::Ref<zx::String> value)
{
    if (mDoInit)
        Init();
    mDefaultText = value;
    UpdateLabel();
}

bool UIInput::get_isSelected()
{
    return selection.Get() == this;
}

// The request goes through UICamera and `selection` is not assigned here; OnSelectEvent and
// OnDeselectEvent do that. Deselecting a field that is not selected does nothing, so it cannot
// take the focus from another one.
void UIInput::set_isSelected(bool value)
{
    if (value)
        UICamera::set_selectedObject(get_gameObject());
    else if (get_isSelected())
        UICamera::set_selectedObject(nullptr);
}

// Chooses between two ways of working with the on-screen keyboard. When true, editing happens in
// the label and the keyboard only delivers keystrokes; when false, the keyboard's own text box
// holds the text and is copied over. Passwords and multi-line labels use the text box.
bool UIInput::get_inputShouldBeHidden()
{
    return hideInput && label && !label->get_multiLine() && inputType != InputType::Password;
}

int32_t UIInput::get_cursorPosition()
{
    // With a visible keyboard box, or without focus, no caret is tracked here, so the end of the
    // text is reported.
    if ((mKeyboard && !get_inputShouldBeHidden()) || !get_isSelected())
        return static_cast<int32_t>(ViewOf(get_value()).size());
    return mSelectionEnd;
}

void UIInput::set_cursorPosition(int32_t value)
{
    if (!get_isSelected() || (mKeyboard && !get_inputShouldBeHidden()))
        return;
    // The index is stored as given. UpdateLabel clamps the caret it reads, and GetLeftText,
    // GetRightText and GetSelection cope with an index outside the text.
    mSelectionEnd = value;
    UpdateLabel();
}

int32_t UIInput::get_selectionStart()
{
    // Together with the caret reported at the end of the text, 0 makes the whole text count as
    // selected while the keyboard's own box is in use.
    if (mKeyboard && !get_inputShouldBeHidden())
        return 0;
    return get_isSelected() ? mSelectionStart : static_cast<int32_t>(ViewOf(get_value()).size());
}

void UIInput::set_selectionStart(int32_t value)
{
    if (!get_isSelected() || (mKeyboard && !get_inputShouldBeHidden()))
        return;
    mSelectionStart = value;
    UpdateLabel();
}

// ---- validation ------------------------------------------------------------------------------------------

zx::Ref<zx::String> UIInput::Validate(zx::Ref<zx::String> val)
{
    // Null becomes an empty string here, so the result is never null and can be compared and
    // stored directly.
    if (zx::String::IsNullOrEmpty(val))
        return zx::String::Empty();
    std::u16string sb;
    const std::u16string text(val->View());
    sb.reserve(text.size());
    for (char16_t c : text)
    {
        // Past the limit nothing more is kept, so a long text stops being filtered there.
        if (characterLimit > 0 && static_cast<int32_t>(sb.size()) >= characterLimit)
            break;
        // Each character is judged against what has been kept so far, not against the raw input.
        // With integer validation, a-5 loses the a, the minus then stands at position 0 and is
        // accepted, and the result is -5.
        c = Filter(sb, c);
        if (c != 0)
            sb += c;
    }
    return Str16(sb);
}

char16_t UIInput::Validate(zx::Ref<zx::String> text, int32_t pos, char16_t ch)
{
    return ValidateChar(ViewOf(text), pos, ch);
}

// Returns the character to insert, which may differ from the one typed, or 0 to drop it. `t` is
// the text already present and `pos` the place where the character would go. A disabled component
// lets everything through.
char16_t UIInput::ValidateChar(std::u16string_view t, int32_t pos, char16_t ch)
{
    if (validation == Validation::None || !get_enabled())
        return ch;
    const bool hasMinus = t.find(u'-') != t.npos;
    if (validation == Validation::Integer)
    {
        if (ch >= u'0' && ch <= u'9')
            return ch;
        // A minus is accepted once and at the very front, so 5- keeps just the 5.
        if (ch == u'-' && pos == 0 && !hasMinus)
            return ch;
        return 0;
    }
    if (validation == Validation::Float)
    {
        if (ch >= u'0' && ch <= u'9')
            return ch;
        if (ch == u'-' && pos == 0 && !hasMinus)
            return ch;
        // One point is allowed at any place. Text is checked while it is being typed, so
        // unfinished input such as 1. has to pass.
        if (ch == u'.' && t.find(u'.') == t.npos)
            return ch;
        return 0;
    }
    if (validation == Validation::Alphanumeric)
    {
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9'))
            return ch;
        return 0;
    }
    if (validation == Validation::Username)
    {
        // Capitals are lowered instead of refused, while other signs are dropped: Bob_1 becomes
        // bob1.
        if (ch >= u'A' && ch <= u'Z')
            return static_cast<char16_t>(ch - u'A' + u'a');
        if ((ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9'))
            return ch;
        return 0;
    }
    if (validation == Validation::Name)
    {
        // Filter passes the text length as `pos`, so both neighbours clamp to the last character.
        // Empty text counts as preceded by a space, which capitalises the first letter and refuses
        // a leading space. For example, "john  o'neil" becomes "John O'neil": the second space is
        // dropped, and a small letter after the apostrophe stays small.
        const int32_t length = static_cast<int32_t>(t.size());
        const char16_t last = length > 0 ? t[static_cast<size_t>(std::clamp(pos, 0, length - 1))] : u' ';
        const char16_t next = length > 0 ? t[static_cast<size_t>(std::clamp(pos + 1, 0, length - 1))] : u'\n';
        if (ch >= u'a' && ch <= u'z')
            return last == u' ' ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
        // A capital survives at the start of a word or after an apostrophe, so O'Neil is kept
        // while JOHN becomes John.
        if (ch >= u'A' && ch <= u'Z')
            return (last == u' ' || last == u'\'') ? ch : static_cast<char16_t>(ch - u'A' + u'a');
        if (ch == u' ')
            return (last != u' ' && last != u'\'' && next != u' ' && next != u'\'') ? ch : 0;
        // One apostrophe is allowed in the whole text, and it must follow a letter, not a space.
        if (ch == u'\'')
            return (last != u' ' && last != u'\'' && next != u'\'' && t.find(u'\'') == t.npos) ? ch : 0;
        return 0;
    }
    return ch;
}

char16_t UIInput::Filter(std::u16string_view text, char16_t ch)
{
    const int32_t pos = static_cast<int32_t>(text.size());
    // A custom validator replaces the built-in rules completely; the two are not combined. In both
    // cases the position is the end of the text built so far, because Validate and Insert append
    // one character at a time.
    if (onValidate)
        return onValidate->Invoke(Str16(text), pos, ch);
    if (validation != Validation::None)
        return ValidateChar(text, pos, ch);
    return ch;
}

// ---- editing ---------------------------------------------------------------------------------------------

zx::Ref<zx::String> UIInput::GetLeftText()
{
    const std::u16string_view v = ViewOf(mValue);
    // The end of the selection can lie before its start, for instance after dragging to the left,
    // so the smaller index marks where the left part stops.
    const int32_t index = std::min(mSelectionStart, mSelectionEnd);
    if (v.empty() || index < 0)
        return zx::String::Empty();
    return Str16(v.substr(0, std::min(static_cast<size_t>(index), v.size())));
}

zx::Ref<zx::String> UIInput::GetRightText()
{
    const std::u16string_view v = ViewOf(mValue);
    const int32_t index = std::max(mSelectionStart, mSelectionEnd);
    // A caret at or beyond the end has nothing to its right. Returning here also keeps substr from
    // being called with an index past the text, which would throw.
    if (v.empty() || index < 0 || index >= static_cast<int32_t>(v.size()))
        return zx::String::Empty();
    return Str16(v.substr(static_cast<size_t>(index)));
}

zx::Ref<zx::String> UIInput::GetSelection()
{
    const std::u16string_view v = ViewOf(mValue);
    if (v.empty() || mSelectionStart == mSelectionEnd)
        return zx::String::Empty();
    // Both ends are ordered and clamped to the text first, so an index left over from a longer
    // value cannot reach outside it.
    const size_t from = static_cast<size_t>(std::clamp(std::min(mSelectionStart, mSelectionEnd), 0, static_cast<int32_t>(v.size())));
    const size_t to = static_cast<size_t>(std::clamp(std::max(mSelectionStart, mSelectionEnd), 0, static_cast<int32_t>(v.size())));
    return Str16(v.substr(from, to - from));
}

// Replaces the selection with `text`, rebuilding the value from the left part, the filtered input
// and the right part. With 12345 selected from 1 to 3, inserting 9 joins 1, 9 and 45 into 1945 and
// leaves the caret at 2. Inserting an empty string just deletes the selection, which is how
// DoBackspace works.
void UIInput::Insert(zx::Ref<zx::String> text)
{
    const zx::Ref<zx::String> left = GetLeftText();
    const zx::Ref<zx::String> right = GetRightText();
    const int32_t rightLength = static_cast<int32_t>(ViewOf(right).size());
    std::u16string sb(ViewOf(left));
    const std::u16string typed(ViewOf(text));
    // A backspace right after a replaced selection only removes that selection, which is already gone.
    bool selectionReplaced = mSelectionStart != mSelectionEnd;
    for (char16_t c : typed)
    {
        if (c == u'\b')
        {
            // Deleting in the text being built: a backspace run on the old value would be overwritten.
            if (!selectionReplaced && !sb.empty())
                sb.pop_back();
            selectionReplaced = false;
            continue;
        }
        selectionReplaced = false;
        // The text to the right counts towards the limit, so typing in the middle cannot push the
        // tail out. With a limit of 5 and the caret in the middle of 1234, inserting ab adds the a
        // and stops at the b.
        if (characterLimit > 0 && static_cast<int32_t>(sb.size()) + rightLength >= characterLimit)
            break;
        c = Filter(sb, c);
        if (c != 0)
            sb += c;
    }
    // The caret is fixed before the right part is appended, so it ends up just behind the inserted
    // text.
    mSelectionStart = mSelectionEnd = static_cast<int32_t>(sb.size());
    const std::u16string rest(ViewOf(right));
    for (char16_t c : rest)
    {
        // The right part is filtered again because its validity depends on what now precedes it.
        // Typing 7 in front of -5 in an integer field drops the minus and gives 75.
        c = Filter(sb, c);
        if (c != 0)
            sb += c;
    }
    // The value is written directly because set_value would move the caret to the end. Redraw and
    // change callbacks follow even when every typed character was refused, and nothing is saved
    // yet.
    mValue = Str16(sb);
    UpdateLabel();
    ExecuteOnChange();
}

void UIInput::DoBackspace()
{
    if (zx::String::IsNullOrEmpty(mValue))
        return;
    if (mSelectionStart == mSelectionEnd)
    {
        if (mSelectionStart < 1)
            return;
        // Turns a bare caret into a selection of the character before it, which Insert then
        // removes. With abc and the caret at 2, the end moves to 1, the parts a and c remain, and
        // the caret lands at 1.
        --mSelectionEnd;
    }
    Insert(zx::String::Empty());
}

// ---- life cycle ------------------------------------------------------------------------------------------

void UIInput::Init()
{
    if (!mDoInit || !label)
        return;
    // Must be cleared before the UpdateLabel call below, since UpdateLabel and get_value both call
    // Init while it is set and would recurse without end.
    mDoInit = false;
    // Whatever the label holds at this moment becomes the text shown while the field is empty, so
    // it must be read before the label is first overwritten.
    mDefaultText = label->get_text();
    mDefaultColor = label->get_color();
    if (label->get_supportEncoding())
        label->set_supportEncoding(false);
    if (label->get_alignment() == ZUDAText::Alignment::Justified)
    {
        label->set_alignment(ZUDAText::Alignment::Left);
        label->ProcessText();
        api::Debug::LogWarning(zx::Str("Input fields using labels with justified alignment are not supported at this time"),
                               zx::Ref<api::Object>(this));
    }
    // Scrolling a long line changes the label's pivot for a while; this copy is what
    // RestoreLabelPivot goes back to.
    mPivot = label->get_pivot();
    UpdateLabel();
}

void UIInput::Start()
{
    if (selectOnTab)
    {
        // The old selectOnTab link is turned into a navigation component. An existing component
        // keeps its own settings, and the link is cleared either way.
        if (!GetComponent<UIKeyNavigation>())
        {
            zx::Ref<UIKeyNavigation> nav = get_gameObject()->AddComponent<UIKeyNavigation>();
            nav->onDown = selectOnTab;
        }
        selectOnTab = nullptr;
    }
    if (mLoadSavedValue && !zx::String::IsNullOrEmpty(savedAs) && inputType != InputType::Password)
        LoadValue();
    else
    {
        if (!zx::String::IsNullOrEmpty(savedAs) && inputType == InputType::Password)
            WarnPasswordNotSaved();
        // Sends the serialized value through the setter so that it is validated, with each written
        // backslash-n turned into a real line break.
        set_value(Str16(ReplaceEscape(ViewOf(mValue), u'n', u'\n')));
    }
}

void UIInput::WarnPasswordNotSaved()
{
    api::Debug::LogWarning(zx::Str("UIInput: 'savedAs' is ignored for password fields; their text is not kept in the preferences"),
                           zx::Ref<api::Object>(this));
}

void UIInput::SaveToPlayerPrefs(zx::Ref<zx::String> val)
{
    // The preferences keep text in clear: a password is never written there.
    if (zx::String::IsNullOrEmpty(savedAs) || inputType == InputType::Password)
        return;
    // An empty value removes the key, so the next LoadValue finds none and falls back on the
    // serialized text.
    if (zx::String::IsNullOrEmpty(val))
        api::PlayerPrefs::DeleteKey(savedAs);
    else
        api::PlayerPrefs::SetString(savedAs, val);
}

void UIInput::LoadValue()
{
    if (zx::String::IsNullOrEmpty(savedAs))
        return;
    if (inputType == InputType::Password)
    {
        WarnPasswordNotSaved();
        return;
    }
    const zx::Ref<zx::String> remembered = Str16(ReplaceEscape(ViewOf(mValue), u'n', u'\n'));
    // Emptying the value first makes set_value see a change, and so redraw and notify, even if the
    // stored text equals the serialized one. That text has to be taken into `remembered` before
    // this.
    mValue = zx::String::Empty();
    set_value(api::PlayerPrefs::HasKey(savedAs) ? api::PlayerPrefs::GetString(savedAs) : remembered);
}

void UIInput::ExecuteOnChange()
{
    if (current || !EventDelegate::IsValid(onChange))
        return;
    // A callback may assign a value to this or another field: the text changes, but no nested
    // onChange is run, which prevents endless recursion.
    current = zx::Ref<UIInput>(this);
    EventDelegate::Execute(onChange);
    current = nullptr;
}

void UIInput::Submit()
{
    if (!ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)))
        return;
    if (!current)
    {
        current = zx::Ref<UIInput>(this);
        EventDelegate::Execute(onSubmit);
        current = nullptr;
    }
    // Saved after the callbacks, so a value they changed or cleared is the one that is kept. This
    // also happens when onSubmit was skipped because another callback is running.
    SaveToPlayerPrefs(mValue);
}

// ---- selection -------------------------------------------------------------------------------------------

void UIInput::OnSelect(bool isSelected)
{
    if (isSelected)
        OnSelectEvent();
    else
        OnDeselectEvent();
}

void UIInput::OnSelectEvent()
{
    // Set before Init, whose UpdateLabel call already asks whether the field is selected.
    selection = zx::Ref<UIInput>(this);
    if (mDoInit)
        Init();
    // Only the frame number is noted here. Update does the rest of the focus work, such as
    // selecting the text and opening the keyboard, once the frame count has moved on.
    if (label && ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)))
        mSelectMe = api::Time::get_frameCount();
}

void UIInput::OnDeselectEvent()
{
    if (mDoInit)
        Init();
    if (label && ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)))
    {
        if (mKeyboard)
        {
            mWaitForKeyboard = false;
            mKeyboard->set_active(false);
            mKeyboard = nullptr;
        }
        if (zx::String::IsNullOrEmpty(mValue))
        {
            label->set_text(mDefaultText);
            label->set_color(mDefaultColor);
        }
        else
            label->set_text(mValue);
        api::Input::set_imeCompositionMode(api::IMECompositionMode::Auto);
        RestoreLabelPivot();
    }
    // Cleared before the redraw, so UpdateLabel treats the field as unselected, shows the default
    // text if it is empty, and hides the caret and highlight.
    selection = nullptr;
    UpdateLabel();
}

void UIInput::Update()
{
    if (!get_isSelected())
        return;
    if (mDoInit)
        Init();
    if (mWaitForKeyboard)
    {
        if (mKeyboard && !mKeyboard->get_active())
            return;
        mWaitForKeyboard = false;
    }

    if (mSelectMe != -1 && mSelectMe != api::Time::get_frameCount())
    {
        mSelectMe = -1;
        mSelectionEnd = static_cast<int32_t>(ViewOf(mValue).size());
        mDrawStart = 0;
        mSelectionStart = selectAllTextOnFocus ? 0 : mSelectionEnd;
        if (label)
            label->set_color(activeTextColor);

        if (IsTouchPlatform(api::Application::get_platform()))
        {
            api::TouchScreenKeyboardType kt;
            zx::Ref<zx::String> val;
            if (get_inputShouldBeHidden())
            {
                api::TouchScreenKeyboard::set_hideInput(true);
                kt = static_cast<api::TouchScreenKeyboardType>(keyboardType);
                // A hidden keyboard holds this one-character marker instead of the value. Further
                // down, empty text means that the marker was erased and one character should go,
                // while |ab means that ab was typed.
                val = zx::Str("|");
            }
            else
            {
                api::TouchScreenKeyboard::set_hideInput(false);
                kt = inputType == InputType::Password ? api::TouchScreenKeyboardType::Default
                                                      : static_cast<api::TouchScreenKeyboardType>(keyboardType);
                val = mValue;
                // The keyboard's own box manages its selection, so none is kept here.
                mSelectionStart = mSelectionEnd;
            }
            mWaitForKeyboard = true;
            if (inputType == InputType::Password)
                mKeyboard = api::TouchScreenKeyboard::Open(val, kt, false, false, true);
            else
                mKeyboard = api::TouchScreenKeyboard::Open(
                    val, kt, !get_inputShouldBeHidden() && inputType == InputType::AutoCorrect,
                    label && label->get_multiLine() && !hideInput, false, false, get_defaultText());
        }
        else if (label)
        {
            zx::Ref<zx::Array<api::Vector3>> corners = label->get_worldCorners();
            api::Vector2 pos(0.0f, 0.0f);
            if (!corners.IsNull() && corners->GetLength() > 0)
            {
                api::Vector3 p = corners->Data()[0];
                zx::Ref<UICamera> cam = UICamera::current;
                if (cam && cam->get_cachedCamera())
                    p = cam->get_cachedCamera()->WorldToScreenPoint(p);
                // Screen points count y from the bottom edge, while this position counts from the
                // top: on a screen 600 high, y = 100 becomes 500.
                pos = api::Vector2(p.x, static_cast<float>(api::Screen::get_height()) - p.y);
            }
            api::Input::set_imeCompositionMode(api::IMECompositionMode::On);
            api::Input::set_compositionCursorPos(pos);
        }
        UpdateLabel();
        // Characters that arrive in this same frame must not be lost, so the method goes on to the
        // input handling below if there are some.
        if (zx::String::IsNullOrEmpty(api::Input::get_inputString()))
            return;
    }

    if (mKeyboard)
    {
        zx::Ref<zx::String> text = mKeyboard->get_text();
        if (get_inputShouldBeHidden())
        {
            if (!zx::String::Equals(text, zx::Str("|")))
            {
                if (zx::String::IsNullOrEmpty(text))
                    DoBackspace();
                else
                    Insert(Str16(ViewOf(text).substr(1)));
                mKeyboard->set_text(zx::Str("|"));
            }
        }
        else if (!zx::String::Equals(mCached, text))
        {
            // Cached before set_value, which compares the filtered result with it to decide
            // whether the keyboard needs correcting.
            mCached = text;
            set_value(text);
        }
        // The keyboard is tested again because change callbacks run by the code above can deselect
        // the field, which releases it.
        if (mKeyboard && (mKeyboard->get_done() || !mKeyboard->get_active()))
        {
            if (!mKeyboard->get_wasCanceled())
                Submit();
            // Released before deselecting, so OnDeselectEvent does not try to close a keyboard
            // that has already finished. Cancelling skips Submit, but text already copied into the
            // value stays.
            mKeyboard = nullptr;
            set_isSelected(false);
            mCached = zx::String::Empty();
        }
    }
    else
    {
        zx::Ref<zx::String> composition = api::Input::get_compositionString();
        const zx::Ref<zx::String> typed = api::Input::get_inputString();
        // While a composition is in progress its text is only displayed; characters enter the
        // value when no composition is left.
        if (zx::String::IsNullOrEmpty(composition) && !zx::String::IsNullOrEmpty(typed))
        {
            const std::u16string chars(typed->View());
            for (char16_t c : chars)
            {
                // Control codes, backspace and line break among them, are not inserted from the
                // typed string, and neither are the four codes F700 to F703.
                if (c < u' ' || (c >= 0xF700 && c <= 0xF703))
                    continue;
                Insert(Str16(std::u16string_view(&c, 1)));
            }
        }
        // Null and empty count as the same composition, so an idle frame causes no redraw or
        // callback.
        if (!zx::String::Equals(zx::String::IsNullOrEmpty(composition) ? zx::String::Empty() : composition,
                                zx::String::IsNullOrEmpty(mLastIME) ? zx::String::Empty() : mLastIME))
        {
            mSelectionEnd = zx::String::IsNullOrEmpty(composition)
                                ? mSelectionStart
                                : static_cast<int32_t>(ViewOf(mValue).size() + ViewOf(composition).size());
            mLastIME = composition;
            UpdateLabel();
            ExecuteOnChange();
        }
    }

    if (mCaret && mNextBlink < RealTime::get_time())
    {
        mNextBlink = RealTime::get_time() + 0.5f;
        mCaret->set_enabled(!mCaret->get_enabled());
    }
    // The caret and highlight were built for the alpha the label had then, so a fading label needs
    // them drawn again.
    if (get_isSelected() && label && mLastAlpha != label->finalAlpha)
        UpdateLabel();
}

// ---- the label view --------------------------------------------------------------------------------------

void UIInput::UpdateLabel()
{
    if (!label)
        return;
    if (mDoInit)
        Init();
    const bool selected = get_isSelected();
    const zx::Ref<zx::String> valueText = get_value();
    const zx::Ref<zx::String> ime = api::Input::get_compositionString();
    const bool nothingToShow = zx::String::IsNullOrEmpty(valueText) && zx::String::IsNullOrEmpty(ime);
    label->set_color(nothingToShow && !selected ? mDefaultColor : activeTextColor);

    std::u16string shown;
    if (nothingToShow)
    {
        if (!selected)
            shown = ViewOf(mDefaultText);
        RestoreLabelPivot();
    }
    else
    {
        std::u16string base;
        if (inputType == InputType::Password)
        {
            // A valid bitmap font without a glyph for the asterisk (code 42) would show nothing,
            // so x is used instead. The mask has one sign per character of the value, which keeps
            // caret indices valid.
            char16_t mask = u'*';
            zx::Ref<UIFont> font = label->get_bitmapFont();
            if (font && font->get_bmFont() && font->get_bmFont()->get_isValid() && !font->get_bmFont()->GetGlyph(42))
                mask = u'x';
            base.assign(ViewOf(valueText).size(), mask);
        }
        else
            base = ViewOf(valueText);

        const int32_t caretPos = selected ? std::clamp(get_cursorPosition(), 0, static_cast<int32_t>(base.size())) : 0;
        shown = base.substr(0, static_cast<size_t>(caretPos));
        if (selected)
            shown += ViewOf(ime);
        shown += base.substr(static_cast<size_t>(caretPos));

        if (selected && label->get_overflowMethod() == UILabel::Overflow::ClampContent && label->get_maxLineCount() == 1)
        {
            // The offset says how many leading characters must be hidden for the end to fit.
            // Suppose five fit and eight are typed: the offset is 3, the caret at 8 lies beyond
            // the edge, and drawing starts at 3 with the pivot on the right. Moving the caret to 1
            // puts it before 3, so drawing starts at 1 with the pivot on the left.
            const int32_t offset = label->CalculateOffsetToFit(Str16(shown));
            if (offset == 0)
            {
                mDrawStart = 0;
                RestoreLabelPivot();
            }
            else if (caretPos < mDrawStart)
            {
                mDrawStart = caretPos;
                SetPivotToLeft();
            }
            else if (offset < mDrawStart)
            {
                mDrawStart = offset;
                SetPivotToLeft();
            }
            else
            {
                // Measures just the text up to the caret, so the view moves right no further than
                // the caret requires and stays still while the caret is visible.
                const int32_t o2 = label->CalculateOffsetToFit(Str16(std::u16string_view(shown).substr(0, static_cast<size_t>(caretPos))));
                if (o2 > mDrawStart)
                {
                    mDrawStart = o2;
                    SetPivotToRight();
                }
            }
            if (mDrawStart != 0)
                shown = shown.substr(std::min(static_cast<size_t>(mDrawStart), shown.size()));
        }
        else
        {
            mDrawStart = 0;
            RestoreLabelPivot();
        }
    }
    // The label must hold the trimmed text before the overlay is drawn, because the caret and
    // highlight positions refer to characters of that text.
    label->set_text(Str16(shown));

    if (selected && (!mKeyboard || get_inputShouldBeHidden()))
        DrawCaretAndHighlight();
    else
        Cleanup();
}

// Creates the overlay widget on first use and refreshes it afterwards: scrolling may have changed
// the label's pivot, and Cleanup destroys the texture. The caller has to store the returned
// reference, or a new widget would be added on each redraw.
zx::Ref<UITexture> UIInput::EnsureOverlay(zx::Ref<UITexture> overlay, const char* name)
{
    if (!overlay)
    {
        overlay = ZUDATools::AddWidget<UITexture>(label->get_gameObject());
        overlay->set_name(zx::Str(name));
        overlay->set_mainTexture(mBlankTex);
        overlay->fillGeometry = false;
        overlay->set_pivot(label->get_pivot());
        overlay->SetAnchor(label->get_cachedTransform());
    }
    else
    {
        overlay->set_pivot(label->get_pivot());
        overlay->set_mainTexture(mBlankTex);
        overlay->MarkAsChanged();
        overlay->set_enabled(true);
    }
    return overlay;
}

void UIInput::DrawCaretAndHighlight()
{
    const int32_t start = mSelectionStart - mDrawStart;
    const int32_t end = mSelectionEnd - mDrawStart;
    if (!mBlankTex)
    {
        // A plain white texture is enough, because the visible colours come from caretColor and
        // selectionColor.
        mBlankTex = zx::New<api::Texture2D>(2, 2, api::TextureFormat::ARGB32, false);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                mBlankTex->SetPixel(x, y, api::Color(1.0f, 1.0f, 1.0f, 1.0f));
        mBlankTex->Apply();
    }
    if (start != end)
        mHighlight = EnsureOverlay(mHighlight, "Input Highlight");
    mCaret = EnsureOverlay(mCaret, "Input Caret");
    if (start != end)
    {
        label->PrintOverlay(start, end, mCaret->geometry, mHighlight->geometry, caretColor, selectionColor);
        // PrintOverlay may produce no vertices for the selection, and then there is nothing to
        // show.
        mHighlight->set_enabled(mHighlight->geometry->get_hasVertices());
    }
    else
    {
        label->PrintOverlay(start, end, mCaret->geometry, nullptr, caretColor, selectionColor);
        if (mHighlight)
            mHighlight->set_enabled(false);
    }
    // Restarting the timer keeps the caret visible for half a second after each redraw, so it does
    // not blink away during typing.
    mNextBlink = RealTime::get_time() + 0.5f;
    mLastAlpha = label->finalAlpha;
}

// The two widgets are disabled and kept for reuse, while the texture is destroyed.
// DrawCaretAndHighlight makes a new one and EnsureOverlay assigns it again.
void UIInput::Cleanup()
{
    if (mHighlight)
        mHighlight->set_enabled(false);
    if (mCaret)
        mCaret->set_enabled(false);
    if (mBlankTex)
    {
        ZUDATools::Destroy(mBlankTex);
        mBlankTex = nullptr;
    }
}

void UIInput::RestoreLabelPivot()
{
    if (label && label->get_pivot() != mPivot)
        label->set_pivot(mPivot);
}

void UIInput::SetPivotToLeft()
{
    // Starts from the stored pivot, not the label's present one, and replaces just the horizontal
    // part, so the vertical alignment survives any number of scroll steps.
    api::Vector2 po = ZUDAMath::GetPivotOffset(mPivot);
    po.x = 0.0f;
    label->set_pivot(ZUDAMath::GetPivot(po));
}

void UIInput::SetPivotToRight()
{
    api::Vector2 po = ZUDAMath::GetPivotOffset(mPivot);
    po.x = 1.0f;
    label->set_pivot(ZUDAMath::GetPivot(po));
}

// ---- pointer ---------------------------------------------------------------------------------------------

void UIInput::OnPress(bool isPressed)
{
    if (UICamera::currentScheme != UICamera::ControlScheme::Mouse && UICamera::currentScheme != UICamera::ControlScheme::Touch)
        return;
    if (isPressed && get_isSelected() && label)
    {
        // The end moves first and the start is then set to it, leaving a bare caret. With shift
        // held the start stays, so the click extends the selection.
        set_selectionEnd(GetCharUnderMouse());
        if (!api::Input::GetKey(keys::kLeftShift) && !api::Input::GetKey(keys::kRightShift))
            set_selectionStart(mSelectionEnd);
    }
}

void UIInput::OnDrag(api::Vector2)
{
    if (UICamera::currentScheme != UICamera::ControlScheme::Mouse && UICamera::currentScheme != UICamera::ControlScheme::Touch)
        return;
    // Only the end follows the pointer; the start stays where OnPress left it, so dragging to the
    // left gives an end smaller than the start.
    if (label)
        set_selectionEnd(GetCharUnderMouse());
}

int32_t UIInput::GetCharUnderMouse()
{
    zx::Ref<zx::Array<api::Vector3>> corners = label->get_worldCorners();
    if (corners.IsNull() || corners->GetLength() < 3)
        return 0;
    const api::Ray ray = UICamera::get_currentRay();
    // Three corners define the label's plane in the world, so the hit point is also right for a
    // rotated label. A ray that misses the plane yields index 0.
    const api::Plane p(corners->Data()[0], corners->Data()[1], corners->Data()[2]);
    float dist = 0.0f;
    if (!p.Raycast(ray, dist))
        return 0;
    // The label knows just the visible part: with drawing starting at 3, its index 2 is character
    // 5 of the value.
    return mDrawStart + label->GetCharacterIndexAtPosition(ray.GetPoint(dist), false);
}
} // namespace kit

// The input field: validation by mode and by callback, the character limit, the label view (default text,
// masking, one-line scrolling, the justified warning), change reports, saved values, and the on-screen
// keyboard on a touch platform. The platform, the typed characters and the frame number are stood in.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Platform/Zentrix/InternalCalls.h"
#include "PlatformDependent/iPhonePlayer/KeyboardOnScreen.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitEventScripts.h"
#include "Tests/WidgetKit/KitTextFixture.h"
#include "Runtime/Input/InputManager.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIInput.h"
#include "WidgetKit/Interaction/UILocalize.h"
#include "WidgetKit/Internal/KitKeyCodes.h"
#include "WidgetKit/Widgets/BMFont.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UITexture.h"

namespace
{
using kit::EventDelegate;
using kit::UIInput;
using kit::UILabel;
using kittest::Calls;

struct InputStandIns
{
    int32_t platform = 2; // a desktop player
    int32_t frame = 1;
    std::string typed;
    std::string composition;
    std::string keyboardText;
    bool keyboardActive = true;
    bool keyboardDone = false;
    bool keyboardCanceled = false;
    std::vector<std::string> keyboardCalls;
    // Whether each keyboard opened asked for autocorrection.
    std::vector<bool> keyboardAutocorrect;
};
InputStandIns& InputFakes()
{
    static InputStandIns s;
    return s;
}

int32_t FieldFakePlatform() { return InputFakes().platform; }
int32_t FieldFakeFrame() { return InputFakes().frame; }
zx::String* FieldFakeInputString() { return zx::Str(InputFakes().typed).Get(); }
zx::String* FieldFakeComposition() { return zx::Str(InputFakes().composition).Get(); }
void FieldFakeCompositionMode(int32_t) {}
void FieldFakeCursorPos(const api::Vector2*) {}

const KeyboardFunctions kFieldKeyboard = {
    [](unsigned type, bool autocorrect, bool, bool secure, bool, const char* text, const char*) {
        InputFakes().keyboardAutocorrect.push_back(autocorrect);
        InputFakes().keyboardCalls.push_back("open " + std::to_string(type) + (secure ? " secure '" : " '") + (text ? text : "") + "'");
        InputFakes().keyboardText = text ? text : "";
    },
    [] { InputFakes().keyboardCalls.push_back("hide"); },
    [](const char* text) { InputFakes().keyboardText = text; },
    [](std::string* text) { *text = InputFakes().keyboardText; },
    [] { return InputFakes().keyboardActive; },
    [] { return InputFakes().keyboardDone; },
    [] { return InputFakes().keyboardCanceled; },
    [](bool) {},
};

void NoteFieldChange()
{
    Calls().push_back("change " + (UIInput::current ? zx::ToUtf8(UIInput::current->get_value()) : std::string("(no current)")));
}
void NoteFieldSubmit()
{
    Calls().push_back("submit " + (UIInput::current ? zx::ToUtf8(UIInput::current->get_value()) : std::string("(no current)")));
}
char16_t UpperCaseLetters(zx::Ref<zx::String>, int32_t, char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

class UIInputTest : public KitTextFixture
{
protected:
    void SetUp() override
    {
        KitTextFixture::SetUp();
        kittest::RegisterKitEventScripts();
        Calls().clear();
        InputFakes() = InputStandIns();
        for (const auto& [name, function] : StandIns())
        {
            m_Saved.emplace_back(name, zx::ResolveInternalCall(name));
            zx::AddInternalCall(name, function);
        }
        api::ScriptCall::ForgetAllResolutions();
        SetKeyboardFunctions(&kFieldKeyboard);
        ForgetKeys();
        m_Panel = NewObject("Panel")->AddComponent<kit::UIPanel>();
    }
    void TearDown() override
    {
        m_Panel = nullptr;
        UIInput::ResetForTests();
        ForgetKeys();
        SetKeyboardFunctions(nullptr);
        // The natives that answered before, whoever registered them.
        for (const auto& [name, function] : m_Saved)
            zx::AddInternalCall(name, function);
        m_Saved.clear();
        api::ScriptCall::ForgetAllResolutions();
        KitTextFixture::TearDown();
    }

    static std::vector<std::pair<const char*, const void*>> StandIns()
    {
        return {{"VeltoEngine.Application::get_platform()", reinterpret_cast<const void*>(&FieldFakePlatform)},
                {"VeltoEngine.Time::get_frameCount()", reinterpret_cast<const void*>(&FieldFakeFrame)},
                {"VeltoEngine.Input::get_inputString()", reinterpret_cast<const void*>(&FieldFakeInputString)},
                {"VeltoEngine.Input::get_compositionString()", reinterpret_cast<const void*>(&FieldFakeComposition)},
                {"VeltoEngine.Input::set_imeCompositionMode(VeltoEngine.IMECompositionMode)",
                 reinterpret_cast<const void*>(&FieldFakeCompositionMode)},
                {"VeltoEngine.Input::INTERNAL_set_compositionCursorPos(VeltoEngine.Vector2&)",
                 reinterpret_cast<const void*>(&FieldFakeCursorPos)}};
    }
    static void ForgetKeys()
    {
        for (const char* key : {"player", "big", "nick"})
            api::PlayerPrefs::DeleteKey(zx::Str(key));
    }
    // A field over a label reading "Name" in grey, 400 wide unless asked otherwise.
    zx::Ref<UIInput> NewField(int32_t width = 400, zx::Ref<kit::UIFont> font = nullptr)
    {
        zx::Ref<api::GameObject> go = NewObject("Field", m_Panel->get_gameObject());
        zx::Ref<UILabel> label = NewObject("Label", go)->AddComponent<UILabel>();
        label->set_bitmapFont(font ? font : MakeBitmapFont());
        label->set_overflowMethod(UILabel::Overflow::ClampContent);
        label->set_width(width);
        label->set_height(20);
        label->set_text(zx::Str("Name"));
        label->set_color(api::Color(0.5f, 0.5f, 0.5f, 1.0f));
        zx::Ref<UIInput> field = go->AddComponent<UIInput>();
        field->label = label;
        EventDelegate::Add(field->onChange, EventDelegate::Callback::Bind<&NoteFieldChange>());
        EventDelegate::Add(field->onSubmit, EventDelegate::Callback::Bind<&NoteFieldSubmit>());
        return field;
    }
    // Selects the field as the camera does and runs the update of the next frame, which starts the editing.
    void Select(const zx::Ref<UIInput>& field)
    {
        field->OnSelect(true);
        ++InputFakes().frame;
        field->Update();
    }
    void NextFrame(const zx::Ref<UIInput>& field)
    {
        ++InputFakes().frame;
        field->Update();
    }
    static std::string Shown(const zx::Ref<UIInput>& field) { return zx::ToUtf8(field->label->get_text()); }
    static std::string Value(const zx::Ref<UIInput>& field) { return zx::ToUtf8(field->get_value()); }

    zx::Ref<kit::UIPanel> m_Panel;
    std::vector<std::pair<const char*, const void*>> m_Saved;
};

TEST_F(UIInputTest, ValidationFiltersTypedText)
{
    struct Case
    {
        UIInput::Validation mode;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {UIInput::Validation::Integer, "-12", "-12"},
        {UIInput::Validation::Integer, "-1-2", "-12"},
        {UIInput::Validation::Integer, "1-2", "12"},
        {UIInput::Validation::Integer, "--3a", "-3"},
        {UIInput::Validation::Float, "1.5.2", "1.52"},
        {UIInput::Validation::Float, "-.5", "-.5"},
        {UIInput::Validation::Alphanumeric, "a-B 1!", "aB1"},
        {UIInput::Validation::Username, "Ab_C9", "abc9"},
        {UIInput::Validation::Name, "john o'neil", "John O'neil"},
        {UIInput::Validation::Name, "o'ne'il", "O'neil"},
        {UIInput::Validation::Name, "ann  lee", "Ann Lee"},
        {UIInput::Validation::Name, "MARY", "Mary"},
        {UIInput::Validation::None, "any thing!", "any thing!"},
    };
    for (const Case& c : cases)
    {
        zx::Ref<UIInput> field = NewField();
        field->validation = c.mode;
        field->Insert(zx::Str(c.typed));
        EXPECT_EQ(Value(field), c.kept) << c.typed;
        // Setting the value filters the same way.
        zx::Ref<UIInput> other = NewField();
        other->validation = c.mode;
        other->set_value(zx::Str(c.typed));
        EXPECT_EQ(Value(other), c.kept) << c.typed;
    }
}

TEST_F(UIInputTest, CharacterLimitAndDisabledField)
{
    zx::Ref<UIInput> field = NewField();
    field->characterLimit = 4;
    field->set_value(zx::Str("abcdef"));
    EXPECT_EQ(Value(field), "abcd");
    Select(field);
    field->set_cursorPosition(2);
    field->set_selectionStart(2);
    field->Insert(zx::Str("x"));
    EXPECT_EQ(Value(field), "abcd");
    // A backspace still works at the limit: it removes the character left of the caret.
    field->Insert(zx::Str("\b"));
    EXPECT_EQ(Value(field), "acd");
    field->Insert(zx::Str("XYZ"));
    EXPECT_EQ(Value(field), "aXcd");

    // A backspace typed over a selection removes the selection alone.
    zx::Ref<UIInput> selected = NewField();
    selected->set_value(zx::Str("abcdef"));
    Select(selected);
    selected->set_selectionStart(1);
    selected->set_cursorPosition(3);
    selected->Insert(zx::Str("\b"));
    EXPECT_EQ(Value(selected), "adef");

    // A limit of one character keeps the first alone.
    zx::Ref<UIInput> single = NewField();
    single->characterLimit = 1;
    single->set_value(zx::Str("xyz"));
    EXPECT_EQ(Value(single), "x");

    // Disabled: the mode is skipped but the callback still applies.
    zx::Ref<UIInput> off = NewField();
    off->validation = UIInput::Validation::Integer;
    off->set_enabled(false);
    off->Insert(zx::Str("a1"));
    EXPECT_EQ(Value(off), "a1");
    off->onValidate = UIInput::OnValidate::Bind<&UpperCaseLetters>();
    off->set_value(zx::Str("b2"));
    EXPECT_EQ(Value(off), "B2");
}

TEST_F(UIInputTest, LabelShowsDefaultTextUntilSelectedAndMasksPasswords)
{
    zx::Ref<UIInput> field = NewField();
    field->activeTextColor = api::Color(0.0f, 1.0f, 0.0f, 1.0f);
    field->UpdateLabel();
    EXPECT_EQ(Shown(field), "Name");
    EXPECT_EQ(field->label->get_color(), api::Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(zx::ToUtf8(field->get_defaultText()), "Name");

    Select(field);
    EXPECT_EQ(Shown(field), "");
    EXPECT_EQ(field->label->get_color(), field->activeTextColor);
    ASSERT_TRUE(field->get_caret());
    EXPECT_EQ(zx::ToUtf8(field->get_caret()->get_name()), "Input Caret");

    field->OnSelect(false);
    EXPECT_EQ(Shown(field), "Name");
    EXPECT_FALSE(field->get_caret()->get_enabled());

    // A font with no '*' masks with 'x'; the fixture font has one.
    zx::Ref<kit::UIFont> plain = MakeBitmapFont();
    zx::Ref<kit::BMFont> letters = zx::New<kit::BMFont>();
    letters->set_charSize(16);
    for (char c : std::string("abcx"))
    {
        zx::Ref<kit::BMGlyph> g = letters->GetGlyph(c, true);
        g->width = 8;
        g->height = 12;
        g->advance = 10;
    }
    plain->set_bmFont(letters);
    zx::Ref<UIInput> secret = NewField(400, plain);
    secret->inputType = UIInput::InputType::Password;
    secret->set_value(zx::Str("abc"));
    EXPECT_EQ(Shown(secret), "xxx");
    zx::Ref<UIInput> starred = NewField();
    starred->inputType = UIInput::InputType::Password;
    starred->set_value(zx::Str("abcd"));
    EXPECT_EQ(Shown(starred), "****");
}

TEST_F(UIInputTest, OneLineLabelScrollsToTheCaret)
{
    // Room for about five characters of 10 pixels.
    zx::Ref<UIInput> field = NewField(50);
    field->label->set_maxLineCount(1);
    field->set_value(zx::Str("abcdefghij"));
    field->selectAllTextOnFocus = false;
    Select(field);
    const std::string atEnd = Shown(field);
    EXPECT_LT(atEnd.size(), 10u);
    EXPECT_EQ(atEnd.back(), 'j');
    field->set_cursorPosition(1);
    EXPECT_EQ(Shown(field).substr(0, 1), "b");
    field->set_cursorPosition(0);
    EXPECT_EQ(Shown(field).substr(0, 1), "a");
}

TEST_F(UIInputTest, ChangesReportOnceWithCurrentAndJustifiedLabelsWarnOnce)
{
    LogCapture cap;
    zx::Ref<UIInput> field = NewField();
    field->label->set_alignment(kit::ZUDAText::Alignment::Justified);
    field->set_value(zx::Str("hi"));
    field->set_value(zx::Str("hi"));
    field->set_value(zx::Str("hi"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"change hi"}));
    EXPECT_EQ(field->label->get_alignment(), kit::ZUDAText::Alignment::Left);
    EXPECT_EQ(cap.CountContaining("Input fields using labels with justified alignment are not supported at this time"), 1u)
        << cap.All();
    field->Submit();
    EXPECT_EQ(Calls().back(), "submit hi");
}

TEST_F(UIInputTest, LocalizingTheFieldsLabelSetsItsDefaultText)
{
    zx::Ref<UIInput> field = NewField();
    field->set_value(zx::Str("typed"));
    zx::Ref<kit::UILocalize> loc = field->label->get_gameObject()->AddComponent<kit::UILocalize>();
    loc->set_value(zx::Str("Ihr Name"));
    EXPECT_EQ(zx::ToUtf8(field->get_defaultText()), "Ihr Name");
    EXPECT_EQ(Shown(field), "typed");
    field->set_value(zx::Str(""));
    EXPECT_EQ(Shown(field), "Ihr Name");
    // A label that is not the field's own shows the value itself.
    zx::Ref<UILabel> other = NewObject("Other", field->get_gameObject())->AddComponent<UILabel>();
    other->get_gameObject()->AddComponent<kit::UILocalize>()->set_value(zx::Str("Hallo"));
    EXPECT_EQ(zx::ToUtf8(other->get_text()), "Hallo");
}

TEST_F(UIInputTest, SavedValues)
{
    api::PlayerPrefs::SetString(zx::Str("player"), zx::Str("stored"));
    // Loaded at start when nothing changed before.
    zx::Ref<UIInput> loads = NewField();
    loads->savedAs = zx::Str("player");
    loads->Start();
    EXPECT_EQ(Value(loads), "stored");
    // A change before start wins over the stored value, and is written back.
    zx::Ref<UIInput> early = NewField();
    early->savedAs = zx::Str("player");
    early->set_value(zx::Str("typed"));
    early->Start();
    EXPECT_EQ(Value(early), "typed");
    EXPECT_EQ(zx::ToUtf8(api::PlayerPrefs::GetString(zx::Str("player"))), "typed");

    // Stored text of any size or content passes the filter and the limit like typed text.
    std::string huge(100000, 'a');
    huge += "\x01\x1f";
    api::PlayerPrefs::SetString(zx::Str("big"), zx::Str(huge));
    zx::Ref<UIInput> big = NewField();
    big->savedAs = zx::Str("big");
    big->characterLimit = 8;
    big->validation = UIInput::Validation::Alphanumeric;
    big->Start();
    EXPECT_EQ(Value(big), "aaaaaaaa");
    zx::Ref<UIInput> lone = NewField();
    lone->set_value(zx::String::FromUtf16(std::u16string(u"a\xD800" u"b")));
    EXPECT_EQ(lone->get_value()->View().size(), 3u);

    // Password text is never read from or written to the preferences.
    LogCapture cap;
    zx::Ref<UIInput> secret = NewField();
    secret->inputType = UIInput::InputType::Password;
    secret->savedAs = zx::Str("player");
    secret->Start();
    EXPECT_EQ(Value(secret), "");
    secret->set_value(zx::Str("hunter2"));
    secret->Submit();
    EXPECT_EQ(zx::ToUtf8(api::PlayerPrefs::GetString(zx::Str("player"))), "typed");
    EXPECT_EQ(cap.CountContaining("'savedAs' is ignored for password fields"), 1u) << cap.All();
}

TEST_F(UIInputTest, TypedCharactersOnADesktop)
{
    zx::Ref<UIInput> field = NewField();
    Select(field);
    InputFakes().typed = "ab\bc\r";
    NextFrame(field);
    // Control characters are not handled in this path.
    EXPECT_EQ(Value(field), "abc");
    InputFakes().typed = "";
    // An input method's composition shows at the caret and reports a change; the typed string waits meanwhile.
    Calls().clear();
    InputFakes().composition = "ka";
    InputFakes().typed = "zz";
    NextFrame(field);
    EXPECT_EQ(Shown(field), "abcka");
    EXPECT_EQ(Value(field), "abc");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"change abc"}));
    InputFakes().composition = "";
    InputFakes().typed = "";
    NextFrame(field);
    EXPECT_EQ(Shown(field), "abc");
    field->Insert(zx::Str("\b"));
    EXPECT_EQ(Value(field), "ab");
}

TEST_F(UIInputTest, OnScreenKeyboardOnATouchPlatform)
{
    InputFakes().platform = 8;
    zx::Ref<UIInput> field = NewField();
    field->savedAs = zx::Str("nick");
    Select(field);
    ASSERT_EQ(InputFakes().keyboardCalls.size(), 1u);
    EXPECT_EQ(InputFakes().keyboardCalls[0], "open 0 ''");
    InputFakes().keyboardText = "abcdefghijklmnop";
    field->characterLimit = 5;
    NextFrame(field);
    EXPECT_EQ(Value(field), "abcde");
    EXPECT_EQ(InputFakes().keyboardText, "abcde"); // the keyboard shows the corrected text
    InputFakes().keyboardDone = true;
    NextFrame(field);
    EXPECT_EQ(Calls().back(), "submit abcde");
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), std::string("submit abcde")), 1);
    EXPECT_EQ(zx::ToUtf8(api::PlayerPrefs::GetString(zx::Str("nick"))), "abcde");

    // Cancelled: deselected without submitting.
    Calls().clear();
    InputFakes() = InputStandIns();
    InputFakes().platform = 8;
    zx::Ref<UIInput> other = NewField();
    Select(other);
    InputFakes().keyboardText = "zz";
    NextFrame(other);
    InputFakes().keyboardCanceled = true;
    InputFakes().keyboardActive = false;
    NextFrame(other);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), std::string("submit zz")), 0);
    // The keyboard is let go: later keyboard text no longer reaches the field.
    InputFakes().keyboardText = "later";
    NextFrame(other);
    EXPECT_EQ(Value(other), "zz");

    // A password field opens a secure keyboard of the default layout.
    InputFakes() = InputStandIns();
    InputFakes().platform = 8;
    zx::Ref<UIInput> secret = NewField();
    secret->inputType = UIInput::InputType::Password;
    secret->keyboardType = UIInput::KeyboardType::EmailAddress;
    Select(secret);
    ASSERT_FALSE(InputFakes().keyboardCalls.empty());
    EXPECT_EQ(InputFakes().keyboardCalls[0], "open 0 secure ''");
}
// A hidden-input field on a touch platform keeps only a marker "|" in the keyboard: text typed after it is
// inserted at the caret, an emptied keyboard is a backspace (removing the selection when there is one, one
// character before the caret when not, nothing at the start), and the marker is put back each time.
TEST_F(UIInputTest, AHiddenInputFieldTakesTheKeyboardsTypingAndBackspacesAroundItsMarker)
{
    InputFakes().platform = 8;
    zx::Ref<UIInput> field = NewField();
    field->label->set_multiLine(false);
    field->hideInput = true;
    field->set_value(zx::Str("abcd"));
    ASSERT_TRUE(field->get_inputShouldBeHidden());
    Select(field);
    ASSERT_EQ(InputFakes().keyboardCalls.size(), 1u);
    EXPECT_EQ(InputFakes().keyboardCalls[0], "open 0 '|'");
    struct Case
    {
        int32_t start, end;
        const char* keyboard;
        const char* value;
        int32_t caret;
    } cases[] = {
        {4, 4, "|xy", "abcdxy", 6},   // typed at the end
        {2, 2, "|z", "abzcdxy", 3},   // typed at the caret
        {3, 3, "", "abcdxy", 2},      // a backspace before the caret
        {1, 4, "", "axy", 1},         // a backspace over a selection
        {3, 1, "", "a", 1},           // a selection made backwards
        {0, 0, "", "a", 0},           // a backspace at the start does nothing
        {1, 1, "|", "a", 1},          // the marker alone: nothing typed
    };
    for (const Case& c : cases)
    {
        field->set_selectionStart(c.start);
        field->set_selectionEnd(c.end);
        InputFakes().keyboardText = c.keyboard;
        NextFrame(field);
        EXPECT_EQ(c.value, Value(field)) << c.start << "-" << c.end << " '" << c.keyboard << "'";
        EXPECT_EQ(c.caret, field->get_selectionEnd()) << c.start << "-" << c.end << " '" << c.keyboard << "'";
        EXPECT_EQ("|", InputFakes().keyboardText) << "the marker is back";
    }
}
// Only a field that is switched on and shows a label starts editing when selected: neither a field without
// a label nor a switched-off one opens the touch keyboard.
TEST_F(UIInputTest, OnlyAnActiveFieldWithALabelOpensTheKeyboardWhenSelected)
{
    InputFakes().platform = 8;
    zx::Ref<UIInput> bare = NewField();
    bare->label = nullptr;
    Select(bare);
    NextFrame(bare);
    EXPECT_TRUE(InputFakes().keyboardCalls.empty());
    zx::Ref<UIInput> off = NewField();
    off->set_enabled(false);
    Select(off);
    off->set_enabled(true);
    NextFrame(off);
    EXPECT_TRUE(InputFakes().keyboardCalls.empty());
    zx::Ref<UIInput> plain = NewField();
    Select(plain);
    EXPECT_EQ(1u, InputFakes().keyboardCalls.size());
}

// The touch keyboard corrects what is typed only for an autocorrecting field: never for a password.
TEST_F(UIInputTest, OnlyAnAutocorrectingFieldsKeyboardCorrects)
{
    InputFakes().platform = 8;
    for (const auto& [type, corrects] : {std::pair{UIInput::InputType::AutoCorrect, true},
                                         std::pair{UIInput::InputType::Password, false},
                                         std::pair{UIInput::InputType::Standard, false}})
    {
        InputFakes().keyboardAutocorrect.clear();
        zx::Ref<UIInput> field = NewField();
        field->inputType = type;
        Select(field);
        ASSERT_EQ(1u, InputFakes().keyboardAutocorrect.size()) << int(type);
        EXPECT_EQ(corrects, InputFakes().keyboardAutocorrect[0]) << int(type);
        field->OnSelect(false);
    }
}

// A press in a selected field puts the caret under the pointer and collapses the selection there; with a
// shift key held the selection reaches from where it started to the press.
TEST_F(UIInputTest, APressPlacesTheCaretAndShiftExtendsTheSelection)
{
    zx::Ref<UIInput> field = NewField();
    field->label->set_rawPivot(kit::Pivot::Left);
    field->set_value(zx::Str("abcdefgh"));
    Select(field);
    // One unit a pixel, the screen's centre at the world origin, where the label's text starts.
    zx::Ref<api::Camera> cam = NewCamera("Eye");
    cam->set_orthographicSize(320.0f);
    cam->get_transform()->set_position(api::Vector3(0, 0, -10));
    kit::UICamera::currentCamera = cam;
    kit::UICamera::currentTouch = kit::UICamera::GetMouse(0);
    kit::UICamera::currentScheme = kit::UICamera::ControlScheme::Mouse;
    const auto pressAt = [&](float x, bool shift) {
        // A new frame between presses: a key let go reads as up.
        m_Input->SetKeyState(static_cast<int>(kit::keys::kLeftShift), shift);
        m_Input->InputEndFrame();
        kit::UICamera::currentTouch->pos = api::Vector2(568.0f + x, 320.0f);
        field->OnPress(true);
        return std::pair{field->get_selectionStart(), field->get_selectionEnd()};
    };
    // Ten units a character: 21 lies nearest the caret place before "c", 52 the one after "e".
    EXPECT_EQ((std::pair{2, 2}), pressAt(21.0f, false));
    EXPECT_EQ((std::pair{2, 5}), pressAt(52.0f, true));
    EXPECT_EQ((std::pair{5, 5}), pressAt(52.0f, false));
    m_Input->SetKeyState(static_cast<int>(kit::keys::kLeftShift), false);
    m_Input->InputEndFrame();
    kit::UICamera::currentCamera = nullptr;
    kit::UICamera::currentTouch = nullptr;
}
} // namespace

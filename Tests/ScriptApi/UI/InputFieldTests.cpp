// The input field over the bitmap test font (advance 8, line 12) on an overlay canvas: validation, the
// settings' side effects, keys on a desktop platform (a stand-in for the platform query), the label window,
// the caret and selection quads, the caret blink, and the on-screen keyboard loop on the phone platform
// against a scripted keyboard.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PlatformDependent/iPhonePlayer/KeyboardOnScreen.h"
#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "ScriptApi/UI/InputField.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"
#include "Tests/Support/TouchInputRig.h"

using namespace api::ui;
using CV = InputField::CharacterValidation;

namespace
{
constexpr int32_t kDesktop = 13;
constexpr int32_t kPhone = 8;
int32_t s_Platform = kDesktop;
int32_t FakePlatform() { return s_Platform; }

std::vector<std::string>& Ended()
{
    static std::vector<std::string> s_Ended;
    return s_Ended;
}
std::vector<std::string>& Changed()
{
    static std::vector<std::string> s_Changed;
    return s_Changed;
}
void OnEnd(zx::Ref<zx::String> text) { Ended().push_back(zx::ToUtf8(text)); }
void OnChange(zx::Ref<zx::String> text) { Changed().push_back(zx::ToUtf8(text)); }

// The scripted on-screen keyboard: what the field opened it with, and what the "user" typed.
struct ScriptedKeyboard
{
    std::string text;
    bool active = false, done = false, canceled = false, multiline = false;
    int opened = 0;
};
ScriptedKeyboard s_Keyboard;
const KeyboardFunctions kKeyboard = {
    [](unsigned, bool, bool multiline, bool, bool, const char* text, const char*) {
        s_Keyboard.text = text != nullptr ? text : "";
        s_Keyboard.active = true;
        s_Keyboard.done = s_Keyboard.canceled = false;
        s_Keyboard.multiline = multiline;
        ++s_Keyboard.opened;
    },
    [] { s_Keyboard.active = false; },
    [](const char* text) { s_Keyboard.text = text; },
    [](std::string* text) { *text = s_Keyboard.text; },
    [] { return s_Keyboard.active; },
    [] { return s_Keyboard.done; },
    [] { return s_Keyboard.canceled; },
    [](bool) {},
};

class InputFieldTest : public UIGraphicFixture
{
protected:
    void SetUp() override
    {
        UIGraphicFixture::SetUp();
        m_Touch.Start(); // the input manager: the IME composition is read on every label update
        s_Platform = kDesktop;
        zx::AddInternalCall("VeltoEngine.Application::get_platform()", reinterpret_cast<const void*>(&FakePlatform));
        api::ScriptCall::ForgetAllResolutions();
        s_Keyboard = ScriptedKeyboard{};
        SetKeyboardFunctions(&kKeyboard);
        InitGUIEventManager();
        GetGUIEventManager().ClearEvents();
        Ended().clear();
        Changed().clear();
        m_Canvas = NewCanvas("Canvas");
        m_NativeFont = Create<::Font>();
        FillBitmapTestFont(*m_NativeFont);
        m_Font = Handle<api::Font>(m_NativeFont);
    }
    void TearDown() override
    {
        GetGUIEventManager().ClearEvents();
        SetKeyboardFunctions(nullptr);
        InputField::ResetForTests();
        RegisterAllInternalCalls();
        api::ScriptCall::ForgetAllResolutions();
        m_Font = nullptr;
        m_Touch.Stop();
        UIGraphicFixture::TearDown();
    }

    // A field of `size` with its label over the whole rect, the label's text at the upper left.
    zx::Ref<InputField> NewField(api::Vector2 size = api::Vector2(100, 20),
                                 InputField::LineType line = InputField::LineType::SingleLine,
                                 zx::Ref<api::Canvas> canvas = nullptr)
    {
        zx::Ref<api::RectTransform> rect = NewRect("Field", (canvas ? canvas : m_Canvas)->get_gameObject(), size);
        zx::Ref<api::RectTransform> label = NewRect("Label", rect->get_gameObject(), size);
        zx::Ref<Text> text = Add<Text>(label->get_gameObject());
        text->set_font(m_Font);
        text->set_fontSize(12);
        text->set_alignment(api::TextAnchor::UpperLeft);
        if (line == InputField::LineType::SingleLine)
            text->set_horizontalOverflow(api::HorizontalWrapMode::Overflow);
        zx::Ref<InputField> field = Add<InputField>(rect->get_gameObject());
        field->set_enabled(false);
        field->set_textComponent(text);
        field->set_lineType(line);
        field->set_enabled(true);
        field->get_onEndEdit()->AddListener(api::VeltoAction<zx::Ref<zx::String>>::Bind<&OnEnd>());
        field->get_onValueChange()->AddListener(api::VeltoAction<zx::Ref<zx::String>>::Bind<&OnChange>());
        return field;
    }
    // Focused as the next late update does it.
    static void Focus(const zx::Ref<InputField>& field)
    {
        field->ActivateInputField();
        field->LateUpdate();
        ASSERT_TRUE(field->get_isFocused());
    }
    // Key-down events queued, then the field's per-frame key pass.
    static void Keys(const zx::Ref<InputField>& field, std::vector<std::array<int, 3>> keys)
    {
        for (const auto& k : keys)
        {
            InputEvent e;
            e.type = InputEvent::kKeyDown;
            e.keycode = uint16_t(k[0]);
            e.character = uint16_t(k[1]);
            e.modifiers = k[2];
            GetGUIEventManager().QueueEvent(e);
        }
        field->OnUpdateSelected(zx::New<BaseEventData>(zx::Ref<EventSystem>()));
    }
    static void Type(const zx::Ref<InputField>& field, const std::string& text)
    {
        std::vector<std::array<int, 3>> keys;
        for (char c : text)
            keys.push_back({int(c), int(c), 0});
        Keys(field, keys);
    }
    static std::string TextOf(const zx::Ref<InputField>& field) { return zx::ToUtf8(field->get_text()); }
    static std::string Label(const zx::Ref<InputField>& field) { return zx::ToUtf8(field->get_textComponent()->get_text()); }
    // The overlay's quads as the next rebuild would hand them over.
    std::vector<api::UIVertex> Overlay(const zx::Ref<InputField>& field)
    {
        Update(); // the label lays out its window
        zx::Ref<VertexList> list = zx::New<VertexList>();
        field->OnFillVBO(list);
        std::vector<api::UIVertex> out;
        for (int32_t i = 0; i < list->Count(); ++i)
            out.push_back((*list)[i]);
        return out;
    }
    void Frame(double seconds = 0.05)
    {
        m_Clock.AdvanceSeconds(seconds);
        RunFrames(1);
    }

    zx::Ref<api::Canvas> m_Canvas;
    ::Font* m_NativeFont = nullptr;
    zx::Ref<api::Font> m_Font;
    TouchInputRig m_Touch;
};

const int kShift = 1, kCtrl = 2;
const int kReturn = 13, kEscape = 27, kLeft = 276, kRight = 275, kHome = 278, kUp = 273, kDown = 274;

TEST_F(InputFieldTest, ValidationTakesChangesOrRefusesEachCharacter)
{
    zx::Ref<InputField> field = NewField();
    struct Case
    {
        CV validation;
        const char* text;
        int32_t pos;
        char16_t ch;
        char16_t expected;
    };
    const Case cases[] = {
        {CV::Integer, "12", 0, u'-', u'-'},
        {CV::Integer, "-12", 0, u'3', 0},
        {CV::Integer, "12", 2, u'-', 0},
        {CV::Integer, "12", 2, u'.', 0},
        {CV::Integer, "", 0, u'7', u'7'},
        {CV::Decimal, "1", 1, u'.', u'.'},
        {CV::Decimal, "1.5", 3, u'.', 0},
        {CV::Alphanumeric, "a", 1, u'Z', u'Z'},
        {CV::Alphanumeric, "a", 1, u'_', 0},
        {CV::Name, "", 0, u'j', u'J'},
        {CV::Name, "Jo", 2, u'O', u'o'},
        {CV::Name, "O", 1, u'\'', u'\''},
        {CV::Name, "O'n", 3, u'\'', 0},
        {CV::Name, "Jo ", 3, u' ', 0},
        {CV::Name, "Jo ", 3, u'b', u'B'},
        {CV::Name, "O'", 2, u'N', u'N'},
        {CV::Name, "Jo", 2, u'1', 0},
        // Letters past ASCII take the same case rule, at each end of each range.
        {CV::Name, "Jo", 2, 0xC0, 0xE0},
        {CV::Name, "Jo", 2, 0xDE, 0xFE},
        {CV::Name, "", 0, 0xE0, 0xC0},
        {CV::Name, "", 0, 0xFE, 0xDE},
        {CV::Name, "Jo", 2, 0xD7, 0},      // the multiplication sign is no letter
        {CV::Name, "Jo", 2, 0x100, 0x101},
        {CV::Name, "", 0, 0x17F, 0x17E},
        {CV::Name, "Jo", 2, 0x391, 0x3B1},
        {CV::Name, "Jo", 2, 0x3A9, 0x3C9},
        {CV::Name, "", 0, 0x3C9, 0x3A9},
        {CV::Name, "Jo", 2, 0x400, 0x450},
        {CV::Name, "Jo", 2, 0x40F, 0x45F},
        {CV::Name, "Jo", 2, 0x410, 0x430},
        {CV::Name, "Jo", 2, 0x42F, 0x44F},
        {CV::Name, "", 0, 0x430, 0x410},
        {CV::Name, "", 0, 0x44F, 0x42F},
        {CV::Name, "", 0, 0x450, 0x400},
        {CV::Name, "", 0, 0x45F, 0x40F},
        {CV::EmailAddress, "a@b", 3, u'@', 0},
        {CV::EmailAddress, "a", 1, u'@', u'@'},
        {CV::EmailAddress, "a.", 2, u'.', 0},
        {CV::EmailAddress, "a", 1, u'.', u'.'},
        {CV::EmailAddress, "a", 1, u'~', u'~'},
        {CV::EmailAddress, "a", 1, u' ', 0},
        {CV(42), "a", 1, u'b', 0}, // a stored value this version does not know
    };
    for (const Case& c : cases)
    {
        field->m_CharacterValidation = c.validation;
        EXPECT_EQ(int(c.expected), int(field->Validate(zx::Str(c.text), c.pos, c.ch)))
            << int(c.validation) << " '" << c.text << "' at " << c.pos << " + " << char(c.ch);
    }
    field->m_CharacterValidation = CV::None;
    EXPECT_EQ(int(u'%'), int(field->Validate(zx::Str(""), 0, u'%')));

    // Typed characters: Delete and what the font lacks are refused, tab and line feed taken.
    EXPECT_FALSE(field->IsValidChar(127));
    EXPECT_FALSE(field->IsValidChar(0x4E2D));
    EXPECT_FALSE(field->IsValidChar(0));
    EXPECT_TRUE(field->IsValidChar(9));
    EXPECT_TRUE(field->IsValidChar(10));
    EXPECT_TRUE(field->IsValidChar(u'q'));
}

TEST_F(InputFieldTest, SettingsFollowTheContentTypeAndFallBackToCustom)
{
    using CT = InputField::ContentType;
    using KT = api::TouchScreenKeyboardType;
    zx::Ref<InputField> field = NewField();
    field->set_lineType(InputField::LineType::MultiLineNewline);
    field->set_contentType(CT::Pin);
    EXPECT_EQ(InputField::LineType::SingleLine, field->get_lineType());
    EXPECT_EQ(InputField::InputType::Password, field->get_inputType());
    EXPECT_EQ(KT::NumberPad, field->get_keyboardType());
    EXPECT_EQ(CV::Integer, field->get_characterValidation());
    field->set_keyboardType(KT::URL);
    EXPECT_EQ(CT::Custom, field->get_contentType());
    EXPECT_EQ(InputField::InputType::Password, field->get_inputType());
    EXPECT_EQ(CV::Integer, field->get_characterValidation());
    EXPECT_EQ(KT::URL, field->get_keyboardType());

    for (CT kept : {CT::Standard, CT::Autocorrected})
    {
        field->set_contentType(kept);
        field->set_lineType(InputField::LineType::SingleLine);
        field->set_lineType(InputField::LineType::MultiLineNewline);
        EXPECT_EQ(kept, field->get_contentType());
    }
    field->set_contentType(CT::EmailAddress);
    EXPECT_EQ(InputField::LineType::SingleLine, field->get_lineType());
    field->set_lineType(InputField::LineType::MultiLineNewline);
    EXPECT_EQ(CT::Custom, field->get_contentType());
    EXPECT_EQ(CV::EmailAddress, field->get_characterValidation());

    // A shorter text moves both ends to its end; the same text raises nothing.
    field->set_text(zx::Str("abcdef"));
    field->set_caretPosition(5);
    field->set_caretSelectPos(3);
    field->set_text(zx::Str("ab"));
    EXPECT_EQ(2, field->get_caretPosition());
    EXPECT_EQ(2, field->get_caretSelectPos());
    Changed().clear();
    field->set_text(zx::Str("ab"));
    EXPECT_TRUE(Changed().empty());
    field->set_caretPosition(-4);
    EXPECT_EQ(0, field->get_caretPosition());
    field->set_caretSelectPos(99);
    EXPECT_EQ(2, field->get_caretSelectPos());

    field->set_shouldHideMobileInput(false);
    EXPECT_TRUE(field->get_shouldHideMobileInput()) << "desktop";
    s_Platform = kPhone;
    EXPECT_FALSE(field->get_shouldHideMobileInput()) << "phone";
}

TEST_F(InputFieldTest, ReturnAndEscapeEndEditingByLineType)
{
    zx::Ref<InputField> single = NewField();
    Focus(single);
    Type(single, "hi");
    Keys(single, {{{kReturn, '\r', 0}}});
    EXPECT_FALSE(single->get_isFocused());
    EXPECT_EQ((std::vector<std::string>{"hi"}), Ended());

    Ended().clear();
    zx::Ref<InputField> newline = NewField(api::Vector2(100, 60), InputField::LineType::MultiLineNewline);
    Focus(newline);
    Type(newline, "a");
    Keys(newline, {{{kReturn, '\r', 0}}, {{'b', 'b', 0}}});
    EXPECT_TRUE(newline->get_isFocused());
    EXPECT_EQ("a\nb", TextOf(newline));
    EXPECT_TRUE(Ended().empty());

    zx::Ref<InputField> submit = NewField(api::Vector2(100, 60), InputField::LineType::MultiLineSubmit);
    Focus(submit);
    Keys(submit, {{{271, '\r', 0}}, {{'z', 'z', 0}}});
    EXPECT_FALSE(submit->get_isFocused());
    EXPECT_EQ("", TextOf(submit)) << "keys after the end are not taken";
    GetGUIEventManager().ClearEvents(); // as the end of the frame does

    // Escape restores the text held at activation and still reports the end.
    Ended().clear();
    single->set_text(zx::Str("keep"));
    Focus(single);
    Type(single, "xyz");
    EXPECT_EQ("xyz", TextOf(single)) << "the whole text was selected at activation";
    Keys(single, {{{kEscape, 27, 0}}});
    EXPECT_EQ("keep", TextOf(single));
    EXPECT_TRUE(single->get_wasCanceled());
    EXPECT_EQ((std::vector<std::string>{"keep"}), Ended());
}

TEST_F(InputFieldTest, KeysEditMoveAndSelect)
{
    zx::Ref<InputField> field = NewField();
    EXPECT_EQ(0, field->get_caretPosition()) << "a new field's caret is at the start";
    EXPECT_EQ(0, field->get_caretSelectPos());
    field->set_characterLimit(4);
    Focus(field);
    Type(field, "abcde");
    EXPECT_EQ("abcd", TextOf(field)) << "refused at the limit without a selection";
    Keys(field, {{{kLeft, 0, kShift}}, {{'X', 'X', 0}}});
    EXPECT_EQ("abcX", TextOf(field)) << "a selection is replaced at the limit";
    Keys(field, {{{8, 8, 0}}, {{kHome, 0, 0}}, {{127, 127, 0}}, {{9, 9, 0}}});
    EXPECT_EQ("bc", TextOf(field)) << "backspace, home, delete; a tab is ignored in one line";

    // Word moves over "one two".
    field->set_characterLimit(0);
    field->set_text(zx::Str("one two"));
    field->set_caretPosition(6);
    field->set_caretSelectPos(6);
    Keys(field, {{{kLeft, 0, kCtrl}}});
    EXPECT_EQ(4, field->get_caretSelectPos());
    EXPECT_FALSE(field->get_hasSelection());
    field->set_caretPosition(0);
    field->set_caretSelectPos(0);
    Keys(field, {{{kRight, 0, kCtrl}}});
    EXPECT_EQ(4, field->get_caretSelectPos());
    // From the start of a word, back to the start of the one before.
    Keys(field, {{{kLeft, 0, kCtrl}}});
    EXPECT_EQ(0, field->get_caretSelectPos());
    // A separator at the very start is found too: the word after it begins at 1.
    field->set_text(zx::Str(" ab"));
    field->set_caretPosition(2);
    field->set_caretSelectPos(2);
    Keys(field, {{{kLeft, 0, kCtrl}}});
    EXPECT_EQ(1, field->get_caretSelectPos());
    // At the first two characters there is no word before: the caret goes to the start.
    for (int32_t caret : {0, 1})
    {
        field->set_caretPosition(caret);
        field->set_caretSelectPos(caret);
        Keys(field, {{{kLeft, 0, kCtrl}}});
        EXPECT_EQ(0, field->get_caretSelectPos()) << caret;
    }
    field->set_text(zx::Str("one two"));

    // Shift+Home selects back to the start and keeps the anchor.
    field->set_caretPosition(5);
    field->set_caretSelectPos(5);
    Keys(field, {{{kHome, 0, kShift}}});
    EXPECT_EQ(5, field->get_caretPosition());
    EXPECT_EQ(0, field->get_caretSelectPos());
    EXPECT_EQ("one t", zx::ToUtf8(field->GetSelectedString()));

    // Copy and paste: control characters of the pasted text are dropped before validation.
    Keys(field, {{{'c', 'c', kCtrl}}});
    EXPECT_EQ("one t", zx::ToUtf8(InputField::get_clipboard()));
    InputField::set_clipboard(zx::Str("x\ty\nz"));
    Keys(field, {{{'v', 'v', kCtrl}}});
    EXPECT_EQ("xyzwo", TextOf(field));
    // Lone surrogates and NUL in pasted text pass the same filters, and nothing breaks.
    InputField::set_clipboard(zx::String::FromUtf16(std::u16string(u"\xD800q\0r", 4)));
    Keys(field, {{{'v', 'v', kCtrl}}});
    // (the clipboard holds UTF-8, so the lone surrogate comes back as the replacement character)
    const std::u16string pasted(field->get_text()->View());
    EXPECT_EQ(u"xyz", pasted.substr(0, 3));
    EXPECT_EQ(u"qrwo", pasted.substr(pasted.size() - 4));
    EXPECT_EQ(8u, pasted.size()) << "the NUL is dropped";
    // A space is text: a pasted city name keeps it.
    field->set_text(zx::Str(""));
    InputField::set_clipboard(zx::Str("New York"));
    Keys(field, {{{'v', 'v', kCtrl}}});
    EXPECT_EQ("New York", TextOf(field));
}

TEST_F(InputFieldTest, APasswordKeepsItsTextOutOfTheClipboard)
{
    zx::Ref<InputField> field = NewField();
    field->set_contentType(InputField::ContentType::Password);
    field->set_text(zx::Str("secret"));
    InputField::set_clipboard(zx::Str("before"));
    Focus(field); // all selected
    Keys(field, {{{'c', 'c', kCtrl}}, {{'x', 'x', kCtrl}}});
    EXPECT_EQ("before", zx::ToUtf8(InputField::get_clipboard()));
    EXPECT_EQ("secret", TextOf(field)) << "cut deletes nothing";
    Keys(field, {{{'v', 'v', kCtrl}}});
    EXPECT_EQ("before", TextOf(field)) << "pasting into a password still works";
}

TEST_F(InputFieldTest, ThePasswordLabelAndItsSelectionCoverTheAsterisks)
{
    zx::Ref<InputField> field = NewField();
    field->set_inputType(InputField::InputType::Password);
    field->set_text(zx::Str("abc"));
    Focus(field);
    EXPECT_EQ("***", Label(field));
    const std::vector<api::UIVertex> quad = Overlay(field);
    ASSERT_EQ(4u, quad.size());
    EXPECT_NEAR(-50.0f, quad[0].position.x, 0.01f);
    EXPECT_NEAR(-26.0f, quad[1].position.x, 0.01f) << "three asterisks of 8";
    EXPECT_NEAR(10.0f, quad[2].position.y, 0.01f);
    EXPECT_NEAR(-2.0f, quad[0].position.y, 0.01f) << "one line of 12";
    EXPECT_EQ(192, quad[0].color.a);
}

TEST_F(InputFieldTest, TheWindowFollowsTheCaretAndTheCaretSitsAtItsEnd)
{
    zx::Ref<InputField> field = NewField();
    field->set_text(zx::Str("abcdefghjknopqrs")); // 128 wide in a field of 100
    EXPECT_EQ("abcdefghjkno", Label(field)) << "unfocused: from the start, what fits";
    Focus(field);
    Keys(field, {{{279, 0, 0}}});
    EXPECT_EQ(4, field->m_DrawStart);
    EXPECT_EQ(16, field->m_DrawEnd);
    EXPECT_EQ("efghjknopqrs", Label(field));
    field->set_caretBlinkRate(0);
    std::vector<api::UIVertex> caret = Overlay(field);
    ASSERT_EQ(4u, caret.size());
    EXPECT_NEAR(46.0f, caret[0].position.x, 0.01f) << "after twelve characters";
    EXPECT_NEAR(47.0f, caret[1].position.x, 0.01f);
    EXPECT_NEAR(47.0f, caret[2].position.x, 0.01f) << "one wide at the top too";
    EXPECT_NEAR(46.0f, caret[3].position.x, 0.01f);
    EXPECT_NEAR(caret[0].position.y, caret[1].position.y, 0.01f);
    EXPECT_NEAR(caret[2].position.y, caret[3].position.y, 0.01f);
    EXPECT_GT(caret[2].position.y, caret[1].position.y);

    // Back to the start: the window starts there again and holds what fits.
    Keys(field, {{{kHome, 0, 0}}});
    EXPECT_EQ(0, field->m_DrawStart);
    EXPECT_EQ("abcdefghjkno", Label(field));
    caret = Overlay(field);
    ASSERT_EQ(4u, caret.size());
    EXPECT_NEAR(-50.0f, caret[0].position.x, 0.01f);
}

TEST_F(InputFieldTest, AMultiLineFieldScrollsByWholeLinesAndSelectsLineByLine)
{
    zx::Ref<InputField> field = NewField(api::Vector2(100, 30), InputField::LineType::MultiLineNewline);
    field->set_text(zx::Str("aa\nbb\ncc\ndd"));
    Focus(field);
    Keys(field, {{{279, 0, 0}}});
    EXPECT_EQ(6, field->m_DrawStart) << "the two last lines fit in 30";
    EXPECT_EQ("cc\ndd", Label(field));
    Keys(field, {{{kHome, 0, 0}}});
    EXPECT_EQ(0, field->m_DrawStart);
    EXPECT_EQ("aa\nbb\n", Label(field));

    // A selection over two lines: two rectangles, the first to its line's end.
    field->set_text(zx::Str("abc\ndef"));
    field->set_caretPosition(1);
    field->set_caretSelectPos(6);
    field->UpdateLabel();
    const std::vector<api::UIVertex> quads = Overlay(field);
    ASSERT_EQ(8u, quads.size());
    EXPECT_NEAR(-42.0f, quads[0].position.x, 0.01f);
    EXPECT_GE(quads[1].position.x, -26.01f) << "to the end of abc";
    EXPECT_NEAR(15.0f, quads[2].position.y, 0.01f);
    EXPECT_NEAR(-50.0f, quads[4].position.x, 0.01f);
    EXPECT_NEAR(-34.0f, quads[5].position.x, 0.01f) << "through de";
    EXPECT_NEAR(3.0f, quads[6].position.y, 0.01f) << "one line lower";
}

// Up and down in a multi-line field go to the first character at or right of the caret's x on the line above
// or below (or that line's end); past the first or last line, to the text's start or end. With a selection and
// no shift they start from its nearer end; with shift only the moving end goes.
TEST_F(InputFieldTest, UpAndDownArrowsMoveLineByLineAtTheCaretsColumn)
{
    zx::Ref<InputField> multi = NewField(api::Vector2(100, 60), InputField::LineType::MultiLineNewline);
    multi->set_text(zx::Str("abcd\nef\nghijk")); // lines start at 0, 5 and 8; 13 characters
    zx::Ref<InputField> single = NewField();
    single->set_text(zx::Str("abcd"));
    Focus(multi);
    struct Case
    {
        zx::Ref<InputField> field;
        int caret, select, key, modifiers;
        int caretAfter, selectAfter;
        const char* what;
    } cases[] = {
        {multi, 11, 11, kUp, 0, 7, 7, "column 3 over a line of two: that line's end"},
        {multi, 7, 7, kUp, 0, 2, 2, "from the end of ef to column 2"},
        {multi, 2, 2, kUp, 0, 0, 0, "on the first line: the start"},
        {multi, 0, 0, kDown, 0, 5, 5, "column 0 down"},
        {multi, 5, 5, kDown, 0, 8, 8, "column 0 down again"},
        {multi, 10, 10, kDown, 0, 13, 13, "on the last line: the end"},
        {multi, 3, 3, kDown, 0, 8, 8, "column 3 over a line of two: the start of the line after it"},
        {multi, 9, 9, kUp, kShift, 9, 6, "shift keeps the anchor"},
        {multi, 9, 11, kUp, 0, 6, 6, "a selection goes up from its earlier end"},
        {multi, 1, 2, kDown, 0, 7, 7, "and down from its later end"},
        {multi, 1, 3, kDown, kShift, 1, 8, "shift extends a selection down from its anchor"},
        {multi, 11, 9, kUp, kShift, 11, 6, "and up"},
        {multi, 13, 13, kUp, 0, 0, 0, "from the text's end, past the last character: the start"},
        {single, 2, 2, kUp, 0, 0, 0, "one line: up is the start"},
        {single, 2, 2, kDown, 0, 4, 4, "one line: down is the end"},
    };
    for (const Case& c : cases)
    {
        if (!c.field->get_isFocused())
            Focus(c.field);
        c.field->set_caretPosition(c.caret);
        c.field->set_caretSelectPos(c.select);
        c.field->UpdateLabel();
        Keys(c.field, {{{c.key, 0, c.modifiers}}});
        EXPECT_EQ(c.caretAfter, c.field->get_caretPosition()) << c.what;
        EXPECT_EQ(c.selectAfter, c.field->get_caretSelectPos()) << c.what;
    }
}

// A click in a focused field puts the caret at the character edge nearest the pointer, found through the
// field's canvas: an overlay canvas takes the screen point as it is, a camera or world canvas casts the
// camera's ray onto the label's plane, and a world canvas without a camera takes the label's centre. The click
// that focuses a field leaves its caret.
TEST_F(InputFieldTest, AClickInAFocusedFieldPutsTheCaretAtTheNearestCharacterEdge)
{
    Add<EventSystem>(NewObject("Events"));
    const auto click = [this](const zx::Ref<InputField>& field, api::Vector2 at) {
        zx::Ref<PointerEventData> pointer = NewPointer();
        pointer->button = PointerEventData::InputButton::Left;
        pointer->position = at;
        field->OnPointerDown(pointer);
        return field->get_caretSelectPos();
    };
    // Over the overlay canvas at the origin, screen points are the label's points; characters of 8 from -50.
    zx::Ref<InputField> field = NewField();
    field->set_text(zx::Str("abcdefghjk"));
    field->set_caretPosition(1);
    field->set_caretSelectPos(1);
    EXPECT_EQ(1, click(field, api::Vector2(-25, 5))) << "the click that focuses";
    Focus(field);
    Update(); // the label lays out its characters
    struct Case
    {
        float x, y;
        int expected;
    } cases[] = {{-25, 5, 3}, {-21, 5, 4}, {-50, 5, 0}, {45, 5, 10}, {-80, 5, 0}, {-25, 30, 3}, {-25, -30, 3}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, click(field, api::Vector2(c.x, c.y))) << c.x << ", " << c.y << " (one line: any height)";
        EXPECT_EQ(c.expected, field->get_caretPosition()) << "both ends";
    }
    // In a multi-line field the height picks the line: above the first, the start; below the last, the end.
    zx::Ref<InputField> multi = NewField(api::Vector2(100, 60), InputField::LineType::MultiLineNewline);
    multi->set_text(zx::Str("ab\ncd")); // lines from y 30 down, 12 each
    Focus(multi);
    Update();
    const Case lines[] = {{-42, 25, 1}, {-42, 13, 4}, {-42, 40, 0}, {-42, 0, 5}};
    for (const Case& c : lines)
        EXPECT_EQ(c.expected, click(multi, api::Vector2(c.x, c.y))) << c.x << ", " << c.y;

    // A camera canvas 10 before its camera (which stands 20 before the origin), and a world canvas at the
    // origin seen by a camera 10 before the point (-25, 5): both put the label's point (-25, 5) under the
    // screen point the camera maps it to.
    Camera* camera = MakeCamera("Eye", 0.0f, Vector3f(0, 0, -20));
    zx::Ref<api::Canvas> onCamera = NewCanvas("OnCamera", 1);
    auto* nativeOnCamera = static_cast<UI::Canvas*>(::Object::IDToPointerNoThreadCheck(onCamera->GetInstanceID()));
    nativeOnCamera->SetCamera(camera);
    nativeOnCamera->SetPlaneDistance(10.0f);
    zx::Ref<InputField> cameraField = NewField(api::Vector2(100, 20), InputField::LineType::SingleLine, onCamera);
    cameraField->set_text(zx::Str("abcdefghjk"));
    Focus(cameraField);
    Update();
    // The camera canvas is sized to the view and goes before its camera, as a frame does it.
    UI::GetCanvasManager().UpdateCanvasRectTransform();
    UI::GetCanvasManager().AlignCanvasRectTransformWithCamera();
    EXPECT_EQ(3, click(cameraField, api::Vector2(kScreenWidth / 2.0f - 25, kScreenHeight / 2.0f + 5)));
    EXPECT_EQ(4, click(cameraField, api::Vector2(kScreenWidth / 2.0f - 21, kScreenHeight / 2.0f + 5)));

    Camera* aside = MakeCamera("Aside", 0.0f, Vector3f(-25, 5, -10));
    zx::Ref<api::Canvas> world = NewCanvas("World", 2);
    auto* nativeWorld = static_cast<UI::Canvas*>(::Object::IDToPointerNoThreadCheck(world->GetInstanceID()));
    zx::Ref<InputField> worldField = NewField(api::Vector2(100, 20), InputField::LineType::SingleLine, world);
    worldField->set_text(zx::Str("abcdefghjk"));
    Focus(worldField);
    Update();
    const api::Vector2 centre(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
    EXPECT_EQ(6, click(worldField, api::Vector2(-25, 5))) << "no camera: the label's centre, wherever the click";
    nativeWorld->SetCamera(aside);
    EXPECT_EQ(3, click(worldField, centre)) << "the camera's ray through the screen's centre";
}

TEST_F(InputFieldTest, TheCaretBlinksAtItsRateOrStaysSteady)
{
    m_Time->SetCaptureFramerate(0);
    zx::Ref<InputField> field = NewField();
    field->set_text(zx::Str("ab"));
    field->set_caretBlinkRate(0);
    Focus(field);
    for (int i = 0; i < 30; ++i)
    {
        Frame();
        ASSERT_TRUE(field->m_CaretVisible) << "frame " << i;
    }
    field->set_caretBlinkRate(1.7f);
    field->SetCaretVisible();
    std::vector<int> flips;
    bool shown = field->m_CaretVisible;
    for (int i = 1; i <= 60; ++i)
    {
        Frame();
        if (field->m_CaretVisible != shown)
        {
            flips.push_back(i);
            shown = field->m_CaretVisible;
        }
    }
    // Each phase lasts 1/1.7 s, about twelve frames of 0.05 s.
    ASSERT_GE(flips.size(), 4u);
    for (size_t i = 1; i < flips.size(); ++i)
    {
        EXPECT_GE(flips[i] - flips[i - 1], 11);
        EXPECT_LE(flips[i] - flips[i - 1], 13);
    }
}

TEST_F(InputFieldTest, DraggingLeftOfTheFieldSelectsOneMoreCharacterEachStep)
{
    m_Time->SetCaptureFramerate(0);
    zx::Ref<InputField> field = NewField();
    field->set_text(zx::Str("abcdefghjkabcdefghjkabcdefghjkabcdefghjk")); // 40 of 8
    Focus(field);
    Keys(field, {{{279, 0, 0}}});
    ASSERT_EQ(28, field->m_DrawStart);
    Update();
    zx::Ref<PointerEventData> pointer = NewPointer();
    pointer->button = PointerEventData::InputButton::Left;
    // Left of the field: the canvas stays at the origin here, so screen points are canvas points.
    pointer->position = api::Vector2(-80, 0);
    field->OnBeginDrag(pointer);
    field->OnDrag(pointer);
    EXPECT_TRUE(field->m_DragPositionOutOfBounds);
    EXPECT_EQ(27, field->get_caretSelectPos()) << "the window's first character, then one step";
    EXPECT_EQ(40, field->get_caretPosition());
    for (int i = 0; i < 50; ++i)
        Frame(0.01);
    // Half a second outside: ten more steps of 0.05 s (one either way for where the frames fall).
    EXPECT_NEAR(17, field->get_caretSelectPos(), 1);
    field->OnEndDrag(pointer);
    const int32_t ended = field->get_caretSelectPos();
    for (int i = 0; i < 20; ++i)
        Frame(0.01);
    EXPECT_EQ(ended, field->get_caretSelectPos()) << "the drag ended";
    EXPECT_TRUE(field->m_DragCoroutine.IsNull());
}

// Dragging beside a multi-line field, level with its top or bottom edge or its middle, selects as a drag
// inside the field at that height does: the first scrolling step (taken at once) moves no line, since the
// pointer is neither above nor below the rectangle.
TEST_F(InputFieldTest, DraggingBesideAMultiLineFieldAtItsEdgesMovesNoLine)
{
    const auto dragTo = [this](api::Vector2 at) {
        zx::Ref<InputField> field = NewField(api::Vector2(100, 30), InputField::LineType::MultiLineNewline);
        field->set_text(zx::Str("aa\nbb\ncc\ndd\nee"));
        Focus(field);
        field->set_caretPosition(7);
        field->set_caretSelectPos(7);
        field->UpdateLabel();
        Update();
        zx::Ref<PointerEventData> pointer = NewPointer();
        pointer->button = PointerEventData::InputButton::Left;
        pointer->position = at;
        field->OnBeginDrag(pointer);
        field->OnDrag(pointer);
        const int32_t selected = field->get_caretSelectPos();
        const bool outside = field->m_DragPositionOutOfBounds;
        field->OnEndDrag(pointer);
        api::Object::DestroyImmediate(field->get_gameObject());
        return std::pair{selected, outside};
    };
    for (const float y : {15.0f, -15.0f, 0.0f})
    {
        const auto inside = dragTo(api::Vector2(-49, y));
        const auto beside = dragTo(api::Vector2(-80, y));
        ASSERT_FALSE(inside.second) << y;
        ASSERT_TRUE(beside.second) << y;
        EXPECT_EQ(inside.first, beside.first) << y;
    }
}

TEST_F(InputFieldTest, TheKeyboardLoopFiltersCutsAndEnds)
{
    s_Platform = kPhone;
    zx::Ref<InputField> field = NewField();
    field->set_contentType(InputField::ContentType::Name);
    field->set_characterLimit(5);
    field->set_text(zx::Str("Old"));
    field->ActivateInputField();
    field->LateUpdate();
    ASSERT_TRUE(field->get_isFocused());
    EXPECT_EQ(1, s_Keyboard.opened);
    EXPECT_EQ("Old", s_Keyboard.text);
    field->Append(zx::Str("zz"));
    EXPECT_EQ("Old", TextOf(field)) << "appending does nothing with a keyboard";

    s_Keyboard.text = "blue river";
    field->LateUpdate();
    EXPECT_EQ("Blue ", zx::ToUtf8(field->m_Text)) << "validated, then cut to the limit";
    EXPECT_EQ("Blue ", s_Keyboard.text) << "the keyboard shows the cut text";
    EXPECT_EQ(5, field->get_caretPosition());

    // Cancel restores the activation text.
    s_Keyboard.done = s_Keyboard.canceled = true;
    Ended().clear();
    field->LateUpdate();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ("Old", TextOf(field));
    EXPECT_EQ((std::vector<std::string>{"Old"}), Ended());
    EXPECT_TRUE(InputField::m_Keyboard.IsNull());

    // A line feed typed into a submit field ends editing.
    zx::Ref<InputField> submit = NewField(api::Vector2(100, 60), InputField::LineType::MultiLineSubmit);
    submit->ActivateInputField();
    submit->LateUpdate();
    ASSERT_TRUE(submit->get_isFocused());
    EXPECT_TRUE(s_Keyboard.multiline);
    s_Keyboard.text = std::string("ok\nmore");
    Ended().clear();
    submit->LateUpdate();
    EXPECT_FALSE(submit->get_isFocused());
    EXPECT_EQ((std::vector<std::string>{"ok"}), Ended());
}
} // namespace

namespace
{
// A field whose label was destroyed can still be switched off and on.
TEST_F(InputFieldTest, AFieldWhoseLabelIsGoneCanBeSwitchedOffAndOn)
{
    zx::Ref<InputField> field = NewField();
    field->set_text(zx::Str("abc"));
    Focus(field);
    api::Object::DestroyImmediate(field->get_textComponent()->get_gameObject());
    EXPECT_NO_THROW(field->set_enabled(false));
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_NO_THROW(field->set_enabled(true));
    EXPECT_EQ("abc", TextOf(field));
}

// A label switched off generates no characters: the caret still draws, at the label's origin, wherever it is.
TEST_F(InputFieldTest, ACaretOverALabelSwitchedOffDrawsAtTheLabelsOrigin)
{
    zx::Ref<InputField> field = NewField();
    field->get_textComponent()->set_enabled(false);
    field->set_caretBlinkRate(0);
    for (const char* text : {"", "abc"})
    {
        field->set_text(zx::Str(text));
        Focus(field);
        for (int32_t caret : {0, int32_t(std::strlen(text))})
        {
            field->set_caretPosition(caret);
            field->set_caretSelectPos(caret);
            std::vector<api::UIVertex> quad;
            ASSERT_NO_THROW(quad = Overlay(field)) << text << " " << caret;
            ASSERT_EQ(4u, quad.size()) << text << " " << caret;
            EXPECT_NEAR(0.0f, quad[0].position.x, 0.01f) << text << " " << caret;
            EXPECT_NEAR(1.0f, quad[1].position.x, 0.01f) << text << " " << caret;
            EXPECT_NEAR(10.0f, quad[2].position.y, 0.01f) << "the label's top: " << text << " " << caret;
        }
    }
}

// A submit on a field that is not being edited (a controller's or the keyboard's submit on the selection)
// starts editing at the next late update; a field that cannot be used ignores it.
TEST_F(InputFieldTest, ASubmitStartsEditingAnIdleFieldAtTheNextUpdate)
{
    zx::Ref<InputField> field = NewField();
    ASSERT_FALSE(field->get_isFocused());
    zx::Ref<BaseEventData> submit = zx::New<BaseEventData>(EventSystem::get_current());
    field->OnSubmit(submit);
    EXPECT_FALSE(field->get_isFocused()) << "not before the update";
    field->LateUpdate();
    EXPECT_TRUE(field->get_isFocused());

    zx::Ref<InputField> locked = NewField();
    locked->set_interactable(false);
    locked->OnSubmit(submit);
    locked->LateUpdate();
    EXPECT_FALSE(locked->get_isFocused());
}
} // namespace

// The script GUI controls, their text editor and the layout controls run as OnGUI code would run them:
// texture placement by scale mode, the selection grid's cells and mouse picks, touch text fields with the
// shell's keyboard, the editor's selection edits and clipboard, and GUILayout's spaces, groups and options.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "PlatformDependent/iPhonePlayer/KeyboardOnScreen.h"
#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIWindows.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/GUI/ScriptApi/GUI.h"
#include "Runtime/GUI/ScriptApi/GUILayout.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"
#include "Runtime/IMGUI/ScriptApi/TextEditor.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/CopyBuffer.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using api::GUI;
using api::GUILayout;
using api::Rect;
using ContentArray = zx::Array<zx::Ref<api::GUIContent>>;

// The shell's keyboard as the tests drive it: what it was opened with, its text and whether it is done.
struct FieldKeyboard
{
    std::vector<std::string> shown;
    std::vector<bool> multiline; // each time it was shown
    std::string text;
    bool done = false;
};
FieldKeyboard& Keyboard()
{
    static FieldKeyboard s_Keyboard;
    return s_Keyboard;
}

const KeyboardFunctions kFieldKeyboard = {
    [](unsigned, bool, bool multiline, bool secure, bool, const char* text, const char*) {
        Keyboard().shown.push_back(std::string(text != nullptr ? text : "") + (secure ? " (secure)" : ""));
        Keyboard().multiline.push_back(multiline);
        Keyboard().text = text != nullptr ? text : "";
    },
    [] {},
    [](const char* text) { Keyboard().text = text; },
    [](std::string* text) { *text = Keyboard().text; },
    [] { return !Keyboard().done; },
    [] { return Keyboard().done; },
    [] { return false; },
    [](bool) {},
};

struct DrawnTexture
{
    Rect screen, source;
};
std::vector<DrawnTexture>& DrawnTextures()
{
    static std::vector<DrawnTexture> s_Drawn;
    return s_Drawn;
}
void RecordDrawTexture(api::InternalDrawTextureArguments& arguments)
{
    DrawnTextures().push_back({arguments.screenRect, arguments.sourceRect});
}

// The style draws the controls asked for: which rectangle, and whether as "on".
struct StyleDraw
{
    Rect position;
    bool on;
    intptr_t style = 0; // the native style, for the draws that name it
    bool hover = false;  // for the draws that pass the flags
};
std::vector<StyleDraw>& StyleDraws()
{
    static std::vector<StyleDraw> s_Draws;
    return s_Draws;
}
void RecordFlagDraw(zx::Object*, api::Internal_DrawArguments& arguments)
{
    StyleDraws().push_back({arguments.position, arguments.on != 0, 0, arguments.isHover != 0});
}
void RecordIdDraw(intptr_t style, Rect& position, zx::Object*, int32_t, bool on)
{
    StyleDraws().push_back({position, on, style});
}

// A window function laying out one 40 x 10 box; it keeps the window's layout root to look at afterwards.
zx::Ref<api::GUILayoutGroup>& ScriptWindowRoot()
{
    static zx::Ref<api::GUILayoutGroup> s_Root;
    return s_Root;
}
void LayoutBoxWindow(int32_t)
{
    ScriptWindowRoot() = api::GUILayoutUtility::current->topLevel;
    api::GUILayoutUtility::GetRect(40, 10, api::GUIStyle::get_none(), nullptr);
}

std::vector<std::string>& MeasuredTexts()
{
    static std::vector<std::string> s_Texts;
    return s_Texts;
}

class GUIControlScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        CleanupGUIState();
        GetEternalGUIState().m_HotControl = 0;
        MonoScript::CreateMonoScriptFromScriptingType(zx::ClassOf<api::GUISkin>());
        GUI::s_Skin = api::ScriptableObject::CreateInstance<api::GUISkin>();
        GUI::s_Skin->BuildStyleCache();
        GUI::hotTextField = -1;
        Keyboard() = FieldKeyboard();
        SetKeyboardFunctions(&kFieldKeyboard);
        DrawnTextures().clear();
        StyleDraws().clear();
        MeasuredTexts().clear();
        SetCopyBuffer("");
    }
    // The style's two draw calls record instead of drawing.
    static void RecordStyleDraws()
    {
        zx::AddInternalCall("VeltoEngine.GUIStyle::Internal_Draw", reinterpret_cast<const void*>(&RecordFlagDraw));
        zx::AddInternalCall("VeltoEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2",
                            reinterpret_cast<const void*>(&RecordIdDraw));
        api::ScriptCall::ForgetAllResolutions();
    }
    void TearDown() override
    {
        SetKeyboardFunctions(nullptr);
        RegisterAllInternalCalls();
        api::ScriptCall::ForgetAllResolutions();
        GUI::s_Skin = nullptr;
        api::GUISkin::current = nullptr;
        api::GUIStateObjects::s_StateCache = nullptr;
        api::GUILayoutUtility::storedLayouts = nullptr;
        api::GUILayoutUtility::storedWindows = nullptr;
        api::GUILayoutUtility::current = nullptr;
        api::Event::s_Current = nullptr;
        ScriptWindowRoot() = nullptr;
        CleanupGUIState();
        GetEternalGUIState().m_HotControl = 0;
        SetCopyBuffer("");
        ScriptApiFixture::TearDown();
    }

    // One OnGUI run of the behaviour for the event; End closes it.
    void Begin(int type, Vector2f mouse = Vector2f(0, 0))
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = mouse;
        GUIState& state = GetGUIState();
        state.SetEvent(event);
        state.BeginOnGUI(m_Behaviour);
        state.m_CanvasGUIState.BeginOnGUI(*state.m_CurrentEvent);
    }
    void End()
    {
        GUIState& state = GetGUIState();
        state.m_CanvasGUIState.EndOnGUI(*state.m_CurrentEvent);
        state.EndOnGUI();
    }
    static bool Changed() { return GetGUIState().m_OnGUIState.m_Changed != 0; }
    static void ExpectRect(const Rect& r, float x, float y, float w, float h)
    {
        EXPECT_FLOAT_EQ(x, r.m_XMin);
        EXPECT_FLOAT_EQ(y, r.m_YMin);
        EXPECT_FLOAT_EQ(w, r.m_Width);
        EXPECT_FLOAT_EQ(h, r.m_Height);
    }
    static zx::Ref<ContentArray> Contents(int count)
    {
        zx::Ref<ContentArray> contents = ContentArray::New(count);
        for (int i = 0; i < count; ++i)
            contents->Data()[i] = zx::New<api::GUIContent>(zx::Str(std::to_string(i)));
        return contents;
    }

    ObjectGUIState m_Behaviour;
};

TEST_F(GUIControlScriptTest, ControlHintsAreTheThirtyOneTimesHashOfTheirNames)
{
    // Python: h = (31 * h + ord(c)) & 0xffffffff, read as signed.
    EXPECT_EQ(66987, GUI::boxHash);
    EXPECT_EQ(-1943332424, GUI::buttonGridHash);
    EXPECT_EQ(-1211536522, GUI::beginGroupHash);
}

TEST_F(GUIControlScriptTest, DrawTexturePlacesTheImageByScaleModeAndWarnsOfANullTextureInRepaintOnly)
{
    zx::AddInternalCall("VeltoEngine.Graphics::DrawTexture", reinterpret_cast<const void*>(&RecordDrawTexture));
    api::ScriptCall::ForgetAllResolutions();
    zx::Root<api::Texture2D> square(zx::New<api::Texture2D>(100, 100));
    const Rect wide(0, 0, 200, 100);
    Begin(InputEvent::kRepaint);
    GUI::DrawTexture(wide, square.Get(), api::ScaleMode::ScaleToFit, true, 0);
    GUI::DrawTexture(wide, square.Get(), api::ScaleMode::ScaleAndCrop, true, 0);
    // Equal aspects: the whole rectangle from the whole texture in every mode.
    for (api::ScaleMode mode : {api::ScaleMode::StretchToFill, api::ScaleMode::ScaleAndCrop, api::ScaleMode::ScaleToFit})
        GUI::DrawTexture(Rect(5, 5, 50, 50), square.Get(), mode, false, 0);
    {
        LogCapture cap;
        GUI::DrawTexture(wide, nullptr);
        EXPECT_EQ(1u, cap.CountContaining("null texture passed to GUI.DrawTexture")) << cap.All();
    }
    End();
    ASSERT_EQ(5u, DrawnTextures().size());
    ExpectRect(DrawnTextures()[0].screen, 50, 0, 100, 100);
    ExpectRect(DrawnTextures()[0].source, 0, 0, 1, 1);
    ExpectRect(DrawnTextures()[1].screen, 0, 0, 200, 100);
    ExpectRect(DrawnTextures()[1].source, 0, 0.25f, 1, 0.5f);
    for (size_t i = 2; i < 5; ++i)
    {
        ExpectRect(DrawnTextures()[i].screen, 5, 5, 50, 50);
        ExpectRect(DrawnTextures()[i].source, 0, 0, 1, 1);
    }

    // Outside repaint nothing is drawn and nothing is said.
    LogCapture cap;
    Begin(InputEvent::kLayout);
    GUI::DrawTexture(wide, nullptr);
    End();
    EXPECT_EQ(0u, cap.Count()) << cap.All();
    EXPECT_EQ(5u, DrawnTextures().size());
}

TEST_F(GUIControlScriptTest, SelectionGridCellsRoundTheirColumnsAndPicksFindTheNearestCell)
{
    zx::Ref<api::GUIStyle> style = zx::New<api::GUIStyle>();
    // 5 cells, 2 across: 3 rows, the third holding one cell at the left edge.
    zx::Ref<zx::Array<Rect>> rects = GUI::CalcMouseRects(Rect(10.5f, 0, 100, 90), 5, 2, 20.25f, 30, style, style,
                                                         style, style, false);
    ASSERT_EQ(5, rects->GetLength());
    ExpectRect(rects->Data()[0], 11, 0, 20, 30); // round(30.75) - round(10.5)
    ExpectRect(rects->Data()[1], 31, 0, 20, 30);
    ExpectRect(rects->Data()[4], 11, 60, 20, 30);
    // The spacing between cells of a row: the larger of the neighbouring margins, none in a single column.
    auto margins = [](int left, int right) {
        zx::Ref<api::GUIStyle> s = zx::New<api::GUIStyle>();
        s->get_margin()->set_left(left);
        s->get_margin()->set_right(right);
        return s;
    };
    const zx::Ref<api::GUIStyle> first = margins(0, 10), mid = margins(1, 2), last = margins(3, 0);
    for (const auto& [columns, spacing] : {std::pair{1, 0}, std::pair{2, 10}, std::pair{3, 13}, std::pair{4, 15}})
        EXPECT_EQ(spacing, GUI::CalcTotalHorizSpacing(columns, style, first, mid, last)) << columns;

    // Two cells with a gap of 10 between them.
    zx::Ref<zx::Array<Rect>> pair = zx::Array<Rect>::New(2);
    pair->Data()[0] = Rect(0, 0, 10, 10);
    pair->Data()[1] = Rect(20, 0, 10, 10);
    EXPECT_EQ(-1, GUI::GetButtonGridMouseSelection(pair, api::Vector2(13, 5), false));
    EXPECT_EQ(0, GUI::GetButtonGridMouseSelection(pair, api::Vector2(5, 5), false)) << "inside the first";
    EXPECT_EQ(1, GUI::GetButtonGridMouseSelection(pair, api::Vector2(25, 5), false)) << "inside the second";
    EXPECT_EQ(0, GUI::GetButtonGridMouseSelection(pair, api::Vector2(13, 5), true));
    EXPECT_EQ(1, GUI::GetButtonGridMouseSelection(pair, api::Vector2(18, 5), true));
    EXPECT_EQ(0, GUI::GetButtonGridMouseSelection(pair, api::Vector2(15, 5), true)); // a tie: the lower index
    EXPECT_EQ(-1, GUI::GetButtonGridMouseSelection(pair, api::Vector2(5000, 5), true));
    // The same two stacked: the nearest by the vertical distance.
    zx::Ref<zx::Array<Rect>> column = zx::Array<Rect>::New(2);
    column->Data()[0] = Rect(0, 0, 10, 10);
    column->Data()[1] = Rect(0, 20, 10, 10);
    EXPECT_EQ(0, GUI::GetButtonGridMouseSelection(column, api::Vector2(5, 13), true));
    EXPECT_EQ(1, GUI::GetButtonGridMouseSelection(column, api::Vector2(5, 18), true));

    // A press on a cell, then a release farther than the bound from every cell: -1, and the grid changed.
    const Rect grid(0, 0, 100, 20);
    Begin(InputEvent::kMouseDown, Vector2f(10, 10));
    EXPECT_EQ(1, GUI::SelectionGrid(grid, 1, Contents(2), 2, nullptr));
    End();
    EXPECT_NE(0, GetEternalGUIState().m_HotControl);
    Begin(InputEvent::kMouseUp, Vector2f(5000, 10));
    EXPECT_EQ(-1, GUI::SelectionGrid(grid, 1, Contents(2), 2, nullptr));
    EXPECT_TRUE(Changed());
    End();
    EXPECT_EQ(0, GetEternalGUIState().m_HotControl);

    LogCapture cap;
    Begin(InputEvent::kRepaint);
    EXPECT_EQ(3, GUI::SelectionGrid(grid, 3, Contents(2), 0, nullptr));
    End();
    EXPECT_EQ(1u, cap.CountContaining("You are trying to create a SelectionGrid with zero or less elements to be "
                                      "displayed in the horizontal direction. Set xCount to a positive value."))
        << cap.All();
}

TEST_F(GUIControlScriptTest, OnlyTheGridsOwnReleaseChangesItsSelectionAndOnlyItsOwnDragIsUsed)
{
    const Rect grid(0, 0, 100, 20);
    struct Case
    {
        int type;
        bool gridIsHot;
        int cells;
        bool used;
    };
    const Case cases[] = {
        {InputEvent::kMouseUp, false, 2, false},    // someone else's release
        {InputEvent::kMouseDrag, true, 2, true},    // the grid keeps its drag
        {InputEvent::kMouseDrag, false, 2, false},  // another control's drag
        {InputEvent::kKeyDown, true, 2, false},     // keys do nothing to a grid
        {InputEvent::kMouseUp, true, 0, false},     // nothing to pick from
    };
    for (const Case& c : cases)
    {
        // A press on the second cell makes the grid hot.
        GetEternalGUIState().m_HotControl = 0;
        if (c.gridIsHot)
        {
            Begin(InputEvent::kMouseDown, Vector2f(75, 10));
            GUI::SelectionGrid(grid, 0, Contents(2), 2, nullptr);
            End();
            ASSERT_NE(0, GetEternalGUIState().m_HotControl);
        }
        Begin(c.type, Vector2f(75, 10));
        EXPECT_EQ(0, GUI::SelectionGrid(grid, 0, Contents(c.cells), 2, nullptr)) << c.type << " " << c.gridIsHot;
        EXPECT_EQ(c.used, GetGUIState().m_CurrentEvent->type == InputEvent::kUsed) << c.type << " " << c.gridIsHot;
        EXPECT_FALSE(Changed()) << c.type << " " << c.gridIsHot;
        End();
    }
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.", ScriptExceptionOf([&] {
                  Begin(InputEvent::kRepaint);
                  GUI::SelectionGrid(grid, 0, nullptr, 2, nullptr);
              }));
    End();
}

TEST_F(GUIControlScriptTest, AWindowsLayoutContentsAreArrangedInTheWindowsOwnSize)
{
    Begin(InputEvent::kLayout);
    const Rect shown = GUI::Window(3, Rect(10, 20, 120, 80), GUI::WindowFunction::Bind<&LayoutBoxWindow>(),
                                   zx::Str("title"));
    ExpectRect(shown, 10, 20, 120, 80);
    IMGUI::EndWindows(GetGUIState());
    End();
    ASSERT_TRUE(ScriptWindowRoot());
    EXPECT_EQ(3, ScriptWindowRoot()->windowID);
    ExpectRect(ScriptWindowRoot()->rect, 0, 0, 120, 80);
}

TEST_F(GUIControlScriptTest, APressAndReleasePickTheCellUnderTheMouseInOneColumnOrSeveral)
{
    // A 100 x 40 grid; the mouse at (75, 30): the lower of two stacked cells, or the right of a row.
    const Rect grid(0, 0, 100, 40);
    struct Case
    {
        int cells, columns, picked;
    };
    for (const Case& c : {Case{2, 1, 1}, Case{2, 2, 1}, Case{4, 2, 3}, Case{3, 3, 2}})
    {
        LogCapture cap;
        GetEternalGUIState().m_HotControl = 0;
        Begin(InputEvent::kMouseDown, Vector2f(75, 30));
        GUI::SelectionGrid(grid, 0, Contents(c.cells), c.columns, nullptr);
        End();
        Begin(InputEvent::kMouseUp, Vector2f(75, 30));
        EXPECT_EQ(c.picked, GUI::SelectionGrid(grid, 0, Contents(c.cells), c.columns, nullptr)) << c.columns;
        EXPECT_TRUE(Changed()) << c.columns;
        End();
        EXPECT_EQ("", cap.All()) << c.columns;
    }
}

TEST_F(GUIControlScriptTest, TextFieldsCutToMaxLengthAndFollowTheKeyboardOfTheFieldTappedLast)
{
    const Rect a(0, 0, 100, 20), b(0, 30, 100, 20);
    // maxLength 3 cuts a six-character text in every event; -1 never cuts.
    for (int type : {InputEvent::kLayout, InputEvent::kRepaint, InputEvent::kMouseDown})
    {
        Begin(type, Vector2f(500, 500));
        EXPECT_EQ("abc", zx::ToUtf8(GUI::TextField(a, zx::Str("abcdef"), 3)));
        EXPECT_EQ("abcdef", zx::ToUtf8(GUI::TextField(b, zx::Str("abcdef"), -1)));
        End();
    }

    // A tap on A opens the keyboard with A's text; the next repaint shows what is typed.
    auto pass = [&](int type, Vector2f mouse, std::string& textA, std::string& textB) {
        Begin(type, mouse);
        textA = zx::ToUtf8(GUI::TextField(a, zx::Str(textA), -1));
        textB = zx::ToUtf8(GUI::TextField(b, zx::Str(textB), -1));
        End();
    };
    std::string textA = "first", textB = "second";
    pass(InputEvent::kMouseDown, Vector2f(10, 10), textA, textB);
    EXPECT_EQ(std::vector<std::string>{"first"}, Keyboard().shown);
    Keyboard().text = "typed";
    pass(InputEvent::kRepaint, Vector2f(10, 10), textA, textB);
    EXPECT_EQ("typed", textA);

    // A tap on B drops A's keyboard: A keeps the text of its last repaint, B follows the keyboard.
    pass(InputEvent::kMouseDown, Vector2f(10, 40), textA, textB);
    EXPECT_EQ("second", Keyboard().shown.back());
    Keyboard().text = "other";
    pass(InputEvent::kRepaint, Vector2f(10, 40), textA, textB);
    EXPECT_EQ("typed", textA);
    EXPECT_EQ("other", textB);

    // A keyboard done in a repaint still shows its final text there, and the pass has changed.
    Keyboard().text = "final";
    Keyboard().done = true;
    pass(InputEvent::kRepaint, Vector2f(10, 40), textA, textB);
    EXPECT_EQ("final", textB);
    EXPECT_TRUE(Changed());
    Keyboard().text = "later";
    pass(InputEvent::kRepaint, Vector2f(10, 40), textA, textB);
    EXPECT_EQ("final", textB);
}

TEST_F(GUIControlScriptTest, ATextAreaOpensAMultiLineKeyboardAndDrawsWithTheSkinsTextAreaStyle)
{
    RecordStyleDraws();
    const Rect area(0, 0, 100, 60);
    const auto native = [](const zx::Ref<api::GUIStyle>& style) { return reinterpret_cast<intptr_t>(style->m_Ptr); };
    struct Case
    {
        bool area;
        int maxLength;
        const char* text;
    };
    // Each control cuts to its length in every event; a negative length never cuts.
    const Case cases[] = {{true, 4, "line"}, {true, -1, "line\nnext"}, {true, 0, ""}, {false, 4, "line"}};
    for (const Case& c : cases)
    {
        Keyboard() = FieldKeyboard();
        GUI::hotTextField = -1;
        std::string text = "line\nnext";
        for (int type : {InputEvent::kMouseDown, InputEvent::kRepaint})
        {
            StyleDraws().clear();
            Keyboard().text = text;
            Begin(type, Vector2f(10, 10));
            text = zx::ToUtf8(c.area ? GUI::TextArea(area, zx::Str(text), c.maxLength)
                                     : GUI::TextField(area, zx::Str(text), c.maxLength));
            End();
            EXPECT_EQ(c.text, text) << c.area << " " << c.maxLength << " " << type;
        }
        ASSERT_EQ(1u, Keyboard().multiline.size()) << c.area << " " << c.maxLength;
        EXPECT_EQ(c.area, Keyboard().multiline[0]) << c.maxLength;
        ASSERT_EQ(1u, StyleDraws().size());
        EXPECT_EQ(native(c.area ? GUI::s_Skin->get_textArea() : GUI::s_Skin->get_textField()), StyleDraws()[0].style);
    }
    EXPECT_NE(native(GUI::s_Skin->get_textArea()), native(GUI::s_Skin->get_textField()));
}

TEST_F(GUIControlScriptTest, PasswordsShowAsMaskCharactersInRepaintAndMouseDownOnly)
{
    for (int type : {InputEvent::kRepaint, InputEvent::kMouseDown, InputEvent::kLayout})
    {
        Begin(type, Vector2f(500, 500));
        const std::string shown = zx::ToUtf8(GUI::PasswordFieldGetStrToShow(zx::Str("secret"), u'*'));
        EXPECT_EQ(type == InputEvent::kLayout ? "secret" : "******", shown) << type;
        End();
    }
}

TEST_F(GUIControlScriptTest, TheEditorDeletesPastesCopiesAndTakesFocus)
{
    zx::Ref<api::TextEditor> editor = zx::New<api::TextEditor>();
    editor->content->set_text(zx::Str("abcdefg"));
    editor->pos = 2;
    editor->selectPos = 5;
    EXPECT_TRUE(editor->DeleteSelection());
    EXPECT_EQ("abfg", zx::ToUtf8(editor->content->get_text()));
    EXPECT_EQ(2, editor->pos);
    EXPECT_EQ(2, editor->selectPos);
    EXPECT_FALSE(editor->DeleteSelection());

    // Every edit forgets the column kept for moving up and down, and the alternative cursor.
    const std::function<void()> edits[] = {
        [&] { editor->SelectAll(); },
        [&] { editor->ReplaceSelection(zx::Str("z")); },
        [&] {
            editor->pos = 0;
            editor->selectPos = 1;
            editor->DeleteSelection();
        },
    };
    for (size_t i = 0; i < std::size(edits); ++i)
    {
        editor->hasHorizontalCursorPos = true;
        editor->m_iAltCursorPos = 3;
        edits[i]();
        EXPECT_FALSE(editor->hasHorizontalCursorPos) << i;
        EXPECT_EQ(-1, editor->m_iAltCursorPos) << i;
    }
    editor->content->set_text(zx::Str("abfg"));
    editor->pos = editor->selectPos = 2;

    // Nothing to paste: text and cursor stay.
    EXPECT_FALSE(editor->Paste());
    EXPECT_EQ("abfg", zx::ToUtf8(editor->content->get_text()));
    editor->content->set_text(zx::Str("abcd"));
    editor->pos = 1;
    editor->selectPos = 3;
    SetCopyBuffer("xy");
    EXPECT_TRUE(editor->Paste());
    EXPECT_EQ("axyd", zx::ToUtf8(editor->content->get_text()));
    EXPECT_EQ(3, editor->pos);

    // Copy of no selection, or of a password field, leaves the buffer.
    SetCopyBuffer("kept");
    editor->Copy();
    editor->selectPos = 0;
    editor->isPasswordField = true;
    editor->Copy();
    EXPECT_EQ("kept", GetCopyBuffer());
    editor->isPasswordField = false;
    editor->Copy();
    EXPECT_EQ("axy", GetCopyBuffer());
    editor->selectPos = 1;
    editor->Copy();
    EXPECT_EQ("xy", GetCopyBuffer()) << "a selection off the start";

    // Focus: a single line selects all, several lines go to the start.
    editor->OnFocus();
    EXPECT_EQ(0, editor->pos);
    EXPECT_EQ(4, editor->selectPos);
    editor->multiline = true;
    editor->pos = editor->selectPos = 2;
    editor->OnFocus();
    EXPECT_EQ(0, editor->pos);
    EXPECT_EQ(0, editor->selectPos);

    // Losing the keyboard to another control clears focus and scroll at the next clamp.
    editor->controlID = 7;
    editor->scrollOffset = api::Vector2(12, 3);
    editor->ClampPos();
    EXPECT_FALSE(editor->m_HasFocus);
    EXPECT_FLOAT_EQ(0, editor->scrollOffset.x);
    EXPECT_FLOAT_EQ(0, editor->scrollOffset.y);
}

TEST_F(GUIControlScriptTest, LayoutSpacesOptionsAndGroups)
{
    using Utility = api::GUILayoutUtility;
    zx::Ref<api::GUIStyle> none = api::GUIStyle::get_none();
    zx::Ref<api::GUILayoutGroup> row, column;
    auto run = [&] {
        Utility::Begin(11);
        GUILayout::BeginHorizontal(nullptr);
        row = Utility::current->topLevel;
        GUILayout::Space(10);
        zx::Ref<api::GUILayoutOptions> natural = api::GUILayoutOptions::New(1);
        natural->Data()[0] = GUILayout::ExpandWidth(false);
        GUILayout::FlexibleSpace();
        Rect label = Utility::GetRect(40, 10, none, natural);
        GUILayout::FlexibleSpace();
        GUILayout::EndHorizontal();
        GUILayout::BeginVertical(nullptr);
        column = Utility::current->topLevel;
        GUILayout::Space(10);
        Rect fixed = Utility::GetRect(30, 10, none, natural);
        GUILayout::EndVertical();
        return std::make_pair(label, fixed);
    };
    Begin(InputEvent::kLayout);
    run();
    // A space in a row is fixed in width, in a column in height.
    zx::Ref<api::GUILayoutEntry> rowSpace = (*row->entries)[0], columnSpace = (*column->entries)[0];
    EXPECT_FLOAT_EQ(10, rowSpace->minWidth);
    EXPECT_FLOAT_EQ(10, rowSpace->maxWidth);
    EXPECT_FLOAT_EQ(0, rowSpace->maxHeight);
    EXPECT_EQ(0, rowSpace->stretchWidth);
    EXPECT_FLOAT_EQ(10, columnSpace->minHeight);
    EXPECT_FLOAT_EQ(0, columnSpace->maxWidth);
    EXPECT_EQ(0, columnSpace->stretchHeight);
    // The root's width is the screen's in this test: arranged as the layout step does on a wide screen.
    zx::Ref<api::GUILayoutGroup> root = Utility::current->layoutGroups->Peek();
    root->CalcWidth();
    root->SetHorizontal(0, 300);
    root->CalcHeight();
    root->SetVertical(0, root->maxHeight);
    End();

    Begin(InputEvent::kRepaint);
    const auto [label, fixed] = run();
    End();
    // The two flexible spaces share what is left of 300 after the space and the label: the label is centred
    // in the rest.
    EXPECT_FLOAT_EQ(10 + (300 - 10 - 40) / 2.0f, label.m_XMin);
    EXPECT_FLOAT_EQ(40, label.m_Width);
    // ExpandWidth(false) keeps the control at its natural width in the wider column.
    EXPECT_FLOAT_EQ(30, fixed.m_Width);

    EXPECT_EQ("System.ArgumentException: You can only call GUI functions from inside OnGUI.",
              ScriptExceptionOf([] { GUILayout::Space(4); }));
    EXPECT_EQ("System.ArgumentException: You can only call GUI functions from inside OnGUI.",
              ScriptExceptionOf([] { GUI::get_skin(); }));
}

TEST_F(GUIControlScriptTest, TheSelectedCellIsDrawnLastAsOnAndAnOutOfRangeSelectionDrawsNoneSo)
{
    RecordStyleDraws();
    const Rect grid(0, 0, 90, 20);
    for (int selected : {-1, 3, 1})
    {
        StyleDraws().clear();
        Begin(InputEvent::kRepaint, Vector2f(500, 500));
        GUI::SelectionGrid(grid, selected, Contents(3), 3, nullptr);
        End();
        ASSERT_EQ(3u, StyleDraws().size()) << selected;
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(selected == 1 && i == 2, StyleDraws()[i].on) << selected << " " << i;
            EXPECT_FALSE(StyleDraws()[i].hover) << "the mouse is over no cell: " << selected << " " << i;
        }
    }
    // Selected cell 1 comes last, at its place in the grid's own coordinates.
    EXPECT_FLOAT_EQ(30, StyleDraws()[2].position.m_XMin);

    // With the mouse over the first cell, only it shows hover.
    StyleDraws().clear();
    Begin(InputEvent::kRepaint, Vector2f(5, 5));
    GUI::SelectionGrid(grid, 1, Contents(3), 3, nullptr);
    End();
    ASSERT_EQ(3u, StyleDraws().size());
    EXPECT_TRUE(StyleDraws()[0].hover);
    EXPECT_FALSE(StyleDraws()[1].hover);
    EXPECT_FALSE(StyleDraws()[2].hover) << "the selected cell, drawn last";
}

TEST_F(GUIControlScriptTest, ARowDrawsTheBoxOfAContentWithoutStyleAndAColumnDoesNot)
{
    RecordStyleDraws();
    zx::Ref<api::GUIContent> title = zx::New<api::GUIContent>(zx::Str("title"));
    for (int type : {InputEvent::kLayout, InputEvent::kRepaint})
    {
        Begin(type);
        api::GUILayoutUtility::Begin(12);
        GUILayout::BeginHorizontal(title, api::GUIStyle::get_none(), nullptr);
        GUILayout::EndHorizontal();
        GUILayout::BeginVertical(title, api::GUIStyle::get_none(), nullptr);
        GUILayout::EndVertical();
        End();
    }
    EXPECT_EQ(1u, StyleDraws().size());
}

TEST_F(GUIControlScriptTest, AFocusedFieldIsMeasuredWithTheCompositionTextItDoesNotReturn)
{
    using Utility = api::GUILayoutUtility;
    zx::AddInternalCall("VeltoEngine.Input::get_compositionString",
                        reinterpret_cast<const void*>(+[]() -> zx::Object* { return zx::Str("WW").Get(); }));
    zx::AddInternalCall("VeltoEngine.GUIStyle::Internal_CalcSize",
                        reinterpret_cast<const void*>(+[](intptr_t, zx::Object* content, api::Vector2& size) {
                            MeasuredTexts().push_back(
                                zx::ToUtf8(static_cast<api::GUIContent*>(content)->get_text()));
                            size = api::Vector2(10, 10);
                        }));
    api::ScriptCall::ForgetAllResolutions();
    auto layoutRun = [&] {
        Begin(InputEvent::kLayout);
        Utility::Begin(13);
        const std::string text = zx::ToUtf8(GUILayout::TextField(zx::Str("ab"), nullptr));
        End();
        return text;
    };
    EXPECT_EQ("ab", layoutRun());
    // The field's editor is its only state object: its key is the field's identifier.
    ASSERT_EQ(1, api::GUIStateObjects::s_StateCache->Count());
    for (auto entry : *api::GUIStateObjects::s_StateCache)
        GetGUIState().SetKeyboardControl(entry.Key);
    EXPECT_EQ("ab", layoutRun());
    EXPECT_EQ((std::vector<std::string>{"ab", "abWW"}), MeasuredTexts());
}

// A measured text as wide as 10 pixels per character, one line of 10, the cursor after its characters.
TEST_F(GUIControlScriptTest, TheEditorScrollsOnlyALongLineAndKeepsTheCursorInsideThePaddedArea)
{
    zx::AddInternalCall("VeltoEngine.GUIStyle::Internal_CalcSize",
                        reinterpret_cast<const void*>(+[](intptr_t, zx::Object* content, api::Vector2& size) {
                            size = api::Vector2(
                                10.0f * float(static_cast<api::GUIContent*>(content)->get_text()->GetLength()), 10);
                        }));
    zx::AddInternalCall("VeltoEngine.GUIStyle::Internal_CalcHeight",
                        reinterpret_cast<const void*>(+[](intptr_t, zx::Object*, float) { return 10.0f; }));
    zx::AddInternalCall(
        "VeltoEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
        reinterpret_cast<const void*>(+[](intptr_t, Rect&, zx::Object*, int32_t index, api::Vector2& result) {
            result = api::Vector2(10.0f * float(index), 0);
        }));
    api::ScriptCall::ForgetAllResolutions();
    zx::Ref<api::TextEditor> editor = zx::New<api::TextEditor>();
    editor->style = zx::New<api::GUIStyle>();
    editor->style->get_padding()->set_left(4);
    editor->style->get_padding()->set_right(4);
    editor->position = Rect(0, 0, 100, 20);
    editor->content->set_text(zx::Str("short"));
    editor->pos = 5;
    editor->UpdateScrollOffset();
    EXPECT_FLOAT_EQ(0, editor->scrollOffset.x);
    EXPECT_FLOAT_EQ(0, editor->scrollOffset.y);

    // 30 characters: the cursor at 300 ends up at the padded area's right edge (92 wide), not past it.
    editor->content->set_text(zx::Str(std::string(30, 'x')));
    editor->pos = 30;
    editor->UpdateScrollOffset();
    EXPECT_FLOAT_EQ(300 - 92, editor->scrollOffset.x);
    EXPECT_FLOAT_EQ(0, editor->scrollOffset.y);
    // Back at the start, the scroll comes back so the cursor is not left of the left padding.
    editor->pos = 0;
    editor->UpdateScrollOffset();
    EXPECT_FLOAT_EQ(-4, editor->scrollOffset.x);

    // Typed text may change the height: the next update scrolls again, here to a field made narrower since.
    editor->pos = editor->selectPos = 30;
    editor->ReplaceSelection(zx::Str("y"));
    editor->position = Rect(0, 0, 60, 20);
    editor->UpdateScrollOffsetIfNeeded();
    EXPECT_FLOAT_EQ(310 - 52, editor->scrollOffset.x);

    // A new editor has typed nothing: no scroll update is pending.
    zx::Ref<api::TextEditor> fresh = zx::New<api::TextEditor>();
    fresh->style = editor->style;
    fresh->position = Rect(0, 0, 60, 20);
    fresh->content->set_text(zx::Str(std::string(30, 'x')));
    fresh->pos = fresh->selectPos = 30;
    fresh->UpdateScrollOffsetIfNeeded();
    EXPECT_FLOAT_EQ(0, fresh->scrollOffset.x);
}
// A text taller than the field scrolls down to keep the cursor's line inside the padded area; once the text
// is shorter than what the scroll would leave, its end sits at the area's bottom.
TEST_F(GUIControlScriptTest, TheEditorScrollsATallTextToItsCursorAndNoFurtherThanItsEnd)
{
    // Lines 10 high; the cursor sits at the top of its line.
    static const auto lines = [](zx::Object* content, int32_t upTo) {
        const std::u16string_view text = static_cast<api::GUIContent*>(content)->get_text()->View();
        const size_t end = std::min(text.size(), size_t(std::max(upTo, 0)));
        return float(std::count(text.begin(), text.begin() + end, u'\n'));
    };
    zx::AddInternalCall("VeltoEngine.GUIStyle::Internal_CalcSize",
                        reinterpret_cast<const void*>(+[](intptr_t, zx::Object* content, api::Vector2& size) {
                            size = api::Vector2(50, 10.0f * (lines(content, INT32_MAX) + 1));
                        }));
    zx::AddInternalCall("VeltoEngine.GUIStyle::Internal_CalcHeight",
                        reinterpret_cast<const void*>(+[](intptr_t, zx::Object* content, float) {
                            return 10.0f * (lines(content, INT32_MAX) + 1);
                        }));
    zx::AddInternalCall("VeltoEngine.GUIStyle::Internal_GetLineHeight",
                        reinterpret_cast<const void*>(+[](intptr_t) { return 10.0f; }));
    zx::AddInternalCall(
        "VeltoEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
        reinterpret_cast<const void*>(+[](intptr_t, Rect& r, zx::Object* content, int32_t index, api::Vector2& result) {
            result = api::Vector2(r.m_XMin, r.m_YMin + 10.0f * lines(content, index));
        }));
    api::ScriptCall::ForgetAllResolutions();
    zx::Ref<api::TextEditor> editor = zx::New<api::TextEditor>();
    editor->style = zx::New<api::GUIStyle>();
    editor->style->get_padding()->set_top(2);
    editor->style->get_padding()->set_bottom(3);
    editor->position = Rect(0, 0, 100, 40); // 35 high inside the padding

    // Ten lines, the cursor on the last: its line's bottom (100) at the area's bottom (35 + 2).
    editor->content->set_text(zx::Str("a\na\na\na\na\na\na\na\na\na"));
    editor->pos = editor->selectPos = 18;
    editor->UpdateScrollOffset();
    EXPECT_FLOAT_EQ(63, editor->scrollOffset.y);

    // Five lines left, the cursor on the last: the text's end (50) at the bottom of the area.
    editor->content->set_text(zx::Str("a\na\na\na\na"));
    editor->pos = editor->selectPos = 8;
    editor->UpdateScrollOffset();
    EXPECT_FLOAT_EQ(50 - 35 - 2 - 3, editor->scrollOffset.y);

    // Two lines fit: no scroll.
    editor->content->set_text(zx::Str("a\na"));
    editor->pos = editor->selectPos = 2;
    editor->UpdateScrollOffset();
    EXPECT_FLOAT_EQ(0, editor->scrollOffset.y);
}

TEST_F(GUIControlScriptTest, AGroupMovesItsControlsIntoItsCornerClipsThemToItselfAndToItsParent)
{
    RecordStyleDraws();
    const GUIClipState& clips = GetGUIState().m_CanvasGUIState;
    const auto mouse = [] { return api::Event::get_current()->get_mousePosition(); };
    struct Case
    {
        Rect outer, inner;
        Vector2f pointer;
        float localX, localY; // the pointer in the inner group
        float visibleWidth, visibleHeight;
        bool pointerInside;
    };
    // The inner group lies in the outer one's corner; past the outer's edge it is cut to what is left, and a
    // group placed wholly outside keeps nothing.
    const Case cases[] = {
        {Rect(100, 50, 80, 40), Rect(20, 10, 30, 20), Vector2f(130, 70), 10, 10, 30, 20, true},
        {Rect(100, 50, 80, 40), Rect(70, 30, 50, 50), Vector2f(175, 85), 5, 5, 10, 10, true},
        {Rect(100, 50, 80, 40), Rect(70, 30, 50, 50), Vector2f(190, 85), 20, 5, 10, 10, false},
        {Rect(100, 50, 80, 40), Rect(200, 0, 10, 10), Vector2f(301, 51), 1, 1, 0, 10, false},
        {Rect(0, 0, 0, 0), Rect(0, 0, 10, 10), Vector2f(0, 0), 0, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        Begin(InputEvent::kMouseMove, c.pointer);
        GUI::BeginGroup(c.outer);
        GUI::BeginGroup(c.inner);
        EXPECT_FLOAT_EQ(c.localX, mouse().x) << c.inner.m_XMin;
        EXPECT_FLOAT_EQ(c.localY, mouse().y) << c.inner.m_XMin;
        EXPECT_FLOAT_EQ(c.visibleWidth, clips.GetVisibleRect().width) << c.inner.m_XMin;
        EXPECT_FLOAT_EQ(c.visibleHeight, clips.GetVisibleRect().height) << c.inner.m_XMin;
        EXPECT_EQ(c.pointerInside, clips.GetEnabled()) << c.inner.m_XMin;
        GUI::EndGroup();
        EXPECT_FLOAT_EQ(c.pointer.x - c.outer.m_XMin, mouse().x);
        GUI::EndGroup();
        EXPECT_FLOAT_EQ(c.pointer.x, mouse().x);
        EXPECT_FLOAT_EQ(c.pointer.y, mouse().y);
        End();
    }
    // A plain group draws nothing.
    EXPECT_TRUE(StyleDraws().empty());

    // A button in a group answers a click at its place inside the group.
    const Rect group(100, 50, 80, 40), button(10, 10, 20, 20);
    const auto click = [&](int type, Vector2f at) {
        Begin(type, at);
        GUI::BeginGroup(group);
        const bool clicked = GUI::Button(button, zx::Str("b"));
        GUI::EndGroup();
        End();
        return clicked;
    };
    EXPECT_FALSE(click(InputEvent::kMouseDown, Vector2f(115, 65)));
    EXPECT_TRUE(click(InputEvent::kMouseUp, Vector2f(115, 65)));
    // The same click at the button's place on the screen outside the group misses it.
    EXPECT_FALSE(click(InputEvent::kMouseDown, Vector2f(15, 15)));
    EXPECT_FALSE(click(InputEvent::kMouseUp, Vector2f(15, 15)));
}

TEST_F(GUIControlScriptTest, AGroupWithAStyleDrawsItInRepaintAndTakesTheMouseOverItElsewhere)
{
    RecordStyleDraws();
    zx::Ref<api::GUIStyle> style = zx::New<api::GUIStyle>();
    zx::Ref<api::GUIContent> content = zx::New<api::GUIContent>(zx::Str("panel"));
    const Rect group(100, 50, 80, 40);
    struct Case
    {
        int type;
        Vector2f pointer;
        bool withContent, withStyle; // else GUIContent.none, GUIStyle.none
        bool drawn, mouseUsed;
    };
    // Either a content or a style of its own makes the group a control: it draws and takes the mouse.
    const Case cases[] = {
        {InputEvent::kRepaint, Vector2f(110, 60), true, true, true, false},
        {InputEvent::kMouseDown, Vector2f(110, 60), true, true, false, true},
        {InputEvent::kMouseDown, Vector2f(180, 60), true, true, false, false}, // the right edge is outside
        {InputEvent::kMouseDown, Vector2f(20, 20), true, true, false, false},
        {InputEvent::kMouseDown, Vector2f(110, 60), true, false, false, true},
        {InputEvent::kRepaint, Vector2f(110, 60), false, true, true, false},
        {InputEvent::kMouseDown, Vector2f(110, 60), false, true, false, true},
    };
    for (const Case& c : cases)
    {
        StyleDraws().clear();
        api::GUIUtility::set_mouseUsed(false);
        Begin(c.type, c.pointer);
        GUI::BeginGroup(group, c.withContent ? content : api::GUIContent::get_none(),
                        c.withStyle ? style : api::GUIStyle::get_none());
        GUI::EndGroup();
        End();
        ASSERT_EQ(c.drawn ? 1u : 0u, StyleDraws().size()) << c.type << " " << c.pointer.x << " " << c.withContent;
        if (c.drawn)
            ExpectRect(StyleDraws()[0].position, 100, 50, 80, 40);
        EXPECT_EQ(c.mouseUsed, api::GUIUtility::get_mouseUsed()) << c.type << " " << c.pointer.x << " " << c.withContent;
    }
    api::GUIUtility::set_mouseUsed(false);

    // A content with a null style has nothing to draw itself with; outside repaint it needs none.
    Begin(InputEvent::kRepaint);
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object.",
              ScriptExceptionOf([&] { GUI::BeginGroup(group, content, nullptr); }));
    End();
    Begin(InputEvent::kMouseDown, Vector2f(500, 500));
    GUI::BeginGroup(group, content, nullptr);
    GUI::EndGroup();
    End();
    EXPECT_EQ("System.ArgumentException: You can only call GUI functions from inside OnGUI.",
              ScriptExceptionOf([&] { GUI::BeginGroup(group); }));
}

} // namespace

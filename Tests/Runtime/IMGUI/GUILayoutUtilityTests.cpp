// The layout passes: a Layout run records entries and hands out the dummy rectangle, the real run walks
// the arranged tree, and a run that disagrees with its Layout run raises the mismatch errors.
#include <gtest/gtest.h>

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIWindows.h"
#include "Runtime/GUI/ScriptApi/GUI.h"
#include "Runtime/GUI/ScriptApi/GUILayout.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Utility = api::GUILayoutUtility;

// A window function asking for one 40 x 10 box; it keeps the window's layout root to look at afterwards.
zx::Ref<api::GUILayoutGroup>& WindowRoot()
{
    static zx::Ref<api::GUILayoutGroup> s_Root;
    return s_Root;
}
void FortyByTenWindow(int32_t)
{
    WindowRoot() = Utility::current->topLevel;
    Utility::GetRect(40, 10, api::GUIStyle::get_none(), nullptr);
}

class GUILayoutUtilityTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        CleanupGUIState();
    }
    void TearDown() override
    {

        Utility::storedLayouts = nullptr;
        Utility::storedWindows = nullptr;
        Utility::current = nullptr;
        WindowRoot() = nullptr;
        api::Event::s_Current = nullptr;
        CleanupGUIState();
        ScriptApiFixture::TearDown();
    }
    void SendEvent(int type)
    {
        m_Event.type = type;
        GetGUIState().SetEvent(m_Event);
    }
    static void ExpectRect(const api::Rect& r, float x, float y, float w, float h)
    {
        EXPECT_FLOAT_EQ(x, r.m_XMin);
        EXPECT_FLOAT_EQ(y, r.m_YMin);
        EXPECT_FLOAT_EQ(w, r.m_Width);
        EXPECT_FLOAT_EQ(h, r.m_Height);
    }
    // Two fixed boxes in a row below a fixed box, as an OnGUI would ask for them.
    static void Run(api::Rect out[3])
    {
        zx::Ref<api::GUIStyle> none = api::GUIStyle::get_none();
        out[0] = Utility::GetRect(100, 20, none, nullptr);
        Utility::BeginLayoutGroup(none, nullptr, api::TypeOf<api::GUILayoutGroup>())->isVertical = false;
        out[1] = Utility::GetRect(40, 30, none, nullptr);
        out[2] = Utility::GetRect(50, 30, none, nullptr);
        Utility::EndLayoutGroup();
    }
    InputEvent m_Event;
};

TEST_F(GUILayoutUtilityTest, TheLayoutRunHandsOutDummiesAndTheRealRunTheArrangedRectangles)
{
    api::Rect rects[3];
    SendEvent(InputEvent::kLayout);
    Utility::Begin(7);
    Run(rects);
    for (const api::Rect& r : rects)
        ExpectRect(r, 0, 0, 1, 1);
    // The screen-size step of Layout as on a screen larger than the tree.
    zx::Ref<api::GUILayoutGroup> root = Utility::current->topLevel;
    root->CalcWidth();
    root->SetHorizontal(0, root->maxWidth);
    root->CalcHeight();
    root->SetVertical(0, root->maxHeight);
    EXPECT_EQ(2, root->entries->Count());

    SendEvent(InputEvent::kRepaint);
    Utility::Begin(7);
    Run(rects);
    ExpectRect(rects[0], 0, 0, 100, 20);
    // The row stretches to the column's width and its stretching boxes share the 10 left over.
    ExpectRect(rects[1], 0, 20, 45, 30);
    ExpectRect(rects[2], 45, 20, 55, 30);

    // A used event consumes nothing.
    SendEvent(InputEvent::kUsed);
    Utility::Begin(7);
    ExpectRect(Utility::GetRect(5, 5, api::GUIStyle::get_none(), nullptr), 0, 0, 1, 1);
}

TEST_F(GUILayoutUtilityTest, ARunThatDisagreesWithItsLayoutRunRaisesTheMismatchErrors)
{
    // The message names the event, the first of the event types too.
    const std::pair<int, const char*> runs[] = {{InputEvent::kMouseDown, "MouseDown"}, {InputEvent::kRepaint, "Repaint"}};
    for (const auto& [type, name] : runs)
    {
        SendEvent(InputEvent::kLayout);
        Utility::Begin(3);
        Utility::GetRect(10, 10, api::GUIStyle::get_none(), nullptr);
        Utility::Layout();

        SendEvent(type);
        Utility::Begin(3);
        EXPECT_EQ(std::string("System.ArgumentException: GUILayout: Mismatched LayoutGroup.") + name,
                  ScriptExceptionOf([] {
                      Utility::BeginLayoutGroup(api::GUIStyle::get_none(), nullptr, api::TypeOf<api::GUILayoutGroup>());
                  }));
    }
    EXPECT_EQ("System.ArgumentException: LayoutType needs to be of type GUILayoutGroup", ScriptExceptionOf([] {
                  Utility::CreateGUILayoutGroupInstanceOfType(api::TypeOf<api::GUILayoutEntry>());
              }));
    // Outside OnGUI a content request fails before it looks at the tree.
    EXPECT_EQ("System.ArgumentException: You can only call GUI functions from inside OnGUI.", ScriptExceptionOf([] {
                  Utility::GetRect(api::GUIContent::get_none(), api::GUIStyle::get_none(), nullptr);
              }));
}

TEST_F(GUILayoutUtilityTest, TextDumpsNameClassStyleRectangleAndRangesAndIndentChildren)
{
    zx::Ref<api::GUIStyle> box = zx::New<api::GUIStyle>();
    box->set_name(zx::Str("box"));
    zx::Ref<api::GUILayoutEntry> entry = zx::New<api::GUILayoutEntry>(10.0f, 20.5f, 5.0f, 5.0f, box);
    entry->rect = api::Rect(1, 2, 10, 5);
    EXPECT_EQ("VeltoEngine.GUILayoutEntry-box (x:1-11, y:2-7)   -   W: 10-20.5+, H: 5-5", zx::ToUtf8(entry->ToString()));

    zx::Ref<api::GUILayoutGroup> group = zx::New<api::GUILayoutGroup>();
    group->Add(entry);
    group->childMinHeight = 5;
    group->m_Style = nullptr;
    group->stretchWidth = group->stretchHeight = 0;
    EXPECT_EQ("VeltoEngine.GUILayoutGroup-NULL (x:0-0, y:0-0)   -   W: 0-0, H: 0-0 Margins: 5 {\n"
              "    VeltoEngine.GUILayoutEntry-box (x:1-11, y:2-7)   -   W: 10-20.5+, H: 5-5\n}",
              zx::ToUtf8(group->ToString()));
    EXPECT_EQ(0, api::GUILayoutEntry::indent);
}

TEST_F(GUILayoutUtilityTest, AWindowGroupTakesItsPlaceFromTheWindowListAndMovesTheWindow)
{
    // Window 5 registered by a layout pass at (10, 20, 200, 100).
    ObjectGUIState behaviour;
    GUIState& state = GetGUIState();
    SendEvent(InputEvent::kLayout);
    state.BeginOnGUI(behaviour);
    IMGUI::BeginWindows(state, false);
    IMGUI::DoWindow(state, 5, Rectf(10, 20, 200, 100), nullptr, GUIContent(), nullptr, nullptr, false);
    ExpectRect(Utility::Internal_GetWindowRect(5), 10, 20, 200, 100);
    ExpectRect(Utility::Internal_GetWindowRect(99), 0, 0, 0, 0);

    // A window group of one fixed 50 x 30 entry is clamped to its contents and hands its rectangle back.
    zx::Ref<api::GUILayoutGroup> group = zx::New<api::GUILayoutGroup>();
    group->isWindow = true;
    group->windowID = 5;
    group->Add(zx::New<api::GUILayoutEntry>(50.0f, 50.0f, 30.0f, 30.0f, api::GUIStyle::get_none()));
    Utility::LayoutSingleGroup(group);
    ExpectRect(group->rect, 10, 20, 50, 30);
    ExpectRect(Utility::Internal_GetWindowRect(5), 10, 20, 50, 30);
    EXPECT_TRUE(state.m_MultiFrameGUIState.m_Windows->FindWindowWithID(5)->m_Moved);

    // A window's own tree: its options fix the root's size, arranged from (0, 0).
    zx::Ref<api::GUILayoutOptions> options = api::GUILayoutOptions::New(2);
    options->Data()[0] = api::GUILayout::Width(120);
    options->Data()[1] = api::GUILayout::Height(80);
    Utility::BeginWindow(5, api::GUIStyle::get_none(), options);
    EXPECT_EQ(5, Utility::current->topLevel->windowID);
    Utility::GetRect(40, 10, api::GUIStyle::get_none(), nullptr);
    Utility::Layout();
    ExpectRect(Utility::current->topLevel->rect, 0, 0, 120, 80);
    IMGUI::EndWindows(state);
    state.EndOnGUI();

    // The next run of the window's function walks the same tree.
    SendEvent(InputEvent::kRepaint);
    Utility::BeginWindow(5, api::GUIStyle::get_none(), nullptr);
    ExpectRect(Utility::GetRect(40, 10, api::GUIStyle::get_none(), nullptr), 0, 0, 120, 10);
}

TEST_F(GUILayoutUtilityTest, AWindowFunctionsTreeTakesItsRangeFromTheForcedRectOrNone)
{
    // The window's function runs through the real script delegate call during a layout pass. Its root is
    // laid out in the range its options set: the window's size when forced, else none at all.
    struct Case
    {
        bool forceRect;
        float width, height;
        bool stretches;
    };
    const Case cases[] = {{false, 0, 0, true}, {true, 120, 80, false}};
    for (const Case& c : cases)
    {
        LogCapture log;
        ObjectGUIState behaviour;
        GUIState& state = GetGUIState();
        SendEvent(InputEvent::kLayout);
        state.BeginOnGUI(behaviour);
        state.m_CanvasGUIState.BeginOnGUI(*state.m_CurrentEvent);
        IMGUI::BeginWindows(state, false);
        zx::Ref<api::GUI::WindowFunction> function = api::GUI::WindowFunction::Bind<&FortyByTenWindow>();
        IMGUI::DoWindow(state, 6, Rectf(10, 20, 120, 80), function.Get(), GUIContent(),
                        api::GUIStyle::get_none().Get(), nullptr, c.forceRect);
        IMGUI::EndWindows(state);
        state.m_CanvasGUIState.EndOnGUI(*state.m_CurrentEvent);
        state.EndOnGUI();

        EXPECT_EQ("", log.All()) << c.forceRect;
        ASSERT_TRUE(WindowRoot()) << c.forceRect;
        EXPECT_EQ(6, WindowRoot()->windowID);
        ExpectRect(WindowRoot()->rect, 0, 0, c.width, c.height);
        EXPECT_EQ(c.stretches, WindowRoot()->stretchWidth != 0) << c.forceRect;
        WindowRoot() = nullptr;
        CleanupGUIState();
    }
}
} // namespace

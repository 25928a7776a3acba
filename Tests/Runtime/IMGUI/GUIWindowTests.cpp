// GUI windows without window functions: ordering and focus by clicks, event routing while a control is
// hot, removal of windows a layout pass no longer shows, layout moves and hover during repaint.
#include <gtest/gtest.h>

#include "Tests/Runtime/IMGUI/GUIStateFixture.h"

namespace
{
class GUIWindowTest : public GUIStateFixture
{
protected:
    // A layout pass registering the windows given, then the end step that drops the others.
    void LayoutPass(std::initializer_list<std::pair<int, Rectf>> windows)
    {
        GUIState& state = BeginPass(m_Behaviour, MakeEvent(InputEvent::kLayout));
        IMGUI::BeginWindows(state, false);
        for (const auto& w : windows)
            IMGUI::DoWindow(state, w.first, w.second, nullptr, GUIContent(), nullptr, nullptr, false);
        IMGUI::EndWindows(state);
        EndPass();
    }

    // The window the event goes to, as the begin step routes it.
    IMGUI::GUIWindow* Route(int type, Vector2f mouse)
    {
        GUIState& state = GetGUIState();
        state.SetEvent(MakeEvent(type, mouse));
        state.m_CanvasGUIState.BeginOnGUI(*state.m_CurrentEvent);
        IMGUI::GUIWindow* target = IMGUI::ChooseEventWindow(state, *Windows());
        state.m_CanvasGUIState.EndOnGUI(*state.m_CurrentEvent);
        return target;
    }

    IMGUI::GUIWindowState* Windows() { return GetGUIState().m_MultiFrameGUIState.m_Windows; }

    ObjectGUIState m_Behaviour;
};

const Rectf kFront(0, 0, 100, 100);
const Rectf kBack(50, 50, 100, 100);

TEST_F(GUIWindowTest, ClickingTheBackWindowRaisesAndFocusesItAndItKeepsTheMouseWhileAControlIsHot)
{
    LayoutPass({{1, kFront}, {2, kBack}});
    ASSERT_EQ(2u, Windows()->m_Windows.size());
    EXPECT_EQ(1, Windows()->m_Windows[0]->m_ID);

    // (120, 120) lies only in window 2, behind window 1.
    IMGUI::GUIWindow* clicked = Route(InputEvent::kMouseDown, Vector2f(120, 120));
    ASSERT_NE(nullptr, clicked);
    EXPECT_EQ(2, clicked->m_ID);
    EXPECT_EQ(0, clicked->m_Depth);
    EXPECT_EQ(2, Windows()->m_Windows[0]->m_ID);
    EXPECT_EQ(1, Windows()->m_Windows[1]->m_Depth);
    EXPECT_EQ(2, Windows()->m_FocusedWindow);
    EXPECT_EQ(2, IMGUI::GetFocusedWindow(GetGUIState())->m_ID);

    // While a control is hot the focused window gets the MouseUp, even outside it; else the one under it.
    GetGUIState().SetHotControl(99);
    EXPECT_EQ(2, Route(InputEvent::kMouseUp, Vector2f(10, 10))->m_ID);
    GetGUIState().SetHotControl(0);
    EXPECT_EQ(1, Route(InputEvent::kMouseUp, Vector2f(10, 10))->m_ID);
    // Keys go to the focused window.
    EXPECT_EQ(2, Route(InputEvent::kKeyDown, Vector2f(10, 10))->m_ID);

    // A click outside every window clears the focus; keys then go to no window.
    EXPECT_EQ(nullptr, Route(InputEvent::kMouseDown, Vector2f(300, 300)));
    EXPECT_EQ(-1, Windows()->m_FocusedWindow);
    EXPECT_EQ(nullptr, Route(InputEvent::kKeyDown, Vector2f(10, 10)));
}

TEST_F(GUIWindowTest, AWindowALayoutPassDoesNotShowIsGoneAndLosesTheFocus)
{
    LayoutPass({{1, kFront}, {2, kBack}});
    Route(InputEvent::kMouseDown, Vector2f(120, 120));
    ASSERT_EQ(2, Windows()->m_FocusedWindow);
    LayoutPass({{1, kFront}});
    ASSERT_EQ(1u, Windows()->m_Windows.size());
    EXPECT_EQ(-1, Windows()->m_FocusedWindow);
    EXPECT_EQ(Rectf(0, 0, 0, 0), IMGUI::GetWindowRect(GetGUIState(), 2));
    EXPECT_EQ(kFront, IMGUI::GetWindowRect(GetGUIState(), 1));
}

TEST_F(GUIWindowTest, ALayoutMoveIsReturnedByTheNextRegistrationOnce)
{
    LayoutPass({{1, kFront}});
    GUIState& state = GetGUIState();
    const Rectf moved(5, 6, 70, 80);
    IMGUI::MoveWindowFromLayout(state, 1, moved);
    IMGUI::MoveWindowFromLayout(state, 7, moved); // no such window: nothing happens
    BeginPass(m_Behaviour, MakeEvent(InputEvent::kLayout));
    EXPECT_EQ(moved, IMGUI::DoWindow(state, 1, kFront, nullptr, GUIContent(), nullptr, nullptr, false));
    EXPECT_EQ(kFront, IMGUI::DoWindow(state, 1, kFront, nullptr, GUIContent(), nullptr, nullptr, false));
    EndPass();
}

TEST_F(GUIWindowTest, DuringARepaintControlsOutsideWindowsShowHoverOnlyWithNoWindowUnderTheMouse)
{
    LayoutPass({{1, kFront}, {2, kBack}});
    EXPECT_EQ(nullptr, Route(InputEvent::kRepaint, Vector2f(60, 60)));
    EXPECT_FALSE(GetEternalGUIState().m_AllowHover);
    Route(InputEvent::kRepaint, Vector2f(300, 300));
    EXPECT_TRUE(GetEternalGUIState().m_AllowHover);

    // The front window under the mouse is the one the end step lets show hover; afterwards all may.
    GUIState& state = BeginPass(m_Behaviour, MakeEvent(InputEvent::kRepaint, Vector2f(60, 60)));
    EXPECT_EQ(1, Windows()->FindWindowUnderMouse(state)->m_ID);
    IMGUI::EndWindows(state);
    EXPECT_TRUE(GetEternalGUIState().m_AllowHover);
    EndPass();
}

TEST_F(GUIWindowTest, WithoutAWindowStateTheQueriesAnswerSafely)
{
    GUIState& state = GetGUIState();
    IMGUI::FocusWindow(state, 3);
    IMGUI::MoveWindowFromLayout(state, 3, kFront);
    EXPECT_EQ(nullptr, IMGUI::GetFocusedWindow(state));
    EXPECT_EQ(Rectf(0, 0, 0, 0), IMGUI::GetWindowRect(state, 3));
    IMGUI::BeginWindows(state, true);
    IMGUI::EndWindows(state);
    EXPECT_EQ(nullptr, Windows());
}
} // namespace

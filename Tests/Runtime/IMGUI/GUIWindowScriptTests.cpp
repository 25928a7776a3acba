// A window's function runs through the script window-delegate call with the window's id, size and script
// references; an exception from it is logged as OnGUI's are, unless it is (or wraps) the quiet ExitGUI one.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Zentrix/Exception.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIWindows.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class ExitGUIException : public zx::Exception
{
};

struct WindowCall
{
    int id;
    float width, height;
    bool hasSkin, hasStyle;
    bool showsKeyboardControl;
};

std::vector<WindowCall>& WindowCalls()
{
    static std::vector<WindowCall> s_Calls;
    return s_Calls;
}

// Stands in for the script GUI's delegate call: window 2 leaves quietly, 3 wraps the quiet exception,
// 4 fails.
class WindowDelegates : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<WindowDelegates>& b)
    {
        b.Method<&WindowDelegates::CallWindowDelegate>("CallWindowDelegate");
    }
    static void CallWindowDelegate(zx::Ref<zx::Object> function, int32_t id, zx::Ref<zx::Object> skin,
                                   int32_t forceRect, float width, float height, zx::Ref<zx::Object> style)
    {
        (void)function;
        (void)forceRect;
        WindowCalls().push_back(
            {id, width, height, bool(skin), bool(style), GetGUIState().m_OnGUIState.m_ShowKeyboardControl != 0});
        if (id == 2)
            zx::Throw<ExitGUIException>();
        if (id == 3)
        {
            zx::Ref<zx::InvalidOperationException> outer = zx::New<zx::InvalidOperationException>();
            outer->Ctor(zx::Str("wrapped"), zx::New<ExitGUIException>());
            zx::Throw(outer);
        }
        if (id == 4)
            zx::Throw<zx::InvalidOperationException>("window 4 broke");
    }
};

void RegisterWindowTestClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<ExitGUIException, zx::Exception>(zx::kGameImageName, "GUIWindowTest", "ExitGUIException");
    zx::RegisterClass<WindowDelegates, zx::Object>(zx::kGameImageName, "GUIWindowTest", "WindowDelegates");
}

class GUIWindowScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterWindowTestClasses();
        CleanupGUIState();
        GetEternalGUIState().m_HotControl = 0;
        WindowCalls().clear();
        m_Saved = GetMonoManager().GetCommonClasses().callWindowDelegate;
        GetMonoManager().GetCommonClasses().callWindowDelegate =
            Scripting::GetMethod("", "GUIWindowTest", "WindowDelegates", "CallWindowDelegate");
    }
    void TearDown() override
    {
        CleanupGUIState();
        GetMonoManager().GetCommonClasses().callWindowDelegate = m_Saved;
        ScriptApiFixture::TearDown();
    }

    // A layout pass registering windows 1 to 4 with a function, then their layout run.
    void LayoutWithFunctions(zx::Ref<zx::Object> skin)
    {
        GUIState& state = GetGUIState();
        InputEvent layout;
        layout.type = InputEvent::kLayout;
        state.SetEvent(layout);
        state.BeginOnGUI(m_Behaviour);
        state.m_CanvasGUIState.BeginOnGUI(*state.m_CurrentEvent);
        zx::Ref<zx::Object> function = zx::Str("window function");
        for (int id = 1; id <= 4; ++id)
            IMGUI::DoWindow(state, id, Rectf(10.0f * id, 0, 30, 20 + id), function.Get(), GUIContent(), nullptr,
                            skin.Get(), false);
        IMGUI::EndWindows(state);
        state.m_CanvasGUIState.EndOnGUI(*state.m_CurrentEvent);
        state.EndOnGUI();
    }

    ObjectGUIState m_Behaviour;
    ScriptingMethodZentrix m_Saved;
};

TEST_F(GUIWindowScriptTest, WindowFunctionsRunWithTheirSizeAndOnlyRealFailuresAreLogged)
{
    LogCapture log;
    LayoutWithFunctions(zx::Str("skin"));
    ASSERT_EQ(4u, WindowCalls().size());
    EXPECT_EQ(1, WindowCalls()[0].id);
    EXPECT_FLOAT_EQ(30.0f, WindowCalls()[0].width);
    EXPECT_FLOAT_EQ(21.0f, WindowCalls()[0].height);
    EXPECT_TRUE(WindowCalls()[0].hasSkin);
    EXPECT_FALSE(WindowCalls()[0].hasStyle);
    // Windows 2 and 3 left through ExitGUI (3 as an inner exception): quiet. Window 4's failure is logged.
    EXPECT_EQ(1u, log.CountContaining("window 4 broke"));
    EXPECT_EQ(0u, log.CountContaining("wrapped"));
    EXPECT_EQ(0u, log.CountContaining("ExitGUIException"));
}

TEST_F(GUIWindowScriptTest, KeysGoToTheFocusedWindowsFunctionAndReferencesAreReleasedAfterTheEvent)
{
    LayoutWithFunctions(nullptr);
    WindowCalls().clear();
    GUIState& state = GetGUIState();
    IMGUI::FocusWindow(state, 1);
    InputEvent key;
    key.type = InputEvent::kKeyDown;
    state.SetEvent(key);
    IMGUI::BeginWindows(state, true);
    ASSERT_EQ(1u, WindowCalls().size());
    EXPECT_EQ(1, WindowCalls()[0].id);
    IMGUI::EndWindows(state);
    // Outside a layout pass the end step lets go of the script references.
    EXPECT_EQ(0u, IMGUI::GetFocusedWindow(state)->m_Delegate);

    // In the next pass only the focused window's function shows keyboard focus.
    WindowCalls().clear();
    LayoutWithFunctions(nullptr);
    ASSERT_EQ(4u, WindowCalls().size());
    for (const WindowCall& call : WindowCalls())
        EXPECT_EQ(call.id == 1, call.showsKeyboardControl) << call.id;
}
} // namespace

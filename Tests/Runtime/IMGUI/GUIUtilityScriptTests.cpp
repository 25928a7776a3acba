// The script GUIUtility: ids outside OnGUI, hot and keyboard control, the copy buffer, the OnGUI check,
// state objects per control, the content temporaries and the quiet ExitGUI exception.
#include <gtest/gtest.h>

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/ScriptApi/RectOffset.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
// Runs the script-side GUIUtility calls against the engine's real GUI state and checks both sides.
// The hot control, the id counter and the script statics are shared by all the tests, so the
// fixture resets the hot control and the GUI state both before and after each one.
class GUIUtilityScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        CleanupGUIState();
        GetEternalGUIState().m_HotControl = 0;
    }
    void TearDown() override
    {
        CleanupGUIState();
        GetEternalGUIState().m_HotControl = 0;
        // The cache is a static and would carry control 5's object into the next test. It is
        // dropped while the script fixture is still up.
        api::GUIStateObjects::s_StateCache = nullptr;
        ScriptApiFixture::TearDown();
    }
};

TEST_F(GUIUtilityScriptTest, ControlsOutsideOnGUIAndTheSharedControls)
{
    // The counter is read rather than assumed, because the fixture does not reset it. The two
    // calls below take consecutive ids from it, whatever hint, focus type or rectangle they pass.
    const int next = GetEternalGUIState().m_NextControlID;
    EXPECT_EQ(next, api::GUIUtility::GetControlID(api::FocusType::Keyboard));
    EXPECT_EQ(next + 1, api::GUIUtility::GetControlID(3, api::FocusType::Passive, api::Rect(0, 0, 5, 5)));
    EXPECT_EQ("System.ArgumentException: You can only call GUI functions from inside OnGUI.",
              ScriptExceptionOf([] { api::GUIUtility::CheckOnGUI(); }));

    api::GUIUtility::set_hotControl(12);
    EXPECT_EQ(12, GetEternalGUIState().m_HotControl);
    api::GUIUtility::set_keyboardControl(7);
    EXPECT_EQ(7, GetGUIState().GetKeyboardControl());
    EXPECT_EQ(7, api::GUIUtility::get_keyboardControl());
    api::GUIUtility::set_mouseUsed(true);
    EXPECT_TRUE(api::GUIUtility::get_mouseUsed());
    api::GUIUtility::set_systemCopyBuffer(zx::Str("copied"));
    EXPECT_EQ("copied", zx::ToUtf8(api::GUIUtility::get_systemCopyBuffer()));

    // Between BeginOnGUI and EndOnGUI the check that threw above passes; ScriptExceptionOf reports
    // "none" when nothing is thrown.
    ObjectGUIState object;
    GetGUIState().BeginOnGUI(object);
    EXPECT_EQ("none", ScriptExceptionOf([] { api::GUIUtility::CheckOnGUI(); }));
    GetGUIState().EndOnGUI();
}

TEST_F(GUIUtilityScriptTest, AControlsStateObjectIsRemadeWhenAnotherTypeAsksForIt)
{
    zx::Ref<zx::SystemType> contentType(zx::SystemType::For(zx::ClassOf<api::GUIContent>()));
    zx::Ref<zx::SystemType> utilityType(zx::SystemType::For(zx::ClassOf<api::GUIStateObjects>()));
    zx::Ref<zx::Object> first = api::GUIUtility::GetStateObject(contentType, 5);
    EXPECT_EQ(first.Get(), api::GUIUtility::GetStateObject(contentType, 5).Get());
    // A control id holds one object at a time, so asking for another type under id 5 replaces the
    // content made before.
    zx::Ref<zx::Object> other = api::GUIUtility::GetStateObject(utilityType, 5);
    EXPECT_NE(first.Get(), other.Get());
    zx::Ref<zx::Object> again = api::GUIUtility::GetStateObject(contentType, 5);
    // The reference in first keeps the old object alive, so its address cannot be reused and the
    // pointers differ only if a new object was made.
    EXPECT_NE(first.Get(), again.Get());
    EXPECT_EQ(zx::ClassOf<api::GUIContent>(), again->GetClass());
    // The parameterless constructor ran: the new content's text is the empty string.
    EXPECT_EQ("", zx::ToUtf8(zx::Cast<api::GUIContent>(again)->get_text()));
}

TEST_F(GUIUtilityScriptTest, EndGUIEmptiesTheTemporariesAndExitGUIEndsQuietly)
{
    EXPECT_EQ("ok", zx::ToUtf8(api::GUIContent::Temp(zx::Str("ok"))->get_text()));
    // BeginGUI runs inside a pass: it sets the skin, which only OnGUI code may do.
    GetGUIState().m_OnGUIDepth = 1;
    api::GUIUtility::BeginGUI(0, 42, 0);
    EXPECT_EQ(42, api::GUIUtility::s_OriginalID);
    api::GUIUtility::EndGUI(0);
    // The depth was raised by hand, not by BeginOnGUI, so it is also lowered by hand, and only
    // after EndGUI.
    GetGUIState().m_OnGUIDepth = 0;
    // The emptied temporary holds a null string, unlike the shared none content, whose text is an
    // empty string.
    EXPECT_FALSE(api::GUIContent::s_Text->get_text());
    EXPECT_FALSE(api::GUIContent::s_Image->get_image());
    EXPECT_EQ("", zx::ToUtf8(api::GUIContent::get_none()->get_text()));

    EXPECT_FALSE(api::GUIUtility::EndGUIFromException(nullptr));
    EXPECT_TRUE(api::GUIUtility::EndGUIFromException(zx::New<api::ExitGUIException>()));
    zx::Ref<zx::InvalidOperationException> wrapper = zx::New<zx::InvalidOperationException>();
    // The quiet exception is passed as the inner one; the same outer type without it is not taken
    // for an exit below.
    wrapper->Ctor(zx::Str("outer"), zx::New<api::ExitGUIException>());
    EXPECT_TRUE(api::GUIUtility::EndGUIFromException(wrapper));
    EXPECT_FALSE(api::GUIUtility::EndGUIFromException(zx::New<zx::InvalidOperationException>()));

    // The 31 characters compared are the type name, colon and space, so the message itself is left
    // open.
    EXPECT_EQ("System.NullReferenceException: ",
              ScriptExceptionOf([] { zx::New<api::GUIContent>(zx::Ref<api::GUIContent>()); }).substr(0, 31));
}
TEST_F(GUIUtilityScriptTest, ARectOffsetPrintsGrowsAndShrinksRectangles)
{
    zx::Ref<api::RectOffset> offset = zx::New<api::RectOffset>(1, 2, 3, 4);
    EXPECT_EQ("RectOffset (l:1 r:2 t:3 b:4)", zx::ToUtf8(offset->ToString()));
    EXPECT_EQ(3, offset->get_horizontal());
    EXPECT_EQ(7, offset->get_vertical());
    // Adding moves the left edge to 10 - 1 = 9 and the top to 10 - 3 = 7, and widens by 1 + 2 and
    // heightens by 3 + 4. Remove does the reverse.
    const api::Rect added = offset->Add(api::Rect(10, 10, 100, 50));
    EXPECT_FLOAT_EQ(9.0f, added.m_XMin);
    EXPECT_FLOAT_EQ(7.0f, added.m_YMin);
    EXPECT_FLOAT_EQ(103.0f, added.m_Width);
    EXPECT_FLOAT_EQ(57.0f, added.m_Height);
    const api::Rect removed = offset->Remove(api::Rect(10, 10, 100, 50));
    EXPECT_FLOAT_EQ(11.0f, removed.m_XMin);
    EXPECT_FLOAT_EQ(13.0f, removed.m_YMin);
    EXPECT_FLOAT_EQ(97.0f, removed.m_Width);
    EXPECT_FLOAT_EQ(43.0f, removed.m_Height);
    // After Cleanup a getter raises a script exception instead of returning the old value.
    offset->Cleanup();
    EXPECT_EQ("System.NullReferenceException: GetRef", ScriptExceptionOf([&] { offset->get_top(); }));
}
} // namespace

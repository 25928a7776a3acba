// The script-facing Input class: every internal call resolves, and the members read the frame's touches,
// keys and mouse as the input manager and touch snapshot hold them.
#include <gtest/gtest.h>

#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "Runtime/Input/TouchTable.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
// Runs the script API against a real input manager and touch table. The view measures 320 by 480
// and the screen 640 by 960, so touch coordinates double on their way to pixels.
class InputScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        m_Input = Create<InputManager>();
        SetManagerPtrInContext(kInputManager, m_Input);
        m_View.boundsWidth = 320.0f;
        m_View.boundsHeight = 480.0f;
        iphone::SetScreenSizeOverride(640, 960);
        InputInit();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: touch input stops while its manager still exists,
        // and the context pointer is cleared before the object is destroyed.
        InputShutdown();
        iphone::SetScreenSizeOverride(0, 0);
        SetManagerPtrInContext(kInputManager, nullptr);
        DestroySingleObject(m_Input);
        ScriptApiFixture::TearDown();
    }
    // Sends one touch event for a single finger. The previous position equals the current one, so
    // the touch carries no movement, and the same record fills both lists passed on.
    void Touch(int phase, float x, float y)
    {
        UITouchRecord touch;
        // The address serves as the finger's identity. It stays the same for the whole test, so
        // repeated calls speak of one finger and not of several.
        touch.identity = &m_Finger;
        touch.view = &m_View;
        touch.phase = phase;
        touch.tapCount = 1;
        touch.x = touch.previousX = x;
        touch.y = touch.previousY = y;
        iphone::OnProcessTouchEvents({&touch, 1}, {&touch, 1});
    }

    InputManager* m_Input = nullptr;
    UIViewRecord m_View;
    char m_Finger = 0;
};

// Calls are looked up by their full signature, parameter types included. A changed parameter
// therefore breaks the lookup just as a missing registration does, and the name is printed for the
// one that fails.
TEST_F(InputScriptTest, AllSeventeenCallsResolve)
{
    const char* names[] = {
        "VeltoEngine.Input::GetKeyInt(System.Int32)",
        "VeltoEngine.Input::GetKeyUpInt(System.Int32)",
        "VeltoEngine.Input::GetKeyDownInt(System.Int32)",
        "VeltoEngine.Input::GetAxis(System.String)",
        "VeltoEngine.Input::GetAxisRaw(System.String)",
        "VeltoEngine.Input::GetButtonDown(System.String)",
        "VeltoEngine.Input::GetMouseButton(System.Int32)",
        "VeltoEngine.Input::GetMouseButtonDown(System.Int32)",
        "VeltoEngine.Input::GetMouseButtonUp(System.Int32)",
        "VeltoEngine.Input::get_mousePosition()",
        "VeltoEngine.Input::get_mouseScrollDelta()",
        "VeltoEngine.Input::get_inputString()",
        "VeltoEngine.Input::GetTouch(System.Int32)",
        "VeltoEngine.Input::get_touchCount()",
        "VeltoEngine.Input::set_imeCompositionMode(VeltoEngine.IMECompositionMode)",
        "VeltoEngine.Input::get_compositionString()",
        "VeltoEngine.Input::INTERNAL_set_compositionCursorPos(VeltoEngine.Vector2&)",
    };
    for (const char* name : names)
        EXPECT_NE(nullptr, zx::ResolveInternalCall(name)) << name;
}

// A touch at (80, 120) doubles to (160, 240). Script coordinates count from the bottom of the
// screen, so y becomes 960 - 240 = 720. The raw position keeps the unscaled 80. The first finger
// also acts as the mouse and presses button 0, and with it "Fire1".
TEST_F(InputScriptTest, ATouchFrameAndTheStillFrameAfterIt)
{
    Touch(kUITouchPhaseBegan, 80, 120);
    // The event is only recorded when it arrives; the frame's touch list is read after this call.
    InputProcess();
    // Stops the test when there is no touch, since GetTouch(0) would then throw.
    ASSERT_EQ(1, api::Input::get_touchCount());
    const api::Touch touch = api::Input::GetTouch(0);
    EXPECT_EQ(api::TouchPhase::Began, touch.get_phase());
    EXPECT_EQ(0, touch.get_fingerId());
    EXPECT_FLOAT_EQ(160.0f, touch.get_position().x);
    EXPECT_FLOAT_EQ(720.0f, touch.get_position().y);
    EXPECT_FLOAT_EQ(80.0f, touch.m_RawPosition.x);
    EXPECT_TRUE(api::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(api::Input::GetMouseButton(0));
    const api::Vector3 mouse = api::Input::get_mousePosition();
    EXPECT_FLOAT_EQ(160.0f, mouse.x);
    EXPECT_FLOAT_EQ(720.0f, mouse.y);
    EXPECT_FLOAT_EQ(0.0f, mouse.z);
    EXPECT_TRUE(api::Input::GetButtonDown(zx::String::FromUtf8("Fire1")));

    // The old frame ends before the next one is processed, which clears the down bit. No new event
    // arrives, so the finger still on the screen turns from Began to Stationary.
    m_Input->InputEndFrame();
    InputProcess();
    EXPECT_EQ(api::TouchPhase::Stationary, api::Input::GetTouch(0).get_phase());
    EXPECT_FALSE(api::Input::GetMouseButtonDown(0));
    EXPECT_FALSE(api::Input::GetButtonDown(zx::String::FromUtf8("Fire1")));
}

// Script calls are stricter than the manager about key codes: 570 and -1 throw here, while the
// manager just answers false. KeyCode.None is within range and reads false without an exception.
TEST_F(InputScriptTest, KeysAndBadArguments)
{
    m_Input->SetKeyState(32, true);
    m_Input->SetKeyState(32, false);
    EXPECT_TRUE(api::Input::GetKey(static_cast<api::KeyCode>(32)));
    EXPECT_TRUE(api::Input::GetKeyDown(static_cast<api::KeyCode>(32)));
    EXPECT_TRUE(api::Input::GetKeyUp(static_cast<api::KeyCode>(32)));
    EXPECT_FALSE(api::Input::GetKey(api::KeyCode::None));
    for (int code : {570, -1})
        EXPECT_EQ("VeltoEngine.VeltoException: Invalid KeyCode enum.",
                  ScriptExceptionOf([&] { api::Input::GetKeyInt(code); }));
    // Mouse buttons past the key table read false instead of reading outside it.
    EXPECT_FALSE(api::Input::GetMouseButton(247));
    EXPECT_FALSE(api::Input::GetMouseButtonDown(-400));

    Touch(kUITouchPhaseBegan, 10, 10);
    // With exactly one touch in the frame, index 1 is the first one past the end.
    InputProcess();
    EXPECT_EQ("VeltoEngine.VeltoException: Index out of bounds.",
              ScriptExceptionOf([] { api::Input::GetTouch(1); }));
    EXPECT_EQ("VeltoEngine.VeltoException: Index out of bounds.",
              ScriptExceptionOf([] { api::Input::GetTouch(-1); }));
}

// An unknown axis name reads as zero and does not throw. With nothing typed the text properties
// give empty strings, not null, so scripts can ask for their length directly.
TEST_F(InputScriptTest, AxesTextAndComposition)
{
    EXPECT_FLOAT_EQ(0.0f, api::Input::GetAxis(zx::String::FromUtf8("Horizontal")));
    EXPECT_FLOAT_EQ(0.0f, api::Input::GetAxisRaw(zx::String::FromUtf8("No Such Axis")));
    EXPECT_EQ(0, api::Input::get_inputString()->GetLength());
    EXPECT_EQ(0, api::Input::get_compositionString()->GetLength());
    api::Input::set_imeCompositionMode(api::IMECompositionMode::On);
    EXPECT_EQ(1, m_Input->GetIMECompositionMode());
    api::Input::set_compositionCursorPos(api::Vector2(3, 4));
    EXPECT_FLOAT_EQ(4.0f, m_Input->GetCompositionCursorPos().y);
    // Touches answer the mouse button and position calls, but that does not make a mouse count as
    // present.
    EXPECT_FALSE(api::Input::get_mousePresent());
    EXPECT_TRUE(api::Input::get_touchSupported());
}
}  // namespace

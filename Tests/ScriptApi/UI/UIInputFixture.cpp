// The UI input fixture.
#include "Tests/ScriptApi/UI/UIInputFixture.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/ScreenManager.h"

// Drives UI input tests on a 128 x 128 screen. A test sets touch or mouse state first, then calls
// Step, which moves the virtual clock, runs the input step and makes one player loop pass. State
// set after a Step therefore waits for the next one.
void UIInputFixture::SetUp()
{
    UIFixture::SetUp();
    // Frames follow the virtual clock: the time manager's capture rate would hold the unscaled time still.
    m_Time->SetCaptureFramerate(0);
    m_Touch.Start();
    m_Input = m_Touch.Input();
    ViewInfo_OnBackbufferResized(128, 128);
    GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
    m_View.boundsWidth = 128.0f;
    m_View.boundsHeight = 128.0f;
    iphone::SetScreenSizeOverride(128, 128);
}

void UIInputFixture::TearDown()
{
    m_Events = nullptr;
    // The objects go while the touch rig and its input manager still exist; the base fixture is
    // torn down last.
    DestroyTopGameObjects();
    m_Touch.Stop();
    m_Input = nullptr;
    UIFixture::TearDown();
}

void UIInputFixture::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        // The clock moves first, so the input step and the loop pass both run at the new time; at
        // the default 1/16 s, Step(16) covers one second.
        m_Clock.AdvanceSeconds(m_FrameSeconds);
        InputProcess();
        RunFrames(1);
    }
}

void UIInputFixture::Touch(int finger, int phase, float x, float y)
{
    UITouchRecord touch;
    // The entry's address tells the fingers apart, as both hold 0, so `finger` must be 0 or 1.
    touch.identity = &m_Fingers[finger];
    touch.view = &m_View;
    touch.phase = phase;
    touch.tapCount = 1;
    // Equal positions give the record no movement of its own; a drag takes successive reports.
    touch.x = touch.previousX = x;
    touch.y = touch.previousY = y;
    iphone::OnProcessTouchEvents({&touch, 1}, {&touch, 1});
}

void UIInputFixture::Touches(int phase0, float x0, float y0, int phase1, float x1, float y1)
{
    UITouchRecord touches[2];
    const int phases[2] = {phase0, phase1};
    const float xs[2] = {x0, x1};
    const float ys[2] = {y0, y1};
    for (int i = 0; i < 2; ++i)
    {
        touches[i].identity = &m_Fingers[i];
        touches[i].view = &m_View;
        touches[i].phase = phases[i];
        touches[i].tapCount = 1;
        touches[i].x = touches[i].previousX = xs[i];
        touches[i].y = touches[i].previousY = ys[i];
    }
    iphone::OnProcessTouchEvents({touches, 2}, {touches, 2});
}

void UIInputFixture::Mouse(bool down, float x, float y)
{
    // Touch counts y from the top and this from the bottom: touch (10, 20) is mouse (10, 108).
    m_Input->SetMousePosition(Vector2f(x, y));
    m_Input->SetKeyState(kMouseButtonKeyBase, down); // the left button's key code
}

zx::Ref<api::GameObject> UIInputFixture::CentreCube(const char* name)
{
    zx::Ref<api::GameObject> cube = NewCube(name, api::Vector3(0, 0, 0));
    AddRecorder(cube);
    return cube;
}

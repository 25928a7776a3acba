// Mouse emulation: the touches of the frame drive the mouse buttons (one per active finger, up to
// three), the mouse position (the mean of the frame's touches) and the GUI's mouse events.
#include "Runtime/Input/MouseEmulation.h"

#include <algorithm>
#include <cfloat>

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchTable.h"

namespace
{
unsigned s_PreviousActiveCount = 0;
Vector2f s_PreviousMean;
bool s_PreviousButton[2] = {false, false};
}  // namespace

void ResetMouseEmulation()
{
    s_PreviousActiveCount = 0;
    s_PreviousMean = Vector2f();
    s_PreviousButton[0] = s_PreviousButton[1] = false;
}

namespace
{
// An event at the mouse position; `tapCount` is the largest tap count of the frame's active touches.
void CaptureMouseEventWithTapCount(InputEvent& event, int tapCount)
{
    event.Init();
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const Vector2f mouse = input->GetMousePosition();
    event.mousePosition = Vector2f(mouse.x, static_cast<float>(iphone::GetScreenHeight()) - mouse.y);
    event.delta = input->GetMouseDelta();
    event.pressure = 1.0f;
    event.clickCount = 1;
    event.clickCount = std::max(event.clickCount, tapCount);
}

void SendMouseDownUpEvent(int button, bool pressed, int tapCount)
{
    InputEvent event;
    CaptureMouseEventWithTapCount(event, tapCount);
    event.button = button;
    event.type = pressed ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    GetGUIEventManager().QueueEvent(event);
    if (pressed)
        return;
    // A release far away, so no control stays hovered once the finger is gone.
    InputEvent away;
    away.type = InputEvent::kMouseUp;
    away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
    GetGUIEventManager().QueueEvent(away);
}

void QueueMouseEvents(bool button0, bool button1, int tapCount)
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const Vector2f d = input->GetMouseDelta();
    const Vector2f s = input->GetMouseScroll();
    const double moved = double(d.x) * d.x + double(d.y) * d.y + double(s.x) * s.x + double(s.y) * s.y;
    if (moved > 1e-6)
    {
        InputEvent event;
        CaptureMouseEventWithTapCount(event, tapCount);
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        // The drag test uses the button states the GUI was last told about.
        if (button0 && s_PreviousButton[0])
            event.type = InputEvent::kMouseDrag;
        if (button1 && s_PreviousButton[1])
        {
            event.type = InputEvent::kMouseDrag;
            event.button = 1;
        }
        GetGUIEventManager().QueueEvent(event);
    }
    const bool now[2] = {button0, button1};
    for (int b = 0; b < 2; ++b)
        if (now[b] != s_PreviousButton[b])
        {
            SendMouseDownUpEvent(b, now[b], tapCount);
            s_PreviousButton[b] = now[b];
        }
}

int ActiveTapCount()
{
    return GetMaxTapCount(GetActiveTouchCount());
}
}  // namespace

void SimulateMouseInput()
{
    // One pass over the snapshot for the finger count, the mean position and the events' tap count.
    TouchSnapshotSummary touches;
    SummarizeTouches(touches);
    SimulateMouseInput(touches);
}

void SimulateMouseInput(const TouchSnapshotSummary& touches)
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const unsigned active = touches.activeCount;
    bool pressed[3];
    for (unsigned i = 0; i < 3; ++i)
    {
        pressed[i] = i < active;
        if (!input->GetSimulateMouseWithTouches())
            continue;
        if (i < active)
            input->SetKeyState(kMouseButtonKeyBase + static_cast<int>(i), true);
        else if (i < s_PreviousActiveCount)
            input->SetKeyState(kMouseButtonKeyBase + static_cast<int>(i), false);
    }
    s_PreviousActiveCount = active;

    const unsigned count = touches.frameTouchCount;
    if (count > 0)
    {
        const Vector2f sum = touches.positionSum;
        const float scale = 1.0f / static_cast<float>(count);
        const Vector2f mean(sum.x * scale, sum.y * scale);
        input->SetMousePosition(mean);
        input->SetMouseDelta(Vector2f(mean.x - s_PreviousMean.x, mean.y - s_PreviousMean.y));
        input->SetMouseScroll(Vector2f());
        s_PreviousMean = mean;
    }
    QueueMouseEvents(pressed[0], pressed[1], touches.maxTapCountOfActive);
}

void SimulateInputEvents(bool button0, bool button1, bool)
{
    QueueMouseEvents(button0, button1, ActiveTapCount());
}

void GenerateAndSendInputDownUpEvent(int button, bool pressed)
{
    SendMouseDownUpEvent(button, pressed, ActiveTapCount());
}

void CaptureEventMousePosition(InputEvent& event)
{
    CaptureMouseEventWithTapCount(event, ActiveTapCount());
}

// Mouse emulation: the touches of the frame drive the mouse buttons (one per active finger, up to
// three) and the mouse position (the mean of the frame's touches).
#include "Runtime/Input/MouseEmulation.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchTable.h"

namespace
{
unsigned s_PreviousActiveCount = 0;
Vector2f s_PreviousMean;
}  // namespace

void ResetMouseEmulation()
{
    s_PreviousActiveCount = 0;
    s_PreviousMean = Vector2f();
}

void SimulateMouseInput()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const unsigned active = GetActiveTouchCount();
    for (unsigned i = 0; i < 3; ++i)
    {
        if (!input->GetSimulateMouseWithTouches())
            break;
        if (i < active)
            input->SetKeyState(kMouseButtonKeyBase + static_cast<int>(i), true);
        else if (i < s_PreviousActiveCount)
            input->SetKeyState(kMouseButtonKeyBase + static_cast<int>(i), false);
    }
    s_PreviousActiveCount = active;

    const unsigned count = GetTouchCount();
    if (count == 0)
        return;
    Vector2f sum;
    Touch touch;
    for (unsigned i = 0; i < count; ++i)
        if (GetTouch(i, touch))
        {
            sum.x += touch.position.x;
            sum.y += touch.position.y;
        }
    const float scale = 1.0f / static_cast<float>(count);
    const Vector2f mean(sum.x * scale, sum.y * scale);
    input->SetMousePosition(mean);
    input->SetMouseDelta(Vector2f(mean.x - s_PreviousMean.x, mean.y - s_PreviousMean.y));
    input->SetMouseScroll(Vector2f());
    s_PreviousMean = mean;
}

// The controller-to-joystick mapping: button numbers follow the engine's joystick layout.
#include "Classes/Sensors/GameControllerMapping.h"

namespace
{
// Translates controller states into axis values and named keys for a sink. Each button is reported
// under two names: button 14 on the first controller sets both "joystick 1 button 14" and
// "joystick button 14". Pause is the exception to reading the state directly, as PausePressed
// records it between updates and Update consumes it.
void ReportButton(const JoystickSink& sink, int joystick, int button, bool pressed)
{
    sink.setKey("joystick " + std::to_string(joystick) + " button " + std::to_string(button), pressed);
    sink.setKey("joystick button " + std::to_string(button), pressed);
}
} // namespace

void GameControllerMapping::PausePressed(int index)
{
    if (index >= 0 && index < 4)
        m_Paused[index] = !m_Paused[index];
}

void GameControllerMapping::Update(const std::vector<GameControllerState>& controllers, const JoystickSink& sink)
{
    for (size_t i = 0; i < controllers.size(); ++i)
    {
        const GameControllerState& c = controllers[i];
        // Joystick names count from 1, while m_Paused is indexed from 0.
        const int n = int(i) + 1;
        if (c.extended)
        {
            sink.setAxis(n, 0, c.leftX);
            // Vertical axes change sign, so a stick value of 1.0 is sent as -1.0.
            sink.setAxis(n, 1, -c.leftY);
            sink.setAxis(n, 2, c.rightX);
            sink.setAxis(n, 3, -c.rightY);
        }
        else
        {
            // Without the extended layout the pad drives axes 0 and 1; axes 2 and 3 and buttons 10
            // and 11 are not sent at all.
            sink.setAxis(n, 0, c.padX);
            sink.setAxis(n, 1, -c.padY);
        }
        ReportButton(sink, n, 4, c.up);
        ReportButton(sink, n, 5, c.right);
        ReportButton(sink, n, 6, c.down);
        ReportButton(sink, n, 7, c.left);
        ReportButton(sink, n, 14, c.a);
        ReportButton(sink, n, 13, c.b);
        ReportButton(sink, n, 12, c.y);
        ReportButton(sink, n, 15, c.x);
        ReportButton(sink, n, 8, c.leftShoulder);
        ReportButton(sink, n, 9, c.rightShoulder);
        if (c.extended)
        {
            ReportButton(sink, n, 10, c.leftTrigger);
            ReportButton(sink, n, 11, c.rightTrigger);
        }
        // The list may hold more than four controllers, but only the first four have a pause flag.
        const bool paused = i < 4 && m_Paused[i];
        ReportButton(sink, n, 0, paused);
        // Clearing the flag after the report makes a pause last one update; the next one reports
        // button 0 as released.
        if (i < 4)
            m_Paused[i] = false;
    }
}

// Game controllers as joysticks: each connected controller's sticks, pad and buttons become joystick
// axes and named joystick buttons every frame; its pause (start) button is reported as button 0 for
// one frame per press.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One controller's state as the platform reads it.
struct GameControllerState
{
    bool extended = true; // extended gamepad profile; else the basic one (no sticks or triggers)
    float leftX = 0, leftY = 0, rightX = 0, rightY = 0;
    float padX = 0, padY = 0; // the d-pad as an axis pair (basic profile)
    bool up = false, right = false, down = false, left = false;
    bool a = false, b = false, x = false, y = false;
    bool leftShoulder = false, rightShoulder = false, leftTrigger = false, rightTrigger = false;
};

struct JoystickSink
{
    std::function<void(int joystick, int axis, float value)> setAxis;
    std::function<void(const std::string& keyName, bool pressed)> setKey;
};

class GameControllerMapping
{
public:
    // The pause button of the controller at `index`; only the first four have a pause flag.
    void PausePressed(int index);
    // Reports every controller (joystick number = index + 1) and clears the pause flags.
    void Update(const std::vector<GameControllerState>& controllers, const JoystickSink& sink);

private:
    bool m_Paused[4] = {false, false, false, false};
};

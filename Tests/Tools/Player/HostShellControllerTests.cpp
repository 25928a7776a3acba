// The player's game controllers: SDL's controllers (here virtual ones) read each frame into the engine's
// joystick axes and named joystick buttons, joining, leaving and pausing by their events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tools/Player/HostShell.h"
#include "Tools/Player/PlayerOptions.h"

namespace
{
class HostShellControllerTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        m_Input = Create<InputManager>();
        SetManagerPtrInContext(kInputManager, m_Input);
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER)) << SDL_GetError();
    }
    void TearDown() override
    {
        m_Shell.CloseControllers();
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i))
                SDL_JoystickDetachVirtual(i);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SetManagerPtrInContext(kInputManager, nullptr);
        DestroySingleObject(m_Input);
        ObjectModelFixture::TearDown();
    }

    // A virtual gamepad with every standard axis and button, joined as the window's event loop joins one;
    // its joystick, to move its controls.
    SDL_Joystick* Connect()
    {
        SDL_VirtualJoystickDesc pad;
        SDL_zero(pad);
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        pad.name = "test pad";
        const int index = SDL_JoystickAttachVirtualEx(&pad);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Event added;
        SDL_zero(added);
        added.type = SDL_CONTROLLERDEVICEADDED;
        added.cdevice.which = index;
        m_Shell.OnControllerEvent(added);
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    }
    void Send(Uint32 type, SDL_Joystick* joystick, Uint8 button = 0)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        if (type == SDL_CONTROLLERBUTTONDOWN)
        {
            event.cbutton.which = SDL_JoystickInstanceID(joystick);
            event.cbutton.button = button;
        }
        else
            event.cdevice.which = SDL_JoystickInstanceID(joystick);
        m_Shell.OnControllerEvent(event);
    }
    // One frame: the last frame's presses end, SDL reads the controllers, the shell reports them.
    void Frame()
    {
        m_Input->InputEndFrame();
        SDL_GameControllerUpdate();
        m_Shell.UpdateJoystickData();
    }
    bool Button(int joystick, int button) const
    {
        return m_Input->GetKey(StringToKey("joystick " + std::to_string(joystick) + " button " + std::to_string(button)));
    }

    InputManager* m_Input = nullptr;
    PlayerOptions m_Options;
    HeadlessDisplay m_Display{m_Options};
    HostShell m_Shell{m_Display, false};
};

TEST_F(HostShellControllerTest, SticksAreAxesAndPadFaceShoulderAndTriggerButtonsAreNamedButtons)
{
    SDL_Joystick* pad = Connect();
    ASSERT_NE(nullptr, pad);
    struct AxisCase
    {
        SDL_GameControllerAxis axis;
        Sint16 value;
        int engineAxis;
        float expected;
    };
    // Full left reads -1 (SDL's -32768 is a step past -32767); the sticks' y keeps SDL's sign: down is +1.
    const AxisCase axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, 0, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, 0, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, 0, 0.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, 1, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, 16384, 1, 16384 / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTX, -16384, 2, -16384 / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, 3, 1.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, 3, -1.0f},
    };
    for (const AxisCase& c : axes)
    {
        SDL_JoystickSetVirtualAxis(pad, c.axis, c.value);
        Frame();
        EXPECT_FLOAT_EQ(c.expected, m_Input->GetJoystickPosition(1, c.engineAxis)) << c.axis << " " << c.value;
        SDL_JoystickSetVirtualAxis(pad, c.axis, 0);
    }
    Frame();
    for (int axis = 0; axis < 4; ++axis)
        EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(1, axis)) << axis;

    struct ButtonCase
    {
        SDL_GameControllerButton button;
        int engineButton;
    };
    const ButtonCase buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 4},     {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 5},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 6},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 7},
        {SDL_CONTROLLER_BUTTON_A, 14},          {SDL_CONTROLLER_BUTTON_B, 13},
        {SDL_CONTROLLER_BUTTON_X, 15},          {SDL_CONTROLLER_BUTTON_Y, 12},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 8}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 9},
    };
    const int reported[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (const ButtonCase& c : buttons)
    {
        SDL_JoystickSetVirtualButton(pad, c.button, 1);
        Frame();
        for (int b : reported)
            EXPECT_EQ(b == c.engineButton, Button(1, b)) << "pressed " << c.button << ", button " << b;
        SDL_JoystickSetVirtualButton(pad, c.button, 0);
        Frame();
        EXPECT_FALSE(Button(1, c.engineButton)) << c.button;
    }

    // A trigger is a button once it is pulled past half way. SDL scales a trigger's full-range axis to
    // 0..32767: a raw 0 reads 16383, a raw 2 16384.
    struct TriggerCase
    {
        Sint16 raw;
        Sint16 read;
        bool pressed;
    };
    const TriggerCase pulls[] = {{-32768, 0, false}, {0, 16383, false}, {2, 16384, true}, {32767, 32767, true}};
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(pad));
    for (const TriggerCase& c : pulls)
    {
        for (SDL_GameControllerAxis trigger : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
        {
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
            SDL_JoystickSetVirtualAxis(pad, trigger, c.raw);
            Frame();
            ASSERT_EQ(c.read, SDL_GameControllerGetAxis(controller, trigger)) << c.raw;
            const bool left = trigger == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
            EXPECT_EQ(left && c.pressed, Button(1, 10)) << c.raw << " " << trigger;
            EXPECT_EQ(!left && c.pressed, Button(1, 11)) << c.raw << " " << trigger;
        }
    }
}

TEST_F(HostShellControllerTest, EachControllerIsItsOwnJoystickUntilItLeavesAndStartPausesForOneFrame)
{
    SDL_Joystick* first = Connect();
    SDL_Joystick* second = Connect();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, 1);
    Frame();
    EXPECT_FLOAT_EQ(1.0f, m_Input->GetJoystickPosition(1, 0));
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(2, 0));
    EXPECT_FALSE(Button(1, 14));
    EXPECT_TRUE(Button(2, 14));

    // Start on the second controller: its button 0 for the next frame only.
    Send(SDL_CONTROLLERBUTTONDOWN, second, SDL_CONTROLLER_BUTTON_START);
    Frame();
    EXPECT_FALSE(Button(1, 0));
    EXPECT_TRUE(Button(2, 0));
    Frame();
    EXPECT_FALSE(Button(2, 0));
    // Other buttons' events are read from the state each frame, not from their events.
    Send(SDL_CONTROLLERBUTTONDOWN, first, SDL_CONTROLLER_BUTTON_A);
    Frame();
    EXPECT_FALSE(Button(1, 0));
    EXPECT_FALSE(Button(1, 14));

    // The first leaves: the second is joystick 1 now; an unknown controller's leaving changes nothing.
    SDL_Event unknown;
    SDL_zero(unknown);
    unknown.type = SDL_CONTROLLERDEVICEREMOVED;
    unknown.cdevice.which = 9999;
    m_Shell.OnControllerEvent(unknown);
    Send(SDL_CONTROLLERDEVICEREMOVED, first);
    Frame();
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(1, 0));
    EXPECT_TRUE(Button(1, 14));
}
} // namespace

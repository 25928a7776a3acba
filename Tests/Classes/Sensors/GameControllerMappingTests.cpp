/*
 * Feeds controller states to GameControllerMapping and checks the key names and axis values it
 * reports through a JoystickSink. Frame gathers the reports of one update in maps, so a missing
 * entry means never reported, while false means reported as released. A pause press is noted on
 * the mapping beforehand and used up by the next Update, so that test keeps one mapping across two
 * updates.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Sensors/GameControllerMapping.h"

namespace
{
// The last value reported for each key and axis in one frame.
struct Frame
{
    std::map<std::string, bool> keys;
    std::map<std::pair<int, int>, float> axes;
    // Both functions hold a pointer to this Frame, so the sink must not outlive it.
    JoystickSink Sink()
    {
        return {[this](int j, int axis, float v) { axes[{j, axis}] = v; },
            [this](const std::string& name, bool pressed) { keys[name] = pressed; }};
    }
};
} // namespace

TEST(GameControllerMapping, ButtonsAreReportedUnderBothNamesAndSticksFlipY)
{
    GameControllerMapping mapping;
    GameControllerState pad;
    pad.a = true;
    pad.leftX = 0.5f;
    pad.leftY = 0.25f;
    pad.rightTrigger = true;
    Frame frame;
    // Numbers in the reports start at 1: the idle state at index 0 is joystick 1, and pad is
    // joystick 2.
    mapping.Update({GameControllerState(), pad}, frame.Sink());

    EXPECT_TRUE(frame.keys.at("joystick 2 button 14"));
    // The name without a joystick number is shared, and reads as pressed although joystick 1 has
    // the button up.
    EXPECT_TRUE(frame.keys.at("joystick button 14"));
    EXPECT_TRUE(frame.keys.at("joystick 2 button 11"));
    EXPECT_FALSE(frame.keys.at("joystick 1 button 14"));
    EXPECT_EQ(0.5f, (frame.axes.at({2, 0})));
    EXPECT_EQ(-0.25f, (frame.axes.at({2, 1})));

    GameControllerState basic;
    // A controller that is not extended reports its pad on the first two axes, with y flipped from
    // 1 to -1, and has no entry for axis 2 or button 10.
    basic.extended = false;
    basic.padY = 1.0f;
    Frame second;
    mapping.Update({basic}, second.Sink());
    EXPECT_EQ(-1.0f, (second.axes.at({1, 1})));
    EXPECT_EQ(0u, second.axes.count({1, 2}));
    EXPECT_EQ(0u, second.keys.count("joystick 1 button 10"));
}

TEST(GameControllerMapping, PauseIsButtonZeroForOneFrameAndOnlyForTheFirstFour)
{
    GameControllerMapping mapping;
    const std::vector<GameControllerState> five(5);
    mapping.PausePressed(0);
    // Index 4 is the fifth controller, whose press is dropped: its button 0 is reported, but as
    // released.
    mapping.PausePressed(4);
    Frame first;
    mapping.Update(five, first.Sink());
    EXPECT_TRUE(first.keys.at("joystick 1 button 0"));
    EXPECT_FALSE(first.keys.at("joystick 5 button 0"));

    Frame next;
    mapping.Update(five, next.Sink());
    EXPECT_FALSE(next.keys.at("joystick 1 button 0"));
}

// A controller at rest presses nothing; each button, pressed alone, presses its own number only.
TEST(GameControllerMapping, EachButtonPressesItsOwnNumberAndARestingControllerNone)
{
    const struct
    {
        bool GameControllerState::*button;
        int number; // -1: none
    } cases[] = {
        {nullptr, -1},
        {&GameControllerState::up, 4},
        {&GameControllerState::right, 5},
        {&GameControllerState::down, 6},
        {&GameControllerState::left, 7},
        {&GameControllerState::leftShoulder, 8},
        {&GameControllerState::rightShoulder, 9},
        {&GameControllerState::leftTrigger, 10},
        {&GameControllerState::rightTrigger, 11},
        {&GameControllerState::y, 12},
        {&GameControllerState::b, 13},
        {&GameControllerState::a, 14},
        {&GameControllerState::x, 15},
    };
    for (const auto& c : cases)
    {
        // A new mapping and state for each case, so no press carries over.
        GameControllerMapping mapping;
        GameControllerState pad;
        if (c.button != nullptr)
            pad.*c.button = true;
        Frame frame;
        mapping.Update({pad}, frame.Sink());
        for (int n = 0; n <= 15; ++n)
        {
            const auto key = frame.keys.find("joystick 1 button " + std::to_string(n));
            // A button that is not reported counts as not pressed, so the numbers no button uses
            // can be checked too.
            const bool pressed = key != frame.keys.end() && key->second;
            EXPECT_EQ(n == c.number, pressed) << "button " << n << " with " << c.number << " pressed";
        }
    }
}

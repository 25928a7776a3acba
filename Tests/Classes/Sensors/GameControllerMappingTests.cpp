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
    mapping.Update({GameControllerState(), pad}, frame.Sink());

    EXPECT_TRUE(frame.keys.at("joystick 2 button 14"));
    EXPECT_TRUE(frame.keys.at("joystick button 14"));
    EXPECT_TRUE(frame.keys.at("joystick 2 button 11"));
    EXPECT_FALSE(frame.keys.at("joystick 1 button 14"));
    EXPECT_EQ(0.5f, (frame.axes.at({2, 0})));
    EXPECT_EQ(-0.25f, (frame.axes.at({2, 1})));

    GameControllerState basic;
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
    mapping.PausePressed(4);
    Frame first;
    mapping.Update(five, first.Sink());
    EXPECT_TRUE(first.keys.at("joystick 1 button 0"));
    EXPECT_FALSE(first.keys.at("joystick 5 button 0"));

    Frame next;
    mapping.Update(five, next.Sink());
    EXPECT_FALSE(next.keys.at("joystick 1 button 0"));
}

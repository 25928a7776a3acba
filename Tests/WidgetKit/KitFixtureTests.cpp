// The kit fixture itself: frames advance the engine's frame count through Update and LateUpdate, a
// scripted touch reaches the input API in the next frame, and the screen size is what the kit reads.
#include <gtest/gtest.h>

#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace
{
class KitFixtureTest : public KitFixture {};

TEST_F(KitFixtureTest, FramesTouchesAndScreen)
{
    NewObject("Listener")->AddComponent<kittest::MessageRecorder>();
    const int32_t frame = api::Time::get_frameCount();
    Step(2);
    EXPECT_EQ(frame + 2, api::Time::get_frameCount());
    EXPECT_EQ((std::vector<std::string>{"Listener:Start"}), TakeMessages());

    Touch(kUITouchPhaseBegan, 100, 40);
    Step();
    ASSERT_EQ(1, api::Input::get_touchCount());
    EXPECT_FLOAT_EQ(100.0f, api::Input::GetTouch(0).get_position().x);
    EXPECT_FLOAT_EQ(600.0f, api::Input::GetTouch(0).get_position().y); // from the bottom of 640

    SetScreenSize(2048, 1536);
    EXPECT_EQ(api::Vector2(2048, 1536), kit::ZUDATools::get_screenSize());
}
} // namespace

// The player's displays: the main display's rendering resolution, asked for by a script.
#include <gtest/gtest.h>

#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Tests/Runtime/UI/CanvasFixture.h"
#include "Tools/Player/ShellDisplay.h"

namespace
{
using PlayerDisplaysTest = CanvasFixture;

// A resolution of some size is asked of the screen; one without width or height leaves the one there was.
TEST_F(PlayerDisplaysTest, TheMainDisplayTakesOnlyARenderingResolutionOfSomeSize)
{
    PlayerDisplays displays;
    struct Case
    {
        int width, height;
        bool taken;
    };
    const Case cases[] = {{320, 480, true}, {320, 0, false}, {0, 480, false}, {-320, 480, false}, {320, -1, false}};
    for (const Case& c : cases)
    {
        g_ViewInfo.requestedRenderingWidth = 100;
        g_ViewInfo.requestedRenderingHeight = 200;
        displays.RequestRenderingResolution(c.width, c.height);
        EXPECT_EQ(g_ViewInfo.requestedRenderingWidth, c.taken ? c.width : 100) << c.width << "x" << c.height;
        EXPECT_EQ(g_ViewInfo.requestedRenderingHeight, c.taken ? c.height : 200) << c.width << "x" << c.height;
    }
}
} // namespace

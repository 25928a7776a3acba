// The window's size and place on the display: the largest of the view's shape that fits with its frame,
// wholly on the display's usable area, left where it is while it lies there.
#include <gtest/gtest.h>

#include "Tools/Player/ShellWindow.h"

namespace
{
TEST(ShellWindowTest, TheWindowFitsTheUsableAreaAndLiesWhollyOnIt)
{
    struct Case
    {
        const char* what;
        int width, height;
        WindowArea usable, current;
        WindowBorders borders;
        WindowArea placed;
    };
    const Case cases[] = {
        // Created centred for its full height: 56 rows above the display's top.
        {"too tall, off the top", 640, 1136, {0, 0, 1280, 1024}, {320, -56}, {}, {352, 0, 576, 1024}},
        {"fits where it is", 320, 568, {0, 0, 1280, 1024}, {100, 100}, {}, {100, 100, 320, 568}},
        {"fits but hangs off the right", 320, 568, {0, 0, 1280, 1024}, {1100, 100}, {}, {480, 228, 320, 568}},
        {"a title bar takes room", 640, 1136, {0, 0, 1280, 1024}, {0, 0}, {30, 0, 0, 0}, {360, 30, 560, 994}},
        {"a panel takes the top", 320, 568, {0, 40, 1920, 1040}, {0, 0}, {}, {800, 276, 320, 568}},
        {"wider than the display", 2048, 1536, {0, 0, 1280, 1024}, {0, 0}, {}, {0, 0, 1280, 960}},
        {"a second display to the right", 320, 568, {1280, 0, 1024, 768}, {1300, 10}, {}, {1300, 10, 320, 568}},
    };
    for (const Case& c : cases)
    {
        const WindowPlace place = PlaceWindow(c.width, c.height, c.usable, c.current, c.borders);
        EXPECT_EQ(c.placed.x, place.area.x) << c.what;
        EXPECT_EQ(c.placed.y, place.area.y) << c.what;
        EXPECT_EQ(c.placed.w, place.area.w) << c.what;
        EXPECT_EQ(c.placed.h, place.area.h) << c.what;
        // Wholly on the usable area, frame included.
        EXPECT_GE(place.area.x - c.borders.left, c.usable.x) << c.what;
        EXPECT_GE(place.area.y - c.borders.top, c.usable.y) << c.what;
        EXPECT_LE(place.area.x + place.area.w + c.borders.right, c.usable.x + c.usable.w) << c.what;
        EXPECT_LE(place.area.y + place.area.h + c.borders.bottom, c.usable.y + c.usable.h) << c.what;
    }
}
} // namespace

// Launch image names per device, screen, OS version and orientation.
#include <gtest/gtest.h>

#include "Classes/UI/SplashScreen.h"

TEST(SplashScreen, LaunchImageNames)
{
    struct Case
    {
        LaunchImageQuery query;
        const char* name;
    };
    const Case cases[] = {
        {{true, 7.1f, 320, 568, 2, 1, true, false}, "LaunchImage-700-568h@2x"},
        {{true, 8.1f, 375, 667, 3, 1, true, false}, "LaunchImage-800-667h@2x"},
        {{true, 8.1f, 375, 667, 2, 1, true, false}, "LaunchImage-800-667h@2x"},
        {{true, 8.1f, 736, 414, 3, 3, true, true}, "LaunchImage-800-Landscape-736h@3x"},
        {{true, 8.1f, 414, 736, 3, 3, true, false}, "LaunchImage-800-Portrait-736h@3x"},
        {{false, 7.1f, 768, 1024, 2, 1, true, true}, "LaunchImage-700-Portrait@2x~ipad"},
        {{false, 6.1f, 1024, 768, 1, 4, false, true}, "LaunchImage-Landscape~ipad"},
        {{false, 8.1f, 768, 1024, 3, 1, true, false}, "LaunchImage-700-Portrait@2x~ipad"},
        // Not 736 points: no orientation suffix whatever the orientation.
        {{true, 6.0f, 320, 480, 2, 3, true, true}, "LaunchImage@2x"},
        {{true, 6.0f, 320, 480, 1, 1, true, false}, "LaunchImage"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, LaunchImageName(c.query));
    }
}

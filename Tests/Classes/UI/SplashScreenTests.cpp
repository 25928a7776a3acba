// Launch image names per device, screen, OS version and orientation.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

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

TEST(SplashScreen, AMissingOrUndecodableLaunchImageLeavesTheViewEmptyWithOneLine)
{
    const std::string folder = ::testing::TempDir();
    const unsigned char good[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 0, 2, 0x80, 0, 0, 4, 0x70, 8, 2, 0, 0, 0};
    std::ofstream(folder + "/LaunchImage-good.png", std::ios::binary).write(reinterpret_cast<const char*>(good), sizeof(good));
    std::ofstream(folder + "/LaunchImage-bad.png", std::ios::binary) << "not a picture at all, just text";
    unsigned char huge[sizeof(good)];
    std::copy(good, good + sizeof(good), huge);
    huge[16] = 0x7F;
    std::ofstream(folder + "/LaunchImage-huge.png", std::ios::binary).write(reinterpret_cast<const char*>(huge), sizeof(huge));

    const SplashImage image = LoadLaunchImage(folder, "LaunchImage-good");
    EXPECT_TRUE(image.loaded);
    EXPECT_EQ(640, image.width);
    EXPECT_EQ(1136, image.height);
    for (const char* name : {"LaunchImage-missing", "LaunchImage-bad", "LaunchImage-huge"})
    {
        ::testing::internal::CaptureStderr();
        const SplashImage empty = LoadLaunchImage(folder, name);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(empty.loaded) << name;
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
        EXPECT_NE(std::string::npos, err.find(name)) << err;
    }
    for (const char* name : {"good", "bad", "huge"})
        std::remove((folder + "/LaunchImage-" + name + ".png").c_str());
}

// Launch image names per device, screen, OS version and orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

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
    // A real image from an independent encoder, and a header alone (a file cut short).
    ASSERT_EQ(0, std::system(("convert -size 6x4 xc:'#ff0000' PNG32:'" + folder + "/LaunchImage-good.png'").c_str()));
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 2, 0x80, 0, 0, 4, 0x70, 8, 2, 0, 0, 0};
    std::ofstream(folder + "/LaunchImage-truncated.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(header), sizeof(header));
    std::ofstream(folder + "/LaunchImage-bad.png", std::ios::binary) << "not a picture at all, just text";
    unsigned char huge[sizeof(header)];
    std::copy(header, header + sizeof(header), huge);
    huge[16] = 0x7F;
    std::ofstream(folder + "/LaunchImage-huge.png", std::ios::binary).write(reinterpret_cast<const char*>(huge), sizeof(huge));

    const SplashImage image = LoadLaunchImage(folder, "LaunchImage-good");
    EXPECT_TRUE(image.loaded);
    EXPECT_EQ(6, image.width);
    EXPECT_EQ(4, image.height);
    ASSERT_EQ(96u, image.rgba.size());
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), std::vector<uint8_t>(image.rgba.begin(), image.rgba.begin() + 4));
    for (const char* name : {"LaunchImage-missing", "LaunchImage-bad", "LaunchImage-huge", "LaunchImage-truncated"})
    {
        ::testing::internal::CaptureStderr();
        const SplashImage empty = LoadLaunchImage(folder, name);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(empty.loaded) << name;
        EXPECT_TRUE(empty.rgba.empty()) << name;
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
        EXPECT_NE(std::string::npos, err.find(name)) << err;
    }

    // Shown, the splash holds the image the query names, or the launch-screen file's; hidden, nothing.
    std::rename((folder + "/LaunchImage-good.png").c_str(), (folder + "/LaunchImage-700-568h@2x.png").c_str());
    LaunchImageQuery query;
    query.osVersion = 7.1f;
    ShowSplashScreen(folder, query, false);
    EXPECT_TRUE(GetSplashScreen().shown);
    EXPECT_EQ("LaunchImage-700-568h@2x", GetSplashScreen().imageName);
    EXPECT_TRUE(GetSplashScreen().image.loaded);
    // The launch-screen file's picture is optional: its absence is not worth a line.
    ::testing::internal::CaptureStderr();
    ShowSplashScreen(folder, query, true);
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_EQ("LaunchScreen", GetSplashScreen().imageName);
    EXPECT_FALSE(GetSplashScreen().image.loaded);
    HideSplashScreen();
    EXPECT_FALSE(GetSplashScreen().shown);
    for (const char* name : {"700-568h@2x", "truncated", "bad", "huge"})
        std::remove((folder + "/LaunchImage-" + name + ".png").c_str());
}

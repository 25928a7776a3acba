// Launch image names per device, screen, OS version and orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Classes/UI/SplashScreen.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/InfoDictionary.h"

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
    // A folder of this process's own: test programs run side by side, and the test renames its files.
    const std::string folder = ::testing::TempDir() + "splash-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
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
    std::filesystem::remove_all(folder);
}

TEST(SplashScreen, ALaunchImageUpTo8192PixelsASideLoadsAndOneLargerOrEmptyIsRefusedUnread)
{
    const std::string folder = ::testing::TempDir() + "splash-sides-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    struct Case
    {
        int width, height;
        bool loaded;
    };
    // The decoder itself would take 8193 pixels; the launch image's own limit refuses them before it.
    const Case cases[] = {{8192, 1, true}, {1, 8192, true}, {8193, 1, false}, {1, 8193, false}};
    for (const Case& c : cases)
    {
        const std::string name = "LaunchImage-" + std::to_string(c.width) + "x" + std::to_string(c.height);
        ASSERT_EQ(0, std::system(("convert -size " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  " xc:'#00ff00' PNG32:'" + folder + "/" + name + ".png'")
                                     .c_str()));
        ::testing::internal::CaptureStderr();
        const SplashImage image = LoadLaunchImage(folder, name);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.loaded, image.loaded) << name << ": " << err;
        EXPECT_EQ(c.loaded ? c.width : 0, image.width) << name;
        EXPECT_EQ(c.loaded ? size_t(c.width) * size_t(c.height) * 4 : 0u, image.rgba.size()) << name;
        EXPECT_EQ(c.loaded ? "" : "Splash: the launch image '" + folder + "/" + name +
                                      ".png' cannot be decoded; the splash stays empty\n",
                  err);
    }
    // A header of no width or no height is refused by the same check, before the decoder names its own reason.
    for (int side : {16, 20})
    {
        unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 0, 0, 4, 0, 0, 0, 4, 8, 6, 0, 0, 0};
        header[side + 3] = 0;
        const std::string name = "LaunchImage-empty" + std::to_string(side);
        std::ofstream(folder + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(header), sizeof(header));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadLaunchImage(folder, name).loaded);
        EXPECT_EQ("Splash: the launch image '" + folder + "/" + name + ".png' cannot be decoded; the splash stays empty\n",
                  ::testing::internal::GetCapturedStderr());
    }
    std::filesystem::remove_all(folder);
}

// The splash's controller: the orientations it supports after the creation rules, the orientation it
// stands in, the image it picks and how its view is turned in the window.
TEST(SplashScreen, TheControllerNarrowsItsOrientationsAndTurnsTheViewAsCreated)
{
    const int all = 2 | 4 | 8 | 16;
    const struct
    {
        const char* name;
        LaunchImageQuery query;
        bool launchScreenFile;
        int allowed;
        int mask;
        int interface;
        const char* image;
        ViewTransform transform;
        float width, height;
    } cases[] = {
        // A phone that is not 736 points keeps the portrait family and stands in portrait.
        {"phone held landscape", {true, 8.1f, 320, 568, 2, 3, true, true}, false, all, 6, 1, "LaunchImage-700-568h@2x",
         {}, 320, 568},
        // Landscape only: the portrait launch image stands a quarter turn back in the landscape interface.
        {"landscape-only phone", {true, 8.1f, 320, 568, 2, 3, false, true}, false, 8 | 16, 24, 3,
         "LaunchImage-700-568h@2x", {0, -1, 1, 0}, 320, 568},
        // A landscape-only launch-screen file drops landscape left and stands in landscape left.
        {"landscape-only launch screen", {true, 8.1f, 320, 568, 2, 1, false, true}, true, 8 | 16, 8, 3, "LaunchScreen",
         {}, 568, 320},
        // A 736-point phone rotates: the image of the interface orientation, nothing turned.
        {"rotating phone", {true, 8.1f, 414, 736, 3, 4, true, true}, false, all, all, 4,
         "LaunchImage-800-Landscape-736h@3x", {}, 736, 414},
        // Nothing allowed: portrait stands in.
        {"nothing allowed", {true, 8.1f, 320, 568, 2, 3, false, false}, false, 0, 2, 1, "LaunchImage-700-568h@2x", {},
         320, 568},
    };
    // A folder of this process's own: test programs run side by side, and the test renames its files.
    const std::string folder = ::testing::TempDir() + "splash-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    for (const auto& c : cases)
    {
        ::testing::internal::CaptureStderr();
        ShowSplashScreen(folder + "/nowhere", c.query, c.launchScreenFile, c.allowed);
        ::testing::internal::GetCapturedStderr();
        const SplashScreenState& splash = GetSplashScreen();
        EXPECT_EQ(c.mask, SplashSupportedInterfaceOrientations()) << c.name;
        EXPECT_EQ(c.interface, splash.interfaceOrientation) << c.name;
        EXPECT_EQ(c.image, splash.imageName) << c.name;
        EXPECT_EQ(c.transform, splash.transform) << c.name;
        EXPECT_EQ(c.width, splash.boundsW) << c.name;
        EXPECT_EQ(c.height, splash.boundsH) << c.name;
    }

    // Rotation calls: the rotating splash picks the new orientation's image; the phone's stays portrait.
    ::testing::internal::CaptureStderr();
    ShowSplashScreen(folder + "/nowhere", {true, 8.1f, 414, 736, 3, 4, true, true}, false, all);
    SplashWillRotate(kVeltoPortrait);
    SplashDidRotate(kVeltoPortrait);
    EXPECT_EQ("LaunchImage-800-Portrait-736h@3x", GetSplashScreen().imageName);
    EXPECT_EQ((ViewTransform{}), GetSplashScreen().transform);
    ShowSplashScreen(folder + "/nowhere", {true, 8.1f, 320, 568, 2, 1, true, false}, false, all);
    SplashWillRotate(kVeltoPortraitUpsideDown);
    SplashDidRotate(kVeltoPortraitUpsideDown);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ("LaunchImage-700-568h@2x", GetSplashScreen().imageName);
    EXPECT_EQ((ViewTransform{-1, 0, 0, -1}), GetSplashScreen().transform) << "the picture stays as the device holds it";
    HideSplashScreen();
    EXPECT_EQ(0, SplashSupportedInterfaceOrientations());
}

// The window shows the image as the view's transform turns it: in a landscape-only phone's landscape
// interface the portrait launch image's top row runs down its left edge.
TEST(SplashScreen, TheWindowShowsTheImageTurnedWithItsView)
{
    const std::string folder = ::testing::TempDir() + "/turned-splash";
    std::system(("mkdir -p '" + folder + "'").c_str());
    // 2 x 3: the top row red then green, the rest blue.
    ASSERT_EQ(0, std::system(("convert -size 2x3 xc:'#0000ff' -fill '#ff0000' -draw 'point 0,0' -fill '#00ff00' "
                              "-draw 'point 1,0' PNG32:'" + folder + "/LaunchImage-700-568h@2x.png'")
                                 .c_str()));
    const auto pixel = [](const SplashImage& image, int x, int y) {
        const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    ShowSplashScreen(folder, {true, 8.1f, 320, 568, 2, 3, false, true}, false, 8 | 16);
    const SplashImage& drawn = GetSplashScreen().drawn;
    ASSERT_TRUE(drawn.loaded);
    ASSERT_EQ(3, drawn.width);
    ASSERT_EQ(2, drawn.height);
    // A quarter turn back (counterclockwise): the top row becomes the left column, read bottom to top.
    EXPECT_EQ(green, pixel(drawn, 0, 0));
    EXPECT_EQ(red, pixel(drawn, 0, 1));
    EXPECT_EQ(blue, pixel(drawn, 2, 0));
    // Landscape left only, a quarter turn clockwise: the top row becomes the right column, read top to bottom.
    ShowSplashScreen(folder, {true, 8.1f, 320, 568, 2, 3, false, true}, false, 16);
    ASSERT_EQ(3, GetSplashScreen().drawn.width);
    EXPECT_EQ(red, pixel(GetSplashScreen().drawn, 2, 0));
    EXPECT_EQ(green, pixel(GetSplashScreen().drawn, 2, 1));
    EXPECT_EQ(blue, pixel(GetSplashScreen().drawn, 0, 0));
    // Upright where the interface stands in portrait.
    ShowSplashScreen(folder, {true, 8.1f, 320, 568, 2, 1, true, false}, false, 2);
    EXPECT_EQ(2, GetSplashScreen().drawn.width);
    EXPECT_EQ(red, pixel(GetSplashScreen().drawn, 0, 0));
    // Upside down: a half turn.
    SplashDidRotate(kVeltoPortraitUpsideDown);
    EXPECT_EQ(blue, pixel(GetSplashScreen().drawn, 0, 0));
    EXPECT_EQ(red, pixel(GetSplashScreen().drawn, 1, 2));
    HideSplashScreen();
    std::system(("rm -rf '" + folder + "'").c_str());
}

// The bundle's supported orientations and launch storyboard, read from its Info.plist on the device's
// profile: each orientation name sets its own bit, a launch-screen file (OS 8 phones) keeps one landscape
// orientation, a phone that does not rotate keeps the portrait family, a tablet keeps them all.
TEST(SplashScreen, TheBundlesOrientationsAndLaunchStoryboardChooseTheSplashsOrientations)
{
    const char* portrait = "UIInterfaceOrientationPortrait";
    const char* upsideDown = "UIInterfaceOrientationPortraitUpsideDown";
    const char* right = "UIInterfaceOrientationLandscapeRight";
    const char* left = "UIInterfaceOrientationLandscapeLeft";
    ios::DeviceProfile pad;
    pad.idiom = ios::UserInterfaceIdiom::Pad;
    pad.pointsWidth = 768.0f;
    pad.pointsHeight = 1024.0f;
    ios::DeviceProfile oldPhone;
    oldPhone.systemVersion = "7.1";
    const struct
    {
        const char* name;
        std::vector<std::string> orientations;
        const char* storyboard;
        ios::DeviceProfile device;
        int held;
        int mask;
        int interface;
        bool landscapeOnlyLaunchScreen;
    } cases[] = {
        {"no list", {}, "", {}, 1, 6, 1, false},
        {"upside down only", {upsideDown}, "", {}, 1, 4, 2, false},
        {"landscape right only", {right}, "", {}, 1, 8, 3, false},
        {"landscape left only", {left}, "", {}, 1, 16, 4, false},
        {"an unknown name", {"UIInterfaceOrientationSideways"}, "", {}, 1, 2, 1, false},
        {"portrait and landscape on a phone", {portrait, left}, "", {}, 4, 2, 1, false},
        {"landscape with a launch screen", {right, left}, "LaunchScreen", {}, 4, 8, 3, true},
        {"landscape with another storyboard", {right, left}, "Main", {}, 4, 24, 4, false},
        {"landscape with a launch screen before OS 8", {right, left}, "LaunchScreen", oldPhone, 4, 24, 4, false},
        {"all four on a tablet", {portrait, upsideDown, right, left}, "", pad, 2, 30, 2, false},
    };
    ios::InfoDictionary& info = ios::GetMainBundleInfo();
    for (const auto& c : cases)
    {
        info.Clear();
        if (!c.orientations.empty())
            info.SetStringArray("UISupportedInterfaceOrientations", c.orientations);
        if (*c.storyboard != '\0')
            info.SetString("UILaunchStoryboardName", c.storyboard);
        ios::SetCurrentDeviceProfile(c.device);
        ::testing::internal::CaptureStderr();
        ShowSplashScreenForDevice(::testing::TempDir() + "no-such-bundle", c.held);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.mask, SplashSupportedInterfaceOrientations()) << c.name;
        EXPECT_EQ(c.interface, GetSplashScreen().interfaceOrientation) << c.name;
        EXPECT_EQ(c.landscapeOnlyLaunchScreen, GetSplashScreen().landscapeOnlyLaunchScreen) << c.name;
    }
    HideSplashScreen();
    info.Clear();
    ios::ResetCurrentDeviceProfile();
}

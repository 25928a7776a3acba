// Info.plist: a written dictionary reads back with its types, XML from elsewhere reads, and damaged
// input reads as empty with the reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Platform/iOS/InfoDictionary.h"

using namespace ios;

TEST(InfoDictionary, WrittenValuesReadBackWithTheirTypes)
{
    InfoDictionary info;
    info.SetBool("UIStatusBarHidden", false);
    info.SetInteger("Velto_LoadingActivityIndicatorStyle", -1);
    info.SetString("UILaunchStoryboardName", "LaunchScreen");
    info.SetStringArray("UISupportedInterfaceOrientations",
                        {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"});
    InfoDictionary back;
    std::string error;
    ASSERT_TRUE(back.Parse(info.ToXML(), &error)) << error;
    EXPECT_EQ(4u, back.Size());
    EXPECT_FALSE(back.GetBool("UIStatusBarHidden", true));
    EXPECT_EQ(-1, back.GetInteger("Velto_LoadingActivityIndicatorStyle", 7));
    EXPECT_EQ("LaunchScreen", back.GetString("UILaunchStoryboardName"));
    EXPECT_EQ((std::vector<std::string>{"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"}),
              back.GetStringArray("UISupportedInterfaceOrientations"));
    // Absent keys and keys of another type answer the fallback.
    EXPECT_TRUE(back.GetBool("UILaunchStoryboardName", true));
    EXPECT_EQ(5, back.GetInteger("Missing", 5));
    EXPECT_EQ("", back.GetString("UIStatusBarHidden"));
}

TEST(InfoDictionary, ReadsXMLWrittenByHand)
{
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\"><dict>"
        "<key>CFBundleIdentifier</key><string>com.example.sample</string>"
        "<key>UIStatusBarHidden</key><true/>"
        "<key>Velto_LoadingActivityIndicatorStyle</key><integer>2</integer>"
        "<key>Ignored</key><real>1.5</real>"
        "</dict></plist>\n";
    InfoDictionary info;
    std::string error;
    ASSERT_TRUE(info.Parse(xml, &error)) << error;
    EXPECT_EQ("com.example.sample", info.GetString("CFBundleIdentifier"));
    EXPECT_TRUE(info.GetBool("UIStatusBarHidden", false));
    EXPECT_EQ(2, info.GetInteger("Velto_LoadingActivityIndicatorStyle", -1));
    EXPECT_FALSE(info.Has("Ignored"));
}

TEST(InfoDictionary, DamagedInputReadsAsEmpty)
{
    const struct
    {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"", "not a property list"},
        {"not a plist at all", "not a property list"},
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>", "not a property list"},
        {"bplist00\x01\x02", "not a property list"},
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>",
         "the root is not a dictionary"},
    };
    for (const auto& c : cases)
    {
        InfoDictionary info;
        info.SetString("kept", "no");
        std::string error;
        EXPECT_FALSE(info.Parse(c.bytes, &error)) << c.bytes;
        EXPECT_EQ(c.reason, error) << c.bytes;
        EXPECT_EQ(0u, info.Size()) << c.bytes;
    }
}

TEST(InfoDictionary, AMissingFileIsEmptyAndADamagedOneIsLogged)
{
    const std::string folder = testing::TempDir();
    const std::string path = folder + "/info-dictionary-test.plist";
    std::remove(path.c_str());
    InfoDictionary info;
    EXPECT_TRUE(info.Load(path));
    EXPECT_EQ(0u, info.Size());
    std::ofstream(path, std::ios::binary) << "<plist><dict><key>";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(info.Load(path));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("info-dictionary-test.plist")) << err;
    EXPECT_NE(std::string::npos, err.find("read as empty")) << err;
    info.SetString("UILaunchStoryboardName", "LaunchScreen");
    std::string error;
    ASSERT_TRUE(info.Save(path, &error)) << error;
    InfoDictionary back;
    EXPECT_TRUE(back.Load(path));
    EXPECT_EQ("LaunchScreen", back.GetString("UILaunchStoryboardName"));
    std::remove(path.c_str());
}

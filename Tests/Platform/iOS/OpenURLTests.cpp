#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/iOS/DeviceServices.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The web and the store always open; another scheme only where an installed application claims it, named
// in any case; text without a scheme never.
TEST(OpenURL, CanOpenTheWebTheStoreAndInstalledSchemesOnly)
{
    ios::SetInstalledURLSchemes({"FBapp"});
    const struct
    {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://example.com", true}, {"HTTPS://example.com", true}, {"itms-apps://itunes.apple.com/app/id1", true},
        {"fbapp://profile", true},    {"FbApp:", true},              {"mailto:someone@example.com", false},
        {"fb://profile", false},      {"://nothing", false},         {"example.com", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.opens, ios::CanOpenURL(c.url)) << c.url;
    ios::SetInstalledURLSchemes({});
    EXPECT_FALSE(ios::CanOpenURL("fbapp://profile"));
}

TEST(OpenURL, RecordsHttpAndHttpsInTheListAndTheHomeLogAndDropsTheRest)
{
    const TemporaryFolder scratch;
    const std::filesystem::path home = std::filesystem::path(scratch.Path()) / "open-url-home";
    std::filesystem::create_directories(home);
    const std::string savedHome = GetApplicationHomeFolder();
    SetApplicationHomeFolder(home.string());
    ios::ClearOpenedURLs();
    LogCapture log;

    EXPECT_TRUE(ios::OpenURL("https://example.com/a?b=1"));
    EXPECT_TRUE(ios::OpenURL("http://example.com/x\nforged"));
    EXPECT_FALSE(ios::OpenURL("mailto:someone@example.com"));
    EXPECT_FALSE(ios::OpenURL("file:///etc/passwd"));

    EXPECT_EQ(2u, ios::GetOpenedURLs().size());
    EXPECT_TRUE(log.Contains("OpenURL: https://example.com/a?b=1"));
    EXPECT_TRUE(log.Contains("OpenURL: dropped 'mailto:someone@example.com'"));
    std::ifstream file(home / "opened-urls.log");
    std::string first, second, third;
    std::getline(file, first);
    std::getline(file, second);
    EXPECT_EQ("https://example.com/a?b=1", first);
    EXPECT_EQ("http://example.com/x forged", second);
    EXPECT_FALSE(std::getline(file, third));

    ios::ClearOpenedURLs();
    SetApplicationHomeFolder(savedHome);
}
} // namespace

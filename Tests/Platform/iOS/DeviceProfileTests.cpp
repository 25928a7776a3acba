#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/DeviceServices.h"
#include "Platform/iOS/Digest.h"

#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/OutputFolder.h"

using namespace ios;

TEST(DeviceProfile, DefaultIsAnIPhone5On81)
{
    const DeviceProfile p = GetBuiltinDeviceProfiles().front();
    EXPECT_EQ("iPhone5,2", p.model);
    EXPECT_EQ("8.1", p.systemVersion);
    EXPECT_EQ(UserInterfaceIdiom::Phone, p.idiom);
    EXPECT_EQ(320.0f, p.pointsWidth);
    EXPECT_EQ(568.0f, p.pointsHeight);
    EXPECT_EQ(2.0f, p.scale);
    EXPECT_EQ(17u, FormatLinkLayerAddress(p.en0Address).size());
}

TEST(DeviceProfile, BuiltinsAreFoundByNameOrModelAndAreDistinct)
{
    DeviceProfile p;
    ASSERT_TRUE(FindDeviceProfile("ipadmini2", &p));
    EXPECT_EQ("iPad4,4", p.model);
    EXPECT_EQ(UserInterfaceIdiom::Pad, p.idiom);
    ASSERT_TRUE(FindDeviceProfile("iPhone7,1", &p));
    EXPECT_EQ("iphone6plus", p.name);
    EXPECT_EQ(3.0f, p.scale);
    EXPECT_FALSE(FindDeviceProfile("nokia3310", &p));

    const auto& all = GetBuiltinDeviceProfiles();
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
        {
            EXPECT_NE(all[i].name, all[j].name);
            EXPECT_NE(all[i].en0Address, all[j].en0Address) << all[i].name << " " << all[j].name;
        }
}

TEST(DeviceProfile, ProfileTextSetsFieldsOverABase)
{
    DeviceProfile p;
    std::string error;
    ASSERT_TRUE(ParseDeviceProfile("# a tablet\nbase: ipad2\nsystem-version: 6.1\n\npoints: 1024x768 # wide\n"
                                   "scale: 2\nkeyboard-height: 352\nen0: 0a:0B:0c:0d:0e:0f\n",
        &p, &error)) << error;
    EXPECT_EQ("iPad2,1", p.model);
    EXPECT_EQ("6.1", p.systemVersion);
    EXPECT_EQ(1024.0f, p.pointsWidth);
    EXPECT_EQ(768.0f, p.pointsHeight);
    EXPECT_EQ(2.0f, p.scale);
    EXPECT_EQ(352.0f, p.keyboardHeight);
    EXPECT_EQ("0A:0B:0C:0D:0E:0F", FormatLinkLayerAddress(p.en0Address));
}

TEST(DeviceProfile, BadProfileTextNamesTheLineAndChangesNothing)
{
    const struct
    {
        const char* text;
        const char* line;
    } cases[] = {
        {"colour: red\n", "line 1"},
        {"model iPhone5,1\n", "line 1"},
        {"model: iPhone5,1\nbase: ipad2\n", "line 2"}, // base only first
        {"base: nokia\n", "line 1"},
        {"\n\nidiom: watch\n", "line 3"},
        {"points: 320\n", "line 1"},
        {"points: -320x568\n", "line 1"},
        {"scale: nan\n", "line 1"},
        {"scale: 2x\n", "line 1"},
        {"keyboard-height: 1e30\n", "line 1"},
        {"en0: 00:11:22:33:44\n", "line 1"},
        {"en0: 00:11:22:33:44:zz\n", "line 1"},
        {"model:\n", "line 1"},
    };
    for (const auto& c : cases)
    {
        DeviceProfile p;
        std::string error;
        EXPECT_FALSE(ParseDeviceProfile(c.text, &p, &error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.line)) << c.text << " -> " << error;
        EXPECT_EQ("iPhone5,2", p.model) << c.text;
        EXPECT_EQ(320.0f, p.pointsWidth) << c.text;
    }
}

// A file that cannot be a profile is named with its cause; a large one is refused without being read in whole.
TEST(DeviceProfile, AMissingOrLargeFileIsNamedWithItsCause)
{
    DeviceProfile p;
    std::string error;
    EXPECT_FALSE(LoadDeviceProfileFile("/nonexistent/profile.txt", &p, &error));
    EXPECT_EQ("/nonexistent/profile.txt: cannot be read: No such file or directory", error);
    const TemporaryFolder scratch;
    const std::string large = scratch / "large profile.txt";
    // Sparse: two gigabytes that read in whole once took a gigabyte of memory, then "cannot be read".
    std::ofstream(large, std::ios::binary).seekp((2ll << 30) - 1).put('\n');
    EXPECT_FALSE(LoadDeviceProfileFile(large, &p, &error));
    EXPECT_EQ(large + ": too large for a device profile (more than 64 KiB)", error);
}

TEST(DeviceProfile, CurrentProfileIsSetAndReset)
{
    DeviceProfile p;
    ASSERT_TRUE(FindDeviceProfile("ipod5", &p));
    SetCurrentDeviceProfile(p);
    EXPECT_EQ("iPod5,1", GetCurrentDeviceProfile().model);
    ResetCurrentDeviceProfile();
    EXPECT_EQ("iPhone5,2", GetCurrentDeviceProfile().model);
}

TEST(Digest, MD5MatchesKnownDigestsAndMd5sum)
{
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", MD5Hex("", 0));
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", MD5Hex("abc", 3));

    // The same bytes through the system's md5sum.
    const std::string text = FormatLinkLayerAddress(GetBuiltinDeviceProfiles().front().en0Address);
    const TemporaryFolder scratch;
    const std::string path = scratch / "md5-input.txt";
    std::ofstream(path, std::ios::binary) << text;
    // Quoted: the scratch folder's name may hold characters the shell would read (">", a space).
    FILE* pipe = popen(("md5sum '" + path + "'").c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    char out[33] = {};
    const size_t read = fread(out, 1, 32, pipe);
    pclose(pipe);
    std::remove(path.c_str());
    ASSERT_EQ(32u, read);
    EXPECT_EQ(std::string(out), MD5Hex(text.data(), text.size()));
}

TEST(IdentifierForVendor, KeptInItsFolderAndRemadeWhenDamaged)
{
    std::string folder = testsupport::OutputFolder() + "/vendor-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    const std::string first = GetIdentifierForVendor(folder);
    ASSERT_EQ(36u, first.size());
    EXPECT_EQ('-', first[8]);
    EXPECT_EQ(first, GetIdentifierForVendor(folder));

    for (const char* damaged : {"", "not an identifier", "00000000-0000-0000-0000-000000000000"})
    {
        std::ofstream(folder + "/identifier-for-vendor", std::ios::binary | std::ios::trunc) << damaged;
        const std::string remade = GetIdentifierForVendor(folder);
        EXPECT_EQ(36u, remade.size()) << damaged;
        EXPECT_NE(damaged, remade);
        EXPECT_EQ(remade, GetIdentifierForVendor(folder));
    }
    EXPECT_EQ("", GetIdentifierForVendor(""));
    EXPECT_EQ("", GetIdentifierForVendor("/nonexistent/folder"));
    std::remove((folder + "/identifier-for-vendor").c_str());
    std::remove(folder.c_str());
}

/*
 * Checks what the player reports about its device: model, generation, density, system version,
 * language, identifier and idle timer. Most answers are derived from a current device profile, the
 * LANG variable or the home folder, and are then kept for the process. A test therefore changes
 * the source first and resets the caches second; without the reset it would read the earlier
 * answer. The fixture points the home folder at a temporary one and restores the shared state
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/iOS/Application.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/Digest.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/ScopedEnvironment.h"

namespace
{
// Each test picks its profile and environment; the kept answers and the process state go back after.
class DeviceInfo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The real home folder is saved before it is replaced; TearDown puts it back while the
        // temporary folder still exists, since members are destroyed later.
        m_Home = GetApplicationHomeFolder();
        SetApplicationHomeFolder(m_Folder.Path());
        ResetDeviceInfoCaches();
    }
    void TearDown() override
    {
        SetApplicationHomeFolder(m_Home);
        ios::ResetCurrentDeviceProfile();
        ios::Application::Shared().Reset();
        ResetDeviceInfoCaches();
    }
    // Makes a named profile current, optionally with another system version, and drops the kept
    // answers so the new profile is seen. A failed ASSERT returns only from this helper; the
    // calling test carries on.
    void UseProfile(const char* name, const char* version = nullptr)
    {
        ios::DeviceProfile p;
        ASSERT_TRUE(ios::FindDeviceProfile(name, &p));
        if (version)
            p.systemVersion = version;
        ios::SetCurrentDeviceProfile(p);
        ResetDeviceInfoCaches();
    }

    TemporaryFolder m_Folder;
    // LANG as the test found it comes back when the fixture goes.
    testsupport::ScopedEnvironmentVariable m_Lang{"LANG", std::getenv("LANG")};
    std::string m_Home;
};
} // namespace

TEST_F(DeviceInfo, GenerationAndDensityOfModels)
{
    // An unknown model of a known family still gets a density: "iPhone2,2" is kiPhoneUnknown with
    // 326. A name outside the families, such as "Pixel7" or an empty one, gives -1. The number
    // after the comma matters too: "iPad4,3" is kiPad5Gen at 264, but "iPad4,5" is kiPadMini2Gen
    // at 326.
    const struct
    {
        const char* model;
        int generation;
        int dpi;
    } cases[] = {
        {"iPhone2,1", kiPhone3GS, 163},      {"iPhone2,2", kiPhoneUnknown, 326}, {"iPhone3,3", kiPhone4, 326},
        {"iPhone5,2", kiPhone5, 326},        {"iPhone5,3", kiPhone5C, 326},      {"iPhone6,1", kiPhone5S, 326},
        {"iPhone7,2", kiPhone6, 326},        {"iPhone7,1", kiPhone6Plus, 401},   {"iPhone8,1", kiPhoneUnknown, 326},
        {"iPod1,1", kiPodTouch1Gen, 163},    {"iPod4,1", kiPodTouch4Gen, 326},   {"iPod5,1", kiPodTouch5Gen, 326},
        {"iPod7,1", kiPodTouchUnknown, 326}, {"iPad1,1", kiPad1Gen, 132},        {"iPad2,4", kiPad2Gen, 132},
        {"iPad2,5", kiPadMini1Gen, 163},     {"iPad3,3", kiPad3Gen, 264},        {"iPad3,4", kiPad4Gen, 264},
        {"iPad4,3", kiPad5Gen, 264},         {"iPad4,5", kiPadMini2Gen, 326},    {"iPad4,7", kiPadMini3Gen, 326},
        {"iPad5,1", kiPadUnknown, 264},      {"iPad5,3", kiPadAir2, 264},        {"Pixel7", kiPhoneGenerationUnknown, -1},
        {"", kiPhoneGenerationUnknown, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.generation, GetGenerationOfModel(c.model)) << c.model;
        // Density is looked up by generation, not by model, so a wrong generation in a row usually
        // shows up in both checks.
        EXPECT_EQ(c.dpi, GetDPIOfGeneration(GetGenerationOfModel(c.model))) << c.model;
    }
}

TEST_F(DeviceInfo, FactsComeFromTheCurrentProfileAndAreKept)
{
    UseProfile("iphone6plus");
    EXPECT_EQ("iPhone7,1", systeminfo::GetDeviceModel());
    EXPECT_EQ(kiPhone6Plus, iphone::GetDeviceGeneration());
    EXPECT_EQ(401, iphone::GetDeviceDPI());
    EXPECT_EQ("iPhone OS 8.1", systeminfo::GetOperatingSystem());
    EXPECT_FALSE(systeminfo::GetProcessorType().empty());

    // Kept for the process: a later profile change is not seen until the caches are reset.
    ios::DeviceProfile other;
    ASSERT_TRUE(ios::FindDeviceProfile("ipad2", &other));
    // Set directly rather than through UseProfile, which would reset the caches and hide that the
    // answers are kept.
    ios::SetCurrentDeviceProfile(other);
    EXPECT_EQ("iPhone7,1", VeltoDeviceModel());
    EXPECT_EQ(401, iphone::GetDeviceDPI());
}

TEST_F(DeviceInfo, SystemVersionRanges)
{
    UseProfile("iphone5", "7.1.2");
    EXPECT_TRUE(iphone::isIOSVersionOrNewerButBefore("7.0", "8.0"));
    // The range includes its lower end and excludes its upper one: 7.1.2 lies in 7.1.2 to 7.1.3,
    // but not in 6.0 to 7.1.2 below.
    EXPECT_TRUE(iphone::isIOSVersionOrNewerButBefore("7.1.2", "7.1.3"));
    EXPECT_FALSE(iphone::isIOSVersionOrNewerButBefore("7.2", "9.0"));
    EXPECT_FALSE(iphone::isIOSVersionOrNewerButBefore("6.0", "7.1.2"));
    EXPECT_TRUE(iphone::isIOSVersionOrNewerButBefore("7", "7.10")); // numeric, not text order
}

TEST_F(DeviceInfo, LanguageFromLang)
{
    const struct
    {
        const char* lang;
        int language;
    } cases[] = {
        {"pt_BR.UTF-8", 28}, {"zh_CN.UTF-8", 6}, {"sq_AL.UTF-8", 40}, {"nb_NO", 26}, {"iw_IL", 17}, {"C", 10},
    };
    for (const auto& c : cases)
    {
        m_Lang.Set(c.lang);
        // Without this, a language kept from the previous row could be returned for the new LANG
        // value.
        ResetDeviceInfoCaches();
        EXPECT_EQ(c.language, systeminfo::GetSystemLanguage()) << c.lang;
    }
    EXPECT_EQ(28, iphone::GetLanguageIdByName("pt-BR"));
    // Names with a script part work as well: "zh-Hans" gives the same 6 as "zh_CN.UTF-8" above.
    EXPECT_EQ(6, iphone::GetLanguageIdByName("zh-Hans"));
    // A name that matches no language gives 40, the same id as "sq_AL.UTF-8" in the table, whereas
    // a LANG of "C" gives 10.
    EXPECT_EQ(40, iphone::GetLanguageIdByName("q"));
}

TEST_F(DeviceInfo, IdentifierBefore7IsTheDigestOfTheProfileAddress)
{
    UseProfile("iphone4", "6.1");
    const std::string address = ios::FormatLinkLayerAddress(ios::GetCurrentDeviceProfile().en0Address);
    // The digest covers the address in its formatted text form, without a terminating null, not
    // the raw address bytes.
    EXPECT_EQ(ios::MD5Hex(address.data(), address.size()), systeminfo::GetDeviceUniqueIdentifier());
    // An MD5 digest has 16 bytes, written as two hex digits each.
    EXPECT_EQ(32u, VeltoDeviceUniqueIdentifier().size());
}

TEST_F(DeviceInfo, IdentifierFrom7IsRandomAndKeptInTheHomeFolder)
{
    UseProfile("iphone5");
    const std::string first = VeltoDeviceUniqueIdentifier();
    // 36 characters is the length of a UUID in text form: 32 hex digits and 4 dashes. It also
    // tells this identifier from the 32-character digest used before version 7.
    EXPECT_EQ(36u, first.size());
    // Dropping the kept answer forces a fresh lookup, so an equal identifier must have come from
    // the home folder and not from memory.
    ResetDeviceInfoCaches();
    EXPECT_EQ(first, VeltoDeviceUniqueIdentifier());

    // Another installation (home folder) gets another identifier.
    TemporaryFolder other;
    SetApplicationHomeFolder(other.Path());
    // Needed after the folder change too; otherwise the first installation's identifier would
    // still be returned.
    ResetDeviceInfoCaches();
    EXPECT_NE(first, VeltoDeviceUniqueIdentifier());
}

TEST_F(DeviceInfo, IdleTimerIsTheApplicationsNegatedFlag)
{
    // The application stores the opposite sense, "disabled", so enabled is the state after a
    // reset, and each setting is checked against the inverted flag.
    EXPECT_TRUE(IsIdleTimerEnabled());
    SetIdleTimerEnabled(false);
    EXPECT_TRUE(ios::Application::Shared().IsIdleTimerDisabled());
    EXPECT_FALSE(IsIdleTimerEnabled());
    SetIdleTimerEnabled(true);
    EXPECT_FALSE(ios::Application::Shared().IsIdleTimerDisabled());
}

TEST_F(DeviceInfo, ComputeMD5HashMatchesTheDigest)
{
    uint8_t out[16];
    // The length of 3 leaves out the literal's terminating null, which would change the digest.
    EXPECT_TRUE(ComputeMD5Hash(reinterpret_cast<const uint8_t*>("abc"), 3, out));
    // The MD5 of "abc" begins with 90 and ends with 72 in hex, so checking the first and last byte
    // catches a reversed or shortened result.
    EXPECT_EQ(0x90, out[0]);
    EXPECT_EQ(0x72, out[15]);
}

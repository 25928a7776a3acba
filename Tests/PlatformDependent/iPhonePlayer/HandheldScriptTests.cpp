// Handheld and iPhone from script: the spinner's style kept in the player settings for the next start,
// start and stop reaching the shell, and the generation of the device profile.
#include <gtest/gtest.h>

#include "Platform/iOS/DeviceProfile.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/Handheld.h"
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
// Stands in for the shell. The style is read back during the start call through the shell's own
// getter, so the list holds what the shell would see at that moment.
struct SpinnerHost : IVeltoHost
{
    std::vector<int> startedWithStyle;
    int stops = 0;
    void StartActivityIndicator() override { startedWithStyle.push_back(VeltoGetShowActivityIndicatorOnLoading()); }
    void StopActivityIndicator() override { ++stops; }
};

class HandheldScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        // The host found here is put back in TearDown, so the fixture does not assume that none
        // was set.
        m_Previous = &GetVeltoHost();
        SetVeltoHost(&m_Host);
    }
    void TearDown() override
    {
        SetVeltoHost(m_Previous);
        // The fixture destroys the settings object; the context must not keep pointing at it.
        if (m_InstalledSettings)
            SetManagerPtrInContext(kPlayerSettings, nullptr);
        // Device info is cached from the current profile, so both are dropped; clearing one alone
        // could leave this test's device visible to the next.
        ios::ResetCurrentDeviceProfile();
        ResetDeviceInfoCaches();
        ScriptApiFixture::TearDown();
    }
    SpinnerHost m_Host;
    IVeltoHost* m_Previous = nullptr;
    // Set only when a test installed the settings itself, so that TearDown leaves an existing
    // settings object in the context.
    bool m_InstalledSettings = false;
};

TEST_F(HandheldScriptTest, TheStyleIsKeptForTheNextStartAndStartAndStopReachTheShell)
{
    if (GetPlayerSettingsPtr() == nullptr)
    {
        SetManagerPtrInContext(kPlayerSettings, Create<PlayerSettings>());
        m_InstalledSettings = true;
    }
    GetPlayerSettings().iosShowActivityIndicatorOnLoading = -1;
    api::Handheld::StartActivityIndicator();
    api::Handheld::SetActivityIndicatorStyle(api::iOSActivityIndicatorStyle::Gray);
    // Gray is stored as 2. Setting the style writes the player settings and does not call the
    // shell.
    EXPECT_EQ(GetPlayerSettings().iosShowActivityIndicatorOnLoading, 2);
    api::Handheld::StartActivityIndicator();
    api::Handheld::StopActivityIndicator();
    // The first start came before the style was set and saw -1; the second saw 2.
    EXPECT_EQ(m_Host.startedWithStyle, (std::vector<int>{-1, 2}));
    EXPECT_EQ(m_Host.stops, 1);
}

TEST_F(HandheldScriptTest, GenerationFollowsTheDeviceProfile)
{
    ios::DeviceProfile profile;
    ASSERT_TRUE(ios::FindDeviceProfile("ipadmini2", &profile));
    // The model is set on the copy before it becomes the current profile, as the generation is
    // looked up for this device.
    profile.model = "iPad4,5";
    ios::SetCurrentDeviceProfile(profile);
    // Without this a generation cached from an earlier profile could be returned.
    ResetDeviceInfoCaches();
    EXPECT_EQ(static_cast<int>(api::iPhone::get_generation()), 20);
}
} // namespace

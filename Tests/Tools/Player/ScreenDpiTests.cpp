// Screen.dpi in the player: the density the device table gives the device the player is told it runs on.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"

namespace
{
using ScreenDpiTest = PlayerHostFixture;

TEST_F(ScreenDpiTest, TheDpiIsTheDeviceTablesValueForTheChosenDevice)
{
    struct Case
    {
        const char* device;
        const char* model;
    };
    const Case cases[] = {{"iphone5s", "iPhone6,1"}, {"ipad2", "iPad2,1"}};
    float seen[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        ScreenManagerIPhone::SetDeviceDPI(0.0f);
        ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "2", "--device", cases[i].device})) << cases[i].device;
        seen[i] = ScreenManagerIPhone::GetDeviceDPI();
        EXPECT_EQ(float(GetDPIOfGeneration(GetGenerationOfModel(cases[i].model))), seen[i]) << cases[i].device;
        ForgetPreviousRun();
    }
    EXPECT_GT(seen[0], seen[1]);
    ScreenManagerIPhone::SetDeviceDPI(0.0f);
}
} // namespace

#include <gtest/gtest.h>

#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/Screen.h"

TEST(Screen, MainScreenFollowsTheCurrentProfile)
{
    const ios::Screen phone = ios::Screen::Main();
    EXPECT_EQ(320.0f, phone.GetBounds().width);
    EXPECT_EQ(640.0f, phone.GetNativeBounds().width);
    EXPECT_EQ(1136.0f, phone.GetNativeBounds().height);

    ios::DeviceProfile plus;
    ASSERT_TRUE(ios::FindDeviceProfile("iphone6plus", &plus));
    ios::SetCurrentDeviceProfile(plus);
    const ios::Screen big = ios::Screen::Main();
    ios::ResetCurrentDeviceProfile();
    EXPECT_EQ(3.0f, big.GetScale());
    EXPECT_EQ(1242.0f, big.GetNativeBounds().width);
    EXPECT_EQ(2208.0f, big.GetNativeBounds().height);
}

// The native banner bridge: banner strips by placement along the bottom of the engine view, unknown
// placements ignored, and each load outcome reported once to the scripts' object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Ads/FacebookAds.h"
#include "Platform/iOS/DeviceProfile.h"

namespace
{
std::vector<std::string>& Sent()
{
    static std::vector<std::string> s_Sent;
    return s_Sent;
}
void Record(const char* object, const char* method, const char* message)
{
    Sent().push_back(std::string(object) + "." + method + "(" + message + ")");
}

class FacebookAdsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FacebookAds::sharedInstance().Reset();
        Sent().clear();
        SetFacebookAdsMessenger(&Record);
    }
    void TearDown() override
    {
        SetFacebookAdsMessenger(nullptr);
        FacebookAds::sharedInstance().Reset();
        ios::ResetCurrentDeviceProfile();
    }
};

TEST_F(FacebookAdsTest, TheBannerIsAFullWidthStripFlushWithTheBottom)
{
    struct Case
    {
        const char* device;
        float height;
    } cases[] = {{"iphone5", 50.0f}, {"ipad2", 90.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.device);
        ios::DeviceProfile profile;
        ASSERT_TRUE(ios::FindDeviceProfile(c.device, &profile));
        ios::SetCurrentDeviceProfile(profile);
        _FBADS_CreateBanner("placement");
        const services::AdBannerView& view = *FacebookAds::sharedInstance().Find("placement")->view;
        EXPECT_EQ("native", view.network);
        EXPECT_FLOAT_EQ(c.height, view.bounds.height);
        EXPECT_FLOAT_EQ(profile.pointsWidth, view.bounds.width);
        EXPECT_FLOAT_EQ(profile.pointsHeight, view.centerY + view.bounds.height / 2.0f);
        EXPECT_FLOAT_EQ(profile.pointsWidth / 2.0f, view.centerX);
    }
    // The second creation replaced the first on screen too.
    EXPECT_EQ(1u, FacebookAds::sharedInstance().VisibleBanners().size());
}

TEST_F(FacebookAdsTest, UnknownPlacementsDoNothingAndAFailureHidesAndReportsOnce)
{
    _FBADS_ShowBanner("never");
    _FBADS_HideBanner(nullptr);
    _FBADS_DestroyBanner("never");
    EXPECT_TRUE(FacebookAds::sharedInstance().VisibleBanners().empty());
    _FBADS_RequestCP();
    EXPECT_TRUE(Sent().empty());

    _FBADS_CreateBanner("placement");
    services::AdBannerView& view = *FacebookAds::sharedInstance().Find("placement")->view;
    view.Fail("no fill");
    EXPECT_TRUE(view.hidden);
    EXPECT_EQ(std::vector<std::string>{"FacebookAds.BannerFailedToLoad()"}, Sent());
    view.Load();
    EXPECT_FALSE(view.hidden);
    EXPECT_EQ("FacebookAds.BannerLoaded()", Sent().back());
    _FBADS_HideBanner("placement");
    EXPECT_TRUE(FacebookAds::sharedInstance().VisibleBanners().empty());
    _FBADS_ShowBanner("placement");
    EXPECT_EQ(1u, FacebookAds::sharedInstance().VisibleBanners().size());
    _FBADS_DestroyBanner("placement");
    EXPECT_TRUE(FacebookAds::sharedInstance().VisibleBanners().empty());
    EXPECT_TRUE(services::AdBannerViews().empty());
    _FBADS_ShowBanner("placement");
    EXPECT_TRUE(FacebookAds::sharedInstance().VisibleBanners().empty()) << "a removed banner stays removed";
    EXPECT_NE(nullptr, FacebookAds::sharedInstance().Find("placement"));
}
} // namespace

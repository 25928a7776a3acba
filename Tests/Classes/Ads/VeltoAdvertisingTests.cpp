// Banner placement in its parent, failed loads, clicks pausing the player, and interstitials covering it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Ads/VeltoAdvertising.h"

namespace
{
std::vector<std::string> s_AdCalls;

class VeltoAdvertisingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_AdCalls.clear();
        AdvertisingHooks hooks;
        hooks.pause = [](bool pause) { s_AdCalls.push_back(pause ? "pause" : "resume"); };
        hooks.updateOrientationFromController = [] { s_AdCalls.push_back("orientation"); };
        hooks.bannerWasClicked = [] { s_AdCalls.push_back("clicked"); };
        hooks.bannerWasLoaded = [] { s_AdCalls.push_back("loaded"); };
        hooks.interstitialWasLoaded = [] { s_AdCalls.push_back("interstitial loaded"); };
        SetAdvertisingHooks(hooks);
        services::SetAdNetworkConfig(services::AdNetworkConfig());
        services::AdPresenter presenter;
        // Full window: the main view goes, then comes back when the advertisement is closed.
        presenter.present = [](void*) { ios::NotificationCenter::Default().Post(kVeltoMainViewDidDisappear); };
        presenter.dismiss = [](void*) { ios::NotificationCenter::Default().Post(kVeltoMainViewWillAppear); };
        services::SetAdPresenter(presenter);
    }
    void TearDown() override
    {
        SetAdvertisingHooks(AdvertisingHooks());
        services::SetAdPresenter(services::AdPresenter());
        services::SetAdNetworkConfig(services::AdNetworkConfig());
    }

    AdParentView m_Parent{320.0f, 480.0f};
};

float Top(services::AdBannerView& v) { return v.centerY - v.bounds.height * 0.5f; }
float Bottom(services::AdBannerView& v) { return v.centerY + v.bounds.height * 0.5f; }
float Left(services::AdBannerView& v) { return v.centerX - v.bounds.width * 0.5f; }
float Right(services::AdBannerView& v) { return v.centerX + v.bounds.width * 0.5f; }
} // namespace

TEST(VeltoAdvertising, MediumRectanglesNeedVersionSix)
{
    EXPECT_TRUE(VeltoAD_BannerTypeAvailable(services::kAdBannerTypeBanner, 5.1f));
    EXPECT_FALSE(VeltoAD_BannerTypeAvailable(services::kAdBannerTypeMediumRect, 5.1f));
    EXPECT_TRUE(VeltoAD_BannerTypeAvailable(services::kAdBannerTypeMediumRect, 6.0f));
    EXPECT_FALSE(VeltoAD_BannerTypeAvailable(7, 8.0f));
}

TEST(VeltoAdvertising, BannerSizesFitTheDeviceAndOrientation)
{
    services::AdBannerView banner(services::kAdBannerTypeBanner), rect(services::kAdBannerTypeMediumRect);
    struct Case
    {
        services::AdBannerView* view;
        float parentW, parentH, w, h;
    } cases[] = {
        {&banner, 320, 480, 320, 50}, {&banner, 480, 320, 480, 32}, {&banner, 768, 1024, 768, 66},
        {&rect, 320, 480, 300, 250},  {&rect, 1024, 768, 300, 250},
    };
    for (const Case& c : cases)
    {
        const services::AdSize size = c.view->SizeThatFits({c.parentW, c.parentH});
        EXPECT_EQ(c.w, size.width) << c.parentW << "x" << c.parentH;
        EXPECT_EQ(c.h, size.height) << c.parentW << "x" << c.parentH;
    }
}

TEST_F(VeltoAdvertisingTest, BannersSitAtTheirLayoutsEdgesAndHiddenOnesBelowTheParent)
{
    VeltoADBanner banner(&m_Parent, kADBannerLayoutBottomCenter);
    services::AdBannerView& view = banner.GetView();
    EXPECT_GE(Top(view), 480.0f); // created hidden below
    banner.ShowBanner(true);
    EXPECT_EQ(480.0f, Bottom(view));
    EXPECT_EQ(160.0f, view.centerX);
    EXPECT_EQ(50.0f, view.bounds.height);
    banner.ShowBanner(false);
    EXPECT_GE(Top(view), 480.0f);
    EXPECT_FALSE(view.hidden); // moved away, not hidden

    // A centre code counts as top for a full-width banner.
    banner.ShowBanner(true);
    banner.LayoutBanner(kADBannerLayoutCenter);
    EXPECT_EQ(0.0f, Top(view));

    // The script's position (0, half the screen height): top edge at 240, centred, manual.
    banner.MoveBanner(0.0f, 0.5f);
    EXPECT_EQ(240.0f, Top(view));
    EXPECT_EQ(160.0f, view.centerX);
    EXPECT_EQ(kADBannerLayoutManual, banner.GetLayout());

    VeltoADBanner rect(&m_Parent, kADBannerLayoutTopRight, services::kAdBannerTypeMediumRect);
    rect.ShowBanner(true);
    EXPECT_EQ(0.0f, Top(rect.GetView()));
    EXPECT_EQ(320.0f, Right(rect.GetView()));
    EXPECT_EQ(300.0f, rect.GetView().bounds.width);
    rect.LayoutBanner(kADBannerLayoutCenterLeft);
    EXPECT_EQ(0.0f, Left(rect.GetView()));
    EXPECT_EQ(240.0f, rect.GetView().centerY);
}

TEST_F(VeltoAdvertisingTest, AFailedLoadPrintsAndLeavesTheScreenThoughVisible)
{
    services::AdNetworkConfig config;
    config.loadAfterFrames = 2;
    config.fail = true;
    config.failureText = "no inventory";
    services::SetAdNetworkConfig(config);
    VeltoADBanner banner(&m_Parent, kADBannerLayoutTopCenter);
    banner.ShowBanner(true);
    EXPECT_EQ(0.0f, Top(banner.GetView()));
    testing::internal::CaptureStdout();
    services::TickAdNetwork();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    testing::internal::CaptureStdout();
    services::TickAdNetwork();
    EXPECT_EQ("ADBannerView error: no inventory\n", testing::internal::GetCapturedStdout());
    EXPECT_GE(Top(banner.GetView()), 480.0f);
    EXPECT_FALSE(banner.GetView().IsBannerLoaded());
    services::TickAdNetwork(); // reports once
    EXPECT_TRUE(s_AdCalls.empty());
}

TEST_F(VeltoAdvertisingTest, AClickThatStaysInTheApplicationPausesUntilTheActionEnds)
{
    VeltoADBanner banner(&m_Parent, kADBannerLayoutBottomCenter);
    banner.ShowBanner(true);
    services::TickAdNetwork();
    EXPECT_TRUE(services::AdNetworkCommand("banner load"));
    EXPECT_EQ((std::vector<std::string>{"loaded", "loaded"}), s_AdCalls); // the scripts see it once a frame
    s_AdCalls.clear();
    EXPECT_TRUE(services::AdNetworkCommand("click"));
    EXPECT_EQ((std::vector<std::string>{"pause"}), s_AdCalls);
    EXPECT_TRUE(services::AdNetworkCommand("click"));
    EXPECT_EQ((std::vector<std::string>{"pause", "orientation", "resume", "clicked"}), s_AdCalls);
    // Leaving the application does not pause.
    s_AdCalls.clear();
    banner.GetView().Click(true);
    EXPECT_TRUE(s_AdCalls.empty());
    banner.GetView().FinishAction();
    EXPECT_EQ((std::vector<std::string>{"orientation", "resume", "clicked"}), s_AdCalls);
    EXPECT_FALSE(services::AdNetworkCommand("banner dance"));
}

TEST_F(VeltoAdvertisingTest, AnInterstitialCoveringTheGamePausesAndResumesOnce)
{
    VeltoInterstitialAd ad(nullptr, true);
    services::TickAdNetwork();
    EXPECT_EQ((std::vector<std::string>{"interstitial loaded"}), s_AdCalls);
    s_AdCalls.clear();
    ASSERT_TRUE(ad.Show());
    EXPECT_EQ(2, VeltoInterstitialAdState());
    EXPECT_EQ((std::vector<std::string>{"pause"}), s_AdCalls);
    // Another disappearance while covered changes nothing.
    ios::NotificationCenter::Default().Post(kVeltoMainViewDidDisappear);
    ad.GetView()->Dismiss();
    EXPECT_EQ(0, VeltoInterstitialAdState());
    EXPECT_EQ((std::vector<std::string>{"pause", "resume", "orientation"}), s_AdCalls);
    ios::NotificationCenter::Default().Post(kVeltoMainViewWillAppear);
    EXPECT_EQ(3u, s_AdCalls.size());
    // Auto-reload made a fresh interstitial that loads again.
    ASSERT_NE(nullptr, ad.GetView());
    EXPECT_FALSE(ad.GetView()->IsLoaded());
    services::TickAdNetwork();
    EXPECT_TRUE(ad.GetView()->IsLoaded());
}

TEST_F(VeltoAdvertisingTest, AFailedInterstitialPrintsAndReloads)
{
    services::AdNetworkConfig config;
    config.fail = true;
    config.failureText = "timed out";
    services::SetAdNetworkConfig(config);
    VeltoInterstitialAd ad(nullptr, false);
    testing::internal::CaptureStdout();
    services::TickAdNetwork();
    EXPECT_EQ("ADInterstitialAd error: timed out\n", testing::internal::GetCapturedStdout());
    ASSERT_NE(nullptr, ad.GetView());
    EXPECT_FALSE(ad.Show());
    EXPECT_EQ(0, VeltoInterstitialAdState());
    ios::NotificationCenter::Default().Post(kVeltoMainViewDidDisappear);
    EXPECT_TRUE(s_AdCalls.empty());
}

// Every layout code: a medium rectangle takes both its edges (left, right or centred; top, bottom or
// centred), a full-width banner only its top or bottom and always the parent's centre across.
TEST_F(VeltoAdvertisingTest, EachLayoutCodePlacesTheBannerOnItsEdges)
{
    const struct
    {
        int layout;
        int type;
        float centerX, centerY;
    } cases[] = {
        {kADBannerLayoutTopLeft, services::kAdBannerTypeMediumRect, 150, 125},
        {kADBannerLayoutBottomLeft, services::kAdBannerTypeMediumRect, 150, 355},
        {kADBannerLayoutCenterLeft, services::kAdBannerTypeMediumRect, 150, 240},
        {kADBannerLayoutTopRight, services::kAdBannerTypeMediumRect, 170, 125},
        {kADBannerLayoutBottomRight, services::kAdBannerTypeMediumRect, 170, 355},
        {kADBannerLayoutCenterRight, services::kAdBannerTypeMediumRect, 170, 240},
        {kADBannerLayoutTopCenter, services::kAdBannerTypeMediumRect, 160, 125},
        {kADBannerLayoutBottomCenter, services::kAdBannerTypeMediumRect, 160, 355},
        {kADBannerLayoutCenter, services::kAdBannerTypeMediumRect, 160, 240},
        {kADBannerLayoutBottomLeft, services::kAdBannerTypeBanner, 160, 455},
        {kADBannerLayoutTopRight, services::kAdBannerTypeBanner, 160, 25},
        {kADBannerLayoutCenterRight, services::kAdBannerTypeBanner, 160, 25},
    };
    for (const auto& c : cases)
    {
        VeltoADBanner banner(&m_Parent, c.layout, c.type);
        banner.ShowBanner(true);
        EXPECT_EQ(c.centerX, banner.GetView().centerX) << c.layout << " type " << c.type;
        EXPECT_EQ(c.centerY, banner.GetView().centerY) << c.layout << " type " << c.type;
    }
}

// The script class ADBannerView over the engine's banner functions, and its events through the player
// loop's platform-event step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/AdBanner.h"
#include "PlatformDependent/iPhonePlayer/DisplayManager.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlatformEvents.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/ADBannerView.h"
#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
// Kept at file scope because the service lambdas capture nothing and the handlers are plain
// functions, so neither can carry a pointer to the fixture. SetUp clears the log and counters for
// each test.
std::vector<std::string> s_BannerCalls;
// Only the address matters: it is the handle that create returns and that the script object must
// hold.
int s_BannerToken = 7;
int s_Clicked = 0, s_Loaded = 0;

iphone::AdBannerServices RecordingBanners()
{
    iphone::AdBannerServices services;
    services.typeAvailable = [](int type) { return type == 0; };
    services.create = [](int type, int layout) -> void* {
        s_BannerCalls.push_back("create " + std::to_string(type) + " " + std::to_string(layout));
        return &s_BannerToken;
    };
    services.destroy = [](void*) { s_BannerCalls.push_back("destroy"); };
    services.show = [](void*, bool show) { s_BannerCalls.push_back(show ? "show" : "hide"); };
    services.move = [](void*, float x, float y) {
        // Four characters are enough to compare: to_string(0.5f) gives "0.500000", which is cut to
        // "0.50".
        s_BannerCalls.push_back("move " + std::to_string(x).substr(0, 4) + " " + std::to_string(y).substr(0, 4));
    };
    services.loaded = [](void*) { return true; };
    return services;
}

void CountClicked() { ++s_Clicked; }
void CountLoaded() { ++s_Loaded; }

class ADBannerViewTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        const iphone::AdBannerServices services = RecordingBanners();
        iphone::SetAdBannerServices(&services);
        s_BannerCalls.clear();
        s_Clicked = s_Loaded = 0;
        // Drains events left pending by earlier code while no handler is attached, so they cannot
        // be counted in this test.
        iphone::DeliverPlatformEvents();
        // Has to be read before the next line, after which a manager exists either way. TearDown
        // releases the manager only if there was none before.
        m_OwnsScreen = GetScreenManagerPtr() == nullptr;
        InitScreenManager();
        m_SavedView = g_ViewInfo;
        // Fixes the screen at 320 by 480, the divisors behind the expected move fractions.
        g_ViewInfo.screenWidth = 320;
        g_ViewInfo.screenHeight = 480;
    }
    void TearDown() override
    {
        if (m_OwnsScreen)
            ReleaseScreenManager();
        g_ViewInfo = m_SavedView;
        api::ADBannerView::onBannerWasClicked = nullptr;
        api::ADBannerView::onBannerWasLoaded = nullptr;
        iphone::SetAdBannerServices(nullptr);
        ScriptApiFixture::TearDown();
    }
    bool m_OwnsScreen = false;
    decltype(g_ViewInfo) m_SavedView{};
};
} // namespace

TEST_F(ADBannerViewTest, MembersReachTheNativeBannerAndPositionIsAFractionOfTheScreen)
{
    using api::ADBannerView;
    EXPECT_TRUE(ADBannerView::IsAvailable(ADBannerView::Type::Banner));
    EXPECT_FALSE(ADBannerView::IsAvailable(ADBannerView::Type::MediumRect));
    // The enum values reach the native side as plain numbers: this call is logged as "create 0 9".
    zx::Ref<ADBannerView> banner = zx::New<ADBannerView>(ADBannerView::Type::Banner, ADBannerView::Layout::BottomCenter);
    EXPECT_EQ(&s_BannerToken, banner->_bannerView);
    EXPECT_TRUE(banner->get_loaded());
    banner->set_visible(true);
    ASSERT_EQ(480, api::Screen::get_height());
    // Pixels are divided by the screen size per axis: (0, 240) becomes 0/320 and 240/480, logged
    // as "move 0.00 0.50", and (320, 0) becomes "move 1.00 0.00".
    banner->set_position(api::Vector2(0.0f, 240.0f));
    banner->set_position(api::Vector2(320.0f, 0.0f));
    // Called by hand so that "destroy" is in the log before the comparison, without waiting for a
    // collection.
    banner->Finalize();
    EXPECT_EQ((std::vector<std::string>{"create 0 9", "show", "move 0.00 0.50", "move 1.00 0.00", "destroy"}),
              s_BannerCalls);
}

TEST_F(ADBannerViewTest, LoadsAndClicksReachHandlersOnceInTheNextFrame)
{
    using api::ADBannerView;
    ADBannerView::add_onBannerWasClicked(ADBannerView::BannerWasClickedDelegate::Bind<&CountClicked>());
    ADBannerView::add_onBannerWasLoaded(ADBannerView::BannerWasLoadedDelegate::Bind<&CountLoaded>());
    VeltoADBannerViewWasLoaded();
    // A second load before the frame adds no second call: repeated events of one kind are merged
    // until they are delivered.
    VeltoADBannerViewWasLoaded();
    VeltoADBannerViewWasClicked();
    // The entry points only note the event; handlers run in the player loop, so nothing has been
    // counted yet.
    EXPECT_EQ(0, s_Loaded + s_Clicked);
    RunFrames(1);
    EXPECT_EQ(1, s_Loaded);
    EXPECT_EQ(1, s_Clicked);
    // A frame without new events must leave the count at 1, which shows that delivery clears the
    // pending mark.
    RunFrames(1);
    EXPECT_EQ(1, s_Loaded);
}

// Uses no fixture, so neither the recording services nor a script environment is set up. Type 0 is
// still reported as available without services, while creation returns null and the other calls
// have to accept that null handle.
TEST(ADBannerViewNatives, WithoutTheShellsBannersNothingIsMade)
{
    iphone::SetAdBannerServices(nullptr);
    EXPECT_TRUE(VeltoAD_BannerTypeAvailable(0));
    EXPECT_FALSE(VeltoAD_BannerTypeAvailable(1));
    EXPECT_EQ(nullptr, VeltoAD_CreateBanner(0, 9));
    EXPECT_FALSE(VeltoAD_BannerAdLoaded(nullptr));
    VeltoAD_ShowBanner(nullptr, true);
    VeltoAD_DestroyBanner(nullptr);
}

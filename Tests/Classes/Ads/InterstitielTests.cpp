// The cross-promotion against a loopback promotion server: the list path per device, the display rules
// and their records, the layout, closing, opening an ad, the bounds on the server's answer and bad input.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "Classes/Ads/AdWebViewController.h"
#include "Classes/Ads/BrumtideCPDelegate.h"
#include "Classes/Ads/Interstitiel.h"
#include "Classes/UI/NativeView.h"
#include "Platform/Services/Store.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/DeviceServices.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackServer.h"

namespace
{
const char kPhonePath[] = "/iphone/pushnotification/interstitiel/interstitiel.xml?app=plinkwell";
const char kPadPath[] = "/iphone/pushnotification/interstitiel/interstitiel_ipad.xml?app=plinkwell";

std::string EncodePNG(int width, int height)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    const std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 200);
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

class InterstitielTest : public testing::Test
{
protected:
    InterstitielTest()
        : m_Server([this](const testsupport::HttpRequest& request) {
              std::lock_guard<std::mutex> lock(m_Lock);
              auto it = m_Replies.find(request.target);
              if (it != m_Replies.end())
                  return it->second;
              testsupport::HttpReply missing;
              missing.status = 404;
              missing.reason = "Not Found";
              return missing;
          })
    {
    }
    void SetUp() override
    {
        SetPlatformClock(&m_Clock);
        ios::RunLoop::Main().Reset();
        ResetNativeOverlay();
        BrumtideCPDelegate::sharedInstance().Reset();
        ios::ResetDeviceServices();
        services::Store::Get().Reset();
        UseDevice("iphone5s");
        for (const auto& [name, width, height] : {std::tuple{"validate.png", 20, 10}, std::tuple{"close.png", 30, 30},
                                                 std::tuple{"up.png", 20, 20}, std::tuple{"down.png", 20, 20}})
            std::ofstream(m_Resources.Path() + "/" + name, std::ios::binary) << EncodePNG(width, height);
        SetCrossPromotionSettings({m_Server.Url(""), "apps.store.test", m_Resources.Path()});
        Image("/ad.png", EncodePNG(200, 100));
    }
    void TearDown() override
    {
        WaitForCrossPromotionWork();
        SetCrossPromotionSettings({});
        BrumtideCPDelegate::sharedInstance().Reset();
        ResetNativeOverlay();
        services::Store::Get().Reset();
        ios::ResetDeviceServices();
        ios::ResetCurrentDeviceProfile();
        ios::RunLoop::Main().Reset();
        SetPlatformClock(nullptr);
    }

    void UseDevice(const char* name)
    {
        ios::DeviceProfile profile;
        ASSERT_TRUE(ios::FindDeviceProfile(name, &profile));
        ios::SetCurrentDeviceProfile(profile);
    }
    void Serve(const std::string& target, testsupport::HttpReply reply)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Replies[target] = std::move(reply);
    }
    void List(const std::string& text, const char* path = kPhonePath)
    {
        testsupport::HttpReply reply;
        reply.body = text;
        Serve(path, reply);
    }
    void Image(const std::string& path, const std::string& bytes)
    {
        testsupport::HttpReply reply;
        reply.body = bytes;
        Serve(path, reply);
    }
    std::string Record(const std::string& id, const std::string& repeat, const std::string& link,
                       const std::string& item = "", const std::string& image = "/ad.png")
    {
        return "Id:" + id + ";Repeat:" + repeat + ";Link:" + link + ";Itunesid:" + item +
               ";Image:" + m_Server.Url(image) + ";Appname:x;\n";
    }
    // One launch's request, its worker run and the main-queue turn that builds the views.
    Interstitiel* Launch()
    {
        BrumtideCPDelegate::sharedInstance().Reset();
        ResetNativeOverlay();
        RequestCrossPromotion();
        WaitForCrossPromotionWork();
        ios::RunLoop::Main().RunOnce();
        const auto& shown = BrumtideCPDelegate::sharedInstance().GetShown();
        return shown.empty() ? nullptr : shown.back().get();
    }
    std::map<std::string, std::string> Stored(const std::string& id)
    {
        return UserDefaults::GetStandard().GetValue("ad_" + id).dictionaryValue;
    }
    void Tap(float x, float y)
    {
        HandleNativeOverlayTouch(NativeTouchPhase::kBegan, x, y);
        HandleNativeOverlayTouch(NativeTouchPhase::kEnded, x, y);
    }
    void TapCentre(const NativeView& view)
    {
        float x = view.x + view.width / 2.0f, y = view.y + view.height / 2.0f;
        for (const NativeView* up = view.GetSuperview(); up; up = up->GetSuperview())
            x += up->x, y += up->y;
        Tap(x, y);
    }
    void Turns(int count)
    {
        for (int i = 0; i < count; ++i)
            ios::RunLoop::Main().RunOnce();
    }

    UserDefaultsTestHome m_Home;
    TemporaryFolder m_Resources;
    VirtualClock m_Clock;
    std::mutex m_Lock;
    std::map<std::string, testsupport::HttpReply> m_Replies;
    testsupport::LoopbackServer m_Server;
};

TEST_F(InterstitielTest, PhonesAndPadsFetchTheirOwnList)
{
    struct Case
    {
        const char* device;
        const char* path;
    } cases[] = {{"iphone5s", kPhonePath}, {"ipad2", kPadPath}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.device);
        UseDevice(c.device);
        List(Record("7", "2", "http://page.test/7"), c.path);
        const size_t before = m_Server.Requests().size();
        ASSERT_NE(nullptr, Launch());
        const auto requests = m_Server.Requests();
        ASSERT_EQ(before + 2, requests.size());
        EXPECT_EQ(c.path, requests[before].target);
        EXPECT_EQ("/ad.png", requests[before + 1].target);
        UserDefaults::GetStandard().RemoveKey("ad_7");
    }
}

TEST_F(InterstitielTest, AnAdShowsUntilItsRepeatCountAndNotWhenItsAppIsInstalled)
{
    List(Record("7", "2", "http://page.test/7"));
    ios::SetInstalledURLSchemes({"x"});
    EXPECT_EQ(nullptr, Launch());
    EXPECT_FALSE(UserDefaults::GetStandard().HasKey("ad_7"));

    ios::SetInstalledURLSchemes({});
    Interstitiel* first = Launch();
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->IsAdOpen());
    const std::map<std::string, std::string> stored{{"Id", "7"},       {"Repeat", "2"},
                                                    {"Link", "http://page.test/7"}, {"Itunesid", ""},
                                                    {"Image", m_Server.Url("/ad.png")}, {"Display", "1"}};
    EXPECT_EQ(stored, Stored("7"));
    EXPECT_EQ(stored, first->GetAdDico());
    EXPECT_EQ(first->GetView().get(), NativeOverlayRoot().GetSubviews().back().get());

    // A known ad counts on, installed or not.
    ios::SetInstalledURLSchemes({"x"});
    ASSERT_NE(nullptr, Launch());
    EXPECT_EQ("2", Stored("7")["Display"]);
    EXPECT_EQ(nullptr, Launch());
    EXPECT_EQ("2", Stored("7")["Display"]);
    // The records outlive the process.
    UserDefaults reread(UserDefaults::GetStandardFilePath());
    EXPECT_EQ("2", reread.GetValue("ad_7").dictionaryValue["Display"]);
}

TEST_F(InterstitielTest, AnAdWithoutALinkShowsOnlyWhenStoredAndItsImageCloses)
{
    List(Record("9", "3", ""));
    EXPECT_EQ(nullptr, Launch());
    EXPECT_FALSE(UserDefaults::GetStandard().HasKey("ad_9"));

    UserDefaults::GetStandard().SetDictionary(
        "ad_9", {{"Id", "9"}, {"Repeat", "3"}, {"Link", ""}, {"Itunesid", ""}, {"Image", m_Server.Url("/ad.png")},
                 {"Display", "1"}});
    Interstitiel* shown = Launch();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ("2", Stored("9")["Display"]);
    NativeView& view = *shown->GetView();
    EXPECT_TRUE(view.Find("imgValidate")->hidden);
    TapCentre(*view.Find("adButton"));
    Turns(40);
    EXPECT_TRUE(NativeOverlayRoot().GetSubviews().empty());
    EXPECT_TRUE(BrumtideCPDelegate::sharedInstance().GetShown().empty());
}

TEST_F(InterstitielTest, AUsedUpFirstRecordGivesWayToTheSecond)
{
    UserDefaults::GetStandard().SetDictionary("ad_1", {{"Id", "1"}, {"Repeat", "1"}, {"Display", "1"}});
    List(Record("1", "1", "http://page.test/1") + Record("2", "1", "http://page.test/2"));
    Interstitiel* shown = Launch();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ("2", shown->GetAdDico()["Id"]);
    EXPECT_EQ("1", Stored("1")["Display"]);
}

TEST_F(InterstitielTest, TheImageScalesToTheScreenAndTheMarksSitInItsBottomCorners)
{
    struct Case
    {
        const char* device;
        int pixels;
        float points;
    } cases[] = {{"iphone6", 700, 350.0f}, {"iphone5s", 200, 100.0f}, {"ipad2", 200, 100.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.device);
        UseDevice(c.device);
        const ios::DeviceProfile device = ios::GetCurrentDeviceProfile();
        List(Record("5", "9", "http://page.test/5", "", "/wide.png"),
             device.idiom == ios::UserInterfaceIdiom::Pad ? kPadPath : kPhonePath);
        Image("/wide.png", EncodePNG(c.pixels, c.pixels / 2));
        Interstitiel* shown = Launch();
        ASSERT_NE(nullptr, shown);
        NativeView& view = *shown->GetView();
        const NativeView& ad = *view.Find("adButton");
        EXPECT_FLOAT_EQ(c.points, ad.width);
        EXPECT_FLOAT_EQ(c.points / 2.0f, ad.height);
        EXPECT_FLOAT_EQ((device.pointsWidth - ad.width) / 2.0f, ad.x);
        EXPECT_FLOAT_EQ((device.pointsHeight - ad.height) / 2.0f, ad.y);
        const NativeView& validate = *view.Find("imgValidate");
        const NativeView& close = *view.Find("closeButton");
        EXPECT_FALSE(validate.hidden);
        EXPECT_EQ(20.0f, validate.width);
        EXPECT_FLOAT_EQ(float(int(ad.x + ad.width - 5.0f - 20.0f)), validate.x);
        EXPECT_FLOAT_EQ(float(int(ad.y + ad.height - 5.0f - 10.0f)), validate.y);
        EXPECT_FLOAT_EQ(float(int(ad.x + 5.0f)), close.x);
        EXPECT_FLOAT_EQ(float(int(ad.y + ad.height - 5.0f - 30.0f)), close.y);
        EXPECT_FLOAT_EQ(0.8f, view.Find("bgdview")->alpha);
        UserDefaults::GetStandard().RemoveKey("ad_5");
    }
}

TEST_F(InterstitielTest, TheInterstitialFadesInAndOutAndSwallowsTouchesMeanwhile)
{
    List(Record("7", "2", "http://page.test/7"));
    Interstitiel* shown = Launch();
    ASSERT_NE(nullptr, shown);
    NativeView& general = *shown->GetView()->Find("generalView");
    EXPECT_LT(general.alpha, 0.1f);
    Turns(15); // a quarter of a second
    EXPECT_GT(general.alpha, 0.3f);
    EXPECT_LT(general.alpha, 0.7f);
    Turns(30);
    EXPECT_EQ(1.0f, general.alpha);

    TapCentre(*shown->GetView()->Find("closeButton"));
    Turns(15);
    EXPECT_GT(shown->GetView()->alpha, 0.3f);
    EXPECT_LT(shown->GetView()->alpha, 0.7f);
    EXPECT_TRUE(HandleNativeOverlayTouch(NativeTouchPhase::kBegan, 1.0f, 1.0f)) << "a touch under the fading view";
    EXPECT_TRUE(HandleNativeOverlayTouch(NativeTouchPhase::kEnded, 1.0f, 1.0f));
    Turns(30);
    EXPECT_TRUE(NativeOverlayRoot().GetSubviews().empty());
    EXPECT_FALSE(HandleNativeOverlayTouch(NativeTouchPhase::kBegan, 1.0f, 1.0f)) << "the game has the touches back";
    EXPECT_EQ(0u, GetRunningNativeViewAnimationCount());
}

TEST_F(InterstitielTest, ATapOnTheImageOpensTheStoreSheetTheLinkOrTheWebView)
{
    // With an item: the sheet, and the link when the sheet fails.
    for (const bool loads : {true, false})
    {
        SCOPED_TRACE(loads);
        ios::ClearOpenedURLs();
        services::Store::Get().SetSheetLoads(loads);
        List(Record("3", "9", "http://page.test/3", "42"));
        Interstitiel* shown = Launch();
        ASSERT_NE(nullptr, shown);
        EXPECT_TRUE(ios::GetOpenedURLs().empty()) << "nothing opens before a tap";
        LogCapture log;
        TapCentre(*shown->GetView()->Find("adButton"));
        EXPECT_TRUE(shown->GetView()->Find("loadingAlert")->animating);
        services::Store::Get().RunPendingCompletions();
        EXPECT_EQ(1u, log.CountContaining(loads ? "product sheet for 42 shown" : "product sheet for 42 failed"));
        EXPECT_EQ(loads ? std::vector<std::string>{} : std::vector<std::string>{"http://page.test/3"},
                  ios::GetOpenedURLs());
        EXPECT_EQ(loads, shown->GetView()->Find("loadingAlert")->animating);
    }

    // Without an item: the web view over the interstitial; its stop item closes it.
    List(Record("4", "9", "http://page.test/4"));
    Interstitiel* shown = Launch();
    ASSERT_NE(nullptr, shown);
    TapCentre(*shown->GetView()->Find("adButton"));
    NativeView* web = shown->GetView()->Find("AdWebViewController");
    ASSERT_NE(nullptr, web);
    EXPECT_EQ(0.0f, web->alpha);
    Turns(20);
    EXPECT_EQ(1.0f, web->alpha);
    const NativeView& toolbar = *web->Find("toolbar");
    EXPECT_FLOAT_EQ(shown->GetView()->height - 45.0f, toolbar.y);
    ASSERT_EQ(6u, toolbar.items.size());
    EXPECT_FALSE(toolbar.items[1].enabled);
    EXPECT_FALSE(toolbar.items[3].enabled);
    EXPECT_FLOAT_EQ(shown->GetView()->height - 45.0f, web->Find("theWebView")->height);
    const NativeToolbarItem& stop = toolbar.items[5];
    Tap(stop.x + stop.width / 2.0f, toolbar.y + 20.0f);
    EXPECT_EQ(nullptr, shown->GetView()->Find("AdWebViewController"));
    EXPECT_NE(nullptr, shown->GetView()->GetSuperview()) << "the interstitial stays";
}

TEST_F(InterstitielTest, AStoreWebLinkInTheWebViewOpensTheSheetForItsItem)
{
    EXPECT_EQ(123, AdWebViewController::StoreItemOfLink("https://apps.store.test/app?id=%31%323&mt=8"));
    EXPECT_EQ(0, AdWebViewController::StoreItemOfLink("https://apps.store.test/app/id9"));
    services::Store::Get().SetSheetLoads(false);
    auto web = AdWebViewController::initWithFrame(0, 0, 320, 568, m_Resources.Path(), "apps.store.test");
    LogCapture log;
    web->therequest = "https://apps.store.test/app?id=77&mt=8";
    web->displaySite();
    EXPECT_TRUE(web->GetLoadedURLs().empty());
    services::Store::Get().RunPendingCompletions();
    EXPECT_EQ(1u, log.CountContaining("product sheet for 77 failed"));
    EXPECT_EQ(std::vector<std::string>{"https://apps.store.test/app?id=77&mt=8"}, ios::GetOpenedURLs());
    web->therequest = "https://page.test/x";
    web->displaySite();
    EXPECT_EQ(std::vector<std::string>{"https://page.test/x"}, web->GetLoadedURLs());
}

TEST_F(InterstitielTest, TheServersAnswerIsBounded)
{
    // Records past the cut at 64 KiB, and past the 50th, are never reached.
    std::string padded = Record("1", "1", "") + std::string(kPromotionListMaxBytes, ' ');
    List(padded + Record("2", "1", "http://page.test/2"));
    EXPECT_EQ(nullptr, Launch());
    std::string many;
    for (int i = 0; i < kPromotionListMaxRecords; ++i)
        many += Record("u" + std::to_string(i), "1", "");
    List(many + Record("late", "1", "http://page.test/late"));
    LogCapture log;
    EXPECT_EQ(nullptr, Launch());
    EXPECT_EQ(1u, log.CountContaining("more than 50 records"));
    // Identifiers that are too long or hold other characters are skipped.
    List(Record(std::string(33, 'a'), "1", "http://page.test/a") + Record("a/../b", "1", "http://page.test/b") +
         Record(std::string(32, 'c'), "1", "http://page.test/c"));
    Interstitiel* shown = Launch();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(std::string(32, 'c'), shown->GetAdDico()["Id"]);
}

TEST_F(InterstitielTest, BadAnswersShowNothingStoreNothingAndLogOneLine)
{
    testsupport::HttpReply cut;
    cut.body = "Id:7;Repeat:2;Li";
    cut.sendLength = false;
    cut.headers = {{"Content-Length", "400"}};
    testsupport::HttpReply cutImage;
    cutImage.body = EncodePNG(200, 100).substr(0, 40);
    cutImage.sendLength = false;
    cutImage.headers = {{"Content-Length", "4000"}};
    struct Case
    {
        const char* what;
        std::string list;
        std::string image;
        const testsupport::HttpReply* listReply;
        const testsupport::HttpReply* imageReply;
    } cases[] = {
        {"no Id", "Repeat:2;Link:http://page.test/7;", "", nullptr, nullptr},
        {"garbage", std::string("\x01\xff\0Id", 6), "", nullptr, nullptr},
        {"truncated record", "Id:7;Repeat:2;Link:http://page.test/7;Itunes", "", nullptr, nullptr},
        {"undecodable image", Record("7", "2", "http://page.test/7"), "not a picture", nullptr, nullptr},
        {"image too wide", Record("7", "2", "http://page.test/7"), EncodePNG(2049, 1), nullptr, nullptr},
        {"image too long", Record("7", "2", "http://page.test/7"), std::string(kPromotionImageMaxBytes + 1, 'x'),
         nullptr, nullptr},
        {"list cut off", "", "", &cut, nullptr},
        {"image cut off", Record("7", "2", "http://page.test/7"), "", nullptr, &cutImage},
        {"list missing", "", "", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Replies.clear();
        }
        if (c.listReply)
            Serve(kPhonePath, *c.listReply);
        else if (!c.list.empty())
            List(c.list);
        if (c.imageReply)
            Serve("/ad.png", *c.imageReply);
        else
            Image("/ad.png", c.image);
        LogCapture log;
        EXPECT_EQ(nullptr, Launch());
        EXPECT_EQ(1u, log.CountContaining("Interstitiel: "));
        EXPECT_FALSE(UserDefaults::GetStandard().HasKey("ad_7"));
    }
    // A stored record whose "Repeat" is no number counts 0 showings allowed.
    UserDefaults::GetStandard().SetDictionary("ad_7", {{"Id", "7"}, {"Repeat", "two"}, {"Display", "0"}});
    List(Record("7", "2", "http://page.test/7"));
    Image("/ad.png", EncodePNG(10, 10));
    EXPECT_EQ(nullptr, Launch());
    EXPECT_EQ("0", Stored("7")["Display"]);
}

TEST_F(InterstitielTest, WithoutAServerNothingIsFetched)
{
    SetCrossPromotionSettings({"", "", m_Resources.Path()});
    List(Record("7", "2", "http://page.test/7"));
    EXPECT_EQ(nullptr, Launch());
    SetCrossPromotionSettings({"http://promo.example.com", "", m_Resources.Path()});
    EXPECT_EQ(nullptr, Launch());
    EXPECT_TRUE(m_Server.Requests().empty());
}
} // namespace

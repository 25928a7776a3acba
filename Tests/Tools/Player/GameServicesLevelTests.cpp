// The game's services in the player: the game test level written with the game's settings, run twice on
// one home, starts advertising through the shell's banner bridge on the later launch, with the
// cross-promotion first, and a scripted failure of the native banner leaves the menu without a banner.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <png.h>

#include <filesystem>
#include <string>

#include "Game/GameImage.h"
#include "Classes/Ads/BrumtideCPDelegate.h"
#include "Classes/Ads/FacebookAds.h"
#include "Classes/Ads/Interstitiel.h"
#include "Classes/UI/NativeView.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Game/GameState.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Platform/Services/AdNetwork.h"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/GameKitNatives.h"
#include "Runtime/Utilities/UserDefaults.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackServer.h"
#include "Tools/DataBuilder/GameSettingsData.h"
#include "Tools/DataBuilder/GameTestsData.h"

namespace
{
// Runs the player in-process on a data folder built with test settings, and checks what the game's
// services did from the log, the shell's singletons and the files in the home. SetUp bakes the
// settings into the folder, Run plays a fixed number of frames, and a hook around the behaviour
// update notes when the spinner and the input first appear. A second Run on the same home counts
// as a later launch, with ForgetPreviousRun called between the two. Services keep process-wide
// state that outlives a run, so TearDown clears it for the next test.
class GameServicesLevelTest : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_GameData = m_GameBundle.Path() + "/Data";
        // The text must be set before the folder is built, since the build is what carries it into
        // the data; the ids are made up so that a log line can be traced back to its setting.
        ASSERT_TRUE(SetGameSettingsText("facebookBannerId=native-e2e\nadMobBannerId=plugin-e2e\n"
                                        "adMobInterstitialId=interstitial-e2e\nstoreHost=store.example\nappleId=42\n"));
        ASSERT_TRUE(BuildGameTestsFolder(m_GameData));
        // The text is process-wide: emptied once the folder is built, it does not reach the data
        // another test builds.
        ASSERT_TRUE(SetGameSettingsText(""));
        game::ResetGameStatics();
        FacebookAds::sharedInstance().Reset();
    }
    void TearDown() override
    {
        PlayerHostFixture::TearDown();
        game::ResetGameStatics();
        // The kits' ad views outlive a run in one process; a new process would start without them.
        FacebookAds::sharedInstance().Reset();
        // Waiting comes before the resets below, so that promotion work still going from the run
        // cannot touch state already cleared.
        WaitForCrossPromotionWork();
        BrumtideCPDelegate::sharedInstance().Reset();
        ResetNativeOverlay();
        SetCrossPromotionSettings({});
        ResetGameKitNatives();
    }

    void InstallHooks(ModuleHooks& hooks) override
    {
        // The player loop's own callback is kept and called from the replacement; without that no
        // script would update.
        s_BehaviourUpdate = hooks.playerLoop[kPlayerLoopHookBehaviourUpdate];
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &WatchedBehaviourUpdate;
    }
    // Assigning {} brings both times back to -1, the mark for "not seen yet".
    void ForgetObservations() override { Seen() = {}; }

    // When the spinner first showed and input first opened, in game time.
    struct Moments
    {
        float spinnerAt = -1.0f;
        float inputAt = -1.0f;
    };
    static Moments& Seen()
    {
        static Moments s_Seen;
        return s_Seen;
    }
    // The loop takes a plain function pointer, so this is static and keeps its findings in Seen()
    // rather than in the fixture.
    static void WatchedBehaviourUpdate()
    {
        // The game's scripts update first, so a change is noted in the same frame it happens.
        if (s_BehaviourUpdate)
            s_BehaviourUpdate();
        if (!game::GameState::This)
            return;
        const float now = api::Time::get_time();
        const ActivityIndicator* spinner = ActivityIndicatorInstance();
        // Only the first sighting is stored, as the time is no longer negative afterwards; a
        // spinner with a negative style counts as not showing.
        if (Seen().spinnerAt < 0.0f && spinner != nullptr && spinner->style >= 0)
            Seen().spinnerAt = now;
        if (Seen().inputAt < 0.0f && game::GameState::get_isInited())
            Seen().inputAt = now;
    }

    static inline PlayerLoopCallback s_BehaviourUpdate = nullptr;
    TemporaryFolder m_GameBundle;
    std::string m_GameData;
};

TEST_F(GameServicesLevelTest, AFirstLaunchOnAnIPhone4ShowsTheSpinnerAtTwelveSecondsAndOpensInputAtSixteen)
{
    LogCapture log;
    // 990 frames at 60 a second are 16.5 s, just past the 16 s at which input opens.
    ASSERT_EQ(0, Run({"--data", m_GameData, "--device", "iphone4", "--frames", "990", "--skip-draw"})) << log.All();
    // The tolerance of 0.05 s is three frames; a moment that never came stays at -1 and fails
    // here.
    EXPECT_NEAR(12.0f, Seen().spinnerAt, 0.05f);
    EXPECT_NEAR(16.0f, Seen().inputAt, 0.05f);
    // The services started at 13 s: the store reported its (empty) catalogue.
    EXPECT_EQ(1u, log.CountContaining("StoreKit Init Failed.")) << log.All();
}

TEST_F(GameServicesLevelTest, ALaterLaunchStartsAdvertisingWithTheGamesSettings)
{
    {
        LogCapture first;
        // Five frames are enough to leave a save in the home, which makes the next run a later
        // launch.
        ASSERT_EQ(0, Run({"--data", m_GameData, "--frames", "5"})) << first.All();
        // The first launch writes the save file at once and starts no service yet.
        EXPECT_TRUE(std::filesystem::exists(m_Home.Path() + "/Documents/gameinfo.dat"));
        EXPECT_EQ(0u, first.CountContaining("FacebookAds:")) << first.All();
    }
    ForgetPreviousRun();
    LogCapture second;
    const std::string script = WriteScript("3 ad banner fail native\n");
    ASSERT_EQ(0, Run({"--data", m_GameData, "--frames", "8", "--script", script})) << second.All();
    const std::string log = second.All();
    const size_t promotion = log.find("FacebookAds: cross-promotion requested");
    const size_t banner = log.find("FacebookAds: banner for 'native-e2e' created, 320 x 50 points at the bottom");
    // Both lines must be found before their order is compared: npos is the largest value, so a
    // missing banner line would pass the comparison below.
    ASSERT_NE(std::string::npos, promotion) << log;
    ASSERT_NE(std::string::npos, banner) << log;
    EXPECT_LT(promotion, banner);
    // The shared instance keeps its banners after Run returns, so the view can still be looked at
    // here.
    const FacebookAds::Banner* native = FacebookAds::sharedInstance().Find("native-e2e");
    ASSERT_NE(nullptr, native);
    EXPECT_TRUE(native->view->hidden) << "the failed banner is hidden";
}

TEST_F(GameServicesLevelTest, ALaterLaunchAsksTheSettingsPromotionServerAndCountsTheAdShown)
{
    // A 4 x 2 grey picture.
    png_image picture{};
    picture.version = PNG_IMAGE_VERSION;
    picture.width = 4;
    picture.height = 2;
    picture.format = PNG_FORMAT_RGBA;
    const std::vector<uint8_t> pixels(4 * 2 * 4, 128);
    // In and out: libpng takes the buffer's capacity here and leaves the bytes written, to which
    // the string is then cut. A picture over 1024 bytes would fail the write.
    png_alloc_size_t size = 1024;
    std::string png(size, '\0');
    ASSERT_NE(0, png_image_write_to_memory(&picture, png.data(), &size, 0, pixels.data(), 0, nullptr));
    png.resize(size);
    std::string imageURL;
    // The handler holds imageURL by reference, because the server's address is known only once it
    // is constructed; the URL is filled in below, before any run can ask for it.
    testsupport::LoopbackServer server([&](const testsupport::HttpRequest& request) {
        testsupport::HttpReply reply;
        if (request.target == "/iphone/pushnotification/interstitiel/interstitiel.xml?app=plinkwell")
            reply.body = "Id:7;Repeat:2;Link:http://page.test/7;Itunesid:;Image:" + imageURL + ";Appname:x;";
        else
            reply.body = png;
        return reply;
    });
    imageURL = server.Url("/ad.png");
    // Replaces the folder from SetUp with one naming the loopback server, so both launches below
    // read these settings.
    ASSERT_TRUE(SetGameSettingsText("facebookBannerId=native-e2e\npromotionServer=" + server.Url("") + "\n"));
    ASSERT_TRUE(BuildGameTestsFolder(m_GameData));
    ASSERT_TRUE(SetGameSettingsText(""));
    ASSERT_EQ(0, Run({"--data", m_GameData, "--frames", "5"}));
    EXPECT_TRUE(server.Requests().empty()) << "the first launch shows no promotion";
    ForgetPreviousRun();
    ASSERT_EQ(0, Run({"--data", m_GameData, "--frames", "8"}));
    // The fetches may outlast the eight frames, so they are waited for before the requests and the
    // stored count are read.
    WaitForCrossPromotionWork();
    const auto requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("/iphone/pushnotification/interstitiel/interstitiel.xml?app=plinkwell", requests[0].target);
    EXPECT_EQ("/ad.png", requests[1].target);
    UserDefaults stored(m_Home.Path() + "/Library/Preferences/velto.userdefaults");
    // The key ends in the Id the reply gave, 7, and the one showing is stored as the text "1".
    EXPECT_EQ("1", stored.GetValue("ad_7").dictionaryValue["Display"]);
}

TEST_F(GameServicesLevelTest, TheShellsViewsTakeTheTapsTheyCover)
{
    int fired = 0;
    // At 4000 points a side the cover reaches past the screen's edges, so a touch cannot miss it;
    // the button fills only its top 100.
    auto cover = NativeView::Make(NativeViewKind::kView, "cover", 0.0f, 0.0f, 4000.0f, 4000.0f);
    auto button = NativeView::Make(NativeViewKind::kButton, "button", 0.0f, 0.0f, 4000.0f, 100.0f);
    button->action = [&] { ++fired; };
    cover->AddSubview(button);
    // The root keeps the views through the run, until TearDown resets the overlay.
    NativeOverlayRoot().AddSubview(cover);
    // A tap on the button, and a finger that leaves it before it lifts.
    const std::string script = WriteScript("2 tap 20 20\n3 touch down 1 20 20\n4 touch move 1 20 300\n"
                                           "5 touch up 1 20 300\n");
    // The tap at y 20 lies on the button and fires it; the finger put down there lifts at y 300,
    // below the button's 100, and must not, which leaves one.
    ASSERT_EQ(0, Run({"--data", m_GameData, "--frames", "8", "--script", script}));
    EXPECT_EQ(1, fired);
}
} // namespace

// The game state's launch timelines, game ends and slow motion, and the services it drives (advertising,
// the remove-ads purchase, store pages, analytics) over the platform stand-ins, frame by frame on
// virtual time.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Game/Play/Scores.h"
#include "Game/Services/Ads.h"
#include "Game/Services/GameSettings.h"
#include "Game/Services/IAPs.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Tests/Game/PlayFixture.h"
#include "Tests/Game/ServiceStandIns.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using game::Ads;
using game::GameState;
using servicetest::BridgeCalls;

class GameServicesTest : public PlayFixture
{
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        m_Services.emplace(m_Home.Path());
        SetFrameRate(10);
        // The account values a build would carry.
        Ads::facebookBannerId = zx::Str("native-id");
        Ads::adMobBannerId = zx::Str("plugin-banner-id");
        Ads::adMobInterstitialId = zx::Str("plugin-interstitial-id");
    }
    void TearDown() override
    {
        api::Time::set_timeScale(1.0f);
        PlayFixture::TearDown();
        m_Services.reset();
    }
    // A save file from an earlier launch: coins and, when given, the ads flag.
    void EarlierLaunch(std::optional<bool> ads)
    {
        zx::Ref<game::GameInfo> info = zx::New<game::GameInfo>(zx::Str(m_Home.Path()));
        info->SetInt(zx::Str("clkt"), 40);
        if (ads)
            info->SetBool(zx::Str("rklm"), *ads);
        info->Save();
    }
    // The game state and a score counter, run until the launch has read the file.
    void Launch()
    {
        MakeGameState();
        Ref<api::GameObject> go = NewObject("Score");
        Ref<game::Scores> scores = Script<game::Scores>(go, "Scores");
        scores->label = NewLabel("Score Label");
        go->SetActive(true);
        RunFrames(1);
        m_LaunchedAt = GameTime();
    }
    // Runs frames until this long after the launch frame.
    void RunUntil(float sinceLaunch)
    {
        while (GameTime() - m_LaunchedAt < sinceLaunch - 1e-4f)
            RunFrames(1);
    }
    int AuthRequests() { return services::GameCenter::Get().GetAuthenticationRequestCount(); }
    services::AdBannerView* PluginBanner()
    {
        for (services::AdBannerView* view : services::AdBannerViews())
            if (view->network == "plugin")
                return view;
        return nullptr;
    }
    void EndGame(int score)
    {
        GameState::OnGameStarted();
        game::Scores::This->actualScore = score;
        GameState::OnGameEnded();
    }

    std::optional<servicetest::ServiceStandIns> m_Services;
    float m_LaunchedAt = 0.0f;
};

TEST_F(GameServicesTest, AFirstLaunchSetsCoinsAndAdsAndStartsTheServicesAfterThirteenSeconds)
{
    Launch();
    EXPECT_EQ(100, GameState::get_collectables());
    EXPECT_TRUE(GameState::get_ads());
    ASSERT_TRUE(std::filesystem::exists(m_Home / "gameinfo.dat"));
    RunFrames(1);
    EXPECT_TRUE(GameState::get_isInited());
    RunUntil(12.9f);
    EXPECT_EQ(0, AuthRequests());
    EXPECT_TRUE(BridgeCalls().empty());
    RunUntil(13.2f);
    EXPECT_EQ(1, AuthRequests());
    // A first launch asks for no cross-promotion.
    EXPECT_EQ(std::vector<std::string>{"create native-id"}, BridgeCalls());
    EXPECT_TRUE(game::IOSInAppPurchaseManager::get_instance()->productIds->Count() == 1);
    EXPECT_EQ(0, m_Services->spinner.starts);
}

TEST_F(GameServicesTest, AnOldDeviceShowsTheSpinnerFromTwelveSecondsAndOpensInputAtSixteen)
{
    servicetest::ServiceStandIns::UseDevice("iphone4");
    Launch();
    RunUntil(11.9f);
    EXPECT_EQ(0, m_Services->spinner.starts);
    EXPECT_FALSE(GameState::get_isInited());
    RunUntil(12.2f);
    EXPECT_EQ(1, m_Services->spinner.starts);
    RunUntil(15.9f);
    EXPECT_FALSE(GameState::get_isInited());
    RunUntil(16.2f);
    EXPECT_TRUE(GameState::get_isInited());
    EXPECT_EQ(1, m_Services->spinner.stops);
}

struct LaterLaunch
{
    const char* name;
    std::optional<bool> ads;
    bool spinnerAtOnce;
    float opensAt;
};
class LaterLaunchTest : public GameServicesTest, public testing::WithParamInterface<LaterLaunch>
{
};

TEST_P(LaterLaunchTest, OnAnOldDeviceInputWaitsOnlyWithAdsAndTheServicesStartAtOnce)
{
    const LaterLaunch& c = GetParam();
    EarlierLaunch(c.ads);
    servicetest::ServiceStandIns::UseDevice("iphone4");
    Launch();
    // A file without the ads key counts as a later launch and turns ads on.
    EXPECT_EQ(c.ads.value_or(true), GameState::get_ads());
    EXPECT_EQ(40, GameState::get_collectables());
    EXPECT_EQ(c.spinnerAtOnce ? 1 : 0, m_Services->spinner.starts);
    EXPECT_EQ(1, AuthRequests());
    if (GameState::get_ads())
    {
        EXPECT_EQ((std::vector<std::string>{"cp", "create native-id"}), BridgeCalls());
    }
    EXPECT_FALSE(GameState::get_isInited());
    if (c.opensAt > 0.0f)
    {
        RunUntil(c.opensAt - 0.15f);
        EXPECT_FALSE(GameState::get_isInited());
        RunUntil(c.opensAt + 0.15f);
    }
    else
    {
        RunFrames(1);
    }
    EXPECT_TRUE(GameState::get_isInited());
}

INSTANTIATE_TEST_SUITE_P(Launches, LaterLaunchTest,
                         testing::Values(LaterLaunch{"AdsOff", false, false, 0.0f}, LaterLaunch{"AdsOn", true, true, 3.0f},
                                         LaterLaunch{"NoAdsKey", std::nullopt, true, 3.0f}),
                         [](const testing::TestParamInfo<LaterLaunch>& info) { return std::string(info.param.name); });

TEST_F(GameServicesTest, EveryFourthDeathShowsTheInterstitialAFifthOfASecondLater)
{
    EarlierLaunch(true);
    Launch();
    auto platform = [] {
        for (services::AdInterstitial* ad : services::AdInterstitials())
            if (ad->network == "platform")
                return ad;
        return static_cast<services::AdInterstitial*>(nullptr);
    };
    ASSERT_NE(nullptr, platform());
    std::vector<int> shownAfter;
    for (int death = 1; death <= 12; ++death)
    {
        services::AdNetworkCommand("interstitial load platform");
        EndGame(1);
        RunFrames(1);
        EXPECT_FALSE(platform()->IsPresented());
        RunFrames(2);
        if (platform()->IsPresented())
        {
            shownAfter.push_back(death);
            platform()->Dismiss();
        }
    }
    EXPECT_EQ((std::vector<int>{4, 8, 12}), shownAfter);
}

TEST_F(GameServicesTest, AnEqualScoreIsNoNewBestButReachesTheLeaderboard)
{
    EarlierLaunch(false);
    Launch();
    RunFrames(2);
    ASSERT_TRUE(m_State->gameCenterAvailable);
    GameState::OnGameStarted();
    game::Scores::This->actualScore = 12;
    EXPECT_TRUE(GameState::OnGameEnded());
    GameState::OnGameStarted();
    EXPECT_FALSE(GameState::OnGameEnded());
    EXPECT_EQ(12, GameState::get_highscore());
    RunFrames(1);
    const nlohmann::json boards = nlohmann::json::parse(std::ifstream(m_Home / "GameCenter/leaderboards.json"));
    ASSERT_EQ(2u, boards["plinkwell.scores"]["scores"].size()) << boards.dump();
    EXPECT_EQ(12, boards["plinkwell.scores"]["scores"][1]["value"]);
}

// Until the services start (13 s into a first launch) Game Center has not been asked to sign in: the
// leaderboard is said to be unavailable, where it asked a signed-in player to log in; once signed in it shows.
TEST_F(GameServicesTest, BeforeTheSignInAnswersTheLeaderboardIsUnavailableNotALogIn)
{
    Launch();
    RunUntil(10.0f);
    EXPECT_FALSE(m_State->gameCenterAvailable);
    GameState::ShowLeaderboards();
    ASSERT_EQ(1u, services::PopUps().size());
    EXPECT_EQ("Error", services::PopUps()[0].title);
    EXPECT_EQ("Game Center is unavailable now.", services::PopUps()[0].message);
    services::DismissPopUp();
    RunUntil(13.4f);
    ASSERT_TRUE(m_State->gameCenterAvailable);
    GameState::ShowLeaderboards();
    EXPECT_TRUE(services::PopUps().empty());
    EXPECT_TRUE(services::GameCenter::Get().IsScreenShown());
}

TEST_F(GameServicesTest, SignedOutTheLeaderboardAsksToLogIn)
{
    services::GameCenter::Get().SetAuthenticationOutcome(false);
    EarlierLaunch(false);
    Launch();
    RunFrames(2);
    EXPECT_FALSE(m_State->gameCenterAvailable);
    GameState::ShowLeaderboards();
    ASSERT_EQ(1u, services::PopUps().size());
    EXPECT_EQ("Error", services::PopUps()[0].title);
    EXPECT_EQ("Log into Game Center to see the leaderboard.", services::PopUps()[0].message);
    EXPECT_FALSE(services::GameCenter::Get().IsScreenShown());
    // No score report without a player.
    EndGame(5);
    RunFrames(1);
    EXPECT_FALSE(std::filesystem::exists(m_Home / "GameCenter/leaderboards.json"));
}

class SlowMotionTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        EarlierLaunch(false);
        MakeMusic();
        Launch();
    }
    int FiltersOn(const Ref<api::AudioSource>& source)
    {
        return source->get_gameObject()->GetComponents<api::AudioLowPassFilter>()->GetLength();
    }
    float Scale() { return api::Time::get_timeScale(); }
    static ::AudioLowPassFilter& Native(const Ref<api::AudioLowPassFilter>& filter)
    {
        return *static_cast<::AudioLowPassFilter*>(Scripting::GetCachedPtrFromScriptingWrapper(filter.GetObject()));
    }
};

TEST_F(SlowMotionTest, TimeAndSoundSlowDownHoldAndComeBack)
{
    GameState::Slowmo(5.0f, 2.0f);
    Ref<game::Music::Filters> filters = m_State->slowmoFilter;
    ASSERT_EQ(3, filters->Count());
    // Real seconds: frames of 0.1 s game time last 0.1 s / scale.
    float real = 0.0f;
    std::vector<std::pair<float, float>> curve;
    while (m_State->slowmoduration > 0.1f + 1e-4f)
    {
        // Frames of 0.1 s real time: the captured frame rate scales the game step by the time scale.
        RunFrames(1);
        real += 0.1f;
        curve.push_back({real, Scale()});
        if (real > 1.2f && real < 3.8f)
        {
            EXPECT_NEAR(0.5f, Scale(), 1e-4f) << real;
            EXPECT_NEAR(350.0f, Native((*filters)[0]).GetCutoffFrequency(), 1e-2f);
            EXPECT_NEAR(2.0f, Native((*filters)[2]).GetLowpassResonanceQ(), 1e-4f);
        }
        ASSERT_LT(real, 6.0f);
    }
    EXPECT_NEAR(4.9f, real, 0.05f);
    // The last step, run by hand so that the filters it removes can still be read.
    for (int i = 0; i < 10 && GameState::get_slowmoNow(); ++i)
        m_State->Update();
    EXPECT_FALSE(GameState::get_slowmoNow());
    // Within the first real second down to one half, over the last back up to one.
    float firstHalf = 99.0f;
    for (const auto& [at, scale] : curve)
        if (scale <= 0.5001f && firstHalf > at)
            firstHalf = at;
    EXPECT_LE(firstHalf, 1.05f);
    EXPECT_GT(curve.back().second, 0.9f);
    EXPECT_FLOAT_EQ(1.0f, Scale());
    EXPECT_NEAR(5000.0f, Native((*filters)[1]).GetCutoffFrequency(), 1e-2f);
    EXPECT_NEAR(1.0f, Native((*filters)[1]).GetLowpassResonanceQ(), 1e-4f);
    RunFrames(1);
    EXPECT_EQ(0, FiltersOn(m_Music->music) + FiltersOn(m_Music->avatar) + FiltersOn(m_Music->commonSource));
}

TEST_F(SlowMotionTest, ASecondStartRestartsTheCurveOnTheSameFilters)
{
    GameState::Slowmo(5.0f, 2.0f);
    RunFrames(25);
    EXPECT_NEAR(0.5f, Scale(), 1e-4f);
    GameState::Slowmo(5.0f, 2.0f);
    RunFrames(1);
    EXPECT_GT(Scale(), 0.9f);
    EXPECT_EQ(1, FiltersOn(m_Music->music));
    EXPECT_EQ(1, FiltersOn(m_Music->avatar));
    EXPECT_EQ(1, FiltersOn(m_Music->commonSource));
    while (GameState::get_slowmoNow())
        RunFrames(1);
    RunFrames(1);
    EXPECT_EQ(0, FiltersOn(m_Music->music) + FiltersOn(m_Music->avatar) + FiltersOn(m_Music->commonSource));
}

TEST_F(SlowMotionTest, APauseDuringSlowMotionStaysFrozenUntilTheResume)
{
    GameState::Slowmo(5.0f, 2.0f);
    RunFrames(20);
    const float left = m_State->slowmoduration;
    api::Time::set_timeScale(0.0f);
    RunFrames(10);
    EXPECT_EQ(0.0f, Scale());
    EXPECT_EQ(left, m_State->slowmoduration);
    EXPECT_FALSE(std::isnan(m_State->currentSlowmoFade));
    api::Time::set_timeScale(0.5f);
    RunFrames(1);
    EXPECT_NEAR(0.5f, Scale(), 1e-4f);
    EXPECT_LT(m_State->slowmoduration, left);
}
TEST_F(GameServicesTest, TheNativeBannersFailureShowsThePluginBannerFromTheFirstRun)
{
    EarlierLaunch(true);
    Launch();
    ASSERT_NE(nullptr, PluginBanner());
    EXPECT_TRUE(PluginBanner()->hidden);
    VeltoSendMessage("FacebookAds", "BannerFailedToLoad", "");
    RunFrames(1);
    EXPECT_TRUE(PluginBanner()->hidden) << "no plugin banner in the menu";
    GameState::OnGameStarted();
    EXPECT_FALSE(PluginBanner()->hidden);
    // A later load hides it again; a later failure shows it at once.
    VeltoSendMessage("FacebookAds", "BannerLoaded", "");
    RunFrames(1);
    EXPECT_TRUE(PluginBanner()->hidden);
    VeltoSendMessage("FacebookAds", "BannerFailedToLoad", "");
    RunFrames(1);
    EXPECT_FALSE(PluginBanner()->hidden);
}

TEST_F(GameServicesTest, ANativeLoadAfterAdsWentOffHidesTheBannerAgain)
{
    EarlierLaunch(true);
    Launch();
    GameState::set_ads(false);
    VeltoSendMessage("FacebookAds", "BannerLoaded", "");
    RunFrames(1);
    EXPECT_EQ((std::vector<std::string>{"cp", "create native-id", "destroy native-id", "hide native-id"}), BridgeCalls());
}

struct InterstitialCase
{
    const char* name;
    const char* device;
    const char* version;
    int iOSVersion;
    bool platform;
};
class InterstitialSourceTest : public GameServicesTest, public testing::WithParamInterface<InterstitialCase>
{
};

TEST_P(InterstitialSourceTest, ThePlatformInterstitialServesPadsAndNewerSystems)
{
    const InterstitialCase& c = GetParam();
    servicetest::ServiceStandIns::UseDevice(c.device, c.version);
    EXPECT_EQ(c.iOSVersion, Ads::get_iOSVersion());
    EarlierLaunch(true);
    Launch();
    EXPECT_EQ(c.platform, Ads::supportIAD);
}

INSTANTIATE_TEST_SUITE_P(Devices, InterstitialSourceTest,
                         testing::Values(InterstitialCase{"iPad2", "ipad2", "5.1", 5, true},
                                         InterstitialCase{"iPhone5", "iphone5", "8.1", 8, true},
                                         InterstitialCase{"iPhone3GS", "iphone3gs", "6.1", 6, false},
                                         InterstitialCase{"TenReadsAsOne", "iphone5", "10.2", 1, false}),
                         [](const testing::TestParamInfo<InterstitialCase>& info) { return std::string(info.param.name); });

TEST_F(GameServicesTest, BuyingBeforeTheStoreLoadsShowsTheErrorAndKeepsAds)
{
    // A failed load, and a damaged catalogue (logged once, read as empty), both leave the store unloaded.
    for (bool damaged : {false, true})
    {
        SCOPED_TRACE(damaged ? "damaged catalogue" : "failed load");
        services::ResetPopUps();
        services::Store::Get().SetLoadSucceeds(damaged);
        if (damaged)
        {
            std::filesystem::create_directories(m_Home / "Store");
            std::ofstream(m_Home / "Store/catalogue.json") << "{\"products\": [";
        }
        EarlierLaunch(true);
        LogCapture log;
        Launch();
        RunFrames(2);
        EXPECT_EQ(1u, log.CountContaining("StoreKit Init Failed.")) << log.All();
        if (damaged)
        {
            EXPECT_EQ(1u, log.CountContaining("catalogue.json")) << log.All();
        }
        game::IAPs::RemoveAds();
        ASSERT_EQ(1u, services::PopUps().size());
        EXPECT_EQ("Error", services::PopUps()[0].title);
        EXPECT_EQ("Store is unavailable now.", services::PopUps()[0].message);
        EXPECT_TRUE(GameState::get_ads());
        api::Object::DestroyImmediate(zx::Ref<api::Object>(m_State->get_gameObject()));
        game::ResetGameStatics();
        ResetGameKitNatives();
        Ads::facebookBannerId = zx::Str("native-id");
    }
}

// Until the services start (13 s into a first launch) the game hears no transaction: a restore or a purchase
// asked for then is refused as such, and nothing says it happened; once they are up a restore restores.
TEST_F(GameServicesTest, ARestoreOrAPurchaseBeforeTheServicesStartIsRefusedAndARestoreAfterRestores)
{
    std::filesystem::create_directories(m_Home / "Store");
    std::ofstream(m_Home / "Store/catalogue.json")
        << R"({"products": [{"identifier": "plinkwell.removeads", "title": "No ads", "price": "0.99"}]})";
    services::Store::Get().Purchase("plinkwell.removeads", [](const services::StoreTransaction&) {});
    services::AnswerPopUp(services::kStoreBuyButton);
    services::Store::Get().RunPendingCompletions();
    services::ResetPopUps();
    Launch();
    RunUntil(10.0f);
    for (void (*ask)() : {&game::IAPs::RestoreIAPs, &game::IAPs::RemoveAds, &game::IAPs::RestoreIAPs})
    {
        ask();
        RunFrames(3);
        ASSERT_EQ(1u, services::PopUps().size());
        EXPECT_EQ("Error", services::PopUps()[0].title);
        EXPECT_EQ("Store is unavailable now.", services::PopUps()[0].message);
        services::DismissPopUp();
    }
    EXPECT_EQ(3u, services::PopUpHistory().size());
    EXPECT_TRUE(GameState::get_ads());
    RunUntil(13.4f);
    ASSERT_TRUE(game::IOSInAppPurchaseManager::get_instance()->get_IsStoreLoaded());
    game::IAPs::RestoreIAPs();
    RunFrames(3);
    ASSERT_EQ(1u, services::PopUps().size());
    EXPECT_EQ("Purchases restored", services::PopUps()[0].title);
    EXPECT_FALSE(GameState::get_ads());
}

// Two fingers on No Ads at once ask once: the store's confirmation and its charge come once, one receipt is
// kept; once the purchase ends (here cancelled) No Ads asks again.
TEST_F(GameServicesTest, APurchaseAskedForWhileOneWaitsAddsNothing)
{
    std::filesystem::create_directories(m_Home / "Store");
    std::ofstream(m_Home / "Store/catalogue.json")
        << R"({"products": [{"identifier": "plinkwell.removeads", "title": "No ads", "price": "0.99"}]})";
    EarlierLaunch(true);
    Launch();
    RunFrames(2);
    ASSERT_TRUE(game::IOSInAppPurchaseManager::get_instance()->get_IsStoreLoaded());
    game::IAPs::RemoveAds();
    game::IAPs::RemoveAds();
    EXPECT_EQ(1u, services::PopUps().size());
    services::AnswerPopUp(services::kStoreCancelButton);
    RunFrames(3);
    game::IAPs::RemoveAds();
    ASSERT_EQ(1u, services::PopUps().size());
    services::AnswerPopUp(services::kStoreBuyButton);
    game::IAPs::RemoveAds();
    RunFrames(3);
    EXPECT_EQ(1u, services::Store::Get().GetReceipts().size());
    EXPECT_FALSE(GameState::get_ads());
}

struct PurchaseCase
{
    const char* name;
    services::StorePurchaseOutcome outcome;
    size_t answer;  // the button the player taps on the store's confirmation
    bool restore;
    bool adsOff;
};
class PurchaseTest : public GameServicesTest, public testing::WithParamInterface<PurchaseCase>
{
};

TEST_P(PurchaseTest, APurchaseOrARestoreTurnsAdsOffForGoodAndACancelChangesNothing)
{
    const PurchaseCase& c = GetParam();
    std::filesystem::create_directories(m_Home / "Store");
    std::ofstream(m_Home / "Store/catalogue.json")
        << R"({"products": [{"identifier": "plinkwell.removeads", "title": "No ads", "price": "0.99"}]})";
    if (c.restore)
    {
        // Bought before on this device; the game's home is fresh.
        services::Store::Get().Purchase("plinkwell.removeads", [](const services::StoreTransaction&) {});
        services::AnswerPopUp(services::kStoreBuyButton);
        services::Store::Get().RunPendingCompletions();
        services::ResetPopUps();
        Launch();
    }
    else
    {
        EarlierLaunch(true);
        Launch();
    }
    LogCapture log;
    RunFrames(2);
    if (c.restore)
        RunUntil(13.4f);
    ASSERT_TRUE(game::IOSInAppPurchaseManager::get_instance()->get_IsStoreLoaded()) << log.All();
    if (c.restore)
    {
        game::IAPs::RestoreIAPs();
    }
    else
    {
        services::Store::Get().SetPurchaseOutcome(c.outcome);
        game::IAPs::RemoveAds();
        RunFrames(2);
        // Nothing happens until the player answers the store's confirmation.
        EXPECT_TRUE(GameState::get_ads());
        ASSERT_EQ(1u, services::PopUps().size());
        EXPECT_EQ("Confirm Your In-App Purchase", services::PopUps().front().title);
        services::AnswerPopUp(c.answer);
    }
    RunFrames(2);
    zx::Ref<game::GameInfo> saved = zx::New<game::GameInfo>(zx::Str(m_Home.Path()));
    saved->Load();
    EXPECT_EQ(!c.adsOff, GameState::get_ads());
    EXPECT_EQ(!c.adsOff, saved->GetBool(zx::Str("rklm")));
    const bool destroyed = std::find(BridgeCalls().begin(), BridgeCalls().end(), "destroy native-id") != BridgeCalls().end();
    EXPECT_EQ(c.adsOff, destroyed);
    if (!c.adsOff)
    {
        EXPECT_EQ(1u, log.CountContaining("Transaction failed with error, code: SKErrorPaymentCancelled")) << log.All();
        EXPECT_TRUE(services::Store::Get().GetReceipts().empty());
        return;
    }
    ASSERT_NE(nullptr, PluginBanner());
    EXPECT_TRUE(PluginBanner()->hidden);
    // Later interstitial requests do nothing.
    const size_t interstitials = services::AdInterstitials().size();
    Ads::LoadNewInterstitial();
    Ads::ShowInterstitial();
    EXPECT_EQ(interstitials, services::AdInterstitials().size());
    EXPECT_EQ(nullptr, services::PresentedAdInterstitial());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PurchaseTest,
                         testing::Values(PurchaseCase{"Bought", services::kStorePurchaseSucceeds, services::kStoreBuyButton, false, true},
                                         PurchaseCase{"CancelledAtTheConfirmation", services::kStorePurchaseSucceeds,
                                                      services::kStoreCancelButton, false, false},
                                         PurchaseCase{"CancelledByTheStore", services::kStorePurchaseIsCancelled,
                                                      services::kStoreBuyButton, false, false},
                                         PurchaseCase{"Restored", services::kStorePurchaseSucceeds, 0, true, true}),
                         [](const testing::TestParamInfo<PurchaseCase>& info) { return std::string(info.param.name); });

TEST_F(GameServicesTest, ASheetThatFailsToLoadOpensTheStoreApplication)
{
    EarlierLaunch(false);
    Launch();
    game::GameSettings::get_Instance()->storeHost = zx::Str("store.example");
    services::Store::Get().SetSheetLoads(false);
    game::OpenStore::Open(zx::Str("123456"), false);
    EXPECT_TRUE(ios::GetOpenedURLs().empty());
    RunFrames(2);
    EXPECT_EQ(std::vector<std::string>{"itms-apps://store.example/app/id123456"}, ios::GetOpenedURLs());
}

// A sheet that loads is the page: only listeners of its load are told, so the store application stays shut.
TEST_F(GameServicesTest, ASheetThatLoadsOpensNoStoreApplication)
{
    EarlierLaunch(false);
    Launch();
    game::GameSettings::get_Instance()->storeHost = zx::Str("store.example");
    services::Store::Get().SetSheetLoads(true);
    game::OpenStore::Open(zx::Str("123456"), false);
    RunFrames(2);
    EXPECT_TRUE(ios::GetOpenedURLs().empty());
}

// The shipped settings name no store host and no application id: Rate, a first launch's rating request and a
// failed sheet open no page, where they opened "itms-apps:///app/id".
TEST_F(GameServicesTest, WithoutAStoreHostOrAnApplicationIdNoStorePageOpens)
{
    EarlierLaunch(false);
    Launch();
    for (const char* host : {"", "store.example"})
    {
        game::GameSettings::get_Instance()->storeHost = zx::Str(host);
        LogCapture log;
        game::OpenStore::OpenBackground(zx::Str(*host ? "" : "123456"));
        EXPECT_EQ(1u, log.CountContaining(*host ? "OpenStore: no application id" : "OpenStore: no store host")) << log.All();
    }
    EXPECT_TRUE(ios::GetOpenedURLs().empty());
    game::OpenStore::OpenBackground(zx::Str("123456"));
    EXPECT_EQ(std::vector<std::string>{"itms-apps://store.example/app/id123456"}, ios::GetOpenedURLs());
}

TEST_F(GameServicesTest, AnalyticsReportsTheDeviceOnceAndEachRunInItsGroups)
{
    Launch();
    m_State->info->SetInt(zx::Str("highscore"), 9);
    const std::vector<std::string> start = m_Services->Events();
    EXPECT_EQ((std::vector<std::string>{"ios_device:iPhone5", "ios_version:8", "ios_device_unique:iPhone5"}), start);
    EndGame(12);
    std::vector<std::string> run = m_Services->Events();
    ASSERT_GE(run.size(), 7u);
    EXPECT_EQ(std::vector<std::string>({"RG_NewPlayer:Sessions = 1.0", "Scores = 12.0", "SG_NewPlayer:Scores = 12.0",
                                        "RG_Noob:Scores = 12.0"}),
              std::vector<std::string>(run.begin() + 3, run.begin() + 7));
    game::Analytics::OnHeadStart(0);
    game::Analytics::OnHeadStart(2);
    const std::vector<std::string> all = m_Services->Events();
    EXPECT_EQ(std::vector<std::string>({"HeadStart2 = 1.0", "SG_NewPlayer:HeadStart2 = 1.0", "RG_Noob:HeadStart2 = 1.0"}),
              std::vector<std::string>(all.end() - 3, all.end()));
    // A pause after three games.
    EndGame(1);
    EndGame(1);
    m_State->OnApplicationPause(true);
    const std::vector<std::string> paused = m_Services->Events();
    EXPECT_EQ(std::vector<std::string>({"QuitOn_ReplayLess5", "SessionsSinceStart = 3.0", "SG_NewPlayer:SessionsSinceStart = 3.0",
                                        "RG_Noob:SessionsSinceStart = 3.0"}),
              std::vector<std::string>(paused.end() - 4, paused.end()));
}
// A scripted session of ten games over two launches of one home, its design events against the golden list.
TEST_F(GameServicesTest, ATenGameSessionSendsTheGoldenEventList)
{
    Launch();
    const int scores[] = {3, 9, 4, 7, 12, 2, 25, 5, 8, 15};
    for (int game = 1; game <= 10; ++game)
    {
        GameState::OnGameStarted();
        if (game == 2)
            game::Analytics::OnHeadStart(2);
        RunFrames(5);
        game::Scores::This->actualScore = scores[game - 1];
        GameState::OnGameEnded();
        if (game == 3)
        {
            m_State->OnApplicationPause(true);
            m_State->OnApplicationPause(false);
        }
        if (game == 4)
        {
            game::Analytics::OnTryToCraft();
            game::Analytics::OnFirstCraft();
        }
        if (game == 6)
        {
            game::Analytics::OnTryToCraft();
            game::Analytics::OnCraft(2);
        }
        if (game == 8)
            game::Analytics::OnBtn(zx::Str("OnRate"));
    }
    m_State->OnApplicationQuit();
    // The second launch of the same home reports the device, but not as new.
    api::Object::DestroyImmediate(zx::Ref<api::Object>(m_State->get_gameObject()));
    GameState::This = nullptr;
    Launch();

    std::string events;
    for (const std::string& event : m_Services->Events())
        events += event + "\n";
    std::ifstream file(VELTO_SOURCE_DIR "/Tests/Game/analytics_session.golden");
    std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(golden, events);
}
TEST_F(GameServicesTest, DamagedSettingsReadAsEmptyAndMissingOnesLeaveAdvertisingOff)
{
    struct Case
    {
        std::string text;
        const char* error;
    } damaged[] = {{"facebookBannerId\n", "line 1"},
                   {"# ids\nunknownKey=1\n", "line 2"},
                   {"adMobBannerId=a\x01b\n", "line 1"},
                   {"storeHost=" + std::string(300, 'x'), "line 1"}};
    for (const Case& c : damaged)
    {
        SCOPED_TRACE(c.text);
        std::string error;
        zx::Ref<game::GameSettings> settings = zx::New<game::GameSettings>();
        EXPECT_FALSE(settings->Read(c.text, error));
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
    std::string error;
    zx::Ref<game::GameSettings> good = zx::New<game::GameSettings>();
    ASSERT_TRUE(good->Read("# account values\r\nappleId=42\r\n\nshareLink=https://example.org/q\n", error));
    EXPECT_EQ("42", zx::ToUtf8(good->appleId));
    EXPECT_EQ("", zx::ToUtf8(good->storeHost));
    // A text editor's byte-order mark made the first key unknown, the mark invisible in the error.
    ASSERT_TRUE(good->Read("\xef\xbb\xbf" "appleId=43\n", error)) << error;
    EXPECT_EQ("43", zx::ToUtf8(good->appleId));

    // No asset in this content: logged once, every value empty, and advertising stays off.
    Ads::facebookBannerId = nullptr;
    LogCapture log;
    EarlierLaunch(true);
    Launch();
    game::GameSettings::get_Instance();
    EXPECT_EQ(1u, log.CountContaining("GameSettings: the asset is missing")) << log.All();
    EXPECT_EQ(1u, log.CountContaining("advertising stays off")) << log.All();
    EXPECT_TRUE(BridgeCalls().empty());
    EXPECT_EQ(nullptr, PluginBanner());
    EXPECT_EQ("", zx::ToUtf8(game::IOSNativeSettings::get_Instance()->AppleId));
}

TEST_F(GameServicesTest, GivenSettingsTakeThePlaceOfTheAssetAndDamagedOnesLeaveTheValuesEmpty)
{
    // The text is the host's, kept across game resets: put back even when an expectation fails.
    struct ClearGiven
    {
        ~ClearGiven() { game::GameSettings::s_OverrideText.clear(); }
    } clearGiven;
    // A damaged text: logged as the given settings, every value empty.
    game::GameSettings::_instance = nullptr;
    game::GameSettings::s_OverrideText = "facebookBannerId\n";
    {
        LogCapture log;
        zx::Ref<game::GameSettings> damaged = game::GameSettings::get_Instance();
        EXPECT_EQ(1u, log.CountContaining("GameSettings: the given settings: line 1")) << log.All();
        EXPECT_EQ("", zx::ToUtf8(damaged->facebookBannerId));
    }
    // A good one serves the launch in place of the missing asset.
    game::GameSettings::_instance = nullptr;
    game::GameSettings::s_OverrideText = "facebookBannerId=given-id\nappleId=7\n";
    Ads::facebookBannerId = nullptr;
    LogCapture log;
    EarlierLaunch(true);
    Launch();
    EXPECT_EQ(0u, log.CountContaining("the asset is missing")) << log.All();
    EXPECT_EQ((std::vector<std::string>{"cp", "create given-id"}), BridgeCalls());
    EXPECT_EQ("7", zx::ToUtf8(game::IOSNativeSettings::get_Instance()->AppleId));
}

// The slow motion's tuning at values other than the scene's: a two-second fade reaches the slowed speed
// only after two real seconds (half-way after one) and leaves it two seconds before the end, and the
// filters hold the tuned cut-off and resonance while slowed.
TEST_F(SlowMotionTest, TheFadeTimeAndTheFilterTuningShapeTheCurve)
{
    m_State->slowmoFadeTime = 2.0f;
    m_State->cutoffFrequency = 800.0f;
    m_State->lowpassResonaceQ = 3.0f;
    GameState::Slowmo(6.0f, 4.0f);
    Ref<game::Music::Filters> filters = m_State->slowmoFilter;
    ASSERT_EQ(3, filters->Count());
    RunFrames(10); // one real second
    EXPECT_NEAR(0.625f, Scale(), 0.03f) << "half-way between full and a quarter speed";
    EXPECT_NEAR(2900.0f, Native((*filters)[0]).GetCutoffFrequency(), 150.0f);
    RunFrames(15); // two and a half
    EXPECT_NEAR(0.25f, Scale(), 1e-4f);
    EXPECT_NEAR(800.0f, Native((*filters)[1]).GetCutoffFrequency(), 1e-2f);
    EXPECT_NEAR(3.0f, Native((*filters)[2]).GetLowpassResonanceQ(), 1e-4f);
    RunFrames(12); // three seven-tenths: still slowed
    EXPECT_NEAR(0.25f, Scale(), 1e-4f);
    RunFrames(13); // five: one second left, half-way back
    EXPECT_NEAR(0.625f, Scale(), 0.03f);
    EXPECT_TRUE(GameState::get_slowmoNow());
}
} // namespace

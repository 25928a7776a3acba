// The in-game screen controller over the play scene: the start tap and the head-start offer, the pause
// countdown, the finish screen's delay and captions, the unlock hint, the sound and ads buttons, the scene
// rotation and the level buttons; and the coin and slow-motion pickups.
#include "Tests/Game/PlayFixture.h"
#include "Tests/Game/ServiceStandIns.h"

#include <fstream>
#include <iterator>
#include <set>

#include "Game/Generator.h"
#include "Game/Play/Pickups.h"
#include "Game/Services/Ads.h"
#include "Game/Services/GameSettings.h"
#include "Game/Play/Scores.h"
#include "Game/Play/StartPlatform.h"
#include "Game/Screens/Crafter.h"
#include "Game/Screens/IngameUI.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/LayerMask.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Graphics/ParticleSystem/ScriptApi/ParticleSystemClasses.h"
#include "Platform/Services/Sharing.h"
#include "Tests/Support/LogCapture.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UITexture.h"

namespace
{
using game::GameState;
using game::IngameUI;

// Fixture for the screen controller: SetUp gives it one label per screen and leaves it switched
// off. A test arranges its state first and then enables the component, mostly through StartGame,
// so that the controller wakes with that state in place.
class IngameUITest : public PlayFixture
{
protected:
    // The order matters: MakeScene has to run before m_Screen, m_State and the like can be used,
    // and the frame rate is fixed at 60 so that the tests can count time in frames, such as 15
    // frames for 0.25 s.
    void SetUp() override
    {
        PlayFixture::SetUp();
        MakeScene();
        SetFrameRate(60);
        Ref<api::GameObject> scores = NewObject("Scores");
        m_Scores = Script<game::Scores>(scores, "Scores");
        // The label is assigned before the object is switched on, because a script wakes on
        // activation and should find its fields filled in. The other objects built here follow the
        // same order.
        m_Scores->label = NewLabel("Score Label");
        scores->SetActive(true);
        // Settled at once: the platform switches itself off when it starts.
        Ref<api::GameObject> platform = NewObject("Start Platform");
        platform->AddComponent<api::MeshRenderer>();
        Ref<api::GameObject> pivot = NewObject("Pivot", Vector3(0, 2, 0));
        pivot->get_transform()->set_parent(platform->get_transform());
        pivot->SetActive(true);
        Script<game::StartPlatform>(platform, "StartPlatform")->pivot = pivot->get_transform();
        platform->SetActive(true);
        // Only the hand-over of the game start is heard.
        Ref<api::GameObject> generator = NewObject("Generator");
        m_Generator = Script<game::Generator>(generator, "Generator");
        generator->SetActive(true);
        // Switched off only after its object has woken, so it takes no frame updates of its own,
        // while its fields can still be written. The hand-over tests read startPoint from it.
        m_Generator->set_enabled(false);

        m_Screen->started = false;
        // Times used throughout the tests: at 60 frames a second the 3 s offer window lasts about
        // 180 frames and the 1 s finish delay about 60. A test that needs another window
        // overwrites this before it starts the game.
        m_Screen->headStartWaitTime = 3.0f;
        m_Screen->finishDelay = 1.0f;
        // Kept as a label besides being handed over as the button's object, because the tests read
        // the button's fade from this label's alpha.
        m_HeadStart = Screen("Head Start");
        m_Screen->headStartBtn = m_HeadStart->get_gameObject();
        m_Screen->preStartUI = Screen("Menu")->get_gameObject();
        m_Screen->runningUI = Screen("Running")->get_gameObject();
        m_Screen->finishUI = Screen("Finish")->get_gameObject();
        m_Screen->pauseCountdown = NewLabel("Countdown");
        // Hidden from the outset, so a countdown seen active later was shown by a pause, and one
        // still hidden proves that the pause skipped it.
        m_Screen->pauseCountdown->get_gameObject()->SetActive(false);
        m_Screen->finishScores = NewLabel("Score");
        m_Screen->highScores = NewLabel("Best");
        m_Screen->bestScoreText = NewLabel("Caption");
        m_Screen->headStartCount = NewLabel("Left");
        m_Screen->unlockQuavelHelp = NewObject("Unlock Hint");
        // One frame lets the objects activated above start, the platform among them, before a test
        // enables the controller.
        RunFrames(1);
    }
    void TearDown() override
    {
        // The time scale is global and several tests change it. Restoring it here also covers a
        // test that stopped early at a failed assertion, which would otherwise slow or freeze the
        // tests after it.
        api::Time::set_timeScale(1.0f);
        // References into the scene are dropped before the base class takes the scene down.
        m_Scores = nullptr;
        m_Generator = nullptr;
        m_HeadStart = nullptr;
        PlayFixture::TearDown();
    }

    // Frames of 1/60 s with the real clock moving as much (a pause stops only game time).
    void RunRealFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The real clock moves before the frame runs, so that frame already sees the new time.
            // Thirty rounds are half a real second, even when the time scale is 0 and game time
            // stands still.
            m_Clock.AdvanceSeconds(1.0 / 60.0);
            RunFrames(1);
        }
    }
    // A screen object: one label standing for all its widgets.
    Ref<kit::UILabel> Screen(const char* name) { return NewLabel(name); }
    // Since one label stands for a whole screen, its alpha tells whether the screen is faded in
    // (1) or out (0).
    static float Alpha(const Ref<kit::UILabel>& label) { return label->get_alpha(); }
    static std::string Text(const Ref<kit::UILabel>& label) { return zx::ToUtf8(label->get_text()); }
    // Writes the stored best score directly, so a test can set any value, a lower one included,
    // without playing a run.
    void SetBest(int best) { m_State->info->SetInt(zx::Str("highscore"), best); }

    // The controller wakes in the menu and takes the start tap once the menu accepts taps.
    void StartGame(bool fromMenu = true)
    {
        // The flag must be set before the controller is enabled, since it decides between waiting
        // for a tap and starting at once. From the menu, 15 frames are 0.25 s, just past the 0.2 s
        // in which taps are ignored; otherwise one frame is enough and no tap is sent.
        GameState::inMenu = fromMenu;
        m_Screen->set_enabled(true);
        RunFrames(fromMenu ? 15 : 1);
        if (fromMenu)
            m_Screen->HandleTap();
    }
    // The offer window closes on the next frame, the game proper on the one after.
    void SkipHeadStarts()
    {
        // The tap does not start the run by itself. The first frame takes headStartDisableTime
        // below zero and the second clears waitForHeadStart, so with a single frame the game would
        // not be running yet.
        m_Screen->HandleTap();
        RunFrames(2);
    }

    Ref<game::Scores> m_Scores;
    Ref<game::Generator> m_Generator;
    Ref<kit::UILabel> m_HeadStart;
};

// The same tap is tried too early, while paused, and finally when allowed. The last attempt
// matters: it shows that the earlier refusals came from the timing and the pause and not from a
// setup in which nothing could start.
TEST_F(IngameUITest, TapsBeforeTheMenuIsReadyOrWhilePausedStartNothing)
{
    GameState::inMenu = true;
    m_Screen->set_enabled(true);
    RunFrames(1);
    m_Screen->HandleTap(); // within 0.2 s of the scene's start
    EXPECT_FALSE(m_Screen->started);
    m_Screen->OnPause();
    // This is a release, the half of a tap that can start the game, so the refusal here is due to
    // the pause.
    m_Screen->OnPress(false);
    EXPECT_FALSE(m_Screen->started);
    m_Screen->OnResume();
    RunFrames(15);
    m_Screen->HandleTap();
    EXPECT_TRUE(m_Screen->started);
    EXPECT_FALSE(GameState::inMenu);
    // A press in a paused run, while the head-start offer is up, leaves the offer open.
    m_Screen->headStartDisableTime = 2.0f;
    m_Screen->OnPause();
    m_Screen->OnPress(true);
    EXPECT_FLOAT_EQ(2.0f, m_Screen->headStartDisableTime);
}

// One obstacle at a time is put up and removed again: launch not ready, no playable skin, level
// panel open, crafting under way. The tap that succeeds at the end shows that nothing else was
// blocking the earlier ones.
TEST_F(IngameUITest, AFieldTapStartsOnItsReleaseOnlyWhenTheSkinCanBePlayed)
{
    // The quavel stands in the showroom's row as its one owned skin.
    game::Showroom& room = *game::Showroom::This;
    // The row then holds the quavel at index 0, so index 1 lies past the owned skins and selects
    // the placeholder.
    room.availableAvatars->Add(m_Avatar->get_gameObject());
    room.selected = 0;
    GameState::inMenu = true;
    m_Screen->set_enabled(true);
    RunFrames(15);
    m_State->_isInited = false; // the launch is not ready
    m_Screen->OnPress(true);
    m_Screen->OnPress(false);
    EXPECT_FALSE(m_Screen->started);
    m_State->_isInited = true;
    room.selected = 1; // the placeholder: nothing to play
    m_Screen->OnPress(true);
    m_Screen->OnPress(false);
    EXPECT_FALSE(m_Screen->started);
    room.selected = 0;
    // With the level panel up, a tap beside its buttons starts nothing; once it is closed a tap starts.
    m_Screen->selectLevel = NewObject("Levels");
    m_Screen->selectLevel->SetActive(true);
    m_Screen->OnPress(true);
    m_Screen->OnPress(false);
    EXPECT_FALSE(m_Screen->started);
    m_Screen->OnSelectLevelClosed();
    // During a crafting.
    Ref<game::Crafter> crafter = Script<game::Crafter>(NewObject("Mixer"), "Crafter");
    // Time still to go before the rise keeps the crafting unfinished while the tap is tried.
    crafter->beforeGoUp = 1.0f;
    room.currentCrafter = crafter;
    m_Screen->OnPress(true);
    m_Screen->OnPress(false);
    EXPECT_FALSE(m_Screen->started);
    room.currentCrafter = nullptr;
    m_Screen->OnPress(true);
    EXPECT_FALSE(m_Screen->started) << "a press alone started the game";
    m_Screen->OnPress(false);
    EXPECT_TRUE(m_Screen->started);
}

// Covers the loading rule with and without identifiers. With {1, true} an ad is due at the next
// death but one is already loading, so no second load starts; with {2, false} none is due yet, so
// nothing loads although nothing is under way.
TEST_F(IngameUITest, TheRestartPreloadsTheInterstitialAroundTheOneShown)
{
    struct Case
    {
        int endsLeft;
        bool loading, loads;
    };
    // 4 = endsToShowAd: one was just shown, a new one loads whatever is under way; 1: the next death
    // shows one, loaded only when none is loading.
    // Without the account's identifiers (a build without them) nothing is ever loaded, and so never shown.
    const Case cases[] = {{4, true, true}, {1, true, false}, {1, false, true}, {2, false, false}};
    for (const bool identified : {true, false})
        for (const Case& c : cases)
        {
            game::Ads::facebookBannerId = zx::Str("");
            game::Ads::adMobInterstitialId = zx::Str(identified ? "plugin-interstitial-id" : "");
            GameState::This->currentEndToShowAd = c.endsLeft;
            game::Ads::adMobInterstitialLoading = c.loading;
            // A load puts a new interstitial object in place, so comparing the object before and
            // after the restart tells whether one began, without any network.
            const void* before = game::Ads::adMobInterstitial.GetObject();
            m_Screen->OnRestart();
            EXPECT_EQ(c.loads && identified, game::Ads::adMobInterstitial.GetObject() != before)
                << c.endsLeft << (c.loading ? " loading" : "") << (identified ? "" : " without identifiers");
        }
}

TEST_F(IngameUITest, ARestartedSceneStartsWithoutATap)
{
    // A scene chosen earlier, set to a recognisable value so that the check at the end can tell
    // whether this start left it alone.
    GameState::forceLevel = 2;
    StartGame(false);
    EXPECT_TRUE(m_Screen->started);
    EXPECT_TRUE(m_Screen->waitForHeadStart);
    EXPECT_EQ(1.0f, Alpha(m_Screen->runningUI->GetComponent<kit::UILabel>()));
    EXPECT_FALSE(m_Screen->preStartUI->get_activeSelf());
    // Only the menu's start clears a chosen scene.
    EXPECT_EQ(2, GameState::forceLevel);
}

// The offer is the smallest of three limits. A best of 45 passes 20, 30 and 40 and would allow
// three, but 150 coins pay for one; a best of 25 passes only 20, so 250 coins still give one. The
// row {30, 200} sits exactly on both limits and gets two, and 19 misses the first by a point.
TEST_F(IngameUITest, HeadStartsOfferedFollowTheBestScoreAndTheCoins)
{
    struct Case
    {
        int best, coins, offered;
    };
    // Three at 100 at most; the k-th needs a best of 10 k + 10 and k times the price.
    const Case cases[] = {{25, 250, 1}, {45, 150, 1}, {45, 300, 3}, {19, 1000, 0}, {30, 200, 2}};
    for (const Case& c : cases)
    {
        SetBest(c.best);
        GameState::set_collectables(c.coins);
        // The cases share one controller, so it is put back to before the start and the previous
        // case's offer is closed. Otherwise the tap would count as a tap during a run or an open
        // offer, and no new offer would be worked out.
        m_Screen->started = false;
        m_Screen->headStartDisableTime = -1.0f;
        GameState::inMenu = false;
        m_Screen->HandleTap();
        // The number on offer is not held in a field of its own: it is what is left between the
        // maximum and the used count, so a start with fewer on offer begins with a higher used
        // count.
        EXPECT_EQ(c.offered, GameState::This->maxHeadStarts - m_Screen->usedHeadStarts) << c.best << " / " << c.coins;
        EXPECT_EQ(c.offered > 0 ? 1.0f : 0.0f, Alpha(m_HeadStart)) << c.best << " / " << c.coins;
    }
}

// A best of 45 allows three, but 250 coins pay for two. The purse then goes 250, 150, 50, and the
// third press must leave it at 50.
TEST_F(IngameUITest, BuyingHeadStartsChargesRenewsTheWindowAndFadesTheButtonWhenDone)
{
    SetBest(45);
    GameState::set_collectables(250);
    StartGame();
    ASSERT_EQ(2, GameState::This->maxHeadStarts - m_Screen->usedHeadStarts);
    // One second of the three passes first, so finding the full 3.0 after the purchase shows that
    // the window was renewed and not merely untouched.
    RunFrames(60);
    m_Screen->OnHeadStart();
    EXPECT_EQ(150, GameState::get_collectables());
    EXPECT_FLOAT_EQ(3.0f, m_Screen->headStartDisableTime);
    // The caption and the fade are brought up to date by the frame, not by the purchase itself,
    // hence a frame before they are read.
    RunFrames(1);
    EXPECT_EQ("1", Text(m_Screen->headStartCount));
    EXPECT_EQ(1.0f, Alpha(m_HeadStart));
    // The last one offered: the window closes and the button fades.
    m_Screen->OnHeadStart();
    EXPECT_EQ(50, GameState::get_collectables());
    RunFrames(1);
    EXPECT_LT(m_Screen->headStartDisableTime, 0.0f);
    EXPECT_EQ(0.0f, Alpha(m_HeadStart));
    // Nothing more to buy.
    m_Screen->OnHeadStart();
    EXPECT_EQ(50, GameState::get_collectables());
}

// Coins for more are left, but the offer counts three at most: the window closes with the third bought.
TEST_F(IngameUITest, TheLastHeadStartBoughtClosesTheOfferWithCoinsLeft)
{
    // A best of 25 reaches the 20 needed for the first head start but not the 30 for the second.
    // One is offered although the coins would pay for ten, so it is the used-up offer and not an
    // empty purse that closes the window.
    SetBest(25);
    GameState::set_collectables(1000);
    StartGame();
    ASSERT_EQ(1, GameState::This->maxHeadStarts - m_Screen->usedHeadStarts);
    RunFrames(1);
    m_Screen->OnHeadStart();
    EXPECT_EQ(900, GameState::get_collectables());
    RunFrames(1);
    EXPECT_EQ("0", Text(m_Screen->headStartCount));
    EXPECT_LT(m_Screen->headStartDisableTime, 0.0f);
    EXPECT_EQ(0.0f, Alpha(m_HeadStart));
}

// The offer stays up through the frame its window runs out on exactly, and goes on the next.
TEST_F(IngameUITest, TheOfferStaysUpThroughTheFrameItsWindowEndsOn)
{
    // Half a second at four frames a second is two steps of 0.25, both exact in binary floating
    // point. The window therefore lands on exactly 0 and not merely near it, which is the edge
    // being tested.
    m_Screen->headStartWaitTime = 0.5f;
    SetBest(45);
    GameState::set_collectables(300);
    StartGame();
    // Changed only after StartGame, whose wait for the menu is counted in frames of 1/60 s.
    SetFrameRate(4);
    ASSERT_FLOAT_EQ(0.5f, m_Screen->headStartDisableTime);
    RunFrames(2);
    EXPECT_EQ(0.0f, m_Screen->headStartDisableTime);
    EXPECT_EQ(1.0f, Alpha(m_HeadStart));
    // At exactly 0 the offer still counts as open; only a value below zero closes it.
    RunFrames(1);
    EXPECT_LT(m_Screen->headStartDisableTime, 0.0f);
    EXPECT_EQ(0.0f, Alpha(m_HeadStart));
}

// As the offer closes, analytics hears how many head starts this game bought; a game that bought none
// reports nothing.
TEST_F(IngameUITest, TheClosingOfferReportsTheHeadStartsThisGameBought)
{
    for (int bought : {0, 1, 2})
    {
        servicetest::ServiceStandIns services(m_Home.Path());
        SetBest(45);
        GameState::set_collectables(250);
        m_Screen->started = false;
        // Remembers how many events there were before the start, so that only those of this game
        // are looked at.
        const size_t before = services.Events().size();
        StartGame();
        for (int i = 0; i < bought; ++i)
        {
            m_Screen->OnHeadStart();
            RunFrames(1);
        }
        // More than the 180 frames of a full window, so the offer runs out by itself even if the
        // last purchase renewed it. With two bought, the second has already closed it.
        RunFrames(200);
        ASSERT_LT(m_Screen->headStartDisableTime, 0.0f) << bought;
        std::vector<std::string> reported;
        const std::vector<std::string> events = services.Events();
        // Other events may be reported as well, so only those beginning with HeadStart are kept.
        // Comparing the whole list afterwards also catches a report sent twice.
        for (size_t i = before; i < events.size(); ++i)
            if (events[i].rfind("HeadStart", 0) == 0)
                reported.push_back(events[i]);
        // The number bought is part of the event's name and the value stays 1.0: two purchases
        // give a single "HeadStart2 = 1.0", and none gives an empty list.
        EXPECT_EQ(bought == 0 ? std::vector<std::string>{} : std::vector<std::string>{"HeadStart" + std::to_string(bought) + " = 1.0"},
                  reported)
            << bought;
    }
}

// A death during the offer: once the finish screen is up, the offer is left as it was, not counted down.
TEST_F(IngameUITest, TheOfferStopsCountingOnceTheFinishScreenIsUp)
{
    // Much longer than the 1 s finish delay, so the offer is still open, with about 9 s left, when
    // the finish screen comes up.
    m_Screen->headStartWaitTime = 10.0f;
    SetBest(45);
    GameState::set_collectables(300);
    StartGame();
    RunFrames(1);
    m_Screen->OnDeath();
    // The frame limit turns a finish screen that does not appear into a failed assertion instead
    // of an endless loop. The waits further down are bounded in the same way.
    for (int frames = 0; !m_Screen->finished && frames < 300; ++frames)
        RunFrames(1);
    ASSERT_TRUE(m_Screen->finished);
    const float left = m_Screen->headStartDisableTime;
    ASSERT_GT(left, 0.0f);
    RunFrames(30);
    // Compared exactly, because even one frame's step subtracted during these 30 frames would be a
    // failure.
    EXPECT_EQ(left, m_Screen->headStartDisableTime);
}

TEST_F(IngameUITest, ATapDuringTheOfferClosesItOnTheNextFrameAndTheGeneratorTakesOver)
{
    SetBest(45);
    GameState::set_collectables(300);
    StartGame();
    RunFrames(1);
    ASSERT_GE(m_Screen->headStartDisableTime, 0.0f);
    // A height the platform does not have, so the match at the end can only come from the
    // hand-over writing the start point.
    m_Generator->startPoint = Vector3(0, -99, 0);
    m_Screen->HandleTap();
    // The tap alone leaves the wait in place. The window closes on the next frame, and the run
    // begins on the one after that.
    EXPECT_TRUE(m_Screen->waitForHeadStart);
    RunFrames(1);
    EXPECT_LT(m_Screen->headStartDisableTime, 0.0f);
    RunFrames(1);
    EXPECT_FALSE(m_Screen->waitForHeadStart);
    EXPECT_TRUE(IngameUI::get_isRunning());
    EXPECT_FLOAT_EQ(game::StartPlatform::get_targetPos().y, m_Generator->startPoint.y);
}

// An offer window of no time closes on the first frame, its button faded, and the game proper follows.
TEST_F(IngameUITest, AnOfferWindowOfNoTimeClosesAtOnceAndTheGeneratorTakesOver)
{
    // Zero still counts as an open window, so the button is shown at first. The first frame's step
    // takes the time below zero, and from there the usual closing follows.
    m_Screen->headStartWaitTime = 0.0f;
    SetBest(45);
    GameState::set_collectables(300);
    StartGame();
    ASSERT_EQ(1.0f, Alpha(m_HeadStart));
    RunFrames(1);
    EXPECT_LT(m_Screen->headStartDisableTime, 0.0f);
    EXPECT_EQ(0.0f, Alpha(m_HeadStart));
    RunFrames(1);
    EXPECT_FALSE(m_Screen->waitForHeadStart);
    EXPECT_TRUE(IngameUI::get_isRunning());
}

TEST_F(IngameUITest, PauseShowsThreeAndResumesAboutTwoRealSecondsLater)
{
    StartGame();
    SkipHeadStarts();
    m_Screen->OnPause();
    EXPECT_EQ("3", Text(m_Screen->pauseCountdown));
    EXPECT_EQ(0.0f, api::Time::get_timeScale());
    EXPECT_EQ(0.0f, Alpha(m_Screen->runningUI->GetComponent<kit::UILabel>()));
    // Half a real second passes with the time scale at 0: only OnResume may start the countdown,
    // not time going by.
    RunRealFrames(30); // a paused game stays paused
    EXPECT_TRUE(m_Screen->paused);
    m_Screen->OnResume();
    // Gathers every caption seen after the resume. The "3" belongs to the standing pause, so only
    // "2" and "1" should turn up, a second each.
    std::set<std::string> shown;
    int frames = 0;
    while (m_Screen->paused && frames < 300)
    {
        RunRealFrames(1);
        ++frames;
        shown.insert(Text(m_Screen->pauseCountdown));
    }
    EXPECT_EQ((std::set<std::string>{"1", "2"}), shown);
    // Two real seconds at 60 frames each, with two frames of tolerance for where the clock falls
    // within a frame.
    EXPECT_NEAR(120, frames, 2);
    EXPECT_EQ(1.0f, api::Time::get_timeScale());
    EXPECT_FALSE(m_Screen->pauseCountdown->get_gameObject()->get_activeSelf());
    EXPECT_EQ(1.0f, Alpha(m_Screen->runningUI->GetComponent<kit::UILabel>()));
}

TEST_F(IngameUITest, PausingInTheMenuOrOnTheFinishScreenResumesOnTheNextFrame)
{
    // Both flags take the same value: false and false is the menu, true and true the finish
    // screen. In neither is a run going on that would need a countdown before it continues.
    for (bool finished : {false, true})
    {
        m_Screen->started = finished;
        m_Screen->finished = finished;
        m_Screen->OnPause();
        EXPECT_FALSE(m_Screen->pauseCountdown->get_gameObject()->get_activeSelf());
        m_Screen->OnResume();
        m_Screen->set_enabled(true);
        RunFrames(1);
        EXPECT_FALSE(m_Screen->paused) << (finished ? "finish screen" : "menu");
    }
}

TEST_F(IngameUITest, TheApplicationGoingAwayPausesAndItsReturnCountsDown)
{
    StartGame();
    SkipHeadStarts();
    m_Screen->OnApplicationPause(true);
    EXPECT_TRUE(m_Screen->paused);
    EXPECT_EQ("3", Text(m_Screen->pauseCountdown));
    m_Screen->OnApplicationPause(false);
    // After half a second the countdown still shows "2". The 100 frames that follow bring the
    // total to 130, about 2.2 s, which is past its end.
    RunRealFrames(30);
    EXPECT_TRUE(m_Screen->paused);
    EXPECT_EQ("2", Text(m_Screen->pauseCountdown));
    RunRealFrames(100);
    EXPECT_FALSE(m_Screen->paused);
}

// Equalling the best is not a new best: 5 against 5 keeps the old caption and pulses the run's
// score, while 6 against 5 changes the caption and pulses the best score.
TEST_F(IngameUITest, TheFinishScreenFollowsTheDeathInRealSecondsWithTheScores)
{
    struct Case
    {
        int best, score;
        const char* caption;
        bool pulsesBest;
    };
    // The localization table is not loaded here: the captions read as their keys.
    const Case cases[] = {{5, 5, "best score", false}, {5, 6, "new best score", true}};
    for (const Case& c : cases)
    {
        SetBest(c.best);
        m_Scores->actualScore = c.score;
        // Brings the shared controller back into a running game, since the previous case left it
        // on the finish screen.
        m_Screen->finished = false;
        m_Screen->started = true;
        m_Screen->set_enabled(true);
        m_Screen->OnDeath();
        EXPECT_EQ(c.caption, Text(m_Screen->bestScoreText));
        const Ref<kit::UILabel> pulsed = c.pulsesBest ? m_Screen->highScores : m_Screen->finishScores;
        // Half speed tells the two clocks apart: a delay measured in game time would take about
        // 120 frames instead of the 60 expected below.
        api::Time::set_timeScale(0.5f);
        int frames = 0;
        bool pulsing = false;
        while (!m_Screen->finished && frames < 300)
        {
            RunFrames(1);
            ++frames;
            // The label swells and returns to its size, so it has to be watched on each frame; a
            // single look at the end could find it at scale 1 again.
            pulsing = pulsing || pulsed->get_transform()->get_localScale().x != 1.0f;
        }
        api::Time::set_timeScale(1.0f);
        EXPECT_NEAR(60, frames, 2) << c.caption;
        EXPECT_TRUE(pulsing) << c.caption;
        EXPECT_EQ(std::to_string(c.score), Text(m_Screen->finishScores));
        // The best shown already includes this run: 6 after a 6 against 5, not the 5 stored
        // before.
        EXPECT_EQ(std::to_string(std::max(c.best, c.score)), Text(m_Screen->highScores));
        RunFrames(90); // the pulse and the fades end
    }
}

// The purse has to hold 100, so 99 is one short. A pending delay uses up a death even when it runs
// out there: with 1 the count drops to 0 but the hint stays hidden, and only a later death may
// show it.
TEST_F(IngameUITest, TheUnlockHintNeedsCoinsOneSkinAndAnExpiredDelay)
{
    struct Case
    {
        int coins, delay;
        bool offered;
        int delayAfter;
    };
    const Case cases[] = {{100, 0, true, 0}, {99, 0, false, 0}, {500, 3, false, 2}, {500, 1, false, 0}};
    for (const Case& c : cases)
    {
        GameState::set_collectables(c.coins);
        GameState::set_quavelUnlockDelay(c.delay);
        m_Screen->OnDeath();
        EXPECT_EQ(c.offered, m_Screen->unlockQuavelHelp->get_activeSelf()) << c.coins << " / " << c.delay;
        EXPECT_EQ(c.delayAfter, GameState::get_quavelUnlockDelay()) << c.coins << " / " << c.delay;
    }
    // Declining hides the hint and sets the delay to 20, so that many deaths go by without it.
    m_Screen->OnUnlockQuavelCancel();
    EXPECT_EQ(20, GameState::get_quavelUnlockDelay());
    EXPECT_FALSE(m_Screen->unlockQuavelHelp->get_activeSelf());
}

TEST_F(IngameUITest, TheUnlockHintsHelpGoesToTheMenusCraftingAtFullSpeedAndPutsTheHintOff)
{
    StartGame();
    GameState::set_collectables(500);
    GameState::set_quavelUnlockDelay(0);
    m_Screen->OnDeath();
    ASSERT_TRUE(m_Screen->unlockQuavelHelp->get_activeSelf());
    // The level count and the time scale get values other than those expected afterwards, so the
    // checks show that leaving for the menu really resets them.
    GameState::playedThisLevel = 3;
    api::Time::set_timeScale(0.25f);
    {
        // This fixture's build lists no levels: the menu's scene is asked for, and refused.
        LogCapture cap;
        m_Screen->OnUnlockQuavelHelp();
        EXPECT_EQ(1u, cap.CountContaining("Level '' (0) couldn't be loaded")) << cap.All();
    }
    EXPECT_EQ(1.0f, api::Time::get_timeScale());
    EXPECT_TRUE(GameState::inMenu);
    EXPECT_EQ(0, GameState::playedThisLevel);
    EXPECT_TRUE(GameState::navigateToQuavelCraft);
    EXPECT_EQ(20, GameState::get_quavelUnlockDelay());
    // The flag is static and outlasts this scene, so it is cleared by hand to keep a later test
    // from being sent to the crafting.
    GameState::navigateToQuavelCraft = false;
}

TEST_F(IngameUITest, SoundsMuteSilentlyUnmuteWithAClickAndNeitherToggleSaves)
{
    // With a single clip there is no choice of sound, and whether the shared source is playing
    // tells whether a click was made.
    m_Screen->tapSounds = Clips(1);
    Ref<api::GameObject> icon = NewObject("Sound Icon");
    icon->AddComponent<kit::UISprite>();
    m_Screen->muteSound = icon->AddComponent<kit::UIButton>();
    icon->SetActive(true);
    m_Screen->set_enabled(true);
    RunFrames(1);
    // Makes sure that a save file exists, so there is something to compare with after the toggles.
    GameState::set_ads(true); // the one setter that saves at once
    const std::string saved = m_Home.Path() + "/gameinfo.dat";
    // Reads the whole file afresh on each call, in binary, so that any byte changed by a save
    // would show.
    auto contents = [&] {
        std::ifstream in(saved, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = contents();
    ::AudioSource& click = Native(m_Music->commonSource);

    m_Screen->OnSounds();
    EXPECT_TRUE(GameState::get_muteSounds());
    EXPECT_FALSE(click.IsPlaying());
    RunFrames(1);
    EXPECT_EQ("main_icon_sound_off", zx::ToUtf8(m_Screen->muteSound->get_normalSprite()));
    m_Screen->OnSounds();
    EXPECT_FALSE(GameState::get_muteSounds());
    EXPECT_TRUE(click.IsPlaying());
    m_Screen->OnMusic();
    EXPECT_TRUE(GameState::get_muteMusic());
    EXPECT_EQ(before, contents());

    // In a run the icon stays as it was.
    StartGame();
    SkipHeadStarts();
    ASSERT_TRUE(IngameUI::get_isRunning());
    // The sound is on at this point, so this mutes it. The icon nevertheless keeps the "on" sprite
    // it got in the menu, because it is not refreshed during a run.
    m_Screen->OnSounds();
    RunFrames(1);
    EXPECT_EQ("main_icon_sound_on", zx::ToUtf8(m_Screen->muteSound->get_normalSprite()));
}

TEST_F(IngameUITest, AdsGoingOffSwapsTheButtonSetsAndHiddenScreensStayHidden)
{
    Ref<kit::UILabel> rate = NewLabel("Rate");
    rate->get_transform()->set_parent(m_Screen->preStartUI->get_transform());
    // Off while the menu fades out, so it takes no part in that fade on its own. When it is
    // switched on later it must still come up with the alpha of the hidden menu, or it would show
    // over the game.
    rate->get_gameObject()->SetActive(false);
    m_Screen->bottomButtonsAds = IngameUI::Objects::New(1);
    (*m_Screen->bottomButtonsAds)[0] = NewLabel("No Ads")->get_gameObject();
    m_Screen->bottomButtonsNoAds = IngameUI::Objects::New(1);
    (*m_Screen->bottomButtonsNoAds)[0] = rate->get_gameObject();
    StartGame();
    SkipHeadStarts();
    ASSERT_EQ(0.0f, Alpha(m_Screen->preStartUI->GetComponent<kit::UILabel>()));
    // No frame is run after this: the buttons are expected to be swapped, and the new one hidden,
    // by the time the setter returns.
    GameState::set_ads(false);
    EXPECT_FALSE((*m_Screen->bottomButtonsAds)[0]->get_activeSelf());
    EXPECT_TRUE(rate->get_gameObject()->get_activeSelf());
    EXPECT_EQ(0.0f, Alpha(rate)) << "a button just shown on the hidden menu";
}

TEST_F(IngameUITest, TheCraftingCounterCountsDownToThePriceTruncated)
{
    struct Case
    {
        int coins;
        float progress;
        const char* shown;
    };
    // Lerp(coins - price, coins, progress), truncated toward zero.
    const Case cases[] = {{300, 0.25f, "225"}, {300, 1.0f, "300"}, {50, 0.255f, "-24"}};
    // The price is 100, so 300 coins at a quarter give 200 + 0.25 * 100 = 225. With 50 coins the
    // count runs from -50 to 50 and 0.255 gives -24.5, shown as -24; rounding down would show -25.
    Ref<api::GameObject> mixer = NewObject("Mixer");
    Ref<game::Crafter> crafter = Script<game::Crafter>(mixer, "Crafter");
    crafter->beforeGoUp = 1.0f; // not finished
    // A fill time of 1 makes the fill time reached the same number as the progress in the table.
    crafter->fillTime = 1.0f;
    game::Showroom::This->currentCrafter = crafter;
    m_Screen->collectables = NewLabel("Coins");
    for (const Case& c : cases)
    {
        GameState::set_collectables(c.coins);
        m_Screen->targetCollectables = c.coins - GameState::This->quavelCost;
        crafter->currentFillTime = c.progress;
        // Called directly instead of running a frame, so no time passes and the progress set above
        // is used unchanged.
        m_Screen->Update();
        EXPECT_EQ(c.shown, Text(m_Screen->collectables)) << c.coins << " at " << c.progress;
    }
    // Without a crafting the label goes back to the plain number of coins, 50 from the last case.
    game::Showroom::This->currentCrafter = nullptr;
    m_Screen->Update();
    EXPECT_EQ("50", Text(m_Screen->collectables));
}

TEST_F(IngameUITest, TheSharePreviewOpensFourTimesLargerAndAFieldTapOnlyClosesIt)
{
    Ref<api::GameObject> card = NewObject("Card", Vector3(0, 1, 0));
    card->get_transform()->set_parent(m_Panel->get_transform());
    m_Screen->shareBtn = NewObject("Share Picture", Vector3(1, 1, 0));
    m_Screen->shareBtn->get_transform()->set_parent(card->get_transform());
    // The glow is off while the preview opens; it rises and comes back with the others all the same.
    for (const char* name : {"Picture", "Frame", "Glow"})
    {
        Ref<api::GameObject> texture = NewObject(name, Vector3(1, 1, 0));
        texture->get_transform()->set_parent(m_Screen->shareBtn->get_transform());
        texture->AddComponent<kit::UITexture>();
        texture->SetActive(std::string(name) != "Glow");
    }
    card->SetActive(true);
    m_Screen->shareBtn->SetActive(true);
    StartGame();
    SkipHeadStarts();
    // Asks for inactive children too; otherwise the glow would be missing from the list while it
    // is switched off.
    auto depths = [&] {
        std::vector<int> d;
        zx::Ref<zx::Array<zx::Ref<kit::UITexture>>> textures = m_Screen->shareBtn->GetComponentsInChildren<kit::UITexture>(true);
        for (int32_t i = 0; i < textures->GetLength(); ++i)
            d.push_back((*textures)[i]->get_depth());
        return d;
    };
    Ref<api::Transform> picture = m_Screen->shareBtn->get_transform();
    // The card is laid out again after the start (a resized window): the picture comes back to where it is now.
    card->get_transform()->set_position(Vector3(0, 0.5f, 0));
    m_Screen->OnPreview();
    // A quarter of a second, enough for the opening to finish. The closing below is given the same
    // time.
    RunFrames(15);
    // All three textures rise by the same 20, which lifts them above the rest and keeps their
    // order among themselves.
    EXPECT_EQ((std::vector<int>{20, 21, 22}), depths());
    EXPECT_NEAR(4.0f, picture->get_localScale().x, 1e-4f);
    EXPECT_NEAR(0.58f, picture->get_position().y, 1e-4f);
    EXPECT_NEAR(0.0f, picture->get_position().x, 1e-4f);
    // The avatar's height before the tap, so a jump set off by that tap would show afterwards.
    const float jumpsBefore = m_Avatar->get_transform()->get_position().y;
    m_Screen->HandleTap();
    EXPECT_FALSE(m_Screen->preview);
    RunFrames(15);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), depths());
    EXPECT_NEAR(1.0f, picture->get_localScale().x, 1e-4f);
    EXPECT_NEAR(1.0f, picture->get_position().x, 1e-4f);
    // The card went from a height of 1 to 0.5 and took the picture along. Returning to 1 would
    // mean that the place remembered was the one from before the move.
    EXPECT_NEAR(0.5f, picture->get_position().y, 1e-4f);
    EXPECT_NEAR(jumpsBefore, m_Avatar->get_transform()->get_position().y, 0.05f) << "the tap made the quavel jump";

    // Opened again, and shut again before its way back is over: it still comes back to the same place.
    m_Screen->OnPreview();
    RunFrames(15);
    EXPECT_NEAR(4.0f, picture->get_localScale().x, 1e-4f);
    m_Screen->OnPreview();
    RunFrames(2);
    // Opened while the picture is still on its way back. Its position and size at this moment are
    // somewhere in between, so they must not be taken as the home to return to; the checks below
    // expect the original place and scale.
    m_Screen->OnPreview();
    RunFrames(2);
    m_Screen->OnPreview();
    RunFrames(15);
    EXPECT_NEAR(1.0f, picture->get_localScale().x, 1e-4f);
    EXPECT_NEAR(1.0f, picture->get_position().x, 1e-4f);
    EXPECT_NEAR(0.5f, picture->get_position().y, 1e-4f);
}

// The share's text ends with the account's link when its settings give one, else with the game's own.
TEST_F(IngameUITest, TheShareTextEndsWithTheAccountsLinkOrTheGamesOwn)
{
    // The history is shared between tests, so it is emptied both before and after; the count of
    // two below depends on it.
    services::ResetSharing();
    m_Screen->OnShare();
    game::GameSettings::get_Instance()->shareLink = zx::Str("https://example.org/q");
    m_Screen->OnShare();
    const std::vector<services::ShareRecord>& shares = services::ShareHistory();
    ASSERT_EQ(2u, shares.size());
    // The end of the text is compared, cut to the link's length. Taking the smaller of the two
    // lengths keeps the start position in range when the text is shorter than the link.
    for (const auto& [share, link] : {std::pair{&shares[0], std::string(game::kShareLink)},
                                      std::pair{&shares[1], std::string("https://example.org/q")}})
        EXPECT_EQ(link, share->text.substr(share->text.size() - std::min(share->text.size(), link.size())))
            << share->text;
    services::ResetSharing();
}

TEST_F(IngameUITest, TheRotationKeepsAScenePlaysEachOnceAPerCycleAndHonoursAChosenOne)
{
    // A fixed seed makes the random sequence, and so any failure, repeatable.
    api::Random::set_seed(7);
    int current = 0, kept = 0;
    std::set<int> cycle = {0};
    for (int game = 0; game < 60; ++game)
    {
        const int next = IngameUI::NextScene(current, 3, 3);
        ++kept;
        // The same scene may be drawn again when a new cycle begins. A play count of 0 marks that
        // as a switch, while any other count means the scene is merely being kept.
        if (next == current && GameState::playedThisLevel != 0)
            continue;
        // The call that switches is counted too, so a scene stays for two or three games.
        EXPECT_TRUE(kept == 2 || kept == 3) << "scene " << current << " kept for " << kept << " games";
        kept = 0;
        if (GameState::lastPlayedLevels->Count() == 0)
            cycle.clear(); // the third scene emptied the list: any scene may follow
        else
            EXPECT_EQ(0u, cycle.count(next)) << "scene " << next << " twice in a cycle";
        // The list is emptied as the third scene is added, so it is not seen holding all three.
        EXPECT_LT(GameState::lastPlayedLevels->Count(), 3);
        cycle.insert(next);
        current = next;
    }
    for (int game = 0; game < 10; ++game)
        EXPECT_EQ(0, IngameUI::NextScene(0, 1, 3));
    // A chosen scene overrides the rotation on every one of these calls, not just the first, and
    // even though another scene is current.
    GameState::forceLevel = 2;
    for (int game = 0; game < 10; ++game)
        EXPECT_EQ(2, IngameUI::NextScene(1, 3, 3));
}

TEST_F(IngameUITest, TheSceneSelectionOpensAndClosesWithItsButtons)
{
    m_Screen->selectLevel = NewObject("Levels");
    m_Screen->set_enabled(true);
    RunFrames(1);
    // Starting the controller must not open the panel by itself; only then do the two button
    // checks mean something.
    ASSERT_FALSE(m_Screen->selectLevel->get_activeSelf());
    m_Screen->OnSelectLevel();
    EXPECT_TRUE(m_Screen->selectLevel->get_activeSelf());
    m_Screen->OnSelectLevelClosed();
    EXPECT_FALSE(m_Screen->selectLevel->get_activeSelf());
}

TEST_F(IngameUITest, AStartLevelBeyondTheBuildIsRefusedAndItsButtonHidden)
{
    // The first index past the build's scenes. With a count of 0, for instance, the button's
    // handler is OnLevel1, while the direct call at the end passes 0.
    const int levels = api::Application::get_levelCount();
    m_Screen->selectLevel = NewObject("Levels");
    Ref<api::GameObject> beyond = NewObject("Beyond");
    beyond->get_transform()->set_parent(m_Screen->selectLevel->get_transform());
    Ref<kit::UIButton> button = beyond->AddComponent<kit::UIButton>();
    button->onClick->Add(zx::New<kit::EventDelegate>(zx::Ref<api::DuruZizezodov>(m_Screen),
                                                     zx::Str("OnLevel" + std::to_string(levels + 1))));
    beyond->SetActive(true);
    // The same in a panel that is closed while the screen starts, beside a button that starts no scene.
    Ref<api::GameObject> panel = NewObject("Closed Panel");
    panel->get_transform()->set_parent(m_Screen->selectLevel->get_transform());
    // The buttons are switched on themselves but their panel is not, so they are inactive in the
    // scene. The checks therefore read each button's own flag, which a closed parent does not
    // change.
    const auto panelButton = [&](const char* name, const std::string& method) {
        Ref<api::GameObject> go = NewObject(name);
        go->get_transform()->set_parent(panel->get_transform());
        go->AddComponent<kit::UIButton>()->onClick->Add(zx::New<kit::EventDelegate>(
            zx::Ref<api::DuruZizezodov>(m_Screen), zx::Str(method)));
        go->SetActive(true);
        return go;
    };
    Ref<api::GameObject> hidden = panelButton("Hidden Beyond", "OnLevel" + std::to_string(levels + 1));
    Ref<api::GameObject> close = panelButton("Close", "OnSelectLevelClosed");
    // The panel and its buttons have to be in place before the controller is enabled, because it
    // is at its start that the buttons without a scene are hidden.
    m_Screen->selectLevel->SetActive(true);
    m_Screen->set_enabled(true);
    RunFrames(1);
    EXPECT_FALSE(beyond->get_activeSelf());
    EXPECT_FALSE(hidden->get_activeSelf()) << "a button in a closed panel stays";
    EXPECT_TRUE(close->get_activeSelf());
    LogCapture log;
    m_Screen->StartLevel(levels);
    EXPECT_EQ(1u, log.CountContaining("there is no scene " + std::to_string(levels)));
    // Still -1, no scene chosen: a refused level must not be left behind for the next start.
    EXPECT_EQ(-1, GameState::forceLevel);
}

// ---- Pickups ----

const int kBlobLayer = 11;

// Fixture for the pickups. It supplies one collider on the quavel's layer and one on the default
// layer, and the tests pass these to OnTriggerEnter by hand, so no physics step is needed.
class PickupTest : public PlayFixture
{
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        // The layer's name must be registered before Point looks it up, or the quavel's collider
        // would not end up on its layer.
        RegisterLayer(kBlobLayer, "Blob");
        MakeScene();
        // The pattern for the coins' glow, kept far below the play field so that a copy at a
        // coin's position cannot be mistaken for it.
        m_Glow = NewObject("coin01", Vector3(0, -100, 0));
        m_Glow->AddComponent<api::ParticleSystem>();
        m_Glow->SetActive(true);
        game::Showroom::This->avatarSettings->coin01 = m_Glow;
        m_Avatar->collectableSounds = Clips(1);
        m_Blob = Point("Blob Point", "Blob");
        m_Other = Point("Platform", "Default");
    }
    void TearDown() override
    {
        m_Glow = nullptr;
        m_Blob = m_Other = nullptr;
        PlayFixture::TearDown();
    }
    Ref<api::Collider> Point(const char* name, const char* layer)
    {
        Ref<api::GameObject> go = NewObject(name);
        go->set_layer(api::LayerMask::NameToLayer(zx::Str(layer)));
        Ref<api::Collider> collider = go->AddComponent<api::SphereCollider>();
        go->SetActive(true);
        return collider;
    }
    // The amount is set before activation, and the frame that follows lets the coin start, after
    // which its spawned glow can be read.
    Ref<game::Collectable> Coin(int amount)
    {
        Ref<api::GameObject> go = NewObject("Coin", Vector3(1, 2, 0));
        Ref<game::Collectable> coin = Script<game::Collectable>(go, "Collectable");
        coin->amount = amount;
        go->SetActive(true);
        RunFrames(1);
        return coin;
    }
    int Clones(const char* name)
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(Velto::GameObject::GetClassIDStatic(), &all, false);
        int count = 0;
        for (Object* o : all)
            count += static_cast<Velto::GameObject*>(o)->GetName() == std::string(name) + "(Clone)";
        return count;
    }

    Ref<api::GameObject> m_Glow;
    Ref<api::Collider> m_Blob, m_Other;
};

// Touching the platform does nothing, and two contacts of the quavel in a row pay once: 5 coins
// are added, not 10. An amount of 0 adds nothing, yet the coin still plays its sound and goes.
TEST_F(PickupTest, ACoinIsCollectedOnceByTheQuavelOnlyEvenForNothing)
{
    for (int amount : {5, 0})
    {
        Ref<game::Collectable> coin = Coin(amount);
        const int coins = GameState::get_collectables();
        Ref<api::GameObject> glow = coin->spawnedEffect;
        ASSERT_TRUE(glow);
        EXPECT_EQ(Vector3(1, 2, 0), glow->get_transform()->get_position());
        coin->OnTriggerEnter(m_Other);
        EXPECT_FALSE(coin->done);
        // Several points of the quavel in one physics step.
        coin->OnTriggerEnter(m_Blob);
        coin->OnTriggerEnter(m_Blob);
        EXPECT_EQ(coins + amount, GameState::get_collectables()) << amount;
        EXPECT_TRUE(Native(m_Music->commonSource).IsPlaying()) << amount;
        EXPECT_FALSE(Native(m_Music->commonSource).GetLoop()) << amount;
        // Destroyed objects are gone by the end of the frame. The references held here then test
        // as false although they were not cleared.
        RunFrames(1);
        EXPECT_FALSE(coin) << "the coin stays after it was collected (" << amount << ")";
        EXPECT_FALSE(glow) << amount;
    }
}

// The counterpart to collecting: a coin that is simply removed leaves its glow object alive, so
// particles already out can fade, but no new ones are emitted.
TEST_F(PickupTest, ACoinRemovedUncollectedLeavesItsGlowWithStoppedParticles)
{
    Ref<game::Collectable> coin = Coin(5);
    Ref<api::GameObject> glow = coin->spawnedEffect;
    Ref<api::ParticleSystem> particles = glow->GetComponent<api::ParticleSystem>();
    // Started by hand, so that finding them stopped afterwards is the effect of the coin's
    // removal.
    particles->Play();
    api::Object::Destroy(coin->get_gameObject());
    RunFrames(1);
    ASSERT_TRUE(glow);
    EXPECT_FALSE(particles->get_isPlaying());
}

TEST_F(PickupTest, TheSlowMotionPickupStartsSlowMotionWithItsValues)
{
    Ref<api::GameObject> go = NewObject("Slow Motion");
    Ref<game::MutatorSlowmo> pickup = Script<game::MutatorSlowmo>(go, "MutatorSlowmo");
    EXPECT_FLOAT_EQ(3.0f, pickup->duration);
    EXPECT_FLOAT_EQ(0.5f, pickup->slowdown);
    // Differs both from the default of 0.5 and from the normal 1.0, so the game state can only
    // have got it from this pickup. The duration keeps its default and is checked as 3.
    pickup->slowdown = 2.0f;
    go->SetActive(true);
    RunFrames(1);
    pickup->OnTriggerEnter(m_Other);
    // The platform's contact leaves the speed factor at 1, so the change checked below comes from
    // the quavel's contact alone.
    EXPECT_FLOAT_EQ(1.0f, GameState::This->slowdown);
    pickup->sounds = Clips(1);
    pickup->OnTriggerEnter(m_Blob);
    EXPECT_FLOAT_EQ(2.0f, GameState::This->slowdown);
    EXPECT_FLOAT_EQ(3.0f, GameState::This->slowmoduration);
    // Its sound plays once, at the music's pitch and full volume.
    const ::AudioSource& sound = Native(m_Music->commonSource);
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_FALSE(sound.GetLoop());
    EXPECT_EQ((*pickup->sounds)[0], m_Music->commonSource->get_clip());
    EXPECT_FLOAT_EQ(m_Music->pitchMultiplier, m_Music->commonSource->get_pitch());
    EXPECT_FLOAT_EQ(1.0f, m_Music->commonSource->get_volume());
    RunFrames(1);
    EXPECT_FALSE(pickup);
}
} // namespace

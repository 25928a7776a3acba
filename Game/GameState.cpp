// The game-state singleton: its guard and its saved values.
#include "Game/GameState.h"
#include "Game/Screens/IngameUI.h"

#include "Game/Play/Music.h"
#include "Game/Play/Scores.h"
#include "Game/Services/Ads.h"
#include "Game/Services/IAPs.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/Handheld.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "WidgetKit/Internal/Localization.h"

namespace game
{

namespace
{
// Keys of the save table.
const char kCollectables[] = "clkt";
// Start also reads meaning from a key being absent: without "clkt" the launch counts as the first
// one, and without this key ads are switched on.
const char kAds[] = "rklm";
const char kHighscore[] = "highscore";
const char kSelectedSkin[] = "skin";
const char kAvailableSkins[] = "avlsk";
const char kMuteSounds[] = "mute_sounds";
const char kMuteMusic[] = "mute_music";
const char kQuavelUnlockDelay[] = "qudelay";
const char kReplayCount[] = "anlt_rc";
const char kReplayCountPerRecordGroup[] = "anlt_rc_per_rg";
const char kAverageScores[] = "anlt_avrg_scr";
const char kDeviceReported[] = "anlt_devicereported";
const char kFirstTryToCraftReported[] = "anlt_firsttimetrytocraft";
} // namespace

// Each member is registered here under a text name. Fields marked NonSerialized hold run-time
// state, while the plain public ones are tuning values stored with the scene.
void GameState::Describe(zx::ClassBuilder<GameState>& b)
{
    b.Static("This", &GameState::This).Public();
    b.Static("inMenu", &GameState::inMenu).Public();
    b.Static("forceLevel", &GameState::forceLevel).Public();
    b.Static("leaderboardName", &GameState::leaderboardName).Public();
    b.Static("playedThisLevel", &GameState::playedThisLevel).Public();
    b.Static("navigateToQuavelCraft", &GameState::navigateToQuavelCraft).Public();
    b.Static("lastPlayedLevels", &GameState::lastPlayedLevels).Public();

    b.Field("quavelCost", &GameState::quavelCost).Public();
    b.Field("headStartCost", &GameState::headStartCost).Public();
    b.Field("initialSupply", &GameState::initialSupply).Public();
    b.Field("endsToShowAd", &GameState::endsToShowAd).Public();
    b.Field("maxHeadStarts", &GameState::maxHeadStarts).Public();
    b.Field("currentEndToShowAd", &GameState::currentEndToShowAd).Public().HideInInspector();
    b.Field("slowmoFadeTime", &GameState::slowmoFadeTime).Public();
    b.Field("cutoffFrequency", &GameState::cutoffFrequency).Public();
    b.Field("lowpassResonaceQ", &GameState::lowpassResonaceQ).Public();
    b.Field("info", &GameState::info).NonSerialized();
    b.Field("gameStartedAt", &GameState::gameStartedAt).NonSerialized();
    b.Field("gameCenterAvailable", &GameState::gameCenterAvailable).NonSerialized();
    b.Field("gameCenterAnswered", &GameState::gameCenterAnswered).NonSerialized();
    b.Field("sessionsSinceStart", &GameState::sessionsSinceStart).NonSerialized();
    b.Field("currentSlowmoFade", &GameState::currentSlowmoFade).NonSerialized();
    b.Field("slowdown", &GameState::slowdown).NonSerialized();
    b.Field("slowmoduration", &GameState::slowmoduration).NonSerialized();
    b.Field("_isInited", &GameState::_isInited).Private();
    b.Field("analytics", &GameState::analytics).NonSerialized();
    b.Field("slowmoFilter", &GameState::slowmoFilter).NonSerialized();

// Registers a getter and setter pair from one name: GAME_PROPERTY(ads) binds get_ads and set_ads.
// Both functions must exist, so values without a setter are registered one by one after the macro
// is undefined.
#define GAME_PROPERTY(name) \
    b.Method<&GameState::get_##name>("get_" #name); \
    b.Method<&GameState::set_##name>("set_" #name)
    GAME_PROPERTY(collectables);
    GAME_PROPERTY(ads);
    GAME_PROPERTY(selectedSkin);
    GAME_PROPERTY(availableSkins);
    GAME_PROPERTY(muteSounds);
    GAME_PROPERTY(muteMusic);
    GAME_PROPERTY(quavelUnlockDelay);
    GAME_PROPERTY(replayCnt);
    GAME_PROPERTY(replayCntPerRG);
    GAME_PROPERTY(averageScores);
    GAME_PROPERTY(deviceReported);
    GAME_PROPERTY(firstTimeTryToCraft);
#undef GAME_PROPERTY
    b.Method<&GameState::get_highscore>("get_highscore");
    b.Method<&GameState::get_hadHighscore>("get_hadHighscore");
    b.Method<&GameState::get_isInited>("get_isInited");
    b.Method<&GameState::get_slowmoNow>("get_slowmoNow");
    b.Method<&GameState::get_isOldDevice>("get_isOldDevice");
    b.Method<&GameState::Slowmo>("Slowmo");
    b.Method<&GameState::StopSlowmo>("StopSlowmo");
    b.Method<&GameState::OnGameStarted>("OnGameStarted");
    b.Method<&GameState::OnGameEnded>("OnGameEnded");
    b.Method<&GameState::OnNewAvatar>("OnNewAvatar");
    b.Method<&GameState::ShowLeaderboards>("ShowLeaderboards");
    b.Method<&GameState::OnApplicationPause>("OnApplicationPause");
    b.Method<&GameState::OnApplicationQuit>("OnApplicationQuit");
    b.Method<&GameState::OnGameCenterInited>("OnGameCenterInited");
}

void EveryplayState::Describe(zx::ClassBuilder<EveryplayState>& b)
{
    b.Method<&EveryplayState::OnReadyForRecording>("OnReadyForRecording");
}

void GameState::Ctor()
{
    quavelCost = 100;
    headStartCost = 100;
    initialSupply = 100;
    endsToShowAd = 4;
    maxHeadStarts = 3;
    currentEndToShowAd = 4;
    slowmoFadeTime = 1.0f;
    cutoffFrequency = 350.0f;
    lowpassResonaceQ = 2.0f;
    slowdown = 1.0f;
    // A negative value means that no slow motion is running. Zero would not do, because Update and
    // get_slowmoNow treat 0 as running.
    slowmoduration = -1.0f;
}

// The header gives leaderboardName and lastPlayedLevels no initial value, so they also depend on
// this function for their first one.
void GameState::ResetStatics()
{
    This = nullptr;
    inMenu = true;
    forceLevel = -1;
    leaderboardName = zx::Str("plinkwell.scores");
    playedThisLevel = 0;
    navigateToQuavelCraft = false;
    lastPlayedLevels = zx::New<zx::List<int32_t>>();
}

void GameState::OnEnable()
{
    // The second test lets the live instance be enabled again without destroying itself; only a
    // different object is turned away.
    if (This && This.GetObject() != this)
    {
        // Destruction waits for the end of the frame; switched off, the copy runs no Start before then.
        set_enabled(false);
        api::Object::Destroy(zx::Ref<api::Object>(get_gameObject()));
        return;
    }
    inMenu = true;
    api::Object::DontDestroyOnLoad(zx::Ref<api::Object>(get_gameObject()));
    // Start, Update and the pause and quit handlers compare themselves with This, so it must be
    // set before any of them can do their work.
    This = zx::Ref<GameState>(this);
}

// ---- Launch ----

// English, or the system's language when the table knows it by that name.
void GameState::SelectLanguage()
{
    // English is set before the search, so it stands when the list is null or holds no match.
    kit::Localization::set_language(zx::Str("English"));
    const api::SystemLanguage system = api::Application::get_systemLanguage();
    zx::Class* languages = zx::ClassOf<api::SystemLanguage>();
    // The enum value is turned into its name as text, for example German into "German", and must
    // equal an entry of the known languages exactly, including case.
    const std::string name = languages->m_ValueToText(languages, &system);
    zx::Ref<zx::Array<zx::Ref<zx::String>>> known = kit::Localization::get_knownLanguages();
    for (int32_t i = 0; !known.IsNull() && i < known->GetLength(); ++i)
        if (known->Data()[i] && zx::ToUtf8(known->Data()[i]) == name)
        {
            kit::Localization::set_language(known->Data()[i]);
            return;
        }
}

void GameState::Start()
{
    // A copy that lost the guard in OnEnable must not load the table or start the services a
    // second time.
    if (This.GetObject() != this)
        return;
    currentEndToShowAd = endsToShowAd;
    sessionsSinceStart = 0;
    // A table set before the start (a test's home) is kept; the game's own starts empty.
    if (!info)
        info = zx::New<GameInfo>();
    // Loading comes before the key checks below; on an unloaded table every launch would look like
    // the first.
    info->Load();
    analytics = zx::New<Analytics>();
    api::Application::set_targetFrameRate(60);
    SelectLanguage();
    // The answer is kept in a local because set_collectables writes this very key, and the branch
    // further down still needs to know that the launch was the first.
    const bool firstLaunch = !info->Contains(zx::Str(kCollectables));
    if (firstLaunch)
        set_collectables(initialSupply);
    // Tested apart from the first launch, so a table that has collectables but no ads entry gets
    // one too. The setter saves the file, which also stores the initial supply written just
    // before.
    if (!info->Contains(zx::Str(kAds)))
        set_ads(true);
    if (firstLaunch)
    {
        // On a first launch the services wait 13 seconds. On an old device the timeline is:
        // indicator on at 12, services at 13, ready and indicator off at 16.
        StartCoroutine(zx::Ref<zx::IEnumerator>(WaitAndFirsInit(13.0f).Get()));
        if (get_isOldDevice())
        {
            StartCoroutine(zx::Ref<zx::IEnumerator>(WaitAndStartIndicator(12.0f).Get()));
            StartCoroutine(zx::Ref<zx::IEnumerator>(WaitAndMarkInited(16.0f).Get()));
        }
        else
        {
            // Even a wait of zero goes through a yield, so the ready flag is set by the routine
            // later and not at this call.
            StartCoroutine(zx::Ref<zx::IEnumerator>(WaitAndMarkInited(0.0f).Get()));
        }
        // Leaving here keeps StartServices(false) from running as well; WaitAndFirsInit makes the
        // one call with true.
        return;
    }
    // On later launches an old device with ads on shows the indicator for 3 seconds while the
    // services start at once. With ads off it is treated like any other device.
    if (get_isOldDevice() && get_ads())
    {
        api::Handheld::SetActivityIndicatorStyle(api::iOSActivityIndicatorStyle::Gray);
        api::Handheld::StartActivityIndicator();
        StartCoroutine(zx::Ref<zx::IEnumerator>(WaitAndMarkInited(3.0f).Get()));
    }
    else
    {
        StartCoroutine(zx::Ref<zx::IEnumerator>(WaitAndMarkInited(0.0f).Get()));
    }
    StartServices(false);
}

void GameState::StartServices(bool firstTime)
{
    using AuthHandler = GameCenterManager::AuthHandler;
    // The handler is added before init, so an answer that comes during init is not missed. Combine
    // keeps the handlers that are already registered.
    GameCenterManager::OnAuthFinished =
        AuthHandler::Combine(GameCenterManager::OnAuthFinished, AuthHandler::Bind<&GameState::OnGameCenterInited>(This));
    GameCenterManager::init();
    Ads::Start(firstTime);
    IAPs::Load();
}

zx::Routine GameState::WaitAndShowAd(float wait)
{
    co_yield zx::New<api::WaitForSeconds>(wait);
    Ads::ShowInterstitial();
}

zx::Routine GameState::WaitAndMarkInited(float wait)
{
    co_yield zx::New<api::WaitForSeconds>(wait);
    // The routine is static and reaches the live instance through This, which must still be set
    // when the wait ends.
    This->_isInited = true;
    // Called on every path, also where no indicator was started.
    api::Handheld::StopActivityIndicator();
}

zx::Routine GameState::WaitAndStartIndicator(float wait)
{
    co_yield zx::New<api::WaitForSeconds>(wait);
    api::Handheld::SetActivityIndicatorStyle(api::iOSActivityIndicatorStyle::Gray);
    api::Handheld::StartActivityIndicator();
}

zx::Routine GameState::WaitAndFirsInit(float wait)
{
    co_yield zx::New<api::WaitForSeconds>(wait);
    StartServices(true);
}

void GameState::OnGameCenterInited(zx::Ref<ISN_Result> result)
{
    // Success and failure both count as an answer. ShowLeaderboards needs the two flags to tell a
    // refused sign-in from one still pending.
    gameCenterAvailable = result->IsSucceeded;
    gameCenterAnswered = true;
}

// Decides by the numeric generation value. A device that is not listed, newer ones included,
// counts as not old and gets the short launch.
bool GameState::get_isOldDevice()
{
    switch (static_cast<int32_t>(api::iPhone::get_generation()))
    {
    case 7:  // iPad1Gen
    case 10: // iPad2Gen
    case 15: // iPadMini1Gen
    case 8:  // iPhone4
    case 11: // iPhone4S
        return true;
    default:
        return false;
    }
}

// ---- Slow motion ----

void GameState::Slowmo(float duration, float slowdown)
{
    GameState& self = *This;
    // A restart keeps the running filters: a second set would outlive the end, which removes one per source.
    const bool running = self.slowmoduration >= 0 && self.slowmoFilter;
    // Used as a divisor in Update: 4 gives a time scale of 0.25. It must not be zero.
    self.slowdown = slowdown;
    // The fade-in counter starts full and runs down to 0, which takes the blend in Update from
    // normal speed to full effect.
    self.currentSlowmoFade = self.slowmoFadeTime;
    self.slowmoduration = duration;
    if (!running)
        self.slowmoFilter = Music::AddLowPassFilter();
}

void GameState::StopSlowmo()
{
    // The negative duration makes get_slowmoNow false and ends the countdown in Update.
    This->slowmoduration = -1.0f;
    Music::RemoveLowPassFilter();
}

// Counts the effect down in real seconds and derives one blend value t from it: 1 is normal speed
// and sound, 0 is the full effect. Time scale and filters both follow t, so they stay in step.
void GameState::Update()
{
    if (This.GetObject() != this || slowmoduration < 0)
        return;
    // Paused (time scale 0) the real step has no value; the game stays frozen until the resume.
    const float scale = api::Time::get_timeScale();
    if (scale == 0.0f)
        return;
    // Delta time is already scaled, so dividing by the scale gives real time back: 0.008 s at
    // scale 0.5 is a step of 0.016 s. Otherwise slow motion would stretch its own duration.
    const float step = api::Time::get_deltaTime() / scale;
    slowmoduration -= step;
    float t;
    // Fading out: with a fade time of 1 and 0.25 s left, t is 0.75. A duration no longer than the
    // fade time enters here at once and has no fade-in.
    if (slowmoduration <= slowmoFadeTime)
    {
        t = 1.0f - api::Mathf::Clamp01(slowmoduration / slowmoFadeTime);
    }
    else
    {
        // Fading in: with duration 5, fade time 1 and slowdown 4, half a second in leaves a
        // counter of 0.5, so t is 0.5 and the time scale is 0.625.
        currentSlowmoFade -= step;
        t = api::Mathf::Clamp01(currentSlowmoFade / slowmoFadeTime);
    }
    t = api::Mathf::Clamp01(t);
    api::Time::set_timeScale(api::Mathf::Lerp(1.0f / slowdown, 1.0f, t));
    // The list may be null and may hold empty entries, so both are tested before a filter is
    // touched.
    for (int32_t i = 0; slowmoFilter && i < slowmoFilter->Count(); ++i)
    {
        zx::Ref<api::AudioLowPassFilter> filter = (*slowmoFilter)[i];
        if (!filter)
            continue;
        // At t = 0.5 with the constructor's cutoff of 350, the filter sits at 2675, halfway to
        // 5000.
        filter->set_cutoffFrequency(api::Mathf::Lerp(cutoffFrequency, 5000.0f, t));
        filter->set_lowpassResonaceQ(api::Mathf::Lerp(lowpassResonaceQ, 1.0f, t));
    }
    if (slowmoduration <= 0.0f)
    {
        api::Time::set_timeScale(1.0f);
        // slowmoFilter is not cleared here; the negative duration is what tells the next Slowmo
        // call to add new filters.
        slowmoduration = -1.0f;
        Music::RemoveLowPassFilter();
    }
}

// ---- Games ----

void GameState::OnGameStarted()
{
    Ads::OnGameStarted();
    // Scaled game time, the same clock OnGameEnded subtracts it from to get the length of the
    // game.
    This->gameStartedAt = api::Time::get_time();
}

bool GameState::OnGameEnded()
{
    GameState& self = *This;
    StopSlowmo();
    ++self.sessionsSinceStart;
    // Counts down to the next ad: with endsToShowAd at 4 the counter goes 3, 2, 1, 0, so the
    // fourth end starts the ad routine and the count begins again at 4.
    if (--self.currentEndToShowAd <= 0)
    {
        self.currentEndToShowAd = self.endsToShowAd;
        self.StartCoroutine(zx::Ref<zx::IEnumerator>(WaitAndShowAd(0.2f).Get()));
    }
    // Read before the new score is stored, because both the comparison and the analytics call need
    // the old best.
    const int32_t previousBest = get_highscore();
    const int32_t score = Scores::get_current();
    // Equalling the old best is not a new record.
    const bool newBest = score > previousBest;
    if (newBest)
        Info().SetInt(zx::Str(kHighscore), score);
    self.analytics->OnDeath(api::Time::get_time() - self.gameStartedAt, previousBest);
    // Saving after OnDeath means that changes made to the table during that call reach the file
    // too.
    Info().Save();
    // Every score is reported once signed in, not just a new best.
    if (self.gameCenterAvailable)
        GameCenterManager::ReportScore(static_cast<int64_t>(score), leaderboardName);
    return newBest;
}

// Writes out what setters such as set_selectedSkin have changed in the table without saving.
void GameState::OnNewAvatar() { Info().Save(); }

void GameState::ShowLeaderboards()
{
    if (This->gameCenterAvailable)
    {
        GameCenterManager::ShowLeaderboard(leaderboardName);
        return;
    }
    // No answer yet gives the "unavailable" message. The login hint below is reached only after a
    // sign-in that answered and failed.
    if (!This->gameCenterAnswered)
    {
        IOSNativePopUpManager::showMessage(zx::Str("Error"), zx::Str("Game Center is unavailable now."));
        return;
    }
    IOSNativePopUpManager::showMessage(zx::Str("Error"), zx::Str("Log into Game Center to see the leaderboard."));
}

void GameState::OnApplicationPause(bool paused)
{
    if (This.GetObject() != this)
        return;
    if (paused)
        Analytics::OnQuitOrPause(sessionsSinceStart);
    // Cleared on pause and on resume alike, so each report covers only the games since the last
    // one: three games and a pause report 3, and a quit right after reports 0.
    sessionsSinceStart = 0;
}

void GameState::OnApplicationQuit()
{
    if (This.GetObject() != this)
        return;
    Analytics::OnQuitOrPause(sessionsSinceStart);
}

// Dereferences both This and its info, so the saved-value accessors may be used only once the
// instance is live and Start has supplied a table, or one was set beforehand.
GameInfo& GameState::Info() { return *This->info; }

int32_t GameState::get_collectables() { return Info().GetInt(zx::Str(kCollectables)); }
void GameState::set_collectables(int32_t value) { Info().SetInt(zx::Str(kCollectables), value); }
bool GameState::get_ads() { return Info().GetBool(zx::Str(kAds)); }
void GameState::set_ads(bool value)
{
    // Advertising hears it first, while the old value still stands.
    Ads::AdsEnabled(value);
    IngameUI::OnAdsStateChanged(value);
    Info().SetBool(zx::Str(kAds), value);
    Info().Save();
}
int32_t GameState::get_highscore() { return Info().GetInt(zx::Str(kHighscore)); }
// Looks for the key and not for a value, so it stays false until OnGameEnded has stored a best
// score.
bool GameState::get_hadHighscore() { return Info().Contains(zx::Str(kHighscore)); }
int32_t GameState::get_selectedSkin() { return Info().GetInt(zx::Str(kSelectedSkin)); }
void GameState::set_selectedSkin(int32_t value) { Info().SetInt(zx::Str(kSelectedSkin), value); }
zx::Ref<zx::Array<zx::Ref<zx::String>>> GameState::get_availableSkins() { return Info().GetStrings(zx::Str(kAvailableSkins)); }
void GameState::set_availableSkins(zx::Ref<zx::Array<zx::Ref<zx::String>>> value)
{
    Info().SetStrings(zx::Str(kAvailableSkins), value);
}
bool GameState::get_muteSounds() { return Info().GetBool(zx::Str(kMuteSounds)); }
void GameState::set_muteSounds(bool value)
{
    // The table keeps the choice and Music applies it at once; the file is written at the next
    // save.
    Info().SetBool(zx::Str(kMuteSounds), value);
    Music::set_muteSound(value);
}
bool GameState::get_muteMusic() { return Info().GetBool(zx::Str(kMuteMusic)); }
void GameState::set_muteMusic(bool value)
{
    Info().SetBool(zx::Str(kMuteMusic), value);
    Music::set_muteMusic(value);
}
int32_t GameState::get_quavelUnlockDelay() { return Info().GetInt(zx::Str(kQuavelUnlockDelay)); }
void GameState::set_quavelUnlockDelay(int32_t value) { Info().SetInt(zx::Str(kQuavelUnlockDelay), value); }
int32_t GameState::get_replayCnt() { return Info().GetInt(zx::Str(kReplayCount)); }
void GameState::set_replayCnt(int32_t value) { Info().SetInt(zx::Str(kReplayCount), value); }
int32_t GameState::get_replayCntPerRG() { return Info().GetInt(zx::Str(kReplayCountPerRecordGroup)); }
void GameState::set_replayCntPerRG(int32_t value) { Info().SetInt(zx::Str(kReplayCountPerRecordGroup), value); }
float GameState::get_averageScores() { return Info().GetFloat(zx::Str(kAverageScores)); }
void GameState::set_averageScores(float value) { Info().SetFloat(zx::Str(kAverageScores), value); }
bool GameState::get_deviceReported() { return Info().GetBool(zx::Str(kDeviceReported)); }
void GameState::set_deviceReported(bool value) { Info().SetBool(zx::Str(kDeviceReported), value); }

bool GameState::get_firstTimeTryToCraft()
{
    // Whatever else the key holds, only a stored true counts as reported.
    zx::Ref<zx::Object> value = Info().table->Get(zx::Str(kFirstTryToCraftReported));
    // The order matters: the null test guards the class test, and the class test guards the
    // unboxing. A missing entry or one of another type therefore gives true.
    return !(value.GetObject() && value->GetClass() == zx::ClassOf<bool>() && zx::Unbox<bool>(value));
}
// The argument is ignored; even passing true makes the getter return false from then on.
void GameState::set_firstTimeTryToCraft(bool) { Info().SetBool(zx::Str(kFirstTryToCraftReported), true); }

bool GameState::get_isInited() { return This->_isInited; }
bool GameState::get_slowmoNow() { return This->slowmoduration >= 0; }

} // namespace game

// The game-state singleton: its guard and its saved values.
#include "Game/GameState.h"

#include "Game/Play/Music.h"

namespace game
{

namespace
{
// Keys of the save table.
const char kCollectables[] = "clkt";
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
    b.Field("sessionsSinceStart", &GameState::sessionsSinceStart).NonSerialized();
    b.Field("currentSlowmoFade", &GameState::currentSlowmoFade).NonSerialized();
    b.Field("slowdown", &GameState::slowdown).NonSerialized();
    b.Field("slowmoduration", &GameState::slowmoduration).NonSerialized();
    b.Field("_isInited", &GameState::_isInited).Private();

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
    slowmoduration = -1.0f;
}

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
    if (This && This.GetObject() != this)
    {
        // Destruction waits for the end of the frame; switched off, the copy runs no Start before then.
        set_enabled(false);
        api::Object::Destroy(zx::Ref<api::Object>(get_gameObject()));
        return;
    }
    inMenu = true;
    api::Object::DontDestroyOnLoad(zx::Ref<api::Object>(get_gameObject()));
    This = zx::Ref<GameState>(this);
}

void GameState::Start()
{
    if (This.GetObject() != this)
        return;
}

GameInfo& GameState::Info() { return *This->info; }

int32_t GameState::get_collectables() { return Info().GetInt(zx::Str(kCollectables)); }
void GameState::set_collectables(int32_t value) { Info().SetInt(zx::Str(kCollectables), value); }
bool GameState::get_ads() { return Info().GetBool(zx::Str(kAds)); }
void GameState::set_ads(bool value)
{
    Info().SetBool(zx::Str(kAds), value);
    Info().Save();
}
int32_t GameState::get_highscore() { return Info().GetInt(zx::Str(kHighscore)); }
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
    return !(value.GetObject() && value->GetClass() == zx::ClassOf<bool>() && zx::Unbox<bool>(value));
}
void GameState::set_firstTimeTryToCraft(bool) { Info().SetBool(zx::Str(kFirstTryToCraftReported), true); }

bool GameState::get_isInited() { return This->_isInited; }
bool GameState::get_slowmoNow() { return This->slowmoduration >= 0; }

} // namespace game

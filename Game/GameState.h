// The game-state singleton: one component kept across scene loads, with the class-wide values the screens
// keep between scenes and a typed static property over each saved value.
#pragma once

#include "Game/GameInfo.h"
#include "Game/Kits/IOSNative.h"
#include "Game/Play/Music.h"
#include "Game/Services/Analytics.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/Routine.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace game
{

class GameState : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<GameState>& b);
    void Ctor();

    // Class-wide values; they live as long as the program, across scene loads.
    static inline zx::Ref<GameState> This;
    static inline bool inMenu = true;          // the next scene opens on the menu and waits for a tap
    static inline int32_t forceLevel = -1;     // scene chosen in the scene selection; -1: none
    static inline zx::Ref<zx::String> leaderboardName;
    static inline int32_t playedThisLevel = 0; // games started in a row in the current scene
    static inline bool navigateToQuavelCraft = false;
    static inline zx::Ref<zx::List<int32_t>> lastPlayedLevels;
    // Puts the class-wide values back to their first values (a new program; tests).
    static void ResetStatics();

    // Saved values, read from and written to the save table on every access.
    static int32_t get_collectables();
    static void set_collectables(int32_t value);
    static bool get_ads();
    // The only setter that saves the file at once.
    static void set_ads(bool value);
    static int32_t get_highscore();
    static bool get_hadHighscore();
    static int32_t get_selectedSkin();
    static void set_selectedSkin(int32_t value);
    static zx::Ref<zx::Array<zx::Ref<zx::String>>> get_availableSkins();
    static void set_availableSkins(zx::Ref<zx::Array<zx::Ref<zx::String>>> value);
    static bool get_muteSounds();
    static void set_muteSounds(bool value);
    static bool get_muteMusic();
    static void set_muteMusic(bool value);
    static int32_t get_quavelUnlockDelay();
    static void set_quavelUnlockDelay(int32_t value);
    static int32_t get_replayCnt();
    static void set_replayCnt(int32_t value);
    static int32_t get_replayCntPerRG();
    static void set_replayCntPerRG(int32_t value);
    static float get_averageScores();
    static void set_averageScores(float value);
    static bool get_deviceReported();
    static void set_deviceReported(bool value);
    // True until the first crafting attempt has been reported; any write marks it reported.
    static bool get_firstTimeTryToCraft();
    static void set_firstTimeTryToCraft(bool value);

    static bool get_isInited();
    static bool get_slowmoNow();
    // The devices that get a longer first start: the first iPads and iPad mini, iPhone 4 and 4S.
    static bool get_isOldDevice();

    // Slow motion: time slows to 1/slowdown and the sound is muffled, faded in and out.
    static void Slowmo(float duration, float slowdown);
    static void StopSlowmo();
    static void OnGameStarted();
    // True when this game set a new best score.
    static bool OnGameEnded();
    static void OnNewAvatar();
    static void ShowLeaderboards();

    // The delays of the launch and of the interstitial, each one wait in scaled game time, then its action.
    static zx::Routine WaitAndShowAd(float wait);
    static zx::Routine WaitAndMarkInited(float wait);
    static zx::Routine WaitAndStartIndicator(float wait);
    static zx::Routine WaitAndFirsInit(float wait);

    // The singleton guard: a scene's second copy switches itself off and destroys its object.
    void OnEnable();
    // The live instance runs the launch.
    static void SelectLanguage();
    void Start();
    void Update();
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
    void OnGameCenterInited(zx::Ref<ISN_Result> result);

    // Stored with the scene.
    int32_t quavelCost;
    int32_t headStartCost;
    int32_t initialSupply;
    int32_t endsToShowAd;
    int32_t maxHeadStarts;
    int32_t currentEndToShowAd;
    float slowmoFadeTime;
    float cutoffFrequency;
    float lowpassResonaceQ;
    // Run-time state.
    zx::Ref<GameInfo> info;
    float gameStartedAt;
    bool gameCenterAvailable;
    // The sign-in has answered, either way: until then (the services start 13 s into a first launch) the
    // leaderboard is unavailable, not a reason to log in.
    bool gameCenterAnswered;
    int32_t sessionsSinceStart;
    float currentSlowmoFade;
    float slowdown;
    float slowmoduration;
    bool _isInited;
    zx::Ref<Analytics> analytics;
    zx::Ref<Music::Filters> slowmoFilter;

private:
    static GameInfo& Info();
    // Game Center, advertising and purchases.
    static void StartServices(bool firstTime);
};

// The recording kit's scene component; it does nothing.
class EveryplayState : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<EveryplayState>& b);
    void Start() {}
    void Update() {}
    void OnReadyForRecording(bool) {}
};

} // namespace game

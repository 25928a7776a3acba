// The in-game screen controller of every game scene: it fades the screens in and out, takes the taps that
// hit no widget (the start tap, then the jumps), runs the head-start offer, pauses with a countdown, ends the
// game at the avatar's death and picks the next scene. The screens' buttons call its handlers by name.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace game
{

class IngameUI : public api::DuruZizezodov
{
public:
    using Objects = zx::Array<zx::Ref<api::GameObject>>;
    using Clips = zx::Array<zx::Ref<api::AudioClip>>;
    using Widgets = zx::Array<zx::Ref<kit::UIWidget>>;

    static void Describe(zx::ClassBuilder<IngameUI>& b);
    void Ctor();

    // The controller of the current scene, set when it is enabled.
    static inline zx::Ref<IngameUI> This;
    // Started and neither paused, finished nor waiting for the head-start offer to end.
    static bool get_isRunning();
    static bool get_hasStarted() { return This->started; }
    static float get_startedTime() { return This->startedAt; }
    // The showroom's selection changed; the menu's play and unlock prompts follow it.
    static void OnSelectAvatar();
    // A crafting completed: the skin is paid for and the save file written.
    static void OnCraftingDone();
    // The advertising state changed: the bottom button sets swap.
    static void OnAdsStateChanged(bool adsOn);
    // The coin counter pulses.
    static void OnCollectablesUpdated();

    // The widget kit's fall-through events.
    void OnPress(bool pressed);
    void OnDrag(api::Vector2 delta);

    void HandleTap();
    void OnHeadStart();
    void OnPause();
    void OnResume();
    void OnDeath();
    void OnRestart();
    void StartLevel(int32_t index);
    // The scene the restart loads: the forced one, else the current one for a few games, then one not yet
    // played in the rotation's cycle. Counts the game in `GameState.playedThisLevel`.
    static int32_t NextScene(int32_t current, int32_t levels, int32_t repeatCount);
    void OnPreview();

    // Button targets.
    void OnLeaderboards();
    void OnSounds();
    void OnMusic();
    void OnRate();
    void OnShare();
    void OnNoAds();
    void OnRestoreIAPs();
    void OnSelectLevel();
    void OnSelectLevelClosed();
    void OnLevel1() { StartLevel(0); }
    void OnLevel2() { StartLevel(1); }
    void OnLevel3() { StartLevel(2); }
    void OnLevel4() { StartLevel(3); }
    void OnLevel5() { StartLevel(4); }
    void OnLevel6() { StartLevel(5); }
    void OnLevel7() { StartLevel(6); }
    void OnLevel8() { StartLevel(7); }
    void OnLevel9() { StartLevel(8); }
    void OnLevel10() { StartLevel(9); }
    void OnHome();
    void OnRestartIngame();
    void OnUnlock();
    void OnUnlockQuavelHelp();
    void OnUnlockQuavelCancel();

    // Fades every widget given; a time of 0 applies at once. Buttons are disabled while faded out.
    static void SetFadeIn(zx::Ref<Widgets> widgets, float time);
    static void SetFadeOut(zx::Ref<Widgets> widgets, float time);
    // The widgets under a screen object (none for a missing object), looked up when a fade starts.
    static zx::Ref<Widgets> WidgetsOf(const zx::Ref<api::GameObject>& screen);

    void OnEnable();
    void Start();
    void Update();
    void OnDestroy();
    void OnApplicationPause(bool paused);

    // Stored with the scene.
    zx::Ref<Clips> tapSounds;
    zx::Ref<Objects> bottomButtonsAds;
    zx::Ref<Objects> bottomButtonsNoAds;
    zx::Ref<api::GameObject> preStartUI;
    zx::Ref<api::GameObject> runningUI;
    zx::Ref<api::GameObject> finishUI;
    zx::Ref<api::GameObject> craftUI;
    zx::Ref<api::GameObject> playObject;
    zx::Ref<api::GameObject> unlockObject;
    zx::Ref<api::GameObject> unlockQuavelHelp;
    zx::Ref<api::GameObject> selectLevel;
    zx::Ref<Objects> hasSmthToCraft;
    zx::Ref<kit::UILabel> bestScoreText;
    zx::Ref<kit::UILabel> finishScores;
    zx::Ref<kit::UILabel> highScores;
    zx::Ref<kit::UILabel> shareScores;
    zx::Ref<api::GameObject> shareBtn;
    api::Vector3 initialShareRotation;
    api::Vector3 initialPosition;
    bool preview;
    zx::Ref<kit::UILabel> pauseCountdown;
    zx::Ref<kit::UILabel> collectables;
    zx::Ref<kit::UIButton> muteSound;
    zx::Ref<kit::UIButton> muteMusic;
    zx::Ref<kit::UILabel> unlockCost;
    zx::Ref<api::GameObject> headStartBtn;
    zx::Ref<kit::UILabel> headStartCost;
    zx::Ref<kit::UILabel> headStartCount;
    float headStartWaitTime;
    float headStartDisableTime;
    int32_t sameSceneRepeatCount;
    float finishDelay;
    float fadeOutTime;
    float fadeInTime;
    float fastFadeOutTime;
    float fastFadeInTime;
    float prestartFogDistance;
    float fogBlendSpeed;
    float fogBlendSpeedBack;
    float originalFogDistance;
    float targetFogDistance;
    float targetFogBlendSpeed;
    float countDownTime;
    float prevRealtimeTime;
    float finishTime;
    int32_t targetCollectables;
    int32_t usedHeadStarts;
    int32_t usedHeadStartsPerSession;
    float startTime;
    bool lastCanPlay;

    // Run-time state of each scene's controller: every flag false in a new scene.
    bool paused;
    bool waitForHeadStart;
    bool started;
    bool finished;
    float startedAt;

private:
    void FadeIn(const zx::Ref<api::GameObject>& screen, float time) { SetFadeIn(WidgetsOf(screen), time); }
    void FadeOut(const zx::Ref<api::GameObject>& screen, float time) { SetFadeOut(WidgetsOf(screen), time); }
    void ClickSound();
    void SelectAvatarImpl();
    void AdsStateChangedImpl(bool adsOn);
    // Shows the number as decimal text on a label, when the scene has it.
    static void Show(const zx::Ref<kit::UILabel>& label, int32_t value);
};

// The store-page link appended to the share text.
inline constexpr char kShareLink[] = "https://apps.example.com/quavel";

} // namespace game

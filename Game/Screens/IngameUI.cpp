// The in-game screen controller: screens, the start of a game, head starts, pause, the finish and the scene
// rotation; the screens' button handlers.
#include "Game/Screens/IngameUI.h"

#include <string>

#include "Game/GameState.h"
#include "Game/Generator.h"
#include "Game/Kits/IOSNative.h"
#include "Game/Kits/iTween.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/Music.h"
#include "Game/Play/Scores.h"
#include "Game/Play/StartPlatform.h"
#include "Game/Screens/Screenshot.h"
#include "Game/Services/Ads.h"
#include "Game/Services/Analytics.h"
#include "Game/Services/GameSettings.h"
#include "Game/Services/IAPs.h"
#include "Game/Showroom.h"
#include "Runtime/Camera/ScriptApi/LightingClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "Platform/Zentrix/NumberFormat.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/Localization.h"
#include "WidgetKit/Tweens/ValueTweens.h"
#include "WidgetKit/Widgets/UITexture.h"

namespace game
{
namespace
{
// Drives the game screens from a few flags (started, paused, finished, waitForHeadStart) and from
// timers for which a negative value means off. Start prepares the screens; HandleTap starts a run,
// closes the head start offer or passes the tap to the avatar. Update runs the offer, the pause
// countdown, the fog and the delay between death and the finish screen. Leaving a scene reloads a
// level, so choices that must outlast it are kept in GameState's static members. Static entries
// reach the present screen through This.
const api::KeyCode kSpaceKey = static_cast<api::KeyCode>(32);

// Screen objects are optional references, so a missing one is skipped here instead of at each
// call.
void SetActive(const zx::Ref<api::GameObject>& go, bool active)
{
    if (go)
        go->SetActive(active);
}

// A shake of the label's object by a quarter of its x scale on every axis.
void Pulse(const zx::Ref<kit::UILabel>& label, float time)
{
    if (!label)
        return;
    const float amount = label->get_transform()->get_localScale().x / 4.0f;
    iTween::ShakeScale(label->get_gameObject(), api::Vector3(amount, amount, amount), time);
}

void ShowText(const zx::Ref<kit::UILabel>& label, const zx::Ref<zx::String>& text)
{
    if (label)
        label->set_text(text);
}

// The scene index a level button's click starts ("OnLevel3" starts 2); -1 for any other button.
int32_t LevelOfButton(const zx::Ref<kit::UIButton>& button)
{
    for (int32_t i = 0; button->onClick && i < button->onClick->Count(); ++i)
    {
        zx::Ref<kit::EventDelegate> entry = (*button->onClick)[i];
        const std::string method = entry ? zx::ToUtf8(entry->get_methodName()) : "";
        const std::string prefix = "OnLevel";
        // One or two digits must follow the prefix and nothing else: "OnLevel10" gives 9, while
        // "OnLevelX" and "OnLevelClosed" are passed over. The length limit also keeps the number
        // within what stoi can hold.
        if (method.size() > prefix.size() && method.compare(0, prefix.size(), prefix) == 0 &&
            method.find_first_not_of("0123456789", prefix.size()) == std::string::npos && method.size() <= prefix.size() + 2)
            return std::stoi(method.substr(prefix.size())) - 1;
    }
    return -1;
}

// The textures under the share button, in the order the depths are counted.
zx::Ref<zx::Array<zx::Ref<kit::UITexture>>> ShareTextures(const zx::Ref<api::GameObject>& shareBtn)
{
    // An empty array lets callers loop without a null check.
    if (!shareBtn)
        return zx::Array<zx::Ref<kit::UITexture>>::New(0);
    return shareBtn->GetComponentsInChildren<kit::UITexture>(true);
}
} // namespace

void IngameUI::Describe(zx::ClassBuilder<IngameUI>& b)
{
    b.Field("tapSounds", &IngameUI::tapSounds).Public();
    b.Field("bottomButtonsAds", &IngameUI::bottomButtonsAds).Public();
    b.Field("bottomButtonsNoAds", &IngameUI::bottomButtonsNoAds).Public();
    b.Field("preStartUI", &IngameUI::preStartUI).Public();
    b.Field("runningUI", &IngameUI::runningUI).Public();
    b.Field("finishUI", &IngameUI::finishUI).Public();
    b.Field("craftUI", &IngameUI::craftUI).Public();
    b.Field("playObject", &IngameUI::playObject).Public();
    b.Field("unlockObject", &IngameUI::unlockObject).Public();
    b.Field("unlockQuavelHelp", &IngameUI::unlockQuavelHelp).Public();
    b.Field("selectLevel", &IngameUI::selectLevel).Public();
    b.Field("hasSmthToCraft", &IngameUI::hasSmthToCraft).Public();
    b.Field("bestScoreText", &IngameUI::bestScoreText).Public();
    b.Field("finishScores", &IngameUI::finishScores).Public();
    b.Field("highScores", &IngameUI::highScores).Public();
    b.Field("shareScores", &IngameUI::shareScores).Public();
    b.Field("shareBtn", &IngameUI::shareBtn).Public();
    b.Field("initialShareRotation", &IngameUI::initialShareRotation).Private();
    b.Field("initialPosition", &IngameUI::initialPosition).Private();
    b.Field("preview", &IngameUI::preview).Private();
    b.Field("pauseCountdown", &IngameUI::pauseCountdown).Public();
    b.Field("collectables", &IngameUI::collectables).Public();
    b.Field("muteSound", &IngameUI::muteSound).Public();
    b.Field("muteMusic", &IngameUI::muteMusic).Public();
    b.Field("unlockCost", &IngameUI::unlockCost).Public();
    b.Field("headStartBtn", &IngameUI::headStartBtn).Public();
    b.Field("headStartCost", &IngameUI::headStartCost).Public();
    b.Field("headStartCount", &IngameUI::headStartCount).Public();
    b.Field("headStartWaitTime", &IngameUI::headStartWaitTime).Public();
    b.Field("headStartDisableTime", &IngameUI::headStartDisableTime).Private();
    b.Field("sameSceneRepeatCount", &IngameUI::sameSceneRepeatCount).Public();
    b.Field("finishDelay", &IngameUI::finishDelay).Public();
    b.Field("fadeOutTime", &IngameUI::fadeOutTime).Public();
    b.Field("fadeInTime", &IngameUI::fadeInTime).Public();
    b.Field("fastFadeOutTime", &IngameUI::fastFadeOutTime).Public();
    b.Field("fastFadeInTime", &IngameUI::fastFadeInTime).Public();
    b.Field("prestartFogDistance", &IngameUI::prestartFogDistance).Public();
    b.Field("fogBlendSpeed", &IngameUI::fogBlendSpeed).Public();
    b.Field("fogBlendSpeedBack", &IngameUI::fogBlendSpeedBack).Public();
    b.Field("originalFogDistance", &IngameUI::originalFogDistance).Private();
    b.Field("targetFogDistance", &IngameUI::targetFogDistance).Private();
    b.Field("targetFogBlendSpeed", &IngameUI::targetFogBlendSpeed).Private();
    b.Field("countDownTime", &IngameUI::countDownTime).Private();
    b.Field("prevRealtimeTime", &IngameUI::prevRealtimeTime).Private();
    b.Field("finishTime", &IngameUI::finishTime).Private();
    b.Field("targetCollectables", &IngameUI::targetCollectables).Private();
    b.Field("usedHeadStarts", &IngameUI::usedHeadStarts).Private();
    b.Field("usedHeadStartsPerSession", &IngameUI::usedHeadStartsPerSession).Private();
    b.Field("startTime", &IngameUI::startTime).Private();
    b.Field("lastCanPlay", &IngameUI::lastCanPlay).Private();
    b.Static("This", &IngameUI::This).Public();
    // Public for other code to read, but these hold the state of one run, so they stay out of the
    // stored scene data.
    b.Field("paused", &IngameUI::paused).NonSerialized();
    b.Field("waitForHeadStart", &IngameUI::waitForHeadStart).NonSerialized();
    b.Field("started", &IngameUI::started).NonSerialized();
    b.Field("finished", &IngameUI::finished).NonSerialized();
    b.Field("startedAt", &IngameUI::startedAt).NonSerialized();
    b.Method<&IngameUI::get_isRunning>("get_isRunning");
    b.Method<&IngameUI::get_hasStarted>("get_hasStarted");
    b.Method<&IngameUI::get_startedTime>("get_startedTime");
    b.Method<&IngameUI::OnSelectAvatar>("OnSelectAvatar");
    b.Method<&IngameUI::OnCraftingDone>("OnCraftingDone");
    b.Method<&IngameUI::OnAdsStateChanged>("OnAdsStateChanged");
    b.Method<&IngameUI::OnCollectablesUpdated>("OnCollectablesUpdated");
    b.Method<&IngameUI::OnPress>("OnPress");
    b.Method<&IngameUI::OnDrag>("OnDrag");
    b.Method<&IngameUI::HandleTap>("HandleTap");
    b.Method<&IngameUI::OnHeadStart>("OnHeadStart");
    b.Method<&IngameUI::OnPause>("OnPause");
    b.Method<&IngameUI::OnResume>("OnResume");
    b.Method<&IngameUI::OnDeath>("OnDeath");
    b.Method<&IngameUI::OnRestart>("OnRestart");
    b.Method<&IngameUI::StartLevel>("StartLevel");
    b.Method<&IngameUI::OnPreview>("OnPreview");
    b.Method<&IngameUI::OnLeaderboards>("OnLeaderboards");
    b.Method<&IngameUI::OnSounds>("OnSounds");
    b.Method<&IngameUI::OnMusic>("OnMusic");
    b.Method<&IngameUI::OnRate>("OnRate");
    b.Method<&IngameUI::OnShare>("OnShare");
    b.Method<&IngameUI::OnNoAds>("OnNoAds");
    b.Method<&IngameUI::OnRestoreIAPs>("OnRestoreIAPs");
    b.Method<&IngameUI::OnSelectLevel>("OnSelectLevel");
    b.Method<&IngameUI::OnSelectLevelClosed>("OnSelectLevelClosed");
    // LevelOfButton reads the scene index out of these handler names, so a level handler must keep
    // the form "OnLevel" plus its number counted from 1.
    b.Method<&IngameUI::OnLevel1>("OnLevel1");
    b.Method<&IngameUI::OnLevel2>("OnLevel2");
    b.Method<&IngameUI::OnLevel3>("OnLevel3");
    b.Method<&IngameUI::OnLevel4>("OnLevel4");
    b.Method<&IngameUI::OnLevel5>("OnLevel5");
    b.Method<&IngameUI::OnLevel6>("OnLevel6");
    b.Method<&IngameUI::OnLevel7>("OnLevel7");
    b.Method<&IngameUI::OnLevel8>("OnLevel8");
    b.Method<&IngameUI::OnLevel9>("OnLevel9");
    b.Method<&IngameUI::OnLevel10>("OnLevel10");
    b.Method<&IngameUI::OnHome>("OnHome");
    b.Method<&IngameUI::OnRestartIngame>("OnRestartIngame");
    b.Method<&IngameUI::OnUnlock>("OnUnlock");
    b.Method<&IngameUI::OnUnlockQuavelHelp>("OnUnlockQuavelHelp");
    b.Method<&IngameUI::OnUnlockQuavelCancel>("OnUnlockQuavelCancel");
    b.Method<&IngameUI::SetFadeIn>("SetFadeIn");
    b.Method<&IngameUI::SetFadeOut>("SetFadeOut");
    b.Method<&IngameUI::OnApplicationPause>("OnApplicationPause");
}

void IngameUI::Ctor()
{
    // All four timers start as off. For startTime this means that menu taps are refused until
    // Start has set it.
    headStartDisableTime = -1.0f;
    sameSceneRepeatCount = 3;
    countDownTime = -1.0f;
    finishTime = -1.0f;
    startTime = -1.0f;
}

bool IngameUI::get_isRunning()
{
    // Reads the current instance without a null check, so a screen must have been enabled before
    // this is asked.
    IngameUI& ui = *This;
    return ui.started && !ui.paused && !ui.finished && !ui.waitForHeadStart;
}

// ---- Fades ----

zx::Ref<IngameUI::Widgets> IngameUI::WidgetsOf(const zx::Ref<api::GameObject>& screen)
{
    // A missing screen gives an empty list, so fading it does nothing.
    if (!screen)
        return Widgets::New(0);
    return screen->GetComponentsInChildren<kit::UIWidget>(true);
}

void IngameUI::SetFadeOut(zx::Ref<Widgets> widgets, float time)
{
    for (int32_t i = 0; widgets && i < widgets->GetLength(); ++i)
    {
        zx::Ref<kit::UIWidget> widget = (*widgets)[i];
        // Buttons are disabled as the fade begins, so one that is on its way out no longer takes
        // clicks. The objects themselves stay active; just their alpha goes to 0.
        if (zx::Ref<kit::UIButton> button = widget->GetComponent<kit::UIButton>())
            button->set_isEnabled(false);
        kit::TweenAlpha::Begin(widget->get_gameObject(), time, 0.0f);
    }
}

void IngameUI::SetFadeIn(zx::Ref<Widgets> widgets, float time)
{
    for (int32_t i = 0; widgets && i < widgets->GetLength(); ++i)
    {
        zx::Ref<kit::UIWidget> widget = (*widgets)[i];
        kit::TweenAlpha::Begin(widget->get_gameObject(), time, 1.0f);
        if (zx::Ref<kit::UIButton> button = widget->GetComponent<kit::UIButton>())
        {
            // Enabling a button puts its colour back; the fade goes on from the alpha the widget had.
            const float alpha = widget->get_alpha();
            button->set_isEnabled(true);
            widget->set_alpha(alpha);
        }
    }
}

// ---- Life cycle ----

void IngameUI::OnEnable()
{
    // Set here because OnEnable comes before Start, so the static entries find the instance early.
    This = zx::Ref<IngameUI>(this);
    // The time scale is global and survives a scene load, so a scene left while paused would
    // otherwise begin frozen.
    api::Time::set_timeScale(1.0f);
    // Picks 40% to 100% of the scene's own fog distance. It has to be read before Start overwrites
    // the setting with prestartFogDistance.
    originalFogDistance = api::Random::Range(0.4f, 1.0f) * api::RenderSettings::get_fogEndDistance();
    // Without this the first step in Update would be the whole time since the application started.
    prevRealtimeTime = api::Time::get_realtimeSinceStartup();
}

void IngameUI::Start()
{
    // Menu taps are ignored for the first 0.2 seconds of the scene, so a tap left over from the
    // previous screen does not start a run.
    startTime = api::Time::get_time() + 0.2f;
    lastCanPlay = Showroom::get_canPlay();
    GameState& state = *GameState::This;
    Show(unlockCost, state.quavelCost);
    Show(headStartCost, state.headStartCost);
    Show(headStartCount, state.maxHeadStarts);
    AdsStateChangedImpl(GameState::get_ads());

    // A level button for a scene the build does not have would load nothing.
    if (selectLevel)
    {
        // Inactive children are included, because the level panel may be closed at this point.
        // Other buttons give -1 and stay; in a build of 3 scenes "OnLevel4" gives 3 and is hidden.
        zx::Ref<zx::Array<zx::Ref<kit::UIButton>>> buttons = selectLevel->GetComponentsInChildren<kit::UIButton>(true);
        for (int32_t i = 0; i < buttons->GetLength(); ++i)
            if (LevelOfButton((*buttons)[i]) >= api::Application::get_levelCount())
                (*buttons)[i]->get_gameObject()->SetActive(false);
    }
    // Fades work on alpha and need active objects, so the screens are switched on here and the
    // unwanted ones are then faded out in no time.
    for (const zx::Ref<api::GameObject>* screen : {&playObject, &unlockObject, &preStartUI, &runningUI, &craftUI, &finishUI})
        SetActive(*screen, true);
    if (!lastCanPlay)
        FadeOut(playObject, 0.0f);
    FadeOut(unlockObject, 0.0f);
    if (!Showroom::get_canPlay())
        FadeOut(preStartUI, 0.0f);
    FadeOut(runningUI, 0.0f);
    FadeOut(finishUI, 0.0f);

    // The balance the coin counter runs down to during crafting: 150 coins at a cost of 100 give
    // 50. OnUnlock does the same for crafting begun in this scene.
    if (Showroom::get_crafting())
        targetCollectables = GameState::get_collectables() - state.quavelCost;
    // Presses and drags that no widget takes are sent to this object, which is how OnPress and
    // OnDrag get called.
    kit::UICamera::fallThrough = get_gameObject();
    // The delegate is static and would keep calling this screen after its scene is gone, so
    // OnDestroy removes the same binding.
    Avatar::onDeath = Avatar::OnDeathDlg::Combine(Avatar::onDeath, Avatar::OnDeathDlg::Bind<&IngameUI::OnDeath>(zx::Ref<IngameUI>(this)));

    // The fog opens at the pre-start distance, and Update moves it to this target once a run has
    // started.
    targetFogDistance = originalFogDistance;
    targetFogBlendSpeed = fogBlendSpeed;
    api::RenderSettings::set_fogEndDistance(prestartFogDistance);
    // After a restart or a level choice there is no menu, so the run starts without a tap.
    // HandleTap's 0.2 second guard applies to the menu alone, but the platform must still report
    // that it is done.
    if (!GameState::inMenu)
        HandleTap();
    if (GameState::navigateToQuavelCraft)
    {
        // Set by OnUnlockQuavelHelp before the scene load. It is cleared at once so that later
        // loads don't open the crafting place again.
        GameState::navigateToQuavelCraft = false;
        Showroom::SelectCraftQuavel();
    }
}

void IngameUI::OnDestroy()
{
    Avatar::onDeath = Avatar::OnDeathDlg::Remove(Avatar::onDeath, Avatar::OnDeathDlg::Bind<&IngameUI::OnDeath>(zx::Ref<IngameUI>(this)));
}

void IngameUI::Show(const zx::Ref<kit::UILabel>& label, int32_t value)
{
    ShowText(label, zx::Format("{0}", {zx::Box(value)}));
}

// ---- Input ----

void IngameUI::OnPress(bool pressed)
{
    // The level panel takes the screen while it is up: a tap beside its buttons, which no widget catches,
    // would start a run under it.
    if (paused || Showroom::get_crafting() || !GameState::get_isInited() ||
        (selectLevel && selectLevel->get_activeSelf()))
        return;
    // Before a run a press may be the start of a showroom drag, so the tap counts on release and
    // just when EndDrag reports no drag. During a run the tap acts on the press, without that
    // delay.
    if (!started)
    {
        if (pressed)
            Showroom::StartDrag();
        else if (!Showroom::EndDrag() && Showroom::get_canPlay())
            HandleTap();
        return;
    }
    if (pressed)
        HandleTap();
}

void IngameUI::OnDrag(api::Vector2)
{
    // The same gates as for a press, and also closed once a run has started, because dragging
    // serves the showroom alone.
    if (paused || Showroom::get_crafting() || !GameState::get_isInited() || started ||
        (selectLevel && selectLevel->get_activeSelf()))
        return;
    Showroom::OnDrag();
}

void IngameUI::HandleTap()
{
    // While the share picture is enlarged a tap puts it back and does nothing else.
    if (preview)
    {
        OnPreview();
        return;
    }
    if (GameState::inMenu && (startTime < 0.0f || api::Time::get_time() < startTime))
        return;
    if (!StartPlatform::get_hasDone())
        return;
    // A tap during the offer ends it instead of reaching the avatar. The timer gets a tiny
    // positive value, not a negative one, so that Update passes through its timer branch once
    // more, reports the count and fades the button out.
    if (headStartDisableTime >= 0.0f)
    {
        // The offer closes on the next frame.
        headStartDisableTime = 0.001f;
        return;
    }
    if (started)
    {
        Avatar::OnPress(true);
        return;
    }

    started = true;
    paused = false;
    finished = false;
    api::Time::set_timeScale(1.0f);
    SetActive(headStartBtn, true);
    Showroom::OnGameStarted();
    GameState::OnGameStarted();

    const GameState& state = *GameState::This;
    // Head starts the player can't have are counted as used beforehand. The k-th needs a high
    // score of 10k + 10 and coins for k of them. With 3 allowed at 50 coins each, a high score of
    // 35 and 120 coins, the third fails (40 and 150 needed) and the other two pass, so the count
    // is 1 and 2 remain.
    usedHeadStarts = 0;
    for (int32_t k = state.maxHeadStarts; k >= 1; --k)
        if (GameState::get_highscore() < 10 * k + 10 || GameState::get_collectables() < state.headStartCost * k)
            ++usedHeadStarts;
    // Counts the head starts really taken in this run, apart from the ones ruled out above;
    // Analytics gets this number.
    usedHeadStartsPerSession = 0;
    // Keeps get_isRunning false and the level generator waiting until the offer has closed and the
    // platform is done.
    waitForHeadStart = true;
    CameraCtrl::HeadStart(true);
    // Set even when no head start can be had: Update then finds the offer closed on its next pass
    // and moves on.
    headStartDisableTime = headStartWaitTime;

    if (GameState::inMenu)
    {
        // A run begun from the menu drops an earlier level choice, so NextScene goes back to its
        // rotation.
        GameState::forceLevel = -1;
        FadeOut(preStartUI, fadeOutTime);
        FadeIn(runningUI, fastFadeInTime);
    }
    else
    {
        FadeIn(runningUI, 0.0f);
        SetActive(preStartUI, false);
    }
    // Comes after the running screen's fade in, which would otherwise leave the button visible
    // without an offer.
    if (usedHeadStarts < state.maxHeadStarts)
        FadeIn(headStartBtn, 0.0f);
    else
        FadeOut(headStartBtn, 0.0f);
    finishTime = -1.0f;
    startedAt = api::Time::get_time();
    // Cleared after the branch above has read it. It stays false through a restart, which is what
    // lets the next scene skip the menu.
    GameState::inMenu = false;
    if (shareBtn)
    {
        // A first resting place for the share picture; OnPreview takes it again when the picture
        // is not in motion.
        initialShareRotation = shareBtn->get_transform()->get_eulerAngles();
        initialPosition = shareBtn->get_transform()->get_position();
    }
}

void IngameUI::OnHeadStart()
{
    // This also covers the cost, since head starts beyond the player's coins were already counted
    // as used when the run began.
    if (usedHeadStarts >= GameState::This->maxHeadStarts)
        return;
    ClickSound();
    DeathSomething::HeadStart(true);
    StartPlatform::HeadStart();
    GameState::set_collectables(GameState::get_collectables() - GameState::This->headStartCost);
    ++usedHeadStarts;
    ++usedHeadStartsPerSession;
    // Each purchase gives the offer its full time again, so several head starts can be taken in a
    // row.
    headStartDisableTime = headStartWaitTime;
}

// ---- Every frame ----

void IngameUI::Update()
{
    if (hasSmthToCraft && hasSmthToCraft->GetLength() > 0)
    {
        const bool craftable = Showroom::get_canUnlockNow() && Showroom::get_hasSmthToCraft();
        for (int32_t i = 0; i < hasSmthToCraft->GetLength(); ++i)
            SetActive((*hasSmthToCraft)[i], craftable);
    }

    // The mute buttons' icons are refreshed while no run is going on, which includes the menu, a
    // pause and the finish screen.
    if (!get_isRunning())
    {
        if (muteSound)
            muteSound->set_normalSprite(zx::Str(GameState::get_muteSounds() ? "main_icon_sound_off" : "main_icon_sound_on"));
        if (muteMusic)
            muteMusic->set_normalSprite(zx::Str(GameState::get_muteMusic() ? "main_icon_music_off" : "main_icon_music_on"));
    }

    int32_t coins = GameState::get_collectables();
    // Fill progress falls from 1 to 0, so with 150 coins and a target of 50 the counter shows 100
    // halfway. Lerp clamps, so it stays at 50 when the progress turns negative. The real balance
    // is lowered later, in OnCraftingDone.
    if (Showroom::get_crafting())
        coins = static_cast<int32_t>(api::Mathf::Lerp(float(targetCollectables), float(coins), Showroom::get_fillProgress()));
    Show(collectables, coins);

    const GameState& state = *GameState::This;
    if (!paused && started && !finished)
    {
        // The offer is over. The level starts once the platform is done as well, and clearing
        // waitForHeadStart makes this happen a single time per run.
        if (headStartDisableTime < 0.0f)
        {
            if (waitForHeadStart && StartPlatform::get_hasDone())
            {
                // The camera and DeathSomething leave their head start state before the generator
                // gets the platform's target position and lead.
                CameraCtrl::HeadStart(false);
                DeathSomething::HeadStart(false);
                Generator::OnGameStarted(StartPlatform::get_targetPos(), StartPlatform::get_ahead());
                waitForHeadStart = false;
            }
        }
        else
        {
            headStartDisableTime -= api::Time::get_deltaTime();
            Show(headStartCount, state.maxHeadStarts - usedHeadStarts);
            // The offer stays open while the next head start can be paid, one is left and time
            // remains. Losing any of these closes it.
            const bool open = GameState::get_collectables() >= state.headStartCost && usedHeadStarts < state.maxHeadStarts &&
                              headStartDisableTime >= 0.0f;
            if (!open)
            {
                Analytics::OnHeadStart(usedHeadStartsPerSession);
                // A plain off value, so the next frame takes the branch that starts the level.
                headStartDisableTime = -1.0f;
                FadeOut(headStartBtn, fastFadeOutTime);
            }
        }
    }

    // A pause sets the time scale to 0, which stops deltaTime, so the countdown is measured in
    // real time. The previous time is updated before the early return, which keeps the time spent
    // paused out of the countdown.
    const float now = api::Time::get_realtimeSinceStartup();
    const float step = now - prevRealtimeTime;
    prevRealtimeTime = now;
    if (paused)
    {
        // Paused with no resume requested yet, so nothing below may run.
        if (countDownTime < 0.0f)
            return;
        countDownTime -= step;
        // Shows whole seconds: 2.5 left reads 2 and 1.5 reads 1. The countdown ends below 1, so it
        // lasts about two real seconds from the 3 that OnResume sets.
        if (pauseCountdown && api::Mathf::FloorToInt(countDownTime) >= 1)
            Show(pauseCountdown, api::Mathf::FloorToInt(countDownTime));
        if (countDownTime >= 1.0f)
            return;
        if (started && !finished)
        {
            FadeIn(runningUI, 0.0f);
            FadeIn(craftUI, 0.0f);
            // Done after the screens are back, so that a closed offer stays hidden while one still
            // open returns with them.
            if (headStartDisableTime < 0.0f)
                FadeOut(headStartBtn, 0.0f);
        }
        if (pauseCountdown)
            pauseCountdown->get_gameObject()->SetActive(false);
        paused = false;
        api::Time::set_timeScale(1.0f);
    }

    // Covers a fraction of the remaining distance each frame, so the fog slows as it nears its
    // target. A blend speed of 2 and a frame of 0.05 seconds move it by a tenth of the rest.
    if (started)
        api::RenderSettings::set_fogEndDistance(api::Mathf::Lerp(api::RenderSettings::get_fogEndDistance(), targetFogDistance,
                                                                 targetFogBlendSpeed * api::Time::get_deltaTime()));
    if (!paused)
    {
        // The space key goes through OnPress for both press and release, so it obeys the same
        // gates as a touch.
        if (api::Input::GetKeyDown(kSpaceKey))
            OnPress(true);
        if (api::Input::GetKeyUp(kSpaceKey))
            OnPress(false);
    }

    if (finishTime >= 0.0f)
    {
        // From death on the fog closes in to its pre-start distance at its own speed.
        targetFogDistance = prestartFogDistance;
        targetFogBlendSpeed = fogBlendSpeedBack;
        // Real seconds, whatever the time scale (slow motion may still be fading out).
        const float scale = api::Time::get_timeScale();
        // At a scale of 0.5 a frame of 0.01 scaled seconds counts as 0.02. A scale of 0 would
        // divide by zero, so the delay stands still instead.
        finishTime -= scale > 0.0f ? api::Time::get_deltaTime() / scale : 0.0f;
        // Below zero the outer test fails from the next frame on, so the finish screen is brought
        // up once.
        if (finishTime < 0.0f)
        {
            FadeOut(runningUI, fadeOutTime);
            FadeIn(finishUI, fadeInTime);
            finished = true;
            Show(finishScores, Scores::get_current());
            Show(highScores, GameState::get_highscore());
        }
    }
}

// ---- Pause ----

void IngameUI::OnPause()
{
    paused = true;
    // Marks that no resume was asked for; Update holds the game until OnResume sets a countdown.
    countDownTime = -1.0f;
    api::Time::set_timeScale(0.0f);
    // In the menu and on the finish screen there is no run to come back to, so the screens stay
    // and no countdown is shown.
    if (started && !finished)
    {
        FadeOut(runningUI, 0.0f);
        FadeOut(craftUI, 0.0f);
        if (pauseCountdown)
        {
            pauseCountdown->get_gameObject()->SetActive(true);
            pauseCountdown->set_text(zx::Str("3"));
        }
    }
}

void IngameUI::OnResume()
{
    // Taken anew because Update may not have run while the application was in the background, and
    // that gap would use up the countdown in one step.
    prevRealtimeTime = api::Time::get_realtimeSinceStartup();
    // A run gets the countdown; elsewhere 0 is already below the limit of 1, so the pause ends on
    // the next frame.
    countDownTime = started && !finished ? 3.0f : 0.0f;
}

void IngameUI::OnApplicationPause(bool pausedNow)
{
    // The check against the present state keeps a repeated notice from restarting the pause or the
    // countdown. Coming back to the application also resumes a pause made with the button.
    if (pausedNow && !paused)
        OnPause();
    else if (!pausedNow && paused)
        OnResume();
}

// ---- Death, restart and the scene rotation ----

void IngameUI::OnDeath()
{
    // Read before the delay is lowered. With a delay of 20 the next twenty deaths show no hint,
    // and the one after them may.
    const bool offerHint = Showroom::get_canUnlockNow() && !Showroom::get_craftedSmth() && GameState::get_quavelUnlockDelay() <= 0;
    if (GameState::get_quavelUnlockDelay() > 0)
        GameState::set_quavelUnlockDelay(GameState::get_quavelUnlockDelay() - 1);
    SetActive(unlockQuavelHelp, offerHint);
    // The result picks both the caption and the score label that shakes.
    const bool newBest = GameState::OnGameEnded();
    ShowText(bestScoreText, kit::Localization::Get(zx::Str(newBest ? "new best score" : "best score")));
    Pulse(newBest ? highScores : finishScores, 1.1f);
    Show(shareScores, Scores::get_current());
    Screenshot::PatchWithScore();
    // Only starts the delay. Update raises the finish screen and sets finished when it has run
    // out.
    finishTime = finishDelay;
}

void IngameUI::OnRestart()
{
    api::Time::set_timeScale(1.0f);
    ClickSound();
    // NextScene advances the rotation's counters as well as choosing, so it is called once per
    // restart.
    const int32_t next = NextScene(api::Application::get_loadedLevel(), api::Application::get_levelCount(), sameSceneRepeatCount);
    api::Application::LoadLevel(next);
    const GameState& state = *GameState::This;
    if (state.currentEndToShowAd == state.endsToShowAd)
        Ads::LoadNewInterstitial();
    else if (state.currentEndToShowAd == 1)
        Ads::LoadIfWasntLoaded();
}

int32_t IngameUI::NextScene(int32_t current, int32_t levels, int32_t repeatCount)
{
    // A chosen level is repeated on each restart and leaves the rotation's counters alone, until a
    // run started from the menu clears the choice.
    if (GameState::forceLevel >= 0)
        return GameState::forceLevel;
    ++GameState::playedThisLevel;
    // The integer range excludes its upper bound, so the draw is -1 or 0. With a repeat count of 3
    // the scene may change at the second restart and does so at the third at the latest. With a
    // single scene there is nothing to change to.
    if (levels < 2 || GameState::playedThisLevel - api::Random::Range(-1, 1) < repeatCount)
        return current;
    zx::List<int32_t>& played = *GameState::lastPlayedLevels;
    played.Add(current);
    // When as many scenes are noted as exist, a new round begins and the current one may be drawn
    // again. Below that number at least one index is absent from the list, so the candidates are
    // never empty.
    if (played.Count() >= levels)
        played.Clear();
    GameState::playedThisLevel = 0;
    zx::Ref<zx::List<int32_t>> candidates = zx::New<zx::List<int32_t>>();
    for (int32_t i = 0; i < levels; ++i)
        if (!played.Contains(i))
            candidates->Add(i);
    return (*candidates)[api::Random::Range(0, candidates->Count())];
}

void IngameUI::StartLevel(int32_t index)
{
    // Checked before any state is changed, so a wrong index leaves the menu and the rotation as
    // they were.
    if (index < 0 || index >= api::Application::get_levelCount())
    {
        api::Debug::LogError(zx::Str("IngameUI: there is no scene " + std::to_string(index) + " to start (the build has " +
                                     std::to_string(api::Application::get_levelCount()) + ")"));
        return;
    }
    GameState::inMenu = false;
    // Carries the index through OnRestart into NextScene, which returns it ahead of the rotation.
    // With inMenu cleared, the loaded scene then starts its run by itself.
    GameState::forceLevel = index;
    Showroom::MarkCurrentAsSelected();
    OnRestart();
}

// ---- Buttons ----

void IngameUI::ClickSound() { Music::PlayCommonSound(tapSounds, 1.0f, 1.0f, false, 1.0f); }

void IngameUI::OnLeaderboards()
{
    ClickSound();
    GameState::ShowLeaderboards();
    Analytics::OnBtn(zx::Str("OnLeaderboards"));
}

void IngameUI::OnSounds()
{
    // After the toggle: muting is silent, unmuting clicks.
    GameState::set_muteSounds(!GameState::get_muteSounds());
    ClickSound();
    Analytics::OnBtn(zx::Str("OnSounds"));
}

void IngameUI::OnMusic()
{
    ClickSound();
    GameState::set_muteMusic(!GameState::get_muteMusic());
    Analytics::OnBtn(zx::Str("OnMusic"));
}

void IngameUI::OnRate()
{
    ClickSound();
    OpenStore::lastRequest = IOSNativeSettings::get_Instance()->AppleId;
    OpenStore::OpenBackground(OpenStore::lastRequest);
    Analytics::OnBtn(zx::Str("OnRate"));
}

void IngameUI::OnShare()
{
    ClickSound();
    // The account's link when its settings give one.
    zx::Ref<zx::String> link = GameSettings::get_Instance()->shareLink;
    if (zx::String::IsNullOrEmpty(link))
        link = zx::Str(kShareLink);
    // Reads as first text, score, second text and link, with a space between them.
    zx::Ref<zx::String> text = zx::String::Concat({kit::Localization::Get(zx::Str("share_text1")), zx::Str(" "),
                                                   zx::Format("{0}", {zx::Box(Scores::get_current())}), zx::Str(" "),
                                                   kit::Localization::Get(zx::Str("share_text2")), zx::Str(" "), link});
    // A scene without a capture camera shares the text alone.
    IOSSocialManager::get_instance()->ShareMedia(text, Screenshot::This ? Screenshot::get_lastCapture() : nullptr);
    Analytics::OnBtn(zx::Str("OnShare"));
}

void IngameUI::OnNoAds()
{
    ClickSound();
    IAPs::RemoveAds();
    Analytics::OnBtn(zx::Str("OnNoAds"));
}

void IngameUI::OnRestoreIAPs()
{
    ClickSound();
    IAPs::RestoreIAPs();
    Analytics::OnBtn(zx::Str("OnRestoreIAPs"));
}

void IngameUI::OnSelectLevel()
{
    ClickSound();
    // While this panel is active OnPress and OnDrag ignore input that misses its buttons.
    SetActive(selectLevel, true);
}

void IngameUI::OnSelectLevelClosed()
{
    ClickSound();
    SetActive(selectLevel, false);
}

void IngameUI::OnHome()
{
    ClickSound();
    api::Time::set_timeScale(1.0f);
    // Makes the first scene open in its menu instead of starting a run. Clearing the play count
    // lets the rotation begin its repeats afresh.
    GameState::inMenu = true;
    GameState::playedThisLevel = 0;
    api::Application::LoadLevel(0);
}

void IngameUI::OnRestartIngame()
{
    api::Time::set_timeScale(1.0f);
    // Loads the same scene without asking NextScene, so this restart does not count toward the
    // rotation.
    api::Application::LoadLevel(api::Application::get_loadedLevel());
}

void IngameUI::OnUnlock()
{
    ClickSound();
    Showroom::SpawnRandom();
    // The target is set just when the showroom really began crafting, since Update uses it in that
    // state alone.
    if (Showroom::get_crafting())
        targetCollectables = GameState::get_collectables() - GameState::This->quavelCost;
    OnSelectAvatar();
    // The pre-start screen stays hidden until OnCraftingDone fades it in again.
    FadeOut(preStartUI, fastFadeOutTime);
}

void IngameUI::OnUnlockQuavelHelp()
{
    ClickSound();
    api::Time::set_timeScale(1.0f);
    GameState::inMenu = true;
    GameState::playedThisLevel = 0;
    // Tells Start in the loaded scene to take the showroom to the crafting place.
    GameState::navigateToQuavelCraft = true;
    api::Application::LoadLevel(0);
    GameState::set_quavelUnlockDelay(20);
}

void IngameUI::OnUnlockQuavelCancel()
{
    // Declining sets the same wait as accepting, so the hint keeps away for the next twenty
    // deaths.
    GameState::set_quavelUnlockDelay(20);
    SetActive(unlockQuavelHelp, false);
}

// ---- Static entries ----

void IngameUI::OnSelectAvatar()
{
    // Can be called while no screen exists, in which case there is nothing to update.
    if (This)
        This->SelectAvatarImpl();
}

void IngameUI::SelectAvatarImpl()
{
    if (Showroom::get_canPlay())
    {
        FadeOut(unlockObject, fastFadeOutTime);
        FadeIn(playObject, fastFadeInTime);
        Analytics::OnBtn(zx::Str("OnSelectAvatar"));
    }
    else
    {
        FadeOut(playObject, fastFadeOutTime);
        FadeIn(unlockObject, fastFadeInTime);
        // FadeIn has just enabled the buttons below this object, so the unlock button's real state
        // has to be set after it.
        if (unlockObject)
            if (zx::Ref<kit::UIButton> unlock = unlockObject->GetComponentInChildren<kit::UIButton>())
                unlock->set_isEnabled(Showroom::get_canUnlockNow());
        Analytics::OnTryToCraft();
    }
    lastCanPlay = Showroom::get_canPlay();
}

void IngameUI::OnCraftingDone()
{
    if (This)
    {
        This->FadeIn(This->preStartUI, This->fadeInTime);
        This->FadeOut(This->unlockObject, 0.0f);
    }
    // The cost is taken when crafting ends, and this happens even without a screen. The counter
    // has already run down to this balance, so the shown number does not jump.
    GameState::set_collectables(GameState::get_collectables() - GameState::This->quavelCost);
    GameState::OnNewAvatar();
}

void IngameUI::OnAdsStateChanged(bool adsOn)
{
    if (This)
        This->AdsStateChangedImpl(adsOn);
}

void IngameUI::AdsStateChangedImpl(bool adsOn)
{
    // The two button sets are opposites: one shows with ads on, the other with ads off.
    for (int32_t i = 0; bottomButtonsAds && i < bottomButtonsAds->GetLength(); ++i)
        SetActive((*bottomButtonsAds)[i], adsOn);
    for (int32_t i = 0; bottomButtonsNoAds && i < bottomButtonsNoAds->GetLength(); ++i)
        SetActive((*bottomButtonsNoAds)[i], !adsOn);
    // Buttons just activated must not show on a hidden screen.
    if (started)
        FadeOut(preStartUI, 0.0f);
    if (!finished)
        FadeOut(finishUI, 0.0f);
}

void IngameUI::OnCollectablesUpdated()
{
    if (This)
        Pulse(This->collectables, 0.2f);
}

// ---- The share preview ----

void IngameUI::OnPreview()
{
    if (!shareBtn)
        return;
    zx::Ref<zx::Array<zx::Ref<kit::UITexture>>> textures = ShareTextures(shareBtn);
    zx::Ref<api::Transform> button = shareBtn->get_transform();
    if (!preview)
    {
        // The place to come back to is where the picture sits now: the screen may have been laid out again
        // since the run started (a resized window), and a place taken then can lie off the card. A picture
        // still on its way back keeps the place it is heading for.
        zx::Ref<iTween> tweens = shareBtn->GetComponent<iTween>();
        if (!tweens || tweens->get_count() == 0)
        {
            initialShareRotation = button->get_eulerAngles();
            initialPosition = button->get_position();
        }
        // Moves the textures from depths 0, 1, 2 to 20, 21, 22, which draws them over widgets of
        // lower depth and keeps their order among themselves.
        for (int32_t i = 0; i < textures->GetLength(); ++i)
            (*textures)[i]->set_depth(i + 20);
        const zx::Ref<api::Transform> parent = button->get_parent();
        // The picture grows around its parent's place, or around the world origin when it has no
        // parent.
        const api::Vector3 centre = parent ? parent->get_position() : api::Vector3(0, 0, 0);
        iTween::RotateTo(shareBtn, api::Vector3(0, 0, 0), 0.1f);
        iTween::ScaleTo(shareBtn, api::Vector3(4, 4, 4), 0.1f);
        iTween::MoveTo(shareBtn, centre + api::Vector3(0, 0.08f, 0), 0.1f);
        Analytics::OnBtn(zx::Str("OnPreview"));
    }
    else
    {
        // Closing gives each texture its index as depth, so the order in which they are found is
        // also their drawing order at rest.
        for (int32_t i = 0; i < textures->GetLength(); ++i)
            (*textures)[i]->set_depth(i);
        iTween::RotateTo(shareBtn, initialShareRotation, 0.1f);
        iTween::ScaleTo(shareBtn, api::Vector3(1, 1, 1), 0.1f);
        iTween::MoveTo(shareBtn, initialPosition, 0.1f);
    }
    // Flipped last, because the branch above depends on the old value. HandleTap reads the new one
    // to close the picture on the next tap.
    preview = !preview;
}

} // namespace game

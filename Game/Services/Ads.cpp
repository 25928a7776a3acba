// Advertising: start-up, the banner fallback, interstitials, and switching ads off.
#include "Game/Services/Ads.h"

#include <string>

#include "Game/GameState.h"
#include "Game/Kits/IOSNative.h"
#include "Game/Services/Analytics.h"
#include "Game/Services/GameSettings.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/Handheld.h"
#include "Platform/Zentrix/NumberFormat.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace game
{
namespace
{
using Str = zx::String*;
// Runs two banner sources and two interstitial sources side by side, with the plugin's ads
// standing in for the others. Start reads the identifiers, prepares a hidden plugin banner, hooks
// the bridge's results and asks for the native banner; a failure report then brings the plugin
// banner up, a success report hides it. Interstitials are requested ahead of time and shown later
// by ShowInterstitial. The state is static and shared by these callbacks, and GameState's ads flag
// is checked again in most entry points because it can change between a request and its result.
api::ScriptCall s_RequestCP("VeltoEngine.FacebookAds::_FBADS_RequestCP()");
api::ScriptCall s_CreateBanner("VeltoEngine.FacebookAds::_FBADS_CreateBanner(System.String)");
api::ScriptCall s_DestroyBanner("VeltoEngine.FacebookAds::_FBADS_DestroyBanner(System.String)");
api::ScriptCall s_ShowBanner("VeltoEngine.FacebookAds::_FBADS_ShowBanner(System.String)");
api::ScriptCall s_HideBanner("VeltoEngine.FacebookAds::_FBADS_HideBanner(System.String)");

bool IsPad()
{
    // The generation is boxed so that it formats as its enumeration name; any name containing
    // "iPad" counts, while "iPhone5" does not.
    const std::string name = zx::FormatObject(zx::Box(api::iPhone::get_generation()).Get(), {});
    return name.find("iPad") != std::string::npos;
}

bool Empty(const zx::Ref<zx::String>& text) { return !text || text->GetLength() == 0; }
} // namespace

// ---- The bridge ----

void FacebookAds::Describe(zx::ClassBuilder<FacebookAds>& b)
{
    b.Static("_instance", &FacebookAds::_instance).Private();
    b.Field("onFailedToLoad", &FacebookAds::onFailedToLoad).Public();
    b.Field("onLoaded", &FacebookAds::onLoaded).Public();
    b.Method<&FacebookAds::get_instance>("get_instance");
    b.Method<&FacebookAds::CreateAd>("CreateAd");
    b.Method<&FacebookAds::DestroyAd>("DestroyAd");
    b.Method<&FacebookAds::ShowAd>("ShowAd");
    b.Method<&FacebookAds::HideAd>("HideAd");
    b.Method<&FacebookAds::RequestCrossPromo>("RequestCrossPromo");
    b.Method<&FacebookAds::BannerLoaded>("BannerLoaded");
    b.Method<&FacebookAds::BannerFailedToLoad>("BannerFailedToLoad");
}

// Tries the cached reference, then an object already in the scene, and creates one last, so that a
// bridge placed in a scene is not doubled. The result is cached for later calls.
zx::Ref<FacebookAds> FacebookAds::get_instance()
{
    if (_instance)
        return _instance;
    _instance = api::Object::FindObjectOfType<FacebookAds>();
    if (_instance)
        return _instance;
    // The native side addresses its results to this name.
    zx::Ref<api::GameObject> go = zx::New<api::GameObject>(zx::Str("FacebookAds"));
    _instance = go->AddComponent<FacebookAds>();
    // The native side may answer after a scene change; without this the object it addresses would
    // be gone with the old scene.
    api::Object::DontDestroyOnLoad(zx::Ref<api::Object>(go));
    return _instance;
}

// The bridge's entries take the identifier as UTF-8; the runtime converts and frees it around the call.
void FacebookAds::CreateAd(zx::Ref<zx::String> name) { s_CreateBanner.Get<void (*)(Str)>()(name.Get()); }
void FacebookAds::DestroyAd(zx::Ref<zx::String> name) { s_DestroyBanner.Get<void (*)(Str)>()(name.Get()); }
void FacebookAds::ShowAd(zx::Ref<zx::String> name) { s_ShowBanner.Get<void (*)(Str)>()(name.Get()); }
void FacebookAds::HideAd(zx::Ref<zx::String> name) { s_HideBanner.Get<void (*)(Str)>()(name.Get()); }
void FacebookAds::RequestCrossPromo() { s_RequestCP.Get<void (*)()>()(); }

// The argument is ignored, so the handlers are not told which banner loaded. The delegate is null
// until something has been combined into it, hence the check.
void FacebookAds::BannerLoaded(zx::Ref<zx::String>)
{
    if (onLoaded)
        onLoaded->Invoke();
}

void FacebookAds::BannerFailedToLoad(zx::Ref<zx::String>)
{
    if (onFailedToLoad)
        onFailedToLoad->Invoke();
}

// ---- Advertising ----

void Ads::Describe(zx::ClassBuilder<Ads>& b)
{
    b.Static("adMobBanner", &Ads::adMobBanner).Private();
    b.Static("adMobInterstitial", &Ads::adMobInterstitial).Private();
    b.Static("iAdInterstitialReady", &Ads::iAdInterstitialReady).Private();
    b.Static("adMobInterstitialLoading", &Ads::adMobInterstitialLoading).Private();
    b.Static("facebookBannerId", &Ads::facebookBannerId).Private();
    b.Static("adMobBannerId", &Ads::adMobBannerId).Private();
    b.Static("adMobInterstitialId", &Ads::adMobInterstitialId).Private();
    b.Static("need2ShowAdMob", &Ads::need2ShowAdMob).Private();
    b.Static("adMobShowedInitially", &Ads::adMobShowedInitially).Private();
    b.Static("supportIAD", &Ads::supportIAD).Private();
    b.Method<&Ads::Start>("Start");
    b.Method<&Ads::AdsEnabled>("AdsEnabled");
    b.Method<&Ads::OnGameStarted>("OnGameStarted");
    b.Method<&Ads::ShowInterstitial>("ShowInterstitial");
    b.Method<&Ads::LoadNewInterstitial>("LoadNewInterstitial");
    b.Method<&Ads::LoadIfWasntLoaded>("LoadIfWasntLoaded");
    b.Method<&Ads::LoadAdMobInterstitial>("LoadAdMobInterstitial");
    b.Method<&Ads::OnFailedToLoadFBAd>("OnFailedToLoadFBAd");
    b.Method<&Ads::OnLoadedFBAd>("OnLoadedFBAd");
    b.Method<&Ads::OnIADInterstitialLoaded>("OnIADInterstitialLoaded");
    b.Method<&Ads::OnIADInterstitialError>("OnIADInterstitialError");
    b.Method<&Ads::OnInterstitialClosed>("OnInterstitialClosed");
    b.Method<&Ads::get_iOSVersion>("get_iOSVersion");
}

// Clearing `facebookBannerId` also makes HasIdentifiers read the settings again on its next call.
// The handlers combined into the bridge and the platform controller are not removed here.
void Ads::ResetStatics()
{
    adMobBanner = nullptr;
    adMobInterstitial = nullptr;
    iAdInterstitialReady = false;
    adMobInterstitialLoading = false;
    facebookBannerId = nullptr;
    adMobBannerId = nullptr;
    adMobInterstitialId = nullptr;
    need2ShowAdMob = false;
    adMobShowedInitially = false;
    supportIAD = false;
    FacebookAds::_instance = nullptr;
}

bool Ads::HasIdentifiers()
{
    // Null means "not read yet". GameSettings fills its unset identifiers with empty text instead
    // of null, so the settings are consulted once even if no value was given.
    if (!facebookBannerId)
    {
        zx::Ref<GameSettings> settings = GameSettings::get_Instance();
        facebookBannerId = settings->facebookBannerId;
        adMobBannerId = settings->adMobBannerId;
        adMobInterstitialId = settings->adMobInterstitialId;
    }
    // One identifier is enough to go on, so the code after this check can still meet an empty one
    // for the other ad kinds.
    return !Empty(facebookBannerId) || !Empty(adMobBannerId) || !Empty(adMobInterstitialId);
}

void Ads::Start(bool firstTime)
{
    if (!GameState::get_ads())
        return;
    // Without account values there is nothing to serve: advertising and the promotion stay off.
    if (!HasIdentifiers())
    {
        api::Debug::Log(zx::Str("Ads: no ad identifiers in the game settings; advertising stays off"));
        return;
    }
    if (!firstTime)
    {
        FacebookAds::get_instance()->RequestCrossPromo();
        AN_ProxyPool::CallStatic(zx::Str("com.plinkwell.Promotion"), zx::Str("LoadPromotion"));
    }
    // Decides both the banner size and whether the platform's interstitials are used.
    const bool pad = IsPad();
    adMobBanner = zx::New<BannerView>(adMobBannerId, pad ? AdSize::get_Leaderboard() : AdSize::get_Banner(),
                                      AdPosition::Bottom);
    adMobBanner->LoadAd(zx::New<AdRequest::Builder>()->Build());
    // The plugin banner is loaded but kept out of sight, ready to stand in if the native one
    // reports a failure.
    adMobBanner->Hide();
    zx::Ref<FacebookAds> bridge = FacebookAds::get_instance();
    // Both handlers are attached before CreateAd, so that a quick result finds them. Combine keeps
    // whatever handlers were there already.
    bridge->onFailedToLoad = FacebookAds::EventDlg::Combine(bridge->onFailedToLoad, FacebookAds::EventDlg::Bind<&Ads::OnFailedToLoadFBAd>());
    bridge->onLoaded = FacebookAds::EventDlg::Combine(bridge->onLoaded, FacebookAds::EventDlg::Bind<&Ads::OnLoadedFBAd>());
    bridge->CreateAd(facebookBannerId);
    // A phone needs a version above 6: a reading of 6 gives false, 7 gives true. An iPad qualifies
    // whatever its version.
    supportIAD = pad || get_iOSVersion() > 6;
    if (supportIAD)
    {
        using Handler = iAdBannerController::Handler;
        iAdBannerController::InterstitialAdDidLoadAction =
            Handler::Combine(iAdBannerController::InterstitialAdDidLoadAction, Handler::Bind<&Ads::OnIADInterstitialLoaded>());
        iAdBannerController::InterstitialDidFailWithErrorAction = Handler::Combine(
            iAdBannerController::InterstitialDidFailWithErrorAction, Handler::Bind<&Ads::OnIADInterstitialError>());
    }
    // Comes last because it reads `supportIAD` to decide which sources to ask.
    LoadNewInterstitial();
}

// Acts only on switching off, and only while GameState still says ads are on. Call it before that
// flag is cleared, otherwise it returns early and the banners stay.
void Ads::AdsEnabled(bool enabled)
{
    if (enabled || !GameState::get_ads())
        return;
    FacebookAds::get_instance()->DestroyAd(facebookBannerId);
    if (adMobBanner)
        adMobBanner->Hide();
}

// Only the first game start with ads on does anything. It brings up a plugin banner whose turn
// came earlier, and from then on OnFailedToLoadFBAd shows the banner by itself.
void Ads::OnGameStarted()
{
    if (!GameState::get_ads() || adMobShowedInitially)
        return;
    if (need2ShowAdMob && adMobBanner)
        adMobBanner->Show();
    need2ShowAdMob = false;
    adMobShowedInitially = true;
}

void Ads::OnLoadedFBAd()
{
    // The banner may arrive after ads were switched off, so it is hidden again. The plugin banner
    // is hidden in either case, as the native one takes its place.
    if (!GameState::get_ads())
        FacebookAds::get_instance()->HideAd(facebookBannerId);
    if (adMobBanner)
        adMobBanner->Hide();
}

void Ads::OnFailedToLoadFBAd()
{
    if (!GameState::get_ads())
        return;
    if (adMobShowedInitially)
    {
        if (adMobBanner)
            adMobBanner->Show();
    }
    else
    {
        // Before the first game start the failure is only noted; OnGameStarted shows the banner
        // later.
        need2ShowAdMob = true;
    }
}

void Ads::LoadAdMobInterstitial()
{
    // The flag stays set after the request itself, until an ad is shown or LoadNewInterstitial
    // clears it. Repeated calls therefore neither send a second request nor destroy an ad that is
    // waiting to be shown.
    if (adMobInterstitialLoading)
        return;
    adMobInterstitialLoading = true;
    // The old ad is released before its reference is overwritten, since nothing else here holds
    // it.
    if (adMobInterstitial)
        adMobInterstitial->Destroy();
    adMobInterstitial = zx::New<InterstitialAd>(adMobInterstitialId);
    adMobInterstitial->add_AdClosed(InterstitialAd::Closed::Bind<&Ads::OnInterstitialClosed>());
    adMobInterstitial->LoadAd(zx::New<AdRequest::Builder>()->Build());
}

void Ads::LoadNewInterstitial()
{
    // The restarts ask for interstitials too: without identifiers there is none to load (Start said so).
    if (!GameState::get_ads() || !HasIdentifiers())
        return;
    // Where the platform serves interstitials the plugin's one is still loaded below, as the
    // reserve OnIADInterstitialError falls back on.
    if (supportIAD)
    {
        iAdInterstitialReady = false;
        iAdBannerController::get_instance()->LoadInterstitialAd();
    }
    // Clearing the flag first forces a fresh plugin ad; otherwise LoadAdMobInterstitial would
    // return at its guard.
    adMobInterstitialLoading = false;
    LoadAdMobInterstitial();
}

// The gentle counterpart of LoadNewInterstitial: it leaves a ready platform ad alone, and the
// loading flag protects a plugin ad already requested.
void Ads::LoadIfWasntLoaded()
{
    if (iAdInterstitialReady || !HasIdentifiers())
        return;
    LoadAdMobInterstitial();
}

void Ads::ShowInterstitial()
{
    if (!GameState::get_ads())
        return;
    if (supportIAD)
    {
        // Called without looking at the ready flag. The plugin ad is not tried here; it gets its
        // turn through the error callback.
        iAdBannerController::get_instance()->ShowInterstitialAd();
        iAdInterstitialReady = false;
        return;
    }
    if (adMobInterstitial && adMobInterstitial->IsLoaded())
    {
        // Showing uses the ad up, so the next LoadIfWasntLoaded may request another.
        adMobInterstitialLoading = false;
        adMobInterstitial->Show();
    }
}

void Ads::OnIADInterstitialLoaded() { iAdInterstitialReady = true; }

void Ads::OnIADInterstitialError()
{
    iAdInterstitialReady = false;
    // If the plugin ad has not finished loading either, nothing is shown and its request is left
    // running.
    if (adMobInterstitial && adMobInterstitial->IsLoaded())
    {
        adMobInterstitialLoading = false;
        adMobInterstitial->Show();
    }
}

void Ads::OnInterstitialClosed(zx::Ref<zx::Object>, zx::Ref<zx::Object>) {}

int32_t Ads::get_iOSVersion() { return Analytics::get_iOSVersion(); }

void RegisterAdsClasses(const char* image)
{
    zx::RegisterClass<FacebookAds, api::DuruZizezodov>(image, "", "FacebookAds");
    zx::RegisterClass<Ads, zx::Object>(image, "", "Ads");
}

} // namespace game

// Advertising until the player buys it away: the native banner through the shell's bridge (`FacebookAds`)
// with the plugin banner as its fallback, and an interstitial every few runs from the platform or the plugin.
#pragma once

#include "Game/Kits/GoogleMobileAds.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace game
{

// The script half of the shell's native banner bridge, on the object "FacebookAds" the native side
// addresses its results to.
class FacebookAds : public api::DuruZizezodov
{
public:
    using EventDlg = zx::Callback<void()>;
    static void Describe(zx::ClassBuilder<FacebookAds>& b);

    static inline zx::Ref<FacebookAds> _instance;
    // The live bridge object; found in the scene or made (kept across scene loads) when there is none.
    static zx::Ref<FacebookAds> get_instance();

    void CreateAd(zx::Ref<zx::String> name);
    void DestroyAd(zx::Ref<zx::String> name);
    void ShowAd(zx::Ref<zx::String> name);
    void HideAd(zx::Ref<zx::String> name);
    void RequestCrossPromo();
    // Messages from the native side.
    void BannerLoaded(zx::Ref<zx::String> argument);
    void BannerFailedToLoad(zx::Ref<zx::String> argument);

    zx::Ref<EventDlg> onFailedToLoad;
    zx::Ref<EventDlg> onLoaded;
};

class Ads : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Ads>& b);

    static void Start(bool firstTime);
    static void AdsEnabled(bool enabled);
    static void OnGameStarted();
    static void ShowInterstitial();
    static void LoadNewInterstitial();
    static void LoadIfWasntLoaded();
    static void LoadAdMobInterstitial();
    static void OnFailedToLoadFBAd();
    static void OnLoadedFBAd();
    static void OnIADInterstitialLoaded();
    static void OnIADInterstitialError();
    static void OnInterstitialClosed(zx::Ref<zx::Object> sender, zx::Ref<zx::Object> args);
    static int32_t get_iOSVersion();

    static inline zx::Ref<BannerView> adMobBanner;
    static inline zx::Ref<InterstitialAd> adMobInterstitial;
    static inline bool iAdInterstitialReady = false;
    static inline bool adMobInterstitialLoading = false;
    static inline zx::Ref<zx::String> facebookBannerId;
    static inline zx::Ref<zx::String> adMobBannerId;
    static inline zx::Ref<zx::String> adMobInterstitialId;
    static inline bool need2ShowAdMob = false;
    static inline bool adMobShowedInitially = false;
    static inline bool supportIAD = false;

    // Back to the first values, the identifiers from the game settings (a new program; tests).
    static void ResetStatics();

private:
    // Reads the identifiers from the game settings once; true when any of them is set.
    static bool HasIdentifiers();
};

void RegisterAdsClasses(const char* image);

} // namespace game

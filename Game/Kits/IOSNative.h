// The platform kit the game calls (script facades over the player's natives): Game Center's sign-in,
// score reports and leaderboard; native pop-ups; the store manager with its transactions; the store's
// product sheet; URL opening; the platform interstitial; the kit's settings; and the Android build's
// static-call proxy, which does nothing here. Native outcomes arrive a frame later as messages to the
// kit's event object ("IOSNativeEvents"), which raises the kits' events.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"

namespace game
{

// A kit call's outcome.
class ISN_Result : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<ISN_Result>& b);
    void Ctor(bool succeeded) { IsSucceeded = succeeded; }
    bool IsSucceeded;
    zx::Ref<class ISN_Error> error;
};

class ISN_Error : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<ISN_Error>& b);
    int32_t code;
    zx::Ref<zx::String> description;
};

// The kit's event object: receives the natives' messages and raises the kits' events. Made on first use.
class IOSNativeEvents : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<IOSNativeEvents>& b);
    static void EnsureExists();
    static inline zx::Ref<IOSNativeEvents> _instance;

    void OnGameCenterAuth(zx::Ref<zx::String> argument);
    void OnStoreInit(zx::Ref<zx::String> argument);
    void OnTransaction(zx::Ref<zx::String> argument);
    void OnProductView(zx::Ref<zx::String> argument);
    void OnIADInterstitial(zx::Ref<zx::String> argument);
};

class GameCenterManager : public zx::Object
{
public:
    using AuthHandler = zx::Callback<void(zx::Ref<ISN_Result>)>;
    static void Describe(zx::ClassBuilder<GameCenterManager>& b);

    static inline zx::Ref<AuthHandler> OnAuthFinished;
    static inline bool _IsPlayerAuthenticated = false;
    // Signs the player in; `OnAuthFinished` follows once with the outcome.
    static void init();
    // Skipped while no player is signed in.
    static void ReportScore(int64_t score, zx::Ref<zx::String> leaderboardId);
    static void ShowLeaderboard(zx::Ref<zx::String> leaderboardId);
    static bool get_IsPlayerAuthenticated() { return _IsPlayerAuthenticated; }
};

class IOSNativePopUpManager : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<IOSNativePopUpManager>& b);
    static void showMessage(zx::Ref<zx::String> title, zx::Ref<zx::String> message);
};

enum class InAppPurchaseState : int32_t
{
    Purchased = 0,
    Failed = 1,
    Deferred = 2,
    Restored = 3,
};

enum class IOSTransactionErrorCode : int32_t
{
    SKErrorNone = -1,
    SKErrorUnknown = 0,
    SKErrorClientInvalid = 1,
    SKErrorPaymentCancelled = 2,
    SKErrorPaymentInvalid = 3,
    SKErrorPaymentNotAllowed = 4,
    SKErrorStoreProductNotAvailable = 5,
};
// The code's name, "SKErrorPaymentCancelled".
zx::Ref<zx::String> TransactionErrorName(IOSTransactionErrorCode code);

class IOSStoreKitResponse : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<IOSStoreKitResponse>& b);
    zx::Ref<zx::String> productIdentifier;
    InAppPurchaseState state;
    zx::Ref<ISN_Error> error;
};

class IOSInAppPurchaseManager : public zx::Object
{
public:
    using InitHandler = zx::Callback<void(zx::Ref<ISN_Result>)>;
    using TransactionHandler = zx::Callback<void(zx::Ref<IOSStoreKitResponse>)>;
    static void Describe(zx::ClassBuilder<IOSInAppPurchaseManager>& b);

    static zx::Ref<IOSInAppPurchaseManager> get_instance();
    static inline zx::Ref<IOSInAppPurchaseManager> _instance;
    static inline zx::Ref<InitHandler> OnStoreKitInitComplete;
    static inline zx::Ref<TransactionHandler> OnTransactionComplete;

    void Ctor();
    void addProductId(zx::Ref<zx::String> productId);
    void loadStore();
    bool get_IsStoreLoaded();
    int32_t get_productsCount();
    void buyProduct(zx::Ref<zx::String> productId);
    void restorePurchases();

    zx::Ref<zx::List<zx::Ref<zx::String>>> productIds;
};

// The store's sheet for some items: shown by the platform once it has loaded; "product_view_load_failed"
// is raised when it could not load.
class IOSStoreProductView : public zx::Object
{
public:
    using Listener = zx::Callback<void()>;
    static void Describe(zx::ClassBuilder<IOSStoreProductView>& b);
    void Ctor(zx::Ref<zx::Array<zx::Ref<zx::String>>> ids);
    void addEventListener(zx::Ref<zx::String> eventName, zx::Ref<Listener> handler);
    void Load();
    void Dispatch(zx::Ref<zx::String> eventName);

    static inline zx::Ref<zx::List<zx::Ref<IOSStoreProductView>>> _loading;
    zx::Ref<zx::Array<zx::Ref<zx::String>>> ids;
    zx::Ref<zx::List<zx::Ref<zx::String>>> eventNames;
    zx::Ref<zx::List<zx::Ref<Listener>>> listeners;
    int32_t id;
};

class IOSSharedApplication : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<IOSSharedApplication>& b);
    static zx::Ref<IOSSharedApplication> get_instance();
    static inline zx::Ref<IOSSharedApplication> _instance;
    void OpenUrl(zx::Ref<zx::String> url);
};

// The platform's share sheet: a text and a picture.
class IOSSocialManager : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<IOSSocialManager>& b);
    static zx::Ref<IOSSocialManager> get_instance();
    static inline zx::Ref<IOSSocialManager> _instance;
    // The picture goes as PNG bytes; without a picture the text goes alone.
    void ShareMedia(zx::Ref<zx::String> text, zx::Ref<api::Texture2D> image);
};

// The kit's settings the game reads: its own store identifier.
class IOSNativeSettings : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<IOSNativeSettings>& b);
    static zx::Ref<IOSNativeSettings> get_Instance();
    static inline zx::Ref<IOSNativeSettings> _instance;
    zx::Ref<zx::String> AppleId;
};

// The platform interstitial.
class iAdBannerController : public zx::Object
{
public:
    using Handler = zx::Callback<void()>;
    static void Describe(zx::ClassBuilder<iAdBannerController>& b);
    static zx::Ref<iAdBannerController> get_instance();
    static inline zx::Ref<iAdBannerController> _instance;
    static inline zx::Ref<Handler> InterstitialAdDidLoadAction;
    static inline zx::Ref<Handler> InterstitialDidFailWithErrorAction;
    void LoadInterstitialAd();
    void ShowInterstitialAd();
};

// The Android build's static-call proxy: on this platform every call does nothing.
class AN_ProxyPool : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AN_ProxyPool>& b);
    static void CallStatic(zx::Ref<zx::String> className, zx::Ref<zx::String> methodName);
};

// Puts the kits' class-wide values back to their first values (a new program; tests).
void ResetPlatformKitStatics();
void RegisterPlatformKitClasses(const char* image);

} // namespace game

// The platform kit's facades: each call goes to its native; outcomes come back as messages to the kit's
// event object, which turns them into the kits' events.
#include "Game/Kits/IOSNative.h"

#include <string>
#include <vector>

#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace game
{
namespace
{
using Str = zx::String*;
// Sends Game Center, store, product sheet, sharing and interstitial requests to native functions
// and turns the answers into events. A request returns at once; its outcome arrives later as one
// string message on the IOSNativeEvents object, which splits it at '|', builds a result and
// invokes the static event or the listeners of the matching product view. Calls that expect an
// answer therefore run EnsureExists first. The singletons, events and pending views are statics,
// cleared together by ResetPlatformKitStatics.
api::ScriptCall s_GCInit("VeltoEngine.GameCenterManager::Native_init()");
api::ScriptCall s_GCReport("VeltoEngine.GameCenterManager::Native_ReportScore(System.Int64,System.String)");
api::ScriptCall s_GCShow("VeltoEngine.GameCenterManager::Native_ShowLeaderboard(System.String)");
api::ScriptCall s_PopUp("VeltoEngine.IOSNativePopUpManager::Native_showMessage(System.String,System.String)");
api::ScriptCall s_StoreLoad("VeltoEngine.IOSInAppPurchaseManager::Native_loadStore(System.String)");
api::ScriptCall s_StoreLoaded("VeltoEngine.IOSInAppPurchaseManager::Native_IsStoreLoaded()");
api::ScriptCall s_StoreCount("VeltoEngine.IOSInAppPurchaseManager::Native_ProductCount()");
api::ScriptCall s_StoreBuy("VeltoEngine.IOSInAppPurchaseManager::Native_buyProduct(System.String)");
api::ScriptCall s_StoreRestore("VeltoEngine.IOSInAppPurchaseManager::Native_restorePurchases()");
api::ScriptCall s_SheetLoad("VeltoEngine.IOSStoreProductView::Native_Load(System.String,System.Int32)");
api::ScriptCall s_OpenUrl("VeltoEngine.IOSSharedApplication::Native_OpenUrl(System.String)");
api::ScriptCall s_Share("VeltoEngine.IOSSocialManager::Native_ShareMedia(System.String,System.Byte[])");
api::ScriptCall s_IADLoad("VeltoEngine.iAdBannerController::Native_LoadInterstitialAd()");
api::ScriptCall s_IADShow("VeltoEngine.iAdBannerController::Native_ShowInterstitialAd()");

const char kEventsObject[] = "IOSNativeEvents";

// The fields of a native message, split at '|'; the last field keeps any further '|'.
std::vector<std::string> Fields(const zx::Ref<zx::String>& argument, size_t count)
{
    std::string text = argument ? zx::ToUtf8(argument) : std::string();
    std::vector<std::string> fields;
    // Stops one field short of `count`, so that the rest of the text becomes the last field whole:
    // "a|1|2|x|y" with a count of 4 gives "a", "1", "2" and "x|y".
    while (fields.size() + 1 < count)
    {
        const size_t bar = text.find('|');
        if (bar == std::string::npos)
            break;
        fields.push_back(text.substr(0, bar));
        text.erase(0, bar + 1);
    }
    fields.push_back(text);
    // Pads a short message with empty strings, so callers may index every field they asked for:
    // "1" with a count of 3 gives "1", "" and "". A null argument gives only empty fields.
    fields.resize(count);
    return fields;
}

int32_t Number(const std::string& text)
{
    // std::stol throws on text without a leading number and on values outside the range of long;
    // both end as 0, so a malformed message does not throw out of a handler. Trailing characters
    // are ignored: "12abc" gives 12.
    try
    {
        return static_cast<int32_t>(std::stol(text));
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

zx::Ref<ISN_Error> NewError(int32_t code, const std::string& description)
{
    zx::Ref<ISN_Error> error = zx::New<ISN_Error>();
    error->code = code;
    error->description = zx::Str(description);
    return error;
}

// Starts at 1, so the 0 that Number returns for unreadable text matches no view.
// ResetPlatformKitStatics leaves the counter alone: a late answer to a view from before a reset
// does not carry the id of a newer one.
int32_t s_NextProductView = 1;
} // namespace

void ISN_Result::Describe(zx::ClassBuilder<ISN_Result>& b)
{
    b.Field("IsSucceeded", &ISN_Result::IsSucceeded).Public();
    b.Field("error", &ISN_Result::error).Public();
}

void ISN_Error::Describe(zx::ClassBuilder<ISN_Error>& b)
{
    b.Field("code", &ISN_Error::code).Public();
    b.Field("description", &ISN_Error::description).Public();
}

// ---- The event object ----

void IOSNativeEvents::Describe(zx::ClassBuilder<IOSNativeEvents>& b)
{
    b.Static("_instance", &IOSNativeEvents::_instance).Private();
    // The handlers for native answers share one shape, a single string argument, which Fields
    // takes apart.
    b.Method<&IOSNativeEvents::OnGameCenterAuth>("OnGameCenterAuth");
    b.Method<&IOSNativeEvents::OnStoreInit>("OnStoreInit");
    b.Method<&IOSNativeEvents::OnTransaction>("OnTransaction");
    b.Method<&IOSNativeEvents::OnProductView>("OnProductView");
    b.Method<&IOSNativeEvents::OnIADInterstitial>("OnIADInterstitial");
}

void IOSNativeEvents::EnsureExists()
{
    // Makes repeated calls harmless: one event object serves all the kits, whichever of them asks
    // first.
    if (_instance)
        return;
    zx::Ref<api::GameObject> go = zx::New<api::GameObject>(zx::Str(kEventsObject));
    // Keeps the object through scene changes; otherwise an answer arriving after the scene that
    // asked was unloaded would find no receiver.
    api::Object::DontDestroyOnLoad(zx::Ref<api::Object>(go));
    _instance = go->AddComponent<IOSNativeEvents>();
}

void IOSNativeEvents::OnGameCenterAuth(zx::Ref<zx::String> argument)
{
    // With a count of 1 nothing is split, so the whole message has to be exactly "1" to mean
    // success.
    const bool succeeded = Fields(argument, 1)[0] == "1";
    // Set before the event is raised, so that a handler calling ReportScore on success already
    // gets past its authentication test. A failed answer clears an earlier success.
    GameCenterManager::_IsPlayerAuthenticated = succeeded;
    zx::Ref<ISN_Result> result = zx::New<ISN_Result>(succeeded);
    if (GameCenterManager::OnAuthFinished)
        GameCenterManager::OnAuthFinished->Invoke(result);
}

void IOSNativeEvents::OnStoreInit(zx::Ref<zx::String> argument)
{
    // The fields are success flag, error code and description: "0|2|No network" yields a failed
    // result with code 2 and that text.
    const std::vector<std::string> fields = Fields(argument, 3);
    zx::Ref<ISN_Result> result = zx::New<ISN_Result>(fields[0] == "1");
    // The error is attached only on failure, so handlers should look at IsSucceeded before reading
    // it.
    if (!result->IsSucceeded)
        result->error = NewError(Number(fields[1]), fields[2]);
    if (IOSInAppPurchaseManager::OnStoreKitInitComplete)
        IOSInAppPurchaseManager::OnStoreKitInitComplete->Invoke(result);
}

void IOSNativeEvents::OnTransaction(zx::Ref<zx::String> argument)
{
    // The fields are product id, state, error code and description. The description comes last
    // because it is free text and may itself contain '|'.
    const std::vector<std::string> fields = Fields(argument, 4);
    zx::Ref<IOSStoreKitResponse> response = zx::New<IOSStoreKitResponse>();
    response->productIdentifier = zx::Str(fields[0]);
    // Relies on the native numbers being those of InAppPurchaseState: "1" becomes Failed and "3"
    // Restored.
    response->state = static_cast<InAppPurchaseState>(Number(fields[1]));
    // Unlike in OnStoreInit, an error object is attached to every response, purchases that went
    // through included. Handlers have to judge by the state and not by whether an error is
    // present.
    response->error = NewError(Number(fields[2]), fields[3]);
    if (IOSInAppPurchaseManager::OnTransactionComplete)
        IOSInAppPurchaseManager::OnTransactionComplete->Invoke(response);
}

void IOSNativeEvents::OnProductView(zx::Ref<zx::String> argument)
{
    const std::vector<std::string> fields = Fields(argument, 2);
    const int32_t id = Number(fields[0]);
    zx::Ref<zx::List<zx::Ref<IOSStoreProductView>>> loading = IOSStoreProductView::_loading;
    // The list is null until the first Load, and again after a reset; the loop then does not run.
    // An answer whose id matches no waiting view is dropped.
    for (int32_t i = 0; loading && i < loading->Count(); ++i)
    {
        zx::Ref<IOSStoreProductView> view = (*loading)[i];
        if (view->id != id)
            continue;
        // Removed before the listeners run, so a listener that calls Load again adds a fresh entry
        // that stays in place for the next answer. One answer uses up one entry, even when the
        // same view was loaded twice.
        loading->RemoveAt(i);
        view->Dispatch(zx::Str(fields[1] == "1" ? "product_view_loaded" : "product_view_load_failed"));
        // Leaving right after the removal also means the loop never goes on with indices that
        // RemoveAt has shifted.
        return;
    }
}

void IOSNativeEvents::OnIADInterstitial(zx::Ref<zx::String> argument)
{
    // Anything other than "loaded" in the first field counts as a failure, an empty message
    // included. Asking for two fields cuts off any detail after the first '|', so "loaded|x" still
    // matches.
    const bool loaded = Fields(argument, 2)[0] == "loaded";
    zx::Ref<iAdBannerController::Handler> handler =
        loaded ? iAdBannerController::InterstitialAdDidLoadAction : iAdBannerController::InterstitialDidFailWithErrorAction;
    if (handler)
        handler->Invoke();
}

// ---- Game Center ----

void GameCenterManager::Describe(zx::ClassBuilder<GameCenterManager>& b)
{
    b.Static("OnAuthFinished", &GameCenterManager::OnAuthFinished).Public();
    b.Static("_IsPlayerAuthenticated", &GameCenterManager::_IsPlayerAuthenticated).Private();
    b.Method<&GameCenterManager::init>("init");
    b.Method<&GameCenterManager::ReportScore>("ReportScore");
    b.Method<&GameCenterManager::ShowLeaderboard>("ShowLeaderboard");
    b.Method<&GameCenterManager::get_IsPlayerAuthenticated>("get_IsPlayerAuthenticated");
}

void GameCenterManager::init()
{
    // The event object has to exist before the native starts, since the answer goes to its
    // OnGameCenterAuth.
    IOSNativeEvents::EnsureExists();
    s_GCInit.Get<void (*)()>()();
}

void GameCenterManager::ReportScore(int64_t score, zx::Ref<zx::String> leaderboardId)
{
    // Scores reported before a successful authentication are dropped, not kept for later; a caller
    // that wants them sent must report them again after OnAuthFinished.
    if (!_IsPlayerAuthenticated)
        return;
    s_GCReport.Get<void (*)(int64_t, Str)>()(score, leaderboardId.Get());
}

void GameCenterManager::ShowLeaderboard(zx::Ref<zx::String> leaderboardId)
{
    // Goes to the native whatever the authentication flag says, unlike ReportScore.
    s_GCShow.Get<void (*)(Str)>()(leaderboardId.Get());
}

void IOSNativePopUpManager::Describe(zx::ClassBuilder<IOSNativePopUpManager>& b)
{
    b.Method<&IOSNativePopUpManager::showMessage>("showMessage");
}

void IOSNativePopUpManager::showMessage(zx::Ref<zx::String> title, zx::Ref<zx::String> message)
{
    s_PopUp.Get<void (*)(Str, Str)>()(title.Get(), message.Get());
}

// ---- The store ----

zx::Ref<zx::String> TransactionErrorName(IOSTransactionErrorCode code)
{
    // There is no default case, which lets the compiler warn when a new enumerator has no name
    // here. Codes outside the enum fall through to the return below.
    switch (code)
    {
    case IOSTransactionErrorCode::SKErrorNone: return zx::Str("SKErrorNone");
    case IOSTransactionErrorCode::SKErrorUnknown: return zx::Str("SKErrorUnknown");
    case IOSTransactionErrorCode::SKErrorClientInvalid: return zx::Str("SKErrorClientInvalid");
    case IOSTransactionErrorCode::SKErrorPaymentCancelled: return zx::Str("SKErrorPaymentCancelled");
    case IOSTransactionErrorCode::SKErrorPaymentInvalid: return zx::Str("SKErrorPaymentInvalid");
    case IOSTransactionErrorCode::SKErrorPaymentNotAllowed: return zx::Str("SKErrorPaymentNotAllowed");
    case IOSTransactionErrorCode::SKErrorStoreProductNotAvailable: return zx::Str("SKErrorStoreProductNotAvailable");
    }
    // A code without a name is shown as its number, so 7 gives "7".
    return zx::Str(std::to_string(static_cast<int32_t>(code)));
}

void IOSStoreKitResponse::Describe(zx::ClassBuilder<IOSStoreKitResponse>& b)
{
    b.Field("productIdentifier", &IOSStoreKitResponse::productIdentifier).Public();
    b.Field("state", &IOSStoreKitResponse::state).Public();
    b.Field("error", &IOSStoreKitResponse::error).Public();
}

void IOSInAppPurchaseManager::Describe(zx::ClassBuilder<IOSInAppPurchaseManager>& b)
{
    b.Static("_instance", &IOSInAppPurchaseManager::_instance).Private();
    b.Static("OnStoreKitInitComplete", &IOSInAppPurchaseManager::OnStoreKitInitComplete).Public();
    b.Static("OnTransactionComplete", &IOSInAppPurchaseManager::OnTransactionComplete).Public();
    b.Field("productIds", &IOSInAppPurchaseManager::productIds).Private();
    b.Method<&IOSInAppPurchaseManager::get_instance>("get_instance");
    b.Method<&IOSInAppPurchaseManager::addProductId>("addProductId");
    b.Method<&IOSInAppPurchaseManager::loadStore>("loadStore");
    b.Method<&IOSInAppPurchaseManager::get_IsStoreLoaded>("get_IsStoreLoaded");
    b.Method<&IOSInAppPurchaseManager::buyProduct>("buyProduct");
    b.Method<&IOSInAppPurchaseManager::restorePurchases>("restorePurchases");
}

zx::Ref<IOSInAppPurchaseManager> IOSInAppPurchaseManager::get_instance()
{
    // Created on first use. After ResetPlatformKitStatics the next call makes a new manager with
    // an empty product list, so the ids have to be added again before loadStore.
    if (!_instance)
        _instance = zx::New<IOSInAppPurchaseManager>();
    return _instance;
}

void IOSInAppPurchaseManager::Ctor() { productIds = zx::New<zx::List<zx::Ref<zx::String>>>(); }

// Duplicates are not filtered: an id added twice is sent twice by loadStore.
void IOSInAppPurchaseManager::addProductId(zx::Ref<zx::String> productId) { productIds->Add(productId); }

void IOSInAppPurchaseManager::loadStore()
{
    IOSNativeEvents::EnsureExists();
    // The ids travel as one string, each ended by a newline: "a" and "b" become "a\nb\n". Ids
    // added after this call reach the native only with another loadStore.
    std::string lines;
    for (int32_t i = 0; i < productIds->Count(); ++i)
        lines += zx::ToUtf8((*productIds)[i]) + "\n";
    // The temporary string lives until the end of the full statement, so the raw pointer from Get
    // stays valid during the call.
    s_StoreLoad.Get<void (*)(Str)>()(zx::Str(lines).Get());
}

bool IOSInAppPurchaseManager::get_IsStoreLoaded() { return s_StoreLoaded.Get<bool (*)()>()(); }
int32_t IOSInAppPurchaseManager::get_productsCount() { return s_StoreCount.Get<int32_t (*)()>()(); }

void IOSInAppPurchaseManager::buyProduct(zx::Ref<zx::String> productId)
{
    // The outcome comes through OnTransaction, so the event object is made here too, in case
    // loadStore was never called.
    IOSNativeEvents::EnsureExists();
    s_StoreBuy.Get<void (*)(Str)>()(productId.Get());
}

void IOSInAppPurchaseManager::restorePurchases()
{
    IOSNativeEvents::EnsureExists();
    s_StoreRestore.Get<void (*)()>()();
}

// ---- The product sheet and URL opening ----

void IOSStoreProductView::Describe(zx::ClassBuilder<IOSStoreProductView>& b)
{
    b.Static("_loading", &IOSStoreProductView::_loading).Private();
    b.Field("ids", &IOSStoreProductView::ids).Private();
    b.Field("eventNames", &IOSStoreProductView::eventNames).Private();
    b.Field("listeners", &IOSStoreProductView::listeners).Private();
    b.Field("id", &IOSStoreProductView::id).Private();
    b.Method<&IOSStoreProductView::addEventListener>("addEventListener");
    b.Method<&IOSStoreProductView::Load>("Load");
}

void IOSStoreProductView::Ctor(zx::Ref<zx::Array<zx::Ref<zx::String>>> items)
{
    ids = items;
    eventNames = zx::New<zx::List<zx::Ref<zx::String>>>();
    listeners = zx::New<zx::List<zx::Ref<Listener>>>();
    // The id is what ties a native answer to this view, as the message carries only a number.
    // Views are numbered 1, 2, 3 in order of creation.
    id = s_NextProductView++;
}

void IOSStoreProductView::addEventListener(zx::Ref<zx::String> eventName, zx::Ref<Listener> handler)
{
    // The two lists run in parallel: entry i of one belongs to entry i of the other, so they must
    // grow together. A handler added twice under one name is invoked twice.
    eventNames->Add(eventName);
    listeners->Add(handler);
}

void IOSStoreProductView::Load()
{
    IOSNativeEvents::EnsureExists();
    if (!_loading)
        _loading = zx::New<zx::List<zx::Ref<IOSStoreProductView>>>();
    // Entered before the native call, so that even an immediate answer finds the view. The list
    // also holds a reference to it, which keeps it alive while it waits if the caller drops its
    // own.
    _loading->Add(zx::Ref<IOSStoreProductView>(this));
    std::string lines;
    // A null array sends an empty string, and a null entry becomes an empty line, so the other ids
    // keep their positions: "a", null, "b" becomes "a\n\nb\n".
    for (int32_t i = 0; ids && i < ids->GetLength(); ++i)
        lines += ((*ids)[i] ? zx::ToUtf8((*ids)[i]) : std::string()) + "\n";
    s_SheetLoad.Get<void (*)(Str, int32_t)>()(zx::Str(lines).Get(), id);
}

void IOSStoreProductView::Dispatch(zx::Ref<zx::String> eventName)
{
    const std::string name = zx::ToUtf8(eventName);
    // Names are compared by their text, so separate string objects with equal content match; null
    // handlers are skipped. Count is read anew on each pass, so a listener added under the same
    // name during the dispatch is invoked in it as well.
    for (int32_t i = 0; i < listeners->Count(); ++i)
        if (zx::ToUtf8((*eventNames)[i]) == name && (*listeners)[i])
            (*listeners)[i]->Invoke();
}

void IOSSharedApplication::Describe(zx::ClassBuilder<IOSSharedApplication>& b)
{
    b.Static("_instance", &IOSSharedApplication::_instance).Private();
    b.Method<&IOSSharedApplication::get_instance>("get_instance");
    b.Method<&IOSSharedApplication::OpenUrl>("OpenUrl");
}

zx::Ref<IOSSharedApplication> IOSSharedApplication::get_instance()
{
    if (!_instance)
        _instance = zx::New<IOSSharedApplication>();
    return _instance;
}

// The bool from the native is dropped, so callers learn nothing of the outcome.
void IOSSharedApplication::OpenUrl(zx::Ref<zx::String> url) { s_OpenUrl.Get<bool (*)(Str)>()(url.Get()); }

void IOSSocialManager::Describe(zx::ClassBuilder<IOSSocialManager>& b)
{
    b.Static("_instance", &IOSSocialManager::_instance).Private();
    b.Method<&IOSSocialManager::get_instance>("get_instance");
    b.Method<&IOSSocialManager::ShareMedia>("ShareMedia");
}

zx::Ref<IOSSocialManager> IOSSocialManager::get_instance()
{
    if (!_instance)
        _instance = zx::New<IOSSocialManager>();
    return _instance;
}

void IOSSocialManager::ShareMedia(zx::Ref<zx::String> text, zx::Ref<api::Texture2D> image)
{
    // Without an image the native receives a null array along with the text. The local reference
    // holds the encoded bytes while the native works with the raw pointer.
    zx::Ref<zx::Array<uint8_t>> png = image ? image->EncodeToPNG() : nullptr;
    s_Share.Get<void (*)(Str, zx::Array<uint8_t>*)>()(text.Get(), png.Get());
}

void IOSNativeSettings::Describe(zx::ClassBuilder<IOSNativeSettings>& b)
{
    b.Static("_instance", &IOSNativeSettings::_instance).Private();
    b.Field("AppleId", &IOSNativeSettings::AppleId).Public();
    b.Method<&IOSNativeSettings::get_Instance>("get_Instance");
}

zx::Ref<IOSNativeSettings> IOSNativeSettings::get_Instance()
{
    if (!_instance)
    {
        _instance = zx::New<IOSNativeSettings>();
        _instance->AppleId = zx::Str("");
    }
    return _instance;
}

// ---- The platform interstitial ----

void iAdBannerController::Describe(zx::ClassBuilder<iAdBannerController>& b)
{
    b.Static("_instance", &iAdBannerController::_instance).Private();
    b.Static("InterstitialAdDidLoadAction", &iAdBannerController::InterstitialAdDidLoadAction).Public();
    b.Static("InterstitialDidFailWithErrorAction", &iAdBannerController::InterstitialDidFailWithErrorAction).Public();
    b.Method<&iAdBannerController::get_instance>("get_instance");
    b.Method<&iAdBannerController::LoadInterstitialAd>("LoadInterstitialAd");
    b.Method<&iAdBannerController::ShowInterstitialAd>("ShowInterstitialAd");
}

zx::Ref<iAdBannerController> iAdBannerController::get_instance()
{
    // The two interstitial actions are statics and not members, so they can be set before this
    // object exists.
    if (!_instance)
        _instance = zx::New<iAdBannerController>();
    return _instance;
}

void iAdBannerController::LoadInterstitialAd()
{
    IOSNativeEvents::EnsureExists();
    s_IADLoad.Get<void (*)()>()();
}

void iAdBannerController::ShowInterstitialAd()
{
    IOSNativeEvents::EnsureExists();
    s_IADShow.Get<void (*)()>()();
}

void AN_ProxyPool::Describe(zx::ClassBuilder<AN_ProxyPool>& b) { b.Method<&AN_ProxyPool::CallStatic>("CallStatic"); }

// Ignores both arguments and has no effect.
void AN_ProxyPool::CallStatic(zx::Ref<zx::String>, zx::Ref<zx::String>) {}

// Returns the kits to their state before first use: no singletons, no subscribers, no waiting
// views, player not authenticated. A new static that holds an object or run state needs a line
// here, or it would carry over into the next registration.
void ResetPlatformKitStatics()
{
    IOSNativeEvents::_instance = nullptr;
    GameCenterManager::OnAuthFinished = nullptr;
    GameCenterManager::_IsPlayerAuthenticated = false;
    IOSInAppPurchaseManager::_instance = nullptr;
    IOSInAppPurchaseManager::OnStoreKitInitComplete = nullptr;
    IOSInAppPurchaseManager::OnTransactionComplete = nullptr;
    IOSStoreProductView::_loading = nullptr;
    IOSSharedApplication::_instance = nullptr;
    IOSNativeSettings::_instance = nullptr;
    IOSSocialManager::_instance = nullptr;
    iAdBannerController::_instance = nullptr;
    iAdBannerController::InterstitialAdDidLoadAction = nullptr;
    iAdBannerController::InterstitialDidFailWithErrorAction = nullptr;
}

void RegisterPlatformKitClasses(const char* image)
{
    // Names and numbers repeat the C++ enums by hand, so a change to an enumerator has to be made
    // in both places.
    zx::RegisterEnum<InAppPurchaseState>(image, "", "InAppPurchaseState",
                                         {{"Purchased", 0}, {"Failed", 1}, {"Deferred", 2}, {"Restored", 3}});
    zx::RegisterEnum<IOSTransactionErrorCode>(
        image, "", "IOSTransactionErrorCode",
        {{"SKErrorNone", -1}, {"SKErrorUnknown", 0}, {"SKErrorClientInvalid", 1}, {"SKErrorPaymentCancelled", 2},
         {"SKErrorPaymentInvalid", 3}, {"SKErrorPaymentNotAllowed", 4}, {"SKErrorStoreProductNotAvailable", 5}});
    zx::RegisterClass<ISN_Error, zx::Object>(image, "", "ISN_Error");
    zx::RegisterClass<ISN_Result, zx::Object>(image, "", "ISN_Result");
    zx::RegisterClass<IOSNativeEvents, api::DuruZizezodov>(image, "", "IOSNativeEvents");
    zx::RegisterClass<GameCenterManager, zx::Object>(image, "", "GameCenterManager");
    zx::RegisterClass<IOSNativePopUpManager, zx::Object>(image, "", "IOSNativePopUpManager");
    zx::RegisterClass<IOSStoreKitResponse, zx::Object>(image, "", "IOSStoreKitResponse");
    zx::RegisterClass<IOSInAppPurchaseManager, zx::Object>(image, "", "IOSInAppPurchaseManager");
    zx::RegisterClass<IOSStoreProductView, zx::Object>(image, "", "IOSStoreProductView");
    zx::RegisterClass<IOSSharedApplication, zx::Object>(image, "", "IOSSharedApplication");
    zx::RegisterClass<IOSNativeSettings, zx::Object>(image, "", "IOSNativeSettings");
    zx::RegisterClass<IOSSocialManager, zx::Object>(image, "", "IOSSocialManager");
    zx::RegisterClass<iAdBannerController, zx::Object>(image, "", "iAdBannerController");
    zx::RegisterClass<AN_ProxyPool, zx::Object>(image, "", "AN_ProxyPool");
    // Registration ends with a reset, so handlers and instances left from an earlier registration
    // are not used with the newly registered classes.
    ResetPlatformKitStatics();
}

} // namespace game

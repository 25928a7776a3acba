// The remove-ads purchase and the store pages.
#include "Game/Services/IAPs.h"

#include <string>

#include "Game/GameState.h"
#include "Game/Services/GameSettings.h"
#include "Runtime/Export/ScriptApi/Debug.h"

namespace game
{
namespace
{
// Buys or restores the remove-ads product through the store manager and turns ads off when the
// store reports it bought or restored. ResetServiceStatics gives removeAds its product identifier,
// so it has to run before Load, which subscribes the handlers and starts the store. RemoveAds
// raises purchasing, and OnTransactionComplete lowers it when that product is reported, whatever
// the outcome. Store pages take a separate path: Open remembers the request and shows the product
// sheet, and a sheet that fails to load falls back to OpenBackground, which opens an address built
// from GameSettings.
void Log(const std::string& text) { api::Debug::Log(zx::Str(text)); }
// A null string becomes an empty one, so the callers can log and compare text without testing for
// null.
std::string Utf8(const zx::Ref<zx::String>& text) { return text ? zx::ToUtf8(text) : std::string(); }
} // namespace

// The purchasing flag is not described here, so it is reachable from C++ alone.
void IAPs::Describe(zx::ClassBuilder<IAPs>& b)
{
    b.Static("removeAds", &IAPs::removeAds).Public();
    b.Method<&IAPs::Load>("Load");
    b.Method<&IAPs::RemoveAds>("RemoveAds");
    b.Method<&IAPs::RestoreIAPs>("RestoreIAPs");
    b.Method<&IAPs::OnStoreKitInitComplete>("OnStoreKitInitComplete");
    b.Method<&IAPs::OnTransactionComplete>("OnTransactionComplete");
    b.Method<&IAPs::OnProductPurchased>("OnProductPurchased");
}

void IAPs::Load()
{
    using Init = IOSInAppPurchaseManager::InitHandler;
    using Transaction = IOSInAppPurchaseManager::TransactionHandler;
    // Combine adds to the handlers already subscribed instead of replacing them. Both
    // subscriptions come before loadStore, so an early answer still finds its handler.
    IOSInAppPurchaseManager::OnStoreKitInitComplete =
        Init::Combine(IOSInAppPurchaseManager::OnStoreKitInitComplete, Init::Bind<&IAPs::OnStoreKitInitComplete>());
    IOSInAppPurchaseManager::OnTransactionComplete = Transaction::Combine(
        IOSInAppPurchaseManager::OnTransactionComplete, Transaction::Bind<&IAPs::OnTransactionComplete>());
    // The product is registered before the load starts, so that the load can cover it.
    IOSInAppPurchaseManager::get_instance()->addProductId(removeAds);
    IOSInAppPurchaseManager::get_instance()->loadStore();
}

namespace
{
// The game hears the store's transactions only once the services have started and the store has loaded: a
// purchase or a restore asked for before then would end unheard, so it is refused in so many words.
bool StoreAnswers()
{
    if (IOSInAppPurchaseManager::get_instance()->get_IsStoreLoaded())
        return true;
    IOSNativePopUpManager::showMessage(zx::Str("Error"), zx::Str("Store is unavailable now."));
    return false;
}
} // namespace

// The purchasing check comes before the store check, so a repeated tap is only logged and shows no
// pop-up. A request refused by StoreAnswers leaves the flag down, and the player can try again
// later.
void IAPs::RemoveAds()
{
    if (purchasing)
    {
        Log("The purchase asked for already waits for the store's answer");
        return;
    }
    if (!StoreAnswers())
        return;
    // Raised before buyProduct: if the transaction were reported from inside that call, a flag
    // raised afterwards would stay up and block later purchases.
    purchasing = true;
    IOSInAppPurchaseManager::get_instance()->buyProduct(removeAds);
}

// A restore does not touch purchasing. Its results arrive in OnTransactionComplete as Restored
// transactions.
void IAPs::RestoreIAPs()
{
    if (StoreAnswers())
        IOSInAppPurchaseManager::get_instance()->restorePurchases();
}

void IAPs::OnStoreKitInitComplete(zx::Ref<ISN_Result> result)
{
    using Init = IOSInAppPurchaseManager::InitHandler;
    // The handler takes itself off the list before it looks at the result, so success and failure
    // both end the subscription made by Load.
    IOSInAppPurchaseManager::OnStoreKitInitComplete =
        Init::Remove(IOSInAppPurchaseManager::OnStoreKitInitComplete, Init::Bind<&IAPs::OnStoreKitInitComplete>());
    if (result->IsSucceeded)
    {
        Log("Inited successfully, Avaliable products cound: " +
            std::to_string(IOSInAppPurchaseManager::get_instance()->get_productsCount()));
        return;
    }
    // A failure may carry no error object; it is then logged with code 0 and an empty description.
    const int32_t code = result->error ? result->error->code : 0;
    const std::string description = result->error ? Utf8(result->error->description) : std::string();
    Log("StoreKit Init Failed.  Error code: " + std::to_string(code) + "\nError description:" + description);
}

void IAPs::OnTransactionComplete(zx::Ref<IOSStoreKitResponse> responce)
{
    Log("OnTransactionComplete: " + Utf8(responce->productIdentifier));
    // The order must follow the numeric values of InAppPurchaseState, because the state is used as
    // the index.
    static const char* const kStates[] = {"Purchased", "Failed", "Deferred", "Restored"};
    const int32_t state = static_cast<int32_t>(responce->state);
    // The range test keeps a state outside 0 to 3 from reading past the table; it is logged as
    // "?".
    Log(std::string("OnTransactionComplete: state: ") + (state >= 0 && state < 4 ? kStates[state] : "?"));
    // This runs ahead of the switch, so a failed or deferred purchase also allows a new request. A
    // transaction for another product leaves the flag as it is.
    if (Utf8(responce->productIdentifier) == Utf8(removeAds))
        purchasing = false;
    switch (responce->state)
    {
    // A restored purchase counts like a new one, so both turn the ads off through
    // OnProductPurchased.
    case InAppPurchaseState::Purchased:
    case InAppPurchaseState::Restored:
        OnProductPurchased(responce->productIdentifier);
        break;
    case InAppPurchaseState::Failed:
    {
        // Without an error object the failure is logged as SKErrorUnknown.
        const auto code = responce->error ? static_cast<IOSTransactionErrorCode>(responce->error->code)
                                          : IOSTransactionErrorCode::SKErrorUnknown;
        Log("Transaction failed with error, code: " + zx::ToUtf8(TransactionErrorName(code)));
        Log("Transaction failed with error, description: " + (responce->error ? Utf8(responce->error->description) : ""));
        break;
    }
    // A deferred purchase has no outcome yet, so the ads stay as they are.
    case InAppPurchaseState::Deferred:
        break;
    }
}

// Other product identifiers are ignored, so a further product needs its own branch here.
void IAPs::OnProductPurchased(zx::Ref<zx::String> name)
{
    if (Utf8(name) == Utf8(removeAds))
        GameState::set_ads(false);
}

void OpenStore::Describe(zx::ClassBuilder<OpenStore>& b)
{
    b.Static("lastRequest", &OpenStore::lastRequest).Public();
    b.Method<&OpenStore::Open>("Open");
    b.Method<&OpenStore::OpenBackground>("OpenBackground");
    b.Method<&OpenStore::OnSPVFailed>("OnSPVFailed");
}

void OpenStore::Open(zx::Ref<zx::String> appName, bool background)
{
    // Stored first because OnSPVFailed receives no argument and reads the application from here.
    // One request is kept, the latest.
    lastRequest = appName;
    if (background)
    {
        OpenBackground(appName);
        return;
    }
    zx::Ref<IOSStoreProductView> sheet = zx::New<IOSStoreProductView>(zx::Array<zx::Ref<zx::String>>::From({appName}));
    // The listener is attached before Load, so a failure reported early still reaches the
    // fallback.
    sheet->addEventListener(zx::Str("product_view_load_failed"), IOSStoreProductView::Listener::Bind<&OpenStore::OnSPVFailed>());
    sheet->Load();
}

void OpenStore::OpenBackground(zx::Ref<zx::String> appName)
{
    // Without both there is no page to open: "itms-apps:///app/id" leads nowhere.
    const std::string host = Utf8(GameSettings::get_Instance()->storeHost), id = Utf8(appName);
    if (host.empty() || id.empty())
    {
        Log(std::string("OpenStore: no ") + (host.empty() ? "store host" : "application id") +
            " in the game settings; the store page stays closed");
        return;
    }
    // The identifier follows "id" directly, so appName has to be the bare number: "123" gives
    // "/app/id123".
    IOSSharedApplication::get_instance()->OpenUrl(zx::Str("itms-apps://" + host + "/app/id" + id));
}

void OpenStore::OnSPVFailed() { OpenBackground(lastRequest); }

// Besides setting the product identifier, this drops the cached GameSettings, so the next
// get_Instance reads the settings again.
void ResetServiceStatics()
{
    IAPs::removeAds = zx::Str("plinkwell.removeads");
    IAPs::purchasing = false;
    OpenStore::lastRequest = nullptr;
    GameSettings::_instance = nullptr;
}

void RegisterPurchaseClasses(const char* image)
{
    zx::RegisterClass<IAPs, zx::Object>(image, "", "IAPs");
    zx::RegisterClass<OpenStore, zx::Object>(image, "", "OpenStore");
    zx::RegisterClass<PushNotifications, zx::Object>(image, "", "PushNotifications");
}

} // namespace game

// Native bindings of the game's platform kit: Game Center's sign-in, score reports and leaderboard screen;
// native pop-ups; the store's load, purchases and restores; the product sheet; URL opening; the platform
// interstitial. Every outcome reaches the scripts a frame later as a message to the kit's event object.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Services/AdNetwork.h"
#include "Platform/Services/GameCenter.h"
#include "Platform/Services/PopUps.h"
#include "Platform/Services/Sharing.h"
#include "Platform/Services/Store.h"
#include "Platform/iOS/DeviceServices.h"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/GameKitNatives.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/WebScripting.h"
#include "Platform/Zentrix/ZentrixApi.h"

namespace
{
void Send(const char* method, const std::string& argument)
{
    VeltoSendMessage(kGameKitEventsObject, method, argument.c_str());
}

// Lines of a list the scripts pass as one string, one identifier a line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// Store results: "1|count" or "0|code|description"; a transaction "product|state|code|description".
std::string TransactionText(const services::StoreTransaction& t)
{
    return t.productIdentifier + "|" + std::to_string(int(t.state)) + "|" + std::to_string(int(t.errorCode)) + "|" +
           t.errorDescription;
}

struct StoreState
{
    bool loaded = false;
    int productCount = 0;
};
StoreState& Store() { static StoreState s_State; return s_State; }

// The platform interstitial: one at a time, its outcomes as messages.
class PlatformInterstitialDelegate : public services::AdInterstitialDelegate
{
public:
    void InterstitialDidLoad() override { Send("OnIADInterstitial", "loaded"); }
    void InterstitialDidFail(const std::string& error) override { Send("OnIADInterstitial", "failed|" + error); }
};
PlatformInterstitialDelegate s_PlatformDelegate;
std::unique_ptr<services::AdInterstitial>& PlatformInterstitial()
{
    static std::unique_ptr<services::AdInterstitial> s_Interstitial;
    return s_Interstitial;
}

void GameCenterManager_CUSTOM_init()
{
    services::GameCenter::Get().Authenticate([](bool authenticated) { Send("OnGameCenterAuth", authenticated ? "1" : "0"); });
}
void GameCenterManager_CUSTOM_ReportScore(int64_t score, ICallString leaderboard)
{
    services::GCScore entry;
    entry.category = leaderboard.AsUTF8();
    entry.value = score;
    services::GameCenter::Get().ReportScore(entry, [](bool) {});
}
void GameCenterManager_CUSTOM_ShowLeaderboard(ICallString leaderboard)
{
    services::GameCenter::Get().ShowLeaderboardScreen(leaderboard.AsUTF8(), services::kGCTimeScopeAllTime, [] {});
}

void IOSNativePopUpManager_CUSTOM_showMessage(ICallString title, ICallString message)
{
    services::ShowPopUp(title.AsUTF8(), message.AsUTF8());
}

void IOSInAppPurchaseManager_CUSTOM_loadStore(ICallString identifiers)
{
    services::Store::Get().LoadProducts(
        Lines(identifiers.AsUTF8()),
        [](std::vector<services::StoreProduct> products, std::vector<std::string>, bool failed, std::string error) {
            // A catalogue without any of the products (missing or damaged) leaves the store unloaded.
            if (!failed && products.empty())
            {
                failed = true;
                error = "None of the products is in the store's catalogue.";
            }
            Store().loaded = !failed;
            Store().productCount = failed ? 0 : int(products.size());
            if (failed)
                Send("OnStoreInit", "0|" + std::to_string(int(services::kStoreErrorUnknown)) + "|" + error);
            else
                Send("OnStoreInit", "1|" + std::to_string(products.size()));
        });
}
bool IOSInAppPurchaseManager_CUSTOM_IsStoreLoaded() { return Store().loaded; }
int IOSInAppPurchaseManager_CUSTOM_ProductCount() { return Store().productCount; }
void IOSInAppPurchaseManager_CUSTOM_buyProduct(ICallString product)
{
    services::Store::Get().Purchase(product.AsUTF8(), [](const services::StoreTransaction& t) {
        Send("OnTransaction", TransactionText(t));
    });
}
void IOSInAppPurchaseManager_CUSTOM_restorePurchases()
{
    services::Store::Get().RestorePurchases([](const services::StoreTransaction& t) { Send("OnTransaction", TransactionText(t)); },
                                            nullptr);
}

void IOSStoreProductView_CUSTOM_Load(ICallString identifiers, int view)
{
    services::Store::Get().LoadProductSheet(Lines(identifiers.AsUTF8()), [view](bool loaded) {
        Send("OnProductView", std::to_string(view) + (loaded ? "|1" : "|0"));
    });
}

void IOSSocialManager_CUSTOM_ShareMedia(ICallString text, ScriptingArrayPtr png)
{
    std::vector<uint8_t> bytes;
    if (png != nullptr && scripting_array_length(png) > 0)
    {
        const auto* first = static_cast<const uint8_t*>(scripting_array_element_ptr(png, 0, 1));
        bytes.assign(first, first + scripting_array_length(png));
    }
    services::ShareMedia(text.AsUTF8(), bytes);
}

bool IOSSharedApplication_CUSTOM_OpenUrl(ICallString url) { return ios::OpenURL(url.AsUTF8()); }

void iAdBannerController_CUSTOM_LoadInterstitialAd()
{
    // A new request replaces the interstitial waiting from an earlier one.
    PlatformInterstitial() = std::make_unique<services::AdInterstitial>();
    PlatformInterstitial()->network = "platform";
    PlatformInterstitial()->SetDelegate(&s_PlatformDelegate);
}
void iAdBannerController_CUSTOM_ShowInterstitialAd()
{
    // Showing with nothing loaded is an error of the platform interstitial, as a failed load is.
    if (!PlatformInterstitial() || !PlatformInterstitial()->Present())
        Send("OnIADInterstitial", "failed|no advertisement loaded");
}
// The shell's native banner bridge registers these names itself; without a shell they do nothing.
void FacebookAds_CUSTOM_NoBridge() {}
void FacebookAds_CUSTOM_NoBridgeFor(ICallString) {}
} // namespace

void ResetGameKitNatives()
{
    Store() = StoreState();
    PlatformInterstitial().reset();
    void ResetMobileAdsNatives();
    ResetMobileAdsNatives();
}

// A name the shell registered already keeps the shell's function.
#define INTERNAL_CALL(klass, member, function)                                                              \
    void Register_VeltoEngine_##klass##_##member()                                                           \
    {                                                                                                        \
        const std::string name = InternalCallName(#klass, #member);                                          \
        if (std::string(#klass) != "FacebookAds" || !zentrix_lookup_internal_call(name.c_str()))             \
            mono_add_internal_call(name.c_str(), reinterpret_cast<const void*>(&function));                 \
    }
#include "PlatformDependent/iPhonePlayer/ScriptBindings/IOSNativeInternalCalls.inc"
#undef INTERNAL_CALL

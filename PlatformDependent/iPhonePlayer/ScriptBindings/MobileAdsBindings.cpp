// Native bindings of the game's ad plugin: banner views and interstitials of the "plugin" network, kept by
// handle; the plugin reports nothing back but an interstitial's loaded state.
#include <map>
#include <memory>

#include "Platform/Services/AdNetwork.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Runtime/Export/InternalCallRegistration.h"

namespace
{
int s_NextHandle = 1;
std::map<int, std::unique_ptr<services::AdBannerView>> s_Banners;
std::map<int, std::unique_ptr<services::AdInterstitial>> s_Interstitials;

template <class T> T* Find(std::map<int, std::unique_ptr<T>>& table, int handle)
{
    auto it = table.find(handle);
    return it == table.end() ? nullptr : it->second.get();
}

// `size` 0: the phone banner (320 x 50); 1: the tablet's leaderboard (728 x 90).
int BannerView_CUSTOM_Create(int size)
{
    auto view = std::make_unique<services::AdBannerView>(services::kAdBannerTypeBanner);
    view->network = "plugin";
    view->bounds = size == 1 ? services::AdSize{728.0f, 90.0f} : services::AdSize{320.0f, 50.0f};
    // Centred on the bottom edge of the screen until the shell lays it out in its view.
    const ios::DeviceProfile device = ios::GetCurrentDeviceProfile();
    view->centerX = device.pointsWidth / 2.0f;
    view->centerY = device.pointsHeight - view->bounds.height / 2.0f;
    const int handle = s_NextHandle++;
    s_Banners[handle] = std::move(view);
    return handle;
}
void BannerView_CUSTOM_SetHidden(int handle, bool hidden)
{
    if (services::AdBannerView* view = Find(s_Banners, handle))
        view->hidden = hidden;
}
void BannerView_CUSTOM_Destroy(int handle) { s_Banners.erase(handle); }

int InterstitialAd_CUSTOM_Create()
{
    auto ad = std::make_unique<services::AdInterstitial>();
    ad->network = "plugin";
    const int handle = s_NextHandle++;
    s_Interstitials[handle] = std::move(ad);
    return handle;
}
bool InterstitialAd_CUSTOM_IsLoaded(int handle)
{
    services::AdInterstitial* ad = Find(s_Interstitials, handle);
    return ad && ad->IsLoaded();
}
void InterstitialAd_CUSTOM_Show(int handle)
{
    if (services::AdInterstitial* ad = Find(s_Interstitials, handle))
        ad->Present();
}
void InterstitialAd_CUSTOM_Destroy(int handle) { s_Interstitials.erase(handle); }
} // namespace

void ResetMobileAdsNatives()
{
    s_Banners.clear();
    s_Interstitials.clear();
}

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "PlatformDependent/iPhonePlayer/ScriptBindings/MobileAdsInternalCalls.inc"
#undef INTERNAL_CALL

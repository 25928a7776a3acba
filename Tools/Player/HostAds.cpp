// HostAds: the advertisement views the shell keeps in the engine's view.
#include "Tools/Player/HostAds.h"

#include <cstdlib>

#include "Classes/App/VeltoAppController.h"
#include "Platform/iOS/DeviceProfile.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Tools/Player/PlayerOverlay.h"

namespace
{
// The advertisement banners live in the engine's view: their parent is its bounds, refreshed each tick.
AdParentView s_AdParent;

// strtof stops at the second dot, so "5.1.1" reads as 5.1. The profile is asked on each call, not
// cached.
float ProfileOSVersion()
{
    return std::strtof(ios::GetCurrentDeviceProfile().systemVersion.c_str(), nullptr);
}
} // namespace

// Without an engine view the previous size is kept. The record is updated in place, because
// banners are created with its address.
void UpdateAdParent()
{
    if (const VeltoView* view = VeltoGetGLView())
    {
        s_AdParent.width = view->GetRecord().boundsWidth;
        s_AdParent.height = view->GetRecord().boundsHeight;
    }
}

// Works from the size UpdateAdParent stored last, so that has to run first after a view change. In
// a parent 480 high, a banner 50 high gets its centre at 455, which puts its lower edge on the
// bottom.
void LayOutPluginBanners()
{
    for (services::AdBannerView* view : services::AdBannerViews())
        if (view->network == "plugin")
        {
            view->centerX = s_AdParent.width / 2.0f;
            view->centerY = s_AdParent.height - view->bounds.height / 2.0f;
        }
}

iphone::AdBannerServices MakeAdBannerServices()
{
    iphone::AdBannerServices services;
    services.typeAvailable = [](int type) { return VeltoAD_BannerTypeAvailable(type, ProfileOSVersion()); };
    services.create = [](int type, int layout) -> void* {
        // The parent may not have been refreshed yet when the game creates a banner, so its size
        // is brought up to date before the constructor sees it.
        UpdateAdParent();
        return new VeltoADBanner(&s_AdParent, layout, type);
    };
    // The handle from create is an owning raw pointer, and this call ends its life. The cast back
    // is needed because deleting through void* is undefined.
    services.destroy = [](void* banner) { delete static_cast<VeltoADBanner*>(banner); };
    services.show = [](void* banner, bool show) { static_cast<VeltoADBanner*>(banner)->ShowBanner(show); };
    services.move = [](void* banner, float x, float y) { static_cast<VeltoADBanner*>(banner)->MoveBanner(x, y); };
    services.loaded = [](void* banner) { return static_cast<VeltoADBanner*>(banner)->GetView().IsBannerLoaded(); };
    return services;
}

AdvertisingHooks MakeAdvertisingHooks()
{
    AdvertisingHooks hooks;
    hooks.pause = [](bool pause) { VeltoPause(pause ? 1 : 0); };
    // The view controller keeps the orientation the engine asks for; nothing to bring back here.
    hooks.updateOrientationFromController = [] {};
    hooks.bannerWasClicked = &VeltoADBannerViewWasClicked;
    hooks.bannerWasLoaded = &VeltoADBannerViewWasLoaded;
    hooks.interstitialWasLoaded = &VeltoADInterstitialADWasLoaded;
    hooks.contentOrientation = &VeltoCurrentOrientation;
    return hooks;
}

services::AdPresenter MakeAdPresenter()
{
    services::AdPresenter presenter;
    // Will comes before Did in both directions, so listeners see the same pairs of notifications
    // as for a real view change. The presented object itself is not used.
    presenter.present = [](void*) {
        AppController_SendMainViewControllerNotification(kVeltoMainViewWillDisappear);
        AppController_SendMainViewControllerNotification(kVeltoMainViewDidDisappear);
    };
    presenter.dismiss = [](void*) {
        AppController_SendMainViewControllerNotification(kVeltoMainViewWillAppear);
        AppController_SendMainViewControllerNotification(kVeltoMainViewDidAppear);
    };
    return presenter;
}

// The order of the checks decides who gets the click: a presented interstitial, then a running
// banner action, then the banners under the point.
bool AdBannersTakeClick(float x, float y)
{
    // A shown interstitial takes every touch; only its close mark closes it.
    if (services::AdInterstitial* interstitial = services::PresentedAdInterstitial())
    {
        if (InterstitialCloseMarkAt(x, y))
            interstitial->Dismiss();
        return true;
    }
    for (services::AdBannerView* view : services::AdBannerViews())
        if (view->IsActionInProgress())
        {
            // The position is ignored here, so a click anywhere ends the running action and is
            // swallowed.
            view->FinishAction();
            return true;
        }
    for (services::AdBannerView* view : services::AdBannerViews())
    {
        // The rectangle is derived from the centre and excludes its right and bottom edges: centre
        // 160 and width 320 accept x from 0 up to, but not including, 320.
        const float left = view->centerX - view->bounds.width / 2.0f, top = view->centerY - view->bounds.height / 2.0f;
        if (!view->hidden && view->IsBannerLoaded() && x >= left && x < left + view->bounds.width && y >= top &&
            y < top + view->bounds.height)
        {
            view->Click(false);
            return true;
        }
    }
    return false;
}

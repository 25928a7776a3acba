// HostAds: the advertisement banners and interstitials in the shell: their parent view, the services the
// engine's banner calls reach, and the clicks they take before the game sees them.
#pragma once

#include "Classes/Ads/VeltoAdvertising.h"
#include "Platform/Services/AdNetwork.h"
#include "PlatformDependent/iPhonePlayer/AdBanner.h"

// The parent's bounds follow the engine view's, refreshed each tick.
void UpdateAdParent();
// The game's plugin banners sit centred on the bottom edge of the engine view.
void LayOutPluginBanners();
iphone::AdBannerServices MakeAdBannerServices();
AdvertisingHooks MakeAdvertisingHooks();
// An interstitial covers the window: the main view disappears while it is up and comes back after.
services::AdPresenter MakeAdPresenter();
// A click on a loaded banner begins its action; while an action runs, the next click ends it; a shown
// interstitial takes every click and closes at its close mark. The game does not see these. False
// when none of them takes the point.
bool AdBannersTakeClick(float x, float y);

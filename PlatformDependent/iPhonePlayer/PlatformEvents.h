// Events the platform reports at any time only raise a flag here; the player loop's platform-event step
// delivers the raised ones once per frame, always in the same order.
#pragma once

namespace iphone
{
enum PlatformEvent
{
    kPlatformEventDisplaysUpdated = 0,
    kPlatformEventAdBannerWasClicked,
    kPlatformEventAdBannerWasLoaded,
    kPlatformEventAdInterstitialWasLoaded,
    kPlatformEventCaptureAuthorization,
    kPlatformEventCount
};

void ShouldFireAdBannerWasClicked();
void ShouldFireAdBannerWasLoaded();
void ShouldFireAdInterstitialWasLoaded();
void ShouldFireCaptureAuthorization();
bool IsPlatformEventPending(PlatformEvent event);

// The capture-authorization reply is native; the camera layer installs it (null: nothing runs).
void SetCaptureAuthorizationDelivery(void (*deliver)());

// Replaces how one event is delivered (null restores the script method); the shell's tests watch the
// order with it.
void SetPlatformEventDelivery(PlatformEvent event, void (*deliver)());
} // namespace iphone

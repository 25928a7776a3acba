// Pending platform events and their once-per-frame delivery.
#include "PlatformDependent/iPhonePlayer/PlatformEvents.h"

#include "PlatformDependent/iPhonePlayer/DisplayManager.h"
#include "PlatformDependent/iPhonePlayer/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
bool s_PendingPlatformEvents[iphone::kPlatformEventCount] = {};
void (*s_PlatformEventDelivery[iphone::kPlatformEventCount])() = {};
void (*s_CaptureAuthorizationDelivery)() = nullptr;

const ScriptingMethodZentrix* ScriptMethodForEvent(int event)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const CommonScriptingClasses& classes = manager->GetCommonClasses();
    switch (event)
    {
    case iphone::kPlatformEventDisplaysUpdated: return &classes.fireDisplaysUpdated;
    case iphone::kPlatformEventAdBannerWasClicked: return &classes.fireBannerWasClicked;
    case iphone::kPlatformEventAdBannerWasLoaded: return &classes.fireBannerWasLoaded;
    case iphone::kPlatformEventAdInterstitialWasLoaded: return &classes.fireInterstitialWasLoaded;
    default: return nullptr;
    }
}

void DeliverPlatformEvent(int event)
{
    if (s_PlatformEventDelivery[event] != nullptr)
        return s_PlatformEventDelivery[event]();
    if (event == iphone::kPlatformEventCaptureAuthorization)
    {
        // The camera layer may install its own; by default the reply completes the waiting operation.
        if (s_CaptureAuthorizationDelivery != nullptr)
            s_CaptureAuthorizationDelivery();
        else
            FireAVCaptureAuth();
        return;
    }
    // A script class without the method (no handlers anywhere) makes the delivery a no-op.
    const ScriptingMethodZentrix* method = ScriptMethodForEvent(event);
    if (method == nullptr || !method->IsValid())
        return;
    ScriptingInvocation invocation(*method);
    invocation.Invoke();
}
} // namespace

namespace iphone
{
void ShouldFireDisplaysUpdated()
{
    s_PendingPlatformEvents[kPlatformEventDisplaysUpdated] = true;
}

bool IsDisplaysUpdatedPending()
{
    return s_PendingPlatformEvents[kPlatformEventDisplaysUpdated];
}

void ShouldFireAdBannerWasClicked()
{
    s_PendingPlatformEvents[kPlatformEventAdBannerWasClicked] = true;
}

void ShouldFireAdBannerWasLoaded()
{
    s_PendingPlatformEvents[kPlatformEventAdBannerWasLoaded] = true;
}

void ShouldFireAdInterstitialWasLoaded()
{
    s_PendingPlatformEvents[kPlatformEventAdInterstitialWasLoaded] = true;
}

void ShouldFireCaptureAuthorization()
{
    s_PendingPlatformEvents[kPlatformEventCaptureAuthorization] = true;
}

bool IsPlatformEventPending(PlatformEvent event)
{
    return event >= 0 && event < kPlatformEventCount && s_PendingPlatformEvents[event];
}

void SetCaptureAuthorizationDelivery(void (*deliver)())
{
    s_CaptureAuthorizationDelivery = deliver;
}

void SetPlatformEventDelivery(PlatformEvent event, void (*deliver)())
{
    if (event >= 0 && event < kPlatformEventCount)
        s_PlatformEventDelivery[event] = deliver;
}

void DeliverPlatformEvents()
{
    // The flag is cleared before its handler runs, so a raise during its own delivery is kept for the
    // next frame rather than lost; one during a later event's waits a frame too, one during an earlier
    // event's is delivered in this pass.
    for (int event = 0; event < kPlatformEventCount; ++event)
    {
        if (!s_PendingPlatformEvents[event])
            continue;
        s_PendingPlatformEvents[event] = false;
        DeliverPlatformEvent(event);
    }
}
} // namespace iphone

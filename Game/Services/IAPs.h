// The remove-ads purchase (`IAPs`: registration, purchase, restore, and ads off once it completes), store
// pages (`OpenStore`: the product sheet with the store application as its fallback) and the empty
// `PushNotifications`.
#pragma once

#include "Game/Kits/IOSNative.h"
#include "Platform/Zentrix/ClassBuilder.h"

namespace game
{

class IAPs : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<IAPs>& b);

    static inline zx::Ref<zx::String> removeAds;
    // A purchase waits for its transaction: one asked for meanwhile (a second finger on No Ads) adds nothing,
    // where it would have asked and charged a second time.
    static inline bool purchasing = false;

    static void Load();
    static void RemoveAds();
    static void RestoreIAPs();
    static void OnStoreKitInitComplete(zx::Ref<ISN_Result> result);
    static void OnTransactionComplete(zx::Ref<IOSStoreKitResponse> responce);
    static void OnProductPurchased(zx::Ref<zx::String> name);
};

class OpenStore : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<OpenStore>& b);

    static inline zx::Ref<zx::String> lastRequest;

    static void Open(zx::Ref<zx::String> appName, bool background);
    static void OpenBackground(zx::Ref<zx::String> appName);
    static void OnSPVFailed();
};

class PushNotifications : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<PushNotifications>&) {}
};

void ResetServiceStatics();
void RegisterPurchaseClasses(const char* image);

} // namespace game

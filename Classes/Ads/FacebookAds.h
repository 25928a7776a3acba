// The shell's native banner bridge: banner views of the "native" ad network by placement identifier, as
// strips along the bottom of the engine view, and the cross-promotion request. The scripts reach it
// through five C entries; results go back as engine messages to the object "FacebookAds".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Services/AdNetwork.h"

class FacebookAds
{
public:
    // One placement's banner view: its frame in the engine view's points, shown while in the view and
    // not hidden; a removed one has no view left.
    struct Banner
    {
        std::unique_ptr<services::AdBannerView> view;
        std::unique_ptr<services::AdBannerDelegate> delegate;
        bool inSuperview = false;
    };

    static FacebookAds& sharedInstance();

    void RequestCP();
    void CreateBanner(const std::string& placement);
    void DestroyBanner(const std::string& placement);
    void ShowBanner(const std::string& placement);
    void HideBanner(const std::string& placement);
    // The view's delegate callbacks.
    void adViewDidLoad(services::AdBannerView& view);
    void adViewDidFail(services::AdBannerView& view);

    // The banners on screen now (in the engine view and not hidden).
    std::vector<const services::AdBannerView*> VisibleBanners() const;
    const Banner* Find(const std::string& placement) const;
    // Back to the start-up state (tests).
    void Reset();

private:
    std::map<std::string, Banner> m_Banners;
};

// How the bridge reaches the engine and the cross-promotion: the player installs the engine's message
// send; the cross-promotion fills its request slot when it arrives (until then a request does nothing).
using FacebookAdsMessenger = void (*)(const char* objectName, const char* methodName, const char* message);
void SetFacebookAdsMessenger(FacebookAdsMessenger messenger);
void SetCrossPromotionRequest(void (*request)());

extern "C" {
void _FBADS_RequestCP();
void _FBADS_CreateBanner(const char* placement);
void _FBADS_DestroyBanner(const char* placement);
void _FBADS_ShowBanner(const char* placement);
void _FBADS_HideBanner(const char* placement);
}

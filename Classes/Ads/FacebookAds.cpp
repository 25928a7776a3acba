// The native banner bridge: the banner table, the views' frames and their loading results.
#include "Classes/Ads/FacebookAds.h"

#include "Classes/App/VeltoAppController.h"
#include "Classes/UI/VeltoView.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Keeps a table of banner views by placement and reports their loading results to the engine.
// CreateBanner must come first, as the other calls look the placement up and ignore one without a
// view. Each view reports through its own BannerDelegate to the shared instance, which sets the
// view's hidden flag and sends a message. The messenger and the cross-promotion request are
// function pointers that start out null, and until they are set messages are dropped and requests
// only logged.
FacebookAdsMessenger s_Messenger = nullptr;
void (*s_CrossPromotion)() = nullptr;

void Send(const char* method)
{
    if (s_Messenger)
        s_Messenger("FacebookAds", method, "");
}

// Forwards a view's outcome to the shared instance with the view it concerns.
class BannerDelegate : public services::AdBannerDelegate
{
public:
    explicit BannerDelegate(services::AdBannerView& view) : m_View(view) {}
    void BannerDidLoad() override { FacebookAds::sharedInstance().adViewDidLoad(m_View); }
    void BannerDidFail(const std::string&) override { FacebookAds::sharedInstance().adViewDidFail(m_View); }

private:
    services::AdBannerView& m_View;
};

// Building a std::string from a null pointer is undefined, so a null placement from the C entries
// becomes the empty placement.
std::string Text(const char* text) { return text ? text : ""; }

// The engine view's bounds; the device's screen before the view exists.
services::AdSize EngineViewBounds()
{
    if (const VeltoView* view = VeltoGetGLView())
        if (view->GetRecord().boundsWidth > 0.0f && view->GetRecord().boundsHeight > 0.0f)
            return {view->GetRecord().boundsWidth, view->GetRecord().boundsHeight};
    const ios::DeviceProfile device = ios::GetCurrentDeviceProfile();
    return {device.pointsWidth, device.pointsHeight};
}
} // namespace

void SetFacebookAdsMessenger(FacebookAdsMessenger messenger) { s_Messenger = messenger; }
void SetCrossPromotionRequest(void (*request)()) { s_CrossPromotion = request; }

FacebookAds& FacebookAds::sharedInstance()
{
    static FacebookAds s_Instance;
    return s_Instance;
}

void FacebookAds::RequestCP()
{
    LogString(s_CrossPromotion ? "FacebookAds: cross-promotion requested"
                               : "FacebookAds: cross-promotion requested (none installed)");
    if (s_CrossPromotion)
        s_CrossPromotion();
}

void FacebookAds::CreateBanner(const std::string& placement)
{
    const ios::DeviceProfile device = ios::GetCurrentDeviceProfile();
    const float height = device.idiom == ios::UserInterfaceIdiom::Pad ? 90.0f : 50.0f;
    const services::AdSize parent = EngineViewBounds();
    // A second banner for a placement replaces the first on screen too: kept in its view, the old one
    // would stay there for good with nothing left to remove it.
    m_Banners.erase(placement);
    Banner& banner = m_Banners[placement];
    banner.view = std::make_unique<services::AdBannerView>(services::kAdBannerTypeBanner);
    banner.view->network = "native";
    banner.delegate = std::make_unique<BannerDelegate>(*banner.view);
    // The view is given a bare pointer, so the table entry has to own the delegate for as long as
    // the view may call it.
    banner.view->SetDelegate(banner.delegate.get());
    banner.view->bounds = {parent.width, height};
    banner.view->centerX = parent.width / 2.0f;
    // The position is given by its centre: in a parent 568 points high, a 50-point banner is
    // centred at 543 and covers 518 to 568.
    banner.view->centerY = parent.height - height / 2.0f;
    banner.inSuperview = true;
    LogString("FacebookAds: banner for '" + placement + "' created, " + std::to_string(int(parent.width)) + " x " +
              std::to_string(int(height)) + " points at the bottom");
}

void FacebookAds::DestroyBanner(const std::string& placement)
{
    // Removed from its view, it is gone from the screen for good; the table keeps the placement.
    auto it = m_Banners.find(placement);
    // An unknown placement and a second removal both end here. The entry outlives its view, so
    // Find can return a banner whose view is null.
    if (it == m_Banners.end() || !it->second.view)
        return;
    it->second.inSuperview = false;
    it->second.view.reset();
}

void FacebookAds::ShowBanner(const std::string& placement)
{
    auto it = m_Banners.find(placement);
    if (it != m_Banners.end() && it->second.view)
        it->second.view->hidden = false;
}

void FacebookAds::HideBanner(const std::string& placement)
{
    auto it = m_Banners.find(placement);
    if (it != m_Banners.end() && it->second.view)
        it->second.view->hidden = true;
}

// The message carries no placement: the engine learns that a banner loaded, not which one. The
// same holds for adViewDidFail.
void FacebookAds::adViewDidLoad(services::AdBannerView& view)
{
    view.hidden = false;
    Send("BannerLoaded");
}

void FacebookAds::adViewDidFail(services::AdBannerView& view)
{
    view.hidden = true;
    Send("BannerFailedToLoad");
}

// The pointers are borrowed from the table, in order of placement, and hold until the banner is
// destroyed, replaced or cleared by Reset.
std::vector<const services::AdBannerView*> FacebookAds::VisibleBanners() const
{
    std::vector<const services::AdBannerView*> visible;
    for (const auto& [placement, banner] : m_Banners)
        if (banner.inSuperview && banner.view && !banner.view->hidden)
            visible.push_back(banner.view.get());
    return visible;
}

// Null means the placement was never created since the last Reset. A map does not move its
// entries, so the pointer survives the creation of banners for other placements.
const FacebookAds::Banner* FacebookAds::Find(const std::string& placement) const
{
    auto it = m_Banners.find(placement);
    return it == m_Banners.end() ? nullptr : &it->second;
}

void FacebookAds::Reset() { m_Banners.clear(); }

extern "C" {
void _FBADS_RequestCP() { FacebookAds::sharedInstance().RequestCP(); }
void _FBADS_CreateBanner(const char* placement) { FacebookAds::sharedInstance().CreateBanner(Text(placement)); }
void _FBADS_DestroyBanner(const char* placement) { FacebookAds::sharedInstance().DestroyBanner(Text(placement)); }
void _FBADS_ShowBanner(const char* placement) { FacebookAds::sharedInstance().ShowBanner(Text(placement)); }
void _FBADS_HideBanner(const char* placement) { FacebookAds::sharedInstance().HideBanner(Text(placement)); }
}

// Banner layout and the advertisement delegates.
#include "Classes/Ads/VeltoAdvertising.h"

#include <cstdio>

namespace
{
// Places an advertisement banner inside a parent rectangle and takes a full-screen ad through its
// load, show and finish callbacks. Every banner change stores a layout code, a centre or the shown
// flag and ends in LayoutBannerImpl, which writes the view's centre and size. Both kinds of ad
// reach the engine through the hooks kept here, and a null hook is skipped. The state shared by
// the interstitials links Show to the main view's disappearing and appearing, which pause and
// resume the player.
AdvertisingHooks s_AdHooks;
int s_InterstitialAdState = 0;

void AdPause(bool pause)
{
    if (s_AdHooks.pause != nullptr)
        s_AdHooks.pause(pause);
}

void AdUpdateOrientation()
{
    if (s_AdHooks.updateOrientationFromController != nullptr)
        s_AdHooks.updateOrientationFromController();
}

void AdRaise(void (*raise)())
{
    if (raise != nullptr)
        raise();
}
} // namespace

void SetAdvertisingHooks(const AdvertisingHooks& hooks)
{
    s_AdHooks = hooks;
    // Back to idle with the new hooks: a leftover 2 would make the next appearance of the main
    // view call the new pause hook with false.
    s_InterstitialAdState = 0;
}

bool VeltoAD_BannerTypeAvailable(int type, float osVersion)
{
    if (type == services::kAdBannerTypeBanner)
        return true;
    return type == services::kAdBannerTypeMediumRect && osVersion >= 6.0f;
}

VeltoADBanner::VeltoADBanner(AdParentView* parent, int layout, int type)
    : m_View(std::make_unique<services::AdBannerView>(
          type == services::kAdBannerTypeMediumRect ? services::kAdBannerTypeMediumRect
                                                    : services::kAdBannerTypeBanner)),
      m_Parent(parent), m_BannerLayout(layout)
{
    // Only a first size, so that the centre can be computed; LayoutBannerImpl replaces it with
    // what SizeThatFits answers.
    if (m_Parent != nullptr)
        m_View->bounds = {m_Parent->width, m_Parent->height};
    m_View->SetDelegate(this);
    LayoutBannerImpl();
    ios::NotificationCenter& center = ios::NotificationCenter::Default();
    center.AddObserver(this, kVeltoViewWillRotate, [this](const ios::Notification&) { OrientationWillChange(); });
    center.AddObserver(this, kVeltoViewDidRotate, [this](const ios::Notification&) { OrientationDidChange(); });
}

VeltoADBanner::~VeltoADBanner()
{
    // The observers registered in the constructor capture this object, so they must go before it
    // does.
    ios::NotificationCenter::Default().RemoveObserver(this);
    m_View->SetDelegate(nullptr);
}

bool VeltoADBanner::IsMediumRect() const
{
    return m_View->GetType() == services::kAdBannerTypeMediumRect;
}

void VeltoADBanner::LayoutBanner(int layout)
{
    m_BannerLayout = layout;
    LayoutBannerImpl();
}

void VeltoADBanner::PositionForUserLayout(float centerX, float centerY)
{
    m_UserCenterX = centerX;
    m_UserCenterY = centerY;
    LayoutBannerImpl();
}

void VeltoADBanner::ShowBanner(bool show)
{
    // Unhidden even when show is false: a banner that is not shown is moved below the parent's
    // lower edge instead.
    m_View->hidden = false;
    m_ShowingBanner = show;
    LayoutBannerImpl();
}

void VeltoADBanner::MoveBanner(float, float y)
{
    if (m_Parent == nullptr)
        return;
    m_UserCenterX = m_Parent->width * 0.5f;
    // The view is placed by its centre, so half its height is added to the wanted top edge. With a
    // parent 480 high, a banner 50 high and y 0.5, the centre is 240 + 25 = 265.
    m_UserCenterY = y * m_Parent->height + m_View->bounds.height * 0.5f;
    m_BannerLayout = kADBannerLayoutManual;
    LayoutBannerImpl();
}

float VeltoADBanner::LayoutXImpl() const
{
    const float parentWidth = m_Parent->width;
    const float width = m_View->bounds.width;
    if (!IsMediumRect())
        return parentWidth * 0.5f;
    if (m_BannerLayout == kADBannerLayoutManual)
        return m_UserCenterX;
    // Code 5 (bottom right) gives (5 >> 2) & 3 = 1, so a rectangle 300 wide in a parent 320 wide
    // is centred at 320 - 150 = 170.
    switch ((m_BannerLayout >> 2) & 3)
    {
    case 0: return width * 0.5f;
    case 1: return parentWidth - width * 0.5f;
    case 2: return parentWidth * 0.5f;
    default: return m_UserCenterX;
    }
}

float VeltoADBanner::LayoutYImpl() const
{
    const float parentHeight = m_Parent->height;
    const float height = m_View->bounds.height;
    // Tested before the layout code, so it holds for manual placement too. With a parent 480 high
    // and a banner 50 high the centre is 530 and the top edge 505, out of view.
    if (!m_ShowingBanner)
        return parentHeight + height;
    // Must come before the mask: -1 has all bits set, so for a full-width banner -1 & 1 would read
    // as bottom.
    if (m_BannerLayout == kADBannerLayoutManual)
        return m_UserCenterY;
    // A full-width banner only goes to the top or the bottom: its centre code counts as top.
    switch (m_BannerLayout & (IsMediumRect() ? 3 : 1))
    {
    case 0: return height * 0.5f;
    case 1: return parentHeight - height * 0.5f;
    case 2: return parentHeight * 0.5f;
    default: return m_UserCenterY;
    }
}

void VeltoADBanner::LayoutBannerImpl()
{
    if (m_Parent == nullptr)
        return;
    // The centre is worked out with the current size, then the size follows the parent; a second pass
    // after a size change settles it, as the parent's own layout would.
    for (int pass = 0; pass < 2; ++pass)
    {
        m_View->centerX = LayoutXImpl();
        m_View->centerY = LayoutYImpl();
        const services::AdSize fits = m_View->SizeThatFits({m_Parent->width, m_Parent->height});
        // If a first size of 320 by 480 becomes 320 by 50, the second pass moves a top banner's
        // centre from 240 to 25.
        if (fits.width == m_View->bounds.width && fits.height == m_View->bounds.height)
            break;
        m_View->bounds = fits;
    }
}

void VeltoADBanner::OrientationWillChange()
{
    // m_ShowingBanner stays as it was, so OrientationDidChange knows whether to bring the banner
    // back.
    m_View->hidden = true;
}

void VeltoADBanner::OrientationDidChange()
{
    if (m_ShowingBanner)
        m_View->hidden = false;
    LayoutBannerImpl();
}

void VeltoADBanner::BannerDidLoad()
{
    AdRaise(s_AdHooks.bannerWasLoaded);
}

void VeltoADBanner::BannerDidFail(const std::string& error)
{
    std::printf("ADBannerView error: %s\n", error.c_str());
    std::fflush(stdout);
    // The layout code is kept, so a later ShowBanner(true) returns the banner to the same place.
    m_ShowingBanner = false;
    LayoutBannerImpl();
}

bool VeltoADBanner::BannerActionShouldBegin(bool willLeaveApplication)
{
    if (!willLeaveApplication)
        AdPause(true);
    return true;
}

void VeltoADBanner::BannerActionDidFinish()
{
    // The orientation is updated while the player may still be paused, and the click event is
    // raised last, after the resume.
    AdUpdateOrientation();
    AdPause(false);
    AdRaise(s_AdHooks.bannerWasClicked);
}

int VeltoInterstitialAdState()
{
    return s_InterstitialAdState;
}

VeltoInterstitialAd::VeltoInterstitialAd(const void* presentController, bool autoReload)
    : m_View(std::make_unique<services::AdInterstitial>()), m_PresentController(presentController),
      m_AutoReload(autoReload)
{
    VeltoRegisterMainViewControllerListener(this);
    m_View->SetDelegate(this);
}

VeltoInterstitialAd::~VeltoInterstitialAd()
{
    VeltoUnregisterMainViewControllerListener(this);
    if (m_View != nullptr)
        m_View->SetDelegate(nullptr);
}

bool VeltoInterstitialAd::Show()
{
    // Nothing to present leaves the state idle, so a later disappearance of the main view does not pause.
    if (m_View == nullptr || !m_View->IsLoaded() || m_View->IsPresented())
        return false;
    // Set before Present, so that a main view disappearing during that call already finds 1 and
    // pauses the player.
    s_InterstitialAdState = 1;
    return m_View->Present();
}

void VeltoInterstitialAd::UnloadAD()
{
    if (m_View != nullptr)
        m_View->SetDelegate(nullptr);
    m_View.reset();
}

void VeltoInterstitialAd::ReloadAD()
{
    UnloadAD();
    m_View = std::make_unique<services::AdInterstitial>();
    m_View->SetDelegate(this);
}

void VeltoInterstitialAd::InterstitialDidLoad()
{
    AdRaise(s_AdHooks.interstitialWasLoaded);
}

void VeltoInterstitialAd::InterstitialDidFail(const std::string& error)
{
    std::printf("ADInterstitialAd error: %s\n", error.c_str());
    std::fflush(stdout);
    // A failed ad is replaced whatever m_AutoReload says; that flag counts only in Finished.
    ReloadAD();
}

void VeltoInterstitialAd::Finished()
{
    AdUpdateOrientation();
    if (m_AutoReload)
        ReloadAD();
    else
        UnloadAD();
}

void VeltoInterstitialAd::InterstitialDidUnload()
{
    Finished();
}

void VeltoInterstitialAd::InterstitialActionDidFinish()
{
    Finished();
}

void VeltoInterstitialAd::ViewDidDisappear(const ios::Notification&)
{
    if (s_InterstitialAdState != 1)
        return;
    AdPause(true);
    s_InterstitialAdState = 2;
}

void VeltoInterstitialAd::ViewWillAppear(const ios::Notification&)
{
    // Only a pause made by ViewDidDisappear is lifted here; an appearance in state 0 or 1 leaves
    // the player alone.
    if (s_InterstitialAdState != 2)
        return;
    AdPause(false);
    s_InterstitialAdState = 0;
}

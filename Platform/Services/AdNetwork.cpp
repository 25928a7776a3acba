// The advertisement stand-in: views report loads and failures on the main thread from the frame tick.
#include "Platform/Services/AdNetwork.h"

#include <algorithm>
#include <sstream>

namespace services
{
namespace
{
// Read when a countdown ends, not when it starts, so a change also applies to views already
// waiting.
AdNetworkConfig s_AdConfig;
// Either hook may be null, in which case that step is skipped.
AdPresenter s_AdPresenter;
// The live views' lists are never destroyed: views owned by other statics (the script bindings' tables)
// leave them during exit, after this file's statics would be gone.
std::vector<AdBannerView*>& LiveBanners()
{
    // Built on first use, so a view that is itself a static can register whatever the order of
    // static initialisation.
    static auto* banners = new std::vector<AdBannerView*>();
    return *banners;
}
std::vector<AdInterstitial*>& LiveInterstitials()
{
    static auto* interstitials = new std::vector<AdInterstitial*>();
    return *interstitials;
}
} // namespace

AdBannerView::AdBannerView(AdBannerType type) : m_Type(type)
{
    LiveBanners().push_back(this);
}

AdBannerView::~AdBannerView()
{
    LiveBanners().erase(std::remove(LiveBanners().begin(), LiveBanners().end(), this), LiveBanners().end());
}

// The shorter side decides: 1024x768 gets 768x66, while 568x320 is landscape and gets 480x32. A
// square parent below 768 counts as portrait. The medium rectangle ignores the parent and may
// exceed it.
AdSize AdBannerView::SizeThatFits(AdSize parent) const
{
    if (m_Type == kAdBannerTypeMediumRect)
        return {300.0f, 250.0f};
    if (std::min(parent.width, parent.height) >= 768.0f)
        return {768.0f, 66.0f};
    if (parent.width > parent.height)
        return {480.0f, 32.0f};
    return {320.0f, 50.0f};
}

// Ends the countdown and sets the state before reporting, so the delegate sees a loaded banner.
// The report comes last because the delegate may release the view.
void AdBannerView::Load()
{
    m_Frames = -1;
    m_Loaded = true;
    if (m_Delegate != nullptr)
        m_Delegate->BannerDidLoad();
}

// Also withdraws an ad that had loaded earlier.
void AdBannerView::Fail(const std::string& error)
{
    m_Frames = -1;
    m_Loaded = false;
    if (m_Delegate != nullptr)
        m_Delegate->BannerDidFail(error);
}

// Starts an action only on a loaded banner with none running. The delegate can refuse; without a
// delegate the action goes ahead.
void AdBannerView::Click(bool willLeaveApplication)
{
    if (!m_Loaded || m_InAction)
        return;
    if (m_Delegate != nullptr && !m_Delegate->BannerActionShouldBegin(willLeaveApplication))
        return;
    m_InAction = true;
}

void AdBannerView::FinishAction()
{
    if (!m_InAction)
        return;
    m_InAction = false;
    if (m_Delegate != nullptr)
        m_Delegate->BannerActionDidFinish();
}

// A negative m_Frames means nothing is pending. Counting from 0 with loadAfterFrames at 3, the
// report comes on the third tick; Load and Fail then reset the counter, so a countdown reports
// once.
void AdBannerView::Tick()
{
    if (m_Frames < 0 || ++m_Frames < s_AdConfig.loadAfterFrames)
        return;
    if (s_AdConfig.fail)
        Fail(s_AdConfig.failureText);
    else
        Load();
}

AdInterstitial::AdInterstitial()
{
    LiveInterstitials().push_back(this);
}

AdInterstitial::~AdInterstitial()
{
    LiveInterstitials().erase(std::remove(LiveInterstitials().begin(), LiveInterstitials().end(), this),
                            LiveInterstitials().end());
}

// Refuses, without calling the hook, when nothing is loaded or the ad is already up.
bool AdInterstitial::Present()
{
    if (!m_Loaded || m_Presented)
        return false;
    m_Presented = true;
    if (s_AdPresenter.present != nullptr)
        s_AdPresenter.present(s_AdPresenter.context);
    return true;
}

void AdInterstitial::Dismiss()
{
    if (!m_Presented)
        return;
    m_Presented = false;
    // A load serves one presentation: Present returns false until the next one. Both flags are
    // cleared before the presenter and the delegate hear of it, so they find the ad already down.
    m_Loaded = false;
    if (s_AdPresenter.dismiss != nullptr)
        s_AdPresenter.dismiss(s_AdPresenter.context);
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialActionDidFinish();
}

void AdInterstitial::Load()
{
    m_Frames = -1;
    m_Loaded = true;
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialDidLoad();
}

// Leaves m_Presented alone, so an ad on screen stays up until Dismiss.
void AdInterstitial::Fail(const std::string& error)
{
    m_Frames = -1;
    m_Loaded = false;
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialDidFail(error);
}

void AdInterstitial::Tick()
{
    if (m_Frames < 0 || ++m_Frames < s_AdConfig.loadAfterFrames)
        return;
    if (s_AdConfig.fail)
        Fail(s_AdConfig.failureText);
    else
        Load();
}

void SetAdNetworkConfig(const AdNetworkConfig& config)
{
    s_AdConfig = config;
}

const AdNetworkConfig& GetAdNetworkConfig()
{
    return s_AdConfig;
}

void SetAdPresenter(const AdPresenter& presenter)
{
    s_AdPresenter = presenter;
}

void TickAdNetwork()
{
    // A delegate may release a view while it reports: walk a copy and skip the ones gone.
    const std::vector<AdBannerView*> banners = LiveBanners();
    for (AdBannerView* banner : banners)
        if (std::find(LiveBanners().begin(), LiveBanners().end(), banner) != LiveBanners().end())
            banner->Tick();
    // Copied after the banners have ticked, so an interstitial created by a banner's delegate is
    // included in this same tick.
    const std::vector<AdInterstitial*> interstitials = LiveInterstitials();
    for (AdInterstitial* ad : interstitials)
        if (std::find(LiveInterstitials().begin(), LiveInterstitials().end(), ad) != LiveInterstitials().end())
            ad->Tick();
}

namespace
{
// Every live view of `list` (of one network when named) loads or fails; a delegate may release views.
template <class View> void LoadOrFail(const std::vector<View*>& list, bool load, const std::string& network)
{
    // `list` refers to the live registry, which shrinks as views are released, so the loop walks
    // this copy and looks each view up in the original. That test comes first in the condition, so
    // the network of a released view is never read.
    const std::vector<View*> views = list;
    for (View* view : views)
        if (std::find(list.begin(), list.end(), view) != list.end() && (network.empty() || view->network == network))
            load ? view->Load() : view->Fail(s_AdConfig.failureText);
}
} // namespace

// Accepts "banner" or "interstitial", then "load" or "fail", then optionally a network; a fourth
// word makes it unknown. "click" must be the entire text. The result tells whether the command was
// understood, not whether a view reacted.
bool AdNetworkCommand(const std::string& words)
{
    std::istringstream split(words);
    std::string kind, outcome, network, extra;
    split >> kind >> outcome >> network >> extra;
    if ((kind == "banner" || kind == "interstitial") && (outcome == "load" || outcome == "fail") && extra.empty())
    {
        if (kind == "banner")
            LoadOrFail(LiveBanners(), outcome == "load", network);
        else
            LoadOrFail(LiveInterstitials(), outcome == "load", network);
        return true;
    }
    if (words == "click")
    {
        // A running action is finished first, so two clicks in a row begin and then end one. Both
        // loops return right after their call, because a delegate may change the list being
        // walked.
        for (AdBannerView* banner : LiveBanners())
            if (banner->IsActionInProgress())
                return banner->FinishAction(), true;
        for (AdBannerView* banner : LiveBanners())
            if (banner->IsBannerLoaded() && !banner->hidden)
                return banner->Click(false), true;
        return true;
    }
    return false;
}

// Hands out the registry itself, so it changes as views come and go; iterators do not survive
// that.
const std::vector<AdBannerView*>& AdBannerViews()
{
    return LiveBanners();
}
const std::vector<AdInterstitial*>& AdInterstitials()
{
    return LiveInterstitials();
}
// The oldest presented one, as the list is in creation order, or null when none is up.
AdInterstitial* PresentedAdInterstitial()
{
    for (AdInterstitial* interstitial : LiveInterstitials())
        if (interstitial->IsPresented())
            return interstitial;
    return nullptr;
}
} // namespace services

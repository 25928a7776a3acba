// AdNetwork: the stand-in for the platform's advertisement service. Banner views answer their size for a
// parent, load an advertisement after a configured number of frames or fail ("ad banner load|fail"), and
// an action is begun by a click and ended by "ad click" again (or FinishAction). Interstitials load the
// same way and, shown, cover the window: presenting one makes the main view disappear, dismissing it
// makes it appear again, through the presenter the shell installs.
#pragma once

#include <string>
#include <vector>

namespace services
{
enum AdBannerType
{
    kAdBannerTypeBanner = 0,
    kAdBannerTypeMediumRect = 1,
};

struct AdSize
{
    float width = 0.0f;
    float height = 0.0f;
};

class AdBannerDelegate
{
public:
    virtual ~AdBannerDelegate() = default;
    virtual void BannerDidLoad() {}
    virtual void BannerDidFail(const std::string& /*error*/) {}
    // false refuses the action.
    virtual bool BannerActionShouldBegin(bool /*willLeaveApplication*/) { return true; }
    virtual void BannerActionDidFinish() {}
};

class AdBannerView
{
public:
    explicit AdBannerView(AdBannerType type);
    ~AdBannerView();
    AdBannerView(const AdBannerView&) = delete;
    AdBannerView& operator=(const AdBannerView&) = delete;

    AdBannerType GetType() const { return m_Type; }
    void SetDelegate(AdBannerDelegate* delegate) { m_Delegate = delegate; }
    // Phone: 320 x 50 points in a portrait parent, 480 x 32 in a landscape one; tablet (a parent 768
    // points or more across its short side): 768 x 66; medium rectangle 300 x 250 everywhere.
    AdSize SizeThatFits(AdSize parent) const;
    bool IsBannerLoaded() const { return m_Loaded; }
    bool IsActionInProgress() const { return m_InAction; }

    // The network that serves it ("native", "plugin", ...); control words may name one.
    std::string network;
    // The view's frame in its parent, by centre and size; hidden views still keep their frame.
    float centerX = 0.0f, centerY = 0.0f;
    AdSize bounds;
    bool hidden = false;

    // The network's side, also driven by the shell's control words.
    void Load();
    void Fail(const std::string& error);
    void Click(bool willLeaveApplication);
    void FinishAction();
    void Tick();

private:
    AdBannerType m_Type;
    AdBannerDelegate* m_Delegate = nullptr;
    bool m_Loaded = false;
    bool m_InAction = false;
    int m_Frames = 0;
};

class AdInterstitialDelegate
{
public:
    virtual ~AdInterstitialDelegate() = default;
    virtual void InterstitialDidLoad() {}
    virtual void InterstitialDidFail(const std::string& /*error*/) {}
    virtual void InterstitialDidUnload() {}
    virtual void InterstitialActionDidFinish() {}
};

// The full-window presentation of an interstitial: the shell drives its main view's appearance calls.
struct AdPresenter
{
    void (*present)(void* context) = nullptr;
    void (*dismiss)(void* context) = nullptr;
    void* context = nullptr;
};

class AdInterstitial
{
public:
    AdInterstitial();
    ~AdInterstitial();
    AdInterstitial(const AdInterstitial&) = delete;
    AdInterstitial& operator=(const AdInterstitial&) = delete;

    void SetDelegate(AdInterstitialDelegate* delegate) { m_Delegate = delegate; }
    bool IsLoaded() const { return m_Loaded; }
    bool IsPresented() const { return m_Presented; }
    // The network that serves it ("platform", "plugin", ...); control words may name one.
    std::string network;
    // Presents over the window when loaded; false otherwise.
    bool Present();
    // The user closes it: the main view comes back and the action is over.
    void Dismiss();

    void Load();
    void Fail(const std::string& error);
    void Tick();

private:
    AdInterstitialDelegate* m_Delegate = nullptr;
    bool m_Loaded = false;
    bool m_Presented = false;
    int m_Frames = 0;
};

// The configuration: how many frames until a new banner or interstitial reports, and whether it loads.
struct AdNetworkConfig
{
    int loadAfterFrames = 1;
    bool fail = false;
    std::string failureText = "The operation couldn't be completed. Ad inventory unavailable";
};
void SetAdNetworkConfig(const AdNetworkConfig& config);
const AdNetworkConfig& GetAdNetworkConfig();
void SetAdPresenter(const AdPresenter& presenter);

// Once per frame: views still waiting report when their frames are up.
void TickAdNetwork();
// Control words: "banner load|fail [NETWORK]", "interstitial load|fail [NETWORK]" (every view, or those of
// one network), "click" (begins an action on the first banner with an advertisement, or ends the one in
// progress). False for a word it does not know.
bool AdNetworkCommand(const std::string& words);
// Banners and interstitials alive, oldest first.
const std::vector<AdBannerView*>& AdBannerViews();
const std::vector<AdInterstitial*>& AdInterstitials();
// The interstitial covering the window, or null.
AdInterstitial* PresentedAdInterstitial();
} // namespace services
